/*
 * Looks for the first surrogate without its other half, and from there on overwrites each such
 * unit in place.
 */
#include "text_view/LoneSurrogates.h"

namespace Tandor {

QString withLoneSurrogatesReplaced(QString text)
{
    const qsizetype n = text.size();
    const QChar *units = text.constData();
    qsizetype k = 0;
    // Most texts have none: nothing is detached unless one is found.
    while (k < n) {
        if (units[k].isHighSurrogate() && k + 1 < n && units[k + 1].isLowSurrogate())
            k += 2;
        else if (units[k].isSurrogate())
            break;
        else
            ++k;
    }
    if (k == n)
        return text;
    // data() detaches a shared string, which is why it waits until here. Units before k are
    // already checked.
    QChar *out = text.data();
    for (; k < n; ++k) {
        if (out[k].isHighSurrogate() && k + 1 < n && out[k + 1].isLowSurrogate())
            ++k;
        else if (out[k].isSurrogate())
            out[k] = QChar::ReplacementCharacter;
    }
    return text;
}

} // namespace Tandor

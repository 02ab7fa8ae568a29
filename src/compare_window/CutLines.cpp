/*
 * Cuts overlong lines for the document and finds the cut part again. On the way in, countLines
 * finds the long lines and restsOf uses cutAt and originalUnits to take what lies past each cut,
 * in the text's own units. markerFormat then stores such a rest as a property of the marker's
 * format, from which restOf and restAt read it back.
 */
#include "compare_window/CutLines.h"

#include <QColor>
#include <QTextBlock>

#include <algorithm>

namespace Tandor::CutLines {

QTextCharFormat markerFormat(const QString &rest)
{
    QTextCharFormat format;
    format.setProperty(RestProperty, rest);
    format.setForeground(QColor(0x80, 0x80, 0x80));
    return format;
}

QString restOf(const QTextBlock &block)
{
    // The marker is the block's last character, and a fragment of its own (no other character
    // has its format).
    if (!block.isValid() || block.begin() == block.end())
        return {};
    // end() lies past the last fragment, so one step back reaches it; the check above makes sure
    // there is one.
    auto last = block.end();
    --last;
    const QTextFragment fragment = last.fragment();
    if (fragment.length() != 1 || fragment.text().at(0) != QChar(markerUnit))
        return {};
    const QVariant rest = fragment.charFormat().property(RestProperty);
    return rest.isValid() ? rest.toString() : QString();
}

// Fragment positions count from the start of the document, not of the block, and so must
// `position`. With a position only the fragment that holds it is judged; without one the search
// goes on to the first marker.
QString restAt(const QTextBlock &block, int position)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (position >= 0 &&
            (position < fragment.position() || position >= fragment.position() + fragment.length()))
            continue;
        const QVariant rest = fragment.charFormat().property(RestProperty);
        if (rest.isValid() &&
            fragment.text().at(position < 0 ? 0 : position - fragment.position()) ==
                QChar(markerUnit))
            return rest.toString();
        if (position >= 0)
            return {};
    }
    return {};
}

QString countText(qsizetype restUnits)
{
    return QStringLiteral(" %L1 more characters").arg(restUnits);
}

qsizetype cutAt(const QString &shown, qsizetype lineStart)
{
    // The line must be at least keptUnits long, since its last kept unit is read. If that unit is
    // a high surrogate, the whole pair goes to the rest.
    const qsizetype cut = lineStart + keptUnits;
    return shown.at(cut - 1).isHighSurrogate() ? cut - 1 : cut;
}

QString originalUnits(const VisibleControls::MarkedText &marked, qsizetype from, qsizetype to)
{
    QString units = marked.shown.sliced(from, to - from);
    const auto &marks = marked.marks;
    // Relies on the marks being in ascending order of position: the search skips those before
    // `from`, and the loop ends at the first one at or past `to`.
    auto k = std::lower_bound(marks.begin(), marks.end(), from,
                              [](const auto &mark, qsizetype at) { return mark.first < at; });
    for (; k != marks.end() && k->first < to; ++k)
        units[k->first - from] = QChar(k->second);
    return units;
}

int countLines(const QString &shown, std::vector<std::pair<qsizetype, qsizetype>> *longLines,
               qsizetype from)
{
    int lines = 1;
    const QChar *c = shown.constData();
    const qsizetype length = shown.size();
    qsizetype lineStart = from;
    for (qsizetype i = from; i < length; ++i) {
        if (c[i] != QLatin1Char('\n') && c[i] != QLatin1Char('\r'))
            continue;
        ++lines;
        if (longLines && i - lineStart > keptUnits)
            longLines->emplace_back(lineStart, i);
        // Steps over the LF of a CR LF so that the pair counts once: "a\r\nb" gives 2 lines, the
        // second starting at unit 3.
        if (c[i] == QLatin1Char('\r') && i + 1 < length && c[i + 1] == QLatin1Char('\n'))
            ++i;
        lineStart = i + 1;
    }
    // The last line has no ending to trigger the check in the loop.
    if (longLines && length - lineStart > keptUnits)
        longLines->emplace_back(lineStart, length);
    return lines;
}

std::vector<Rest> restsOf(const VisibleControls::MarkedText &marked,
                          const std::vector<std::pair<qsizetype, qsizetype>> &longLines)
{
    std::vector<Rest> rests;
    rests.reserve(longLines.size());
    for (const auto &[start, end] : longLines) {
        const qsizetype cut = cutAt(marked.shown, start);
        rests.push_back({cut, end, originalUnits(marked, cut, end)});
    }
    return rests;
}

} // namespace Tandor::CutLines

/*
 * Reads the kind of each line end back from a text store and words how two texts differ in them.
 * lineEndingsDifference gets both lists from lineEndings, reduces them to bit sets with kindsOf to
 * pick the message, and has namesOf spell the sets out.
 */
#include "compare_window/LineEndings.h"

#include <QStringList>

namespace Tandor {

namespace {

// The kinds of ending a text has, as bits (1 << LineEnding).
unsigned kindsOf(const std::vector<LineEnding> &endings)
{
    unsigned kinds = 0;
    for (const LineEnding e : endings)
        kinds |= 1u << static_cast<unsigned>(e);
    return kinds;
}

// The order is fixed, whatever came first in the text: kinds 7 gives "LF, CR LF and CR", kinds 5
// "LF and CR".
QString namesOf(unsigned kinds)
{
    QStringList names;
    if (kinds & (1u << static_cast<unsigned>(LineEnding::Lf)))
        names.append(QStringLiteral("LF"));
    if (kinds & (1u << static_cast<unsigned>(LineEnding::CrLf)))
        names.append(QStringLiteral("CR LF"));
    if (kinds & (1u << static_cast<unsigned>(LineEnding::Cr)))
        names.append(QStringLiteral("CR"));
    if (names.isEmpty())
        return QStringLiteral("no line ending");
    if (names.size() == 1)
        return names.front();
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

} // namespace

// A chunk never parts a CR from its LF, so each line start's two units before it tell its ending.
std::vector<LineEnding> lineEndings(const TextStore &text)
{
    std::vector<LineEnding> endings;
    // A text of n lines has n - 1 line ends, so the count must be at least 1.
    endings.reserve(static_cast<size_t>(text.lineCount() - 1));
    for (qsizetype c = 0; c < text.chunkCount(); ++c) {
        const TextStore::Chunk &chunk = text.chunk(c);
        for (const uint16_t start : chunk.lineStarts()) {
            // A CR right before the start stands alone, as a pair would end in LF. For a, CR, LF,
            // b the start is 3, with LF at 2 and CR at 1: CrLf.
            if (chunk.at(start - 1) == u'\r')
                endings.push_back(LineEnding::Cr);
            else if (start >= 2 && chunk.at(start - 2) == u'\r')
                endings.push_back(LineEnding::CrLf);
            else
                endings.push_back(LineEnding::Lf);
        }
    }
    return endings;
}

QString lineEndingsDifference(const TextStore &a, const TextStore &b)
{
    const std::vector<LineEnding> endingsA = lineEndings(a);
    const std::vector<LineEnding> endingsB = lineEndings(b);
    const unsigned kindsA = kindsOf(endingsA);
    const unsigned kindsB = kindsOf(endingsB);
    const bool differ =
        endingsA.size() == endingsB.size() ? endingsA != endingsB : kindsA != kindsB;
    if (!differ)
        return {};
    // Reached only with equally many line ends, such as LF, CR LF against CR LF, LF: both sets are
    // 3, but the order differs.
    if (kindsA == kindsB)
        return QStringLiteral("Text A and text B end some of the same lines differently (%1).")
            .arg(namesOf(kindsA));
    return QStringLiteral("Text A ends its lines with %1, text B with %2.")
        .arg(namesOf(kindsA), namesOf(kindsB));
}

} // namespace Tandor

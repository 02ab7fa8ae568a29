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
    auto last = block.end();
    --last;
    const QTextFragment fragment = last.fragment();
    if (fragment.length() != 1 || fragment.text().at(0) != QChar(markerUnit))
        return {};
    const QVariant rest = fragment.charFormat().property(RestProperty);
    return rest.isValid() ? rest.toString() : QString();
}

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
    const qsizetype cut = lineStart + keptUnits;
    return shown.at(cut - 1).isHighSurrogate() ? cut - 1 : cut;
}

QString originalUnits(const VisibleControls::MarkedText &marked, qsizetype from, qsizetype to)
{
    QString units = marked.shown.sliced(from, to - from);
    const auto &marks = marked.marks;
    auto k = std::lower_bound(marks.begin(), marks.end(), from,
                              [](const auto &mark, qsizetype at) { return mark.first < at; });
    for (; k != marks.end() && k->first < to; ++k)
        units[k->first - from] = QChar(k->second);
    return units;
}

// Line feeds are found with the library's vectorised search; only a stretch between two of them
// that is long enough to hold a cut line is looked through for carriage returns.
std::vector<Rest> findRests(const VisibleControls::MarkedText &marked)
{
    std::vector<Rest> rests;
    const QString &shown = marked.shown;
    const qsizetype size = shown.size();
    qsizetype from = 0;
    while (from < size) {
        qsizetype feed = shown.indexOf(QLatin1Char('\n'), from);
        if (feed < 0)
            feed = size;
        if (feed - from > keptUnits) {
            qsizetype lineStart = from;
            for (qsizetype i = from; i <= feed; ++i) {
                if (i < feed && shown.at(i) != QLatin1Char('\r'))
                    continue;
                if (i - lineStart > keptUnits) {
                    const qsizetype cut = cutAt(shown, lineStart);
                    rests.push_back({cut, i, originalUnits(marked, cut, i)});
                }
                lineStart = i + 1;
            }
        }
        from = feed + 1;
    }
    return rests;
}

} // namespace Tandor::CutLines

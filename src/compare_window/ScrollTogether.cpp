#include "compare_window/ScrollTogether.h"

#include "compare_window/TextPane.h"

#include <algorithm>
#include <cstdint>

namespace Tandor {

namespace {

using KestDiff::Difference;

// A difference's block in text `side`: its first line (for an empty side, the line before which
// the other side's lines stand) and its length.
int blockStart(const Difference &d, int side)
{
    return side == 0 ? d.DeletedStart() : d.AddedStart();
}

int blockLength(const Difference &d, int side)
{
    return side == 0 ? d.DeletedCount() : d.AddedCount();
}

} // namespace

ScrollTogether::ScrollTogether(TextPane *left, TextPane *right, std::function<bool()> held,
                               QObject *parent)
    : QObject(parent)
    , m_panes{left, right}
    , m_held(std::move(held))
{
    for (int i = 0; i < 2; ++i) {
        m_tops[size_t(i)] = m_panes[size_t(i)]->topLine();
        connect(m_panes[size_t(i)], &TextView::topLineChanged, this, [this, i] { follow(i); });
    }
}

void ScrollTogether::setOn(bool on)
{
    m_on = on;
    if (!on)
        return;
    m_following = true;
    m_panes[1]->setTopLine(followingTop(0, m_panes[0]->topLine()));
    m_following = false;
    m_tops = {m_panes[0]->topLine(), m_panes[1]->topLine()};
}

void ScrollTogether::setDifferences(Differences differences, bool outOfDate)
{
    m_differences = std::move(differences);
    m_outOfDate = outOfDate;
}

// The last block that starts at or before the line decides: the line lies inside it or in the
// equal stretch after it. Before the first block the texts run line for line from their starts.
int ScrollTogether::correspondingLine(const std::vector<Difference> &differences, int line,
                                      int from)
{
    const int to = 1 - from;
    const auto after = std::partition_point(
        differences.begin(), differences.end(),
        [line, from](const Difference &d) { return blockStart(d, from) <= line; });
    if (after == differences.begin())
        return line;
    const Difference &d = *(after - 1);
    const int start = blockStart(d, from);
    const int length = blockLength(d, from);
    const int otherStart = blockStart(d, to);
    const int otherLength = blockLength(d, to);
    if (line < start + length)
        return otherStart + int(int64_t(line - start) * otherLength / length);
    return otherStart + otherLength + (line - start - length);
}

int ScrollTogether::followingTop(int from, int top) const
{
    if (m_outOfDate || !m_differences) {
        const size_t other = size_t(1 - from);
        return m_tops[other] + (top - m_tops[size_t(from)]);
    }
    return correspondingLine(*m_differences, top, from);
}

void ScrollTogether::follow(int moved)
{
    const size_t i = size_t(moved);
    const size_t other = 1 - i;
    if (m_on && !m_following && !(m_held && m_held())) {
        m_following = true;
        m_panes[other]->setTopLine(followingTop(moved, m_panes[i]->topLine()));
        m_following = false;
    }
    m_tops[i] = m_panes[i]->topLine();
    m_tops[other] = m_panes[other]->topLine();
}

} // namespace Tandor

/*
 * Walks the tree with a stack of sibling ranges, one for each folder entered. next() returns
 * nothing both while waiting and when done; atEnd() tells the two apart.
 */
#include "DepthFirstCursor.h"

namespace Tandor::Folders {

bool DepthFirstCursor::isReady(const FolderTree &tree, EntryId e)
{
    return tree.willList(e) ? tree.isListed(e) : tree.state(e) != State::Pending;
}

std::optional<EntryId> DepthFirstCursor::next(const FolderTree &tree)
{
    EntryId e = kNoEntry;
    if (!m_started) {
        if (!isReady(tree, FolderTree::root()))
            return std::nullopt;
        m_started = true;
        e = FolderTree::root();
    } else {
        while (!m_stack.empty() && m_stack.back().next == m_stack.back().end)
            m_stack.pop_back();
        if (m_stack.empty())
            return std::nullopt;
        e = m_stack.back().next;
        // The position has not advanced yet, so the next call asks for this same entry again.
        if (!isReady(tree, e))
            return std::nullopt;
        ++m_stack.back().next;
    }
    if (tree.isListed(e) && tree.childCount(e) > 0)
        m_stack.push_back({tree.firstChild(e), tree.firstChild(e) + tree.childCount(e)});
    return e;
}

bool DepthFirstCursor::atEnd() const
{
    // Used-up ranges stay stacked until the next call of next(), so an empty stack cannot be the
    // test.
    for (const Level &level : m_stack) {
        if (level.next != level.end)
            return false;
    }
    return m_started;
}

} // namespace Tandor::Folders

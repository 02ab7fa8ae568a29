#include "text_view/EditHistory.h"

#include "text_view/BackgroundRelease.h"

#include <algorithm>
#include <utility>

namespace Tandor {

bool EditHistory::joins(const Edit &edit, Kind kind) const
{
    if (!m_open || m_undo.empty() || kind != m_lastKind || kind == Kind::Other)
        return false;
    if (m_undo.back().empty())
        return false;
    const Edit &last = m_undo.back().back();
    switch (kind) {
    case Kind::Typing:
        // A run of typing ends at a line ending, as editors group words and lines.
        return edit.position == last.position + last.inserted.size() && edit.removed.isEmpty() &&
               !last.inserted.endsWith(u'\n') && !last.inserted.endsWith(u'\r');
    case Kind::Backspace:
        return edit.position + edit.removed.size() == last.position && edit.inserted.isEmpty();
    case Kind::Delete: return edit.position == last.position && edit.inserted.isEmpty();
    case Kind::Other: break;
    }
    return false;
}

// A whole text among the steps to redo may be big: it is freed in the background, so that the
// keystroke that drops it does not wait for its memory to be given back.
void EditHistory::dropRedo()
{
    const bool holdsText = std::any_of(m_redo.begin(), m_redo.end(), [](const auto &step) {
        return step.size() == 1 && step.front().otherText;
    });
    if (holdsText)
        releaseInBackground(std::exchange(m_redo, {}));
    else
        m_redo.clear();
}

void EditHistory::forgetCleanInRedo()
{
    if (m_cleanDepth > qsizetype(m_undo.size()))
        m_cleanDepth = -1;
}

void EditHistory::record(Edit edit, Kind kind)
{
    forgetCleanInRedo();
    dropRedo();
    if (m_stepDepth > 0 && m_open && !m_undo.empty()) {
        m_undo.back().push_back(std::move(edit));
    } else if (joins(edit, kind)) {
        Edit &last = m_undo.back().back();
        if (kind == Kind::Typing) {
            last.inserted.append(edit.inserted);
        } else if (kind == Kind::Backspace) {
            last.removed.prepend(edit.removed);
            last.position = edit.position;
        } else {
            last.removed.append(edit.removed);
        }
    } else {
        m_undo.push_back({std::move(edit)});
    }
    m_lastKind = kind;
    m_open = true;
}

void EditHistory::beginStep()
{
    if (m_stepDepth++ == 0) {
        forgetCleanInRedo();
        m_open = false;
        m_lastKind = Kind::Other;
        m_undo.emplace_back();
        m_open = true;
    }
}

void EditHistory::endStep()
{
    // The step stays open: an edit of the kind its last edit was, right after it, joins it (the
    // typing that goes on after a selection was typed over).
    if (--m_stepDepth == 0 && !m_undo.empty() && m_undo.back().empty()) {
        m_undo.pop_back();
        m_open = false;
    }
}

void EditHistory::recordReplacement(WholeText before, qsizetype caretBefore, qsizetype anchorBefore)
{
    forgetCleanInRedo();
    dropRedo();
    Edit edit{0,           QString(),    QString(),
              caretBefore, anchorBefore, std::make_shared<WholeText>(std::move(before))};
    m_undo.push_back({std::move(edit)});
    markClean();
}

void EditHistory::markClean()
{
    m_cleanDepth = qsizetype(m_undo.size());
    m_open = false;
}

bool EditHistory::undoesReplacement() const
{
    return !m_undo.empty() && m_undo.back().size() == 1 && m_undo.back().front().otherText;
}

std::vector<EditHistory::Edit> EditHistory::takeUndo()
{
    std::vector<Edit> step = std::move(m_undo.back());
    m_undo.pop_back();
    m_redo.push_back(step);
    m_open = false;
    return step;
}

std::vector<EditHistory::Edit> EditHistory::takeRedo()
{
    std::vector<Edit> step = std::move(m_redo.back());
    m_redo.pop_back();
    m_undo.push_back(step);
    m_open = false;
    return step;
}

void EditHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
    m_open = false;
    m_cleanDepth = 0;
}

} // namespace Tandor

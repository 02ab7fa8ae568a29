#pragma once

#include <QString>

#include <vector>

namespace Tandor {

// The undo and redo stacks of an editable text: each step is one or more replacements, undone
// together. Characters typed one after another in a run go into one step, as do Backspaces or
// Deletes in a run; anything else (a paste, a cut, Enter... any edit of kind Other) is a step
// of its own, and so is whatever follows a caret moved by the user (breakRun).
class EditHistory
{
public:
    // Units [position, position + removed.size()) were replaced by `inserted`; the caret stood at
    // caretBefore (and the selection's anchor at anchorBefore) before the edit.
    struct Edit
    {
        qsizetype position;
        QString removed;
        QString inserted;
        qsizetype caretBefore;
        qsizetype anchorBefore;
    };
    enum class Kind { Typing, Backspace, Delete, Other };

    void record(Edit edit, Kind kind);
    // Edits of the next step start a new step, even when they could have joined the last.
    void breakRun() { m_open = false; }
    // Several edits made as one action (a replacement of a selection, a drop that moves text)
    // make one step: between beginStep and endStep, record adds to the same step. An edit right
    // after it may still join it, as it may join any step (typing goes on after typing over a
    // selection).
    void beginStep();
    void endStep();

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // The step to undo, in the order made (undo them from the last to the first); it moves to the
    // redo stack.
    std::vector<Edit> takeUndo();
    // The step to redo, in the order made; it moves back to the undo stack.
    std::vector<Edit> takeRedo();
    void clear();

private:
    bool joins(const Edit &edit, Kind kind) const;

    std::vector<std::vector<Edit>> m_undo;
    std::vector<std::vector<Edit>> m_redo;
    Kind m_lastKind = Kind::Other;
    bool m_open = false;
    int m_stepDepth = 0;
};

} // namespace Tandor

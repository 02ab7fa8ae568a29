#pragma once

#include "text_view/TextStore.h"

#include <QString>

#include <memory>
#include <vector>

namespace Tandor {

// The undo and redo stacks of an editable text: each step is one or more replacements, undone
// together. Characters typed one after another in a run go into one step, as do Backspaces or
// Deletes in a run; anything else (a paste, a cut, Enter... any edit of kind Other) is a step
// of its own, and so is whatever follows a caret moved by the user (breakRun).
//
// A step may also replace the whole text (a file loaded or decoded anew over an edited text): it
// holds the text on its other side, which undo and redo exchange with the text shown, so the
// texts are kept as they are (their chunks shared), never copied. What the view's owner knows of
// each text (the file it came from, its encoding) goes with it, as an opaque state.
//
// The history knows which of its states is the clean one, the text as it last came whole (from a
// load or a decoding): the text holds edits exactly when the history is not at that state.
class EditHistory
{
public:
    // A whole text, and its owner's state for it.
    struct WholeText
    {
        TextStore text;
        std::shared_ptr<const void> ownerState;
    };
    // Units [position, position + removed.size()) were replaced by `inserted`; the caret stood at
    // caretBefore (and the selection's anchor at anchorBefore) before the edit.
    struct Edit
    {
        qsizetype position;
        QString removed;
        QString inserted;
        qsizetype caretBefore;
        qsizetype anchorBefore;
        // For a replacement of the whole text: the text on the step's other side (before the
        // step while it is to be undone, after it while it is to be redone); null otherwise.
        std::shared_ptr<WholeText> otherText = nullptr;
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
    // A step of its own: the whole text, `before`, was replaced; the state after it is clean.
    void recordReplacement(WholeText before, qsizetype caretBefore, qsizetype anchorBefore);

    // The text is as it last came whole (markClean), no edit made since or all undone.
    bool isClean() const { return m_cleanDepth == qsizetype(m_undo.size()); }
    void markClean();
    // Whether the step to undo is a replacement of the whole text.
    bool undoesReplacement() const;
    // Forgets the steps to redo.
    void dropRedo();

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
    // A new step is about to be made: a clean state among the steps to redo is gone for good.
    void forgetCleanInRedo();

    std::vector<std::vector<Edit>> m_undo;
    std::vector<std::vector<Edit>> m_redo;
    Kind m_lastKind = Kind::Other;
    bool m_open = false;
    int m_stepDepth = 0;
    // The number of steps to undo in the clean state; -1 once that state cannot come back.
    qsizetype m_cleanDepth = 0;
};

} // namespace Tandor

#pragma once

#include <QString>

#include <memory>

namespace Tandor {

// What the file commands (FileCommands) ask of whoever fills the panes: a file loaded into a
// pane, the second file of a pair read ahead of its turn, the comparison held back while the
// texts come in, the pane's own file, and the panes' contents exchanged.
class PaneLoading
{
public:
    // Reads `file` into pane `index`, running the event loop meanwhile; returns why the file is
    // not shown whole, empty when it is.
    virtual QString loadFile(const QString &file, int index) = 0;
    // Starts reading `file` for pane `index` while `other` loads into the other pane; the next
    // loadFile of that file into that pane takes the reading over.
    virtual void readAhead(const QString &file, int index, const QString &other) = 0;
    // No comparison starts until the returned handle and every other one are released.
    [[nodiscard]] virtual std::shared_ptr<void> holdComparison() = 0;
    // Whether a text is still coming in (a hold is held).
    virtual bool isComparisonHeld() const = 0;
    // Whether the program is ending: no further file is loaded.
    virtual bool isQuitting() const = 0;
    // The path of the file pane `index` shows; empty when it shows none of its own (the
    // demonstration text, bytes from a pipe, a file that could not be loaded).
    virtual QString paneFile(int index) const = 0;
    // Exchanges the panes' texts (with their edits and undo histories), kept bytes, encodings,
    // titles and watched files; each text keeps its top line.
    virtual void swapPaneContents() = 0;

protected:
    ~PaneLoading() = default;
};

} // namespace Tandor

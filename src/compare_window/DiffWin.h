#pragma once

#include "engine/Difference.h"
#include "engine/LineKeys.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTimer;

namespace Tandor {

class BevelMenuButton;
class ConnectorStrip;
class DragItem;
class EdgeLocks;
class FileCommands;
class FilledRect;
class PairComparison;
class PaneMarks;
class PaneSources;
class DifferenceNavigator;
class SameTextsBanner;
class ShownMarks;
class TextPane;
class ViewOptions;
class Wayfinding;
class WindowHost;

// The comparison window: two text panes with the connector strip between them, navigation buttons,
// per-pane encoding buttons and the file intake. Its code is split by concern:
//   DiffWin.cpp             construction, the demonstration texts, closing, the menu bar, the
//                           strip, marks and navigator following the PairComparison
//   DiffWin_layout.cpp      sharing the width between the panes on every resize
// What it needs of the application (the menu bar, the quit request, the Help windows, the
// open-document batch) comes through the WindowHost it is given. The comparison of the texts,
// its timers, its result and its line rules are the PairComparison's; Next/Prev/Top/Btm and the
// wheel over the strip are the DifferenceNavigator's; the counter, the maps, scrolling together,
// Go to Line and Find are the Wayfinding's; the View menu's marks are the ShownMarks'; "All lines
// same !!" is the SameTextsBanner's; drops, the open dialogs, Swap Panes and Reload are the
// FileCommands', which load through the PaneSources: the panes' files, kept bytes, encodings,
// titles and fonts.
class DiffWin : public QMainWindow
{
    Q_OBJECT
public:
    explicit DiffWin(WindowHost &host, QWidget *parent = nullptr);
    ~DiffWin() override;

    // What each pane shows and where it came from: loads, bytes read elsewhere, encodings.
    PaneSources &sources() const { return *m_sources; }
    // While a launch waits for data from a pipe, the status line names it (`source`) in place of
    // "comparing…"; an empty source ends that.
    void showAwaited(const QString &source);
    // The files a drag carries: the first goes to pane `index`, the second to the other pane.
    // Two folders go to the host's folder comparison instead.
    void dropFiles(DragItem &item, int index);

    // Holds the comparison back while the texts are being replaced (a load, the two loads of a
    // pair, a decoding in the background): from the first hold on, the result shown is out of
    // date, and no comparison starts until the last hold has been released (the returned handle
    // destroyed). The progress bar shows meanwhile. Once the last hold is released the texts are
    // compared at once, without the quiet period, unless an edit is still waiting out its own.
    [[nodiscard]] std::shared_ptr<void> holdComparison();
    bool isComparisonHeld() const;

    // The owners the window wires, for the program's other parts and for tests: the texts'
    // comparison, its line rules among them; Next/Prev/Top/Btm and the current difference; the
    // counter, maps, scrolling together, Go to Line and Find; the marks the View menu shows.
    PairComparison &comparison() const { return *m_comparison; }
    DifferenceNavigator &navigator() const { return *m_navigator; }
    Wayfinding &wayfinding() const { return *m_wayfinding; }
    ShownMarks &marks() const { return *m_marks; }

    // The File menu (FileCommands). Asks for a file for pane `index` in a file dialog, or for
    // both when `index` is -1 (the first file chosen goes to pane A, the second to B); what is
    // chosen is loaded as a drop is.
    void askForFiles(int index);
    // Loads files as a drop does: the first into pane `index`, the second into the other pane.
    void openFiles(const QStringList &files, int index);
    // Exchanges the panes' texts, kept bytes, encodings and titles; the texts are compared again.
    // Nothing happens while a text is coming in (a load or a decoding).
    void swapPanes();
    // Reads pane `index`'s file again, in the pane's encoding, keeping the pane's top line; a
    // pane that shows no file of its own (the demonstration text, bytes from a pipe) stays.
    void reloadFile(int index);
    // Both panes' files, read again.
    void reloadFiles();

    // Read access for the program's other parts and for tests.
    TextPane *pane(int index) const { return m_panes[static_cast<size_t>(index)]; }
    QLineEdit *title(int index) const { return m_titles[static_cast<size_t>(index)]; }
    const std::vector<KestDiff::Difference> &differences() const;

Q_SIGNALS:
    // A drop is about to give the panes other files.
    void filesDropped();

protected:
    void updateStrip();

    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void showDemoTexts();
    void fillEncodingMenu(int index);
    // The View menu's encoding items, bound to chooseEncoding, and their check marks.
    std::map<QString, std::function<bool()>>
    withEncodingHandlers(std::map<QString, std::function<bool()>> handlers);
    void showEncodingItems();
    // The strip, the marks and the navigator follow the comparison.
    void wireComparison();
    void showComparisonState();
    // A new result: the strip's copy, the marks and the block starts.
    void showResult();
    void shareWidth();
    // Resizes the window so that its content area (below the menu bar) has the given size.
    void resizeContent(QSize size);

    WindowHost &m_host;

    // The texts' comparison and its result; the strip, the marks and the navigator follow it.
    PairComparison *m_comparison = nullptr;
    // The panes' files, kept bytes, encodings, titles and fonts.
    PaneSources *m_sources = nullptr;

    // The View menu's check items.
    ViewOptions *m_viewOptions = nullptr;
    // The marks in the panes, and which of them the View menu shows.
    PaneMarks *m_paneMarks = nullptr;
    ShownMarks *m_marks = nullptr;
    DifferenceNavigator *m_navigator = nullptr;
    // Drops, the open dialogs, Swap Panes and Reload.
    FileCommands *m_fileCommands = nullptr;
    Wayfinding *m_wayfinding = nullptr;

    // Controls, in creation order.
    QMenuBar *m_menuBar = nullptr;
    FilledRect *m_background = nullptr;
    std::array<TextPane *, 2> m_panes{};
    ConnectorStrip *m_strip = nullptr;
    FilledRect *m_navigationFrame = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_prevButton = nullptr;
    QPushButton *m_topButton = nullptr;
    QPushButton *m_bottomButton = nullptr;
    std::array<FilledRect *, 2> m_titleFrames{};
    std::array<QLineEdit *, 2> m_titles{};
    std::array<BevelMenuButton *, 2> m_encodingButtons{};
    std::array<FilledRect *, 2> m_encodingCaptionFrames{};
    std::array<QLabel *, 2> m_encodingCaptions{};
    SameTextsBanner *m_sameTexts = nullptr;

    EdgeLocks *m_locks = nullptr;
    // Single-shot: shares the width once more when the size has stopped changing.
    QTimer *m_resizeSettled = nullptr;
};

} // namespace Tandor

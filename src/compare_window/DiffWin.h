#pragma once

#include "compare_window/PaneHeadings.h"
#include "compare_window/PaneLoading.h"
#include "encoding/TextEncoding.h"
#include "engine/Difference.h"
#include "engine/LineKeys.h"
#include "files/DiskWatch.h"
#include "text_view/TextStore.h"

#include <QByteArray>
#include <QMainWindow>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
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
class FileLoad;
class FilledRect;
class PairComparison;
class PaneMarks;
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
//   DiffWin_encodings.cpp   the encoding menus and showInChosenEncoding
//   DiffWin_loading.cpp     loadFile, bytes read elsewhere, the panes' contents exchanged, the
//                           titles (PaneHeadings) and the disk watch they follow
// What it needs of the application (the menu bar, the quit request, the Help windows, the
// open-document batch) comes through the WindowHost it is given. The comparison of the texts,
// its timers, its result and its line rules are the PairComparison's; Next/Prev/Top/Btm and the
// wheel over the strip are the DifferenceNavigator's; the counter, the maps, scrolling together,
// Go to Line and Find are the Wayfinding's; the View menu's marks are the ShownMarks'; "All lines
// same !!" is the SameTextsBanner's; drops, the open dialogs, Swap Panes and Reload are the
// FileCommands', which load through the window's PaneLoading.
class DiffWin : public QMainWindow, private PaneLoading, private EncodingRows
{
    Q_OBJECT
public:
    explicit DiffWin(WindowHost &host, QWidget *parent = nullptr);
    ~DiffWin() override;

    // Reads a file into pane `index` (Escape stops the reading), then decodes it for the pane.
    // Returns why the file is not shown whole, starting with its name, empty when it is; the
    // reason also stays in the pane's title until the pane's next load. A file that cannot be
    // loaded at all leaves the pane empty (showLoadProblem), unless it is the pane's own file read
    // again, whose last reading stays.
    QString loadFile(const QString &file, int index) override;
    // Starts reading `file` for pane `index` before its turn, while the other pane's file loads,
    // so that the two files of a pair load at once; the next loadFile of that file into that pane
    // takes the reading over, any other load into the pane drops it. Only done when the two files
    // fit the memory bound together (lines of eight bytes on average); this reading is bounded by
    // what the other file leaves. `other` is the file the other pane is about to load.
    void readAhead(const QString &file, int index, const QString &other) override;
    // Drops the readings ahead no load took over; a pane showing the first lines of one gets its
    // text and title back.
    void dropReadAheads();
    // The memory a load may take (LoadBound); negative, the default: the memory the system says
    // is available when the load starts.
    void setLoadMemory(qint64 bytes) { m_loadMemory = bytes; }
    // The note after the name of a text cut short after `bytes` bytes, "(first 12 MB)".
    static QString cutShortNote(qint64 bytes);
    // Shows bytes read elsewhere (a pipe a launch passed on) in pane `index`, decoded for the
    // pane, with `name` as its title, followed by `note` ("(first 16 MB)") when there is one.
    void showBytes(int index, const QByteArray &bytes, const QString &name,
                   const QString &note = QString());
    // While a launch waits for data from a pipe, the status line names it (`source`) in place of
    // "comparing…"; an empty source ends that.
    void showAwaited(const QString &source);
    // The files a drag carries: the first goes to pane `index`, the second to the other pane.
    // Two folders go to the host's folder comparison instead.
    void dropFiles(DragItem &item, int index);
    // Pane `index` could not be given a file: it is left empty, with no file of its own, and its
    // title says why until the pane's next load.
    void showLoadProblem(int index, const QString &message);

    // Holds the comparison back while the texts are being replaced (a load, the two loads of a
    // pair, a decoding in the background): from the first hold on, the result shown is out of
    // date, and no comparison starts until the last hold has been released (the returned handle
    // destroyed). The progress bar shows meanwhile. Once the last hold is released the texts are
    // compared at once, without the quiet period, unless an edit is still waiting out its own.
    [[nodiscard]] std::shared_ptr<void> holdComparison() override;
    bool isComparisonHeld() const override;

    // The owners the window wires, for the program's other parts and for tests: the texts'
    // comparison, its line rules among them; Next/Prev/Top/Btm and the current difference; the
    // counter, maps, scrolling together, Go to Line and Find; the marks the View menu shows.
    PairComparison &comparison() const { return *m_comparison; }
    DifferenceNavigator &navigator() const { return *m_navigator; }
    Wayfinding &wayfinding() const { return *m_wayfinding; }
    ShownMarks &marks() const { return *m_marks; }
    // Shows pane `index` in the row its encoding button now has chosen.
    void encodingChosen(int index);
    // Chooses row `row` for pane `index` as its encoding button does (the View menu's encoding
    // items, the title's offer of a row that decodes the bytes).
    void chooseEncoding(int index, int row);
    // Which rows other than the chosen one decode pane `index`'s kept bytes without a fault,
    // once the check in the background has found them; empty before and when there are none.
    const std::vector<int> &cleanEncodings(int index) const { return m_headings->cleanRows(index); }
    // Whether that check has ended for the pane's bytes (it runs only when some of the bytes
    // cannot be decoded in the chosen row, and not for binary bytes).
    bool encodingsChecked(int index) const { return m_headings->checked(index); }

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
    // Whether pane `index`'s file changed on disk, or went away, since it was read.
    DiskWatch::State diskState(int index) const;

    // Both panes in the system's fixed-width font (the View menu), off when the window opens and
    // kept for the window's life; off, a pane in ASCII still takes that font.
    void setFixedWidthFont(bool on);
    bool fixedWidthFont() const { return m_fixedWidthFont; }

    // Read access for the program's other parts and for tests.
    TextPane *pane(int index) const { return m_panes[static_cast<size_t>(index)]; }
    QLineEdit *title(int index) const { return m_titles[static_cast<size_t>(index)]; }
    const std::vector<KestDiff::Difference> &differences() const;
    const QByteArray &fileBytes(int index) const { return m_fileBytes[static_cast<size_t>(index)]; }
    int chosenEncoding(int index) const { return m_chosenEncodings[static_cast<size_t>(index)]; }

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
    void showInChosenEncoding(int index);
    // The View menu's encoding items, bound to chooseEncoding, and their check marks.
    std::map<QString, std::function<bool()>>
    withEncodingHandlers(std::map<QString, std::function<bool()>> handlers);
    void showEncodingItems();
    // Pane `index`'s kept bytes are shown decoded, `invalidBytes` of them not decodable: the
    // title says so (PaneHeadings).
    void decodingDone(int index, std::size_t invalidBytes);
    // What the titles ask of the encoding menus.
    int chosenRow(int index) const override;
    QString rowText(int row) const override;
    const TextEncoding &rowEncoding(int row) const override;
    // The strip, the marks and the navigator follow the comparison.
    void wireComparison();
    void showComparisonState();
    // A new result: the strip's copy, the marks and the block starts.
    void showResult();
    void setPaneFont(int index);
    // The titles and the disk watch they follow: a title tells of a change and offers Reload.
    void setUpHeadings();
    // Hands a finished load's text to pane `index` in one step, in the pane's font; returns how
    // many units the text has.
    qsizetype fillPane(int index, FileLoad &load);
    // Waits, the event loop running, until the load is done; false when the window went away or
    // the application is quitting. With a pane given, the load's preview is shown in it meanwhile.
    bool waitForLoad(FileLoad &load, int previewPane = -1);
    // Shows the first lines of a file that is still loading in pane `index`, which cannot be
    // edited until the whole text is in.
    void showPreview(int index, TextStore preview);
    // Pane `index`'s text came whole, from a file, bytes or a decoding: what the window knows of
    // it goes with the text (TextView::setOwnerState), so that when Undo or Redo brings a text
    // back over a load or another encoding, its bytes, encoding, title and watch come back too.
    void keepPaneState(int index);
    void restorePaneState(int index);
    void shareWidth();
    // What the file commands ask of the window's loading besides the loads, read-aheads and
    // holds above.
    bool isQuitting() const override;
    QString paneFile(int index) const override;
    void swapPaneContents() override;
    // Resizes the window so that its content area (below the menu bar) has the given size.
    void resizeContent(QSize size);

    WindowHost &m_host;

    // The texts' comparison and its result; the strip, the marks and the navigator follow it.
    PairComparison *m_comparison = nullptr;
    qint64 m_loadMemory = -1;

    // The View menu's check items.
    ViewOptions *m_viewOptions = nullptr;
    // The marks in the panes, and which of them the View menu shows.
    PaneMarks *m_paneMarks = nullptr;
    ShownMarks *m_marks = nullptr;
    DifferenceNavigator *m_navigator = nullptr;
    // Drops, the open dialogs, Swap Panes and Reload.
    FileCommands *m_fileCommands = nullptr;
    Wayfinding *m_wayfinding = nullptr;

    // Pane content.
    std::array<int, 2> m_chosenEncodings{0, 0};
    std::array<TextEncoding, 8> m_encodings{};
    std::array<QByteArray, 2> m_fileBytes;
    // A file being read for a pane before its turn (readAhead).
    struct ReadAhead
    {
        QString file;
        int encodingRow = 0;
        QString name;
        QString path;
        DiskWatch::Stamp stamp;
        std::unique_ptr<FileLoad> load;
        std::shared_ptr<void> hold;
        // Once the pane shows the file's first lines: what it showed before.
        std::optional<TextStore> textBefore;
        QString titleBefore;
    };
    void dropReadAhead(int index);
    std::array<ReadAhead, 2> m_readAheads;
    // Whether each pane shows the preview of a file still loading.
    std::array<bool, 2> m_previewShown{false, false};
    // What keepPaneState keeps of a pane's text.
    struct PaneState
    {
        QByteArray bytes;
        int encodingRow = 0;
        PaneHeadings::Kept heading;
        DiskWatch::Stamp stamp;
    };
    // The titles: each pane's file, its decoding note and its disk notice, and their offers.
    PaneHeadings *m_headings = nullptr;
    DiskWatch *m_diskWatch = nullptr;
    bool m_fixedWidthFont = false;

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

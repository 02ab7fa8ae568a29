#pragma once

#include "encoding/TextEncoding.h"
#include "engine/Difference.h"

#include <QByteArray>
#include <QMainWindow>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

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
class FileLoad;
class FilledRect;
class ModeTimer;
class TextPane;
class WindowHost;

// The comparison window: two text panes with the connector strip between them, navigation buttons,
// per-pane encoding buttons and the file intake. Its code is split by concern:
//   DiffWin.cpp             construction, the demonstration texts, closing, the menu bar
//   DiffWin_layout.cpp      sharing the width between the panes on every resize
//   DiffWin_encodings.cpp   the encoding menus and showInChosenEncoding
//   DiffWin_comparison.cpp  compare and the block starts
//   DiffWin_navigation.cpp  Next/Prev/Top/Btm and the wheel over the strip
//   DiffWin_timers.cpp      change tracking: the poll and the quiet period
//   DiffWin_loading.cpp     loadFile
//   DiffWin_intake.cpp      drops on the panes and the window
// What it needs of the application (the menu bar, the quit request, the Help windows, the
// open-document batch) comes through the WindowHost it is given.
class DiffWin : public QMainWindow
{
    Q_OBJECT
public:
    explicit DiffWin(WindowHost &host, QWidget *parent = nullptr);
    ~DiffWin() override;

    // Reads a file into pane `index` (Escape stops the reading), then decodes it for the pane.
    void loadFile(const QString &file, int index);
    // The files a drag carries: the first goes to pane `index`, the second to the other pane.
    void dropFiles(DragItem &item, int index);

    void nextDifference();
    void previousDifference();
    void toTop();
    void toBottom();
    // Both panes move by `lines` (positive towards the end of the texts).
    void scrollBothPanes(int lines);
    // Shows pane `index` in the row its encoding button now has chosen.
    void encodingChosen(int index);
    // The poll: compares when a text has changed, redraws the strip when a pane has scrolled.
    void poll();

    // Read access for the program's other parts and for tests.
    TextPane *pane(int index) const { return m_panes[static_cast<size_t>(index)]; }
    QLineEdit *title(int index) const { return m_titles[static_cast<size_t>(index)]; }
    ModeTimer *pollTimer() const { return m_pollTimer; }
    ModeTimer *quietPeriodTimer() const { return m_quietPeriodTimer; }
    const std::vector<KestDiff::Difference> &differences() const { return *m_differences; }
    const std::vector<int32_t> &blockStartsA() const { return m_blockStartsA; }
    const std::vector<int32_t> &blockStartsB() const { return m_blockStartsB; }
    const QByteArray &fileBytes(int index) const { return m_fileBytes[static_cast<size_t>(index)]; }
    int chosenEncoding(int index) const { return m_chosenEncodings[static_cast<size_t>(index)]; }

protected:
    void compare();
    void updateStrip();

    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void showDemoTexts();
    void fillEncodingMenu(int index);
    void showInChosenEncoding(int index);
    void setPaneFont(int index);
    // Shows "All lines same !!" when both panes hold the same text, hides it otherwise.
    void updateSameTextsBanner();
    // Hands a finished load's text to pane `index` a slice at a time, the event loop running in
    // between; Escape ends the text at the next place the load can cut it. Returns how many units
    // of the text the pane took, or -1 when the window went away or the application is quitting.
    qsizetype fillPane(int index, FileLoad &load, std::uint64_t escapePresses);
    // Shows in the title area why a file was not loaded, and the old title again later.
    void showRefusal(int index, const QString &message);
    void recordBlockStarts();
    void shareWidth();
    void noteTextChange();
    void endQuietPeriod();
    // Routes files dropped on the panes and anywhere else in the window to dropFiles.
    void setUpIntake();
    // Resizes the window so that its content area (below the menu bar) has the given size.
    void resizeContent(QSize size);

    WindowHost &m_host;

    // Comparison state.
    // Shared with the strip, which draws them.
    std::shared_ptr<const std::vector<KestDiff::Difference>> m_differences =
        std::make_shared<const std::vector<KestDiff::Difference>>();
    std::vector<int32_t> m_blockStartsA;
    std::vector<int32_t> m_blockStartsB;
    std::array<int32_t, 2> m_lastTopLines{0, 0};
    bool m_textsChanged = false;

    // Pane content.
    std::array<int, 2> m_chosenEncodings{0, 0};
    std::array<TextEncoding, 8> m_encodings{};
    std::array<QByteArray, 2> m_fileBytes;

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
    FilledRect *m_sameSample = nullptr;
    QLabel *m_sameCaption = nullptr;
    FilledRect *m_differentSample = nullptr;
    QLabel *m_differentCaption = nullptr;
    QPushButton *m_sameTextsBanner = nullptr;
    ModeTimer *m_pollTimer = nullptr;
    ModeTimer *m_quietPeriodTimer = nullptr;

    EdgeLocks *m_locks = nullptr;
    // Single-shot: shares the width once more when the size has stopped changing.
    QTimer *m_resizeSettled = nullptr;
};

} // namespace Tandor

#pragma once

#include "encoding/TextEncoding.h"
#include "engine/Difference.h"

#include <QByteArray>
#include <QMainWindow>

#include <array>
#include <cstdint>
#include <vector>

class BevelMenuButton;
class DiffCanvas;
class DragItem;
class EdgeLocks;
class FilledRect;
class ModeTimer;
class TextPane;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPainter;
class QPushButton;
class QTimer;

// The comparison window: two text panes with the connector strip between them, navigation buttons,
// per-pane encoding buttons and the file intake. Its code is split by concern:
//   DiffWin.cpp             construction, opening, closing, menu handlers
//   DiffWin_layout.cpp      adjustSize and the resize events
//   DiffWin_encodings.cpp   TEBmenu_Open, TEBmenu_Action, setTxEnc
//   DiffWin_comparison.cpp  compare, initTops
//   DiffWin_geometry.cpp    yPosOfLine
//   DiffWin_canvas.cpp      updateDiffCanvas
//   DiffWin_navigation.cpp  Next/Prev/Top/Btm and the wheel over the strip
//   DiffWin_timers.cpp      txtBox_TextChange and the timer actions
//   DiffWin_loading.cpp     setTextBox
//   DiffWin_intake.cpp      drops, respondDrop, Timer3_Action, Event_Deactivate
class DiffWin : public QMainWindow
{
    Q_OBJECT
public:
    // The single-instance accessor: the live comparison window, created (laid out and shown) when
    // there is none.
    static DiffWin *instance();

    explicit DiffWin(QWidget *parent = nullptr);
    ~DiffWin() override;

    // Reads a file into pane `index` (Escape stops the reading), then decodes it for the pane.
    void setTextBox(const QString &file, int index, TextPane *textArea, QLineEdit *titleArea);

    // Window events.
    void Event_Open();
    void Event_Resizing();
    void Event_Resized();
    void Event_Deactivate();
    bool Event_CancelClose(bool appQuitting);
    void Event_Close();

    // Menu handlers; each returns true when it handled the command.
    bool _HelpLicense_Action();
    bool _HelpAbout_Action();
    bool _HelpHelp_Action();
    bool _FileClose_Action();

    // Control handlers; members of a control set pass their index.
    void WinBack_Open();
    void WinBack_DropObject(DragItem &item);
    void txtBox_Open(int index);
    void txtBox_DropObject(int index, DragItem &item);
    void txtBox_TextChange(int index);
    bool diffCanvas_MouseWheel(int x, int y, int deltaX, int deltaY);
    void NextBtn_Action();
    void PrevBtn_Action();
    void TopBtn_Action();
    void BtmBtn_Action();
    void TEBmenu_Open(int index);
    void TEBmenu_Action(int index);
    void Timer1_Action();
    void Timer2_Action();
    void Timer3_Action();

    // Read access for the program's other parts and for tests.
    TextPane *pane(int index) const { return txtBox[static_cast<size_t>(index)]; }
    QLineEdit *title(int index) const { return titleBox[static_cast<size_t>(index)]; }
    ModeTimer *timer(int number) const;
    const std::vector<Tandor::KestDiff::Difference> &differences() const { return diffs; }
    const std::vector<int32_t> &blockStartsA() const { return topsA; }
    const std::vector<int32_t> &blockStartsB() const { return topsB; }
    const QByteArray &keptBytes(int index) const { return textClone[static_cast<size_t>(index)]; }
    int chosenEncoding(int index) const { return encodingMode[static_cast<size_t>(index)]; }

protected:
    void compare();
    void updateDiffCanvas();

    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    int yPosOfLine(TextPane *textArea, int line, bool top);
    // The shapes of updateDiffCanvas: every difference found by yPosOfLine one by one, or the same
    // picture from the columns of the panes taken once (differences in ascending order only).
    void paintDifferencesOneByOne(QPainter &surface, int w);
    void paintDifferences(QPainter &surface, int w);
    void initTops();
    void adjustSize();
    void respondDrop(DragItem &item, int index);
    void setTxEnc(int index);
    // Routes files dropped on the panes and anywhere else in the window to the drop handlers.
    void setUpIntake();
    // Resizes the window so that its content area (below the menu bar) has the given size.
    void resizeContent(QSize size);

    // Comparison state.
    std::vector<Tandor::KestDiff::Difference> diffs;
    std::vector<int32_t> topsA;
    std::vector<int32_t> topsB;
    std::array<int32_t, 2> scrolTop{0, 0};
    bool dirty = false;
    // True when diffs are in ascending order in both texts, as the engine returns them.
    bool diffsInOrder = true;

    // Pane content.
    std::array<int, 2> encodingMode{0, 0};
    std::array<Tandor::TextEncoding, 8> TE{};
    std::array<QByteArray, 2> textClone;

    // Controls, in creation order.
    QMenuBar *menuBar1 = nullptr;
    FilledRect *WinBack = nullptr;
    std::array<TextPane *, 2> txtBox{};
    DiffCanvas *diffCanvas = nullptr;
    FilledRect *BtnsBack = nullptr;
    QPushButton *NextBtn = nullptr;
    QPushButton *PrevBtn = nullptr;
    QPushButton *TopBtn = nullptr;
    QPushButton *BtmBtn = nullptr;
    std::array<FilledRect *, 2> titleBack{};
    std::array<QLineEdit *, 2> titleBox{};
    std::array<BevelMenuButton *, 2> TEBmenu{};
    std::array<FilledRect *, 2> TEBack{};
    QLabel *Label3 = nullptr;
    FilledRect *SameColSample = nullptr;
    QLabel *Label1 = nullptr;
    FilledRect *DiffColSample = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label4 = nullptr;
    QPushButton *SameFilm = nullptr;
    ModeTimer *Timer1 = nullptr;
    ModeTimer *Timer2 = nullptr;
    ModeTimer *Timer3 = nullptr;

    EdgeLocks *locks = nullptr;
    // Single-shot: runs Event_Resized once the size has stopped changing.
    QTimer *resizeSettled = nullptr;
    bool opened = false;
};

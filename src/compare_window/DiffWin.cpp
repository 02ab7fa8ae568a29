#include "compare_window/DiffWin.h"

#include "app/App.h"
#include "app/LiveWindows.h"
#include "app/MenuBar1.h"
#include "aux_windows/AboutWindow.h"
#include "aux_windows/HelpWindow.h"
#include "aux_windows/LicenseWindow.h"
#include "compare_window/BevelMenuButton.h"
#include "compare_window/DiffCanvas.h"
#include "compare_window/EdgeLocks.h"
#include "compare_window/FilledRect.h"
#include "compare_window/ModeTimer.h"
#include "compare_window/TextPane.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace {

// The size of the content area the controls' design positions are given for.
constexpr QSize designSize(672, 500);

const QString dropHint = QStringLiteral(
    "You can drop any file in this area or everywhere in the window. \r(It's Ok to drop two "
    "files at a time.)");

QFont systemFont()
{
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

// The window's small captions ("Next", "Same", ...) are designed at size 10 in points of a 72-dpi
// screen, that is 10 pixels; in Qt's points (1/72 inch at the screen's real resolution) they would
// outgrow their 50-pixel labels and 30-pixel buttons.
QFont smallSystemFont()
{
    QFont font = systemFont();
    font.setPixelSize(10);
    return font;
}

QString demoText(const QString &name)
{
    QFile file(QStringLiteral(":/demo/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QPushButton *navigationButton(const QString &name, const QString &caption, const QString &tag,
                              QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFont(smallSystemFont());
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolTip(tag);
    return button;
}

QLabel *label(const QString &name, const QString &text, const QFont &font, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setAlignment(Qt::AlignCenter);
    l->setFont(font);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    l->setPalette(pal);
    return l;
}

} // namespace

// The demonstration texts are built into the tandor_gui library; a static library needs its
// resources registered by name.
static void registerDemoTexts()
{
    Q_INIT_RESOURCE(demo);
}

DiffWin *DiffWin::instance()
{
    if (DiffWin *live = findLiveWindow<DiffWin>())
        return live;
    auto *win = new DiffWin;
    win->show();
    return win;
}

DiffWin::DiffWin(QWidget *parent)
    : QMainWindow(parent)
{
    registerDemoTexts();
    setAttribute(Qt::WA_DeleteOnClose);

    // The menu bar comes first, then the window's own properties.
    MenuBar1::Handlers handlers{
        {QStringLiteral("HelpLicense"), [this] { return _HelpLicense_Action(); }},
        {QStringLiteral("HelpAbout"), [this] { return _HelpAbout_Action(); }},
        {QStringLiteral("HelpHelp"), [this] { return _HelpHelp_Action(); }},
        {QStringLiteral("FileClose"), [this] { return _FileClose_Action(); }},
    };
    menuBar1 = MenuBar1::instance().buildFor(this, handlers);
    setMenuBar(menuBar1);

    setWindowTitle(QStringLiteral("Text Differences"));
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("contentArea"));
    content->setMinimumSize(300, 150);
    content->setMaximumSize(32000, 32000);
    setCentralWidget(content);
    locks = new EdgeLocks(content, designSize);

    createControls();
    resizeContent(designSize);

    // The controls open, then the window.
    WinBack_Open();
    txtBox_Open(0);
    txtBox_Open(1);
    setUpIntake();
    TEBmenu_Open(0);
    TEBmenu_Open(1);
    Event_Open();
}

DiffWin::~DiffWin()
{
    delete locks;
}

void DiffWin::resizeContent(QSize size)
{
    // The menu bar stands above the content area inside the window.
    const int barHeight = menuBar1->heightForWidth(size.width()) > 0
                              ? menuBar1->heightForWidth(size.width())
                              : menuBar1->sizeHint().height();
    resize(size.width(), size.height() + barHeight);
}

ModeTimer *DiffWin::timer(int number) const
{
    switch (number) {
    case 1:
        return Timer1;
    case 2:
        return Timer2;
    case 3:
        return Timer3;
    default:
        return nullptr;
    }
}

// Creates the controls in their design order, each in the control that holds it, at its design
// rectangle in content coordinates. Later controls lie above earlier ones. Members of a control set
// are named after the set and their index ("txtBox0", "titleBox1", ...).
void DiffWin::createControls()
{
    using L = EdgeLocks;
    QWidget *content = centralWidget();
    auto place = [this, content](QWidget *control, int left, int top, int width, int height,
                                 EdgeLocks::Locks edges) {
        const QPoint origin = control->parentWidget()->mapTo(content, QPoint(0, 0));
        control->setGeometry(QRect(left, top, width, height).translated(-origin));
        locks->add(control, edges);
    };
    const QColor white(Qt::white);
    const QColor black(Qt::black);

    WinBack = new FilledRect(QColor(0xE8, 0xE8, 0xE8), black, content);
    WinBack->setObjectName(QStringLiteral("WinBack"));
    place(WinBack, 2, 2, 668, 496, L::Left | L::Top | L::Right | L::Bottom);

    const QString demo[2] = {demoText(QStringLiteral("textA.txt")),
                             demoText(QStringLiteral("textB.txt"))};
    for (int i = 0; i < 2; ++i) {
        auto *pane = new TextPane(i, WinBack);
        txtBox[static_cast<size_t>(i)] = pane;
        place(pane, i == 0 ? 20 : 365, 59, 287, 402,
              i == 0 ? L::Left | L::Top | L::Bottom : L::Left | L::Top | L::Right | L::Bottom);
        pane->setText(demo[i]);
        connect(pane, &QPlainTextEdit::textChanged, this, [this, i] { txtBox_TextChange(i); });
    }

    diffCanvas = new DiffCanvas(WinBack);
    place(diffCanvas, 306, 59, 60, 402, L::Top | L::Bottom);
    connect(diffCanvas, &DiffCanvas::mouseWheel, this,
            [this](int x, int y, int deltaX, int deltaY, bool *consumed) {
                const bool handled = diffCanvas_MouseWheel(x, y, deltaX, deltaY);
                if (consumed)
                    *consumed = handled;
            });

    BtnsBack = new FilledRect(white, black, WinBack);
    BtnsBack->setObjectName(QStringLiteral("BtnsBack"));
    place(BtnsBack, 274, 469, 124, 22, L::Bottom);

    NextBtn = navigationButton(QStringLiteral("NextBtn"), QStringLiteral("Next"),
                               QStringLiteral("To the next difference"), BtnsBack);
    place(NextBtn, 335, 471, 30, 18, L::Bottom);
    connect(NextBtn, &QPushButton::clicked, this, &DiffWin::NextBtn_Action);
    PrevBtn = navigationButton(QStringLiteral("PrevBtn"), QStringLiteral("Prev"),
                               QStringLiteral("To the previous difference"), BtnsBack);
    place(PrevBtn, 306, 471, 30, 18, L::Bottom);
    connect(PrevBtn, &QPushButton::clicked, this, &DiffWin::PrevBtn_Action);
    TopBtn = navigationButton(QStringLiteral("TopBtn"), QStringLiteral("Top"),
                              QStringLiteral("To the top"), BtnsBack);
    place(TopBtn, 277, 471, 30, 18, L::Bottom);
    connect(TopBtn, &QPushButton::clicked, this, &DiffWin::TopBtn_Action);
    BtmBtn = navigationButton(QStringLiteral("BtmBtn"), QStringLiteral("Btm"),
                              QStringLiteral("To the bottom"), BtnsBack);
    place(BtmBtn, 364, 471, 30, 18, L::Bottom);
    connect(BtmBtn, &QPushButton::clicked, this, &DiffWin::BtmBtn_Action);

    // The title block of each pane; member 1 follows the bottom-row controls, as designed.
    auto createTitle = [&](int i) {
        const size_t k = static_cast<size_t>(i);
        const int x = i == 0 ? 20 : 365;
        titleBack[k] = new FilledRect(white, black, WinBack);
        titleBack[k]->setObjectName(QStringLiteral("titleBack%1").arg(i));
        place(titleBack[k], x, 12, 287, 45, {});

        auto *title = new QLineEdit(i == 0 ? QStringLiteral("Text A") : QStringLiteral("Text B"),
                                    titleBack[k]);
        titleBox[k] = title;
        title->setObjectName(QStringLiteral("titleBox%1").arg(i));
        title->setReadOnly(true);
        title->setAlignment(Qt::AlignCenter);
        QFont bold = systemFont();
        bold.setBold(true);
        title->setFont(bold);
        QPalette pal = title->palette();
        pal.setColor(QPalette::Base, white);
        pal.setColor(QPalette::Text, black);
        title->setPalette(pal);
        title->setFocusPolicy(Qt::StrongFocus);
        place(title, x + 1, 12, 285, 22, {});

        auto *menu = new BevelMenuButton(QStringLiteral("Untitled"), titleBack[k]);
        TEBmenu[k] = menu;
        menu->setObjectName(QStringLiteral("TEBmenu%1").arg(i));
        menu->setFont(systemFont());
        menu->setFocusPolicy(Qt::NoFocus);
        place(menu, x + 101, 34, 185, 22, {});
        connect(menu, &BevelMenuButton::action, this, [this, i] { TEBmenu_Action(i); });

        TEBack[k] = new FilledRect(white, QColor(0x99, 0x99, 0x99), titleBack[k]);
        TEBack[k]->setObjectName(QStringLiteral("TEBack%1").arg(i));
        place(TEBack[k], x + 1, 34, 100, 22, {});

        QLabel *encodingLabel = label(i == 0 ? QStringLiteral("Label3") : QStringLiteral("Label4"),
                                      QStringLiteral("Text encoding:"), systemFont(), TEBack[k]);
        place(encodingLabel, x + 1, 39, 100, 16, {});
        (i == 0 ? Label3 : Label4) = encodingLabel;
    };
    createTitle(0);

    SameColSample = new FilledRect(QColor(0x99, 0xCC, 0xFF), black, WinBack);
    SameColSample->setObjectName(QStringLiteral("SameColSample"));
    place(SameColSample, 20, 469, 60, 22, L::Bottom);
    Label1 =
        label(QStringLiteral("Label1"), QStringLiteral("Same"), smallSystemFont(), SameColSample);
    place(Label1, 25, 475, 50, 16, L::Bottom);

    DiffColSample = new FilledRect(QColor(0xFF, 0xCC, 0x00), black, WinBack);
    DiffColSample->setObjectName(QStringLiteral("DiffColSample"));
    place(DiffColSample, 592, 469, 60, 22, L::Right | L::Bottom);
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Different"), smallSystemFont(),
                   DiffColSample);
    place(Label2, 597, 475, 50, 16, L::Right | L::Bottom);

    createTitle(1);

    SameFilm = new QPushButton(QStringLiteral("All lines same !!"), WinBack);
    SameFilm->setObjectName(QStringLiteral("SameFilm"));
    SameFilm->setFont(systemFont());
    SameFilm->setFocusPolicy(Qt::NoFocus);
    place(SameFilm, 273, 468, 126, 24, L::Bottom);
    SameFilm->hide();

    Timer1 = new ModeTimer(100, ModeTimer::Multiple, this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &ModeTimer::action, this, &DiffWin::Timer1_Action);
    Timer2 = new ModeTimer(500, ModeTimer::Off, this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    connect(Timer2, &ModeTimer::action, this, &DiffWin::Timer2_Action);
    Timer3 = new ModeTimer(5000, ModeTimer::Off, this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    connect(Timer3, &ModeTimer::action, this, &DiffWin::Timer3_Action);

    // Only the four text areas take the focus, in this order.
    setTabOrder(txtBox[0], txtBox[1]);
    setTabOrder(txtBox[1], titleBox[0]);
    setTabOrder(titleBox[0], titleBox[1]);
}

void DiffWin::Event_Open()
{
    // A tool tip breaks its lines at LF; the hint's CR is shown as that break.
    QString shownHint = dropHint;
    shownHint.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (TextPane *pane : txtBox)
        pane->setToolTip(shownHint);

    for (size_t i = 0; i < 2; ++i)
        textClone[i] = txtBox[i]->text().toUtf8();

    using Kind = Tandor::TextEncoding::Kind;
    TE[0] = Tandor::TextEncoding::predefined(Kind::UTF8);
    TE[1] = Tandor::TextEncoding::predefined(Kind::ShiftJIS);
    TE[2] = Tandor::TextEncoding::predefined(Kind::MacJapanese);
    TE[3] = Tandor::TextEncoding::fromConverterBase(2336, 0, 0).value();
    TE[4] = Tandor::TextEncoding::fromConverterBase(1571, 0, 0).value();
    TE[5] = Tandor::TextEncoding::fromConverterBase(2080, 0, 0).value();
    TE[6] = Tandor::TextEncoding::predefined(Kind::CP932);
    TE[7] = Tandor::TextEncoding::predefined(Kind::ASCII);

    opened = true;
    compare();
    updateDiffCanvas();
}

bool DiffWin::Event_CancelClose(bool appQuitting)
{
    Q_UNUSED(appQuitting);
    return false;
}

void DiffWin::Event_Close()
{
    App::requestQuit();
}

bool DiffWin::_HelpLicense_Action()
{
    LicenseWindow::instance()->showAndRaise();
    return true;
}

bool DiffWin::_HelpAbout_Action()
{
    AboutWindow::instance()->showModal();
    return true;
}

bool DiffWin::_HelpHelp_Action()
{
    HelpWindow::instance()->showAndRaise();
    return true;
}

bool DiffWin::_FileClose_Action()
{
    close();
    return true;
}

void DiffWin::WinBack_Open()
{
    WinBack->setAcceptDrops(true);
}

void DiffWin::txtBox_Open(int index)
{
    txtBox[static_cast<size_t>(index)]->setAcceptDrops(true);
}

bool DiffWin::event(QEvent *e)
{
    if (e->type() == QEvent::WindowDeactivate)
        Event_Deactivate();
    return QMainWindow::event(e);
}

void DiffWin::closeEvent(QCloseEvent *e)
{
    if (Event_CancelClose(App::isQuitting())) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
    e->accept();
    Event_Close();
}

#include "compare_window/DiffWin.h"

#include "compare_window/ComparisonProgress.h"
#include "compare_window/ConnectorStrip.h"
#include "compare_window/DifferenceCounter.h"
#include "compare_window/DifferenceNavigator.h"
#include "compare_window/FileCommands.h"
#include "compare_window/PairComparison.h"
#include "compare_window/PaneMarks.h"
#include "compare_window/PaneSources.h"
#include "compare_window/SameTextsBanner.h"
#include "compare_window/ShownMarks.h"
#include "compare_window/TextPane.h"
#include "compare_window/ViewOptions.h"
#include "compare_window/Wayfinding.h"
#include "widgets/BevelMenuButton.h"
#include "widgets/EdgeLocks.h"
#include "widgets/FilledRect.h"
#include "widgets/WindowHost.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

#include <utility>

// The demonstration texts are built into the window's static library, which needs its resources
// registered by name.
static void registerDemoTexts()
{
    // The macro declares the function it calls, so it has to be used outside any namespace; inside
    // Tandor the name would not be found at link time.
    Q_INIT_RESOURCE(demo);
}

namespace Tandor {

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

// A text that cannot be opened comes back as a null string, so its pane starts empty and the
// window still opens.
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
    // Reached by Tab, so that the keyboard alone can use it; a click leaves the focus where it
    // was (in the pane the Go menu and Find act on).
    button->setFocusPolicy(Qt::TabFocus);
    button->setToolTip(tag);
    return button;
}

// The text is black whatever the system's palette says, because these captions lie on fixed light
// colours; a dark theme's white text would be hard to read there.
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

DiffWin::DiffWin(WindowHost &host, QWidget *parent)
    : QMainWindow(parent)
    , m_host(host)
{
    registerDemoTexts();
    setAttribute(Qt::WA_DeleteOnClose);

    // The menu bar comes first, then the window's own properties.
    m_viewOptions = new ViewOptions(this);
    auto handled = [](auto action) {
        return [action] {
            action();
            return true;
        };
    };
    using Mark = ShownMarks::Mark;
    auto toggleRule = [this, handled](bool KestDiff::LineRules::*rule) {
        return handled([this, rule] {
            KestDiff::LineRules rules = m_comparison->lineRules();
            rules.*rule = !(rules.*rule);
            m_comparison->setLineRules(rules);
        });
    };
    m_menuBar = host.menuBarFor(
        this,
        withEncodingHandlers({
            {QStringLiteral("HelpLicense"), handled([&host] { host.showCopyright(); })},
            {QStringLiteral("HelpAbout"), handled([&host] { host.showAbout(); })},
            {QStringLiteral("HelpHelp"), handled([&host] { host.showManual(); })},
            {QStringLiteral("FileOpen"), handled([this] { askForFiles(-1); })},
            {QStringLiteral("FileOpenA"), handled([this] { askForFiles(0); })},
            {QStringLiteral("FileOpenB"), handled([this] { askForFiles(1); })},
            {QStringLiteral("FileCompareFolders"),
             handled([this] { m_fileCommands->askForFolders(); })},
            {QStringLiteral("FileSwapPanes"), handled([this] { swapPanes(); })},
            {QStringLiteral("FileReload"), handled([this] { reloadFiles(); })},
            {QStringLiteral("FileClose"), handled([this] { close(); })},
            {QStringLiteral("ViewFixedWidthFont"),
             handled([this] { m_sources->setFixedWidthFont(!m_sources->fixedWidthFont()); })},
            {QStringLiteral("GoNextDifference"), handled([this] { m_navigator->next(); })},
            {QStringLiteral("GoPreviousDifference"), handled([this] { m_navigator->previous(); })},
            {QStringLiteral("GoTop"), handled([this] { m_navigator->toTop(); })},
            {QStringLiteral("GoBottom"), handled([this] { m_navigator->toBottom(); })},
            {QStringLiteral("GoNextFile"), [&host] { return host.openDifferingFile(1); }},
            {QStringLiteral("GoPreviousFile"), [&host] { return host.openDifferingFile(-1); }},
            {QStringLiteral("GoLine"), handled([this] { m_wayfinding->askForLine(); })},
            {QStringLiteral("ViewScrollTogether"), handled([this] {
                 m_wayfinding->setScrollTogether(!m_wayfinding->scrollsTogether());
             })},
            {QStringLiteral("ViewLineMarks"), handled([this] { m_marks->toggle(Mark::Lines); })},
            {QStringLiteral("ViewCharacterMarks"),
             handled([this] { m_marks->toggle(Mark::Characters); })},
            {QStringLiteral("ViewLineNumbers"),
             handled([this] { m_marks->toggle(Mark::LineNumbers); })},
            {QStringLiteral("EditFind"), handled([this] { m_wayfinding->openFind(); })},
            {QStringLiteral("EditFindNext"), handled([this] { m_wayfinding->findNext(); })},
            {QStringLiteral("EditFindPrevious"), handled([this] { m_wayfinding->findPrevious(); })},
            {QStringLiteral("ViewIgnoreAllSpace"),
             toggleRule(&KestDiff::LineRules::ignoreAllSpace)},
            {QStringLiteral("ViewIgnoreSpaceChange"),
             toggleRule(&KestDiff::LineRules::ignoreSpaceChange)},
            {QStringLiteral("ViewIgnoreTrailingSpace"),
             toggleRule(&KestDiff::LineRules::ignoreTrailingSpace)},
            {QStringLiteral("ViewIgnoreCase"), toggleRule(&KestDiff::LineRules::ignoreCase)},
            {QStringLiteral("ViewIgnoreBlankLines"),
             toggleRule(&KestDiff::LineRules::ignoreBlankLines)},
        }),
        m_viewOptions->menuItems());
    setMenuBar(m_menuBar);

    setWindowTitle(QStringLiteral("Text Differences"));
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("contentArea"));
    content->setMinimumSize(300, 150);
    content->setMaximumSize(32000, 32000);
    setCentralWidget(content);
    m_locks = new EdgeLocks(content, designSize);

    createControls();
    m_wayfinding = new Wayfinding(m_panes, *m_comparison, *m_navigator, *m_viewOptions,
                                  m_background, *m_locks, statusBar(), this);
    resizeContent(designSize);

    m_sources = new PaneSources(
        m_panes, m_titles, *m_comparison, [&host] { return host.isQuitting(); }, this);
    connect(m_sources, &PaneSources::encodingShown, this, [this](int index, int row) {
        BevelMenuButton *button = m_encodingButtons[static_cast<size_t>(index)];
        button->setMenuValue(row);
        button->setCaption(button->rowText(row));
        showEncodingItems();
    });
    // The panes' rows take the new font's height at once; the strip is drawn again for them.
    connect(m_sources, &PaneSources::fontChanged, this, [this] {
        m_viewOptions->setChecked(ViewOptions::Item::FixedWidthFont, m_sources->fixedWidthFont());
        updateStrip();
    });
    // Drops are taken on every control there is by now.
    m_fileCommands = new FileCommands(*this, m_panes, *m_sources, this);
    connect(m_fileCommands, &FileCommands::filesOpening, this, &DiffWin::filesDropped);
    connect(m_fileCommands, &FileCommands::foldersChosen, this,
            [this](const QString &a, const QString &b) { m_host.compareFolders(a, b); });
    connect(m_sources, &PaneSources::reloadAsked, m_fileCommands, &FileCommands::reload);
    m_sources->setFixedWidthFont(false);
    fillEncodingMenu(0);
    fillEncodingMenu(1);
    showEncodingItems();
    showDemoTexts();
}

DiffWin::~DiffWin()
{
    // Readings ahead stop here, while the window they release their holds on is whole.
    delete std::exchange(m_sources, nullptr);
    m_comparison->endAllRuns();
    delete m_locks;
}

// Sizes the window so that the content area gets `size`. A menu bar may wrap into more rows when
// it is narrow, so its height is asked for at the new width; if it gives none, the size hint is
// used. Example: content of 672 by 500 with a 22-pixel menu bar and a 20-pixel status line makes a
// window of 672 by 542.
void DiffWin::resizeContent(QSize size)
{
    // The menu bar stands above the content area inside the window.
    const int barHeight = m_menuBar->heightForWidth(size.width()) > 0
                              ? m_menuBar->heightForWidth(size.width())
                              : m_menuBar->sizeHint().height();
    // The status line stands below it.
    resize(size.width(), size.height() + barHeight + statusBar()->sizeHint().height());
}

// Creates the controls in their design order, each in the control that holds it, at its design
// rectangle in content coordinates. Later controls lie above earlier ones. Members of a control set
// are named after the set and their index ("pane0", "title1", ...).
void DiffWin::createControls()
{
    using L = EdgeLocks;
    QWidget *content = centralWidget();
    auto place = [this, content](QWidget *control, int left, int top, int width, int height,
                                 EdgeLocks::Locks edges) {
        const QPoint origin = control->parentWidget()->mapTo(content, QPoint(0, 0));
        control->setGeometry(QRect(left, top, width, height).translated(-origin));
        m_locks->add(control, edges);
    };
    const QColor white(Qt::white);
    const QColor black(Qt::black);

    m_background = new FilledRect(QColor(0xE8, 0xE8, 0xE8), black, content);
    m_background->setObjectName(QStringLiteral("background"));
    m_background->setAcceptDrops(true);
    place(m_background, 2, 2, 668, 496, L::Left | L::Top | L::Right | L::Bottom);

    const QString demo[2] = {demoText(QStringLiteral("textA.txt")),
                             demoText(QStringLiteral("textB.txt"))};
    for (int i = 0; i < 2; ++i) {
        auto *pane = new TextPane(i, m_background);
        m_panes[static_cast<size_t>(i)] = pane;
        pane->setAcceptDrops(true);
        place(pane, i == 0 ? 20 : 365, 59, 287, 402,
              i == 0 ? L::Left | L::Top | L::Bottom : L::Left | L::Top | L::Right | L::Bottom);
        pane->setText(demo[i]);
    }
    m_comparison = new PairComparison({m_panes[0], m_panes[1]}, this);

    m_strip = new ConnectorStrip(m_background);
    place(m_strip, 306, 59, 60, 402, L::Top | L::Bottom);
    m_strip->setPanes(m_panes[0], m_panes[1]);
    m_paneMarks = new PaneMarks(m_panes[0], m_panes[1], this);
    m_navigator = new DifferenceNavigator(
        m_panes, *m_paneMarks, [this] { return m_wayfinding && m_wayfinding->scrollsTogether(); },
        this);
    connect(m_strip, &ConnectorStrip::wheelTurned, m_navigator, &DifferenceNavigator::scrollBoth);
    m_marks = new ShownMarks(m_panes, *m_paneMarks, *m_strip, *m_navigator, *m_viewOptions, this);
    wireComparison();

    m_navigationFrame = new FilledRect(white, black, m_background);
    m_navigationFrame->setObjectName(QStringLiteral("navigationFrame"));
    place(m_navigationFrame, 274, 469, 124, 22, L::Bottom);

    m_nextButton = navigationButton(
        QStringLiteral("nextButton"), QStringLiteral("Next"),
        QStringLiteral("To the next difference (Alt+Down or Ctrl+Down)"), m_navigationFrame);
    place(m_nextButton, 335, 471, 30, 18, L::Bottom);
    connect(m_nextButton, &QPushButton::clicked, m_navigator, &DifferenceNavigator::next);
    m_prevButton = navigationButton(
        QStringLiteral("prevButton"), QStringLiteral("Prev"),
        QStringLiteral("To the previous difference (Alt+Up or Ctrl+Up)"), m_navigationFrame);
    place(m_prevButton, 306, 471, 30, 18, L::Bottom);
    connect(m_prevButton, &QPushButton::clicked, m_navigator, &DifferenceNavigator::previous);
    m_topButton = navigationButton(QStringLiteral("topButton"), QStringLiteral("Top"),
                                   QStringLiteral("To the top (Alt+Home)"), m_navigationFrame);
    place(m_topButton, 277, 471, 30, 18, L::Bottom);
    connect(m_topButton, &QPushButton::clicked, m_navigator, &DifferenceNavigator::toTop);
    m_bottomButton = navigationButton(QStringLiteral("bottomButton"), QStringLiteral("Btm"),
                                      QStringLiteral("To the bottom (Alt+End)"), m_navigationFrame);
    place(m_bottomButton, 364, 471, 30, 18, L::Bottom);
    connect(m_bottomButton, &QPushButton::clicked, m_navigator, &DifferenceNavigator::toBottom);

    // The title block of each pane; member 1 follows the bottom-row controls, as designed.
    auto createTitle = [&](int i) {
        const size_t k = static_cast<size_t>(i);
        const int x = i == 0 ? 20 : 365;
        m_titleFrames[k] = new FilledRect(white, black, m_background);
        m_titleFrames[k]->setObjectName(QStringLiteral("titleFrame%1").arg(i));
        place(m_titleFrames[k], x, 12, 287, 45, {});

        auto *title = new QLineEdit(i == 0 ? QStringLiteral("Text A") : QStringLiteral("Text B"),
                                    m_titleFrames[k]);
        m_titles[k] = title;
        title->setObjectName(QStringLiteral("title%1").arg(i));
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

        auto *menu = new BevelMenuButton(QStringLiteral("Untitled"), m_titleFrames[k]);
        m_encodingButtons[k] = menu;
        menu->setObjectName(QStringLiteral("encodingButton%1").arg(i));
        menu->setFont(systemFont());
        menu->setFocusPolicy(Qt::TabFocus);
        place(menu, x + 101, 34, 185, 22, {});
        connect(menu, &BevelMenuButton::action, this,
                [this, i, menu] { m_sources->chooseEncoding(i, menu->menuValue()); });

        m_encodingCaptionFrames[k] =
            new FilledRect(white, QColor(0x99, 0x99, 0x99), m_titleFrames[k]);
        m_encodingCaptionFrames[k]->setObjectName(QStringLiteral("encodingCaptionFrame%1").arg(i));
        place(m_encodingCaptionFrames[k], x + 1, 34, 100, 22, {});

        m_encodingCaptions[k] =
            label(QStringLiteral("encodingCaption%1").arg(i), QStringLiteral("Text encoding:"),
                  systemFont(), m_encodingCaptionFrames[k]);
        place(m_encodingCaptions[k], x + 1, 39, 100, 16, {});
    };
    createTitle(0);

    // The legend of the strip's colours, made once and never touched again.
    auto *sameSample = new FilledRect(QColor(0x99, 0xCC, 0xFF), black, m_background);
    sameSample->setObjectName(QStringLiteral("sameSample"));
    place(sameSample, 20, 469, 60, 22, L::Bottom);
    place(
        label(QStringLiteral("sameCaption"), QStringLiteral("Same"), smallSystemFont(), sameSample),
        25, 475, 50, 16, L::Bottom);

    auto *differentSample = new FilledRect(QColor(0xFF, 0xCC, 0x00), black, m_background);
    differentSample->setObjectName(QStringLiteral("differentSample"));
    place(differentSample, 592, 469, 60, 22, L::Right | L::Bottom);
    place(label(QStringLiteral("differentCaption"), QStringLiteral("Different"), smallSystemFont(),
                differentSample),
          597, 475, 50, 16, L::Right | L::Bottom);

    createTitle(1);

    m_sameTexts = new SameTextsBanner(*m_comparison, m_background, *m_locks, this);

    new ComparisonProgress(*m_comparison, m_navigationFrame, this);

    // The four text areas take the focus, each title followed by its encoding button, then the
    // navigation buttons, in this order (the buttons by Tab only).
    QWidget *const order[] = {m_panes[0],   m_panes[1],           m_titles[0], m_encodingButtons[0],
                              m_titles[1],  m_encodingButtons[1], m_topButton, m_prevButton,
                              m_nextButton, m_bottomButton};
    for (size_t k = 0; k + 1 < std::size(order); ++k)
        setTabOrder(order[k], order[k + 1]);
}

void DiffWin::showDemoTexts()
{
    // A tool tip breaks its lines at LF; the hint's CR is shown as that break.
    QString shownHint = dropHint;
    shownHint.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (TextPane *pane : m_panes)
        pane->setToolTip(shownHint);

    m_sources->keepShownTexts();

    m_comparison->compare();
}

void DiffWin::fillEncodingMenu(int index)
{
    BevelMenuButton *button = m_encodingButtons[static_cast<size_t>(index)];
    for (const QString &label : PaneSources::rowNames())
        button->addRow(label);
    button->setMenuValue(0);
    button->setCaption(button->rowText(0));
}

std::map<QString, std::function<bool()>>
DiffWin::withEncodingHandlers(std::map<QString, std::function<bool()>> handlers)
{
    for (int index : {0, 1}) {
        for (int row = 0; row < ViewOptions::encodingRows; ++row) {
            handlers.emplace(ViewOptions::encodingItemName(index, row), [this, index, row] {
                m_sources->chooseEncoding(index, row);
                return true;
            });
        }
    }
    return handlers;
}

// Each pane's chosen row is checked, and only that one.
void DiffWin::showEncodingItems()
{
    for (int index : {0, 1})
        m_viewOptions->setEncodingChecked(index, m_sources->chosenEncoding(index));
}

// The event is only observed here; it goes on to QMainWindow in every case, so activation is
// handled as usual.
bool DiffWin::event(QEvent *e)
{
    // Switching to another window ends an open-document batch.
    if (e->type() == QEvent::WindowDeactivate)
        m_host.endOpenBatch();
    return QMainWindow::event(e);
}

void DiffWin::closeEvent(QCloseEvent *e)
{
    // While a folder comparison stays open, the window only hides, keeping its texts for the
    // next pair.
    if (!m_host.isQuitting() && m_host.keepsRunningWithout(this)) {
        e->ignore();
        hide();
        return;
    }
    // Closing the comparison window quits the program; a comparison in progress is stopped.
    m_comparison->endAllRuns();
    QMainWindow::closeEvent(e);
    e->accept();
    m_host.requestQuit();
}

// The strip, the marks and the navigator follow the comparison: its state first, then, for a
// result, the result itself. The marks and the View menu follow its line rules.
void DiffWin::wireComparison()
{
    connect(m_comparison, &PairComparison::stateChanged, this, &DiffWin::showComparisonState);
    connect(m_comparison, &PairComparison::resultApplied, this, &DiffWin::showResult);
    connect(m_comparison, &PairComparison::topLinesMoved, this, &DiffWin::updateStrip);
    connect(m_comparison, &PairComparison::lineRulesChanged, m_paneMarks, &PaneMarks::setLineRules);
    connect(m_comparison, &PairComparison::lineRulesChanged, m_viewOptions,
            &ViewOptions::showLineRules);
}

// An out-of-date result is not drawn: the panes lose its marks and the strip its shapes (it is
// painted grey) until the comparison of the texts as they stand is applied, and there is no current
// difference meanwhile.
void DiffWin::showComparisonState()
{
    const bool outOfDate = m_comparison->isResultOutOfDate();
    if (!outOfDate)
        m_strip->setToolTip(ConnectorStrip::usualToolTip());
    else if (m_comparison->isPending())
        m_strip->setToolTip(QStringLiteral("The texts are not compared yet."));
    else
        m_strip->setToolTip(QStringLiteral("The comparison was stopped: the differences show once "
                                           "the texts change and are compared."));
    if (outOfDate == m_strip->isOutOfDate())
        return;
    m_navigator->setOutOfDate(outOfDate);
    m_strip->setOutOfDate(outOfDate);
    // A result coming in date is drawn with the result (showResult).
    if (!outOfDate)
        return;
    m_paneMarks->setDifferences(nullptr);
    updateStrip();
}

// A finished result replaces the old one everywhere.
void DiffWin::showResult()
{
    const PairComparison::Differences &differences = m_comparison->differences();
    m_strip->setDifferences(differences);
    m_paneMarks->setDifferences(differences);
    // The navigation place is forgotten with every new result, which tells of the current
    // difference through currentDifferenceChanged.
    m_navigator->setDifferences(*differences);
    updateStrip();
}

void DiffWin::updateStrip()
{
    m_strip->redraw();
}

// What the program's other parts and the tests ask of the comparison.
std::shared_ptr<void> DiffWin::holdComparison()
{
    return m_comparison->hold();
}

bool DiffWin::isComparisonHeld() const
{
    return m_comparison->isHeld();
}

const std::vector<KestDiff::Difference> &DiffWin::differences() const
{
    return *m_comparison->differences();
}

// The File menu, the title's reload offer and drops.
void DiffWin::askForFiles(int index)
{
    m_fileCommands->askForFiles(index);
}

void DiffWin::openFiles(const QStringList &files, int index)
{
    m_fileCommands->openPair(files, index);
}

void DiffWin::dropFiles(DragItem &item, int index)
{
    m_fileCommands->drop(item, index);
}

void DiffWin::swapPanes()
{
    m_fileCommands->swapPanes();
}

void DiffWin::reloadFile(int index)
{
    m_fileCommands->reload(index);
}

void DiffWin::reloadFiles()
{
    m_fileCommands->reloadBoth();
}

void DiffWin::showAwaited(const QString &source)
{
    m_wayfinding->showAwaited(source);
}

} // namespace Tandor

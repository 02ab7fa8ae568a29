/*
 * Finds text in one pane from a bar laid over its viewport. Typing, the option buttons and the
 * next and previous commands all lead to search, which answers at once through showFound or leaves
 * a SearchRun in m_run that pollRun watches from a timer. m_match is the start of the match found,
 * or -1, and m_origin is where a search begins when there is none. The bar moves the caret through
 * moveCaret, whose m_selecting flag lets caretMoved tell those moves from the user's. The same
 * m_search finds the tints that paintMatches draws under the text.
 */
#include "compare_window/FindBar.h"

#include "compare_window/TextPane.h"
#include "files/EscapeKeyState.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Tandor {

namespace {

// Other matches on screen, and the one found, under the text; distinct from the differences'
// yellows and blues.
const QColor matchColour(0xB8, 0xEC, 0xA8);
const QColor currentMatchColour(0x4C, 0xC8, 0x4C);
const QColor problemColour(0xFF, 0xD8, 0xD8);
// A search on the worker that has run this long says how far it is.
constexpr qint64 quietSearchMs = 150;
constexpr int pollMs = 15;
// Matches drawn on one line at most (a long line of "aaaa..." has a match at every unit).
constexpr qsizetype matchesDrawnPerLine = 2000;

const QString hint = QStringLiteral("Enter: next, Shift+Enter: previous, Escape: close");

QToolButton *barButton(const QString &name, const QString &text, const QString &tip,
                       QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(text);
    button->setToolTip(tip);
    // A click leaves the focus in the field, so Enter and Escape go on reaching eventFilter.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(true);
    return button;
}

} // namespace

FindBar::FindBar(TextPane &pane)
    : QFrame(&pane)
    , m_pane(pane)
    , m_paneViewport(pane.viewport())
{
    setObjectName(QStringLiteral("findBar%1").arg(pane.index()));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF0, 0xF0, 0xF0));
    setPalette(pal);

    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("findField"));
    m_field->setPlaceholderText(QStringLiteral("Find"));
    m_field->installEventFilter(this);
    m_field->setProperty(EscapeKeyState::ownEscapeProperty, true);
    // textEdited comes for the user's typing and not for setText, so setPattern and open start
    // their search themselves.
    connect(m_field, &QLineEdit::textEdited, this, &FindBar::searchAsTyped);

    m_previousButton = barButton(QStringLiteral("findPrevious"), QStringLiteral("\u25B2"),
                                 QStringLiteral("Previous match (Shift+Enter, Shift+F3)"), this);
    connect(m_previousButton, &QToolButton::clicked, this, &FindBar::findPrevious);
    m_nextButton = barButton(QStringLiteral("findNext"), QStringLiteral("\u25BC"),
                             QStringLiteral("Next match (Enter, F3)"), this);
    connect(m_nextButton, &QToolButton::clicked, this, &FindBar::findNext);
    m_matchCaseButton = barButton(QStringLiteral("findMatchCase"), QStringLiteral("Aa"),
                                  QStringLiteral("Match case"), this);
    m_wholeWordButton = barButton(QStringLiteral("findWholeWord"), QStringLiteral("W"),
                                  QStringLiteral("Whole words only"), this);
    for (QToolButton *option : {m_matchCaseButton, m_wholeWordButton}) {
        option->setCheckable(true);
        connect(option, &QToolButton::toggled, this, &FindBar::searchAsTyped);
    }
    m_closeButton = barButton(QStringLiteral("findClose"), QStringLiteral("\u2715"),
                              QStringLiteral("Close (Escape)"), this);
    connect(m_closeButton, &QToolButton::clicked, this, &FindBar::close);

    m_status = new QLabel(hint, this);
    m_status->setObjectName(QStringLiteral("findStatus"));
    m_status->setTextInteractionFlags(Qt::NoTextInteraction);

    auto *controls = new QHBoxLayout;
    controls->setSpacing(1);
    controls->addWidget(m_field, 1);
    for (QToolButton *button :
         {m_previousButton, m_nextButton, m_matchCaseButton, m_wholeWordButton, m_closeButton})
        controls->addWidget(button);
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(3, 2, 3, 2);
    rows->setSpacing(1);
    rows->addLayout(controls);
    rows->addWidget(m_status);

    m_runPoll = new QTimer(this);
    m_runPoll->setInterval(pollMs);
    connect(m_runPoll, &QTimer::timeout, this, &FindBar::pollRun);

    connect(&m_pane, &TextView::contentsChanged, this, &FindBar::textChanged);
    connect(&m_pane, &TextView::textReplaced, this, &FindBar::textChanged);
    connect(&m_pane, &TextView::caretMoved, this, &FindBar::caretMoved);
    m_pane.installEventFilter(this);
    m_paneViewport->installEventFilter(this);
    hide();
}

FindBar::~FindBar() = default;

QString FindBar::pattern() const
{
    return m_field->text();
}

void FindBar::setPattern(const QString &pattern)
{
    m_field->setText(pattern);
    searchAsTyped();
}

QString FindBar::status() const
{
    return m_status->text();
}

// Opens the bar, or returns the focus to an open one. A selection within one line and of at most
// 1000 units becomes the pattern. A search starts when the bar was hidden or the pattern changed;
// otherwise the match and the status stay as they are.
void FindBar::open()
{
    bool searchNow = isHidden();
    if (m_pane.hasSelection()) {
        const qsizetype start = m_pane.selectionStart();
        const qsizetype end = m_pane.selectionEnd();
        const QString selected = m_pane.selectedText();
        if (m_pane.store().lineAt(start) == m_pane.store().lineAt(end) && end - start <= 1000 &&
            selected != pattern()) {
            m_field->setText(selected);
            searchNow = true;
        }
    }
    reveal();
    m_field->selectAll();
    if (searchNow) {
        // The search begins at the start of the selection, so that text just taken as the pattern
        // is normally found first where it stands.
        m_origin = m_pane.hasSelection() ? m_pane.selectionStart() : m_pane.caret();
        searchAsTyped();
    }
}

void FindBar::reveal()
{
    if (isHidden()) {
        placeOverPane();
        show();
        raise();
        // The underlay calls back into this bar; close takes it away again, so a closed bar draws
        // no tints.
        m_pane.setUnderlay([this](QPainter &painter, qsizetype first, qsizetype last) {
            paintMatches(painter, first, last);
        });
    }
    m_field->setFocus(Qt::ShortcutFocusReason);
}

void FindBar::close()
{
    stopSearch();
    if (isHidden())
        return;
    // Asked before hide, which takes the focus from the field; the pane gets the focus only when
    // the bar had it.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    if (m_match >= 0) {
        // The anchor goes to the match's start and the caret to its end, which selects the match.
        // m_match stays set through these moves, so findNext after a close goes on from it.
        moveCaret(m_match, false);
        moveCaret(std::min(m_match + m_search.length(), m_pane.store().length()), true);
    }
    hide();
    m_pane.setUnderlay({});
    if (hadFocus)
        m_pane.setFocus(Qt::OtherFocusReason);
}

void FindBar::findNext()
{
    reveal();
    // The search goes on one past the match's start, not past its end, so that overlapping matches
    // count: after "aa" at 0 in "aaa" it begins at 1.
    search(SearchRun::Way::Next, m_match >= 0 ? m_match + 1 : m_origin);
}

void FindBar::findPrevious()
{
    reveal();
    search(SearchRun::Way::Previous, m_match >= 0 ? m_match : m_origin);
}

// m_origin is the start of the last match found unless the caret has moved since, so a longer
// pattern is tried at the same place first: after "ab" at 40, typing "abc" looks at 40 again. When
// nothing is found m_origin stays, and taking back a letter searches from there.
void FindBar::searchAsTyped()
{
    search(SearchRun::Way::Next, m_origin);
}

// Texts that are small, and matches near where the search begins, are found at once; the rest of
// a big text is searched on the worker.
void FindBar::search(SearchRun::Way way, qsizetype from)
{
    m_run.reset();
    m_runPoll->stop();
    m_search =
        TextSearch(pattern(), {m_matchCaseButton->isChecked(), m_wholeWordButton->isChecked()});
    if (m_search.isEmpty()) {
        m_match = -1;
        m_field->setPalette(QPalette());
        setStatus(hint);
        m_pane.viewport()->update();
        return;
    }
    const TextStore &store = m_pane.store();
    const bool next = way == SearchRun::Way::Next;
    if (store.length() <= m_foregroundLimit) {
        showFound(way, next ? m_search.next(store, from) : m_search.previous(store, from));
        return;
    }
    // Looks through the nearest m_foregroundLimit units in the direction of the search. With a
    // limit of 1,000 and `from` at 5,000, next covers 5,000 to 6,000 and previous 4,000 to 5,000.
    const qsizetype near = next ? m_search.firstIn(store, from, from + m_foregroundLimit)
                                : m_search.lastIn(store, from - m_foregroundLimit, from);
    if (near >= 0) {
        showFound(way, {near, false, false});
        return;
    }
    // Way and start are kept for textChanged, which begins the search again; m_origin would not
    // do, as a caret move changes it.
    m_runWay = way;
    m_runFrom = from;
    m_run = std::make_unique<SearchRun>(store, m_search, from, way);
    m_runClock.start();
    m_runPoll->start();
    setStatus(QStringLiteral("Searching\u2026"));
}

void FindBar::pollRun()
{
    if (!m_run)
        return;
    if (m_run->hasEnded()) {
        const TextSearch::Found found = m_run->result();
        m_run.reset();
        m_runPoll->stop();
        showFound(m_runWay, found);
        return;
    }
    if (m_runClock.elapsed() >= quietSearchMs) {
        setStatus(
            QStringLiteral("Searching\u2026 %1% (Escape stops)").arg(int(m_run->progress() * 100)));
    }
}

void FindBar::stopSearch()
{
    // Without a run the status stays as it is, such as "Not found." when close calls this.
    if (!m_run)
        return;
    m_run.reset();
    m_runPoll->stop();
    setStatus(QStringLiteral("Search stopped."));
}

void FindBar::showFound(SearchRun::Way way, const TextSearch::Found &found)
{
    QPalette fieldPalette;
    if (found.start < 0) {
        m_match = -1;
        fieldPalette.setColor(QPalette::Base, problemColour);
        m_field->setPalette(fieldPalette);
        setStatus(found.stopped ? QStringLiteral("Search stopped.") : QStringLiteral("Not found."),
                  !found.stopped);
        m_pane.viewport()->update();
        return;
    }
    m_field->setPalette(fieldPalette);
    m_match = found.start;
    m_origin = found.start;
    const TextStore &store = m_pane.store();
    const qsizetype end = std::min(found.start + m_search.length(), store.length());
    // The match's line stands clear of the bar: where it is, when it is on screen above the bar,
    // else in the middle of the rows above the bar. The caret goes to the match's start, by way of
    // its end, so that as much of it as fits is in view. The pane's selection (drawn over the
    // tints) becomes the match only as the bar closes.
    const qsizetype line = store.lineAt(found.start);
    // Takes off the rows the bar covers, counting a partly covered one: with 30 rows shown, a bar
    // 50 high and rows of 18, 50 / 18 + 1 = 3 are covered and 27 are left. A line out of view is
    // then placed 13 rows below the top.
    const int rowsAbove = std::max(1, m_pane.rowsShown() - (height() / m_pane.rowHeight() + 1));
    if (line < m_pane.TextView::topLine() || line >= m_pane.TextView::topLine() + rowsAbove)
        m_pane.TextView::setTopLine(line - rowsAbove / 2);
    moveCaret(end, false);
    moveCaret(found.start, false);
    // A match among the last lines, which cannot scroll above the bar, moves the bar to the top.
    const QRect area = m_pane.viewport()->geometry();
    // Read after the scrolling above, which changes lineTop. QRect::bottom() is the last pixel row
    // inside, hence the + 1 below: with an area from 0 to 600 and a bar of 50, a line that ends
    // below 550 sends the bar to the top, and a later match clear of that brings it back down.
    const qreal lineBottom = area.top() + m_pane.lineTop(line) + m_pane.rowHeight();
    const bool atTop = lineBottom > area.bottom() + 1 - height();
    if (atTop != m_atTop) {
        m_atTop = atTop;
        placeOverPane();
    }
    m_pane.viewport()->update();

    // Short enough for a narrow pane.
    if (!found.wrapped)
        setStatus(QStringLiteral("Line %L1.").arg(line + 1));
    else if (way == SearchRun::Way::Next)
        setStatus(QStringLiteral("Past the end, back to the top: line %L1.").arg(line + 1));
    else
        setStatus(QStringLiteral("Past the start, back to the bottom: line %L1.").arg(line + 1));
}

// An edit or a new text: the match found may be gone; a running search starts again on the text
// as it now stands.
void FindBar::textChanged()
{
    m_match = -1;
    m_origin = std::min(m_origin, m_pane.store().length());
    if (m_run)
        search(m_runWay, std::min(m_runFrom, m_pane.store().length()));
}

// The user moved the caret: the next search starts there.
void FindBar::caretMoved()
{
    // The move came from moveCaret: without this return showFound would lose the match it has just
    // set.
    if (m_selecting)
        return;
    m_origin = m_pane.hasSelection() ? m_pane.selectionStart() : m_pane.caret();
    if (m_match >= 0) {
        m_match = -1;
        m_pane.viewport()->update();
    }
}

void FindBar::moveCaret(qsizetype offset, bool keepAnchor)
{
    m_selecting = true;
    m_pane.setCaret(offset, keepAnchor);
    m_pane.ensureCaretVisible();
    m_selecting = false;
}

void FindBar::setStatus(const QString &text, bool problem)
{
    m_status->setText(text);
    // The tooltip gives the whole text where a narrow pane cuts the label short.
    m_status->setToolTip(text);
    QPalette pal = m_status->palette();
    pal.setColor(QPalette::WindowText, problem ? QColor(0xB0, 0x00, 0x00) : QColor(Qt::black));
    m_status->setPalette(pal);
}

void FindBar::placeOverPane()
{
    // The bar is a child of the pane and not of the viewport, so it is placed by the viewport's
    // rectangle within the pane. A viewport lower than the bar limits its height.
    const QRect area = m_pane.viewport()->geometry();
    const int barHeight = std::min(sizeHint().height(), area.height());
    setGeometry(area.left(), m_atTop ? area.top() : area.bottom() + 1 - barHeight, area.width(),
                barHeight);
}

void FindBar::paintMatches(QPainter &painter, qsizetype firstLine, qsizetype lastLine)
{
    if (m_search.isEmpty())
        return;
    const TextStore &store = m_pane.store();
    const qsizetype n = m_search.length();
    const qreal right = m_pane.viewport()->width();
    for (qsizetype line = firstLine; line <= lastLine; ++line) {
        const qreal top = m_pane.lineTop(line);
        const qreal middle = top + m_pane.rowHeight() / 2.0;
        const qsizetype lineStart = store.lineStart(line);
        const qsizetype lineEnd = lineStart + store.lineLength(line);
        // Only the part of a long line on screen is searched.
        const qsizetype from = std::max(lineStart, m_pane.offsetAt(QPointF(0, middle)) - n);
        // `from` lies n units before the left edge, to find a match that begins off screen and
        // reaches into view: with n = 5 and unit 100 of the line at the edge, the search begins at
        // 95. Both ends stay within the line.
        const qsizetype to = std::min(lineEnd, m_pane.offsetAt(QPointF(right, middle)) + 1);
        for (const qsizetype start : m_search.allIn(store, from, to, matchesDrawnPerLine)) {
            const qreal x1 = m_pane.unitX(line, start - lineStart);
            const qreal x2 = m_pane.unitX(line, std::min(start + n, lineEnd) - lineStart);
            // In right-to-left text a match's end can lie left of its start, hence the smaller x
            // and the absolute width.
            painter.fillRect(QRectF(std::min(x1, x2), top, std::abs(x2 - x1), m_pane.rowHeight()),
                             start == m_match ? currentMatchColour : matchColour);
        }
    }
}

bool FindBar::isBarKey(const QKeyEvent *key)
{
    // Enter on the number pad carries KeypadModifier, which must not make it a different key. With
    // Ctrl, Alt or Meta held, the key is not the bar's.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier && modifiers != Qt::ShiftModifier)
        return false;
    switch (key->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F3: return true;
    default: return false;
    }
}

bool FindBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field && event->type() == QEvent::ShortcutOverride) {
        // The bar's keys are the bar's own while it has the focus: no shortcut of the window (the
        // Escape that stops a comparison, the menu's F3) takes them first.
        if (isBarKey(static_cast<QKeyEvent *>(event))) {
            // Accepting the override makes Qt send the key as an ordinary KeyPress, which the
            // branch below handles.
            event->accept();
            return true;
        }
    } else if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (isBarKey(key)) {
            const bool back = key->modifiers() & Qt::ShiftModifier;
            if (key->key() == Qt::Key_Escape) {
                // Escape first stops a running search; closing the bar then takes another press.
                if (isSearching())
                    stopSearch();
                else
                    close();
            } else if (back) {
                findPrevious();
            } else {
                findNext();
            }
            // Handled here, so the line edit does not see the key as well.
            return true;
        }
    } else if ((watched == &m_pane || watched == m_paneViewport) &&
               (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        if (isVisible())
            placeOverPane();
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace Tandor

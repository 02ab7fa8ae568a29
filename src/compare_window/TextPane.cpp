#include "compare_window/TextPane.h"

#include "compare_window/CutLines.h"
#include "compare_window/LineNumberArea.h"
#include "compare_window/PaneLayout.h"
#include "compare_window/VisibleControls.h"

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace Tandor {

// Qt's text document does not keep every character of a line as one display line (it starts a
// new block at U+2029 and at U+FDD0/U+FDD1, and breaks a line at U+2028 even with wrapping off),
// and some characters would hide text or reorder it unseen (controls, bidirectional controls,
// zero-width characters). All of them are stored as visible marks (VisibleControls), and each
// mark carries a character property naming the UTF-16 unit it stands for; text() gives the
// original back. A mark the user types is not marked and stays what it is.
using VisibleControls::isStandIn;
using VisibleControls::OriginalCharProperty;

TextPane::TextPane(int index, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_index(index)
{
    // A document of its own, for the layout that lays out only the start of a very long line.
    auto *doc = new QTextDocument(this);
    m_layout = new PaneLayout(doc);
    m_layout->setPaintDevice(viewport());
    doc->setDocumentLayout(m_layout);
    setDocument(doc);
    // The window's control set m_panes: member i is named "m_panes<i>".
    setObjectName(QStringLiteral("pane%1").arg(index));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    connect(document(), &QTextDocument::contentsChange, this, &TextPane::followEdit);
    // Text typed next to a mark is plain text, never taken for the character the mark stands for.
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        keepCursorOnShownText();
        const QTextCursor cursor = textCursor();
        if (!cursor.hasSelection() && (cursor.charFormat().hasProperty(OriginalCharProperty) ||
                                       cursor.charFormat().hasProperty(CutLines::RestProperty)))
            setCurrentCharFormat(QTextCharFormat());
    });

    // Black text on white; the selection is only shown while the pane has the focus.
    QPalette pal = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, Qt::white);
        pal.setColor(group, QPalette::Text, Qt::black);
    }
    pal.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    setPalette(pal);

    m_lineNumbers = new LineNumberArea(*this);
    // setText and beginSlices set the gutter's width themselves: the document passes through
    // other line counts (an empty document, a text that is still growing) while its text is
    // replaced.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] {
        if (!m_settingText && !m_inSlices)
            widenGutter();
    });
    connect(this, &QPlainTextEdit::updateRequest, m_lineNumbers, &LineNumberArea::follow);
    updateGutter();
}

QString TextPane::text() const
{
    return m_setText.isNull() ? documentText() : m_setText;
}

// The kept text has the document's characters at the document's positions (line ends are LF
// there, U+2029 in the document), but for the marks, whose originals it holds, and the rests of
// cut lines, which only it holds. So an edit is copied into it from the same place, the marks put
// back; a text with cut lines is read back whole the next time it is asked for. Reading back a
// text of millions of lines takes seconds; copying an edit in, at most a move of the text's tail.
void TextPane::followEdit(int from, int removed, int added)
{
    if (m_settingText || m_setText.isNull())
        return;
    if (m_hasCutLines) {
        m_setText = QString();
        return;
    }
    QTextCursor range(document());
    range.setPosition(from);
    range.setPosition(from + added, QTextCursor::KeepAnchor);
    m_setText.replace(from, removed, originalText(from, range.selectedText()));
    // A report that does not add up (Qt counts the document's final paragraph end in some)
    // leaves the text to be read back.
    if (m_setText.size() != document()->characterCount() - 1)
        m_setText = QString();
}

QString TextPane::documentText() const
{
    // The raw text keeps no-break spaces (toPlainText turns them into spaces).
    return originalText(0, document()->toRawText());
}

QString TextPane::originalText(int from, QString raw) const
{
    // Blocks are separated by U+2029 in the raw text, and no U+2029 can stand inside a block.
    bool hasStandIns = false;
    bool hasMarkers = false;
    for (QChar &c : raw) {
        if (c == QChar::ParagraphSeparator)
            c = QLatin1Char('\n');
        else if (isStandIn(c.unicode()))
            hasStandIns = true;
        else if (c == QChar(CutLines::markerUnit))
            hasMarkers = m_hasCutLines;
    }
    if (hasStandIns)
        putBackStandIns(from, raw);
    return hasMarkers ? withRestsOfCutLines(from, std::move(raw)) : raw;
}

void TextPane::putBackStandIns(int from, QString &raw) const
{
    // Only the blocks that hold a stand-in are looked at, each once, and only the positions of
    // fragments of marks are asked for (a fragment's position is a walk of the document's
    // fragment tree).
    const int to = from + static_cast<int>(raw.size());
    for (qsizetype at = 0; at < raw.size(); ++at) {
        if (!isStandIn(raw.at(at).unicode()))
            continue;
        const QTextBlock block = document()->findBlock(from + static_cast<int>(at));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QVariant original = fragment.charFormat().property(OriginalCharProperty);
            if (!original.isValid())
                continue;
            const QChar originalChar(char16_t(original.toInt()));
            const QString chars = fragment.text();
            const int position = fragment.position();
            const int first = std::max(position, from);
            const int last = std::min(position + static_cast<int>(chars.size()), to);
            for (int pos = first; pos < last; ++pos) {
                if (isStandIn(chars.at(pos - position).unicode()))
                    raw[pos - from] = originalChar;
            }
        }
        // On after the block's line end.
        at = std::max(at, qsizetype(block.position() + block.length() - 1 - from));
    }
}

// Each marker gives way to the rest of the line it holds (a character like it that is no marker
// stays).
QString TextPane::withRestsOfCutLines(int from, QString raw) const
{
    std::vector<std::pair<qsizetype, QString>> rests;
    qsizetype size = raw.size();
    const QChar marker(CutLines::markerUnit);
    for (qsizetype at = raw.indexOf(marker); at >= 0; at = raw.indexOf(marker, at + 1)) {
        const int position = from + static_cast<int>(at);
        QString rest = CutLines::restAt(document()->findBlock(position), position);
        if (rest.isNull())
            continue;
        size += rest.size() - 1;
        rests.emplace_back(at, std::move(rest));
    }
    if (rests.empty())
        return raw;
    // One allocation for the whole text: the rests can be tens of megabytes.
    QString text;
    text.reserve(size);
    qsizetype copied = 0;
    for (const auto &[at, rest] : rests) {
        text += QStringView(raw).sliced(copied, at - copied);
        text += rest;
        copied = at + 1;
    }
    text += QStringView(raw).sliced(copied);
    return text;
}

namespace {

// The text with every CR LF and every lone CR turned into one LF, as the document keeps lines;
// the text itself (shared, not copied) when it holds no CR. A text handed over (moved in) is
// changed in place.
QString withLineFeeds(QString text)
{
    qsizetype cr = text.indexOf(QLatin1Char('\r'));
    if (cr < 0)
        return text;
    QChar *units = text.data();
    const qsizetype size = text.size();
    qsizetype to = cr;
    for (qsizetype from = cr; from < size; ++from) {
        if (units[from] != QLatin1Char('\r')) {
            units[to++] = units[from];
            continue;
        }
        units[to++] = QLatin1Char('\n');
        if (from + 1 < size && units[from + 1] == QLatin1Char('\n'))
            ++from;
    }
    text.truncate(to);
    return text;
}

} // namespace

int TextPane::lineCountOf(const QString &text)
{
    return CutLines::countLines(text);
}

// A new viewport width makes the document lay out every line it holds anew, and give each line a
// layout object that stays with it (190 MB for 300,000 lines); while the document is empty that
// costs nothing. So the old text goes first when the new one needs another gutter width.
void TextPane::prepareGutterFor(const QString &text, int lines)
{
    if (!m_lineNumbersShown)
        return;
    const int width = gutterWidthFor(lines >= 0 ? lines : lineCountOf(text));
    if (width == viewportMargins().left())
        return;
    if (!document()->isEmpty())
        setPlainText(QString());
    setGutterWidth(width);
}

// The old text's marks go with it; they follow the new text once it is in.
void TextPane::dropMarks()
{
    setTints({});
    setLineFrames({});
}

void TextPane::setText(const QString &text)
{
    dropMarks();
    holdLayoutNews(false);
    m_inSlices = false;
    ++m_textGeneration;
    m_settingText = true;
    m_hasCutLines = false;
    m_layout->setHasCutLines(false);
    prepareGutterFor(text);
    setMarkedText(text);
    m_settingText = false;
    QString kept = withLineFeeds(text);
    // null marks "unknown"; an empty text is kept as an empty, non-null string.
    m_setText = kept.isNull() ? QString(QLatin1String("")) : kept;
}

void TextPane::beginSlices(const QString &shown, int lines)
{
    dropMarks();
    ++m_textGeneration;
    m_inSlices = true;
    m_readOnlyBeforeSlices = isReadOnly();
    setReadOnly(true);
    document()->setUndoRedoEnabled(false);
    m_settingText = true;
    setPlainText(QString());
    m_hasCutLines = false;
    m_layout->setHasCutLines(false);
    prepareGutterFor(shown, lines);
    m_settingText = false;
    m_setText = QString();
    // After each insertion the pane would set its scroll range, for which it lays out the last
    // lines of the text so far, and a line once laid out keeps its layout: the last lines of
    // every slice would keep theirs, tens of megabytes for a text of millions of lines. So the
    // layout's news are held back during the fill and passed on by showSlices now and then.
    holdLayoutNews(true);
}

void TextPane::appendSlice(const VisibleControls::MarkedText &marked, qsizetype from,
                           qsizetype length, const std::vector<CutLines::Rest> *rests)
{
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // Inside an edit block the cursor does not work out its x, which would lay out the block
    // that the slice ends in a second time.
    cursor.beginEditBlock();
    insertShown(cursor, marked, from, from + length, rests);
    cursor.endEditBlock();
}

// Lines are found by their ends; the units between two long lines go in with one insertion. A
// line the document's last block has begun counts the units already there, and one already cut
// takes the new units into its marker.
void TextPane::insertShown(QTextCursor &cursor, const VisibleControls::MarkedText &marked,
                           qsizetype from, qsizetype to, const std::vector<CutLines::Rest> *rests)
{
    const QString &shown = marked.shown;
    const QChar *units = shown.constData();
    const QTextCharFormat plain;
    auto insertPlain = [&](qsizetype begin, qsizetype end) {
        if (end <= begin)
            return;
        const int docStart = cursor.position();
        cursor.insertText(shown.sliced(begin, end - begin), plain);
        formatSliceMarks(cursor, marked, begin, end, docStart);
        cursor.movePosition(QTextCursor::End);
    };
    auto restUnits = [&](qsizetype cut, qsizetype end) {
        if (rests) {
            const auto rest =
                std::lower_bound(rests->begin(), rests->end(), cut,
                                 [](const CutLines::Rest &r, qsizetype at) { return r.cut < at; });
            if (rest != rests->end() && rest->cut == cut && rest->end == end)
                return rest->units;
        }
        return CutLines::originalUnits(marked, cut, end);
    };
    qsizetype pending = from;
    qsizetype lineStart = from - cursor.positionInBlock();
    QString rest = m_hasCutLines ? CutLines::restOf(cursor.block()) : QString();
    for (qsizetype i = from; i <= to; ++i) {
        if (i < to && units[i] != QLatin1Char('\n') && units[i] != QLatin1Char('\r'))
            continue;
        if (!rest.isNull()) {
            if (i > pending) {
                cursor.setPosition(cursor.position() - 1, QTextCursor::KeepAnchor);
                cursor.setCharFormat(
                    CutLines::markerFormat(rest + CutLines::originalUnits(marked, pending, i)));
                cursor.movePosition(QTextCursor::End);
            }
            rest = QString();
            pending = i;
        } else if (i - lineStart > CutLines::keptUnits) {
            const qsizetype cut = std::max(CutLines::cutAt(shown, lineStart), pending);
            insertPlain(pending, cut);
            cursor.insertText(QString(QChar(CutLines::markerUnit)),
                              CutLines::markerFormat(restUnits(cut, i)));
            m_hasCutLines = true;
            m_layout->setHasCutLines(true);
            pending = i;
        }
        lineStart = i + 1;
    }
    insertPlain(pending, to);
}

// A slice never parts a CR from its LF, and a CR LF is one line end in the document: a mark's
// document position is its place in the slice less the CR LF pairs before it in the slice.
void TextPane::formatSliceMarks(QTextCursor &cursor, const VisibleControls::MarkedText &marked,
                                qsizetype from, qsizetype to, int docStart)
{
    const auto &marks = marked.marks;
    auto k = std::lower_bound(marks.begin(), marks.end(), from,
                              [](const auto &mark, qsizetype at) { return mark.first < at; });
    const QStringView shown(marked.shown);
    qsizetype crlfBefore = 0;
    qsizetype scanned = from;
    while (k != marks.end() && k->first < to) {
        const auto [pos, original] = *k;
        // Neighbouring marks that stand for one unit take one format change.
        auto end = k + 1;
        while (end != marks.end() && end->first < to && end->second == original &&
               end->first == pos + (end - k))
            ++end;
        while (scanned < pos) {
            const qsizetype cr = shown.sliced(scanned, pos - scanned).indexOf(QLatin1Char('\r'));
            if (cr < 0) {
                scanned = pos;
                break;
            }
            scanned += cr + 1;
            if (scanned < to && shown.at(scanned) == QLatin1Char('\n'))
                ++crlfBefore;
        }
        const int docPos = docStart + static_cast<int>(pos - from - crlfBefore);
        cursor.setPosition(docPos);
        cursor.setPosition(docPos + static_cast<int>(end - k), QTextCursor::KeepAnchor);
        cursor.setCharFormat(VisibleControls::markFormat(original));
        k = end;
    }
}

void TextPane::showSlices()
{
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    const bool held = layout->blockSignals(false);
    Q_EMIT layout->documentSizeChanged(layout->documentSize());
    Q_EMIT layout->update();
    layout->blockSignals(held);
}

void TextPane::holdLayoutNews(bool hold)
{
    document()->documentLayout()->blockSignals(hold);
}

void TextPane::endSlices(VisibleControls::MarkedText marked, qsizetype length)
{
    holdLayoutNews(false);
    showSlices();
    document()->setUndoRedoEnabled(true);
    setReadOnly(m_readOnlyBeforeSlices);
    m_inSlices = false;
    // Escape may have cut the text short of the lines the gutter was made for; it keeps its width
    // (widenGutter).
    widenGutter();
    QString text = VisibleControls::unmarkText(std::move(marked));
    // Cut short: the rest of the text's memory goes (squeeze shrinks the block where it lies,
    // where a copy of the part kept would touch as much fresh memory again).
    if (length < text.size()) {
        text.truncate(length);
        text.squeeze();
    }
    QString kept = withLineFeeds(std::move(text));
    m_setText = kept.isNull() ? QString(QLatin1String("")) : kept;
    Q_EMIT filled();
}

// A text with no line longer than a cut line's kept units is set in one step; one with such lines
// goes in through insertShown, which cuts them.
void TextPane::setMarkedText(const QString &text)
{
    const VisibleControls::MarkedText marked = VisibleControls::markText(text);
    const QString &shown = marked.shown;
    if (!hasLineToCut(shown)) {
        // setPlainText replaces the document without an undo history of the old text.
        setPlainText(shown);
        formatMarks(marked);
        return;
    }
    setPlainText(QString());
    QTextDocument *doc = document();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    insertShown(cursor, marked, 0, shown.size());
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(true);
    moveCursor(QTextCursor::Start);
}

bool TextPane::hasLineToCut(const QString &shown)
{
    qsizetype lineStart = 0;
    const qsizetype size = shown.size();
    const QChar *units = shown.constData();
    for (qsizetype i = 0; i < size; ++i) {
        if (units[i] == QLatin1Char('\n') || units[i] == QLatin1Char('\r'))
            lineStart = i + 1;
        else if (i - lineStart >= CutLines::keptUnits)
            return true;
    }
    return false;
}

void TextPane::formatMarks(const VisibleControls::MarkedText &marked)
{
    if (marked.marks.empty())
        return;
    QTextDocument *doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    formatSliceMarks(cursor, marked, 0, marked.shown.size(), 0);
    cursor.endEditBlock();
    doc->setUndoRedoEnabled(undo);
}

int TextPane::topLine() const
{
    return firstVisibleBlock().blockNumber();
}

void TextPane::setTopLine(int line)
{
    // One block is one display line, so the scroll bar counts lines of the pane line model; it
    // clamps the value to the lines that can stand at the top.
    QScrollBar *bar = verticalScrollBar();
    bar->setValue(std::clamp(line, bar->minimum(), bar->maximum()));
}

// A cut line has a display line for its laid-out part and for its end only: the text layout knows
// no line for a position in between, and the view takes that line for granted when it scrolls to
// the cursor. A cursor that lands there goes on to the line's end when it moved forward, and back
// to the last laid-out unit otherwise; the text in between stays in place.
void TextPane::keepCursorOnShownText()
{
    QTextCursor cursor = textCursor();
    const int position = cursor.position();
    const QTextBlock block = cursor.block();
    if (PaneLayout::isCut(block)) {
        const int shownEnd = m_layout->shownEnd(block);
        const int end = block.position() + block.length() - 1;
        if (position >= shownEnd && position < end) {
            // A selection keeps its anchor; a plain cursor moves whole.
            cursor.setPosition(position > m_lastCursorPosition ? end : shownEnd - 1,
                               cursor.hasSelection() ? QTextCursor::KeepAnchor
                                                     : QTextCursor::MoveAnchor);
            m_lastCursorPosition = cursor.position();
            setTextCursor(cursor);
            return;
        }
    }
    m_lastCursorPosition = position;
}

void TextPane::paintEvent(QPaintEvent *event)
{
    // The viewport's background is filled before paintEvent; the tints go on it, the text over.
    if (!m_tints.empty()) {
        QPainter under(viewport());
        paintTints(under);
    }
    QPlainTextEdit::paintEvent(event);
    // The marker after the laid-out part of each cut line in view, walking the blocks as the
    // base class does.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::PlaceholderText));
    QPointF offset = contentOffset();
    const qreal bottom = viewport()->height();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && offset.y() <= bottom;
         block = block.next()) {
        const QRectF rect = blockBoundingRect(block).translated(offset);
        const QString after = PaneLayout::isCut(block)
                                  ? PaneLayout::cutMarker(block, m_layout->shownEnd(block))
                                  : m_layout->restCount(block);
        if (!after.isEmpty() && block.isVisible()) {
            const QTextLayout *layout = block.layout();
            const QTextLine line = layout->lineAt(0);
            const QPointF at =
                rect.topLeft() + layout->position() +
                QPointF(line.x() + line.naturalTextWidth(), line.y() + line.ascent());
            painter.drawText(at, after);
        }
        offset.ry() += rect.height();
    }
    if (!m_lineFrames.empty())
        paintLineFrames(painter);
}

void TextPane::keyPressEvent(QKeyEvent *event)
{
    // Tab and Shift+Tab move the focus, whatever modifiers come with them: the pane never types
    // a tab character.
    if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

} // namespace Tandor

#include "compare_window/TextPane.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <vector>

// Qt's text document does not keep every character of a line as one display line: inserting text
// starts a new block at U+2029 and at U+FDD0/U+FDD1 (its frame markers), and the layout breaks a
// line at U+2028 even with wrapping off. Those four characters are therefore stored as stand-ins,
// noncharacters that Qt treats as ordinary text, and each stand-in carries a character property
// naming the character it stands for; text() gives the original back. A stand-in code point the
// user types is not marked and stays what it is.
namespace {

constexpr int OriginalCharProperty = QTextFormat::UserProperty + 1;

struct StandIn
{
    char16_t original;
    char16_t standIn;
};

constexpr StandIn standIns[] = {
    {u'\u2028', u'\uFDD2'},
    {u'\u2029', u'\uFDD3'},
    {u'\uFDD0', u'\uFDD4'},
    {u'\uFDD1', u'\uFDD5'},
};

char16_t standInFor(char16_t c)
{
    for (const StandIn &s : standIns) {
        if (s.original == c)
            return s.standIn;
    }
    return 0;
}

bool isStandIn(char16_t c)
{
    return c >= u'\uFDD2' && c <= u'\uFDD5';
}

} // namespace

TextPane::TextPane(int index, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_index(index)
{
    // The window's control set txtBox: member i is named "txtBox<i>".
    setObjectName(QStringLiteral("txtBox%1").arg(index));
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));

    // Black text on white; the selection is only shown while the pane has the focus.
    QPalette pal = palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Base, Qt::white);
        pal.setColor(group, QPalette::Text, Qt::black);
    }
    pal.setColor(QPalette::Inactive, QPalette::Highlight, Qt::white);
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::black);
    setPalette(pal);
}

QString TextPane::text() const
{
    // The raw text keeps no-break spaces (toPlainText turns them into spaces); blocks are
    // separated by U+2029, and no U+2029 can stand inside a block.
    QString raw = document()->toRawText();
    bool hasStandIns = false;
    for (QChar &c : raw) {
        if (c == QChar::ParagraphSeparator)
            c = QLatin1Char('\n');
        else if (isStandIn(c.unicode()))
            hasStandIns = true;
    }
    if (!hasStandIns)
        return raw;

    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QVariant original = fragment.charFormat().property(OriginalCharProperty);
            if (!original.isValid())
                continue;
            const QString chars = fragment.text();
            for (qsizetype i = 0; i < chars.size(); ++i) {
                const char16_t c = chars.at(i).unicode();
                if (!isStandIn(c))
                    continue;
                for (const StandIn &s : standIns) {
                    if (s.standIn == c)
                        raw[fragment.position() + i] = QChar(s.original);
                }
            }
        }
    }
    return raw;
}

void TextPane::setText(const QString &text)
{
    QString shown = text;
    std::vector<qsizetype> marked;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (const char16_t s = standInFor(shown.at(i).unicode())) {
            shown[i] = QChar(s);
            marked.push_back(i);
        }
    }
    // setPlainText replaces the document without an undo history of the old text.
    setPlainText(shown);
    if (marked.empty())
        return;

    QTextDocument *doc = document();
    const bool undo = doc->isUndoRedoEnabled();
    doc->setUndoRedoEnabled(false);
    QTextCharFormat mark;
    mark.setProperty(OriginalCharProperty, true);
    QTextCursor cursor(doc);
    cursor.beginEditBlock();
    // A CR LF is one line end in the document, so a document position is the position in `shown`
    // less the number of CR LF pairs before it.
    qsizetype crlfBefore = 0;
    qsizetype scanned = 0;
    for (qsizetype pos : marked) {
        for (; scanned < pos; ++scanned) {
            if (shown.at(scanned) == QLatin1Char('\r') && scanned + 1 < shown.size() &&
                shown.at(scanned + 1) == QLatin1Char('\n'))
                ++crlfBefore;
        }
        const int docPos = static_cast<int>(pos - crlfBefore);
        cursor.setPosition(docPos);
        cursor.setPosition(docPos + 1, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(mark);
    }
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

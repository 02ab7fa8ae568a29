#include "compare_window/TextPane.h"

#include "compare_window/LineNumberArea.h"
#include "compare_window/VisibleControls.h"

#include <QFontDatabase>
#include <QPalette>

namespace Tandor {

TextPane::TextPane(int index, QWidget *parent)
    : TextView(parent)
    , m_index(index)
{
    // The window's control set m_panes: member i is named "m_panes<i>".
    setObjectName(QStringLiteral("pane%1").arg(index));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab and Shift+Tab move the focus: the pane never types a tab character.
    setTabChangesFocus(true);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    // The marks' background is see-through red, #FFE0E0 on white, so that the tint of a changed
    // character (an undecodable byte that differs, drawn as U+FFFD) still shows under it.
    setStandIns(VisibleControls::standInFor, QColor(0xB0, 0x00, 0x00),
                QColor(0xFF, 0x00, 0x00, 31));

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
    connect(this, &TextView::shownLinesChanged, m_lineNumbers, qOverload<>(&QWidget::update));
    connect(this, &TextView::textReplaced, m_lineNumbers, qOverload<>(&QWidget::update));
    connect(this, &TextView::contentsChanged, this, [this] {
        widenGutter();
        m_lineNumbers->update();
    });
    // Undo or Redo brought back a whole text: its own width, as setStore gives a new one, and the
    // other text's marks go.
    connect(this, &TextView::wholeTextExchanged, this, [this] {
        dropMarks();
        updateGutter();
    });
    updateGutter();
}

int TextPane::lineCountOf(const QString &text)
{
    int lines = 1;
    const qsizetype size = text.size();
    const QChar *units = text.constData();
    for (qsizetype i = 0; i < size; ++i) {
        if (units[i] == QLatin1Char('\n')) {
            ++lines;
        } else if (units[i] == QLatin1Char('\r')) {
            ++lines;
            if (i + 1 < size && units[i + 1] == QLatin1Char('\n'))
                ++i;
        }
    }
    return lines;
}

// The old text's marks go with it; they follow the new text once it is compared.
void TextPane::dropMarks()
{
    setTints({});
    setLineFrames({});
}

void TextPane::setText(const QString &text)
{
    setStore(TextStore(text));
}

void TextPane::setStore(TextStore store)
{
    dropMarks();
    // The gutter takes the new text's width before the text goes in, so the text is shown once.
    if (m_lineNumbersShown)
        setGutterWidth(gutterWidthFor(store.lineCount()));
    TextView::replaceStore(std::move(store));
}

void TextPane::swapTexts(TextPane &other)
{
    dropMarks();
    other.dropMarks();
    TextView::swapTexts(other);
    updateGutter();
    other.updateGutter();
}

int TextPane::lineStart(int line) const
{
    if (line < 0)
        return -1;
    if (line >= lineCount())
        return textLength() + 1;
    return int(store().lineStart(line));
}

} // namespace Tandor

#include "compare_window/PaneLayout.h"

#include "compare_window/CutLines.h"

#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace Tandor {

PaneLayout::PaneLayout(QTextDocument *document)
    : QPlainTextDocumentLayout(document)
{
}

bool PaneLayout::isCut(const QTextBlock &block)
{
    // length() counts the block's line end.
    return block.isValid() && block.length() - 1 > shownUnits;
}

int PaneLayout::shownEnd(const QTextBlock &block) const
{
    const int end = block.position() + block.length() - 1;
    if (!isCut(block))
        return end;
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        layoutCutBlock(block);
    const QTextLine line = layout->lineAt(0);
    return std::min(end, block.position() + line.textStart() + line.textLength());
}

QString PaneLayout::cutMarker(const QTextBlock &block, int shownEnd)
{
    const int hidden = block.position() + block.length() - 1 - shownEnd;
    return QStringLiteral(" \u2026 %L1 more characters").arg(hidden);
}

qreal PaneLayout::cutMarkerWidth(const QTextBlock &block, int shownEnd) const
{
    return QFontMetricsF(document()->defaultFont(), paintDevice())
        .horizontalAdvance(cutMarker(block, shownEnd));
}

// The line is laid out as QPlainTextDocumentLayout lays out a line (leading included, at the left
// margin), but with a limit on its glyphs; the limit only holds when the line may wrap, and it is
// the only line, so nothing else of the block is ever shaped.
void PaneLayout::layoutCutBlock(const QTextBlock &block) const
{
    const QTextDocument *doc = document();
    const qreal margin = doc->documentMargin();
    QTextLayout *layout = block.layout();
    QTextOption option = doc->defaultTextOption();
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout->setTextOption(option);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLeadingIncluded(true);
    line.setNumColumns(shownUnits);
    line.setPosition(QPointF(margin, 0));
    layout->endLayout();
    QTextBlock(block).setLineCount(block.isVisible() ? 1 : 0);

    const int end = block.position() + line.textStart() + line.textLength();
    const qreal width = line.naturalTextWidth() + cutMarkerWidth(block, end) + 2 * margin;
    if (width > m_cutWidth) {
        m_cutWidth = width;
        Q_EMIT const_cast<PaneLayout *>(this)->documentSizeChanged(documentSize());
    }
}

QString PaneLayout::restCount(const QTextBlock &block) const
{
    if (!m_hasCutLines || !block.isValid())
        return {};
    const QString rest = CutLines::restAt(block);
    return rest.isNull() ? QString() : CutLines::countText(rest.size());
}

QRectF PaneLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!isCut(block)) {
        QRectF rect = QPlainTextDocumentLayout::blockBoundingRect(block);
        const QString count = restCount(block);
        if (!count.isEmpty() && block.layout()->lineCount() > 0) {
            const qreal width =
                2 * document()->documentMargin() + block.layout()->lineAt(0).naturalTextWidth() +
                QFontMetricsF(document()->defaultFont(), paintDevice()).horizontalAdvance(count);
            rect.setWidth(std::max(rect.width(), width));
            if (width > m_cutWidth) {
                m_cutWidth = width;
                Q_EMIT const_cast<PaneLayout *>(this)->documentSizeChanged(documentSize());
            }
        }
        return rect;
    }
    const QTextLayout *layout = block.layout();
    if (layout->lineCount() == 0)
        layoutCutBlock(block);
    if (!block.isVisible())
        return QRectF();
    // As the base layout's rectangle of a one-line block, whose line has the width of the widest
    // of the view and the text; here the text, with the marker after it, is wider than any view.
    const QTextLine line = layout->lineAt(0);
    const qreal margin = document()->documentMargin();
    const int end = block.position() + line.textStart() + line.textLength();
    const qreal width = line.naturalTextWidth() + cutMarkerWidth(block, end);
    QRectF rect(0, 0, margin + width + margin, std::ceil(line.height()));
    if (!block.next().isValid())
        rect.adjust(0, 0, 0, margin);
    return rect;
}

QSizeF PaneLayout::documentSize() const
{
    const QSizeF size = QPlainTextDocumentLayout::documentSize();
    return QSizeF(std::max(size.width(), m_cutWidth), size.height());
}

void PaneLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    // A change within one block is laid out by the base layout at once and in full; a cut block
    // is laid out here instead. The block keeps its one line, so only the block is repainted.
    const QTextDocument *doc = document();
    const QTextBlock block = doc->findBlock(from);
    const QTextBlock last = doc->findBlock(std::max(0, from + charsRemoved + charsAdded - 1));
    if (block == last && doc->blockCount() == m_blockCount && isCut(block)) {
        block.layout()->clearLayout();
        layoutCutBlock(block);
        Q_EMIT updateBlock(block);
        return;
    }
    QPlainTextDocumentLayout::documentChanged(from, charsRemoved, charsAdded);
    m_blockCount = doc->blockCount();
}

} // namespace Tandor

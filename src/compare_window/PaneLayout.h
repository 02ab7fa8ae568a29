#pragma once

#include <QPlainTextDocumentLayout>

namespace Tandor {

// The text panes' document layout: QPlainTextDocumentLayout, except that a block longer than
// shownUnits is laid out only up to about that many units, as one line of the same height as any
// other. Laying out and drawing a line costs time in proportion to its length (every glyph is
// shaped), and past about 33 million pixels the glyph positions (26.6 fixed point) overflow, so
// that a line of tens of millions of characters would keep the pane busy for seconds and then be
// drawn as overlapping glyphs. The text of such a block stays whole in the document; only its
// display stops.
//
// QPlainTextEdit asks the layout through blockBoundingRect (which lays out a block without lines)
// and tells it of changes through documentChanged; both are virtual, while the layout of one block
// (QPlainTextDocumentLayout::layoutBlock) is not, so both are taken over for long blocks.
class PaneLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT
public:
    // About how many units of a long block are laid out (glyph clusters are not split).
    static constexpr int shownUnits = 100000;

    explicit PaneLayout(QTextDocument *document);

    // Whether the block is laid out only in part.
    static bool isCut(const QTextBlock &block);
    // Document position just past the block's last laid-out unit; the block's end (the position
    // of its line end) for a block that is not cut. Lays the block out if needed.
    int shownEnd(const QTextBlock &block) const;
    // What stands after the laid-out part of a cut block, in a muted colour, to say that the line
    // goes on; the view draws it (TextPane::paintEvent), and the block's width makes room for it.
    static QString cutMarker(const QTextBlock &block, int shownEnd);
    qreal cutMarkerWidth(const QTextBlock &block, int shownEnd) const;
    // What stands after a line cut when it was set (CutLines), its marker's count of units; empty
    // for any other block, and for every block until setHasCutLines(true). The block's width
    // makes room for it too.
    QString restCount(const QTextBlock &block) const;
    void setHasCutLines(bool has) { m_hasCutLines = has; }

    QRectF blockBoundingRect(const QTextBlock &block) const override;
    QSizeF documentSize() const override;

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    void layoutCutBlock(const QTextBlock &block) const;

    bool m_hasCutLines = false;
    // The base layout's count of blocks, as it was after its last documentChanged.
    int m_blockCount = 1;
    // Widest cut block laid out so far, with its margins, and with what is drawn after it.
    mutable qreal m_cutWidth = 0;
};

} // namespace Tandor

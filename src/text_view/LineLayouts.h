#pragma once

#include "text_view/TextStore.h"

#include <QColor>
#include <QFont>
#include <QTextLayout>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace Tandor {

// The layouts of the lines a view shows, made on demand and kept while they are on screen, and
// the horizontal geometry of every line: where each unit stands, in document coordinates (x = 0
// at the line's start, before any margin or scrolling).
//
// A line of up to longLine units is laid out whole. A longer one is laid out in pieces of
// `piece` units, each placed at its slot (piece k at k times the room the widest piece could
// need: its units all as wide as the line's widest, its tabs whole tab stops), so that any part of
// it is laid out alone and the rest costs nothing, and no piece runs into the next; narrow
// characters leave room at a piece's end.
class LineLayouts
{
public:
    using StandIn = std::function<char16_t(char32_t)>;
    static constexpr qsizetype longLine = 8192;
    static constexpr qsizetype piece = 1024;

    // A laid-out part of a line: units [from, from + layout.text().size()) drawn from x.
    struct Piece
    {
        qsizetype from = 0;
        qreal x = 0;
        QTextLayout layout;
    };

    LineLayouts();

    void setFont(const QFont &font);
    const QFont &font() const { return m_font; }
    void setTabStopDistance(qreal distance);
    void setStandIns(StandIn standIn, const QColor &text, const QColor &background);
    // Text being composed by an input method, shown at `column` of `line` (empty: none).
    void setPreedit(qsizetype line, qsizetype column, const QString &text,
                    const QList<QTextLayout::FormatRange> &formats);
    qsizetype preeditLine() const { return m_preedit.isEmpty() ? -1 : m_preeditLine; }

    // A text as it is drawn: each unit that has a stand-in replaced by it (both units of a
    // surrogate pair by the pair's), with the formats of the stand-ins, appended to `formats`.
    QString shown(QStringView text, QList<QTextLayout::FormatRange> *formats = nullptr) const;

    int rowHeight() const { return m_rowHeight; }
    int ascent() const { return m_ascent; }
    qreal averageWidth() const { return m_averageWidth; }

    // Forget every layout (the text changed).
    void clear()
    {
        m_pieces.clear();
        m_slotWidths.clear();
    }
    // Forget every layout after an edit of one line that leaves the lines where they are
    // (`inserted` holds no line ending, nor did what it replaced): the line's slots stay, widened
    // for what came in, so that typing into a very long line does not measure it again.
    void lineEdited(qsizetype line, QStringView inserted);
    // Forget the layouts of the lines the caller no longer shows, when many are kept.
    void trim(qsizetype firstLine, qsizetype lastLine);

    // The pieces of `line` that reach into document x range [left, right], in order.
    std::vector<Piece *> pieces(const TextStore &store, qsizetype line, qreal left, qreal right);
    // The piece that holds unit `column` of the line (the last piece for the line's end).
    Piece &pieceAt(const TextStore &store, qsizetype line, qsizetype column);
    // Where unit `column` of the line begins.
    qreal columnX(const TextStore &store, qsizetype line, qsizetype column);
    // The column whose start is nearest to x.
    qsizetype columnAt(const TextStore &store, qsizetype line, qreal x);
    // The line's width: exact when it is laid out whole, estimated for a long line.
    qreal lineWidth(const TextStore &store, qsizetype line);

private:
    // The first unit of piece k of a long line (never inside a surrogate pair).
    static qsizetype pieceStart(const TextStore &store, qsizetype lineStart, qsizetype lineLength,
                                qsizetype k);
    Piece &layoutPiece(const TextStore &store, qsizetype line, qsizetype k);
    // The width of each slot of a long line.
    qreal slotWidth(const TextStore &store, qsizetype line);
    // Widest advance of one unit as drawn (half a surrogate pair's); 0 for a tab.
    qreal advanceOf(QStringView text, qsizetype i) const;
    struct Slots
    {
        qreal widest = 0;
        qsizetype mostTabs = 0;
    };

    QFont m_font;
    int m_rowHeight = 0;
    int m_ascent = 0;
    qreal m_averageWidth = 1;
    qreal m_tabStop = 80;
    StandIn m_standIn;
    QColor m_standInText;
    QColor m_standInBackground;
    qsizetype m_preeditLine = -1;
    qsizetype m_preeditColumn = 0;
    QString m_preedit;
    QList<QTextLayout::FormatRange> m_preeditFormats;
    // By (line, piece number).
    std::map<std::pair<qsizetype, qsizetype>, std::unique_ptr<Piece>> m_pieces;
    // slotWidth of the long lines on screen, by line.
    std::map<qsizetype, Slots> m_slotWidths;
};

} // namespace Tandor

#include "text_view/LineLayouts.h"

#include <QFontMetricsF>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace Tandor {

LineLayouts::LineLayouts()
{
    setFont(QFont());
}

void LineLayouts::setFont(const QFont &font)
{
    m_font = font;
    const QFontMetricsF metrics(font);
    m_rowHeight = int(std::ceil(metrics.height()));
    m_ascent = int(std::ceil(metrics.ascent()));
    // At least 1: slotWidth starts from this value, and pieces and columnAt divide by the slot
    // width it leads to.
    m_averageWidth = std::max<qreal>(metrics.horizontalAdvance(QLatin1Char('x')), 1);
    clear();
}

void LineLayouts::setTabStopDistance(qreal distance)
{
    m_tabStop = distance;
    clear();
}

void LineLayouts::setStandIns(StandIn standIn, const QColor &text, const QColor &background)
{
    m_standIn = std::move(standIn);
    m_standInText = text;
    m_standInBackground = background;
    clear();
}

void LineLayouts::setPreedit(qsizetype line, qsizetype column, const QString &text,
                             const QList<QTextLayout::FormatRange> &formats)
{
    // Taken before the members change, as the line that showed the old text must lose its layouts
    // too; either value is -1 when there is no text to show.
    const qsizetype before = preeditLine();
    m_preeditLine = line;
    m_preeditColumn = column;
    m_preedit = text;
    m_preeditFormats = formats;
    for (qsizetype changed : {before, preeditLine()}) {
        if (changed < 0)
            continue;
        auto it = m_pieces.lower_bound({changed, 0});
        while (it != m_pieces.end() && it->first.first == changed)
            it = m_pieces.erase(it);
    }
}

void LineLayouts::trim(qsizetype firstLine, qsizetype lastLine)
{
    if (m_pieces.size() < 512)
        return;
    for (auto it = m_pieces.begin(); it != m_pieces.end();) {
        if (it->first.first < firstLine || it->first.first > lastLine)
            it = m_pieces.erase(it);
        else
            ++it;
    }
    std::erase_if(m_slotWidths, [&](const auto &entry) {
        return entry.first < firstLine || entry.first > lastLine;
    });
}

qreal LineLayouts::advanceOf(QStringView text, qsizetype i) const
{
    const char16_t unit = text[i].unicode();
    const QFontMetricsF metrics(m_font);
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size())
        return metrics.horizontalAdvance(shown(text.sliced(i, 2))) / 2;
    // Tabs are counted apart, in whole tab stops. A low half adds nothing because its high half
    // has the share of both: a pair 20 wide counts as 10 per unit.
    if (unit == u'\t' || QChar::isSurrogate(unit))
        return 0;
    return metrics.horizontalAdvance(shown(text.sliced(i, 1)));
}

qreal LineLayouts::slotWidth(const TextStore &store, qsizetype line)
{
    auto known = m_slotWidths.find(line);
    if (known == m_slotWidths.end()) {
        // Which units the line holds, each measured once (the pairs of one high half are
        // characters of one block, measured by one), and the tabs of each piece.
        std::vector<bool> seen(0x10000, false);
        const qsizetype start = store.lineStart(line);
        const qsizetype end = start + store.lineLength(line);
        qreal widest = m_averageWidth;
        std::vector<qsizetype> tabs(std::size_t((end - start) / piece + 1), 0);
        for (qsizetype c = store.chunkAt(start);
             c < store.chunkCount() && store.chunkStart(c) < end; ++c) {
            // The line's units in this chunk, from offset `from` on.
            const TextStore::Chunk &chunk = store.chunk(c);
            const qsizetype from = std::max(start, store.chunkStart(c));
            const qsizetype to = std::min(end, store.chunkStart(c) + chunk.size());
            const QString text = chunk.mid(from - store.chunkStart(c), to - from);
            for (qsizetype i = 0; i < text.size(); ++i) {
                const char16_t unit = text[i].unicode();
                if (unit == u'\t')
                    ++tabs[std::size_t((from + i - start) / piece)];
                if (!seen[unit]) {
                    seen[unit] = true;
                    widest = std::max(widest, advanceOf(text, i));
                }
            }
        }
        // A piece may start a unit late (not inside a surrogate pair), so it may hold a tab of
        // the next count.
        qsizetype mostTabs = 0;
        for (std::size_t k = 0; k < tabs.size(); ++k)
            mostTabs = std::max(mostTabs, tabs[k] + (k + 1 < tabs.size() ? tabs[k + 1] : 0));
        known = m_slotWidths.emplace(line, Slots{widest, mostTabs}).first;
    }
    // One unit above the nominal size, since a piece grows to 1025 units when the next one starts
    // late. With a widest unit of 10 and 2 tabs at stops of 80, the slot is 1025 * 10 + 160 =
    // 10410.
    return qreal(piece + 1) * known->second.widest + qreal(known->second.mostTabs) * m_tabStop;
}

void LineLayouts::lineEdited(qsizetype line, QStringView inserted)
{
    m_pieces.clear();
    const auto known = m_slotWidths.find(line);
    const bool measured = known != m_slotWidths.end();
    // Copied now, because clearing the map leaves `known` dangling.
    Slots kept = measured ? known->second : Slots();
    m_slotWidths.clear();
    // Much typed or pasted at once: measured again when next drawn.
    if (!measured || inserted.size() > piece)
        return;
    for (qsizetype i = 0; i < inserted.size(); ++i) {
        // Each new tab counts as if it fell into the fullest piece, and widest only grows; what
        // was removed is not taken off, so slots never narrow here.
        if (inserted[i] == u'\t')
            ++kept.mostTabs;
        else
            kept.widest = std::max(kept.widest, advanceOf(inserted, i));
    }
    m_slotWidths.emplace(line, kept);
}

qsizetype LineLayouts::pieceStart(const TextStore &store, qsizetype lineStart, qsizetype lineLength,
                                  qsizetype k)
{
    // Capped at the line's end, so asking for the piece after the last gives the end of the last.
    // With a pair at units 1023 and 1024, piece 1 starts at 1025 and piece 0 holds 1025 units.
    qsizetype start = std::min(k * piece, lineLength);
    if (start > 0 && start < lineLength && QChar::isLowSurrogate(store.at(lineStart + start)) &&
        QChar::isHighSurrogate(store.at(lineStart + start - 1)))
        ++start;
    return start;
}

LineLayouts::Piece &LineLayouts::layoutPiece(const TextStore &store, qsizetype line, qsizetype k)
{
    // Looking up a missing piece adds an empty entry, which is filled below. Each Piece has its
    // own allocation, so the returned reference holds while others are added, until something
    // drops this entry.
    auto &slot = m_pieces[{line, k}];
    if (slot)
        return *slot;
    slot = std::make_unique<Piece>();
    Piece &made = *slot;
    const qsizetype start = store.lineStart(line);
    const qsizetype length = store.lineLength(line);
    qsizetype from = 0;
    qsizetype to = length;
    // Exactly 8192 units are still laid out whole. The queries below must split at the same bound,
    // or they would ask for pieces that do not fit this layout.
    if (length > longLine) {
        from = pieceStart(store, start, length, k);
        to = pieceStart(store, start, length, k + 1);
        made.x = qreal(k) * slotWidth(store, line);
    }
    made.from = from;
    QList<QTextLayout::FormatRange> formats;
    const QString shown = this->shown(store.mid(start + from, to - from), &formats);

    made.layout.setText(shown);
    made.layout.setFont(m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(m_tabStop);
    // Without this flag naturalTextWidth leaves out spaces at the end, and lineWidth would come
    // out too small.
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    made.layout.setTextOption(option);
    if (line == preeditLine() && m_preeditColumn >= from && m_preeditColumn <= to) {
        made.layout.setPreeditArea(int(m_preeditColumn - from), m_preedit);
        // The ranges count from the start of the composed text: with `from` 0 and the text at
        // column 5, a range starting at 2 moves to 7.
        for (QTextLayout::FormatRange range : m_preeditFormats) {
            range.start += int(m_preeditColumn - from);
            formats.push_back(range);
        }
    }
    made.layout.setFormats(formats);
    made.layout.setCacheEnabled(true);
    made.layout.beginLayout();
    QTextLine textLine = made.layout.createLine();
    if (textLine.isValid())
        textLine.setPosition(QPointF(0, 0));
    made.layout.endLayout();
    return made;
}

QString LineLayouts::shown(QStringView text, QList<QTextLayout::FormatRange> *formats) const
{
    QString out = text.toString();
    if (!m_standIn)
        return out;
    char16_t *units = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < out.size(); ++i) {
        char32_t code = units[i];
        const bool pair = QChar::isHighSurrogate(units[i]) && i + 1 < out.size() &&
                          QChar::isLowSurrogate(units[i + 1]);
        if (pair)
            code = QChar::surrogateToUcs4(units[i], units[i + 1]);
        const qsizetype width = pair ? 2 : 1;
        const char16_t standIn = m_standIn(code);
        if (standIn != 0) {
            for (qsizetype j = 0; j < width; ++j)
                units[i + j] = standIn;
            if (formats) {
                if (!formats->isEmpty() && formats->back().start + formats->back().length == i) {
                    formats->back().length += int(width);
                } else {
                    QTextCharFormat format;
                    format.setForeground(m_standInText);
                    format.setBackground(m_standInBackground);
                    formats->push_back({int(i), int(width), format});
                }
            }
        }
        i += width - 1;
    }
    return out;
}

std::vector<LineLayouts::Piece *> LineLayouts::pieces(const TextStore &store, qsizetype line,
                                                      qreal left, qreal right)
{
    std::vector<Piece *> out;
    const qsizetype length = store.lineLength(line);
    if (length <= longLine) {
        out.push_back(&layoutPiece(store, line, 0));
        return out;
    }
    const qreal slot = slotWidth(store, line);
    const qsizetype last = (length - 1) / piece;
    // One piece more on either side, for glyphs that reach past their advance.
    const qsizetype firstK = std::clamp<qsizetype>(qsizetype(std::floor(left / slot)) - 1, 0, last);
    // With slots 10000 wide, the range 25000 to 31000 covers slots 2 and 3, so pieces 1 to 4 are
    // returned. The clamps leave at least one piece for a range outside the line.
    const qsizetype lastK = std::clamp<qsizetype>(qsizetype(std::floor(right / slot)) + 1, 0, last);
    for (qsizetype k = firstK; k <= lastK; ++k)
        out.push_back(&layoutPiece(store, line, k));
    return out;
}

LineLayouts::Piece &LineLayouts::pieceAt(const TextStore &store, qsizetype line, qsizetype column)
{
    const qsizetype length = store.lineLength(line);
    if (length <= longLine)
        return layoutPiece(store, line, 0);
    const qsizetype start = store.lineStart(line);
    // The line's end counts with its last unit, so column 9216 of a line that long is in piece 8
    // rather than 9.
    qsizetype k = std::min(column, length - 1) / piece;
    // The plain division is one too high for the low half that a late start left to the piece
    // before.
    if (k > 0 && column < pieceStart(store, start, length, k))
        --k;
    return layoutPiece(store, line, k);
}

qreal LineLayouts::columnX(const TextStore &store, qsizetype line, qsizetype column)
{
    Piece &at = pieceAt(store, line, column);
    const QTextLine textLine = at.layout.lineAt(0);
    if (!textLine.isValid())
        return at.x;
    return at.x + textLine.cursorToX(int(column - at.from));
}

qsizetype LineLayouts::columnAt(const TextStore &store, qsizetype line, qreal x)
{
    const qsizetype length = store.lineLength(line);
    qsizetype column = 0;
    if (length > longLine) {
        const qreal slot = slotWidth(store, line);
        // An x left of the line gives column 0, and one past the last slot gives the line's end,
        // which pieceAt takes to the last piece.
        column = std::clamp<qsizetype>(qsizetype(x / slot) * piece, 0, length);
    }
    Piece &at = pieceAt(store, line, column);
    const QTextLine textLine = at.layout.lineAt(0);
    if (!textLine.isValid())
        return at.from;
    // Gives the nearest gap between characters, so an x in the empty room behind a narrow piece
    // gives the piece's end.
    return at.from + textLine.xToCursor(x - at.x, QTextLine::CursorBetweenCharacters);
}

qreal LineLayouts::lineWidth(const TextStore &store, qsizetype line)
{
    const qsizetype length = store.lineLength(line);
    // Whole slots, the last one included however few units it holds: 9000 units make 8999 / 1024 +
    // 1 = 9 slots.
    if (length > longLine)
        return qreal((length - 1) / piece + 1) * slotWidth(store, line);
    const QTextLine textLine = layoutPiece(store, line, 0).layout.lineAt(0);
    return textLine.isValid() ? textLine.naturalTextWidth() : 0;
}

} // namespace Tandor

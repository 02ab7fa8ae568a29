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
}

qsizetype LineLayouts::pieceStart(const TextStore &store, qsizetype lineStart, qsizetype lineLength,
                                  qsizetype k)
{
    qsizetype start = std::min(k * piece, lineLength);
    if (start > 0 && start < lineLength && QChar::isLowSurrogate(store.at(lineStart + start)) &&
        QChar::isHighSurrogate(store.at(lineStart + start - 1)))
        ++start;
    return start;
}

LineLayouts::Piece &LineLayouts::layoutPiece(const TextStore &store, qsizetype line, qsizetype k)
{
    auto &slot = m_pieces[{line, k}];
    if (slot)
        return *slot;
    slot = std::make_unique<Piece>();
    Piece &made = *slot;
    const qsizetype start = store.lineStart(line);
    const qsizetype length = store.lineLength(line);
    qsizetype from = 0;
    qsizetype to = length;
    if (length > longLine) {
        from = pieceStart(store, start, length, k);
        to = pieceStart(store, start, length, k + 1);
        made.x = qreal(k) * qreal(piece) * m_averageWidth;
    }
    made.from = from;
    QList<QTextLayout::FormatRange> formats;
    const QString shown = this->shown(store.mid(start + from, to - from), &formats);

    made.layout.setText(shown);
    made.layout.setFont(m_font);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setTabStopDistance(m_tabStop);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    made.layout.setTextOption(option);
    if (line == preeditLine() && m_preeditColumn >= from && m_preeditColumn <= to) {
        made.layout.setPreeditArea(int(m_preeditColumn - from), m_preedit);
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
    const qreal slot = qreal(piece) * m_averageWidth;
    const qsizetype last = (length - 1) / piece;
    // One piece more on either side: a piece's glyphs may run past its slot.
    const qsizetype firstK = std::clamp<qsizetype>(qsizetype(std::floor(left / slot)) - 1, 0, last);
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
    qsizetype k = std::min(column, length - 1) / piece;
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
        const qreal slot = qreal(piece) * m_averageWidth;
        column = std::clamp<qsizetype>(qsizetype(x / slot) * piece, 0, length);
    }
    Piece &at = pieceAt(store, line, column);
    const QTextLine textLine = at.layout.lineAt(0);
    if (!textLine.isValid())
        return at.from;
    return at.from + textLine.xToCursor(x - at.x, QTextLine::CursorBetweenCharacters);
}

qreal LineLayouts::lineWidth(const TextStore &store, qsizetype line)
{
    const qsizetype length = store.lineLength(line);
    if (length > longLine)
        return qreal(length) * m_averageWidth;
    const QTextLine textLine = layoutPiece(store, line, 0).layout.lineAt(0);
    return textLine.isValid() ? textLine.naturalTextWidth() : 0;
}

} // namespace Tandor

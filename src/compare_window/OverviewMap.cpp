#include "compare_window/OverviewMap.h"

#include "compare_window/DifferenceColours.h"
#include "compare_window/TextPane.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdint>

namespace Tandor {

namespace {

const QColor kFrameColour(0x99, 0x99, 0x99);
const QColor kOutlineColour(Qt::black);

// The column's frame is one pixel wide all round; the track lies inside it.
constexpr int kFrame = 1;

using KestDiff::Difference;

} // namespace

OverviewMap::OverviewMap(int side, const TextPane &pane, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
    , m_pane(pane)
{
    setObjectName(QStringLiteral("overviewMap%1").arg(side));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setToolTip(QStringLiteral("Where the differences lie in the whole text, the part on screen "
                              "outlined.\nClick or drag to go there (the other pane follows); the "
                              "wheel scrolls the pane."));
    // The outline follows the view; the buckets follow the text's line count.
    connect(&pane, &TextView::shownLinesChanged, this, qOverload<>(&QWidget::update));
    connect(&pane, &TextView::textReplaced, this, &OverviewMap::pictureChanged);
    connect(&pane, &TextView::contentsChanged, this, &OverviewMap::pictureChanged);
}

void OverviewMap::setDifferences(Differences differences, bool outOfDate)
{
    if (differences == m_differences && outOfDate == m_outOfDate)
        return;
    m_differences = std::move(differences);
    m_outOfDate = outOfDate;
    m_current = -1;
    pictureChanged();
}

// The current difference is drawn over the picture at paint time, so the picture stays.
void OverviewMap::setCurrentDifference(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    update();
}

int OverviewMap::trackHeight() const
{
    return std::max(1, height() - 2 * kFrame);
}

int OverviewMap::lineCount() const
{
    return std::max(1, m_pane.lineCount());
}

int OverviewMap::trackEdge(int line) const
{
    return int(int64_t(line) * trackHeight() / lineCount());
}

int OverviewMap::rowOf(int line) const
{
    return kFrame + std::clamp(trackEdge(line), 0, trackHeight() - 1);
}

// The last line whose bucket begins at or above the row: trackEdge(L) <= r exactly when
// L * height < (r + 1) * lines.
int OverviewMap::lineAt(int y) const
{
    const int row = std::clamp(y - kFrame, 0, trackHeight() - 1);
    const int64_t line = (int64_t(row + 1) * lineCount() - 1) / trackHeight();
    return int(std::min<int64_t>(line, lineCount() - 1));
}

// A block's buckets run from its first line's to its last line's; a block with no lines in this
// text marks the one bucket where the other side's lines stand.
std::pair<int, int> OverviewMap::blockRows(const Difference &d) const
{
    const int start = m_side == 0 ? d.DeletedStart() : d.AddedStart();
    const int count = m_side == 0 ? d.DeletedCount() : d.AddedCount();
    const int last = trackHeight() - 1;
    const int first = std::clamp(trackEdge(start), 0, last);
    const int end = count > 0 ? std::clamp(trackEdge(start + count) - 1, first, last) : first;
    return {kFrame + first, kFrame + end};
}

void OverviewMap::pictureChanged()
{
    m_pictureStale = true;
    update();
}

const QImage &OverviewMap::picture()
{
    if (m_pictureStale || m_picture.size() != size())
        makePicture();
    return m_picture;
}

// Each difference marks its rows in a list as long as the track, then the rows are painted in
// runs: the cost is that of the list of differences and of the column's height, whatever the
// length of the texts.
void OverviewMap::makePicture()
{
    m_pictureStale = false;
    m_picture = QImage(size(), QImage::Format_RGB32);
    if (m_picture.isNull())
        return;
    QPainter painter(&m_picture);
    painter.fillRect(rect(), kFrameColour);
    const QRect track(kFrame, kFrame, width() - 2 * kFrame, trackHeight());
    painter.fillRect(track, m_outOfDate ? DifferenceColours::notCompared : DifferenceColours::same);
    if (m_outOfDate || !m_differences || m_differences->empty())
        return;

    std::vector<uint8_t> marked(size_t(trackHeight()), 0);
    for (const Difference &d : *m_differences) {
        const auto [first, last] = blockRows(d);
        std::fill(marked.begin() + (first - kFrame), marked.begin() + (last - kFrame + 1), 1);
    }
    for (size_t row = 0; row < marked.size();) {
        if (!marked[row]) {
            ++row;
            continue;
        }
        size_t end = row;
        while (end < marked.size() && marked[end])
            ++end;
        painter.fillRect(track.left(), kFrame + int(row), track.width(), int(end - row),
                         DifferenceColours::different);
        row = end;
    }
}

void OverviewMap::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawImage(0, 0, picture());
    if (!m_outOfDate && m_differences && m_current >= 0 && m_current < int(m_differences->size())) {
        const auto [first, last] = blockRows((*m_differences)[size_t(m_current)]);
        painter.fillRect(kFrame, first, width() - 2 * kFrame, last - first + 1,
                         DifferenceColours::current);
    }
    // The lines on screen, the frame rows above and below their buckets, at least five rows
    // tall so that the outline stands out however long the text.
    const int topLine = m_pane.topLine();
    const int shownEnd = std::min(topLine + m_pane.rowsShown(), lineCount());
    int top = rowOf(topLine) - kFrame;
    int bottom = std::max(std::min(kFrame + trackEdge(shownEnd), height() - 1), top + 4);
    if (bottom > height() - 1) {
        bottom = height() - 1;
        top = std::max(0, bottom - 4);
    }
    painter.setPen(kOutlineColour);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, top, width() - 1, bottom - top);
}

void OverviewMap::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    Q_EMIT lineChosen(m_side, lineAt(int(event->position().y())));
}

void OverviewMap::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return QWidget::mouseMoveEvent(event);
    Q_EMIT lineChosen(m_side, lineAt(int(event->position().y())));
}

void OverviewMap::wheelEvent(QWheelEvent *event)
{
    QCoreApplication::sendEvent(m_pane.verticalScrollBar(), event);
}

void OverviewMap::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_pictureStale = true;
}

} // namespace Tandor

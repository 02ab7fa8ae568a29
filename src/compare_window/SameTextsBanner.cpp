/*
 * Builds a button and a small label as children of the background widget, places both at the
 * design size, hands them to the edge locks and hides them. From then on an applied comparison
 * result sets their visibility and tooltips together. Sideways moves go through the same locks,
 * the label placed from the button's new right edge.
 */
#include "compare_window/SameTextsBanner.h"

#include "compare_window/PairComparison.h"
#include "widgets/EdgeLocks.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPushButton>

namespace Tandor {

namespace {

// The banner's place at the design size (content coordinates), over the navigation buttons.
constexpr QRect bannerRect(273, 468, 126, 24);
// The note's distance from the banner, and its size.
constexpr int noteGap = 6;
constexpr int noteWidth = 110;
constexpr int noteHeight = 16;

} // namespace

SameTextsBanner::SameTextsBanner(const PairComparison &comparison, QWidget *background,
                                 EdgeLocks &locks, QObject *parent)
    : QObject(parent)
    , m_locks(locks)
{
    // Child geometry counts from the background's own corner, so this origin is taken off both
    // content rectangles.
    const QPoint origin = locks.contentRect(background).topLeft();
    const QFont systemFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);

    m_banner = new QPushButton(QStringLiteral("All lines same !!"), background);
    m_banner->setObjectName(QStringLiteral("sameTextsBanner"));
    m_banner->setFont(systemFont);
    m_banner->setFocusPolicy(Qt::NoFocus);
    m_banner->setGeometry(bannerRect.translated(-origin));
    locks.add(m_banner, EdgeLocks::Bottom);
    m_banner->hide();

    m_note = new QLabel(QStringLiteral("line endings differ"), background);
    m_note->setObjectName(QStringLiteral("lineEndingsNote"));
    QFont font = systemFont;
    font.setPixelSize(10);
    font.setItalic(true);
    m_note->setFont(font);
    m_note->setTextInteractionFlags(Qt::NoTextInteraction);
    QPalette palette = m_note->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    m_note->setPalette(palette);
    // QRect::right() is the last column inside, hence the + 1: 398 + 1 + 6 puts the note at x 405,
    // and 479 - 8 at y 471.
    const QRect note(bannerRect.right() + 1 + noteGap, bannerRect.center().y() - noteHeight / 2,
                     noteWidth, noteHeight);
    m_note->setGeometry(note.translated(-origin));
    locks.add(m_note, EdgeLocks::Bottom);
    m_note->hide();

    connect(&comparison, &PairComparison::resultApplied, this,
            [this, &comparison](const QString &lineEndings) {
                // The list is dereferenced unchecked, so it must be set before the signal comes.
                show(comparison.differences()->empty(), lineEndings);
            });
}

void SameTextsBanner::setLeft(int left)
{
    m_locks.setContentLeft(m_banner, left);
    // Must follow the banner's move, whose new right edge it reads.
    m_locks.setContentLeft(m_note, m_locks.contentRect(m_banner).right() + 1 + noteGap);
}

void SameTextsBanner::show(bool same, const QString &lineEndings)
{
    m_banner->setVisible(same);
    // Differing texts empty this, which hides the note and clears tooltips left from an earlier
    // result.
    const QString endings = same ? lineEndings : QString();
    m_banner->setToolTip(endings);
    m_note->setToolTip(endings);
    m_note->setVisible(!endings.isEmpty());
}

} // namespace Tandor

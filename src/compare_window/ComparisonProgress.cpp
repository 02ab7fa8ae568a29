#include "compare_window/ComparisonProgress.h"

#include "compare_window/PairComparison.h"

#include <QProgressBar>
#include <QShortcut>
#include <QTimer>

namespace Tandor {

namespace {

// A comparison that has run this long shows its progress.
constexpr qint64 quietRunMs = 500;
// How often the progress bar follows the engine's count of rows.
constexpr int progressStepMs = 50;
constexpr int progressRange = 1000;

} // namespace

ComparisonProgress::ComparisonProgress(PairComparison &comparison, QWidget *frame, QWidget *window)
    : QObject(window)
    , m_comparison(comparison)
    , m_frame(frame)
{
    m_bar = new QProgressBar(m_frame);
    m_bar->setObjectName(QStringLiteral("comparisonProgress"));
    m_bar->setRange(0, progressRange);
    m_bar->setTextVisible(false);
    m_bar->setFocusPolicy(Qt::NoFocus);
    m_bar->setGeometry(1, 1, m_frame->width() - 2, 5);
    m_bar->hide();

    m_timer = new QTimer(this);
    m_timer->setInterval(progressStepMs);
    connect(m_timer, &QTimer::timeout, this, &ComparisonProgress::showProgress);

    m_stopShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    m_stopShortcut->setContext(Qt::WindowShortcut);
    m_stopShortcut->setEnabled(false);
    connect(m_stopShortcut, &QShortcut::activated, &m_comparison, &PairComparison::stopComparison);
    connect(&m_comparison, &PairComparison::stateChanged, this, &ComparisonProgress::showProgress);
}

// Called as a comparison goes to the background or texts start coming, and then every progress
// step while either goes on: the comparison shows the engine's rows done out of the rows it
// expects, the coming texts a bar that only says work goes on.
void ComparisonProgress::showProgress()
{
    const bool comparing = m_comparison.isComparing();
    if (!comparing && !m_comparison.isHeld()) {
        hideProgress();
        return;
    }
    m_stopShortcut->setEnabled(comparing);
    if (!m_timer->isActive())
        m_timer->start();
    if (m_comparison.busyMs() < quietRunMs)
        return;
    if (comparing) {
        const int64_t done = m_comparison.rowsDone();
        // Against the rows the run is expected to take, so that the bar does not fall back as
        // each of the engine's passes counts its rows.
        const int64_t toDo = m_comparison.rowsExpected();
        m_bar->setRange(0, progressRange);
        m_bar->setValue(toDo > 0 ? static_cast<int>(done * progressRange / toDo) : 0);
        m_bar->setToolTip(
            QStringLiteral("Comparing: %L1 of %L2 rows. Escape stops.").arg(done).arg(toDo));
    } else {
        m_bar->setRange(0, 0);
        m_bar->setToolTip(QStringLiteral("Loading the texts."));
    }
    if (m_bar->isHidden()) {
        m_bar->setGeometry(1, 1, m_frame->width() - 2, 5);
        m_bar->show();
        m_bar->raise();
    }
}

void ComparisonProgress::hideProgress()
{
    m_timer->stop();
    m_stopShortcut->setEnabled(false);
    m_bar->hide();
}

} // namespace Tandor

#include "compare_window/DiffWin.h"

#include "compare_window/ComparisonRun.h"
#include "compare_window/ConnectorStrip.h"
#include "widgets/FilledRect.h"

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

// A thin bar along the top of the navigation frame, over the buttons' upper rims, so that the
// buttons stay usable during a comparison; Escape stops the comparison while one runs.
void DiffWin::createProgressControls()
{
    m_progressBar = new QProgressBar(m_navigationFrame);
    m_progressBar->setObjectName(QStringLiteral("comparisonProgress"));
    m_progressBar->setRange(0, progressRange);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFocusPolicy(Qt::NoFocus);
    m_progressBar->setGeometry(1, 1, m_navigationFrame->width() - 2, 5);
    m_progressBar->hide();

    m_progressTimer = new QTimer(this);
    m_progressTimer->setInterval(progressStepMs);
    connect(m_progressTimer, &QTimer::timeout, this, &DiffWin::showProgress);

    m_stopShortcut = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    m_stopShortcut->setContext(Qt::WindowShortcut);
    m_stopShortcut->setEnabled(false);
    connect(m_stopShortcut, &QShortcut::activated, this, &DiffWin::stopComparison);
}

// Called as a comparison goes to the background and then every progress step while it runs.
void DiffWin::showProgress()
{
    if (!m_run)
        return;
    m_stopShortcut->setEnabled(true);
    if (!m_progressTimer->isActive())
        m_progressTimer->start();
    if (m_runClock.elapsed() < quietRunMs)
        return;
    const int64_t done = m_run->rowsDone();
    const int64_t toDo = m_run->rowsToDo();
    m_progressBar->setValue(toDo > 0 ? static_cast<int>(done * progressRange / toDo) : 0);
    m_progressBar->setToolTip(
        QStringLiteral("Comparing: %L1 of %L2 rows. Escape stops.").arg(done).arg(toDo));
    if (m_progressBar->isHidden()) {
        m_progressBar->setGeometry(1, 1, m_navigationFrame->width() - 2, 5);
        m_progressBar->show();
        m_progressBar->raise();
    }
}

void DiffWin::hideProgress()
{
    if (!m_progressTimer)
        return;
    m_progressTimer->stop();
    m_stopShortcut->setEnabled(false);
    m_progressBar->hide();
}

// Out-of-date differences are drawn in muted colours until the next comparison; the caller
// redraws the strip.
void DiffWin::setResultOutOfDate(bool outOfDate)
{
    if (outOfDate == m_resultOutOfDate)
        return;
    m_resultOutOfDate = outOfDate;
    m_strip->setOutOfDate(outOfDate);
    m_strip->setToolTip(outOfDate ? QStringLiteral("The comparison was stopped: these differences "
                                                   "are out of date until the texts change.")
                                  : QString());
}

} // namespace Tandor

#include "compare_window/DiffWin.h"

#include "compare_window/PairComparison.h"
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
    connect(m_stopShortcut, &QShortcut::activated, m_comparison, &PairComparison::stopComparison);
    connect(m_comparison, &PairComparison::stateChanged, this, &DiffWin::showProgress);
}

// Called as a comparison goes to the background or texts start coming, and then every progress
// step while either goes on: the comparison shows the engine's rows done out of the rows it
// expects, the coming texts a bar that only says work goes on.
void DiffWin::showProgress()
{
    const bool comparing = m_comparison->isComparing();
    if (!comparing && !m_comparison->isHeld()) {
        hideProgress();
        return;
    }
    m_stopShortcut->setEnabled(comparing);
    if (!m_progressTimer->isActive())
        m_progressTimer->start();
    if (m_comparison->busyMs() < quietRunMs)
        return;
    if (comparing) {
        const int64_t done = m_comparison->rowsDone();
        // Against the rows the run is expected to take, so that the bar does not fall back as
        // each of the engine's passes counts its rows.
        const int64_t toDo = m_comparison->rowsExpected();
        m_progressBar->setRange(0, progressRange);
        m_progressBar->setValue(toDo > 0 ? static_cast<int>(done * progressRange / toDo) : 0);
        m_progressBar->setToolTip(
            QStringLiteral("Comparing: %L1 of %L2 rows. Escape stops.").arg(done).arg(toDo));
    } else {
        m_progressBar->setRange(0, 0);
        m_progressBar->setToolTip(QStringLiteral("Loading the texts."));
    }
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

} // namespace Tandor

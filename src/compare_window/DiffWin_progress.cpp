#include "compare_window/DiffWin.h"

#include "compare_window/ComparisonRun.h"
#include "compare_window/ConnectorStrip.h"
#include "compare_window/DifferenceNavigator.h"
#include "compare_window/PaneMarks.h"
#include "widgets/FilledRect.h"

#include <QPointer>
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

std::shared_ptr<void> DiffWin::holdComparison()
{
    if (m_holds++ == 0)
        m_runClock.start();
    textsChanging();
    const QPointer<DiffWin> self(this);
    return std::shared_ptr<void>(nullptr, [self](void *) {
        if (self)
            self->releaseHold();
    });
}

// The comparison starts on the next turn of the event loop, once the caller that released the
// last hold has returned (a load returns before its texts are compared).
void DiffWin::releaseHold()
{
    if (--m_holds != 0)
        return;
    showProgress();
    QMetaObject::invokeMethod(this, &DiffWin::compareAfterHolds, Qt::QueuedConnection);
}

// Called as a comparison goes to the background or texts start coming, and then every progress
// step while either goes on: the comparison shows the engine's rows done out of the rows it
// expects, the coming texts a bar that only says work goes on.
void DiffWin::showProgress()
{
    if (!m_run && m_holds == 0) {
        hideProgress();
        return;
    }
    m_stopShortcut->setEnabled(m_run != nullptr);
    if (!m_progressTimer->isActive())
        m_progressTimer->start();
    if (m_runClock.elapsed() < quietRunMs)
        return;
    if (m_run) {
        const int64_t done = m_run->rowsDone();
        // Against the rows the run is expected to take, so that the bar does not fall back as
        // each of the engine's passes counts its rows.
        const int64_t toDo = m_run->rowsExpected();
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

// An out-of-date result is not drawn: the panes lose its marks and the strip its shapes (it is
// painted grey) until the comparison of the texts as they stand is applied. The caller redraws
// the strip.
void DiffWin::setResultOutOfDate(bool outOfDate)
{
    if (outOfDate == m_resultOutOfDate)
        return;
    m_resultOutOfDate = outOfDate;
    // The current difference is one of the old result.
    m_navigator->setOutOfDate(outOfDate);
    m_strip->setOutOfDate(outOfDate);
    Q_EMIT comparisonStateChanged();
    m_strip->setToolTip(outOfDate ? QStringLiteral("The texts are not compared yet.")
                                  : ConnectorStrip::usualToolTip());
    if (!outOfDate)
        return;
    m_paneMarks->setDifferences(nullptr);
    updateStrip();
}

} // namespace Tandor

#pragma once

#include <QObject>

class QProgressBar;
class QShortcut;
class QTimer;
class QWidget;

namespace Tandor {

class PairComparison;

// The progress of a long comparison: a thin bar along the top of `frame` (the navigation frame,
// over the buttons' upper rims, so that the buttons stay usable meanwhile), shown once a
// comparison or a hold has gone on for half a second, and Escape in `window`, which stops the
// comparison while one runs. It follows the comparison's stateChanged and, while either goes on,
// the engine's count of rows.
class ComparisonProgress : public QObject
{
    Q_OBJECT
public:
    ComparisonProgress(PairComparison &comparison, QWidget *frame, QWidget *window);

private:
    void showProgress();
    void hideProgress();

    PairComparison &m_comparison;
    QWidget *m_frame;
    QProgressBar *m_bar = nullptr;
    QTimer *m_timer = nullptr;
    QShortcut *m_stopShortcut = nullptr;
};

} // namespace Tandor

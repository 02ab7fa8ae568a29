#pragma once

#include <QLabel>

namespace Tandor {

// The count of differences in the window's status line: "difference 3 of 41" while the panes
// stand at a difference the navigation moved them to, "41 differences" otherwise. While the texts
// are being compared, or their last comparison was stopped, no count is known and it says so; while
// they wait for data from a pipe, it says which.
class DifferenceCounter : public QLabel
{
    Q_OBJECT
public:
    enum class Result { Current, Comparing, Stopped };

    explicit DifferenceCounter(QWidget *parent = nullptr);

    // What the counter says of `count` differences with difference `current` (0-based, -1 for
    // none) current.
    static QString textFor(Result result, int count, int current);
    void setCount(Result result, int count, int current);
    // While the texts wait for data from `source` (a pipe a launch reads), the counter names it in
    // place of "comparing…"; an empty source ends that.
    void setAwaited(const QString &source);

private:
    void show(const QString &text);

    QString m_awaited;
};

} // namespace Tandor

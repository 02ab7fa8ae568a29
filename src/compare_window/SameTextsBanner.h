#pragma once

#include <QObject>

class QLabel;
class QPushButton;
class QString;
class QWidget;

namespace Tandor {

class EdgeLocks;
class PairComparison;

// "All lines same !!" over the navigation buttons, shown exactly when the last comparison found no
// difference, whatever changed the texts (a load, an encoding choice or typing); beside it, when
// the lines are the same but end differently, the note "line endings differ". The pane line model
// takes CR, LF and CR LF each for one line end, so texts with the same lines may still end them
// differently; the banner keeps its words, and the note and both tooltips say how.
class SameTextsBanner : public QObject
{
    Q_OBJECT
public:
    // The banner and the note stand in `background`, held by `locks`, and follow the results
    // of `comparison`.
    SameTextsBanner(const PairComparison &comparison, QWidget *background, EdgeLocks &locks,
                    QObject *parent = nullptr);

    // Moves the banner's left edge to `left` (content coordinates); the note keeps beside it.
    void setLeft(int left);

private:
    void show(bool same, const QString &lineEndings);

    EdgeLocks &m_locks;
    QPushButton *m_banner = nullptr;
    QLabel *m_note = nullptr;
};

} // namespace Tandor

#pragma once

#include "aux_windows/TextWindow.h"

class QTextEdit;

namespace Tandor {

// The Manual window: a short user guide in a read-only text area. A close that is not part of
// quitting only hides it, so the one instance keeps its scroll position and size for the run.
class ManualWindow : public TextWindow
{
    Q_OBJECT
public:
    explicit ManualWindow(WindowHost &host, QWidget *parent = nullptr);
    ~ManualWindow() override;

    QTextEdit *manualText() const { return m_manualText; }

private:
    QTextEdit *m_manualText = nullptr;
};

} // namespace Tandor

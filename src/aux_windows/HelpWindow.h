#pragma once

#include "aux_windows/TextWindow.h"

class QTextEdit;

// The Manual window: a short user guide in a read-only text area. A close that is not part of
// quitting only hides it, so the one instance keeps its scroll position and size for the run.
class HelpWindow : public TextWindow
{
    Q_OBJECT
public:
    // The single-instance accessor: the live window, created when there is none.
    static HelpWindow *instance();

    explicit HelpWindow(QWidget *parent = nullptr);
    ~HelpWindow() override;

    QTextEdit *TextArea1() const { return m_textArea1; }

private:
    QTextEdit *m_textArea1 = nullptr;
};

#pragma once

#include <QMainWindow>

class QAction;
class QTextEdit;

// The Manual window: a short user guide in a read-only text area. A close that is not part of
// quitting only hides it, so the one instance keeps its scroll position and size for the run.
class HelpWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The single-instance accessor: the live window, created when there is none.
    static HelpWindow *instance();

    explicit HelpWindow(QWidget *parent = nullptr);
    ~HelpWindow() override;

    // Shows the window (building it on first use) and brings it to the front.
    void showAndRaise();

    QTextEdit *TextArea1() const { return m_textArea1; }
    // The item of that name on this window's menu bar ("FileClose", "HelpAbout", ...).
    QAction *menuItem(const QString &name) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // File > Close: a close request, which Event_CancelClose turns into hiding.
    bool _FileClose_Action();
    // Any close request: refuses it (true) and hides the window unless the application is quitting.
    bool Event_CancelClose(bool appQuitting);

    QTextEdit *m_textArea1 = nullptr;
};

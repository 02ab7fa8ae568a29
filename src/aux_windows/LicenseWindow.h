#pragma once

#include <QMainWindow>

#include <array>

class QAction;
class QLabel;
class QPlainTextEdit;
class LinkLabel;

// The Copyright window: the licence text and three credits with mail and web links. A close that
// is not part of quitting only hides it, so the one instance keeps its state for the run.
class LicenseWindow : public QMainWindow
{
    Q_OBJECT
public:
    // The single-instance accessor: the live window, created when there is none.
    static LicenseWindow *instance();

    explicit LicenseWindow(QWidget *parent = nullptr);
    ~LicenseWindow() override;

    // Shows the window (building it on first use) and brings it to the front.
    void showAndRaise();

    QPlainTextEdit *TextArea1() const { return m_textArea[0]; }
    QPlainTextEdit *TextArea2() const { return m_textArea[1]; }
    QPlainTextEdit *TextArea3() const { return m_textArea[2]; }
    // Label1 to Label9.
    QLabel *label(int number) const { return m_labels.at(number - 1); }
    // The control arrays, elements 0 to 2, one per credit.
    LinkLabel *MailText(int index) const { return m_mailText.at(index); }
    LinkLabel *URLText(int index) const { return m_urlText.at(index); }
    // The item of that name on this window's menu bar ("FileClose", "HelpAbout", ...).
    QAction *menuItem(const QString &name) const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();

    // File > Close: a close request, which Event_CancelClose turns into hiding.
    bool _FileClose_Action();
    // Any close request: refuses it (true) and hides the window unless the application is quitting.
    bool Event_CancelClose(bool appQuitting);

    std::array<QPlainTextEdit *, 3> m_textArea{};
    std::array<QLabel *, 9> m_labels{};
    std::array<LinkLabel *, 3> m_mailText{};
    std::array<LinkLabel *, 3> m_urlText{};
};

#pragma once

#include <QDialog>
#include <QPointer>

class QEventLoop;
class QLabel;
class FilledRect;
class LinkLabel;

// The About window: icon, name, version, description, copyright line and the two support links.
// Shown modally by Help > About; a key press or a click anywhere hides it, which ends the modal
// state, and the hidden instance is shown again next time. Its close button closes it for good.
class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    // The single-instance accessor: the live window, created when there is none.
    static AboutWindow *instance();

    explicit AboutWindow(QWidget *parent = nullptr);
    ~AboutWindow() override;

    // Shows the window modally; returns when it is dismissed (hidden) or closed.
    void showModal();

    // "Version " followed by the application's short version string, and nothing else.
    static QString versionLine(const QString &shortVersion);
    // The application's short version string (the project's version).
    static QString shortVersionString();

    QLabel *Canvas1() const { return m_canvas1; }
    QLabel *AppNameTxt() const { return m_appNameTxt; }
    QLabel *VerText() const { return m_verText; }
    QLabel *Label1() const { return m_label1; }
    FilledRect *Rectangle1() const { return m_rectangle1; }
    QLabel *Label2() const { return m_label2; }
    QLabel *Label3() const { return m_label3; }
    LinkLabel *URLText() const { return m_urlText; }
    LinkLabel *MailText() const { return m_mailText; }
    FilledRect *Rectangle2() const { return m_rectangle2; }
    QLabel *Label4() const { return m_label4; }
    QLabel *Label5() const { return m_label5; }
    QLabel *Label6() const { return m_label6; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildControls();

    // A key pressed while the canvas has the focus: hides the window. Returns false: the key is
    // not reported as handled.
    bool Canvas1_KeyDown(const QString &key);
    // A press anywhere on the window (labels and rectangles pass theirs on): hides the window.
    bool Event_MouseDown(const QPoint &position);
    void AppNameTxt_Open();
    void VerText_Open();

    QLabel *m_canvas1 = nullptr;
    QLabel *m_appNameTxt = nullptr;
    QLabel *m_verText = nullptr;
    QLabel *m_label1 = nullptr;
    FilledRect *m_rectangle1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_label3 = nullptr;
    LinkLabel *m_urlText = nullptr;
    LinkLabel *m_mailText = nullptr;
    FilledRect *m_rectangle2 = nullptr;
    QLabel *m_label4 = nullptr;
    QLabel *m_label5 = nullptr;
    QLabel *m_label6 = nullptr;

    QPointer<QEventLoop> m_modalLoop;
};

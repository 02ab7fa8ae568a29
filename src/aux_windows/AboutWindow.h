#pragma once

#include <QDialog>
#include <QPointer>

class QEventLoop;
class QLabel;

namespace Tandor {

class FilledRect;
class LinkLabel;

// The About window: icon, name, version, description, copyright line and the two support links.
// Shown modally by Help > About; a key press or a click anywhere hides it, which ends the modal
// state, and the hidden instance is shown again next time. Its close button closes it for good.
class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);
    ~AboutWindow() override;

    // Shows the window modally; returns when it is dismissed (hidden) or closed.
    void showModal();

    // "Version " followed by the application's short version string, and nothing else.
    static QString versionLine(const QString &shortVersion);
    // The application's short version string (the project's version).
    static QString shortVersionString();

    QLabel *icon() const { return m_icon; }
    QLabel *appName() const { return m_appName; }
    QLabel *version() const { return m_version; }
    QLabel *copyrightLine() const { return m_copyrightLine; }
    FilledRect *supportFrame() const { return m_supportFrame; }
    QLabel *supportCaption() const { return m_supportCaption; }
    QLabel *mailCaption() const { return m_mailCaption; }
    LinkLabel *supportLink() const { return m_supportLink; }
    LinkLabel *mailLink() const { return m_mailLink; }
    FilledRect *descriptionFrame() const { return m_descriptionFrame; }
    QLabel *descriptionLine() const { return m_descriptionLine; }
    QLabel *encodingSupportLine() const { return m_encodingSupportLine; }
    QLabel *dismissHint() const { return m_dismissHint; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildControls();

    QLabel *m_icon = nullptr;
    QLabel *m_appName = nullptr;
    QLabel *m_version = nullptr;
    QLabel *m_copyrightLine = nullptr;
    FilledRect *m_supportFrame = nullptr;
    QLabel *m_supportCaption = nullptr;
    QLabel *m_mailCaption = nullptr;
    LinkLabel *m_supportLink = nullptr;
    LinkLabel *m_mailLink = nullptr;
    FilledRect *m_descriptionFrame = nullptr;
    QLabel *m_descriptionLine = nullptr;
    QLabel *m_encodingSupportLine = nullptr;
    QLabel *m_dismissHint = nullptr;

    QPointer<QEventLoop> m_modalLoop;
};

} // namespace Tandor

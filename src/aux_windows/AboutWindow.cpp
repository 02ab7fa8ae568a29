/*
 * Builds a fixed-size dialog from absolutely placed labels, rectangles and links, and runs it as
 * an application-modal window in a nested event loop. The constructor makes the controls once;
 * showModal shows the window and waits. A click, a key on the icon or the close button leads to
 * hideEvent, which quits the loop so that showModal can return. The pointer to the running loop is
 * the state these methods share.
 */
#include "aux_windows/AboutWindow.h"

#include "aux_windows/TandorIcon.h"
#include "widgets/FilledRect.h"
#include "widgets/LinkLabel.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace Tandor {

namespace {

const QColor kBlack(0x00, 0x00, 0x00);
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kGrey(0x99, 0x99, 0x99);

const QString kSupportPage = QStringLiteral("https://tandor.example.org/support/");
const QString kSupportMail = QStringLiteral("tandor@example.org");

// Text sizes are given in pixels, so the texts fit the controls' fixed pixel heights.
struct Style
{
    int pixelSize = 0; // 0: the system font's default size
    bool bold = false;
    bool italic = false;
    QColor colour = kBlack;
    // Horizontal part only; applyStyle adds the vertical centring.
    Qt::Alignment alignment = Qt::AlignLeft;
};

void applyStyle(QLabel *label, const Style &style)
{
    QFont f = label->font();
    if (style.pixelSize > 0)
        f.setPixelSize(style.pixelSize);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    label->setFont(f);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, style.colour);
    label->setPalette(pal);
    label->setAlignment(style.alignment | Qt::AlignVCenter);
}

// Hands the control back with its own type, so creation and placing fit in one expression. The
// position counts from the parent's corner.
template<typename T>
T *place(T *control, const char *name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

QLabel *makeLabel(QWidget *window, const char *name, QRect r, const QString &text,
                  const Style &style)
{
    auto *label = place(new QLabel(text, window), name, r.x(), r.y(), r.width(), r.height());
    applyStyle(label, style);
    return label;
}

} // namespace

// CustomizeWindowHint turns off the default title-bar hints, so just those listed here are asked
// for; a maximise button is not among them.
AboutWindow::AboutWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutWindow"));
    // The close button ends the instance; a click or a key only hides it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About Tandor"));
    // The coordinates in buildControls are measured for this size. The centred controls share the
    // middle at 190: the icon spans 126 to 254, the name 115 to 265.
    setFixedSize(380, 400);
    setSizeGripEnabled(false);
    buildControls();
}

// The base destructor hides a visible window after this class's part is gone, so hideEvent below
// is not reached then; without this quit, showModal would go on waiting.
AboutWindow::~AboutWindow()
{
    if (m_modalLoop)
        m_modalLoop->quit();
}

void AboutWindow::buildControls()
{
    m_icon = place(new QLabel(this), "icon", 126, 19, 128, 128);
    m_icon->setPixmap(TandorIcon());
    m_icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The only control that takes the focus, so it receives the key presses.
    m_icon->setFocusPolicy(Qt::StrongFocus);
    m_icon->installEventFilter(this);

    m_appName = makeLabel(this, "appName", {115, 162, 150, 30}, QStringLiteral("Tandor"),
                          {24, false, false, kBlack, Qt::AlignHCenter});
    m_version = makeLabel(this, "version", {115, 193, 150, 20}, versionLine(shortVersionString()),
                          {0, false, false, kBlack, Qt::AlignHCenter});
    m_copyrightLine =
        makeLabel(this, "copyrightLine", {74, 283, 232, 30},
                  QStringLiteral("Copyright \u00A9 2006-2024 Taro Yamada\nAll rights reserved."),
                  {10, false, false, kBlack, Qt::AlignHCenter});

    // Made before the captions and links that lie on it, because later siblings are stacked above
    // earlier ones. It spans 316 to 376 and holds the rows at 325 and 353.
    m_supportFrame = place(new FilledRect(kWhite, kBlack, this), "supportFrame", 10, 316, 360, 60);
    m_supportCaption =
        makeLabel(this, "supportCaption", {20, 325, 60, 20}, QStringLiteral("Support:"),
                  {12, false, false, kBlack, Qt::AlignRight});
    m_mailCaption = makeLabel(this, "mailCaption", {20, 353, 60, 20}, QStringLiteral("E-Mail:"),
                              {12, false, false, kBlack, Qt::AlignRight});
    m_mailCaption->setToolTip(
        QStringLiteral("ご質問だけでなく、ご意見ご感想などもどしどしお寄せください"));

    m_supportLink =
        place(new LinkLabel(LinkLabel::Target::Web, this), "supportLink", 93, 325, 270, 20);
    m_supportLink->setText(kSupportPage);
    m_mailLink = place(new LinkLabel(LinkLabel::Target::Mail, this), "mailLink", 93, 353, 138, 20);
    m_mailLink->setText(kSupportMail);
    // makeLabel does not make the links, so the captions' 12-pixel size and vertical centring are
    // repeated here to keep each pair level.
    for (LinkLabel *link : {m_supportLink, m_mailLink}) {
        QFont f = link->font();
        f.setPixelSize(12);
        link->setFont(f);
        link->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_supportLink->setToolTip(QStringLiteral("Jump to the support page"));
    m_mailLink->setToolTip(QStringLiteral("Make new mail to the author"));

    m_descriptionFrame =
        place(new FilledRect(kGrey, kGrey, this), "descriptionFrame", 55, 215, 270, 58);
    m_descriptionLine = makeLabel(this, "descriptionLine", {65, 226, 250, 20},
                                  QStringLiteral("Text Compare Utility"),
                                  {14, false, false, kWhite, Qt::AlignHCenter});
    m_encodingSupportLine = makeLabel(this, "encodingSupportLine", {65, 250, 250, 20},
                                      QStringLiteral("( with TextEncoding Support )"),
                                      {0, false, false, kWhite, Qt::AlignHCenter});

    m_dismissHint =
        makeLabel(this, "dismissHint", {10, 385, 360, 16},
                  QStringLiteral("\"Click Anywhere\" or \"Hit Any Key\" to close this window."),
                  {10, true, true, kBlack, Qt::AlignHCenter});

    m_icon->setFocus();
}

QString AboutWindow::versionLine(const QString &shortVersion)
{
    return QStringLiteral("Version ") + shortVersion;
}

QString AboutWindow::shortVersionString()
{
    return QStringLiteral(TANDOR_VERSION_STRING);
}

void AboutWindow::showModal()
{
    // A call while the window is already modal brings it to the front and returns at once, without
    // waiting for the dismissal.
    if (m_modalLoop) {
        raise();
        activateWindow();
        return;
    }
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    // Repeated for each showing: without the focus on the icon, a key would not pass through
    // eventFilter, and keyPressEvent does not hide the window.
    m_icon->setFocus();

    QEventLoop loop;
    m_modalLoop = &loop;
    // The window can be destroyed while the loop runs, as closing it deletes it. The guard then
    // reads null and the member is left alone.
    const QPointer<AboutWindow> self(this);
    loop.exec(QEventLoop::DialogExec);
    if (self)
        m_modalLoop = nullptr;
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A key pressed while the icon has the focus hides the window; the key is not taken.
    if (watched == m_icon && event->type() == QEvent::KeyPress)
        hide();
    return QDialog::eventFilter(watched, event);
}

void AboutWindow::mousePressEvent(QMouseEvent *event)
{
    // A press anywhere on the window (labels and rectangles pass theirs on) hides it.
    hide();
    event->ignore();
}

void AboutWindow::keyPressEvent(QKeyEvent *event)
{
    // Not QDialog's: its Escape would close the window for good, and a key only hides it.
    event->ignore();
}

// Runs within hide(), but quit only marks the loop to end: showModal resumes once the current
// handler has finished. The check covers a window shown without showModal.
void AboutWindow::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (m_modalLoop)
        m_modalLoop->quit();
}

} // namespace Tandor

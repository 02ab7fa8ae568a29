#include "aux_windows/AboutWindow.h"

#include "app/LiveWindows.h"
#include "aux_windows/LinkLabel.h"
#include "aux_windows/TandorIcon.h"
#include "compare_window/FilledRect.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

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

template<typename T>
T *place(T *control, const char *name, int left, int top, int width, int height)
{
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

QLabel *makeLabel(QWidget *window, const char *name, QRect r, const QString &text, const Style &style)
{
    auto *label = place(new QLabel(text, window), name, r.x(), r.y(), r.width(), r.height());
    applyStyle(label, style);
    return label;
}

} // namespace

AboutWindow *AboutWindow::instance()
{
    if (AboutWindow *live = findLiveWindow<AboutWindow>())
        return live;
    return new AboutWindow;
}

AboutWindow::AboutWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                          | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("AboutWindow"));
    // The close button ends the instance; a click or a key only hides it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About Tandor"));
    setFixedSize(380, 400);
    setSizeGripEnabled(false);
    buildControls();
    AppNameTxt_Open();
    VerText_Open();
}

AboutWindow::~AboutWindow()
{
    if (m_modalLoop)
        m_modalLoop->quit();
}

void AboutWindow::buildControls()
{
    m_canvas1 = place(new QLabel(this), "Canvas1", 126, 19, 128, 128);
    m_canvas1->setPixmap(TandorIcon());
    m_canvas1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The only control that takes the focus, so it receives the key presses.
    m_canvas1->setFocusPolicy(Qt::StrongFocus);
    m_canvas1->installEventFilter(this);

    m_appNameTxt = makeLabel(this, "AppNameTxt", {115, 162, 150, 30}, QStringLiteral("Tandor"),
                             {24, false, false, kBlack, Qt::AlignHCenter});
    m_verText = makeLabel(this, "VerText", {115, 193, 150, 20}, QStringLiteral("Version ###"),
                          {0, false, false, kBlack, Qt::AlignHCenter});
    m_label1 = makeLabel(this, "Label1", {74, 283, 232, 30},
                         QStringLiteral("Copyright \u00A9 2006-2024 Taro Yamada\nAll rights reserved."),
                         {10, false, false, kBlack, Qt::AlignHCenter});

    m_rectangle1 = place(new FilledRect(kWhite, kBlack, this), "Rectangle1", 10, 316, 360, 60);
    m_label2 = makeLabel(this, "Label2", {20, 325, 60, 20}, QStringLiteral("Support:"),
                         {12, false, false, kBlack, Qt::AlignRight});
    m_label3 = makeLabel(this, "Label3", {20, 353, 60, 20}, QStringLiteral("E-Mail:"),
                         {12, false, false, kBlack, Qt::AlignRight});
    m_label3->setToolTip(
        QStringLiteral("ご質問だけでなく、ご意見ご感想などもどしどしお寄せください"));

    m_urlText = place(new LinkLabel(LinkLabel::Target::Web, this), "URLText", 93, 325, 270, 20);
    m_urlText->setText(kSupportPage);
    m_mailText = place(new LinkLabel(LinkLabel::Target::Mail, this), "MailText", 93, 353, 138, 20);
    m_mailText->setText(kSupportMail);
    for (LinkLabel *link : {m_urlText, m_mailText}) {
        QFont f = link->font();
        f.setPixelSize(12);
        link->setFont(f);
        link->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    m_urlText->setToolTip(QStringLiteral("Jump to the support page"));
    m_mailText->setToolTip(QStringLiteral("Make new mail to the author"));

    m_rectangle2 = place(new FilledRect(kGrey, kGrey, this), "Rectangle2", 55, 215, 270, 58);
    m_label4 = makeLabel(this, "Label4", {65, 226, 250, 20}, QStringLiteral("Text Compare Utility"),
                         {14, false, false, kWhite, Qt::AlignHCenter});
    m_label5 = makeLabel(this, "Label5", {65, 250, 250, 20},
                         QStringLiteral("( with TextEncoding Support )"),
                         {0, false, false, kWhite, Qt::AlignHCenter});

    m_label6 = makeLabel(this, "Label6", {10, 385, 360, 16},
                         QStringLiteral("\"Click Anywhere\" or \"Hit Any Key\" to close this window."),
                         {10, true, true, kBlack, Qt::AlignHCenter});

    m_canvas1->setFocus();
}

QString AboutWindow::versionLine(const QString &shortVersion)
{
    return QStringLiteral("Version ") + shortVersion;
}

QString AboutWindow::shortVersionString()
{
    return QStringLiteral(TANDOR_VERSION_STRING);
}

void AboutWindow::AppNameTxt_Open() {}

void AboutWindow::VerText_Open()
{
    m_verText->setText(versionLine(shortVersionString()));
}

void AboutWindow::showModal()
{
    if (m_modalLoop) {
        raise();
        activateWindow();
        return;
    }
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    m_canvas1->setFocus();

    QEventLoop loop;
    m_modalLoop = &loop;
    const QPointer<AboutWindow> self(this);
    loop.exec(QEventLoop::DialogExec);
    if (self)
        m_modalLoop = nullptr;
}

bool AboutWindow::Canvas1_KeyDown(const QString &)
{
    hide();
    return false;
}

bool AboutWindow::Event_MouseDown(const QPoint &)
{
    hide();
    return false;
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_canvas1 && event->type() == QEvent::KeyPress)
        return Canvas1_KeyDown(static_cast<QKeyEvent *>(event)->text());
    return QDialog::eventFilter(watched, event);
}

void AboutWindow::mousePressEvent(QMouseEvent *event)
{
    Event_MouseDown(event->position().toPoint());
    event->ignore();
}

void AboutWindow::keyPressEvent(QKeyEvent *event)
{
    // Not QDialog's: its Escape would close the window for good, and a key only hides it.
    event->ignore();
}

void AboutWindow::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    if (m_modalLoop)
        m_modalLoop->quit();
}

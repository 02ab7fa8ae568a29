/*
 * Lays out the licence text and three credits, each with a heading, a mail link and a web link, on
 * the content widget of the base window. The constructor runs buildControls once, taking the texts
 * from AuxTexts and Credits; stored CRs become line feeds on the way into labels and text areas.
 * Each control gets a fixed rectangle plus the edges it is locked to, which decide how it follows
 * a resize.
 */
#include "aux_windows/CopyrightWindow.h"

#include "aux_windows/AuxTexts.h"
#include "aux_windows/Credits.h"
#include "aux_windows/ReadOnlyTextArea.h"
#include "widgets/LinkLabel.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace Tandor {

namespace {

using Locks = EdgeLocks::Locks;

constexpr Locks kNone{};
constexpr Locks kBottom = EdgeLocks::Bottom;
constexpr Locks kSides = EdgeLocks::Left | EdgeLocks::Right;
constexpr Locks kSidesBottom = EdgeLocks::Left | EdgeLocks::Right | EdgeLocks::Bottom;
constexpr Locks kAll = EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom;

// A top-aligned label that shows only as many lines as its height holds whole: the credit headings
// hold three lines of which their 18 pixels show the first; the clip keeps the next line from
// peeping in.
class WholeLinesLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    // Works out the clip anew on each resize, since it depends on width and height. With a line
    // spacing of 15, a height of 18 holds 18 / 15 = 1 line; a text with two line feeds has three,
    // so the label is masked to its top 15 pixels. A one-line text gets no mask. A text or font
    // changed later without a resize keeps the old clip.
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        const int lineSpacing = fontMetrics().lineSpacing();
        const int lines = qMax(1, height() / lineSpacing);
        if (text().count(QLatin1Char('\n')) + 1 > lines)
            setMask(QRegion(0, 0, width(), lines * lineSpacing));
        else
            clearMask();
    }
};

QLabel *plainLabel(QWidget *content, const QString &text)
{
    // Converted first, because resizeEvent counts line feeds; a text still holding CRs would pass
    // for one line.
    auto *label = new WholeLinesLabel(AuxTexts::forDisplay(text), content);
    // A heading holds three lines but shows only its first.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x00));
    label->setPalette(pal);
    return label;
}

QPlainTextEdit *textArea(QWidget *content, const QString &text)
{
    auto *area = new QPlainTextEdit(content);
    setUpReadOnlyTextArea(area);
    area->setPlainText(AuxTexts::forDisplay(text));
    return area;
}

} // namespace

// The rectangles in buildControls fit the first size: 20 + 510 + 20 = 550 across, and the last
// text area ends at 484 + 84 = 568, 18 above the bottom.
CopyrightWindow::CopyrightWindow(WindowHost &host, QWidget *parent)
    : TextWindow(host, QStringLiteral("CopyrightWindow"), QStringLiteral("Copyright"),
                 QSize(550, 586), QSize(400, 500), parent)
{
    buildControls();
}

// Nothing to free: the arrays hold plain pointers to children of the content widget, which deletes
// them.
CopyrightWindow::~CopyrightWindow() = default;

void CopyrightWindow::buildControls()
{
    // The local hides the method of the same name from its own initialiser on, so the explicit
    // this is needed.
    QWidget *content = this->content();
    const auto &credits = Credits::all();
    auto place = [this](QWidget *control, const QString &name, QRect rect, Locks locks) {
        control->setObjectName(name);
        control->setGeometry(rect);
        lock(control, locks);
    };

    // In creation order.
    m_textArea[0] = textArea(content, AuxTexts::license());
    place(m_textArea[0], QStringLiteral("licenseText"), {20, 74, 510, 178}, kAll);
    m_creditHeadings[0] = plainLabel(content, credits[0].heading);
    place(m_creditHeadings[0], QStringLiteral("creditHeading1"), {20, 14, 510, 18}, kSides);
    m_creditHeadings[1] = plainLabel(content, credits[1].heading);
    place(m_creditHeadings[1], QStringLiteral("creditHeading2"), {20, 266, 510, 18}, kSidesBottom);
    m_textArea[1] = textArea(content, Credits::aboutTheCode());
    place(m_textArea[1], QStringLiteral("codeCreditText"), {20, 325, 510, 84}, kSidesBottom);
    m_creditHeadings[2] = plainLabel(content, credits[2].heading);
    place(m_creditHeadings[2], QStringLiteral("creditHeading3"), {20, 425, 510, 18}, kSidesBottom);
    m_textArea[2] = textArea(content, Credits::makersNote());
    place(m_textArea[2], QStringLiteral("makersNoteText"), {20, 484, 510, 84}, kSidesBottom);

    struct LinkPlace
    {
        QRect mail;
        QRect web;
        Locks locks;
    };
    // In the order of the credits. Each web link starts where its mail link ends, as in 33 + 20 =
    // 53.
    const std::array<LinkPlace, 3> links{{
        {{80, 33, 240, 20}, {80, 53, 311, 20}, kNone},
        {{80, 284, 265, 20}, {80, 304, 230, 20}, kBottom},
        {{80, 443, 250, 20}, {80, 463, 301, 20}, kBottom},
    }};
    for (size_t i = 0; i < links.size(); ++i) {
        m_mailLinks[i] = new LinkLabel(LinkLabel::Target::Mail, content);
        m_mailLinks[i]->setText(credits[i].mail);
        place(m_mailLinks[i], QStringLiteral("mailLink"), links[i].mail, links[i].locks);
        m_webLinks[i] = new LinkLabel(LinkLabel::Target::Web, content);
        m_webLinks[i]->setText(credits[i].web);
        place(m_webLinks[i], QStringLiteral("webLink"), links[i].web, links[i].locks);
    }

    struct Caption
    {
        const char *text;
        int top;
        Locks locks;
    };
    // The "(URL)" caption of credit 3, has no lock: it stays put while its link moves.
    const std::array<Caption, 6> captions{{
        {"(Mail)", 33, kNone},
        {"(URL)", 53, kNone},
        {"(Mail)", 284, kBottom},
        {"(URL)", 304, kBottom},
        {"(Mail)", 443, kBottom},
        {"(URL)", 463, kNone},
    }};
    // Two captions a credit, mail at an even index and web at the next: the third credit has 4 and
    // 5, named linkCaption5 and linkCaption6.
    for (size_t i = 0; i < captions.size(); ++i) {
        m_linkCaptions[i] = plainLabel(content, QString::fromLatin1(captions[i].text));
        m_linkCaptions[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        place(m_linkCaptions[i], QStringLiteral("linkCaption%1").arg(i + 1),
              {35, captions[i].top, 40, 20}, captions[i].locks);
    }
}

} // namespace Tandor

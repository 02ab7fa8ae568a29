#pragma once

#include "aux_windows/TextWindow.h"

#include <array>

class QLabel;
class QPlainTextEdit;

namespace Tandor {

class LinkLabel;

// The Copyright window: the licence text and three credits with mail and web links. A close that
// is not part of quitting only hides it, so the one instance keeps its state for the run.
class CopyrightWindow : public TextWindow
{
    Q_OBJECT
public:
    explicit CopyrightWindow(WindowHost &host, QWidget *parent = nullptr);
    ~CopyrightWindow() override;

    QPlainTextEdit *licenseText() const { return m_textArea[0]; }
    QPlainTextEdit *codeCreditText() const { return m_textArea[1]; }
    QPlainTextEdit *makersNoteText() const { return m_textArea[2]; }
    // The heading of credit `index` (0 to 2), and the "(Mail)" and "(URL)" captions of the links,
    // two a credit, in order (0 to 5).
    QLabel *creditHeading(int index) const { return m_creditHeadings.at(index); }
    QLabel *linkCaption(int index) const { return m_linkCaptions.at(index); }
    // The control arrays, elements 0 to 2, one per credit.
    LinkLabel *mailLink(int index) const { return m_mailLinks.at(index); }
    LinkLabel *webLink(int index) const { return m_webLinks.at(index); }

private:
    void buildControls();

    std::array<QPlainTextEdit *, 3> m_textArea{};
    std::array<QLabel *, 3> m_creditHeadings{};
    std::array<QLabel *, 6> m_linkCaptions{};
    std::array<LinkLabel *, 3> m_mailLinks{};
    std::array<LinkLabel *, 3> m_webLinks{};
};

} // namespace Tandor

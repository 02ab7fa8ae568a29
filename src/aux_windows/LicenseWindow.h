#pragma once

#include "aux_windows/TextWindow.h"

#include <array>

class QLabel;
class QPlainTextEdit;
class LinkLabel;

// The Copyright window: the licence text and three credits with mail and web links. A close that
// is not part of quitting only hides it, so the one instance keeps its state for the run.
class LicenseWindow : public TextWindow
{
    Q_OBJECT
public:
    // The single-instance accessor: the live window, created when there is none.
    static LicenseWindow *instance();

    explicit LicenseWindow(QWidget *parent = nullptr);
    ~LicenseWindow() override;

    QPlainTextEdit *TextArea1() const { return m_textArea[0]; }
    QPlainTextEdit *TextArea2() const { return m_textArea[1]; }
    QPlainTextEdit *TextArea3() const { return m_textArea[2]; }
    // Label1 to Label9.
    QLabel *label(int number) const { return m_labels.at(number - 1); }
    // The control arrays, elements 0 to 2, one per credit.
    LinkLabel *MailText(int index) const { return m_mailText.at(index); }
    LinkLabel *URLText(int index) const { return m_urlText.at(index); }

private:
    void buildControls();

    std::array<QPlainTextEdit *, 3> m_textArea{};
    std::array<QLabel *, 9> m_labels{};
    std::array<LinkLabel *, 3> m_mailText{};
    std::array<LinkLabel *, 3> m_urlText{};
};

#pragma once

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

namespace Tandor {

// The small dialog of Go to Line: asks for a line number of one text, 1-based as the line numbers
// in the gutter. A number past the last line means the last line; anything that is not a whole
// number of at least 1 is refused, with a word of why, and the dialog stays open.
class GoToLineDialog : public QDialog
{
    Q_OBJECT
public:
    explicit GoToLineDialog(QWidget *parent = nullptr);

    // The line (0-based) that `text` asks for in a text of `lineCount` lines; empty for input that
    // is not a line number.
    static std::optional<int> lineFor(const QString &text, int lineCount);

    // Opens the dialog (window-modal, without blocking) for text `side` (0 for A) of `lineCount`
    // lines, the number field holding `current` (1-based) selected.
    void ask(int side, int lineCount, int current);

    QLineEdit *input() const { return m_input; }
    QLabel *problem() const { return m_problem; }

Q_SIGNALS:
    // The user asked for line `line` (0-based, within the text) of text `side`.
    void lineChosen(int side, int line);

public Q_SLOTS:
    void accept() override;

private:
    QLabel *m_prompt = nullptr;
    QLineEdit *m_input = nullptr;
    QLabel *m_problem = nullptr;
    // The text asked about, as the dialog shows it until it is asked again.
    int m_side = 0;
    int m_lineCount = 1;
};

} // namespace Tandor

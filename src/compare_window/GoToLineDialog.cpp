/*
 * Asks for a line number and reports the answer through lineChosen. The constructor builds the
 * widgets; ask stores the side and line count, fills in the fields and opens the dialog without
 * waiting. accept then has lineFor turn the typed text into a 0-based line: an answer closes the
 * dialog and emits the signal, while refused text brings up the problem label and leaves the
 * dialog open.
 */
#include "compare_window/GoToLineDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Tandor {

GoToLineDialog::GoToLineDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("goToLineDialog"));
    setWindowTitle(QStringLiteral("Go to Line"));
    setWindowModality(Qt::WindowModal);

    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("goToLinePrompt"));
    m_input = new QLineEdit(this);
    m_input->setObjectName(QStringLiteral("goToLineInput"));
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("goToLineProblem"));
    QPalette pal = m_problem->palette();
    pal.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    m_problem->setPalette(pal);
    m_problem->hide();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Go"));
    connect(buttons, &QDialogButtonBox::accepted, this, &GoToLineDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &GoToLineDialog::reject);
    // textEdited comes from the user's typing and not from setText, so ask has to hide the message
    // itself.
    connect(m_input, &QLineEdit::textEdited, m_problem, &QWidget::hide);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_prompt);
    layout->addWidget(m_input);
    layout->addWidget(m_problem);
    layout->addWidget(buttons);
    // Holds the dialog to its size hint, so it grows when the problem label appears and shrinks
    // when it goes.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// Blanks around the number are forgiven; signs, fractions and other characters are not.
std::optional<int> GoToLineDialog::lineFor(const QString &text, int lineCount)
{
    const QString number = text.trimmed();
    // all_of is true for an empty range, so blank input needs its own test.
    if (number.isEmpty() || !std::all_of(number.begin(), number.end(), [](QChar c) {
            return c >= QLatin1Char('0') && c <= QLatin1Char('9');
        }))
        return std::nullopt;
    // Too many digits for a number is a line past the end all the same.
    bool fits = false;
    const qlonglong line = number.toLongLong(&fits);
    if (fits && line < 1)
        return std::nullopt;
    const int last = std::max(lineCount, 1) - 1;
    // The minimum is taken in 64 bits, before the narrowing to int. With 10 lines, "12" gives
    // min(11, 9) = 9, the last line.
    return fits ? int(std::min<qlonglong>(line - 1, last)) : last;
}

void GoToLineDialog::ask(int side, int lineCount, int current)
{
    m_side = side;
    m_lineCount = lineCount;
    m_prompt->setText(QStringLiteral("Line of text %1 (1 to %2):")
                          .arg(QChar(side == 0 ? 'A' : 'B'))
                          .arg(std::max(lineCount, 1)));
    m_input->setText(QString::number(current));
    m_input->selectAll();
    m_input->setFocus();
    m_problem->hide();
    open();
}

void GoToLineDialog::accept()
{
    const std::optional<int> line = lineFor(m_input->text(), m_lineCount);
    if (!line) {
        m_problem->setText(QStringLiteral("Not a line number: type a whole number from 1 to %1.")
                               .arg(std::max(m_lineCount, 1)));
        m_problem->show();
        m_input->selectAll();
        m_input->setFocus();
        return;
    }
    // Closed first, so a slot called directly by the signal finds the dialog already hidden.
    QDialog::accept();
    Q_EMIT lineChosen(m_side, *line);
}

} // namespace Tandor

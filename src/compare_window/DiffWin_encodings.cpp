#include "compare_window/DiffWin.h"

#include "compare_window/TextPane.h"
#include "widgets/BevelMenuButton.h"

#include <QFontDatabase>

namespace Tandor {

namespace {

// The rows of both encoding menus, in the order of the encoding table m_encodings.
const QString encodingLabels = QStringLiteral(
    "UTF-8,ShiftJIS,Japanese MacOS,Japanese EUC,ShiftJIS-X0212,ISO 2022-JP,Windows(DOS) Japanese,"
    "ASCII");

constexpr int asciiRow = 7;

// Decoding straight into the QString the pane takes, with no copy in between.
class QStringBuffer final : public Utf16Buffer
{
public:
    char16_t *resize(std::size_t units) override
    {
        text.resize(static_cast<qsizetype>(units));
        return reinterpret_cast<char16_t *>(text.data());
    }
    QString text;
};

} // namespace

void DiffWin::fillEncodingMenu(int index)
{
    BevelMenuButton *button = m_encodingButtons[static_cast<size_t>(index)];
    const QStringList labels = encodingLabels.split(QLatin1Char(','));
    for (const QString &label : labels)
        button->addRow(label);
    button->setMenuValue(0);
    button->setCaption(button->rowText(0));
}

void DiffWin::encodingChosen(int index)
{
    const size_t i = static_cast<size_t>(index);
    BevelMenuButton *button = m_encodingButtons[i];
    const int row = button->menuValue();
    button->setCaption(button->rowText(row));
    m_chosenEncodings[i] = row;
    showInChosenEncoding(index);
}

// Shows pane `index`'s kept bytes decoded in the pane's chosen encoding, in the font that goes with
// it: the fixed-width font for ASCII, the system font otherwise. The bytes themselves never change.
void DiffWin::showInChosenEncoding(int index)
{
    const size_t i = static_cast<size_t>(index);
    TextPane *pane = m_panes[i];
    setPaneFont(index);

    const QByteArray &bytes = m_fileBytes[i];
    QStringBuffer decoded;
    m_encodings[static_cast<size_t>(m_chosenEncodings[i])].decode(
        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), decoded);
    // The new text reaches the comparison through the pane's text change, and the comparison's
    // result decides "All lines same !!".
    pane->setText(decoded.text);
}

void DiffWin::setPaneFont(int index)
{
    const size_t i = static_cast<size_t>(index);
    m_panes[i]->setFont(QFontDatabase::systemFont(
        m_chosenEncodings[i] == asciiRow ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont));
}

} // namespace Tandor

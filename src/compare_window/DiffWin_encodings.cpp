#include "compare_window/DiffWin.h"

#include "compare_window/FileLoad.h"
#include "compare_window/TextPane.h"
#include "compare_window/ViewOptions.h"
#include "widgets/BevelMenuButton.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QMenuBar>

namespace Tandor {

namespace {

// The rows of both encoding menus, in the order of the encoding table m_encodings.
const QString encodingLabels = QStringLiteral(
    "UTF-8,ShiftJIS,Japanese MacOS,Japanese EUC,ShiftJIS-X0212,ISO 2022-JP,Windows(DOS) Japanese,"
    "ASCII");

constexpr int asciiRow = 7;
constexpr int encodingRows = ViewOptions::encodingRows;

// Bytes decoded and set at once on another choice of encoding, well within a frame; more are
// decoded in the background.
constexpr qsizetype backgroundDecodingBytes = 1 << 20;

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
    showEncodingItems();
    // A file read ahead in the other encoding is read again by its load.
    dropReadAhead(index);
    showInChosenEncoding(index);
}

void DiffWin::chooseEncoding(int index, int row)
{
    if (index < 0 || index > 1 || row < 0 || row >= encodingRows)
        return;
    m_encodingButtons[static_cast<size_t>(index)]->setMenuValue(row);
    encodingChosen(index);
}

std::map<QString, std::function<bool()>>
DiffWin::withEncodingHandlers(std::map<QString, std::function<bool()>> handlers)
{
    for (int index : {0, 1}) {
        for (int row = 0; row < encodingRows; ++row) {
            handlers.emplace(ViewOptions::encodingItemName(index, row), [this, index, row] {
                chooseEncoding(index, row);
                return true;
            });
        }
    }
    return handlers;
}

// Each pane's chosen row is checked, and only that one.
void DiffWin::showEncodingItems()
{
    for (int index : {0, 1})
        m_viewOptions->setEncodingChecked(index, m_chosenEncodings[static_cast<size_t>(index)]);
}

void DiffWin::decodingDone(int index, std::size_t invalidBytes)
{
    m_headings->decodingDone(index, m_fileBytes[static_cast<size_t>(index)], invalidBytes);
}

int DiffWin::chosenRow(int index) const
{
    return m_chosenEncodings[static_cast<size_t>(index)];
}

// Both menus have the same rows.
QString DiffWin::rowText(int row) const
{
    return m_encodingButtons[0]->rowText(row);
}

const TextEncoding &DiffWin::rowEncoding(int row) const
{
    return m_encodings[static_cast<size_t>(row)];
}

// Shows pane `index`'s kept bytes decoded in the pane's chosen encoding, in the font that goes with
// it: the fixed-width font for ASCII (and for any encoding while View > Fixed-Width Font is on),
// the system font otherwise. The bytes themselves never change.
void DiffWin::showInChosenEncoding(int index)
{
    const size_t i = static_cast<size_t>(index);
    const QByteArray bytes = m_fileBytes[i];
    const int row = m_chosenEncodings[i];
    const TextEncoding &encoding = m_encodings[static_cast<size_t>(row)];
    // The new text reaches the comparison through the pane's text change, and the comparison's
    // result decides "All lines same !!".
    if (bytes.size() < backgroundDecodingBytes) {
        QStringBuffer decoded;
        const std::size_t invalid = encoding.decode(
            std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), decoded);
        setPaneFont(index);
        m_panes[i]->setText(decoded.text);
        decodingDone(index, invalid);
        keepPaneState(index);
        return;
    }
    // Bigger ones are decoded on a thread of their own, as a load does, so the window goes on
    // answering. Should another encoding be chosen, or other bytes come, meanwhile, this decoding
    // is dropped for theirs.
    const auto wanted = [this, i, row, bytes] {
        return m_chosenEncodings[i] == row && m_fileBytes[i].constData() == bytes.constData() &&
               m_fileBytes[i].size() == bytes.size();
    };
    const std::shared_ptr<void> hold = holdComparison();
    FileLoad load(bytes, encoding);
    if (waitForLoad(load) && wanted()) {
        fillPane(index, load);
        decodingDone(index, load.result().invalidBytes);
        keepPaneState(index);
    }
}

void DiffWin::setPaneFont(int index)
{
    const size_t i = static_cast<size_t>(index);
    const bool fixed = m_fixedWidthFont || m_chosenEncodings[i] == asciiRow;
    m_panes[i]->setFont(
        QFontDatabase::systemFont(fixed ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont));
}

// The panes' rows take the new font's height at once; the strip is drawn again for them.
void DiffWin::setFixedWidthFont(bool on)
{
    m_fixedWidthFont = on;
    m_viewOptions->setChecked(ViewOptions::Item::FixedWidthFont, on);
    setPaneFont(0);
    setPaneFont(1);
    updateStrip();
}

} // namespace Tandor

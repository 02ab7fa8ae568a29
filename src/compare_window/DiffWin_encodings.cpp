#include "compare_window/DiffWin.h"

#include "compare_window/EncodingCheck.h"
#include "compare_window/FileLoad.h"
#include "compare_window/TextPane.h"
#include "compare_window/ViewOptions.h"
#include "encoding/CleanDecoding.h"
#include "widgets/BevelMenuButton.h"

#include <QFontDatabase>
#include <QLineEdit>
#include <QMenuBar>
#include <QStyle>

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

// Each title gets an offer to show its bytes in a row that decodes them all, shown only while the
// chosen row cannot and another can; Enter in the title takes it too.
void DiffWin::setUpEncodingOffers()
{
    const QIcon icon = style()->standardIcon(QStyle::SP_DialogApplyButton);
    for (size_t i = 0; i < 2; ++i) {
        QAction *offer = m_titles[i]->addAction(icon, QLineEdit::TrailingPosition);
        offer->setObjectName(QStringLiteral("encodingOffer%1").arg(i));
        offer->setVisible(false);
        const int index = static_cast<int>(i);
        connect(offer, &QAction::triggered, this, [this, index] {
            const std::vector<int> &rows = m_decodingNotes[static_cast<size_t>(index)].cleanRows;
            if (!rows.empty())
                chooseEncoding(index, rows.front());
        });
        // The same from the keyboard: the title takes the focus, and Enter there takes the offer.
        connect(m_titles[i], &QLineEdit::returnPressed, offer, [offer] {
            if (offer->isVisible())
                offer->trigger();
        });
        m_encodingOffers[i] = offer;
    }
}

// A binary file is only said to be one. Otherwise, when bytes cannot be decoded, the other rows
// are tried on a thread of their own, as far as their first fault, and the title names those that
// decode every byte once they are known.
void DiffWin::decodingDone(int index, std::size_t invalidBytes)
{
    const size_t i = static_cast<size_t>(index);
    const QByteArray &bytes = m_fileBytes[i];
    DecodingNote &note = m_decodingNotes[i];
    note = DecodingNote();
    note.invalidBytes = invalidBytes;
    note.binary = looksBinary(std::string_view(bytes.constData(), size_t(bytes.size())));
    note.decoding = ++m_decodings;
    m_encodingChecks[i].reset();
    if (invalidBytes > 0 && !note.binary) {
        std::vector<EncodingCheck::Row> rows;
        for (int row = 0; row < encodingRows; ++row) {
            if (row != m_chosenEncodings[i])
                rows.emplace_back(row, m_encodings[static_cast<size_t>(row)]);
        }
        const uint64_t decoding = note.decoding;
        m_encodingChecks[i] = std::make_unique<EncodingCheck>(
            bytes, std::move(rows), this,
            [this, decoding](const std::vector<int> &clean) { encodingsFound(decoding, clean); });
    }
    showDecodingNote(index);
}

// The result goes to the pane whose bytes were checked, even after a swap; a result for bytes
// decoded again since is dropped.
void DiffWin::encodingsFound(uint64_t decoding, const std::vector<int> &cleanRows)
{
    for (size_t i = 0; i < 2; ++i) {
        DecodingNote &note = m_decodingNotes[i];
        if (note.decoding != decoding)
            continue;
        note.checked = true;
        note.cleanRows = cleanRows;
        m_encodingChecks[i].reset();
        showDecodingNote(static_cast<int>(i));
    }
}

void DiffWin::showDecodingNote(int index)
{
    const size_t i = static_cast<size_t>(index);
    const DecodingNote &note = m_decodingNotes[i];
    QAction *offer = m_encodingOffers[i];
    if (offer) {
        offer->setVisible(!note.cleanRows.empty());
        if (!note.cleanRows.empty()) {
            const QString row = m_encodingButtons[i]->rowText(note.cleanRows.front());
            offer->setText(QStringLiteral("Show as %1").arg(row));
            offer->setToolTip(decodingNoteTip(index));
        }
    }
    showTitles(-1);
}

QString DiffWin::decodingNoteText(int index) const
{
    const size_t i = static_cast<size_t>(index);
    const DecodingNote &note = m_decodingNotes[i];
    if (note.binary)
        return QStringLiteral("(binary)");
    if (note.invalidBytes == 0)
        return QString();
    const BevelMenuButton *button = m_encodingButtons[i];
    QString text =
        QStringLiteral("(%1 %2 not valid in %3")
            .arg(note.invalidBytes)
            .arg(note.invalidBytes == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"),
                 button->rowText(m_chosenEncodings[i]));
    // The title has room for one row; its tooltip names them all.
    if (!note.cleanRows.empty()) {
        text += QStringLiteral(" \u00B7 valid as %1").arg(button->rowText(note.cleanRows.front()));
        if (note.cleanRows.size() > 1)
            text += QStringLiteral(" and %1 more").arg(note.cleanRows.size() - 1);
    }
    return text + QLatin1Char(')');
}

QString DiffWin::decodingNoteTip(int index) const
{
    const size_t i = static_cast<size_t>(index);
    const DecodingNote &note = m_decodingNotes[i];
    const BevelMenuButton *button = m_encodingButtons[i];
    QStringList rows;
    for (const int row : note.cleanRows)
        rows << button->rowText(row);
    if (note.invalidBytes == 0 || rows.isEmpty())
        return QString();
    return QStringLiteral("%1 of the bytes cannot be decoded as %2 (shown as \uFFFD). As %3, every "
                          "byte decodes. Click here, or press Enter in the title, to show the text "
                          "as %4.")
        .arg(QString::number(note.invalidBytes), button->rowText(m_chosenEncodings[i]),
             rows.join(QStringLiteral(", ")), rows.front());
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

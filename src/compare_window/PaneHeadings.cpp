#include "compare_window/PaneHeadings.h"

#include "compare_window/EncodingCheck.h"
#include "compare_window/PaneTitles.h"
#include "compare_window/ViewOptions.h"
#include "encoding/CleanDecoding.h"

#include <QAction>
#include <QLineEdit>
#include <QStringList>
#include <QStyle>

#include <string_view>
#include <utility>

namespace Tandor {

// Each title gets two offers at its end, hidden until they apply: Reload, while the file on disk
// is not the one the pane was given (nothing is read unasked: the pane may hold edits), and the
// bytes shown in a row that decodes them all, while the chosen row cannot and another can; Enter
// in the title takes that one too.
PaneHeadings::PaneHeadings(std::array<QLineEdit *, 2> titles, const EncodingRows &rows,
                           QObject *parent)
    : QObject(parent)
    , m_titles(titles)
    , m_rows(rows)
{
    for (size_t i = 0; i < 2; ++i) {
        QLineEdit *title = m_titles[i];
        const int index = static_cast<int>(i);
        QAction *reload = title->addAction(title->style()->standardIcon(QStyle::SP_BrowserReload),
                                           QLineEdit::TrailingPosition);
        reload->setObjectName(QStringLiteral("reloadOffer%1").arg(i));
        reload->setText(QStringLiteral("Reload"));
        reload->setToolTip(QStringLiteral("Reload: read the file again (F5 reads both)"));
        reload->setVisible(false);
        connect(reload, &QAction::triggered, this, [this, index] { Q_EMIT reloadAsked(index); });
        m_reloadOffers[i] = reload;
    }
    for (size_t i = 0; i < 2; ++i) {
        QLineEdit *title = m_titles[i];
        const int index = static_cast<int>(i);
        QAction *offer =
            title->addAction(title->style()->standardIcon(QStyle::SP_DialogApplyButton),
                             QLineEdit::TrailingPosition);
        offer->setObjectName(QStringLiteral("encodingOffer%1").arg(i));
        offer->setVisible(false);
        connect(offer, &QAction::triggered, this, [this, index] {
            const std::vector<int> &clean = m_notes[static_cast<size_t>(index)].cleanRows;
            if (!clean.empty())
                Q_EMIT encodingOffered(index, clean.front());
        });
        // The same from the keyboard: the title takes the focus, and Enter there takes the offer.
        connect(title, &QLineEdit::returnPressed, offer, [offer] {
            if (offer->isVisible())
                offer->trigger();
        });
        m_encodingOffers[i] = offer;
    }
}

PaneHeadings::~PaneHeadings() = default;

void PaneHeadings::setSource(int index, const QString &path, const QString &name,
                             const QString &note)
{
    m_sources[static_cast<size_t>(index)] = {path, name, note, QString(), QString()};
}

// Pane `loaded`'s title for its new file, and the other's again: the new file may have the name
// of the other pane's file. A title that shows something else than its file's name (a loading
// message, a problem) is left alone; with `loaded` -1, every such title is.
void PaneHeadings::showTitles(int loaded)
{
    std::array<QString, 2> names{m_sources[0].name, m_sources[1].name};
    const bool bothFiles = !m_sources[0].path.isEmpty() && !m_sources[1].path.isEmpty();
    if (bothFiles && names[0] == names[1])
        names = distinguishingEnds(m_sources[0].path, m_sources[1].path);
    for (size_t i = 0; i < 2; ++i) {
        Source &source = m_sources[i];
        QLineEdit *titleArea = m_titles[i];
        const bool showsName = !source.shown.isEmpty() && titleArea->text() == source.shown;
        if (static_cast<int>(i) != loaded && !showsName)
            continue;
        source.shown = names[i];
        const QString decoding = decodingNoteText(static_cast<int>(i));
        for (const QString &after : {source.note, decoding, source.diskNotice}) {
            if (!after.isEmpty())
                source.shown += QLatin1Char(' ') + after;
        }
        titleArea->setText(source.shown);
        titleArea->setToolTip(source.path.isEmpty() ? source.name : source.path);
        // A title too long for its field shows its end when that says something of the text (cut
        // short, changed on disk), else its start.
        const bool noted =
            !source.note.isEmpty() || !decoding.isEmpty() || !source.diskNotice.isEmpty();
        titleArea->setCursorPosition(noted ? int(source.shown.size()) : 0);
    }
}

// The message stays: the pane's text is no longer that of the file its title last named.
void PaneHeadings::showProblem(int index, const QString &message)
{
    const size_t i = static_cast<size_t>(index);
    QLineEdit *titleArea = m_titles[i];
    titleArea->setText(message);
    titleArea->setToolTip(message);
    titleArea->setCursorPosition(0);
    m_sources[i].shown.clear();
}

// A binary file is only said to be one. Otherwise, when bytes cannot be decoded, the other rows
// are tried on a thread of their own, as far as their first fault, and the title names those that
// decode every byte once they are known.
void PaneHeadings::decodingDone(int index, const QByteArray &bytes, std::size_t invalidBytes)
{
    const size_t i = static_cast<size_t>(index);
    DecodingNote &note = m_notes[i];
    note = DecodingNote();
    note.invalidBytes = invalidBytes;
    note.binary = looksBinary(std::string_view(bytes.constData(), size_t(bytes.size())));
    note.decoding = ++m_decodings;
    m_checks[i].reset();
    if (invalidBytes > 0 && !note.binary) {
        std::vector<EncodingCheck::Row> rows;
        const int chosen = m_rows.chosenRow(index);
        for (int row = 0; row < ViewOptions::encodingRows; ++row) {
            if (row != chosen)
                rows.emplace_back(row, m_rows.rowEncoding(row));
        }
        const uint64_t decoding = note.decoding;
        m_checks[i] = std::make_unique<EncodingCheck>(
            bytes, std::move(rows), this,
            [this, decoding](const std::vector<int> &clean) { encodingsFound(decoding, clean); });
    }
    showDecodingNote(index);
}

// The result goes to the pane whose bytes were checked, even after a swap; a result for bytes
// decoded again since is dropped.
void PaneHeadings::encodingsFound(uint64_t decoding, const std::vector<int> &cleanRows)
{
    for (size_t i = 0; i < 2; ++i) {
        DecodingNote &note = m_notes[i];
        if (note.decoding != decoding)
            continue;
        note.checked = true;
        note.cleanRows = cleanRows;
        m_checks[i].reset();
        showDecodingNote(static_cast<int>(i));
    }
}

void PaneHeadings::showDecodingNote(int index)
{
    const size_t i = static_cast<size_t>(index);
    const DecodingNote &note = m_notes[i];
    QAction *offer = m_encodingOffers[i];
    offer->setVisible(!note.cleanRows.empty());
    if (!note.cleanRows.empty()) {
        offer->setText(QStringLiteral("Show as %1").arg(m_rows.rowText(note.cleanRows.front())));
        offer->setToolTip(decodingNoteTip(index));
    }
    showTitles(-1);
}

void PaneHeadings::showDecodingNotes()
{
    showDecodingNote(0);
    showDecodingNote(1);
}

QString PaneHeadings::decodingNoteText(int index) const
{
    const DecodingNote &note = m_notes[static_cast<size_t>(index)];
    if (note.binary)
        return QStringLiteral("(binary)");
    if (note.invalidBytes == 0)
        return QString();
    QString text =
        QStringLiteral("(%1 %2 not valid in %3")
            .arg(note.invalidBytes)
            .arg(note.invalidBytes == 1 ? QStringLiteral("byte") : QStringLiteral("bytes"),
                 m_rows.rowText(m_rows.chosenRow(index)));
    // The title has room for one row; its tooltip names them all.
    if (!note.cleanRows.empty()) {
        text += QStringLiteral(" \u00B7 valid as %1").arg(m_rows.rowText(note.cleanRows.front()));
        if (note.cleanRows.size() > 1)
            text += QStringLiteral(" and %1 more").arg(note.cleanRows.size() - 1);
    }
    return text + QLatin1Char(')');
}

QString PaneHeadings::decodingNoteTip(int index) const
{
    const DecodingNote &note = m_notes[static_cast<size_t>(index)];
    QStringList rows;
    for (const int row : note.cleanRows)
        rows << m_rows.rowText(row);
    if (note.invalidBytes == 0 || rows.isEmpty())
        return QString();
    return QStringLiteral("%1 of the bytes cannot be decoded as %2 (shown as \uFFFD). As %3, every "
                          "byte decodes. Click here, or press Enter in the title, to show the text "
                          "as %4.")
        .arg(QString::number(note.invalidBytes), m_rows.rowText(m_rows.chosenRow(index)),
             rows.join(QStringLiteral(", ")), rows.front());
}

// The notice follows the file's name in the title; a title that shows something else (a loading
// message, a problem) keeps it, and only the offer shows.
void PaneHeadings::setDiskState(int index, DiskWatch::State state)
{
    const size_t i = static_cast<size_t>(index);
    m_sources[i].diskNotice =
        state == DiskWatch::State::Changed   ? QStringLiteral("(changed on disk)")
        : state == DiskWatch::State::Deleted ? QStringLiteral("(deleted on disk)")
                                             : QString();
    m_reloadOffers[i]->setVisible(state != DiskWatch::State::Unchanged);
    showTitles(-1);
}

PaneHeadings::Kept PaneHeadings::kept(int index) const
{
    const size_t i = static_cast<size_t>(index);
    return {m_sources[i], m_titles[i]->text(), m_titles[i]->toolTip(), m_notes[i].invalidBytes};
}

void PaneHeadings::restore(int index, const Kept &kept)
{
    const size_t i = static_cast<size_t>(index);
    m_sources[i] = kept.source;
    m_sources[i].diskNotice.clear();
    m_titles[i]->setText(kept.text);
    m_titles[i]->setToolTip(kept.tip);
}

// A check still running goes with its note: its result finds the note by the decoding's number.
void PaneHeadings::swapPanes()
{
    std::swap(m_sources[0], m_sources[1]);
    std::swap(m_notes[0], m_notes[1]);
    std::swap(m_checks[0], m_checks[1]);
    const std::array<QString, 2> texts{m_titles[0]->text(), m_titles[1]->text()};
    const std::array<QString, 2> tips{m_titles[0]->toolTip(), m_titles[1]->toolTip()};
    for (size_t i = 0; i < 2; ++i) {
        m_titles[i]->setText(texts[1 - i]);
        m_titles[i]->setToolTip(tips[1 - i]);
        m_titles[i]->setCursorPosition(0);
    }
}

} // namespace Tandor

#pragma once

#include "encoding/TextEncoding.h"
#include "files/DiskWatch.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QLineEdit;

namespace Tandor {

class EncodingCheck;

// What the headings ask of the encoding menus: each pane's chosen row, the rows' names and their
// encodings. Asked whenever a title is written, so it says what the menus say at that moment.
class EncodingRows
{
public:
    virtual ~EncodingRows() = default;
    virtual int chosenRow(int index) const = 0;
    virtual QString rowText(int row) const = 0;
    virtual const TextEncoding &rowEncoding(int row) const = 0;
};

// The panes' titles: each pane's file (its path, its name and what follows it), what the last
// decoding of its kept bytes found, and whether the file changed on disk; the title fields show
// them, with two offers at their end (show the bytes in a row that decodes them all; Reload).
// When a pane's bytes cannot be decoded, the other rows are tried in the background
// (EncodingCheck) and the title names those that decode every byte.
class PaneHeadings : public QObject
{
    Q_OBJECT
public:
    // Each pane's file: its path (empty for bytes read elsewhere), its name, what follows the
    // name in the title ("(first 6 MB)"), and the title last shown for it (a title showing
    // anything else, a loading message or a problem, is left alone when the other pane's file
    // changes).
    struct Source
    {
        QString path;
        QString name;
        QString note;
        QString shown;
        // "(changed on disk)" or "(deleted on disk)" after the note.
        QString diskNotice;
    };
    // A pane's heading as a text's undo step keeps it.
    struct Kept
    {
        Source source;
        QString text;
        QString tip;
        std::size_t invalidBytes = 0;
    };

    PaneHeadings(std::array<QLineEdit *, 2> titles, const EncodingRows &rows,
                 QObject *parent = nullptr);
    ~PaneHeadings() override;

    // Pane `index` now shows the file at `path` (or bytes named `name`), with `note` after its
    // name; its title is written by the next showTitles.
    void setSource(int index, const QString &path, const QString &name,
                   const QString &note = QString());
    // Pane `index` has no file of its own.
    void clearSource(int index) { m_sources[static_cast<size_t>(index)] = Source(); }
    const QString &path(int index) const { return m_sources[static_cast<size_t>(index)].path; }

    // Sets pane `loaded`'s title to its file's name, with as many of its folders as tell two equal
    // names apart, and its full path as the tooltip; the other pane's title follows.
    void showTitles(int loaded);
    // Shows `message` in pane `index`'s title in place of its file's name, until its next load.
    void showProblem(int index, const QString &message);

    // Pane `index`'s kept bytes are shown decoded, `invalidBytes` of them not decodable: the
    // title says so, and the other rows are checked in the background.
    void decodingDone(int index, const QByteArray &bytes, std::size_t invalidBytes);
    // Which rows other than the chosen one decode pane `index`'s bytes without a fault, once the
    // check has found them; empty before and when there are none.
    const std::vector<int> &cleanRows(int index) const
    {
        return m_notes[static_cast<size_t>(index)].cleanRows;
    }
    // Whether that check has ended for the pane's bytes.
    bool checked(int index) const { return m_notes[static_cast<size_t>(index)].checked; }

    // Pane `index`'s file changed on disk, went away, or is as it was read.
    void setDiskState(int index, DiskWatch::State state);

    Kept kept(int index) const;
    // Puts back what `kept` kept of pane `index`'s title (its disk notice aside: the watch tells
    // it again); the decoding note follows with the next decodingDone.
    void restore(int index, const Kept &kept);

    // Exchanges the two panes' sources, notes, checks and title texts; the notes and offers are
    // shown again by showDecodingNotes.
    void swapPanes();
    void showDecodingNotes();

Q_SIGNALS:
    // The title's offer was taken: show pane `index`'s bytes in `row`.
    void encodingOffered(int index, int row);
    // The title's Reload offer was taken.
    void reloadAsked(int index);

private:
    void showDecodingNote(int index);
    void encodingsFound(uint64_t decoding, const std::vector<int> &cleanRows);
    // What follows the name in pane `index`'s title about its decoding: "(binary)", "(3 bytes
    // not valid in UTF-8 · valid as ShiftJIS and 2 more)"; empty when every byte decodes.
    QString decodingNoteText(int index) const;
    // The same at length, with every row that decodes all the bytes: the tooltip of the title's
    // offer (empty while there is none).
    QString decodingNoteTip(int index) const;

    std::array<QLineEdit *, 2> m_titles;
    const EncodingRows &m_rows;
    std::array<Source, 2> m_sources;
    // What the last decoding of each pane's kept bytes found.
    struct DecodingNote
    {
        std::size_t invalidBytes = 0;
        // A NUL in the first buffer, as diff judges binary files.
        bool binary = false;
        // The number of the decoding (m_decodings), which a check's result must bear.
        uint64_t decoding = 0;
        bool checked = false;
        std::vector<int> cleanRows;
    };
    std::array<DecodingNote, 2> m_notes;
    uint64_t m_decodings = 0;
    std::array<std::unique_ptr<EncodingCheck>, 2> m_checks;
    // In each title: shown while the pane's file differs from the one on disk.
    std::array<QAction *, 2> m_reloadOffers{};
    // In each title, shown while other rows decode the pane's bytes without a fault: shows the
    // bytes in the first of them.
    std::array<QAction *, 2> m_encodingOffers{};
};

} // namespace Tandor

#pragma once

#include "compare_window/PaneHeadings.h"
#include "compare_window/PaneLoading.h"
#include "compare_window/ReadAheads.h"
#include "encoding/TextEncoding.h"
#include "files/DiskWatch.h"
#include "text_view/TextStore.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class QLineEdit;

namespace Tandor {

class FileLoad;
class PairComparison;
class TextPane;

// What each pane shows and where it came from: the bytes kept for it (a file's, a pipe's, the
// demonstration text's), the encoding row they are decoded in and the table of rows, the loads
// and the readings ahead of their turn with their previews, the titles (PaneHeadings) and the
// disk watch they follow, and the panes' fonts. It fills the panes, holding the comparison back
// while a text comes in, and it is the one place that runs the event loop inside a call: a load,
// and a decoding of big bytes, wait there for their thread (the window goes on answering).
//
// It is handed the two panes, their title fields, the comparison (for its holds) and the
// question whether the program is ending; it tells the window which row each pane now shows
// (encodingShown, for the encoding buttons and the View items), when the panes' font changed,
// and when a title's Reload offer was taken.
class PaneSources : public QObject, public PaneLoading, private EncodingRows
{
    Q_OBJECT
public:
    PaneSources(std::array<TextPane *, 2> panes, std::array<QLineEdit *, 2> titles,
                PairComparison &comparison, std::function<bool()> isQuitting,
                QObject *parent = nullptr);
    ~PaneSources() override;

    // The names of the encoding rows, in the order of the table, as both encoding menus show
    // them.
    static QStringList rowNames();

    // Reads a file into pane `index` (Escape stops the reading), then decodes it for the pane.
    // Returns why the file is not shown whole, starting with its name, empty when it is; the
    // reason also stays in the pane's title until the pane's next load. A file that cannot be
    // loaded at all leaves the pane empty (showLoadProblem), unless it is the pane's own file read
    // again, whose last reading stays.
    QString loadFile(const QString &file, int index) override;
    // Starts reading `file` for pane `index` before its turn, while the other pane's file loads,
    // so that the two files of a pair load at once; the next loadFile of that file into that pane
    // takes the reading over, any other load into the pane drops it. Only done when the two files
    // fit the memory bound together as their first megabytes predict; this reading is bounded by
    // what the other file leaves at that estimate, and a reading that runs out of it is read again
    // at its turn with the whole bound. `other` is the file the other pane is about to load.
    void readAhead(const QString &file, int index, const QString &other) override;
    // Drops the readings ahead no load took over; a pane showing the first lines of one gets its
    // text and title back.
    void dropReadAheads();
    // The memory a load may take (LoadBound); negative, the default: the memory the system says
    // is available when the load starts.
    void setLoadMemory(qint64 bytes) { m_loadMemory = bytes; }
    // The note after the name of a text cut short after `bytes` bytes, "(first 12 MB)".
    static QString cutShortNote(qint64 bytes);
    // Shows bytes read elsewhere (a pipe a launch passed on) in pane `index`, decoded for the
    // pane, with `name` as its title, followed by `note` ("(first 16 MB)") when there is one.
    void showBytes(int index, const QByteArray &bytes, const QString &name,
                   const QString &note = QString());
    // Pane `index` could not be given a file: it is left empty, with no file of its own, and its
    // title says why until the pane's next load.
    void showLoadProblem(int index, const QString &message);
    // The texts the panes show as they were set on them (the demonstration texts) become their
    // own: their bytes in UTF-8, in the first row.
    void keepShownTexts();

    // The comparison is held back while a text comes in (PairComparison::hold).
    [[nodiscard]] std::shared_ptr<void> holdComparison() override;
    bool isComparisonHeld() const override;
    bool isQuitting() const override;
    QString paneFile(int index) const override;
    void swapPaneContents() override;

    // Shows pane `index`'s kept bytes decoded in row `row` (the encoding button, the View menu's
    // encoding items, the title's offer of a row that decodes the bytes).
    void chooseEncoding(int index, int row);
    int chosenEncoding(int index) const { return m_chosenEncodings[static_cast<size_t>(index)]; }
    const QByteArray &fileBytes(int index) const { return m_fileBytes[static_cast<size_t>(index)]; }
    // Which rows other than the chosen one decode pane `index`'s kept bytes without a fault,
    // once the check in the background has found them; empty before and when there are none.
    const std::vector<int> &cleanEncodings(int index) const { return m_headings->cleanRows(index); }
    // Whether that check has ended for the pane's bytes (it runs only when some of the bytes
    // cannot be decoded in the chosen row, and not for binary bytes).
    bool encodingsChecked(int index) const { return m_headings->checked(index); }
    // Whether pane `index`'s file changed on disk, or went away, since it was read.
    DiskWatch::State diskState(int index) const;

    // Both panes in the system's fixed-width font (the View menu), off at the start; off, a pane
    // in ASCII still takes that font.
    void setFixedWidthFont(bool on);
    bool fixedWidthFont() const { return m_fixedWidthFont; }

Q_SIGNALS:
    // Pane `index` now shows its bytes in row `row`: chosen, brought back by Undo, or swapped.
    void encodingShown(int index, int row);
    // The panes' rows took another font's height.
    void fontChanged();
    // The title's Reload offer was taken.
    void reloadAsked(int index);

private:
    // What the titles ask of the encoding rows.
    int chosenRow(int index) const override;
    QString rowText(int row) const override;
    const TextEncoding &rowEncoding(int row) const override;

    void showInChosenEncoding(int index);
    // Pane `index`'s kept bytes are shown decoded, `invalidBytes` of them not decodable: the
    // title says so (PaneHeadings).
    void decodingDone(int index, std::size_t invalidBytes);
    void setPaneFont(int index);
    // Hands a finished load's text to pane `index` in one step, in the pane's font; returns how
    // many units the text has.
    qsizetype fillPane(int index, FileLoad &load);
    // Waits, the event loop running, until the load is done; false when this went away or the
    // program is ending. With a pane given, the load's preview is shown in it meanwhile.
    bool waitForLoad(FileLoad &load, int previewPane = -1);
    // Shows the first lines of a file that is still loading in pane `index`, which cannot be
    // edited until the whole text is in.
    void showPreview(int index, TextStore preview);
    void dropReadAhead(int index);
    // A reading ahead no load took over ends: a pane showing its first lines gets back what it
    // showed before.
    void giveBack(int index, ReadAheads::Reading reading);
    LoadBound loadBound() const;
    // Pane `index`'s text came whole, from a file, bytes or a decoding: what is known of it goes
    // with the text (TextView::setOwnerState), so that when Undo or Redo brings a text back over a
    // load or another encoding, its bytes, encoding, title and watch come back too.
    void keepPaneState(int index);
    void restorePaneState(int index);

    std::array<TextPane *, 2> m_panes;
    std::array<QLineEdit *, 2> m_titles;
    PairComparison &m_comparison;
    std::function<bool()> m_isQuitting;

    std::array<TextEncoding, 8> m_encodings{};
    std::array<int, 2> m_chosenEncodings{0, 0};
    std::array<QByteArray, 2> m_fileBytes;
    qint64 m_loadMemory = -1;
    bool m_fixedWidthFont = false;

    // The files read before their turn, each holding the comparison back.
    ReadAheads m_readAheads{[this] { return holdComparison(); }};
    // Whether each pane shows the preview of a file still loading.
    std::array<bool, 2> m_previewShown{false, false};

    // The titles: each pane's file, its decoding note and its disk notice, and their offers.
    PaneHeadings *m_headings = nullptr;
    DiskWatch *m_diskWatch = nullptr;
};

} // namespace Tandor

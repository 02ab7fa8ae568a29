#include "compare_window/DiffWin.h"

#include "compare_window/FileLoad.h"
#include "compare_window/TextPane.h"
#include "compare_window/Wayfinding.h"
#include "files/EscapeKeyState.h"
#include "files/FileReader.h"
#include "files/LoadBound.h"
#include "files/SizeText.h"
#include "text_view/BackgroundRelease.h"
#include "widgets/BevelMenuButton.h"
#include "widgets/WindowHost.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <optional>
#include <utility>

namespace Tandor {

namespace {

const QString loadingMessage = QStringLiteral("読込み中（Escキーで中断可）");

// The pane's offsets are ints.
constexpr qint64 mostFileBytes = INT_MAX;

// What two files read at once are taken to average per line.
constexpr qint64 averageLineBytes = 8;

// Why `file`, opened as `reader`, cannot be loaded within `bound`; empty when it can. A file is
// refused before any reading when its bytes alone do not fit; a text of short lines that does not
// fit is cut at the bound as it is read.
QString whyNotLoadable(const QString &file, const FileReader &reader, const LoadBound &bound)
{
    if (!reader.isOpen())
        return QStringLiteral("%1: %2").arg(file, reader.whyNotOpen());
    const qint64 size = reader.sizeHint();
    if (size > mostFileBytes || !bound.fits(size, 1))
        return QStringLiteral("%1 is too big to load (%2; %3 of memory available)")
            .arg(reader.displayName(), sizeText(size),
                 sizeText(std::max<qint64>(bound.memory(), 0)));
    return QString();
}

} // namespace

void DiffWin::readAhead(const QString &file, int index, const QString &other)
{
    if (file.isEmpty() || index < 0 || index > 1)
        return;
    const size_t i = static_cast<size_t>(index);
    // An earlier reading of this pane may have shown its first lines: the pane gets its own back.
    dropReadAhead(index);
    auto reader = std::make_unique<FileReader>(file);
    const FileReader first(other);
    const LoadBound bound =
        m_loadMemory >= 0 ? LoadBound(m_loadMemory) : LoadBound::ofAvailableMemory();
    if (!whyNotLoadable(file, *reader, bound).isEmpty() || !first.isOpen())
        return;
    // The two texts must fit together with lines of eight bytes on average; this one may take
    // what the other one leaves at that estimate, and a text of shorter lines meets that bound as
    // it is read, as any load meets its own.
    const qint64 bytes = reader->sizeHint() + first.sizeHint();
    if (!bound.fits(bytes, bytes / averageLineBytes + 2))
        return;
    const LoadBound shared =
        bound.isBounded()
            ? LoadBound(bound.memory() -
                        LoadBound::cost(first.sizeHint(), first.sizeHint() / averageLineBytes + 1))
            : bound;
    const int encodingRow = m_chosenEncodings[i];
    ReadAhead &ahead = m_readAheads[i];
    ahead.file = file;
    ahead.encodingRow = encodingRow;
    ahead.name = reader->displayName();
    ahead.path = reader->resolvedPath();
    ahead.stamp = DiskWatch::stampOf(ahead.path);
    ahead.load = std::make_unique<FileLoad>(std::move(reader),
                                            m_encodings[static_cast<size_t>(encodingRow)], shared);
    ahead.hold = holdComparison();
}

void DiffWin::dropReadAhead(int index)
{
    const size_t i = static_cast<size_t>(index);
    ReadAhead ahead = std::exchange(m_readAheads[i], ReadAhead());
    if (!ahead.textBefore)
        return;
    TextPane *pane = m_panes[i];
    pane->setStore(std::move(*ahead.textBefore));
    pane->setReadOnly(false);
    m_previewShown[i] = false;
    m_titles[i]->setText(ahead.titleBefore);
    keepPaneState(index);
}

void DiffWin::dropReadAheads()
{
    dropReadAhead(0);
    dropReadAhead(1);
}

QString DiffWin::cutShortNote(qint64 bytes)
{
    return QStringLiteral("(first %1)").arg(sizeText(bytes));
}

// Only a regular file is read (FileReader): anything else, an alias that leads nowhere, or a file
// too big for the memory the system has available leaves the pane empty, its title saying why, so
// that no other text is compared in its place. Only the pane's own file read again (Reload) keeps
// the text it read last, and stays the pane's file, so that Reload reads it once it is back. From
// the start of the reading until the text is in, the comparison is held back
// and the old result is out of date. The file is read and decoded on a thread of its own
// (FileLoad), up to the size it had when it was opened or as far as the memory bound lets a text
// of its lines go (LoadBound), and the pane then takes the text whole; the event loop runs
// meanwhile, so the window goes on answering. Should another load into the same pane start
// meanwhile, each keeps its own bytes and the one that finishes last decides; should the
// application quit, or the window or the title go away, the load is dropped.
QString DiffWin::loadFile(const QString &file, int index)
{
    if (file.isEmpty() || index < 0 || index > 1)
        return QString();
    const size_t i = static_cast<size_t>(index);
    QLineEdit *titleArea = m_titles[i];
    const int encodingRow = m_chosenEncodings[i];
    ReadAhead ahead = std::exchange(m_readAheads[i], ReadAhead());
    std::unique_ptr<FileLoad> load;
    QString name;
    QString path;
    // Taken before the reading, so that a change while it lasts is told as well.
    DiskWatch::Stamp stamp;
    if (ahead.load && ahead.file == file && ahead.encodingRow == encodingRow) {
        load = std::move(ahead.load);
        name = ahead.name;
        path = ahead.path;
        stamp = ahead.stamp;
    } else {
        m_readAheads[i] = std::move(ahead);
        dropReadAhead(index);
        auto reader = std::make_unique<FileReader>(file);
        const LoadBound bound =
            m_loadMemory >= 0 ? LoadBound(m_loadMemory) : LoadBound::ofAvailableMemory();
        const QString problem = whyNotLoadable(file, *reader, bound);
        if (!problem.isEmpty()) {
            if (!m_headings->path(index).isEmpty() && m_headings->path(index) == file)
                m_headings->showProblem(index, problem);
            else
                showLoadProblem(index, problem);
            return problem;
        }
        name = reader->displayName();
        path = reader->resolvedPath();
        stamp = DiskWatch::stampOf(path);
        // Escape is watched from the reading's first chunk: a small file may be read whole
        // before this function goes on.
        EscapeKeyState::install();
        load = std::make_unique<FileLoad>(std::move(reader),
                                          m_encodings[static_cast<size_t>(encodingRow)],
                                          EscapeKeyState::pressCount(), bound);
    }
    const QString notLoaded = QStringLiteral("%1: not loaded").arg(name);
    const std::shared_ptr<void> hold = holdComparison();
    // A reading ahead of its turn is stopped by Escape from now on.
    if (!load->isEscapeWatched()) {
        EscapeKeyState::install();
        load->watchEscape(EscapeKeyState::pressCount());
    }

    titleArea->setText(loadingMessage);
    titleArea->repaint();

    const QPointer<QLineEdit> title(titleArea);
    if (!waitForLoad(*load, index) || !title)
        return notLoaded;
    FileLoad::Result &result = load->result();
    fillPane(index, *load);
    const bool cutShort = result.cutShort;
    // Squeezed by the load, if at all: the text's ASCII chunks share these bytes. The bytes of the
    // file the pane showed before are freed in the background.
    QByteArray before = std::exchange(m_fileBytes[i], std::move(result.bytes));
    if (before.size() >= backgroundReleaseSize)
        releaseInBackground(std::move(before));
    // Another encoding chosen during the load: the text in that one.
    if (m_chosenEncodings[i] != encodingRow)
        showInChosenEncoding(index);
    else
        decodingDone(index, result.invalidBytes);
    // A read that failed keeps what came before it, and says so.
    const QString kept = sizeText(m_fileBytes[i].size());
    QString note;
    QString problem;
    if (result.readFailed) {
        note = QStringLiteral("(reading failed after %1)").arg(kept);
        problem = QStringLiteral("%1: reading failed after %2").arg(file, kept);
    } else if (result.endedEarly) {
        note = cutShortNote(m_fileBytes[i].size());
        problem = QStringLiteral("%1: only the first %2 shown (the file got shorter while it was "
                                 "read)")
                      .arg(file, kept);
    } else if (cutShort) {
        note = cutShortNote(m_fileBytes[i].size());
        problem = QStringLiteral("%1: only the first %2 shown").arg(name, kept);
    }
    m_headings->setSource(index, path, name, note);
    m_diskWatch->watch(index, path, stamp);
    m_headings->showTitles(index);
    keepPaneState(index);
    return problem;
}

// The event loop runs at least once during a load, however quick (the thread wakes it when done,
// so the wait ends then).
bool DiffWin::waitForLoad(FileLoad &load, int previewPane)
{
    const QPointer<DiffWin> self(this);
    do {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!self || m_host.isQuitting())
            return false;
        if (previewPane >= 0) {
            if (std::optional<TextStore> preview = load.takePreview())
                showPreview(previewPane, std::move(*preview));
        }
        // The first lines of a file read ahead, under the loading message too.
        for (size_t i = 0; i < 2; ++i) {
            ReadAhead &ahead = m_readAheads[i];
            if (!ahead.load || ahead.textBefore)
                continue;
            if (std::optional<TextStore> preview = ahead.load->takePreview()) {
                ahead.textBefore = m_panes[i]->store();
                ahead.titleBefore = m_titles[i]->text();
                m_titles[i]->setText(loadingMessage);
                showPreview(int(i), std::move(*preview));
            }
        }
    } while (!load.isFinished());
    return true;
}

void DiffWin::showPreview(int index, TextStore preview)
{
    TextPane *pane = m_panes[static_cast<size_t>(index)];
    setPaneFont(index);
    pane->setStore(std::move(preview));
    pane->setReadOnly(true);
    m_previewShown[static_cast<size_t>(index)] = true;
}

// The pane takes the text whole, as the load made it. Where its preview was shown, the pane
// stays where it was scrolled to.
qsizetype DiffWin::fillPane(int index, FileLoad &load)
{
    const size_t i = static_cast<size_t>(index);
    TextPane *pane = m_panes[i];
    const bool previewShown = std::exchange(m_previewShown[i], false);
    const int topLine = pane->topLine();
    const int across = pane->horizontalScrollBar()->value();
    setPaneFont(index);
    TextStore &text = load.result().text;
    const qsizetype units = text.length();
    pane->setStore(std::move(text));
    if (previewShown) {
        pane->setReadOnly(false);
        pane->setTopLine(topLine);
        pane->horizontalScrollBar()->setValue(across);
    }
    return units;
}

// The pane is given up with its file: what it showed is not compared with the other pane's text
// any more, and nothing of it is watched or read again.
void DiffWin::showLoadProblem(int index, const QString &message)
{
    if (index < 0 || index > 1)
        return;
    const size_t i = static_cast<size_t>(index);
    m_headings->clearSource(index);
    m_diskWatch->forget(index);
    TextPane *pane = m_panes[i];
    m_previewShown[i] = false;
    pane->setReadOnly(false);
    setPaneFont(index);
    pane->setStore(TextStore());
    // Only now, with the pane's own state of its text gone (or kept for Undo), are these bytes
    // possibly the last of them.
    QByteArray before = std::exchange(m_fileBytes[i], QByteArray());
    if (before.size() >= backgroundReleaseSize)
        releaseInBackground(std::move(before));
    // The old bytes' decoding note and offer go with them, and so does a check still running.
    decodingDone(index, 0);
    m_headings->showProblem(index, message);
    // The other pane's file no longer shares its name with this one.
    m_headings->showTitles(-1);
    keepPaneState(index);
}

void DiffWin::keepPaneState(int index)
{
    const size_t i = static_cast<size_t>(index);
    auto state = std::make_shared<PaneState>();
    state->bytes = m_fileBytes[i];
    state->encodingRow = m_chosenEncodings[i];
    state->heading = m_headings->kept(index);
    state->stamp = m_diskWatch->stamp(index);
    m_panes[i]->setOwnerState(std::move(state));
}

// The file is watched again as it was when its text was read, so a change on disk since is told.
void DiffWin::restorePaneState(int index)
{
    const size_t i = static_cast<size_t>(index);
    const auto *state = static_cast<const PaneState *>(m_panes[i]->ownerState().get());
    if (!state)
        return;
    m_fileBytes[i] = state->bytes;
    m_chosenEncodings[i] = state->encodingRow;
    BevelMenuButton *button = m_encodingButtons[i];
    button->setMenuValue(state->encodingRow);
    button->setCaption(button->rowText(state->encodingRow));
    showEncodingItems();
    setPaneFont(index);
    const PaneHeadings::Kept &heading = state->heading;
    m_headings->restore(index, heading);
    if (heading.source.path.isEmpty())
        m_diskWatch->forget(index);
    else
        m_diskWatch->watch(index, heading.source.path, state->stamp);
    if (!heading.source.shown.isEmpty())
        m_headings->showTitles(index);
    decodingDone(index, heading.invalidBytes);
}

void DiffWin::showBytes(int index, const QByteArray &bytes, const QString &name,
                        const QString &note)
{
    if (index < 0 || index > 1)
        return;
    const size_t i = static_cast<size_t>(index);
    const QPointer<DiffWin> self(this);
    m_fileBytes[i] = bytes;
    showInChosenEncoding(index);
    if (!self)
        return;
    m_headings->setSource(index, QString(), name, note);
    m_diskWatch->forget(index);
    m_headings->showTitles(index);
    keepPaneState(index);
}

void DiffWin::showAwaited(const QString &source)
{
    m_wayfinding->showAwaited(source);
}

bool DiffWin::isQuitting() const
{
    return m_host.isQuitting();
}

QString DiffWin::paneFile(int index) const
{
    return m_headings->path(index);
}

// The stores are exchanged as they are (their chunks shared, not copied), edits and their undo
// histories included; each text keeps its top line.
void DiffWin::swapPaneContents()
{
    const std::array<int, 2> tops{m_panes[0]->topLine(), m_panes[1]->topLine()};
    std::swap(m_fileBytes[0], m_fileBytes[1]);
    std::swap(m_chosenEncodings[0], m_chosenEncodings[1]);
    m_headings->swapPanes();
    for (size_t i = 0; i < 2; ++i) {
        BevelMenuButton *button = m_encodingButtons[i];
        button->setMenuValue(m_chosenEncodings[i]);
        button->setCaption(button->rowText(m_chosenEncodings[i]));
        setPaneFont(static_cast<int>(i));
    }
    m_panes[0]->swapTexts(*m_panes[1]);
    for (size_t i = 0; i < 2; ++i)
        m_panes[i]->setTopLine(tops[1 - i]);
    m_diskWatch->swapPanes();
    showEncodingItems();
    m_headings->showDecodingNotes();
}

// The titles follow the disk watch; a title's offers choose an encoding or read the file again.
void DiffWin::setUpHeadings()
{
    m_diskWatch = new DiskWatch(this);
    m_headings = new PaneHeadings(m_titles, *this, this);
    connect(m_diskWatch, &DiskWatch::stateChanged, m_headings,
            [this](int index) { m_headings->setDiskState(index, m_diskWatch->state(index)); });
    connect(m_headings, &PaneHeadings::encodingOffered, this, &DiffWin::chooseEncoding);
    connect(m_headings, &PaneHeadings::reloadAsked, this, &DiffWin::reloadFile);
}

DiskWatch::State DiffWin::diskState(int index) const
{
    return m_diskWatch->state(index);
}

} // namespace Tandor

#include "compare_window/PaneSources.h"

#include "compare_window/FileLoad.h"
#include "compare_window/PairComparison.h"
#include "compare_window/TextPane.h"
#include "files/EscapeKeyState.h"
#include "files/FileReader.h"
#include "files/SizeText.h"
#include "text_view/BackgroundRelease.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <iterator>
#include <utility>

namespace Tandor {

namespace {

const QString loadingMessage = QStringLiteral("読込み中（Escキーで中断可）");

// The rows of both encoding menus, in the order of the encoding table m_encodings.
const QString encodingLabels = QStringLiteral(
    "UTF-8,ShiftJIS,Japanese MacOS,Japanese EUC,ShiftJIS-X0212,ISO 2022-JP,Windows(DOS) Japanese,"
    "ASCII");

constexpr int asciiRow = 7;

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

// What keepPaneState keeps of a pane's text.
struct PaneState
{
    QByteArray bytes;
    int encodingRow = 0;
    PaneHeadings::Kept heading;
    DiskWatch::Stamp stamp;
};

} // namespace

// The titles follow the disk watch; a title's offers choose an encoding or read the file again.
// Undo or Redo bringing a whole text back brings back what was kept with it.
PaneSources::PaneSources(std::array<TextPane *, 2> panes, std::array<QLineEdit *, 2> titles,
                         PairComparison &comparison, std::function<bool()> isQuitting,
                         QObject *parent)
    : QObject(parent)
    , m_panes(panes)
    , m_titles(titles)
    , m_comparison(comparison)
    , m_isQuitting(std::move(isQuitting))
{
    using Kind = TextEncoding::Kind;
    m_encodings[0] = TextEncoding::predefined(Kind::UTF8);
    m_encodings[1] = TextEncoding::predefined(Kind::ShiftJIS);
    m_encodings[2] = TextEncoding::predefined(Kind::MacJapanese);
    m_encodings[3] = TextEncoding::fromConverterBase(2336, 0, 0).value();
    m_encodings[4] = TextEncoding::fromConverterBase(1571, 0, 0).value();
    m_encodings[5] = TextEncoding::fromConverterBase(2080, 0, 0).value();
    m_encodings[6] = TextEncoding::predefined(Kind::CP932);
    m_encodings[7] = TextEncoding::predefined(Kind::ASCII);

    m_diskWatch = new DiskWatch(this);
    m_headings = new PaneHeadings(m_titles, *this, this);
    connect(m_diskWatch, &DiskWatch::stateChanged, m_headings,
            [this](int index) { m_headings->setDiskState(index, m_diskWatch->state(index)); });
    connect(m_headings, &PaneHeadings::encodingOffered, this, &PaneSources::chooseEncoding);
    connect(m_headings, &PaneHeadings::reloadAsked, this, &PaneSources::reloadAsked);
    for (int i = 0; i < 2; ++i)
        connect(m_panes[static_cast<size_t>(i)], &TextView::wholeTextExchanged, this,
                [this, i] { restorePaneState(i); });
}

// Readings ahead stop here, releasing their holds.
PaneSources::~PaneSources() = default;

QStringList PaneSources::rowNames()
{
    static const QStringList names = encodingLabels.split(QLatin1Char(','));
    return names;
}

void PaneSources::keepShownTexts()
{
    for (size_t i = 0; i < 2; ++i)
        m_fileBytes[i] = m_panes[i]->text().toUtf8();
    keepPaneState(0);
    keepPaneState(1);
}

std::shared_ptr<void> PaneSources::holdComparison()
{
    return m_comparison.hold();
}

bool PaneSources::isComparisonHeld() const
{
    return m_comparison.isHeld();
}

bool PaneSources::isQuitting() const
{
    return m_isQuitting();
}

QString PaneSources::paneFile(int index) const
{
    return m_headings->path(index);
}

void PaneSources::readAhead(const QString &file, int index, const QString &other)
{
    if (file.isEmpty() || index < 0 || index > 1)
        return;
    // An earlier reading of this pane may have shown its first lines: the pane gets its own back.
    dropReadAhead(index);
    const int row = m_chosenEncodings[static_cast<size_t>(index)];
    m_readAheads.start(index, file, other, row, m_encodings[static_cast<size_t>(row)], loadBound());
}

void PaneSources::dropReadAhead(int index)
{
    giveBack(index, m_readAheads.take(index));
}

void PaneSources::giveBack(int index, ReadAheads::Reading reading)
{
    if (!reading.textBefore)
        return;
    const size_t i = static_cast<size_t>(index);
    TextPane *pane = m_panes[i];
    pane->setStore(std::move(*reading.textBefore));
    pane->setReadOnly(false);
    m_previewShown[i] = false;
    m_titles[i]->setText(reading.titleBefore);
    keepPaneState(index);
}

LoadBound PaneSources::loadBound() const
{
    return m_loadMemory >= 0 ? LoadBound(m_loadMemory) : LoadBound::ofAvailableMemory();
}

void PaneSources::dropReadAheads()
{
    dropReadAhead(0);
    dropReadAhead(1);
}

QString PaneSources::cutShortNote(qint64 bytes)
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
// application quit, or these sources or the title go away, the load is dropped.
QString PaneSources::loadFile(const QString &file, int index)
{
    if (file.isEmpty() || index < 0 || index > 1)
        return QString();
    const size_t i = static_cast<size_t>(index);
    QLineEdit *titleArea = m_titles[i];
    const int encodingRow = m_chosenEncodings[i];
    ReadAheads::Reading ahead = m_readAheads.take(index);
    std::unique_ptr<FileLoad> load;
    QString name;
    QString path;
    // Taken before the reading, so that a change while it lasts is told as well.
    DiskWatch::Stamp stamp;
    const bool takenOver = ahead.load && ahead.file == file && ahead.encodingRow == encodingRow;
    if (takenOver) {
        load = std::move(ahead.load);
        name = ahead.name;
        path = ahead.path;
        stamp = ahead.stamp;
    } else {
        giveBack(index, std::move(ahead));
        auto reader = std::make_unique<FileReader>(file);
        const LoadBound bound = loadBound();
        const QString problem = FileLoad::whyNotLoadable(file, *reader, bound);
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
    // A reading ahead that ran out of its share of the bound (the text's lines shorter than its
    // start predicted) is read again with the whole bound, as it would have been in its turn. Its
    // bytes go first.
    if (takenOver && load->result().bounded) {
        load.reset();
        return loadFile(file, index);
    }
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
bool PaneSources::waitForLoad(FileLoad &load, int previewPane)
{
    const QPointer<PaneSources> self(this);
    do {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!self || m_isQuitting())
            return false;
        if (previewPane >= 0) {
            if (std::optional<TextStore> preview = load.takePreview())
                showPreview(previewPane, std::move(*preview));
        }
        // The first lines of a file read ahead, under the loading message too.
        for (int i : {0, 1}) {
            if (std::optional<TextStore> preview = m_readAheads.takePreview(i)) {
                const size_t k = static_cast<size_t>(i);
                m_readAheads.cover(i, m_panes[k]->store(), m_titles[k]->text());
                m_titles[k]->setText(loadingMessage);
                showPreview(i, std::move(*preview));
            }
        }
    } while (!load.isFinished());
    return true;
}

void PaneSources::showPreview(int index, TextStore preview)
{
    TextPane *pane = m_panes[static_cast<size_t>(index)];
    setPaneFont(index);
    pane->setStore(std::move(preview));
    pane->setReadOnly(true);
    m_previewShown[static_cast<size_t>(index)] = true;
}

// The pane takes the text whole, as the load made it. Where its preview was shown, the pane
// stays where it was scrolled to.
qsizetype PaneSources::fillPane(int index, FileLoad &load)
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
void PaneSources::showLoadProblem(int index, const QString &message)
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

void PaneSources::keepPaneState(int index)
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
void PaneSources::restorePaneState(int index)
{
    const size_t i = static_cast<size_t>(index);
    const auto *state = static_cast<const PaneState *>(m_panes[i]->ownerState().get());
    if (!state)
        return;
    m_fileBytes[i] = state->bytes;
    m_chosenEncodings[i] = state->encodingRow;
    Q_EMIT encodingShown(index, state->encodingRow);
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

void PaneSources::showBytes(int index, const QByteArray &bytes, const QString &name,
                            const QString &note)
{
    if (index < 0 || index > 1)
        return;
    const size_t i = static_cast<size_t>(index);
    const QPointer<PaneSources> self(this);
    m_fileBytes[i] = bytes;
    showInChosenEncoding(index);
    if (!self)
        return;
    m_headings->setSource(index, QString(), name, note);
    m_diskWatch->forget(index);
    m_headings->showTitles(index);
    keepPaneState(index);
}

// The stores are exchanged as they are (their chunks shared, not copied), edits and their undo
// histories included; each text keeps its top line.
void PaneSources::swapPaneContents()
{
    const std::array<int, 2> tops{m_panes[0]->topLine(), m_panes[1]->topLine()};
    std::swap(m_fileBytes[0], m_fileBytes[1]);
    std::swap(m_chosenEncodings[0], m_chosenEncodings[1]);
    m_headings->swapPanes();
    for (int index : {0, 1}) {
        Q_EMIT encodingShown(index, m_chosenEncodings[static_cast<size_t>(index)]);
        setPaneFont(index);
    }
    m_panes[0]->swapTexts(*m_panes[1]);
    for (size_t i = 0; i < 2; ++i)
        m_panes[i]->setTopLine(tops[1 - i]);
    m_diskWatch->swapPanes();
    m_headings->showDecodingNotes();
}

DiskWatch::State PaneSources::diskState(int index) const
{
    return m_diskWatch->state(index);
}

// A file read ahead in the other encoding is read again by its load.
void PaneSources::chooseEncoding(int index, int row)
{
    if (index < 0 || index > 1 || row < 0 || row >= static_cast<int>(std::size(m_encodings)))
        return;
    m_chosenEncodings[static_cast<size_t>(index)] = row;
    Q_EMIT encodingShown(index, row);
    dropReadAhead(index);
    showInChosenEncoding(index);
}

void PaneSources::decodingDone(int index, std::size_t invalidBytes)
{
    m_headings->decodingDone(index, m_fileBytes[static_cast<size_t>(index)], invalidBytes);
}

int PaneSources::chosenRow(int index) const
{
    return m_chosenEncodings[static_cast<size_t>(index)];
}

QString PaneSources::rowText(int row) const
{
    const QStringList names = rowNames();
    return row >= 0 && row < names.size() ? names.at(row) : QString();
}

const TextEncoding &PaneSources::rowEncoding(int row) const
{
    return m_encodings[static_cast<size_t>(row)];
}

// Shows pane `index`'s kept bytes decoded in the pane's chosen encoding, in the font that goes with
// it: the fixed-width font for ASCII (and for any encoding while View > Fixed-Width Font is on),
// the system font otherwise. The bytes themselves never change.
void PaneSources::showInChosenEncoding(int index)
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

void PaneSources::setPaneFont(int index)
{
    const size_t i = static_cast<size_t>(index);
    const bool fixed = m_fixedWidthFont || m_chosenEncodings[i] == asciiRow;
    m_panes[i]->setFont(
        QFontDatabase::systemFont(fixed ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont));
}

// The panes' rows take the new font's height at once.
void PaneSources::setFixedWidthFont(bool on)
{
    m_fixedWidthFont = on;
    setPaneFont(0);
    setPaneFont(1);
    Q_EMIT fontChanged();
}

} // namespace Tandor

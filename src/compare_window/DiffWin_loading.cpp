#include "compare_window/DiffWin.h"

#include "compare_window/FileLoad.h"
#include "compare_window/TextPane.h"
#include "files/EscapeKeyState.h"
#include "files/FileReader.h"
#include "files/LoadBound.h"
#include "widgets/WindowHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace Tandor {

namespace {

const QString loadingMessage = QStringLiteral("読込み中（Escキーで中断可）");

// The pane's document counts its characters in an int.
constexpr qint64 mostFileBytes = INT_MAX;
// How long the pane's fill goes on before the event loop runs again, and the most handed to the
// pane in one insertion.
constexpr qint64 fillTurnMs = 8;
// How often the pane shows how far its fill has come (its scroll range and picture).
constexpr qint64 fillShownMs = 100;
constexpr qsizetype fillSliceUnits = 16 * 1024;
// How long a refusal stays in the title area.
constexpr int refusalShownMs = 8000;

// "12 KB", "289 MB", "1.5 GB".
QString sizeText(qint64 bytes)
{
    constexpr qint64 kilo = 1024;
    if (bytes < kilo * kilo)
        return QStringLiteral("%1 KB").arg(std::max<qint64>(bytes / kilo, bytes > 0 ? 1 : 0));
    if (bytes < kilo * kilo * kilo)
        return QStringLiteral("%1 MB").arg(bytes / (kilo * kilo));
    return QStringLiteral("%1 GB").arg(double(bytes) / double(kilo * kilo * kilo), 0, 'f', 1);
}

// Where a slice of the fill that starts at `from` ends: at the first line end after
// fillSliceUnits units, so that every insertion ends a line (the pane lays out the line where an
// insertion ends, and a long line appended to piece by piece would be laid out again each time)
// and a CR and its LF are never parted (the pane would take them for two line ends).
qsizetype sliceEnd(const QString &shown, qsizetype from, qsizetype end)
{
    const QChar *units = shown.constData();
    for (qsizetype at = std::min(end, from + fillSliceUnits) - 1; at < end; ++at) {
        if (units[at] == QLatin1Char('\n'))
            return at + 1;
        if (units[at] == QLatin1Char('\r'))
            return at + 1 < end && units[at + 1] == QLatin1Char('\n') ? at + 2 : at + 1;
    }
    return end;
}

} // namespace

QString DiffWin::cutShortTitle(const QString &name, qint64 bytes)
{
    return QStringLiteral("%1 (first %2)").arg(name, sizeText(bytes));
}

QString DiffWin::cutShortNote(qint64 bytes)
{
    return QStringLiteral("only the first %1 shown").arg(sizeText(bytes));
}

// Only a regular file is read (FileReader): anything else, or an alias that leads nowhere, changes
// nothing; nor does a file too big for the memory the system has available, which is refused with
// a message in the title area. The file is read and decoded on a thread of its own (FileLoad), up
// to the size it had when it was opened or as far as the memory bound lets a text of its lines go
// (LoadBound), and the pane then takes the text a slice at a time; the
// event loop runs meanwhile, so the window goes on answering. Should another load into the same
// pane start meanwhile, each keeps its own bytes and the one that finishes last decides; should the
// application quit, or the window or the title go away, the load is dropped.
QString DiffWin::loadFile(const QString &file, int index)
{
    if (file.isEmpty() || index < 0 || index > 1)
        return {};
    const size_t i = static_cast<size_t>(index);
    QLineEdit *titleArea = m_titles[i];
    auto reader = std::make_unique<FileReader>(file);
    if (!reader->isOpen())
        return {};
    const QString name = reader->displayName();
    const qint64 size = reader->sizeHint();
    const LoadBound bound =
        m_loadMemory >= 0 ? LoadBound(m_loadMemory) : LoadBound::ofAvailableMemory();
    // Refused before any reading when its bytes alone do not fit; a text of short lines that
    // does not fit is cut at the bound as it is read.
    if (size > mostFileBytes || !bound.fits(size, 1)) {
        const QString refusal =
            QStringLiteral("%1 is too big to load (%2; %3 of memory available)")
                .arg(name, sizeText(size), sizeText(std::max<qint64>(bound.memory(), 0)));
        showRefusal(index, refusal);
        return refusal;
    }
    EscapeKeyState::install();
    const std::uint64_t escapePresses = EscapeKeyState::pressCount();

    titleArea->setText(loadingMessage);
    titleArea->repaint();

    const QPointer<DiffWin> self(this);
    const QPointer<QLineEdit> title(titleArea);
    const int encodingRow = m_chosenEncodings[i];
    FileLoad load(std::move(reader), m_encodings[static_cast<size_t>(encodingRow)], escapePresses,
                  bound);
    if (!waitForLoad(load) || !title)
        return {};
    FileLoad::Result &result = load.result();
    const qsizetype whole = result.marked.shown.size();
    // The pane takes the text over at the end of the fill.
    const qsizetype units = fillPane(index, load, escapePresses);
    if (units < 0)
        return {};

    QByteArray &bytes = result.bytes;
    bool cutShort = result.cutShort;
    if (units < whole) {
        const auto cut = std::find_if(result.sliceEnds.begin(), result.sliceEnds.end(),
                                      [units](const FileLoad::Cut &c) { return c.units == units; });
        bytes.truncate(cut->bytes);
        cutShort = true;
    }
    if (bytes.size() < bytes.capacity() / 2)
        bytes.squeeze();
    m_fileBytes[i] = std::move(bytes);
    // Another encoding chosen during the load: the text in that one.
    if (m_chosenEncodings[i] != encodingRow)
        showInChosenEncoding(index);
    titleArea->setText(cutShort ? cutShortTitle(name, m_fileBytes[i].size()) : name);
    titleArea->setCursorPosition(0);
    // Escape is the user's own choice; the bound is not.
    return result.bounded ? cutShortNote(m_fileBytes[i].size()) : QString();
}

// The event loop runs at least once during a load, however quick (the thread wakes it when done,
// so the wait ends then).
bool DiffWin::waitForLoad(const FileLoad &load)
{
    const QPointer<DiffWin> self(this);
    do {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (!self || m_host.isQuitting())
            return false;
    } while (!load.isFinished());
    return true;
}

qsizetype DiffWin::fillPane(int index, FileLoad &load, std::optional<std::uint64_t> escapePresses,
                            const std::function<bool()> &wanted)
{
    const QPointer<DiffWin> self(this);
    const QPointer<TextPane> pane(m_panes[static_cast<size_t>(index)]);
    FileLoad::Result &result = load.result();
    const QString &shown = result.marked.shown;
    setPaneFont(index);

    // Escape ends the text at the first cut at or after what the pane holds.
    bool escapeTaken = false;
    qsizetype end = shown.size();
    bool restart = true;
    QElapsedTimer shownAt;
    int generation = 0;
    qsizetype done = 0;
    for (;;) {
        if (restart) {
            // A first fill, or one overtaken by another setting of the pane's text.
            pane->beginSlices(shown, result.lines);
            shownAt.invalidate();
            generation = pane->textGeneration();
            done = 0;
            restart = false;
        }
        QElapsedTimer turn;
        turn.start();
        while (done < end && !turn.hasExpired(fillTurnMs)) {
            const qsizetype to = sliceEnd(shown, done, end);
            pane->appendSlice(result.marked, done, to - done, &result.rests);
            done = to;
        }
        if (done == end)
            break;
        if (!shownAt.isValid() || shownAt.hasExpired(fillShownMs)) {
            pane->showSlices();
            shownAt.start();
        }
        QCoreApplication::processEvents();
        if (!self || !pane || m_host.isQuitting() || (wanted && !wanted()))
            return -1;
        restart = pane->textGeneration() != generation;
        if (!escapeTaken && escapePresses && EscapeKeyState::pressedSince(*escapePresses)) {
            escapeTaken = true;
            for (const FileLoad::Cut &cut : result.sliceEnds) {
                if (cut.units >= done) {
                    end = cut.units;
                    break;
                }
            }
        }
    }
    pane->endSlices(std::move(result.marked), end);
    return end;
}

void DiffWin::showRefusal(int index, const QString &message)
{
    QLineEdit *titleArea = m_titles[static_cast<size_t>(index)];
    const QString before = titleArea->text();
    titleArea->setText(message);
    titleArea->setCursorPosition(0);
    QTimer::singleShot(refusalShownMs, titleArea, [titleArea, message, before] {
        if (titleArea->text() == message)
            titleArea->setText(before);
    });
}

} // namespace Tandor

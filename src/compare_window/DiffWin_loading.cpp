#include "compare_window/DiffWin.h"

#include "compare_window/FileLoad.h"
#include "compare_window/TextPane.h"
#include "files/EscapeKeyState.h"
#include "files/FileReader.h"
#include "files/SystemMemory.h"
#include "widgets/WindowHost.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <climits>

namespace Tandor {

namespace {

const QString loadingMessage = QStringLiteral("読込み中（Escキーで中断可）");

// What a load holds for each byte of the file at its peak: the bytes, their decoding (two bytes
// for each character, in the pane's text store) and the comparison's views of the lines, with room
// to spare.
constexpr qint64 memoryPerFileByte = 8;
// The pane's offsets are ints.
constexpr qint64 mostFileBytes = INT_MAX;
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

} // namespace

// Only a regular file is read (FileReader): anything else, or an alias that leads nowhere, changes
// nothing; nor does a file too big for the memory the system has available, which is refused with
// a message in the title area. The file is read and decoded on a thread of its own (FileLoad), up
// to the size it had when it was opened, and the pane then takes the text a slice at a time; the
// event loop runs meanwhile, so the window goes on answering. Should another load into the same
// pane start meanwhile, each keeps its own bytes and the one that finishes last decides; should the
// application quit, or the window or the title go away, the load is dropped.
void DiffWin::loadFile(const QString &file, int index)
{
    if (file.isEmpty() || index < 0 || index > 1)
        return;
    const size_t i = static_cast<size_t>(index);
    QLineEdit *titleArea = m_titles[i];
    auto reader = std::make_unique<FileReader>(file);
    if (!reader->isOpen())
        return;
    const QString name = reader->displayName();
    const qint64 size = reader->sizeHint();
    const qint64 available = SystemMemory::available();
    if (size > mostFileBytes || (available >= 0 && size > available / memoryPerFileByte)) {
        showRefusal(index,
                    QStringLiteral("%1 is too big to load (%2; %3 of memory available)")
                        .arg(name, sizeText(size), sizeText(std::max<qint64>(available, 0))));
        return;
    }
    EscapeKeyState::install();
    const std::uint64_t escapePresses = EscapeKeyState::pressCount();

    titleArea->setText(loadingMessage);
    titleArea->repaint();

    const QPointer<DiffWin> self(this);
    const QPointer<QLineEdit> title(titleArea);
    const int encodingRow = m_chosenEncodings[i];
    FileLoad load(std::move(reader), m_encodings[static_cast<size_t>(encodingRow)], escapePresses);
    if (!waitForLoad(load) || !title)
        return;
    FileLoad::Result &result = load.result();
    fillPane(index, load);
    QByteArray &bytes = result.bytes;
    const bool cutShort = result.cutShort;
    if (bytes.size() < bytes.capacity() / 2)
        bytes.squeeze();
    m_fileBytes[i] = std::move(bytes);
    // Another encoding chosen during the load: the text in that one.
    if (m_chosenEncodings[i] != encodingRow)
        showInChosenEncoding(index);
    titleArea->setText(
        cutShort ? QStringLiteral("%1 (first %2)").arg(name, sizeText(m_fileBytes[i].size()))
                 : name);
    titleArea->setCursorPosition(0);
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

// The pane takes the text whole, as the load made it.
qsizetype DiffWin::fillPane(int index, FileLoad &load)
{
    setPaneFont(index);
    TextStore &text = load.result().text;
    const qsizetype units = text.length();
    m_panes[static_cast<size_t>(index)]->setStore(std::move(text));
    return units;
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

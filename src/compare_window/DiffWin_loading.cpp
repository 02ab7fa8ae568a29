#include "compare_window/DiffWin.h"

#include "compare_window/TextPane.h"
#include "files/EscapeKeyState.h"
#include "files/FileReader.h"
#include "widgets/WindowHost.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>

namespace Tandor {

namespace {

const QString loadingMessage = QStringLiteral("読込み中（Escキーで中断可）");

// The Escape key is looked at after every chunk.
constexpr qsizetype chunkBytes = 1024;
// The event loop runs after the first chunk, and then whenever this many milliseconds of reading
// have passed since it last ran: often enough that the window never seems to stop, seldom enough
// that a big file is not read at the pace of the event loop.
constexpr qint64 yieldEveryMs = 4;
// The most room made in advance for a file's bytes.
constexpr qsizetype roomLimit = qsizetype(1) << 30;

} // namespace

// Only a regular file is read (FileReader): anything else, or an alias that leads nowhere, changes
// nothing. Between chunks the event loop runs, so other events go on being handled meanwhile:
// should one of them load another file into the same pane, each load keeps its own bytes and the
// one that finishes last decides; should the application quit, or the window or the title go away,
// the reading is dropped.
void DiffWin::loadFile(const QString &file, int index)
{
    if (file.isEmpty() || index < 0 || index > 1)
        return;
    QLineEdit *titleArea = m_titles[static_cast<size_t>(index)];
    FileReader reader(file);
    if (!reader.isOpen())
        return;
    EscapeKeyState::install();

    titleArea->setText(loadingMessage);
    titleArea->repaint();

    const QPointer<DiffWin> self(this);
    const QPointer<QLineEdit> title(titleArea);
    QByteArray bytes;
    // Room for the whole file (and the chunk that finds its end), so that no chunk moves the bytes;
    // a size reported beyond any real text file is left to grow as it is read.
    bytes.reserve(std::min(reader.sizeHint(), roomLimit) + chunkBytes);
    QElapsedTimer sinceYield;
    while (!reader.atEnd()) {
        reader.appendTo(bytes, chunkBytes);
        if (EscapeKeyState::isDown())
            break;
        if (sinceYield.isValid() && !sinceYield.hasExpired(yieldEveryMs))
            continue;
        QCoreApplication::processEvents();
        sinceYield.start();
        if (!self || !title || m_host.isQuitting())
            return;
    }
    reader.close();

    m_fileBytes[static_cast<size_t>(index)] = bytes;
    showInChosenEncoding(index);
    titleArea->setText(reader.displayName());
    titleArea->setCursorPosition(0);
}

} // namespace Tandor

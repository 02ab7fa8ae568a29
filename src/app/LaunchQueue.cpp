/*
 * Serves launches as a chain of turns driven by the event loop: each launch is queued, startNext()
 * moves the front one into m_turn, advance() shows its entries, and endTurn() answers its sender
 * and posts the next startNext(). A set m_turn is what keeps a second launch out. advance() either
 * runs to the end of the turn or returns once startReading() has begun on a pipe; readingEnded()
 * then calls it again, and it goes on from turn.next. Nothing is served before start().
 */
#include "app/LaunchQueue.h"

#include "app/App.h"
#include "app/InstanceConnection.h"
#include "compare_window/DiffWin.h"
#include "compare_window/PairComparison.h"
#include "compare_window/PaneSources.h"
#include "compare_window/TextPane.h"
#include "files/DescriptorReader.h"
#include "files/EscapeKeyState.h"
#include "files/FileReader.h"
#include "files/SizeText.h"
#include "folder_window/FolderModel.h"
#include "folder_window/FolderWin.h"

#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tandor {

namespace {

using Entry = InstanceMessage::Entry;

// How often a pipe's reading looks at the Escape key and the launches waiting behind it.
constexpr int readingWatchMs = 50;

// How long a pipe is read before the launch that named it is told what it waits for: a pipe that
// soon ends is not worth a word.
constexpr int awaitedNoticeMs = 1000;

QString awaitedNotice(const QString &name)
{
    return QStringLiteral("waiting for data from %1 (Escape in the window ends the reading)")
        .arg(name);
}

QString pipeWaitNotice(const QString &name)
{
    // With laterLaunchWaitMs at 10000 this reads "at most 10 s".
    return QStringLiteral("waiting for the pipe %1 of an earlier launch to end (at most %2 s)")
        .arg(name)
        .arg(LaunchQueue::laterLaunchWaitMs / 1000);
}

// `rules` with the rules `named` turned on as well.
KestDiff::LineRules withNamed(KestDiff::LineRules rules, const KestDiff::LineRules &named)
{
    // Rules are only added: with ignoreCase on in the window and ignoreAllSpace named by the
    // launch, both are on afterwards.
    rules.ignoreCase = rules.ignoreCase || named.ignoreCase;
    rules.ignoreSpaceChange = rules.ignoreSpaceChange || named.ignoreSpaceChange;
    rules.ignoreAllSpace = rules.ignoreAllSpace || named.ignoreAllSpace;
    rules.ignoreBlankLines = rules.ignoreBlankLines || named.ignoreBlankLines;
    return rules;
}

void printProblems(const QStringList &problems)
{
    for (const QString &problem : problems)
        std::fprintf(stderr, "tandor: %s\n", problem.toLocal8Bit().constData());
}

} // namespace

LaunchQueue::LaunchQueue(App &app, QObject *parent)
    : QObject(parent)
    , m_app(app)
    , m_readingWatch(new QTimer(this))
{
    connect(&app, &App::documentOpening, this, &LaunchQueue::releaseWaitingFiles);
    connect(&app, &App::foldersReplaced, this, &LaunchQueue::releaseWaitingFolders);
    m_readingWatch->setInterval(readingWatchMs);
    connect(m_readingWatch, &QTimer::timeout, this, &LaunchQueue::watchReading);
}

// Defined here, where the classes the header only forward-declares are complete.
LaunchQueue::~LaunchQueue() = default;

void LaunchQueue::addOwn(Launch launch)
{
    // `own` is needed beside the null connection: a QPointer also becomes null when a connection
    // is deleted, and such a launch must be dropped, not served.
    m_queue.push_back(Pending{std::move(launch), nullptr, true});
    startNext();
}

// A launch that comes while a pipe is read has missed the notice startReading() sent to those
// already queued, so it gets it here.
void LaunchQueue::addFrom(InstanceConnection *connection)
{
    m_queue.push_back(Pending{connection->launch(), connection, false});
    connect(connection, &InstanceConnection::senderGone, this, &LaunchQueue::senderGone);
    if (m_turn && m_turn->reader)
        connection->tell(pipeWaitNotice(m_turn->readName));
    startNext();
}

void LaunchQueue::start()
{
    connect(m_app.comparisonWindow(), &DiffWin::filesDropped, this,
            &LaunchQueue::releaseWaitingFiles, Qt::UniqueConnection);
    // Set before the call below, which does nothing while this is false.
    m_started = true;
    startNext();
}

void LaunchQueue::releaseWaiting()
{
    releaseWaiting(Waiting::All);
}

// For Files the inner comparison is false, so it matches the waiters whose `folders` is false; for
// Folders it is true and matches the others. The index stays put after takeAt(), as the next
// waiter has moved into its place.
void LaunchQueue::releaseWaiting(Waiting which)
{
    QList<Waiter> released;
    for (qsizetype i = 0; i < m_waiting.size();) {
        const bool match =
            which == Waiting::All || m_waiting[i].folders == (which == Waiting::Folders);
        if (match)
            released.append(m_waiting.takeAt(i));
        else
            ++i;
    }
    // Released from a list of their own, so whatever release() sets off finds m_waiting already
    // without them.
    for (const Waiter &waiter : released) {
        if (waiter.connection)
            waiter.connection->release();
    }
}

void LaunchQueue::startNext()
{
    // A turn that ends inside advance() leaves m_turn null and the loop takes the next launch; one
    // that waits for a pipe leaves it set and the loop stops. A call made from the event loop
    // during a file's load stops here for the same reason.
    while (m_started && !m_turn && !m_queue.empty() && !m_app.isQuitting()) {
        Pending next = std::move(m_queue.front());
        m_queue.pop_front();
        // A launch that gave up is not acted on: it may already have told its user so.
        if (!next.own && (!next.from || next.from->senderIsGone()))
            continue;
        m_turn = std::make_unique<Turn>();
        m_turn->pending = std::move(next);
        if (m_turn->pending.launch.comparesFolders()) {
            releaseWaiting();
            advance();
            continue;
        }
        DiffWin *win = m_app.comparisonWindow();
        if (!m_turn->pending.own) {
            // Clears only the minimized bit, so a maximized window comes back maximized.
            win->setWindowState((win->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            win->show();
            win->raise();
            win->activateWindow();
        }
        const Launch &launch = m_turn->pending.launch;
        // A launch without files only brings the window forward: the panes keep their files, so
        // nobody waiting on them is released.
        if (!launch.entries.isEmpty()) {
            releaseWaiting();
            m_app.endOpenBatch();
            // Taken before the first load and kept until endTurn(), also across the returns to the
            // event loop while a pipe is read.
            m_comparisonHold = win->holdComparison();
        }
        // The options a launch names turn their View items on; the items it does not name stay
        // as the user left them for the session.
        if (launch.rules.any())
            win->comparison().setLineRules(withNamed(win->comparison().lineRules(), launch.rules));
        advance();
    }
}

void LaunchQueue::advance()
{
    // The reference outlasts the event loop run by a load: senderGone() ends a turn only when it
    // has a reader, and there is none during a load.
    Turn &turn = *m_turn;
    const Launch &launch = turn.pending.launch;
    // Becomes null if this object is destroyed while a call below runs the event loop; it is
    // checked before any member is touched again.
    const QPointer<LaunchQueue> self(this);
    const int count = std::min(int(launch.entries.size()), 2);
    if (turn.next == 0 && launch.comparesFolders()) {
        // Marks both entries as served, so the loop below is skipped and the turn ends at once,
        // without waiting for the scan.
        turn.next = count;
        FolderWin *folders = m_app.folderWindow();
        connect(folders, &FolderWin::scanEnded, this, &LaunchQueue::traceFolderScan,
                Qt::UniqueConnection);
        // Set outright, unlike the rules of a file comparison, which are added to the window's
        // own.
        folders->setLineRules(launch.rules);
        m_app.compareFolders(launch.entries[0].text, launch.entries[1].text);
        if (!self || m_app.isQuitting())
            return;
        trace(-1, launch.entries[0].text + QStringLiteral(" and ") + launch.entries[1].text);
    }
    // The second file of a pair is read while the first loads.
    if (turn.next == 0 && count == 2 && launch.entries[0].kind == Entry::Kind::Path &&
        launch.entries[1].kind == Entry::Kind::Path) {
        // Remembered so that endTurn() can drop a read-ahead left over when the turn stops before
        // the second file.
        turn.readingAhead = m_app.comparisonWindow();
        turn.readingAhead->sources().readAhead(launch.entries[1].text, 1, launch.entries[0].text);
    }
    while (turn.next < count && !turn.senderGone) {
        if (m_app.isQuitting())
            return;
        // Advanced before the entry is shown, so a return for a pipe resumes at the following one.
        // With a pipe and then a file, the first call takes entry 0 and returns with next at 1;
        // the call from readingEnded() loads entry 1 into pane 1 and ends the turn.
        const int i = turn.next++;
        const Entry entry = launch.entries[i];
        switch (entry.kind) {
        case Entry::Kind::Unavailable: // the launch has told its user
            refuse(i, entry.text);
            break;
        case Entry::Kind::Path: {
            // Opened again in this process: the file may have gone since the launch resolved its
            // path.
            if (const FileReader probe(entry.text); !probe.isOpen()) {
                const QString problem =
                    QStringLiteral("%1: %2").arg(entry.text, probe.whyNotOpen());
                turn.problems.append(problem);
                refuse(i, problem);
                break;
            }
            // The load runs the event loop: a hang-up meanwhile only marks the turn.
            turn.loading = true;
            const QString problem = m_app.comparisonWindow()->sources().loadFile(entry.text, i);
            if (!self || m_app.isQuitting())
                return;
            // Cleared only after the check above, since `turn` is gone if this object is.
            turn.loading = false;
            if (!problem.isEmpty())
                turn.problems.append(problem);
            trace(i, entry.text);
            break;
        }
        case Entry::Kind::Descriptor: {
            // Descriptors are counted apart from entries, as only Descriptor entries have one: for
            // a path followed by a pipe, pane 1 takes descriptors[0].
            const SharedDescriptor descriptor = launch.descriptors[turn.nextDescriptor++];
            // Anything else (a socket, a device) may never end, or never be readable.
            struct stat st
            {
            };
            if (::fstat(*descriptor, &st) != 0 ||
                !(S_ISFIFO(st.st_mode) || S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
                const QString problem = QStringLiteral("%1: not a file or a pipe").arg(entry.text);
                turn.problems.append(problem);
                refuse(i, problem);
                break;
            }
            // The reader gets a descriptor number of its own, so its reading does not hang on the
            // shared one, which closes with its last copy. Close-on-exec keeps it out of programs
            // this process starts.
            const int fd = ::fcntl(*descriptor, F_DUPFD_CLOEXEC, 0);
            if (fd < 0) {
                const QString problem = QStringLiteral("%1: %2").arg(
                    entry.text, QString::fromLocal8Bit(std::strerror(errno)));
                turn.problems.append(problem);
                refuse(i, problem);
                break;
            }
            startReading(i, entry.text, fd);
            // Leaves m_turn set, which holds the later launches back until the reading ends.
            return;
        }
        }
    }
    endTurn();
}

void LaunchQueue::startReading(int index, const QString &name, int descriptor)
{
    Turn &turn = *m_turn;
    auto *reader = new DescriptorReader(descriptor, pipeLimit, this);
    turn.reader = reader;
    turn.readIndex = index;
    turn.readName = name;
    // A turn may read two pipes one after the other, so what the first left behind is reset.
    turn.readStop.clear();
    // Only presses after this count end the reading; an Escape pressed earlier does not.
    turn.escapePresses = EscapeKeyState::pressCount();
    turn.readingFor.start();
    turn.awaitedTold = false;
    connect(reader, &DescriptorReader::finished, this, &LaunchQueue::readingEnded);
    // Later launches are timed afresh for each pipe: the wait behind a first pipe does not shorten
    // the reading of a second.
    m_laterLaunchWaiting.invalidate();
    m_readingWatch->start();
    m_app.comparisonWindow()->showAwaited(name);
    for (const Pending &pending : m_queue) {
        if (pending.from)
            pending.from->tell(pipeWaitNotice(name));
    }
}

void LaunchQueue::readingEnded(const QByteArray &bytes, bool cutShort)
{
    // Ignores a signal that comes after the turn has ended, or from a reader other than the
    // current one.
    if (!m_turn || sender() != m_turn->reader)
        return;
    Turn &turn = *m_turn;
    // Deleted later because this runs inside the reader's own signal.
    turn.reader->deleteLater();
    turn.reader = nullptr;
    m_readingWatch->stop();
    m_laterLaunchWaiting.invalidate();
    if (m_app.isQuitting())
        return;
    m_app.comparisonWindow()->showAwaited(QString());
    const QString &name = turn.readName;
    // Only a pipe stopped before it gave a byte is refused. One that ends by itself without data
    // is shown as an empty file, with no problem reported.
    if (!turn.readStop.isEmpty() && bytes.isEmpty()) {
        const QString problem = QStringLiteral("%1: not shown (%2)").arg(name, turn.readStop);
        turn.problems.append(problem);
        refuse(turn.readIndex, problem);
    } else {
        QString note;
        // Checked before cutShort, so that a stopped reading names the size that really came, not
        // the limit.
        if (!turn.readStop.isEmpty()) {
            note = QStringLiteral("(first %1)").arg(sizeText(bytes.size()));
            turn.problems.append(QStringLiteral("%1: only the first %2 shown (%3)")
                                     .arg(name, sizeText(bytes.size()), turn.readStop));
        } else if (cutShort) {
            note = QStringLiteral("(first %1)").arg(sizeText(pipeLimit));
            turn.problems.append(
                QStringLiteral("%1: only the first %2 shown").arg(name, sizeText(pipeLimit)));
        }
        m_app.comparisonWindow()->sources().showBytes(turn.readIndex, bytes, name, note);
        trace(turn.readIndex, name);
    }
    advance();
}

void LaunchQueue::stopReading(const QString &why)
{
    if (!m_turn || !m_turn->reader)
        return;
    // The reason is stored first because readingEnded() reads it to tell a stopped pipe from one
    // that ended.
    m_turn->readStop = why;
    m_turn->reader->stop();
}

// While a pipe is read: Escape ends the reading, and so does a later launch kept waiting too long.
void LaunchQueue::watchReading()
{
    if (!m_turn || !m_turn->reader) {
        m_readingWatch->stop();
        return;
    }
    if (EscapeKeyState::pressedSince(m_turn->escapePresses)) {
        stopReading(QStringLiteral("stopped with Escape"));
        return;
    }
    if (!m_turn->awaitedTold && m_turn->readingFor.hasExpired(awaitedNoticeMs)) {
        m_turn->awaitedTold = true;
        const Pending &pending = m_turn->pending;
        if (pending.own)
            printProblems({awaitedNotice(m_turn->readName)});
        else if (pending.from)
            pending.from->tell(awaitedNotice(m_turn->readName));
    }
    // Launches that have hung up do not count, since startNext() will drop them anyway.
    const bool laterLaunch = std::any_of(m_queue.begin(), m_queue.end(), [](const Pending &p) {
        return p.own || (p.from && !p.from->senderIsGone());
    });
    // The clock runs as long as some later launch is waiting, not per launch, and is cleared when
    // a look finds none. A launch that arrives 3 s into the reading and stays ends it at about 13
    // s.
    if (!laterLaunch) {
        m_laterLaunchWaiting.invalidate();
    } else if (!m_laterLaunchWaiting.isValid()) {
        m_laterLaunchWaiting.start();
    } else if (m_laterLaunchWaiting.hasExpired(laterLaunchWaitMs)) {
        stopReading(QStringLiteral("stopped after %1 s: a later launch was waiting")
                        .arg(laterLaunchWaitMs / 1000));
    }
}

void LaunchQueue::senderGone(InstanceConnection *connection)
{
    // A queued launch that hangs up needs nothing here: startNext() finds its sender gone and
    // drops it.
    if (!m_turn || m_turn->pending.from != connection)
        return;
    m_turn->senderGone = true;
    // A pipe's reading is ended here; a file's load ends the turn when it returns.
    if (m_turn->reader)
        endTurn();
}

void LaunchQueue::endTurn()
{
    // Moved out first, so a second call returns at once and signals raised below find no turn to
    // act on.
    const std::unique_ptr<Turn> turn = std::move(m_turn);
    if (!turn)
        return;
    // Ending the turn inside a load would destroy it under the advance() that still refers to it.
    Q_ASSERT(!turn->loading);
    if (turn->readingAhead)
        turn->readingAhead->sources().dropReadAheads();
    m_readingWatch->stop();
    m_laterLaunchWaiting.invalidate();
    // A reader is still set only when the sender hung up during the reading; its bytes are no
    // longer wanted, so it is cancelled, not stopped.
    if (turn->reader) {
        turn->reader->cancel();
        turn->reader->deleteLater();
        if (!m_app.isQuitting())
            m_app.comparisonWindow()->showAwaited(QString());
    }
    const Pending &pending = turn->pending;
    if (pending.own) {
        printProblems(turn->problems);
        // Once true it stays true, whatever later launches bring.
        m_ownProblems = m_ownProblems || !turn->problems.isEmpty();
    } else if (pending.from && !turn->senderGone)
        pending.from->acknowledge(turn->problems);
    // Listed only after its own files are in, so signals raised by its own loading cannot release
    // it.
    if (pending.from && !turn->senderGone && pending.launch.wait)
        m_waiting.append(Waiter{pending.from, pending.launch.comparesFolders()});
    m_comparisonHold.reset();
    // A turn ended from a signal has no startNext() loop above it to go on, so a call is posted.
    // After a turn that ended inside that loop, the extra call is harmless: it serves what is
    // queued, or finds nothing to do.
    QTimer::singleShot(0, this, &LaunchQueue::startNext);
}

// With TANDOR_TRACE_LOADS set, the end of a folder scan is reported too: the summary, then each
// top row's name and state.
void LaunchQueue::traceFolderScan()
{
    auto *folders = qobject_cast<FolderWin *>(sender());
    if (!tracing() || !folders)
        return;
    QStringList rows;
    FolderModel *model = folders->model();
    // Has the model load its top rows before they are counted.
    model->fetchMore(QModelIndex());
    for (int r = 0; r < model->rowCount(); ++r)
        rows << model->index(r, FolderModel::NameColumn).data().toString() + QStringLiteral(": ") +
                    model->index(r, FolderModel::StateColumn).data().toString();
    std::fprintf(stderr, "tandor[%d]: folder scan: %s: %s\n", int(::getpid()),
                 folders->summary().toUtf8().constData(),
                 rows.join(QStringLiteral("; ")).toUtf8().constData());
    std::fflush(stderr);
}

// The pane is left empty, its title saying why.
void LaunchQueue::refuse(int index, const QString &problem)
{
    DiffWin *win = m_app.comparisonWindow();
    win->sources().showLoadProblem(index, problem);
    if (!tracing())
        return;
    std::fprintf(stderr, "tandor[%d]: pane %d emptied (%lld characters): %s\n", int(::getpid()),
                 index, static_cast<long long>(win->pane(index)->textLength()),
                 problem.toLocal8Bit().constData());
    std::fflush(stderr);
}

// With TANDOR_TRACE_LOADS set, each pane a launch filled or emptied is reported on standard error,
// so that tests can see what an instance in another process took.
bool LaunchQueue::tracing()
{
    // Read once, at the first call; a later change to the environment has no effect.
    static const bool on = !qEnvironmentVariableIsEmpty("TANDOR_TRACE_LOADS");
    return on;
}

void LaunchQueue::trace(int index, const QString &name)
{
    if (!tracing())
        return;
    // advance() passes -1 for a folder comparison, which fills no pane.
    if (index < 0) {
        std::fprintf(stderr, "tandor[%d]: folders %s\n", int(::getpid()),
                     name.toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
    // Taken from the pane's sources, not from the launch, so the line shows what really arrived.
    // At most 40 bytes are printed, as up to 80 hex digits: "Hi" gives 4869.
    const QByteArray &bytes = m_app.comparisonWindow()->sources().fileBytes(index);
    std::fprintf(stderr, "tandor[%d]: pane %d took %s (%lld bytes): %s\n", int(::getpid()), index,
                 name.toLocal8Bit().constData(), static_cast<long long>(bytes.size()),
                 bytes.left(40).toHex().constData());
    std::fflush(stderr);
}

} // namespace Tandor

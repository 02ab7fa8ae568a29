// The running instance's launch queue, served through the real channel in this process (each
// launch sent from a thread of its own, as another process would): a pipe's reading stopped by
// Escape, a descriptor that is no file or pipe refused, and a pipe that does not end holding a
// later launch back only so long.
#include "AppTestMain.h"
#include "app/App.h"
#include "app/InstanceChannel.h"
#include "app/InstanceConnection.h"
#include "app/LaunchQueue.h"
#include "compare_window/DiffWin.h"
#include "compare_window/PairComparison.h"
#include "compare_window/PaneSources.h"
#include "compare_window/TextPane.h"
#include "files/EscapeKeyState.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <memory>
#include <vector>

using namespace Tandor;
using namespace std::chrono_literals;
using Entry = InstanceMessage::Entry;

namespace {

struct Answer
{
    InstanceChannel::HandOff handOff;
    QStringList notices;
};

bool isReady(const std::shared_future<Answer> &answer)
{
    return answer.wait_for(0s) == std::future_status::ready;
}

// A launch of one descriptor, as a launch passes on the pipe of <(cmd).
Launch descriptorLaunch(int descriptor, const QString &name = QStringLiteral("/dev/fd/63"))
{
    Launch launch;
    launch.entries = {Entry{Entry::Kind::Descriptor, name}};
    launch.descriptors = {adoptDescriptor(descriptor)};
    return launch;
}

} // namespace

class LaunchQueueTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir runtime;
    QTemporaryDir work;
    QString socketPath;
    std::unique_ptr<InstanceChannel> channel;
    std::unique_ptr<LaunchQueue> queue;
    // What each test sent, and the descriptors it keeps open: closed after the test, so that an
    // instance that does not answer still lets the test end.
    std::vector<std::shared_future<Answer>> sent;
    std::vector<int> kept;

    DiffWin *win() const { return App::instance()->comparisonWindow(); }
    QString file(const QString &name) const { return QDir(work.path()).filePath(name); }

    // Hands the launch to the instance from another thread and returns at once.
    std::shared_future<Answer> send(Launch launch)
    {
        sent.push_back(
            std::async(std::launch::async, [path = socketPath, launch = std::move(launch)] {
                InstanceChannel client(path);
                Answer answer;
                answer.handOff = client.handOff(launch, {}, [&answer](const QString &notice) {
                    answer.notices.append(notice);
                });
                return answer;
            }).share());
        return sent.back();
    }
    // A pipe whose write end is kept open until the test ends, with `bytes` in it.
    int openPipe(const QByteArray &bytes)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return -1;
        kept.push_back(fds[1]);
        if (::write(fds[1], bytes.constData(), size_t(bytes.size())) != bytes.size())
            return -1;
        return fds[0];
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(runtime.isValid() && work.isValid());
        socketPath = QDir(runtime.path()).filePath(QStringLiteral("tandor-instance"));
        channel = std::make_unique<InstanceChannel>(socketPath);
        QVERIFY(channel->listen());
        queue = std::make_unique<LaunchQueue>(*App::instance());
        connect(channel.get(), &InstanceChannel::launchRequested, queue.get(),
                &LaunchQueue::addFrom);
        EscapeKeyState::install();
        win();
        queue->start();
        QFile a(file(QStringLiteral("a.txt")));
        QVERIFY(a.open(QIODevice::WriteOnly) && a.write("a text\n") == 7);
    }
    void cleanup()
    {
        for (const int fd : kept)
            ::close(fd);
        kept.clear();
        for (const std::shared_future<Answer> &answer : sent)
            QTRY_VERIFY_WITH_TIMEOUT(isReady(answer), 20000);
        sent.clear();
    }
    void cleanupTestCase()
    {
        queue.reset();
        channel.reset();
    }

    // A launch's comparison options turn the window's View items on for its files, and the
    // window compares under them; the items a launch does not name, with files or without, stay
    // as they were (git difftool's launches name none and keep what the user chose).
    void aLaunchsOptionsReachTheWindow()
    {
        QFile b(file(QStringLiteral("b.txt")));
        QVERIFY(b.open(QIODevice::WriteOnly) && b.write("A  TEXT\n") == 8);
        b.close();
        const QList<Entry> files{Entry{Entry::Kind::Path, file(QStringLiteral("a.txt"))},
                                 Entry{Entry::Kind::Path, file(QStringLiteral("b.txt"))}};
        const auto sendAndWait = [&](const QList<Entry> &entries,
                                     const KestDiff::LineRules &rules) {
            Launch launch;
            launch.entries = entries;
            launch.rules = rules;
            const std::shared_future<Answer> answer = send(launch);
            QTRY_VERIFY_WITH_TIMEOUT(isReady(answer), 20000);
            QCOMPARE(answer.get().handOff.outcome, InstanceChannel::HandOff::Outcome::Taken);
            QTRY_VERIFY_WITH_TIMEOUT(
                !win()->isComparisonHeld() && !win()->comparison().isResultOutOfDate(), 5000);
        };
        const QAction *ignoreCase = win()->findChild<QAction *>(QStringLiteral("ViewIgnoreCase"));
        QVERIFY(ignoreCase);

        sendAndWait(files, {true, false, true, false});
        QVERIFY(win()->comparison().lineRules() == (KestDiff::LineRules{true, false, true, false}));
        QVERIFY(ignoreCase->isChecked());
        QVERIFY(win()->differences().empty());

        sendAndWait({}, {});
        QVERIFY(win()->comparison().lineRules() == (KestDiff::LineRules{true, false, true, false}));

        sendAndWait(files, {});
        QVERIFY(win()->comparison().lineRules() == (KestDiff::LineRules{true, false, true, false}));
        QVERIFY(ignoreCase->isChecked());
        QVERIFY(win()->differences().empty());

        sendAndWait(files, {false, false, false, true});
        QVERIFY(win()->comparison().lineRules() == (KestDiff::LineRules{true, false, true, true}));

        // Off in the menu, the item stays off for a launch that does not name it.
        win()->comparison().setLineRules({});
        sendAndWait(files, {});
        QVERIFY(win()->comparison().lineRules() == KestDiff::LineRules{});
        QVERIFY(!ignoreCase->isChecked());
        QCOMPARE(win()->differences().size(), size_t(1));
    }

    // While a pipe is read, the status line names it; a launch whose pipe has not ended within a
    // second is told what it waits for. Escape ends the reading as it ends a file's: what came so
    // far is shown and the launch is told that it was cut; when nothing came (a FIFO that no one
    // opened for writing), the pane is left empty and says so.
    void escapeStopsAPipesReading_data()
    {
        QTest::addColumn<bool>("fifo");
        QTest::newRow("a pipe with a line in it") << false;
        QTest::newRow("a FIFO without a writer") << true;
    }
    void escapeStopsAPipesReading()
    {
        QFETCH(bool, fifo);
        int descriptor = -1;
        QString name = QStringLiteral("/dev/fd/63");
        if (fifo) {
            name = file(QStringLiteral("fifo"));
            QVERIFY(::mkfifo(QFile::encodeName(name).constData(), 0600) == 0);
            descriptor = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK);
        } else {
            descriptor = openPipe("first line\n");
        }
        QVERIFY(descriptor >= 0);
        const std::shared_future<Answer> answer = send(descriptorLaunch(descriptor, name));
        const QLabel *status = win()->findChild<QLabel *>(QStringLiteral("differenceCounter"));
        QVERIFY(status);
        QTRY_COMPARE(status->text(),
                     QStringLiteral("waiting for data from %1 (Esc ends it)").arg(name));
        QTest::qWait(1300);
        QVERIFY(!isReady(answer)); // the pipe has not ended
        QTest::keyPress(win()->pane(0), Qt::Key_Escape);
        QTest::keyRelease(win()->pane(0), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(isReady(answer), 2000);
        const Answer got = answer.get();
        QCOMPARE(got.handOff.outcome, InstanceChannel::HandOff::Outcome::Taken);
        QCOMPARE(got.notices,
                 QStringList{QStringLiteral(
                                 "waiting for data from %1 (Escape in the window ends the reading)")
                                 .arg(name)});
        if (fifo) {
            const QString problem = name + QStringLiteral(": not shown (stopped with Escape)");
            QCOMPARE(got.handOff.problems, QStringList{problem});
            QCOMPARE(win()->sources().fileBytes(0), QByteArray());
            QCOMPARE(win()->pane(0)->text(), QString());
            QCOMPARE(win()->title(0)->text(), problem);
        } else {
            QCOMPARE(got.handOff.problems,
                     QStringList{QStringLiteral(
                         "/dev/fd/63: only the first 1 KB shown (stopped with Escape)")});
            QCOMPARE(win()->sources().fileBytes(0), QByteArray("first line\n"));
            QCOMPARE(win()->title(0)->text(), QStringLiteral("/dev/fd/63 (first 1 KB)"));
        }
        QVERIFY(!status->text().startsWith(QStringLiteral("waiting")));
    }

    // A socket, the instance's own included, is no file to read: refused at once with a message,
    // and the next launch is served.
    void aDescriptorThatIsNoFileOrPipeIsRefused_data()
    {
        QTest::addColumn<bool>("toTheInstance");
        QTest::newRow("a socket pair") << false;
        QTest::newRow("a connection to the instance") << true;
    }
    void aDescriptorThatIsNoFileOrPipeIsRefused()
    {
        QFETCH(bool, toTheInstance);
        int theirs = -1;
        if (toTheInstance) {
            const int ours = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray name = QFile::encodeName(socketPath);
            std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
            QVERIFY(::connect(ours, reinterpret_cast<const sockaddr *>(&address), sizeof address) ==
                    0);
            theirs = ::dup(ours);
            kept.push_back(ours);
        } else {
            int pair[2];
            QVERIFY(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0);
            kept.push_back(pair[0]);
            theirs = pair[1];
        }
        const std::shared_future<Answer> refused =
            send(descriptorLaunch(theirs, QStringLiteral("/dev/fd/5")));
        QTRY_VERIFY_WITH_TIMEOUT(isReady(refused), 3000);
        const Answer got = refused.get();
        QCOMPARE(got.handOff.outcome, InstanceChannel::HandOff::Outcome::Taken);
        QCOMPARE(got.handOff.problems,
                 QStringList{QStringLiteral("/dev/fd/5: not a file or a pipe")});

        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        QVERIFY(::write(fds[1], "next\n", 5) == 5);
        ::close(fds[1]);
        const std::shared_future<Answer> next = send(descriptorLaunch(fds[0]));
        QTRY_VERIFY_WITH_TIMEOUT(isReady(next), 3000);
        QCOMPARE(next.get().handOff.problems, QStringList{});
        QCOMPARE(win()->sources().fileBytes(0), QByteArray("next\n"));
    }

    // A pipe that does not end holds a later launch back for LaunchQueue::laterLaunchWaitMs, with
    // a message; then its reading ends (what came is shown) and the later launch goes ahead.
    void aPipeThatDoesNotEndHoldsLaterLaunchesBackOnlySoLong()
    {
        const int pipe = openPipe("endless\n");
        QVERIFY(pipe >= 0);
        const std::shared_future<Answer> endless = send(descriptorLaunch(pipe));
        QTest::qWait(300);
        QElapsedTimer waited;
        waited.start();
        const std::shared_future<Answer> later =
            send(Launch::fromArguments({file(QStringLiteral("a.txt"))}, false));
        QTRY_VERIFY_WITH_TIMEOUT(isReady(later), LaunchQueue::laterLaunchWaitMs + 5000);
        QVERIFY2(waited.elapsed() >= LaunchQueue::laterLaunchWaitMs - 500,
                 qPrintable(QString::number(waited.elapsed())));
        const Answer laterGot = later.get();
        QCOMPARE(laterGot.handOff.problems, QStringList{});
        QCOMPARE(laterGot.notices.size(), 1);
        QVERIFY2(laterGot.notices[0].startsWith(QStringLiteral("waiting for the pipe /dev/fd/63")),
                 qPrintable(laterGot.notices[0]));
        QCOMPARE(win()->sources().fileBytes(0), QByteArray("a text\n"));

        QVERIFY(isReady(endless));
        const Answer endlessGot = endless.get();
        QCOMPARE(endlessGot.handOff.problems.size(), 1);
        QVERIFY2(endlessGot.handOff.problems[0].endsWith(
                     QStringLiteral("shown (stopped after 10 s: a later launch was waiting)")),
                 qPrintable(endlessGot.handOff.problems[0]));
    }
};

TANDOR_TEST_MAIN(LaunchQueueTest)

#include "tst_launch_queue.moc"

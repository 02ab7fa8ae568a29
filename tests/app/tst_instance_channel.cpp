// The single-instance channel: a second tandor process hands its files to the first; names and
// peers that are not this user's get nothing; what arrives that is not a message is ignored.
#include "app/InstanceChannel.h"
#include "app/InstanceConnection.h"
#include "files/InstanceMessage.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace Tandor;

namespace {

constexpr uid_t otherUser = 65534; // nobody

QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}

void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x\n");
}

// Client mode: sends one message to the socket as is, without the checks a launch makes. Exit
// status 0 confirmed, 1 connected but not confirmed, 2 not connected.
int rawClient(const QString &socketPath, const QStringList &paths)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(3000))
        return 2;
    socket.write(InstanceMessage::encode(paths));
    socket.waitForBytesWritten(3000);
    QByteArray answer;
    while (answer.size() < 2 && socket.waitForReadyRead(3000))
        answer += socket.readAll();
    return answer.startsWith("ok") ? 0 : 1;
}

// Writes the bytes on a new connection without waiting for anything.
void sendAsync(QLocalSocket &socket, const QString &socketPath, const QByteArray &bytes)
{
    socket.connectToServer(socketPath);
    QVERIFY(socket.waitForConnected(3000));
    socket.write(bytes);
    socket.flush();
}

// Runs the event loop until the process ends (the instance under test answers meanwhile).
bool waitForEnd(QProcess &process, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    return process.state() == QProcess::NotRunning;
}

// Stands for the running instance's launch queue: takes every launch at once and acknowledges it.
struct Receiver
{
    QList<Launch> launches;
    explicit Receiver(InstanceChannel &channel)
    {
        QObject::connect(&channel, &InstanceChannel::launchRequested, &channel,
                         [this](InstanceConnection *connection) {
                             launches.append(connection->launch());
                             connection->acknowledge({});
                         });
    }
    QStringList paths(qsizetype i) const
    {
        QStringList out;
        for (const InstanceMessage::Entry &entry : launches.at(i).entries)
            out.append(entry.text);
        return out;
    }
};

// A copy of this test program that every user can run: the build folder may lie in a folder that
// only its owner can enter (a 0700 home, a mktemp -d folder). Empty when there is no such place.
QString copyForEveryone(QTemporaryDir &place)
{
    if (!place.isValid())
        return QString();
    ::chmod(QFile::encodeName(place.path()).constData(), 0755);
    // Every folder above must let others through.
    for (QDir dir(place.path()); !dir.isRoot(); dir.cdUp()) {
        struct stat st
        {
        };
        if (::stat(QFile::encodeName(dir.path()).constData(), &st) != 0 || !(st.st_mode & S_IXOTH))
            return QString();
    }
    const QString copy = QDir(place.path()).filePath(QStringLiteral("client"));
    if (!QFile::copy(QCoreApplication::applicationFilePath(), copy))
        return QString();
    ::chmod(QFile::encodeName(copy).constData(), 0755);
    return copy;
}

} // namespace

class InstanceChannelTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir runtime;
    QTemporaryDir work;
    QString socketPath;

    QProcessEnvironment childEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        return env;
    }

    // Runs this test executable as a client that sends one message to the socket as is, without
    // the checks a launch makes; its exit status tells whether the message was confirmed.
    int runRawClient(const QStringList &paths, const std::function<void()> &inChild,
                     const QString &program = QCoreApplication::applicationFilePath())
    {
        QProcess client;
        client.setProgram(program);
        client.setArguments(QStringList{QStringLiteral("--raw-client"), socketPath} + paths);
        client.setChildProcessModifier(inChild);
        client.start();
        if (!client.waitForStarted(5000) || !waitForEnd(client, 20000))
            return -1;
        return client.exitCode();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(runtime.isValid());
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        socketPath = InstanceChannel::defaultSocketPath();
        QVERIFY(socketPath.startsWith(runtime.path() + QLatin1Char('/')));
    }
    void cleanup()
    {
        QFile::remove(socketPath);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }

    void noChannelWithoutAPrivateRuntimeFolder()
    {
        qunsetenv("XDG_RUNTIME_DIR");
        QVERIFY(InstanceChannel::defaultSocketPath().isEmpty());
        qputenv("XDG_RUNTIME_DIR", "relative/dir");
        QVERIFY(InstanceChannel::defaultSocketPath().isEmpty());
        QTemporaryDir open;
        QFile::setPermissions(open.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                               QFileDevice::ExeGroup);
        qputenv("XDG_RUNTIME_DIR", open.path().toLocal8Bit());
        QVERIFY(InstanceChannel::defaultSocketPath().isEmpty());

        InstanceChannel none{QString()};
        QVERIFY(!none.handOff(QStringList{QStringLiteral("a")}));
        QVERIFY(!none.listen());
    }

    void secondLaunchHandsItsFilesToTheFirst()
    {
        InstanceChannel first(socketPath);
        QVERIFY(first.listen());
        Receiver requested(first);
        QDir(work.path()).mkdir(QStringLiteral("sub"));
        touch(QDir(work.path()).filePath(QStringLiteral("a.txt")));
        touch(QDir(work.path()).filePath(QStringLiteral("sub/b.txt")));

        QProcess second;
        second.setProcessEnvironment(childEnvironment());
        second.setWorkingDirectory(work.path());
        second.start(QStringLiteral(TANDOR_BINARY),
                     {QStringLiteral("a.txt"), QStringLiteral("sub/b.txt")});
        QVERIFY(second.waitForStarted(5000));
        QVERIFY(waitForEnd(second, 30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        QCOMPARE(requested.launches.size(), 1);
        const QStringList files = requested.paths(0);
        QCOMPARE(files.size(), 2);
        QCOMPARE(canonical(files[0]), canonical(QDir(work.path()).filePath("a.txt")));
        QCOMPARE(canonical(files[1]), canonical(QDir(work.path()).filePath("sub/b.txt")));
    }

    // The launch's comparison options go with its files, whatever their order among them.
    void secondLaunchCarriesItsComparisonOptions()
    {
        InstanceChannel first(socketPath);
        QVERIFY(first.listen());
        Receiver requested(first);
        touch(QDir(work.path()).filePath(QStringLiteral("a.txt")));

        QProcess second;
        second.setProcessEnvironment(childEnvironment());
        second.setWorkingDirectory(work.path());
        second.start(QStringLiteral(TANDOR_BINARY),
                     {QStringLiteral("-wB"), QStringLiteral("a.txt"),
                      QStringLiteral("--ignore-case"), QStringLiteral("a.txt")});
        QVERIFY(second.waitForStarted(5000));
        QVERIFY(waitForEnd(second, 30000));
        QCOMPARE(second.exitCode(), 0);

        QCOMPARE(requested.launches.size(), 1);
        QCOMPARE(requested.paths(0).size(), 2);
        const KestDiff::LineRules rules = requested.launches[0].rules;
        QVERIFY(rules.ignoreAllSpace && rules.ignoreBlankLines && rules.ignoreCase);
        QVERIFY(!rules.ignoreSpaceChange);
    }

    void noInstanceNoHandOff()
    {
        InstanceChannel launch(socketPath);
        QVERIFY(!launch.handOff(QStringList{QStringLiteral("a.txt")}));
        QVERIFY(launch.listen());
        QVERIFY(launch.isListening());
    }

    // A socket left by an instance that is gone is replaced; a live one is not.
    void staleSocketIsReplacedLiveOneIsNot()
    {
        {
            const QByteArray encoded = QFile::encodeName(socketPath);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            std::memcpy(addr.sun_path, encoded.constData(), size_t(encoded.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0);
            ::close(fd);
        }
        InstanceChannel launch(socketPath);
        QVERIFY(!launch.handOff(QStringList{}));
        QVERIFY(launch.listen());

        InstanceChannel another(socketPath);
        QVERIFY(!another.listen());
        Receiver requested(launch);
        QLocalSocket socket;
        sendAsync(socket, socketPath, InstanceMessage::encode({QStringLiteral("/x")}));
        QTRY_COMPARE(requested.launches.size(), 1);
    }

    void nameHeldByAFileGetsNothing()
    {
        {
            QFile squat(socketPath);
            QVERIFY(squat.open(QIODevice::WriteOnly));
            squat.write("squatter");
        }
        InstanceChannel launch(socketPath);
        QVERIFY(!launch.handOff(QStringList{QStringLiteral("/a.txt")}));
        QVERIFY(!launch.listen());
        QFile squat(socketPath);
        QVERIFY(squat.open(QIODevice::ReadOnly));
        QCOMPARE(squat.readAll(), QByteArray("squatter"));
    }

    void socketOfAnotherUserGetsNothing()
    {
        if (::geteuid() != 0)
            QSKIP("needs the superuser to give a socket to another user");
        QLocalServer squatter;
        QVERIFY(squatter.listen(socketPath));
        QVERIFY(::chown(QFile::encodeName(socketPath).constData(), otherUser, otherUser) == 0);
        InstanceChannel launch(socketPath);
        QVERIFY(!launch.handOff(QStringList{QStringLiteral("/a.txt")}));
        QVERIFY(!launch.listen());
        QCoreApplication::processEvents();
        QVERIFY(!squatter.hasPendingConnections());
    }

    void connectionFromAnotherUserIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("needs the superuser to connect as another user");
        // The client runs as the other user, from a place that user can reach.
        QTemporaryDir place(QStringLiteral("/tmp/tandor-client-XXXXXX"));
        const QString client = copyForEveryone(place);
        if (client.isEmpty())
            QSKIP("no folder that another user can enter to run the client from");
        InstanceChannel first(socketPath);
        QVERIFY(first.listen());
        Receiver requested(first);
        // Let the other user reach the socket, so that only the peer check stands in the way.
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0711);
        ::chmod(QFile::encodeName(socketPath).constData(), 0777);
        const int status = runRawClient(
            {QStringLiteral("/etc/hostname")},
            [] {
                if (::setgid(otherUser) != 0 || ::setuid(otherUser) != 0)
                    ::_exit(3);
            },
            client);
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
        QCOMPARE(status, 1); // connected, but not confirmed
        QCOMPARE(requested.launches.size(), 0);
        // The same client as this user is confirmed.
        QCOMPARE(runRawClient(
                     {QStringLiteral("/etc/hostname")}, [] {}, client),
                 0);
        QTRY_COMPARE(requested.launches.size(), 1);
    }

    void whatIsNotAMessageIsIgnored()
    {
        InstanceChannel first(socketPath);
        QVERIFY(first.listen());
        Receiver requested(first);
        const QByteArray valid = InstanceMessage::encode({QStringLiteral("/good")});
        const QByteArray badLength = QByteArray(4, '\x7f') + "x";
        for (const QByteArray &bytes : {QByteArray("hello, are you tandor?"), badLength,
                                        valid + "trailing", QByteArray(100000, 'A')}) {
            QLocalSocket socket;
            sendAsync(socket, socketPath, bytes);
            QTRY_VERIFY(socket.state() == QLocalSocket::UnconnectedState);
        }
        QLocalSocket socket;
        sendAsync(socket, socketPath, valid);
        QTRY_COMPARE(requested.launches.size(), 1);
        QCOMPARE(requested.paths(0), QStringList{QStringLiteral("/good")});
    }

    // A descriptor entry without its descriptor, or a descriptor without its entry, is no message.
    void descriptorsMustMatchTheirEntries()
    {
        InstanceChannel first(socketPath);
        QVERIFY(first.listen());
        Receiver requested(first);
        using Entry = InstanceMessage::Entry;
        QLocalSocket socket;
        sendAsync(socket, socketPath,
                  InstanceMessage::encode({Entry{Entry::Kind::Descriptor, QStringLiteral("p")}}));
        QTRY_VERIFY(socket.state() == QLocalSocket::UnconnectedState);
        QCOMPARE(requested.launches.size(), 0);

        // A real launch: the pipe's read end travels with the message and reads in the receiver.
        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        QVERIFY(::write(fds[1], "piped\n", 6) == 6);
        ::close(fds[1]);
        Launch launch;
        launch.entries = {Entry{Entry::Kind::Descriptor, QStringLiteral("/dev/fd/63")}};
        launch.descriptors = {adoptDescriptor(fds[0])};
        // The launch waits for the answer, so it runs beside this thread's event loop.
        std::atomic<bool> done{false};
        std::atomic<bool> taken{false};
        std::thread sender([&] {
            taken = first.handOff(launch).outcome == InstanceChannel::HandOff::Outcome::Taken;
            done = true;
        });
        QTRY_VERIFY(done);
        sender.join();
        QVERIFY(taken);
        QCOMPARE(requested.launches.size(), 1);
        const Launch &got = requested.launches.at(0);
        QCOMPARE(got.entries, launch.entries);
        QCOMPARE(got.descriptors.size(), size_t(1));
        char buffer[16] = {};
        QCOMPARE(::read(*got.descriptors[0], buffer, sizeof buffer), 6);
        QCOMPARE(QByteArray(buffer), QByteArray("piped\n"));
    }
};

int main(int argc, char **argv)
{
    // Client mode: tst_instance_channel --raw-client SOCKET PATH...
    if (argc >= 3 && qstrcmp(argv[1], "--raw-client") == 0) {
        QCoreApplication app(argc, argv);
        const QStringList args = app.arguments();
        return rawClient(args.at(2), args.mid(3));
    }
    QCoreApplication app(argc, argv);
    InstanceChannelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_instance_channel.moc"

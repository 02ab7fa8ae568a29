// The single-instance channel: a second tandor process hands its files to the first; names and
// peers that are not this user's get nothing; what arrives that is not a message is ignored.
#include "app/InstanceChannel.h"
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

#include <cstring>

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
    int runRawClient(const QStringList &paths, const std::function<void()> &inChild)
    {
        QProcess client;
        client.setProgram(QCoreApplication::applicationFilePath());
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
        QVERIFY(!none.handOff({QStringLiteral("a")}));
        QVERIFY(!none.listen());
    }

    void secondLaunchHandsItsFilesToTheFirst()
    {
        InstanceChannel first(socketPath);
        QVERIFY(first.listen());
        QSignalSpy requested(&first, &InstanceChannel::filesRequested);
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

        QTRY_COMPARE(requested.size(), 1);
        const QStringList files = requested.at(0).at(0).toStringList();
        QCOMPARE(files.size(), 2);
        QCOMPARE(canonical(files[0]), canonical(QDir(work.path()).filePath("a.txt")));
        QCOMPARE(canonical(files[1]), canonical(QDir(work.path()).filePath("sub/b.txt")));
    }

    void noInstanceNoHandOff()
    {
        InstanceChannel launch(socketPath);
        QVERIFY(!launch.handOff({QStringLiteral("a.txt")}, 500));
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
        QVERIFY(!launch.handOff({}, 500));
        QVERIFY(launch.listen());

        InstanceChannel another(socketPath);
        QVERIFY(!another.listen());
        QSignalSpy requested(&launch, &InstanceChannel::filesRequested);
        QLocalSocket socket;
        sendAsync(socket, socketPath, InstanceMessage::encode({QStringLiteral("/x")}));
        QTRY_COMPARE(requested.size(), 1);
    }

    void nameHeldByAFileGetsNothing()
    {
        {
            QFile squat(socketPath);
            QVERIFY(squat.open(QIODevice::WriteOnly));
            squat.write("squatter");
        }
        InstanceChannel launch(socketPath);
        QVERIFY(!launch.handOff({QStringLiteral("/a.txt")}, 500));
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
        QVERIFY(!launch.handOff({QStringLiteral("/a.txt")}, 500));
        QVERIFY(!launch.listen());
        QCoreApplication::processEvents();
        QVERIFY(!squatter.hasPendingConnections());
    }

    void connectionFromAnotherUserIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("needs the superuser to connect as another user");
        InstanceChannel first(socketPath);
        QVERIFY(first.listen());
        QSignalSpy requested(&first, &InstanceChannel::filesRequested);
        // Let the other user reach the socket, so that only the peer check stands in the way.
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0711);
        ::chmod(QFile::encodeName(socketPath).constData(), 0777);
        const int status = runRawClient({QStringLiteral("/etc/hostname")}, [] {
            if (::setgid(otherUser) != 0 || ::setuid(otherUser) != 0)
                ::_exit(3);
        });
        ::chmod(QFile::encodeName(runtime.path()).constData(), 0700);
        QCOMPARE(status, 1); // connected, but not confirmed
        QCOMPARE(requested.size(), 0);
        // The same client as this user is confirmed.
        QCOMPARE(runRawClient({QStringLiteral("/etc/hostname")}, [] {}), 0);
        QTRY_COMPARE(requested.size(), 1);
    }

    void whatIsNotAMessageIsIgnored()
    {
        InstanceChannel first(socketPath);
        QVERIFY(first.listen());
        QSignalSpy requested(&first, &InstanceChannel::filesRequested);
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
        QTRY_COMPARE(requested.size(), 1);
        QCOMPARE(requested.at(0).at(0).toStringList(), QStringList{QStringLiteral("/good")});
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

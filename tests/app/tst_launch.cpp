// Launches of the built tandor against a running instance in another process: each launch's files
// arrive once, together and in order, also while the instance is stopped or busy; paths that only
// the launching process can read (/dev/fd/N, process substitution) are read there; bad options
// need no display; git difftool gets its files shown before it deletes them.
//
// The instances run with TANDOR_TRACE_LOADS, which makes them report each pane they fill on
// standard error: "tandor[PID]: pane N took NAME (SIZE bytes): HEX".
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool waitForEnd(QProcess &process, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (process.state() != QProcess::NotRunning && !deadline.hasExpired())
        QTest::qWait(20);
    return process.state() == QProcess::NotRunning;
}

// The program under test; TANDOR_UNDER_TEST names another build of it (to see these tests fail
// on a build without the mends).
QString tandorBinary()
{
    return qEnvironmentVariable("TANDOR_UNDER_TEST", QStringLiteral(TANDOR_BINARY));
}

struct Load
{
    int pane;
    QString name;
    QByteArray head; // the first bytes taken
};

// A git repository in a temporary folder, with a home of its own and `tandor --wait` set up as
// the difftool "tandor".
struct ScratchRepository
{
    ScratchRepository(QProcessEnvironment base, const QString &tandor)
        : env(std::move(base))
    {
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        for (const char *who : {"AUTHOR", "COMMITTER"}) {
            env.insert(QStringLiteral("GIT_%1_NAME").arg(QLatin1String(who)), QStringLiteral("T"));
            env.insert(QStringLiteral("GIT_%1_EMAIL").arg(QLatin1String(who)),
                       QStringLiteral("t@example.org"));
        }
        ready = git({QStringLiteral("init"), QStringLiteral("-q")}) &&
                git({QStringLiteral("config"), QStringLiteral("difftool.tandor.cmd"),
                     QStringLiteral(R"("%1" --wait "$LOCAL" "$REMOTE")").arg(tandor)});
    }
    bool isReady() const { return ready; }
    bool git(const QStringList &args) const
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(folder.path());
        p.start(QStringLiteral("git"), args);
        return p.waitForFinished(30000) && p.exitCode() == 0;
    }

    QTemporaryDir home;
    QTemporaryDir folder;
    QProcessEnvironment env;
    bool ready = false;
};

} // namespace

class LaunchTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir runtime;
    QTemporaryDir work;
    QProcess instance;
    QByteArray instanceErr;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.insert(QStringLiteral("TANDOR_TRACE_LOADS"), QStringLiteral("1"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return env;
    }
    QString file(const QString &name) const { return QDir(work.path()).filePath(name); }
    QString socketPath() const
    {
        return QDir(runtime.path()).filePath(QStringLiteral("tandor-instance"));
    }

    void startInstance()
    {
        instanceErr.clear();
        instance.setProcessEnvironment(environment());
        instance.setWorkingDirectory(work.path());
        instance.setProcessChannelMode(QProcess::SeparateChannels);
        instance.start(tandorBinary(), {});
        QVERIFY(instance.waitForStarted(5000));
        QDeadlineTimer deadline(30000);
        for (;;) {
            QLocalSocket probe;
            probe.connectToServer(socketPath());
            if (probe.waitForConnected(200))
                break;
            QVERIFY2(!deadline.hasExpired(), "the instance does not listen");
            QTest::qWait(50);
        }
    }
    // The panes the instance filled, in order.
    QList<Load> loads(QProcess &process, QByteArray &err)
    {
        err += process.readAllStandardError();
        QList<Load> out;
        static const QRegularExpression line(
            QStringLiteral(R"(tandor\[\d+\]: pane (\d) took (.*) \(\d+ bytes\): ([0-9a-f]*))"));
        for (const QByteArray &l : err.split('\n')) {
            const QRegularExpressionMatch m = line.match(QString::fromUtf8(l));
            if (m.hasMatch())
                out.append(Load{m.captured(1).toInt(), m.captured(2),
                                QByteArray::fromHex(m.captured(3).toLatin1())});
        }
        return out;
    }
    QList<Load> instanceLoads() { return loads(instance, instanceErr); }

    // Starts a launch in the work folder; through bash when `shell` is set.
    void startLaunch(QProcess &launch, const QStringList &args, const QString &shell = {})
    {
        launch.setProcessEnvironment(environment());
        launch.setWorkingDirectory(work.path());
        if (shell.isEmpty())
            launch.start(tandorBinary(), args);
        else
            launch.start(QStringLiteral("bash"),
                         {QStringLiteral("-c"), shell, QStringLiteral("bash"), tandorBinary()});
        QVERIFY(launch.waitForStarted(5000));
    }
    int runLaunch(const QStringList &args, const QString &shell = {})
    {
        QProcess launch;
        startLaunch(launch, args, shell);
        if (!waitForEnd(launch, 60000))
            return -1;
        return launch.exitCode();
    }
    static void expectLoads(const QList<Load> &got, const QList<Load> &want)
    {
        QCOMPARE(got.size(), want.size());
        for (qsizetype i = 0; i < want.size(); ++i) {
            QCOMPARE(got[i].pane, want[i].pane);
            QVERIFY2(got[i].name.endsWith(want[i].name), qPrintable(got[i].name));
            QCOMPARE(got[i].head, want[i].head.left(40));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(runtime.isValid() && work.isValid());
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner);
        for (const char *name : {"a", "b", "c", "d", "e", "f", "g"})
            QVERIFY(writeFile(file(QString::fromLatin1(name) + QStringLiteral(".txt")),
                              QByteArray(name) + " text\n"));
    }
    void init() { startInstance(); }
    void cleanup()
    {
        ::kill(pid_t(instance.processId()), SIGCONT);
        instance.terminate();
        if (!instance.waitForFinished(10000))
            instance.kill();
        instance.waitForFinished(5000);
    }

    // A launch made while the instance is stopped waits for it, says so, and is taken once.
    void launchWhileTheInstanceIsStopped()
    {
        QVERIFY(::kill(pid_t(instance.processId()), SIGSTOP) == 0);
        QProcess launch;
        startLaunch(launch, {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
        QTest::qWait(7000);
        QCOMPARE(launch.state(), QProcess::Running); // waiting, not a window of its own
        QVERIFY(launch.readAllStandardError().contains("waiting for the running Tandor"));
        // A launch that gives up meanwhile is never acted on.
        QProcess givesUp;
        startLaunch(givesUp, {QStringLiteral("c.txt"), QStringLiteral("d.txt")});
        QTest::qWait(500);
        givesUp.kill();
        QVERIFY(waitForEnd(givesUp, 5000));

        QVERIFY(::kill(pid_t(instance.processId()), SIGCONT) == 0);
        QVERIFY(waitForEnd(launch, 30000));
        QCOMPARE(launch.exitCode(), 0);
        QTest::qWait(1500);
        expectLoads(instanceLoads(), {{0, "/a.txt", "a text\n"}, {1, "/b.txt", "b text\n"}});
    }

    // Each launch is a batch of its own: a second one within 5 s fills both panes again; files
    // beyond two are refused with a message and a failing status.
    void eachLaunchIsItsOwnBatch()
    {
        QCOMPARE(runLaunch({QStringLiteral("a.txt"), QStringLiteral("b.txt")}), 0);
        QCOMPARE(runLaunch({QStringLiteral("c.txt"), QStringLiteral("d.txt")}), 0);
        QProcess third;
        startLaunch(third, {QStringLiteral("e.txt"), QStringLiteral("f.txt"),
                            QStringLiteral("g.txt"), QStringLiteral("missing.txt")});
        QVERIFY(waitForEnd(third, 30000));
        QCOMPARE(third.exitCode(), 1);
        const QByteArray err = third.readAllStandardError();
        QVERIFY2(err.contains("g.txt") && err.contains("missing.txt"), err.constData());
        QProcess missing;
        startLaunch(missing, {QStringLiteral("missing.txt"), QStringLiteral("a.txt")});
        QVERIFY(waitForEnd(missing, 30000));
        QCOMPARE(missing.exitCode(), 1);
        QVERIFY(missing.readAllStandardError().contains("missing.txt: No such file"));
        QTest::qWait(500);
        expectLoads(instanceLoads(), {{0, "/a.txt", "a text\n"},
                                      {1, "/b.txt", "b text\n"},
                                      {0, "/c.txt", "c text\n"},
                                      {1, "/d.txt", "d text\n"},
                                      {0, "/e.txt", "e text\n"},
                                      {1, "/f.txt", "f text\n"},
                                      {1, "/a.txt", "a text\n"}});
    }

    // A launch made while a big file is still being read waits its turn.
    void quickLaunchesDoNotMix()
    {
        QByteArray big(40 * 1024 * 1024, 'x');
        for (qsizetype i = 99; i < big.size(); i += 100)
            big[i] = '\n';
        QVERIFY(writeFile(file(QStringLiteral("big.txt")), big));
        QProcess first;
        startLaunch(first, {QStringLiteral("big.txt"), QStringLiteral("big.txt")});
        QTest::qWait(300);
        QProcess second;
        startLaunch(second, {QStringLiteral("c.txt"), QStringLiteral("d.txt")});
        QVERIFY(waitForEnd(first, 60000));
        QVERIFY(waitForEnd(second, 60000));
        QCOMPARE(first.exitCode(), 0);
        QCOMPARE(second.exitCode(), 0);
        expectLoads(instanceLoads(), {{0, "/big.txt", big},
                                      {1, "/big.txt", big},
                                      {0, "/c.txt", "c text\n"},
                                      {1, "/d.txt", "d text\n"}});
    }

    // A launcher interrupted while its second file loads: its turn ends once that load is over,
    // and the next launch's files then reach the panes it named, with a true answer.
    void anInterruptedLaunchEndsItsTurnOnce()
    {
        QByteArray big(40 * 1024 * 1024, 'm');
        for (qsizetype i = 99; i < big.size(); i += 100)
            big[i] = '\n';
        QVERIFY(writeFile(file(QStringLiteral("mid.txt")), big));
        QProcess first;
        startLaunch(first, {}, QStringLiteral(R"(exec "$1" <(printf 'piped\n') mid.txt)"));
        // The pipe is shown; mid.txt is loading.
        QTRY_COMPARE_WITH_TIMEOUT(instanceLoads().size(), 1, 30000);
        QProcess second;
        startLaunch(second, {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
        QTest::qWait(500);
        first.terminate();
        QVERIFY(waitForEnd(first, 10000));
        QVERIFY(waitForEnd(second, 60000));
        QCOMPARE(second.exitCode(), 0);
        // Four loads: the pipe, mid.txt (its load is not stopped), a.txt and b.txt.
        QTRY_VERIFY_WITH_TIMEOUT(
            instance.state() != QProcess::Running || instanceLoads().size() >= 4, 60000);
        QTest::qWait(500);
        const QList<Load> got = instanceLoads();
        QVERIFY2(!instanceErr.contains("AddressSanitizer"), instanceErr.constData());
        QCOMPARE(instance.state(), QProcess::Running);
        QCOMPARE(got.size(), 4);
        QCOMPARE(got.first().head, QByteArray("piped\n"));
        expectLoads(got.mid(got.size() - 2),
                    {{0, "/a.txt", "a text\n"}, {1, "/b.txt", "b text\n"}});
    }

    // A file too big to show is refused, and the launch that named it is told so.
    void aFileTooBigIsRefusedToTheLaunch()
    {
        QFile huge(file(QStringLiteral("huge.bin")));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        if (!huge.resize(qint64(100) << 30))
            QSKIP("the file system holds no sparse file of 100 GB");
        huge.close();
        QProcess launch;
        startLaunch(launch, {QStringLiteral("huge.bin"), QStringLiteral("b.txt")});
        QVERIFY(waitForEnd(launch, 30000));
        QCOMPARE(launch.exitCode(), 1);
        const QByteArray err = launch.readAllStandardError();
        QVERIFY2(err.contains("huge.bin is too big to load"), err.constData());
        huge.remove();
    }

    // Paths that only the launching process can read: pipes of process substitution, and
    // /dev/fd/N of files it has open.
    void pathsOfTheLaunchingProcess()
    {
        QCOMPARE(
            runLaunch({}, QStringLiteral(R"("$1" <(printf 'one\n') <(sleep 1; printf 'two\n'))")),
            0);
        QCOMPARE(runLaunch({}, QStringLiteral(R"(exec 3<c.txt 4<d.txt; "$1" /dev/fd/3 /dev/fd/4)")),
                 0);
        const QList<Load> got = instanceLoads();
        QCOMPARE(got.size(), 4);
        QCOMPARE(got[0].head, QByteArray("one\n"));
        QVERIFY(got[0].name.startsWith(QStringLiteral("/dev/fd/")));
        QCOMPARE(got[1].head, QByteArray("two\n"));
        expectLoads(got.mid(2), {{0, "/c.txt", "c text\n"}, {1, "/d.txt", "d text\n"}});
    }

    // The same in a launch that becomes the instance itself.
    void processSubstitutionInAFreshInstance()
    {
        cleanup(); // no instance
        QProcess fresh;
        startLaunch(fresh, {}, QStringLiteral(R"("$1" <(printf 'one\n') <(printf 'two\n'))"));
        QByteArray err;
        QTRY_COMPARE_WITH_TIMEOUT(loads(fresh, err).size(), 2, 30000);
        QCOMPARE(loads(fresh, err)[0].head, QByteArray("one\n"));
        QCOMPARE(loads(fresh, err)[1].head, QByteArray("two\n"));
        fresh.terminate();
        QVERIFY(waitForEnd(fresh, 10000));
    }

    // A file that cannot be shown, in the launch that opens the window: its pane is left empty
    // (not the demonstration text compared with the other file), and the title says why in the
    // words the launch prints.
    void aFileThatCannotBeShownInAFreshInstance_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("emptied");
        QTest::addColumn<QString>("why");
        QTest::newRow("missing, first") << QStringList{"missing.txt", "a.txt"} << 0
                                        << QStringLiteral("missing.txt: No such file or directory");
        QTest::newRow("missing, second") << QStringList{"a.txt", "nope.txt"} << 1
                                         << QStringLiteral("nope.txt: No such file or directory");
        // A folder beside a file stands for the file of its name in it, which this one lacks.
        QTest::newRow("a folder lacking the file's name")
            << QStringList{"a.txt", "empty-folder"} << 1
            << QStringLiteral("empty-folder/a.txt: No such file or directory");
    }
    void aFileThatCannotBeShownInAFreshInstance()
    {
        QFETCH(QStringList, args);
        QFETCH(int, emptied);
        QFETCH(QString, why);
        cleanup(); // no instance
        QDir(work.path()).mkpath(QStringLiteral("empty-folder"));
        QProcess fresh;
        startLaunch(fresh, args);
        QByteArray err;
        const QByteArray line =
            QStringLiteral("pane %1 emptied (0 characters): %2").arg(emptied).arg(why).toUtf8();
        QTRY_COMPARE_WITH_TIMEOUT(loads(fresh, err).size(), 1, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!loads(fresh, err).isEmpty() && err.contains(line), 30000);
        QCOMPARE(loads(fresh, err)[0].pane, 1 - emptied);
        QVERIFY2(err.contains("tandor: " + why.toUtf8() + '\n'), err.constData());
        fresh.terminate();
        QVERIFY(waitForEnd(fresh, 10000));
    }

    // A FIFO that nobody writes to yet: the launch says what it waits for (not that the instance
    // is slow), and goes on once the FIFO's writer has written and closed it.
    void aFifoWithoutAWriterIsWaitedFor()
    {
        const QString fifo = file(QStringLiteral("fifo"));
        QFile::remove(fifo);
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QProcess launch;
        startLaunch(launch, {QStringLiteral("fifo"), QStringLiteral("a.txt")});
        QTest::qWait(2500);
        QCOMPARE(launch.state(), QProcess::Running);
        const QByteArray err = launch.readAllStandardError();
        QCOMPARE(err,
                 QByteArray("tandor: waiting for data from fifo (Escape in the window ends the "
                            "reading)\n"));
        QFile writer(fifo);
        QVERIFY(writer.open(QIODevice::WriteOnly));
        QCOMPARE(writer.write("piped\n"), 6);
        writer.close();
        QVERIFY(waitForEnd(launch, 30000));
        QCOMPARE(launch.exitCode(), 0);
        QTest::qWait(500);
        expectLoads(instanceLoads(), {{0, "fifo", "piped\n"}, {1, "/a.txt", "a text\n"}});
        QFile::remove(fifo);
    }

    // --wait returns when the panes get other files, or when the instance ends.
    void waitEndsWithOtherFilesOrTheEnd()
    {
        QProcess waiting;
        startLaunch(waiting,
                    {QStringLiteral("--wait"), QStringLiteral("a.txt"), QStringLiteral("b.txt")});
        QTRY_COMPARE_WITH_TIMEOUT(instanceLoads().size(), 2, 30000);
        // Past the second and a half after which a launch says it waits for its files to be
        // taken: these were taken, so it says nothing.
        QTest::qWait(2000);
        QCOMPARE(waiting.state(), QProcess::Running);
        QCOMPARE(waiting.readAllStandardError(), QByteArray());
        QCOMPARE(runLaunch({QStringLiteral("c.txt")}), 0);
        QVERIFY(waitForEnd(waiting, 10000));
        QCOMPARE(waiting.exitCode(), 0);

        startLaunch(waiting, {QStringLiteral("--wait"), QStringLiteral("a.txt")});
        QTRY_COMPARE_WITH_TIMEOUT(instanceLoads().size(), 4, 30000);
        QTest::qWait(500);
        QCOMPARE(waiting.state(), QProcess::Running);
        instance.terminate();
        QVERIFY(waitForEnd(waiting, 10000));
        QCOMPARE(waiting.exitCode(), 0);
    }

    // git difftool -t tandor: the window shows both versions while git's temporary files exist.
    void gitDifftool()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
            QSKIP("git is not installed");
        ScratchRepository repository(environment(), tandorBinary());
        QVERIFY(repository.isReady());
        const QProcessEnvironment &env = repository.env;
        const QTemporaryDir &repo = repository.folder;
        const auto git = [&](const QStringList &args) { return repository.git(args); };
        QVERIFY(writeFile(QDir(repo.path()).filePath("notes.txt"), "old line\n"));
        QVERIFY(git({"add", "notes.txt"}));
        QVERIFY(git({"commit", "-q", "-m", "one"}));
        QVERIFY(writeFile(QDir(repo.path()).filePath("notes.txt"), "new line\n"));
        QVERIFY(git({"commit", "-q", "-a", "-m", "two"}));

        QProcess difftool;
        difftool.setProcessEnvironment(env);
        difftool.setWorkingDirectory(repo.path());
        difftool.start(QStringLiteral("git"),
                       {"difftool", "-t", "tandor", "--no-prompt", "HEAD~1", "HEAD"});
        QVERIFY(difftool.waitForStarted(5000));
        QTRY_COMPARE_WITH_TIMEOUT(instanceLoads().size(), 2, 30000);
        const QList<Load> got = instanceLoads();
        QCOMPARE(got[0].head, QByteArray("old line\n"));
        QCOMPARE(got[1].head, QByteArray("new line\n"));
        QVERIFY(got[0].name.endsWith(QStringLiteral("notes.txt")));
        // git waits (its files are still there) until the panes get other files.
        QTest::qWait(500);
        QCOMPARE(difftool.state(), QProcess::Running);
        QCOMPARE(runLaunch({QStringLiteral("a.txt"), QStringLiteral("b.txt")}), 0);
        QVERIFY(waitForEnd(difftool, 30000));
        QCOMPARE(difftool.exitCode(), 0);
    }

    // git difftool -d -t tandor: the folder window compares git's two temporary folders, the
    // working tree's side made of links into it, with a file modified, one deleted and one
    // added; git waits until the window is given other files.
    void gitDifftoolOfFolders()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
            QSKIP("git is not installed");
        ScratchRepository repository(environment(), tandorBinary());
        QVERIFY(repository.isReady());
        const QDir repo(repository.folder.path());
        const auto git = [&](const QStringList &args) { return repository.git(args); };
        QVERIFY(writeFile(repo.filePath("notes.txt"), "old line\n"));
        QVERIFY(writeFile(repo.filePath("gone.txt"), "going\n"));
        QVERIFY(writeFile(repo.filePath("kept.txt"), "kept\n"));
        QVERIFY(git({"add", "."}));
        QVERIFY(git({"commit", "-q", "-m", "one"}));
        QVERIFY(writeFile(repo.filePath("notes.txt"), "new line\n"));
        QVERIFY(writeFile(repo.filePath("added.txt"), "added\n"));
        QVERIFY(git({"rm", "-q", "gone.txt"}));
        QVERIFY(git({"add", "added.txt"}));

        QProcess difftool;
        difftool.setProcessEnvironment(repository.env);
        difftool.setWorkingDirectory(repo.path());
        difftool.start(QStringLiteral("git"), {"difftool", "-d", "-t", "tandor", "HEAD"});
        QVERIFY(difftool.waitForStarted(5000));
        const auto scanLine = [this] {
            instanceErr += instance.readAllStandardError();
            for (const QByteArray &line : instanceErr.split('\n')) {
                if (line.contains("folder scan: "))
                    return QString::fromUtf8(line.mid(line.indexOf("folder scan: ")));
            }
            return QString();
        };
        QTRY_VERIFY_WITH_TIMEOUT(!scanLine().isEmpty(), 30000);
        QCOMPARE(scanLine(), QStringLiteral("folder scan: 1 differ · 1 only in A · 1 only in B · "
                                            "0 same: added.txt: only in B; gone.txt: only in A; "
                                            "notes.txt: differs"));
        QVERIFY(instanceErr.contains("folders "));
        QTest::qWait(500);
        QCOMPARE(difftool.state(), QProcess::Running);
        QCOMPARE(runLaunch({QStringLiteral("a.txt"), QStringLiteral("b.txt")}), 0);
        QVERIFY(waitForEnd(difftool, 30000));
        QCOMPARE(difftool.exitCode(), 0);
    }

    // Without a graphical display the launch says that it needs one and exits 2, as for a bad
    // option, rather than letting Qt abort: with no platform named and no display set, with a
    // platform that needs a display, and with a display that cannot be reached.
    void noDisplay_data()
    {
        QTest::addColumn<QString>("platform"); // null: QT_QPA_PLATFORM unset
        QTest::addColumn<QString>("display");  // null: DISPLAY unset
        QTest::addColumn<QString>("where");
        const QString unset = QStringLiteral("(DISPLAY and WAYLAND_DISPLAY are not set)");
        QTest::newRow("nothing set") << QString() << QString() << unset;
        QTest::newRow("QT_QPA_PLATFORM empty") << QStringLiteral("") << QString() << unset;
        QTest::newRow("xcb without a display") << QStringLiteral("xcb") << QString() << unset;
        QTest::newRow("a display nobody serves")
            << QStringLiteral("xcb") << QStringLiteral(":93") << QStringLiteral("(DISPLAY=:93)");
    }
    void noDisplay()
    {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QString, where);
        QProcessEnvironment env = environment();
        // No channel, so that the launch cannot hand its files to the running instance.
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!platform.isNull())
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        if (!display.isNull())
            env.insert(QStringLiteral("DISPLAY"), display);
        QProcess launch;
        launch.setProcessEnvironment(env);
        launch.setWorkingDirectory(work.path());
        launch.start(tandorBinary(), {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
        QVERIFY(launch.waitForFinished(30000));
        const QByteArray err = launch.readAllStandardError();
        QCOMPARE(launch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launch.exitCode(), 2);
        QVERIFY2(err.contains("tandor: Tandor needs a graphical display, and none could be "
                              "opened " +
                              where.toUtf8()),
                 err.constData());
        QVERIFY2(!err.contains("Reinstalling"), err.constData());
    }

    // /dev/null, a character device, is read in the launching process as a pipe is: the empty
    // file, in either pane.
    void devicesAreReadLikePipes()
    {
        QCOMPARE(runLaunch({QStringLiteral("/dev/null"), QStringLiteral("a.txt")}), 0);
        QCOMPARE(runLaunch({QStringLiteral("b.txt"), QStringLiteral("/dev/null")}), 0);
        expectLoads(instanceLoads(), {{0, "/dev/null", ""},
                                      {1, "/a.txt", "a text\n"},
                                      {0, "/b.txt", "b text\n"},
                                      {1, "/dev/null", ""}});
    }

    // git difftool on an added file: git passes /dev/null for the side that has no file, and
    // pane A shows it empty.
    void gitDifftoolOnAnAddedFile()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
            QSKIP("git is not installed");
        ScratchRepository repository(environment(), tandorBinary());
        QVERIFY(repository.isReady());
        const QProcessEnvironment &env = repository.env;
        const QTemporaryDir &repo = repository.folder;
        const auto git = [&](const QStringList &args) { return repository.git(args); };
        QVERIFY(writeFile(QDir(repo.path()).filePath("notes.txt"), "notes\n"));
        QVERIFY(git({"add", "notes.txt"}));
        QVERIFY(git({"commit", "-q", "-m", "one"}));
        QVERIFY(writeFile(QDir(repo.path()).filePath("added.txt"), "added line\n"));
        QVERIFY(git({"add", "added.txt"}));
        QVERIFY(git({"commit", "-q", "-m", "two"}));

        QProcess difftool;
        difftool.setProcessEnvironment(env);
        difftool.setWorkingDirectory(repo.path());
        difftool.start(QStringLiteral("git"),
                       {"difftool", "-y", "-t", "tandor", "--no-prompt", "HEAD~1", "HEAD"});
        QVERIFY(difftool.waitForStarted(5000));
        QTRY_COMPARE_WITH_TIMEOUT(instanceLoads().size(), 2, 30000);
        const QList<Load> got = instanceLoads();
        QCOMPARE(got[0].pane, 0);
        QCOMPARE(got[0].name, QStringLiteral("/dev/null"));
        QCOMPARE(got[0].head, QByteArray());
        QCOMPARE(got[1].pane, 1);
        QCOMPARE(got[1].head, QByteArray("added line\n"));
        QCOMPARE(runLaunch({QStringLiteral("a.txt"), QStringLiteral("b.txt")}), 0);
        QVERIFY(waitForEnd(difftool, 30000));
        QCOMPARE(difftool.exitCode(), 0);
    }

    // The command line is judged before the GUI starts: no display is needed to refuse it.
    void badOptionWithoutADisplay()
    {
        QProcess launch;
        QProcessEnvironment env = environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        launch.setProcessEnvironment(env);
        launch.start(tandorBinary(), {QStringLiteral("--bogus")});
        QVERIFY(launch.waitForFinished(30000));
        QCOMPARE(launch.exitStatus(), QProcess::NormalExit);
        QCOMPARE(launch.exitCode(), 2);
        QVERIFY(launch.readAllStandardError().contains("unknown option --bogus"));
    }
};

QTEST_GUILESS_MAIN(LaunchTest)

#include "tst_launch.moc"

// The file commands on their own, over two panes and a loading that only records what it is asked:
// which files go to which pane and in what order, under one hold, for a drop and for a list of
// files alike; Reload of each pane's own file; Swap Panes while a text comes in; the folder an open
// dialog starts in.

#include "compare_window/FileCommands.h"
#include "compare_window/PaneLoading.h"
#include "compare_window/TextPane.h"
#include "files/DragItem.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <array>
#include <functional>
#include <memory>

using namespace Tandor;

namespace {

// Records each call as "load NAME PANE" and "ahead NAME PANE OTHER", with the files by their
// names. A file named "missing" is refused; loading one named "quit" ends the program.
class RecordingLoading final : public PaneLoading
{
public:
    QStringList calls;
    int holds = 0;
    bool heldAtEveryLoad = true;
    bool quitting = false;
    std::array<QString, 2> files;
    int swaps = 0;
    // What a load does to the panes besides being recorded.
    std::function<void(int index)> onLoad;

    QString loadFile(const QString &file, int index) override
    {
        heldAtEveryLoad = heldAtEveryLoad && holds > 0;
        const QString name = QFileInfo(file).fileName();
        calls << QStringLiteral("load %1 %2").arg(name).arg(index);
        if (name == QLatin1String("quit"))
            quitting = true;
        if (onLoad)
            onLoad(index);
        return name == QLatin1String("missing") ? file + QStringLiteral(": No such file")
                                                : QString();
    }
    void readAhead(const QString &file, int index, const QString &other) override
    {
        calls << QStringLiteral("ahead %1 %2 %3")
                     .arg(QFileInfo(file).fileName())
                     .arg(index)
                     .arg(QFileInfo(other).fileName());
    }
    std::shared_ptr<void> holdComparison() override
    {
        ++holds;
        return std::shared_ptr<void>(nullptr, [this](void *) { --holds; });
    }
    bool isComparisonHeld() const override { return holds > 0; }
    bool isQuitting() const override { return quitting; }
    QString paneFile(int index) const override { return files[size_t(index)]; }
    void swapPaneContents() override { ++swaps; }
};

struct Window
{
    RecordingLoading loading;
    QWidget host;
    std::array<TextPane *, 2> panes{new TextPane(0, &host), new TextPane(1, &host)};
    FileCommands commands{host, panes, loading};
};

} // namespace

class tst_file_commands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt's own dialog, whose folder a test can read, whatever the platform offers.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    // Items: a file's name, or "-" for an item that carries no file (a web page).
    void pairsReachThePanes_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("one file on pane B") << QStringList{"a"} << 1 << QStringList{"load a 1"};
        QTest::newRow("two files on pane A")
            << QStringList{"a", "b"} << 0 << QStringList{"ahead b 1 a", "load a 0", "load b 1"};
        QTest::newRow("two files on pane B")
            << QStringList{"a", "b"} << 1 << QStringList{"ahead b 0 a", "load a 1", "load b 0"};
        QTest::newRow("three files") << QStringList{"a", "b", "c"} << 0
                                     << QStringList{"ahead b 1 a", "load a 0", "load b 1"};
        QTest::newRow("the first refused, the second loaded all the same")
            << QStringList{"missing", "b"} << 0
            << QStringList{"ahead b 1 missing", "load missing 0", "load b 1"};
        QTest::newRow("the program ends during the first")
            << QStringList{"quit", "b"} << 0 << QStringList{"ahead b 1 quit", "load quit 0"};
        // A drag's items that carry no file.
        QTest::newRow("first item not a file") << QStringList{"-", "a"} << 0 << QStringList{};
        QTest::newRow("second item not a file")
            << QStringList{"a", "-", "b"} << 0 << QStringList{"load a 0"};
    }
    // A drop and a list of files (the open dialogs) take the same road.
    void pairsReachThePanes()
    {
        QFETCH(QStringList, items);
        QFETCH(int, index);
        QFETCH(QStringList, calls);
        QTemporaryDir dir;
        QList<QUrl> urls;
        QStringList files;
        for (const QString &item : items) {
            const QString path = QDir(dir.path()).filePath(item);
            urls << (item == QLatin1String("-") ? QUrl(QStringLiteral("https://example.org/"))
                                                : QUrl::fromLocalFile(path));
            files << path;
        }
        const bool allFiles = !items.contains(QStringLiteral("-"));
        for (const bool dropped : {true, false}) {
            if (!dropped && !allFiles)
                continue;
            Window w;
            QSignalSpy opening(&w.commands, &FileCommands::filesOpening);
            if (items.first() == QLatin1String("missing")) {
                QTest::ignoreMessage(
                    QtWarningMsg,
                    qPrintable(QStringLiteral("tandor: %1: No such file").arg(files.first())));
            }
            if (dropped) {
                DragItem item(urls);
                w.commands.drop(item, index);
            } else {
                w.commands.openPair(files, index);
            }
            QCOMPARE(w.loading.calls, calls);
            QCOMPARE(opening.count(), calls.isEmpty() ? 0 : 1);
            QVERIFY(w.loading.heldAtEveryLoad);
            QCOMPARE(w.loading.holds, 0);
        }
    }

    // A drop event returns before anything is loaded: a load runs the event loop, and the drag
    // machinery must not be re-entered (nor the window closed under it) while it still delivers
    // the drop. The files are loaded once the event loop comes back, to the pane they were
    // dropped on; a drop outside the panes goes to pane A.
    void dropEventsReturnBeforeLoading_data()
    {
        QTest::addColumn<int>("target"); // 0, 1: a pane; -1: the window outside the panes
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("on pane B") << 1 << QStringList{"ahead b 0 a", "load a 1", "load b 0"};
        QTest::newRow("outside the panes")
            << -1 << QStringList{"ahead b 1 a", "load a 0", "load b 1"};
    }
    void dropEventsReturnBeforeLoading()
    {
        QFETCH(int, target);
        QFETCH(QStringList, calls);
        Window w;
        QWidget *widget = target < 0 ? &w.host : w.panes[size_t(target)]->viewport();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("a"))),
                      QUrl::fromLocalFile(QDir::temp().filePath(QStringLiteral("b")))});
        const QPoint at = widget->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(w.loading.calls, QStringList());
        QTRY_COMPARE(w.loading.calls, calls);
        QCOMPARE(w.loading.holds, 0);
    }

    // Each pane's own file read again in the same pane, both under one hold, the view staying
    // where it was; a pane with no file of its own is left alone.
    void reloadReadsEachPanesOwnFile()
    {
        Window w;
        auto *layout = new QHBoxLayout(&w.host);
        for (TextPane *pane : w.panes) {
            layout->addWidget(pane);
            pane->setText(QStringLiteral("line\n").repeated(200));
        }
        w.host.resize(600, 300);
        w.host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.host));
        w.panes[0]->setTopLine(50);
        w.panes[1]->setTopLine(20);
        // As a load does, the text comes in at its first line.
        w.loading.onLoad = [&w](int index) {
            w.panes[size_t(index)]->setText(QStringLiteral("new\n").repeated(200));
        };
        w.loading.files = {QStringLiteral("/texts/a.txt"), QString()};
        w.commands.reloadBoth();
        QCOMPARE(w.loading.calls, QStringList{"load a.txt 0"});
        QCOMPARE(w.panes[0]->topLine(), 50);
        QCOMPARE(w.panes[1]->topLine(), 20);

        w.loading.calls.clear();
        w.loading.files = {QStringLiteral("/texts/a.txt"), QStringLiteral("/texts/b.txt")};
        w.commands.reloadBoth();
        QCOMPARE(w.loading.calls, (QStringList{"load a.txt 0", "load b.txt 1"}));
        // A hold around both: the first text is not compared with the second pane's old one.
        QVERIFY(w.loading.heldAtEveryLoad);
        QCOMPARE(w.loading.holds, 0);
        w.loading.calls.clear();
        w.commands.reload(1);
        QCOMPARE(w.loading.calls, QStringList{"load b.txt 1"});
    }

    void swapWaitsForTextsComingIn()
    {
        Window w;
        w.commands.swapPanes();
        QCOMPARE(w.loading.swaps, 1);
        const std::shared_ptr<void> hold = w.loading.holdComparison();
        w.commands.swapPanes();
        QCOMPARE(w.loading.swaps, 1);
    }

    // The folder of the pane's own file, else of the other pane's, else the current folder.
    void dialogStartsInAFileFolder_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("fileA");
        QTest::addColumn<QString>("fileB");
        QTest::addColumn<QString>("folder");
        QTest::newRow("its own file's") << 1 << "one/a.txt"
                                        << "two/b.txt"
                                        << "two";
        QTest::newRow("the other pane's") << 0 << ""
                                          << "two/b.txt"
                                          << "two";
        QTest::newRow("both texts: A's") << -1 << "one/a.txt"
                                         << "two/b.txt"
                                         << "one";
        QTest::newRow("no file: the current folder") << 0 << ""
                                                     << ""
                                                     << "";
    }
    void dialogStartsInAFileFolder()
    {
        QFETCH(int, index);
        QFETCH(QString, fileA);
        QFETCH(QString, fileB);
        QFETCH(QString, folder);
        QTemporaryDir dir;
        const QDir root(dir.path());
        QVERIFY(root.mkpath(QStringLiteral("one")) && root.mkpath(QStringLiteral("two")));
        auto inRoot = [&root](const QString &path) {
            return path.isEmpty() ? path : root.filePath(path);
        };
        Window w;
        w.loading.files = {inRoot(fileA), inRoot(fileB)};
        w.commands.askForFiles(index);
        auto *dialog = w.host.findChild<QFileDialog *>(QStringLiteral("openDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->fileMode(),
                 index < 0 ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        QCOMPARE(dialog->directory().canonicalPath(),
                 folder.isEmpty() ? QDir::current().canonicalPath()
                                  : QDir(root.filePath(folder)).canonicalPath());
        dialog->reject();
        QVERIFY(w.loading.calls.isEmpty());
    }
};

QTEST_MAIN(tst_file_commands)
#include "tst_file_commands.moc"

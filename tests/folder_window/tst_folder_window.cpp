// The folder window over two small trees: the rows and their states, folders opened where they
// differ, the filters, excludes, a pair opened from a row and the next differing file from the
// comparison window.
#include "AppTestMain.h"
#include "FileFixtures.h"
#include "app/App.h"
#include "app/MenuBar.h"
#include "compare_window/DiffWin.h"
#include "compare_window/PaneSources.h"
#include "folder_window/EntryName.h"
#include "folder_window/FolderModel.h"
#include "folder_window/FolderTreeView.h"
#include "folder_window/FolderWin.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

using namespace Tandor;

namespace {

void writeAt(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(!FileFixtures::writeFile(QDir(), path, bytes).isEmpty());
}

// A file whose name is bytes that are not UTF-8, written through the system call.
void writeRawName(const QString &folder, const QByteArray &name, const QByteArray &bytes)
{
    const QByteArray path = QFile::encodeName(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

// "name: state" of each row under `parent`.
QStringList rows(const FolderModel *model, const QModelIndex &parent = {})
{
    QStringList out;
    for (int r = 0; r < model->rowCount(parent); ++r)
        out << model->index(r, FolderModel::NameColumn, parent).data().toString() + ": " +
                   model->index(r, FolderModel::StateColumn, parent).data().toString();
    return out;
}

QModelIndex rowNamed(const FolderModel *model, const QString &name, const QModelIndex &parent = {})
{
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex index = model->index(r, 0, parent);
        if (index.data().toString() == name)
            return index;
    }
    return {};
}

} // namespace

class FolderWindowTest : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;
    QString a, b;

    FolderWin *scanned()
    {
        App::instance()->compareFolders(a, b);
        FolderWin *win = App::instance()->folderWindow();
        if (!QTest::qWaitFor([win] { return !win->isScanning(); }, 10000))
            return nullptr;
        return win;
    }

private Q_SLOTS:
    void initTestCase()
    {
        a = QDir(temp.path()).filePath(QStringLiteral("release-1"));
        b = QDir(temp.path()).filePath(QStringLiteral("release-2"));
        writeAt(a + "/same.txt", "same\n");
        writeAt(b + "/same.txt", "same\n");
        writeAt(a + "/changed.txt", "one\n"); // the same size: told apart by their bytes
        writeAt(b + "/changed.txt", "two\n");
        writeAt(a + "/gone.txt", "only in A\n");
        writeAt(b + "/new.txt", "only in B\n");
        writeAt(a + "/equal/x.txt", "x\n");
        writeAt(b + "/equal/x.txt", "x\n");
        writeAt(a + "/inner/deep.txt", "deep A\n");
        writeAt(b + "/inner/deep.txt", "deep B, longer\n");
        writeAt(a + "/inner/kept.txt", "kept\n");
        writeAt(b + "/inner/kept.txt", "kept\n");
        writeAt(a + "/.git/HEAD", "ref A\n");
        writeAt(b + "/.git/HEAD", "ref B\n");
        writeRawName(a, "odd\xff\nname", "A\n");
        writeRawName(b, "odd\xff\nname", "B\n");
    }

    // QTemporaryDir cannot remove a name that is not UTF-8.
    void cleanupTestCase()
    {
        for (const QString &folder : {a, b})
            ::unlink((QFile::encodeName(folder) + "/odd\xff\nname").constData());
    }

    void cleanup()
    {
        QDir(a + "/olddir").removeRecursively();
        QDir(b + "/newdir").removeRecursively();
        if (DiffWin *diff = App::instance()->comparisonWindow())
            diff->hide();
    }

    void namesAreShownOnOneLineWithEscapes_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << QByteArray("notes.txt") << QStringLiteral("notes.txt");
        QTest::newRow("UTF-8") << QByteArray("r\xc3\xa9sum\xc3\xa9") << QStringLiteral("résumé");
        QTest::newRow("byte outside UTF-8") << QByteArray("a\xff") << QStringLiteral("a\\xff");
        QTest::newRow("cut sequence") << QByteArray("\xc3") << QStringLiteral("\\xc3");
        QTest::newRow("overlong") << QByteArray("\xc0\xaf") << QStringLiteral("\\xc0\\xaf");
        QTest::newRow("surrogate")
            << QByteArray("\xed\xa0\x80") << QStringLiteral("\\xed\\xa0\\x80");
        QTest::newRow("newline and tab") << QByteArray("a\nb\tc") << QStringLiteral("a\\nb\\tc");
        QTest::newRow("backslash") << QByteArray("a\\x41") << QStringLiteral("a\\\\x41");
        QTest::newRow("control") << QByteArray("\x01") << QStringLiteral("\\x01");
    }
    void namesAreShownOnOneLineWithEscapes()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QCOMPARE(shownEntryName(name), shown);
    }

    // Every row with its state; a folder that differs is open with its count, an equal one
    // closed; .git is left out by the default excludes.
    void rowsAndStates()
    {
        FolderWin *win = scanned();
        QVERIFY(win);
        QVERIFY(win->windowTitle().contains(QStringLiteral("release-1")));
        QVERIFY(win->windowTitle().contains(QStringLiteral("release-2")));
        const FolderModel *model = win->model();
        QCOMPARE(rows(model), (QStringList{
                                  "changed.txt: differs",
                                  "equal: same",
                                  "gone.txt: only in A",
                                  "inner: 1 differ",
                                  "new.txt: only in B",
                                  "odd\\xff\\nname: differs",
                                  "same.txt: same",
                              }));
        const QModelIndex inner = rowNamed(model, QStringLiteral("inner"));
        QVERIFY(win->view()->isExpanded(inner));
        QCOMPARE(rows(model, inner), (QStringList{"deep.txt: differs", "kept.txt: same"}));
        QVERIFY(!win->view()->isExpanded(rowNamed(model, QStringLiteral("equal"))));
        QCOMPARE(win->summary(), QStringLiteral("3 differ · 1 only in A · 1 only in B · 3 same"));
        QVERIFY(win->findChild<QLabel *>("folderStatus")->text().startsWith(win->summary()));
        // Sizes and times on each side; none on the side a file is absent from.
        const QModelIndex gone = rowNamed(model, QStringLiteral("gone.txt"));
        QCOMPARE(gone.siblingAtColumn(FolderModel::SizeA).data().toString(), QStringLiteral("10"));
        QVERIFY(!gone.siblingAtColumn(FolderModel::TimeA).data().toString().isEmpty());
        QVERIFY(gone.siblingAtColumn(FolderModel::SizeB).data().toString().isEmpty());
    }

    // The keys act on the tree from the start: it has the focus and its first row is current.
    void theTreeHasTheKeysFromTheStart()
    {
        FolderWin *win = scanned();
        QVERIFY(win);
        FolderTreeView *view = win->view();
        QCOMPARE(win->focusWidget(), static_cast<QWidget *>(view));
        QCOMPARE(view->currentIndex(), win->model()->index(0, 0));
        QTest::keyClick(view, Qt::Key_Down);
        QCOMPARE(view->currentIndex().data().toString(), QStringLiteral("equal"));
        // The first differing file after the first row is the next one down.
        QVERIFY(win->openDifferingFile(1));
        QCOMPARE(view->currentIndex().data().toString(), QStringLiteral("gone.txt"));
    }

    // A folder on one side only is one row until opened; then its entries are listed, each on
    // that side only, a folder among them opened in turn, and the counts stay as they were.
    void aOneSidedFolderListsItsEntriesWhenOpened()
    {
        writeAt(a + "/olddir/x.txt", "x in A\n");
        writeAt(a + "/olddir/sub/y.txt", "y\n");
        QDir().mkpath(a + "/olddir/empty");
        writeAt(b + "/newdir/z.txt", "z\n");
        FolderWin *win = scanned();
        QVERIFY(win);
        const FolderModel *model = win->model();
        FolderTreeView *view = win->view();
        const QString summary = win->summary();
        QCOMPARE(summary, QStringLiteral("3 differ · 2 only in A · 2 only in B · 3 same"));
        QModelIndex olddir = rowNamed(model, QStringLiteral("olddir"));
        QCOMPARE(olddir.siblingAtColumn(FolderModel::StateColumn).data().toString(),
                 QStringLiteral("only in A"));
        QVERIFY(!view->isExpanded(olddir));
        QVERIFY(model->hasChildren(olddir));
        QCOMPARE(model->rowCount(olddir), 0);

        view->setCurrentIndex(olddir);
        QTest::keyClick(view, Qt::Key_Right);
        QTRY_COMPARE(rows(model, olddir),
                     (QStringList{"empty: only in A", "sub: only in A", "x.txt: only in A"}));
        QVERIFY(view->isExpanded(olddir));
        QCOMPARE(win->summary(), summary);
        QCOMPARE(olddir.siblingAtColumn(FolderModel::StateColumn).data().toString(),
                 QStringLiteral("only in A"));
        const QModelIndex x = rowNamed(model, QStringLiteral("x.txt"), olddir);
        QCOMPARE(x.siblingAtColumn(FolderModel::SizeA).data().toString(), QStringLiteral("7"));
        QVERIFY(x.siblingAtColumn(FolderModel::SizeB).data().toString().isEmpty());

        const QModelIndex sub = rowNamed(model, QStringLiteral("sub"), olddir);
        view->expand(sub);
        QTRY_COMPARE(rows(model, sub), QStringList{"y.txt: only in A"});
        // An empty folder loses its arrow once listed.
        const QModelIndex empty = rowNamed(model, QStringLiteral("empty"), olddir);
        view->expand(empty);
        QTRY_VERIFY(!model->hasChildren(empty));

        const QModelIndex newdir = rowNamed(model, QStringLiteral("newdir"));
        view->expand(newdir);
        QTRY_COMPARE(rows(model, newdir), QStringList{"z.txt: only in B"});
        QCOMPARE(win->summary(), summary);

        // Hidden with the only-in-A entries and shown again: listed once, its rows are there as
        // soon as it opens.
        win->findChild<QCheckBox *>("showOnlyA")->setChecked(false);
        QVERIFY(!rowNamed(model, QStringLiteral("olddir")).isValid());
        win->findChild<QCheckBox *>("showOnlyA")->setChecked(true);
        olddir = rowNamed(model, QStringLiteral("olddir"));
        view->expand(olddir);
        QCOMPARE(rows(model, olddir).size(), 3);

        // A file in it opens against the empty text.
        view->setCurrentIndex(rowNamed(model, QStringLiteral("x.txt"), olddir));
        QTest::keyClick(view, Qt::Key_Return);
        DiffWin *diff = App::instance()->comparisonWindow();
        QTRY_COMPARE(diff->sources().fileBytes(0), QByteArray("x in A\n"));
        QCOMPARE(diff->sources().fileBytes(1), QByteArray());
    }

    void filtersHideAndShowAgain()
    {
        FolderWin *win = scanned();
        QVERIFY(win);
        const FolderModel *model = win->model();
        const QModelIndex inner = rowNamed(model, QStringLiteral("inner"));
        QVERIFY(win->view()->isExpanded(inner));
        win->findChild<QCheckBox *>("showSame")->setChecked(false);
        win->findChild<QCheckBox *>("showOnlyA")->setChecked(false);
        QCOMPARE(rows(model), (QStringList{"changed.txt: differs", "inner: 1 differ",
                                           "new.txt: only in B", "odd\\xff\\nname: differs"}));
        QCOMPARE(rows(model, rowNamed(model, QStringLiteral("inner"))),
                 QStringList{"deep.txt: differs"});
        win->findChild<QCheckBox *>("showOnlyB")->setChecked(false);
        QVERIFY(!rows(model).contains("new.txt: only in B"));
        for (const char *box : {"showSame", "showOnlyA", "showOnlyB"})
            win->findChild<QCheckBox *>(box)->setChecked(true);
        QCOMPARE(rows(model).size(), 7);
        QCOMPARE(rows(model, rowNamed(model, QStringLiteral("inner"))).size(), 2);
    }

    // An exclude pattern typed in the window scans again without what it names; emptied, the
    // default set is no longer applied and .git comes in.
    void excludesAreEditable()
    {
        FolderWin *win = scanned();
        QVERIFY(win);
        QCOMPARE(win->excludes(), FolderWin::defaultExcludes());
        win->setExcludes(FolderWin::defaultExcludes() + QStringLiteral(" *.txt"));
        QTRY_VERIFY(!win->isScanning());
        QCOMPARE(rows(win->model()),
                 (QStringList{"equal: same", "inner: same", "odd\\xff\\nname: differs"}));
        win->setExcludes(QString());
        QTRY_VERIFY(!win->isScanning());
        QVERIFY(rows(win->model()).contains(".git: 1 differ"));
        win->setExcludes(FolderWin::defaultExcludes());
        QTRY_VERIFY(!win->isScanning());
    }

    // Enter on a differing file opens the pair in the comparison window; the next differing
    // file from there comes in its turn, a side absent as the empty text, a name outside UTF-8
    // by its bytes.
    void filesOpenFromTheTreeAndStepFromTheComparisonWindow()
    {
        FolderWin *win = scanned();
        QVERIFY(win);
        FolderTreeView *view = win->view();
        view->setCurrentIndex(rowNamed(win->model(), QStringLiteral("changed.txt")));
        QTest::keyClick(view, Qt::Key_Return);
        DiffWin *diff = App::instance()->comparisonWindow();
        QTRY_COMPARE(diff->sources().fileBytes(0), QByteArray("one\n"));
        QTRY_COMPARE(diff->sources().fileBytes(1), QByteArray("two\n"));
        QVERIFY(diff->isVisible());

        const auto next = [diff] { MenuBar::item(diff->menuBar(), "GoNextFile")->trigger(); };
        next();
        QTRY_COMPARE(diff->sources().fileBytes(0), QByteArray("only in A\n"));
        QCOMPARE(diff->sources().fileBytes(1), QByteArray());
        QVERIFY(diff->title(1)->text().contains(QStringLiteral("gone.txt")));
        next();
        QTRY_COMPARE(diff->sources().fileBytes(1), QByteArray("deep B, longer\n"));
        next();
        QTRY_COMPARE(diff->sources().fileBytes(1), QByteArray("only in B\n"));
        QCOMPARE(diff->sources().fileBytes(0), QByteArray());
        next();
        QTRY_COMPARE(diff->sources().fileBytes(0), QByteArray("A\n"));
        QCOMPARE(diff->sources().fileBytes(1), QByteArray("B\n"));
        // The last one: nothing further; the previous one comes back.
        QVERIFY(!win->openDifferingFile(1));
        MenuBar::item(diff->menuBar(), "GoPreviousFile")->trigger();
        QTRY_COMPARE(diff->sources().fileBytes(1), QByteArray("only in B\n"));
        QCOMPARE(win->model()->entryOf(view->currentIndex()),
                 win->model()->entryOf(rowNamed(win->model(), QStringLiteral("new.txt"))));
    }

    // Honour .gitignore: a path from the file's folder, a negation, a name at any depth, and a
    // folder's own file for what is below it.
    void gitignoreIsHonouredOnRequest()
    {
        for (const QString &side : {a, b}) {
            writeAt(side + "/.gitignore", "# comment\n/*.txt\n!same.txt\nequal/\n");
            writeAt(side + "/inner/.gitignore", "kept*\n");
        }
        FolderWin *win = scanned();
        QVERIFY(win);
        QVERIFY(rows(win->model()).contains("changed.txt: differs"));
        win->setUseGitignore(true);
        QTRY_VERIFY(!win->isScanning());
        QCOMPARE(rows(win->model()), (QStringList{".gitignore: same", "inner: 1 differ",
                                                  "odd\\xff\\nname: differs", "same.txt: same"}));
        QCOMPARE(rows(win->model(), rowNamed(win->model(), QStringLiteral("inner"))),
                 (QStringList{".gitignore: same", "deep.txt: differs"}));
        win->setUseGitignore(false);
        QTRY_VERIFY(!win->isScanning());
        for (const QString &side : {a, b}) {
            QFile::remove(side + "/.gitignore");
            QFile::remove(side + "/inner/.gitignore");
        }
    }

    // A file added to a folder shown is noticed and told; nothing is scanned again until F5.
    void aChangeOnDiskIsTold()
    {
        FolderWin *win = scanned();
        QVERIFY(win);
        auto *status = win->findChild<QLabel *>("folderStatus");
        QVERIFY(!status->text().contains(QStringLiteral("changed on disk")));
        writeAt(b + "/later.txt", "later\n");
        QTRY_VERIFY(status->text().contains(QStringLiteral("changed on disk")));
        QVERIFY(!rows(win->model()).contains("later.txt: only in B"));
        MenuBar::item(win->menuBar(), "FileReload")->trigger();
        QTRY_VERIFY(!win->isScanning());
        QVERIFY(rows(win->model()).contains("later.txt: only in B"));
        QVERIFY(!status->text().contains(QStringLiteral("changed on disk")));
        QFile::remove(b + "/later.txt");
    }

    // A folder that cannot be read is named in the status line with the reason.
    void aMissingFolderIsTold()
    {
        const QString missing = QDir(temp.path()).filePath(QStringLiteral("no-such-folder"));
        App::instance()->compareFolders(a, missing);
        FolderWin *win = App::instance()->folderWindow();
        QTRY_VERIFY(!win->isScanning());
        QVERIFY2(win->findChild<QLabel *>("folderStatus")
                     ->text()
                     .startsWith(missing + QStringLiteral(": No such file or directory")),
                 qPrintable(win->findChild<QLabel *>("folderStatus")->text()));
    }

    // The comparison window, closed while the folder window is open, only hides.
    void closingTheComparisonWindowKeepsTheProgram()
    {
        FolderWin *win = scanned();
        QVERIFY(win);
        DiffWin *diff = App::instance()->comparisonWindow();
        diff->show();
        QVERIFY(!diff->close());
        QVERIFY(!diff->isVisible());
        QVERIFY(!App::instance()->isQuitting());
        QVERIFY(win->isVisible());
    }
};

TANDOR_TEST_MAIN(FolderWindowTest)
#include "tst_folder_window.moc"

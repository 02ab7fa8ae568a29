// Files from the window: the open dialogs, Swap Panes, Reload, the notice of a file changed on
// disk, and the fixed-width font with the strip following it.
#include "AppTestMain.h"
#include "ComparisonWindow.h"
#include "FileFixtures.h"
#include "compare_window/PaneSources.h"
#include "encoding/ByteEscapes.h"
#include "files/LocalPath.h"
#include "widgets/BevelMenuButton.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

using namespace Tandor;
using State = DiskWatch::State;

namespace {

QAction *menuItem(const DiffWin &win, const char *name)
{
    return win.menuBar()->findChild<QAction *>(QLatin1String(name));
}

QLineEdit *titleOf(const DiffWin &win, int index)
{
    return win.title(index);
}

QAction *reloadOffer(const DiffWin &win, int index)
{
    return win.findChild<QAction *>(QStringLiteral("reloadOffer%1").arg(index));
}

BevelMenuButton *encodingButton(const DiffWin &win, int index)
{
    return win.findChild<BevelMenuButton *>(QStringLiteral("encodingButton%1").arg(index));
}

// The open dialog on screen (a closed one may not be deleted yet).
QFileDialog *shownDialog(const DiffWin &win)
{
    const QList<QFileDialog *> dialogs =
        win.findChildren<QFileDialog *>(QStringLiteral("openDialog"));
    for (QFileDialog *dialog : dialogs) {
        if (dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// Whether a pane shows its text in `font`.
bool inFont(const TextPane *pane, const QFont &font)
{
    return pane->font().family() == font.family() && pane->font().pointSizeF() == font.pointSizeF();
}

// Picks a row of a pane's encoding menu as the user does.
void chooseEncoding(const DiffWin &win, int index, int row)
{
    encodingButton(win, index)->rowMenu()->actions().at(row)->trigger();
}

// Lets the poll run the comparison a text change leads to, as it does after the quiet period.
void compareNow(ComparisonWindow &win)
{
    win.comparison().quietPeriodTimer()->setMode(ModeTimer::Off);
    win.comparison().pollTimer()->setMode(ModeTimer::Multiple);
    win.comparison().poll();
}

// A colour as the strip's 16-bit picture stores it.
QRgb stored(const QColor &colour)
{
    QImage pixel(1, 1, QImage::Format_RGB16);
    pixel.fill(colour);
    return pixel.pixel(0, 0);
}

// Writes over a file in place, as `>` in a shell does: the same inode, new contents.
void overwrite(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Writes a file at a path given as its bytes, which need not be UTF-8.
void writeAt(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

// "日本語" LF "same" in Shift_JIS; its text, and what UTF-8 makes of it.
const QByteArray sjisBytes = QByteArray::fromHex("93fa967b8cea") + "\nsame\n";
const QString sjisText = QStringLiteral("日本語\nsame\n");

} // namespace

class tst_open_files : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt's own dialog, which a test can fill in, whatever the platform offers.
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    void openDialogs_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("typed");
        // The panes' texts afterwards; "demo" for the demonstration text left as it was.
        QTest::addColumn<QString>("textA");
        QTest::addColumn<QString>("textB");

        QTest::newRow("pair in order") << "FileOpen"
                                       << "\"a.txt\" \"b.txt\""
                                       << "A\n"
                                       << "B\n";
        QTest::newRow("pair the other way") << "FileOpen"
                                            << "\"b.txt\" \"a.txt\""
                                            << "B\n"
                                            << "A\n";
        QTest::newRow("pair of one file") << "FileOpen"
                                          << "b.txt"
                                          << "B\n"
                                          << "demo";
        QTest::newRow("text A") << "FileOpenA"
                                << "b.txt"
                                << "B\n"
                                << "demo";
        QTest::newRow("text B") << "FileOpenB"
                                << "a.txt"
                                << "demo"
                                << "A\n";
    }

    // The dialog's choice goes through the load of a drop: texts, titles, comparison.
    void openDialogs()
    {
        QFETCH(QString, item);
        QFETCH(QString, typed);
        QFETCH(QString, textA);
        QFETCH(QString, textB);
        QTemporaryDir dir;
        const QString a = FileFixtures::writeFile(dir.path(), QStringLiteral("a.txt"), "A\n");
        FileFixtures::writeFile(dir.path(), QStringLiteral("b.txt"), "B\n");
        ComparisonWindow win;
        QVERIFY(win.open());
        const std::array<QString, 2> demo{win.pane(0)->text(), win.pane(1)->text()};

        menuItem(win, qPrintable(item))->trigger();
        QFileDialog *dialog = shownDialog(win);
        QVERIFY(dialog);
        QCOMPARE(dialog->fileMode(),
                 item == "FileOpen" ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
        auto *nameEdit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(nameEdit);
        dialog->setDirectory(dir.path());
        nameEdit->setText(typed);
        static_cast<QDialog *>(dialog)->accept(); // as the Open button does

        const std::array<QString, 2> expected{textA == "demo" ? demo[0] : textA,
                                              textB == "demo" ? demo[1] : textB};
        for (int i = 0; i < 2; ++i) {
            QTRY_COMPARE(win.pane(i)->text(), expected[size_t(i)]);
            if (expected[size_t(i)] != demo[size_t(i)]) {
                QCOMPARE(titleOf(win, i)->text(), expected[size_t(i)] == "A\n"
                                                      ? QStringLiteral("a.txt")
                                                      : QStringLiteral("b.txt"));
            }
        }
        QTRY_VERIFY(!win.isComparisonHeld());
        compareNow(win);
        QVERIFY(!win.comparison().isResultOutOfDate());

        // The next dialog starts in the folder of the files shown.
        menuItem(win, "FileOpenA")->trigger();
        QFileDialog *next = shownDialog(win);
        QVERIFY(next);
        QCOMPARE(next->directory().canonicalPath(), QDir(dir.path()).canonicalPath());
        next->reject();
        QVERIFY(QFile::exists(a));
    }

    // Texts (edits included), kept bytes, encodings and titles change sides; the differences are
    // those of the exchanged texts, and each pane decodes its new bytes afresh.
    void swapPanes()
    {
        QTemporaryDir dir;
        const QString a = FileFixtures::writeFile(dir.path(), QStringLiteral("a.txt"), sjisBytes);
        const QByteArray bBytes = "plain\nsame\nmore\n";
        const QString b = FileFixtures::writeFile(dir.path(), QStringLiteral("b.txt"), bBytes);
        ComparisonWindow win;
        QVERIFY(win.open());
        QVERIFY(win.sources().loadFile(a, 0).isEmpty());
        QVERIFY(win.sources().loadFile(b, 1).isEmpty());
        chooseEncoding(win, 0, 1); // ShiftJIS
        QCOMPARE(win.pane(0)->text(), sjisText);
        win.pane(1)->replace(0, 0, QStringLiteral("edited "));
        const QString textB = win.pane(1)->text();
        compareNow(win);
        const std::vector<KestDiff::Difference> before = win.differences();
        QVERIFY(!before.empty());

        menuItem(win, "FileSwapPanes")->trigger();
        QCOMPARE(win.pane(0)->text(), textB);
        QCOMPARE(win.pane(1)->text(), sjisText);
        // Each text's undo history goes with it.
        QVERIFY(!win.pane(1)->canUndo());
        win.pane(0)->undo();
        QCOMPARE(win.pane(0)->text(), QString::fromLatin1(bBytes));
        win.pane(0)->redo();
        QCOMPARE(win.pane(0)->text(), textB);
        QCOMPARE(win.sources().fileBytes(0), bBytes);
        QCOMPARE(win.sources().fileBytes(1), sjisBytes);
        QCOMPARE(win.sources().chosenEncoding(0), 0);
        QCOMPARE(win.sources().chosenEncoding(1), 1);
        QCOMPARE(encodingButton(win, 0)->text(), QStringLiteral("UTF-8"));
        QCOMPARE(encodingButton(win, 1)->text(), QStringLiteral("ShiftJIS"));
        QCOMPARE(encodingButton(win, 1)->menuValue(), 1);
        QCOMPARE(titleOf(win, 0)->text(), QStringLiteral("b.txt"));
        QCOMPARE(titleOf(win, 1)->text(), QStringLiteral("a.txt"));
        QCOMPARE(titleOf(win, 1)->toolTip(), QFileInfo(a).canonicalFilePath());
        QVERIFY(win.comparison().isResultOutOfDate());

        compareNow(win);
        QVERIFY(!win.comparison().isResultOutOfDate());
        const std::vector<KestDiff::Difference> &after = win.differences();
        QCOMPARE(after.size(), before.size());
        for (size_t k = 0; k < after.size(); ++k) {
            QCOMPARE(after[k].DeletedStart(), before[k].AddedStart());
            QCOMPARE(after[k].DeletedEnd(), before[k].AddedEnd());
            QCOMPARE(after[k].AddedStart(), before[k].DeletedStart());
            QCOMPARE(after[k].AddedEnd(), before[k].DeletedEnd());
        }

        // Re-decoding reads each pane's new bytes.
        chooseEncoding(win, 1, 0);
        const QString shownInUtf8 = win.pane(1)->text();
        QVERIFY(std::any_of(shownInUtf8.cbegin(), shownInUtf8.cend(),
                            [](QChar c) { return ByteEscapes::isEscape(c.unicode(), 0); }));
        chooseEncoding(win, 1, 6); // Windows Japanese
        QCOMPARE(win.pane(1)->text(), sjisText);
        chooseEncoding(win, 0, 7); // ASCII: the edit is gone, the bytes decoded
        QCOMPARE(win.pane(0)->text(), QString::fromLatin1(bBytes));

        // And back: each file in its pane again, Reload reads the right one into each.
        menuItem(win, "FileSwapPanes")->trigger();
        QCOMPARE(titleOf(win, 0)->text(), QStringLiteral("a.txt"));
        QCOMPARE(win.sources().chosenEncoding(0), 6);
        QCOMPARE(win.sources().chosenEncoding(1), 7);
        // The edit that ASCII replaced comes back where its text went, in its own encoding.
        win.pane(1)->undo();
        QCOMPARE(win.pane(1)->text(), textB);
        QCOMPARE(win.sources().chosenEncoding(1), 0);
        QCOMPARE(encodingButton(win, 1)->text(), QStringLiteral("UTF-8"));
        QCOMPARE(win.sources().chosenEncoding(0), 6);
        QCOMPARE(titleOf(win, 1)->text(), QStringLiteral("b.txt"));
        menuItem(win, "FileReload")->trigger();
        QCOMPARE(win.pane(0)->text(), sjisText);
        QCOMPARE(win.pane(1)->text(), QString::fromLatin1(bBytes));
    }

    // Nothing is read unasked; Reload reads both files in their panes' encodings, the view
    // staying where it was.
    void reloadAfterAChangeOnDisk()
    {
        QTemporaryDir dir;
        QByteArray old;
        for (int i = 0; i < 200; ++i)
            old += "line " + QByteArray::number(i) + '\n';
        const QString a = FileFixtures::writeFile(dir.path(), QStringLiteral("a.txt"), old);
        const QString b = FileFixtures::writeFile(dir.path(), QStringLiteral("b.txt"), sjisBytes);
        ComparisonWindow win;
        QVERIFY(win.open());
        QVERIFY(win.sources().loadFile(a, 0).isEmpty());
        QVERIFY(win.sources().loadFile(b, 1).isEmpty());
        chooseEncoding(win, 1, 1);
        win.pane(0)->setTopLine(50);
        win.pane(1)->replace(0, 0, QStringLiteral("typed "));

        QByteArray changed = old;
        changed.replace("line 120\n", "changed 120\n");
        overwrite(a, changed);
        QTRY_COMPARE(win.sources().diskState(0), State::Changed);
        QCOMPARE(win.sources().diskState(1), State::Unchanged);
        QCOMPARE(win.pane(0)->text(), QString::fromLatin1(old));
        QCOMPARE(win.sources().fileBytes(0), old);

        menuItem(win, "FileReload")->trigger();
        QCOMPARE(win.pane(0)->text(), QString::fromLatin1(changed));
        QCOMPARE(win.sources().fileBytes(0), changed);
        QCOMPARE(win.pane(0)->topLine(), 50);
        // Pane B is read again too: the typing is gone, the encoding stays.
        QCOMPARE(win.pane(1)->text(), sjisText);
        QCOMPARE(win.sources().chosenEncoding(1), 1);
        QCOMPARE(win.sources().diskState(0), State::Unchanged);
        QCOMPARE(titleOf(win, 0)->text(), QStringLiteral("a.txt"));
        QVERIFY(!reloadOffer(win, 0)->isVisible());
    }

    void editsSurviveATextReplacedWhole_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("lines");
        QTest::newRow("Reload") << "reload" << 3;
        QTest::newRow("the title's reload icon") << "offer" << 3;
        QTest::newRow("another encoding") << "encoding" << 3;
        QTest::newRow("the same encoding again") << "same encoding" << 3;
        // Decoded in the background, as a load is.
        QTest::newRow("another encoding, big text") << "encoding" << 200000;
        // The road of an open, a drop and a launch.
        QTest::newRow("another file loaded") << "load" << 3;
        // Its first lines shown before the whole text is in.
        QTest::newRow("another file loaded, big") << "load" << 200000;
        // The line numbers' gutter fits whichever text is shown.
        QTest::newRow("a longer file loaded") << "longer" << 3;
    }
    // A pane's text replaced by a load or a decoding over edits: Undo brings the edited text back.
    void editsSurviveATextReplacedWhole()
    {
        QFETCH(QString, road);
        QFETCH(int, lines);
        QTemporaryDir dir;
        QByteArray old;
        for (int i = 0; i < lines; ++i)
            old += "line " + QByteArray::number(i) + '\n';
        const QString a = FileFixtures::writeFile(dir.path(), QStringLiteral("a.txt"), old);
        const QString b = FileFixtures::writeFile(dir.path(), QStringLiteral("b.txt"), "other\n");
        ComparisonWindow win;
        QVERIFY(win.open());
        QVERIFY(win.sources().loadFile(a, 0).isEmpty());
        QVERIFY(win.sources().loadFile(b, 1).isEmpty());
        TextPane *pane = win.pane(0);
        pane->replace(0, 0, QStringLiteral("typed "));
        const QString edited = QStringLiteral("typed ") + QString::fromLatin1(old);
        QCOMPARE(pane->text(), edited);
        const int gutter = pane->gutterWidth();

        QString replaced = QString::fromLatin1(old);
        if (road == "reload") {
            menuItem(win, "FileReload")->trigger();
        } else if (road == "offer") {
            reloadOffer(win, 0)->trigger();
        } else if (road == "encoding") {
            chooseEncoding(win, 0, 7);
        } else if (road == "same encoding") {
            chooseEncoding(win, 0, 0);
        } else if (road == "longer") {
            QByteArray next;
            for (int i = 0; i < 200000; ++i)
                next += "next " + QByteArray::number(i) + '\n';
            const QString c = FileFixtures::writeFile(dir.path(), QStringLiteral("c.txt"), next);
            QVERIFY(win.sources().loadFile(c, 0).isEmpty());
            replaced = QString::fromLatin1(next);
        } else {
            QByteArray next = old;
            next.replace("line", "next");
            const QString c = FileFixtures::writeFile(dir.path(), QStringLiteral("c.txt"), next);
            QVERIFY(win.sources().loadFile(c, 0).isEmpty());
            replaced = QString::fromLatin1(next);
        }
        QCOMPARE(pane->text(), replaced);
        const int replacedGutter = pane->gutterWidth();
        pane->setFocus();
        QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(pane->text(), edited);
        QCOMPARE(pane->gutterWidth(), gutter);
        QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(pane->text(), replaced);
        QCOMPARE(pane->gutterWidth(), replacedGutter);
        // The other pane's text was not touched.
        QCOMPARE(win.pane(1)->text(), QStringLiteral("other\n"));
    }

    void undoBringsBackWhatTheTextCameFrom_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("the encoding button") << "button";
        QTest::newRow("the View menu") << "menu";
        QTest::newRow("the title's offer") << "offer";
        QTest::newRow("a missing file") << "missing";
        QTest::newRow("a folder") << "folder";
        QTest::newRow("another file") << "file";
    }
    // Undo and Redo of a text replaced whole bring back, with the text, the bytes it was decoded
    // from, its encoding, its title and its file's watch: the title's note is that of the text
    // shown, and Reload reads the file that text came from.
    void undoBringsBackWhatTheTextCameFrom()
    {
        QFETCH(QString, road);
        QTemporaryDir dir;
        const QString a = FileFixtures::writeFile(dir.path(), QStringLiteral("a.txt"), sjisBytes);
        const QString b = FileFixtures::writeFile(dir.path(), QStringLiteral("b.txt"), "other\n");
        ComparisonWindow win;
        QVERIFY(win.open());
        QVERIFY(win.sources().loadFile(a, 0).isEmpty());
        QVERIFY(win.sources().loadFile(b, 1).isEmpty());
        QTRY_VERIFY(win.sources().encodingsChecked(0));
        const QString title = titleOf(win, 0)->text();
        QVERIFY(title.startsWith(QStringLiteral("a.txt (")));
        QVERIFY(title.contains(QStringLiteral("not valid in UTF-8 \u00B7 valid as ShiftJIS")));
        auto *offer = titleOf(win, 0)->findChild<QAction *>(QStringLiteral("encodingOffer0"));
        QVERIFY(offer->isVisible());
        TextPane *pane = win.pane(0);
        pane->replace(0, 0, QStringLiteral("typed "));
        const QString edited = pane->text();

        if (road == "button") {
            chooseEncoding(win, 0, 3);
        } else if (road == "menu") {
            menuItem(win, "ViewEncodingA7")->trigger();
        } else if (road == "offer") {
            offer->trigger();
        } else if (road == "missing") {
            QVERIFY(!win.sources().loadFile(dir.filePath(QStringLiteral("gone.txt")), 0).isEmpty());
        } else if (road == "folder") {
            QVERIFY(!win.sources().loadFile(dir.path(), 0).isEmpty());
        } else {
            const QString c = FileFixtures::writeFile(dir.path(), QStringLiteral("c.txt"), "c\n");
            QVERIFY(win.sources().loadFile(c, 0).isEmpty());
        }
        // The check of the other rows runs only for bytes the row cannot decode.
        QTRY_VERIFY(win.sources().encodingsChecked(0) ||
                    !titleOf(win, 0)->text().contains(QStringLiteral("not valid")));
        const QString replaced = pane->text();
        const QString replacedTitle = titleOf(win, 0)->text();
        const QByteArray replacedBytes = win.sources().fileBytes(0);
        const int replacedRow = win.sources().chosenEncoding(0);
        QVERIFY(replacedTitle != title);

        pane->setFocus();
        QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(pane->text(), edited);
        QCOMPARE(win.sources().chosenEncoding(0), 0);
        QCOMPARE(encodingButton(win, 0)->text(), QStringLiteral("UTF-8"));
        QVERIFY(menuItem(win, "ViewEncodingA0")->isChecked());
        QCOMPARE(win.sources().fileBytes(0), sjisBytes);
        QTRY_COMPARE(titleOf(win, 0)->text(), title);
        QCOMPARE(titleOf(win, 0)->toolTip(), a);
        QVERIFY(offer->isVisible());
        QCOMPARE(win.sources().diskState(0), State::Unchanged);
        QTest::qWait(300);
        QCOMPARE(win.sources().diskState(0), State::Unchanged);

        QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(pane->text(), replaced);
        QCOMPARE(win.sources().chosenEncoding(0), replacedRow);
        QCOMPARE(win.sources().fileBytes(0), replacedBytes);
        QTRY_COMPARE(titleOf(win, 0)->text(), replacedTitle);

        // Back to the edited text once more: Reload reads its file, over the edits.
        QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
        menuItem(win, "FileReload")->trigger();
        QVERIFY(!pane->text().startsWith(QStringLiteral("typed ")));
        QCOMPARE(win.sources().fileBytes(0), sjisBytes);
        QTRY_COMPARE(titleOf(win, 0)->text(), title);
    }

    void noticeOfAChangeOnDisk_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("title");

        QTest::newRow("modified") << "modified" << State::Changed << "a.txt (changed on disk)";
        QTest::newRow("deleted") << "deleted" << State::Deleted << "a.txt (deleted on disk)";
        // As editors save: a new file written beside it, renamed over it.
        QTest::newRow("replaced by rename")
            << "renamed" << State::Changed << "a.txt (changed on disk)";
        QTest::newRow("deleted and written again")
            << "rewritten" << State::Changed << "a.txt (changed on disk)";
    }

    // The title tells of the change and offers Reload; the text stays. After the Reload the watch
    // goes on with the file now at the path.
    void noticeOfAChangeOnDisk()
    {
        QFETCH(QString, change);
        QFETCH(State, state);
        QFETCH(QString, title);
        QTemporaryDir dir;
        const QString a = FileFixtures::writeFile(dir.path(), QStringLiteral("a.txt"), "old\n");
        const QString b = FileFixtures::writeFile(dir.path(), QStringLiteral("b.txt"), "other\n");
        ComparisonWindow win;
        QVERIFY(win.open());
        QVERIFY(win.sources().loadFile(a, 0).isEmpty());
        QVERIFY(win.sources().loadFile(b, 1).isEmpty());
        QVERIFY(!reloadOffer(win, 0)->isVisible());

        if (change == "modified") {
            overwrite(a, "new\n");
        } else if (change == "deleted") {
            QVERIFY(QFile::remove(a));
        } else if (change == "renamed") {
            const QString saved =
                FileFixtures::writeFile(dir.path(), QStringLiteral(".a.txt.swp"), "new\n");
            QCOMPARE(std::rename(qPrintable(saved), qPrintable(a)), 0);
        } else {
            QVERIFY(QFile::remove(a));
            FileFixtures::writeFile(dir.path(), QStringLiteral("a.txt"), "new\n");
        }
        QTRY_COMPARE(win.sources().diskState(0), state);
        QCOMPARE(titleOf(win, 0)->text(), title);
        QVERIFY(reloadOffer(win, 0)->isVisible());
        QCOMPARE(titleOf(win, 1)->text(), QStringLiteral("b.txt"));
        QVERIFY(!reloadOffer(win, 1)->isVisible());
        QCOMPARE(win.pane(0)->text(), QStringLiteral("old\n"));

        // The offer reads the pane's file again; a deleted one is missed in the title, in the
        // system's words, and the pane keeps its last reading of it.
        reloadOffer(win, 0)->trigger();
        if (state == State::Deleted) {
            QCOMPARE(titleOf(win, 0)->text(), a + QStringLiteral(": No such file or directory"));
            QCOMPARE(win.pane(0)->text(), QStringLiteral("old\n"));
            FileFixtures::writeFile(dir.path(), QStringLiteral("a.txt"), "back\n");
            QTRY_COMPARE(win.sources().diskState(0), State::Changed);
            menuItem(win, "FileReload")->trigger();
            QCOMPARE(win.pane(0)->text(), QStringLiteral("back\n"));
        } else {
            QCOMPARE(win.pane(0)->text(), QStringLiteral("new\n"));
        }
        QCOMPARE(win.sources().diskState(0), State::Unchanged);
        QCOMPARE(titleOf(win, 0)->text(), QStringLiteral("a.txt"));
        QVERIFY(!reloadOffer(win, 0)->isVisible());

        overwrite(a, "newer\n");
        QTRY_COMPARE(win.sources().diskState(0), State::Changed);

        // The notice goes with its file when the panes are swapped.
        menuItem(win, "FileSwapPanes")->trigger();
        QCOMPARE(win.sources().diskState(1), State::Changed);
        QCOMPARE(win.sources().diskState(0), State::Unchanged);
        QCOMPARE(titleOf(win, 1)->text(), QStringLiteral("a.txt (changed on disk)"));
        QVERIFY(reloadOffer(win, 1)->isVisible());
        QVERIFY(!reloadOffer(win, 0)->isVisible());
    }

    // A name that is not UTF-8 is watched through its own bytes: unchanged as loaded, and every
    // later change seen.
    void aFileWhoseNameIsNotUtf8IsWatched()
    {
        QTemporaryDir dir;
        const QByteArray bytes = QFile::encodeName(dir.path()) + "/caf\xe9.txt";
        writeAt(bytes, "old\n");
        const QString a = LocalPath::fromBytes(bytes);
        ComparisonWindow win;
        QVERIFY(win.open());
        QVERIFY(win.sources().loadFile(a, 0).isEmpty());
        QCOMPARE(win.pane(0)->text(), QStringLiteral("old\n"));
        // Past the watch's first look.
        QTest::qWait(400);
        QCOMPARE(win.sources().diskState(0), State::Unchanged);
        QVERIFY(!titleOf(win, 0)->text().contains(QStringLiteral("on disk")));

        writeAt(bytes, "new\n");
        QTRY_COMPARE(win.sources().diskState(0), State::Changed);
        reloadOffer(win, 0)->trigger();
        QCOMPARE(win.pane(0)->text(), QStringLiteral("new\n"));
        QCOMPARE(win.sources().diskState(0), State::Unchanged);
        QCOMPARE(::unlink(bytes.constData()), 0);
        QTRY_COMPARE(win.sources().diskState(0), State::Deleted);
    }

    // A name too long for the title still lets the notice show: the title's end is in view.
    void aLongTitleShowsItsNotice()
    {
        QTemporaryDir dir;
        const QString a = FileFixtures::writeFile(
            dir.path(), QStringLiteral("a_name_much_too_long_for_the_title_of_a_pane.txt"),
            "old\n");
        ComparisonWindow win;
        QVERIFY(win.open());
        QVERIFY(win.sources().loadFile(a, 0).isEmpty());
        QLineEdit *title = titleOf(win, 0);
        QCOMPARE(title->cursorPosition(), 0);
        overwrite(a, "new\n");
        QTRY_COMPARE(win.sources().diskState(0), State::Changed);
        QVERIFY(title->fontMetrics().horizontalAdvance(title->text()) > title->width());
        QCOMPARE(title->cursorPosition(), title->text().size());
        QVERIFY(title->rect().contains(
            title->inputMethodQuery(Qt::ImCursorRectangle).toRect().center()));
    }

    // Both panes in the system's fixed-width font, whatever their encodings, kept across loads
    // and decodings; the rows take the font's height and the strip is drawn for them at once.
    void fixedWidthFont()
    {
        const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        QVERIFY(fixed.family() != paneTestFont().family());
        ComparisonWindow win;
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        QAction *item = menuItem(win, "ViewFixedWidthFont");
        QVERIFY(item->isCheckable());
        QVERIFY(!item->isChecked());
        QVERIFY(!win.sources().fixedWidthFont());

        QString b = numberedLines(40);
        b.replace(QStringLiteral("line 20\n"), QStringLiteral("twenty\n"));
        win.compareTexts(numberedLines(40), b);
        QCOMPARE(win.differences().size(), size_t(1));
        const int oldTop = win.lineTop(0, 20);

        item->trigger();
        QVERIFY(item->isChecked());
        QVERIFY(win.sources().fixedWidthFont());
        for (int i = 0; i < 2; ++i)
            QVERIFY(inFont(win.pane(i), fixed));
        const int top = win.lineTop(0, 20);
        const int bottom = win.lineTop(0, 21) - 1;
        QVERIFY(top != oldTop);
        // The strip's left edge: the block on its new rows, "Same" just outside them.
        const QImage strip = win.canvas()->backdrop();
        const QRgb different = stored(QColor(255, 204, 0));
        const QRgb same = stored(QColor(153, 204, 255));
        QCOMPARE(strip.pixel(0, (top + bottom) / 2), different);
        QCOMPARE(strip.pixel(0, top - 2), same);
        QCOMPARE(strip.pixel(0, bottom + 2), same);

        // Kept across a decoding and a load.
        chooseEncoding(win, 0, 3);
        QVERIFY(inFont(win.pane(0), fixed));
        QTemporaryDir dir;
        const QString file = FileFixtures::writeFile(dir.path(), QStringLiteral("f.txt"), "x\n");
        QVERIFY(win.sources().loadFile(file, 1).isEmpty());
        QVERIFY(inFont(win.pane(1), fixed));

        // Off: the system font, except for a pane in ASCII.
        chooseEncoding(win, 1, 7);
        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY(inFont(win.pane(0), QFontDatabase::systemFont(QFontDatabase::GeneralFont)));
        QVERIFY(inFont(win.pane(1), fixed));
    }
};

TANDOR_TEST_MAIN(tst_open_files)
#include "tst_open_files.moc"

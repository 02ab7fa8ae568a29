// The View menu's ignore rules in the window: the differences under each rule (and two at once)
// agree with kestdiff's under the same options on the same files, the items switch the rules and
// compare again (a big pair in the background), the changed characters leave out what a rule
// ignores, and the note that tells texts with the same lines but other line endings apart.

#include "AppTestMain.h"
#include "ComparisonWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Tandor;

using Tandor::KestDiff::Difference;
using Tandor::KestDiff::LineRules;

namespace {

// The rules of diff's option letters ("wB").
LineRules rulesOf(const QString &letters)
{
    // A rule is on exactly when its letter occurs, so the order of the letters does not count and
    // an empty string turns these five off. rulesAgreeWithKestdiff passes the same string to
    // kestdiff behind one dash, so a letter read here must mean the same rule there.
    LineRules rules;
    rules.ignoreAllSpace = letters.contains(u'w');
    rules.ignoreSpaceChange = letters.contains(u'b');
    rules.ignoreCase = letters.contains(u'i');
    rules.ignoreBlankLines = letters.contains(u'B');
    rules.ignoreTrailingSpace = letters.contains(u'Z');
    return rules;
}

// The records of kestdiff's normal format ("2,3c2,4", "5a6", "3d2"), 0-based as the window's.
std::vector<Difference> recordsOf(const QByteArray &normalFormat)
{
    // The anchors make the whole line count, so the quoted text lines ("< ...", "> ...") and the
    // "---" between them do not match, whatever text they carry. Groups 2 and 5 are the optional
    // range ends, group 3 is the operation.
    static const QRegularExpression command(
        QStringLiteral("^(\\d+)(?:,(\\d+))?([acd])(\\d+)(?:,(\\d+))?$"));
    std::vector<Difference> records;
    // The split leaves an empty piece after the last line end; it fails the match like the text
    // lines and is skipped.
    for (const QByteArray &line : normalFormat.split('\n')) {
        const QRegularExpressionMatch m = command.match(QString::fromLatin1(line));
        if (!m.hasMatch())
            continue;
        const int a1 = m.captured(1).toInt();
        // A range of one line is written as a single number, so a missing end repeats the start:
        // "5a6" reads as 5,5 and 6,6.
        const int a2 = m.captured(2).isEmpty() ? a1 : m.captured(2).toInt();
        const int b1 = m.captured(4).toInt();
        const int b2 = m.captured(5).isEmpty() ? b1 : m.captured(5).toInt();
        // Ends are inclusive, and an end of -1 marks the empty side. The examples above become {1,
        // 2, 1, 3} for "2,3c2,4", {5, -1, 5, 5} for "5a6" and {2, 2, 2, -1} for "3d2". The empty
        // side's number is not reduced by one, because "after line N" counted from 1 is "before
        // line N" counted from 0.
        const QString op = m.captured(3);
        // "Na..." adds after line N of A, "...dN" deletes after line N of B: the empty side's
        // start is the line before which the other side's lines stand.
        if (op == u"a")
            records.emplace_back(a1, -1, b1 - 1, b2 - 1);
        else if (op == u"d")
            records.emplace_back(a1 - 1, a2 - 1, b1, -1);
        else
            records.emplace_back(a1 - 1, a2 - 1, b1 - 1, b2 - 1);
    }
    return records;
}

// Searches the window's whole object tree by object name and gives null when no action has it, so
// menuItemsSwitchTheRules checks the pointer before using it.
QAction *item(const DiffWin &win, const char *name)
{
    return win.findChild<QAction *>(QLatin1String(name));
}

// The character tints of a pane (those of whole lines left out), as (line, start, length).
QList<QList<int>> characterTints(const TextPane *pane)
{
    // The runs keep the order of the pane's tints. The tests compare the lists as a whole, so an
    // extra run, a missing one or another order fails.
    QList<QList<int>> runs;
    for (const TextPane::LineTint &tint : pane->tints()) {
        if (tint.start >= 0)
            runs.append({tint.line, tint.start, tint.length});
    }
    return runs;
}

} // namespace

// Each test function builds its own window, so rules and results do not carry over from row to
// row. The rules are set through comparison() or through the menu items, and the outcome is read
// back from differences(), the tints, or the banner and the note.
class tst_ignore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each pair ends on the same line without a line end, so kestdiff with any line ending reads
    // the lines the window shows.
    void rulesAgreeWithKestdiff_data()
    {
        // QFETCH finds a column by name and type, so the names and types here must match those in
        // the test function; the values in a row follow the order of these calls.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("options");
        QTest::addColumn<std::vector<Difference>>("expected");
        using D = std::vector<Difference>;
        const QString code = QStringLiteral("int x = 1;\n  call(x);\nend");
        const QString respaced = QStringLiteral("int  x=1;\n\tcall(x);  \nend");
        QTest::newRow("white space, no rule") << code << respaced << "" << D{{0, 1, 0, 1}};
        QTest::newRow("-w") << code << respaced << "w" << D{};
        QTest::newRow("-b: the amount, not the presence")
            << code << respaced << "b" << D{{0, 0, 0, 0}};
        QTest::newRow("-b: runs and ends") << "a b\t c\n  x\nend"
                                           << "a  b c  \n\tx \nend"
                                           << "b" << D{};
        QTest::newRow("-i") << "Hello\nWorld\nend"
                            << "HELLO\nworld!\nend"
                            << "i" << D{{1, 1, 1, 1}};
        // Ä and ä are a case pair outside ASCII, so the lines stay different although the rest of
        // them is equal.
        QTest::newRow("-i is ASCII only") << "ÄRGER\nend"
                                          << "äRGER\nend"
                                          << "i" << D{{0, 0, 0, 0}};
        // There are two changes, one blank line removed after "a" and two added after "b". Each
        // consists of blank lines alone, so both are dropped.
        QTest::newRow("-B: blank lines added and removed") << "a\n\nb\nc\nend"
                                                           << "a\nb\n\n\nc\nend"
                                                           << "B" << D{};
        QTest::newRow("-B keeps a change with text") << "a\n\nb\nend"
                                                     << "a\nb\nnew\nend"
                                                     << "B" << D{{3, -1, 2, 2}};
        QTest::newRow("-B alone: white space is no blank") << "a\n \nb\nend"
                                                           << "a\nb\nend"
                                                           << "B" << D{{1, 1, 1, -1}};
        // Under -w nothing is left of the line " \t", so it counts as blank for -B. This is the
        // pair of rules whose effects depend on each other.
        QTest::newRow("-wB: white space lines are blank") << "a\n \t\nb\nend"
                                                          << "a\nb\nend"
                                                          << "wB" << D{};
        QTest::newRow("-wi") << "A = B;\nx\nend"
                             << "a=b;\ny\nend"
                             << "wi" << D{{1, 1, 1, 1}};
        QTest::newRow("-bi") << "One  Two\nend"
                             << "one two \nend"
                             << "bi" << D{};
        QTest::newRow("-Z: the end only") << "a \t\n b\nc\nend"
                                          << "a\nb\nc  \nend"
                                          << "Z" << D{{1, 1, 1, 1}};
        QTest::newRow("-Zi") << "Ab \nend"
                             << "aB\nend"
                             << "Zi" << D{};
        QTest::newRow("-ZB: white space lines are blank") << "a\n \t\nb\nend"
                                                          << "a\nb\nend"
                                                          << "ZB" << D{};
    }

    void rulesAgreeWithKestdiff()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, options);
        QFETCH(std::vector<Difference>, expected);

        ComparisonWindow win;
        // The rules are set before the texts are compared, so the first result is already made
        // under them.
        win.comparison().setLineRules(rulesOf(options));
        win.compareTexts(a, b);
        QCOMPARE(win.differences(), expected);
        // The window is not opened here, so the question is whether the banner would show together
        // with the window; isVisible() would also depend on the window itself being on the screen.
        // The banner must show exactly when no difference is left, also when the texts differ in
        // ignored things.
        QCOMPARE(win.findChild<QPushButton *>(QStringLiteral("sameTextsBanner"))->isVisibleTo(&win),
                 expected.empty());

        // The directory goes with its files when the function ends, also when a failed check
        // returns early.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString fileA = dir.filePath(QStringLiteral("a"));
        const QString fileB = dir.filePath(QStringLiteral("b"));
        for (const auto &[path, text] : {std::pair{fileA, a}, std::pair{fileB, b}}) {
            // The file is local to the loop's body, so it is closed and its bytes are written out
            // before kestdiff reads it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(text.toUtf8());
        }
        QStringList args{QStringLiteral("--any-line-ending")};
        // An empty string adds no argument, since a bare "-" would stand as an argument of its
        // own. Letters are joined to a single dash: "wB" becomes "-wB".
        if (!options.isEmpty())
            args << QStringLiteral("-") + options;
        args << fileA << fileB;
        QProcess kestdiff;
        kestdiff.start(QStringLiteral(KESTDIFF_BINARY), args);
        // False comes back on a timeout and also when the program cannot be started, so a wrong
        // binary path fails here and not in the comparison of the output.
        QVERIFY(kestdiff.waitForFinished(10000));
        // 0 means that nothing is left to report under the rules, 1 that differences were found.
        // Another code, such as one for trouble, fails the row even if the output happens to be
        // empty.
        QCOMPARE(kestdiff.exitCode(), expected.empty() ? 0 : 1);
        // The window's result was compared with the same expected list, so the two agree with each
        // other when both checks pass.
        QCOMPARE(recordsOf(kestdiff.readAllStandardOutput()), expected);
    }

    // The five items start unchecked; each switches its rule and compares again. Switched back
    // off, the result is exactly the one before.
    void menuItemsSwitchTheRules()
    {
        ComparisonWindow win;
        const char *names[] = {"ViewIgnoreAllSpace", "ViewIgnoreSpaceChange",
                               "ViewIgnoreTrailingSpace", "ViewIgnoreCase", "ViewIgnoreBlankLines"};
        for (const char *name : names) {
            // The pointer is checked first, with the item's name as the message, because the lines
            // below use it directly.
            QVERIFY2(item(win, name), name);
            QVERIFY(item(win, name)->isCheckable());
            QVERIFY(!item(win, name)->isChecked());
            QVERIFY(item(win, name)->isEnabled());
        }
        win.compareTexts(QStringLiteral("Alpha\nbeta\n\ngamma"),
                         QStringLiteral("alpha\nBETA\ngamma"));
        const std::vector<Difference> plain = win.differences();
        QCOMPARE(plain, (std::vector<Difference>{{0, 2, 0, 1}}));

        // trigger() flips a checkable action as a click would. The result is read straight
        // afterwards with no wait, so a small pair must have been compared again by the time
        // trigger() returns.
        item(win, "ViewIgnoreCase")->trigger();
        QVERIFY(win.comparison().lineRules() == rulesOf(QStringLiteral("i")));
        QVERIFY(item(win, "ViewIgnoreCase")->isChecked());
        QCOMPARE(win.differences(), (std::vector<Difference>{{2, 2, 2, -1}}));
        item(win, "ViewIgnoreBlankLines")->trigger();
        QVERIFY(win.comparison().lineRules() == rulesOf(QStringLiteral("iB")));
        QVERIFY(win.differences().empty());

        // The rules go off again one by one, without the texts being set anew, so the window must
        // compare the texts it kept.
        item(win, "ViewIgnoreBlankLines")->trigger();
        item(win, "ViewIgnoreCase")->trigger();
        QVERIFY(win.comparison().lineRules() == LineRules{});
        QVERIFY(!item(win, "ViewIgnoreCase")->isChecked());
        QCOMPARE(win.differences(), plain);
    }

    // A big pair is compared again on the worker thread: the item returns at once, the result
    // is out of date meanwhile, and the new result comes in.
    void switchingComparesBigTextsInTheBackground()
    {
        ComparisonWindow win;
        // A limit of 0 keeps this pair out of the foreground, so the test does not depend on the
        // usual size limit.
        win.comparison().setForegroundLimit(0);
        QString a = numberedLines(20000);
        QString b = a.toUpper();
        win.compareTexts(a, b);
        // Both conditions are awaited together, so the check below reads a result that belongs to
        // the present texts and rules. The macro runs the event loop while it waits.
        QTRY_VERIFY_WITH_TIMEOUT(
            !win.comparison().isComparing() && !win.comparison().isResultOutOfDate(), 10000);
        QCOMPARE(win.differences().size(), size_t(1));

        item(win, "ViewIgnoreCase")->trigger();
        // No events are handled between the trigger and these two checks, so they see the state in
        // which the item's call left the comparison.
        QVERIFY(win.comparison().isComparing());
        QVERIFY(win.comparison().isResultOutOfDate());
        QTRY_VERIFY_WITH_TIMEOUT(
            !win.comparison().isComparing() && !win.comparison().isResultOutOfDate(), 10000);
        QVERIFY(win.differences().empty());
    }

    // Under -w the changed characters are those of the lines' keys: the spaces the rule ignores
    // are not marked, nor under -b the amount of a run that stays.
    void changedCharactersLeaveOutWhatIsIgnored_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QList<QList<int>>>("runsA");
        QTest::addColumn<QList<QList<int>>>("runsB");
        using R = QList<QList<int>>;
        // Without their spaces the lines are "intx=1;" and "intx=2;", which differ in one
        // character. Its position is given in the line as shown, spaces counted: 8 in A and 7 in
        // B.
        QTest::newRow("-w marks the digit only") << "w"
                                                 << "int x = 1;"
                                                 << "int  x=2;" << R{{0, 8, 1}} << R{{0, 7, 1}};
        // With runs reduced the lines are "a b = c;" and "a b=d;". What lies between the common
        // start "a b" and the common end ";" is marked as one run: " = c" from 4 in A, "=d" from 3
        // in B. The "=" is inside it although both have it, while A's double space after "a" is
        // unmarked.
        QTest::newRow("-b leaves the amount of a run out")
            << "b"
            << "a  b = c;"
            << "a b=d;" << R{{0, 4, 4}} << R{{0, 3, 2}};
        QTest::newRow("-i leaves case out") << "i"
                                            << "Value = A;"
                                            << "VALUE = b;" << R{{0, 8, 1}} << R{{0, 8, 1}};
        QTest::newRow("-Z leaves the end out") << "Z"
                                               << "x = 1;  "
                                               << "x = 2;" << R{{0, 4, 1}} << R{{0, 4, 1}};
    }

    void changedCharactersLeaveOutWhatIsIgnored()
    {
        QFETCH(QString, options);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QList<QList<int>>, runsA);
        QFETCH(QList<QList<int>>, runsB);
        ComparisonWindow win;
        QVERIFY(win.open());
        win.comparison().setLineRules(rulesOf(options));
        win.compareTexts(a, b);
        // The case of one difference comes first, so a failure here tells that the lines were not
        // compared as expected, before the marks within them are looked at.
        QCOMPARE(win.differences().size(), size_t(1));
        QCOMPARE(characterTints(win.pane(0)), runsA);
        QCOMPARE(characterTints(win.pane(1)), runsB);
    }

    void lineEndingsNote_data()
    {
        // An empty tip also stands for a hidden note; lineEndingsNote derives the note's expected
        // visibility from it.
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<bool>("same");
        QTest::addColumn<QString>("tip");
        QTest::newRow("CR LF against LF")
            << ""
            << "one\r\ntwo\r\n"
            << "one\ntwo\n"
            << true << "Text A ends its lines with CR LF, text B with LF.";
        // The last lines have no line end, so the first line alone decides what is named.
        QTest::newRow("CR against LF")
            << ""
            << "one\rtwo"
            << "one\ntwo" << true << "Text A ends its lines with CR, text B with LF.";
        QTest::newRow("the same endings") << ""
                                          << "one\r\ntwo"
                                          << "one\r\ntwo" << true << "";
        QTest::newRow("mixed, one line otherwise")
            << ""
            << "a\r\nb\nc"
            << "a\nb\r\nc" << true
            << "Text A and text B end some of the same lines differently (LF and CR LF).";
        // The endings differ here too, but the note belongs to texts whose lines are the same, so
        // it stays hidden.
        QTest::newRow("different lines") << ""
                                         << "one\r\ntwo"
                                         << "one\nthree" << false << "";
        QTest::newRow("blank lines ignored")
            << "B"
            << "one\r\n\r\ntwo"
            << "one\ntwo" << true << "Text A ends its lines with CR LF, text B with LF.";
        // The ignored blank line gives A one more line end than B. The kinds are the same, so the
        // count alone must not bring up the note.
        QTest::newRow("blank lines ignored, the same endings") << "B"
                                                               << "one\n\ntwo"
                                                               << "one\ntwo" << true << "";
    }

    // The banner keeps its words; the note and the tooltips tell of the line endings.
    void lineEndingsNote()
    {
        QFETCH(QString, options);
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(bool, same);
        QFETCH(QString, tip);
        ComparisonWindow win;
        // The visibility and geometry checks below need a shown window: isVisible() is false for a
        // control whose window is not on the screen.
        QVERIFY(win.open());
        win.comparison().setLineRules(rulesOf(options));
        win.compareTexts(a, b);
        auto *banner = win.findChild<QPushButton *>(QStringLiteral("sameTextsBanner"));
        auto *note = win.findChild<QLabel *>(QStringLiteral("lineEndingsNote"));
        QVERIFY(banner && note);
        QCOMPARE(banner->isVisible(), same);
        // The words are checked in the hidden state too; the texts of both controls are fixed, and
        // only the visibility and the tooltips change from row to row.
        QCOMPARE(banner->text(), QStringLiteral("All lines same !!"));
        QCOMPARE(note->isVisible(), !tip.isEmpty());
        QCOMPARE(note->text(), QStringLiteral("line endings differ"));
        QCOMPARE(banner->toolTip(), tip);
        QCOMPARE(note->toolTip(), tip);
        if (note->isVisible()) {
            // Beside the banner, on its row, clear of it.
            QVERIFY(note->geometry().left() > banner->geometry().right());
            // The wide rectangle covers the banner's row, so the note has to overlap that row but
            // need not have the banner's height or top.
            QVERIFY(note->geometry().intersects(
                QRect(0, banner->geometry().top(), 10000, banner->height())));
        }
    }
};

TANDOR_TEST_MAIN(tst_ignore)
#include "tst_ignore.moc"

// The comparison run: the pane line model, the result lists and the reset of the poll's record.

#include "AppTestMain.h"
#include "ComparisonWindow.h"
#include "widgets/ModeTimer.h"

#include <QTest>

using namespace Tandor;

using Tandor::KestDiff::Difference;

class tst_comparison : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lineModel_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<std::vector<Difference>>("expected");
        using D = std::vector<Difference>;
        QTest::newRow("LF against CR LF") << "one\ntwo\nthree\n"
                                          << "one\r\ntwo\r\nthree\r\n"
                                          << D{};
        QTest::newRow("CR against LF") << "one\rtwo\r\rfour"
                                       << "one\ntwo\n\nfour" << D{};
        QTest::newRow("mixed endings") << "a\r\nb\rc\nd"
                                       << "a\nb\nc\r\nd" << D{};
        QTest::newRow("trailing line ending") << "one\ntwo\n"
                                              << "one\ntwo" << D{{2, 2, 2, -1}};
        QTest::newRow("two endings make an empty line") << "a\n\nb"
                                                        << "a\nb" << D{{1, 1, 1, -1}};
        QTest::newRow("blanks and case count") << "a\nb \nc"
                                               << "a\nb\nC" << D{{1, 2, 1, 2}};
        QTest::newRow("empty text") << ""
                                    << "x" << D{{0, 0, 0, 0}};
        QTest::newRow("non-ASCII lines") << "für\nλ\n日本"
                                         << "für\nΛ\n日本" << D{{1, 1, 1, 1}};
    }

    void lineModel()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(std::vector<Difference>, expected);
        ComparisonWindow win;
        win.compareTexts(a, b);
        QCOMPARE(win.differences(), expected);
    }

    // m_blockStartsA and m_blockStartsB are the block starts of the records, in order, and replace
    // the old lists.
    void blockStartsFollowTheDifferences()
    {
        ComparisonWindow win;
        QString b = numberedLines(30);
        b.replace(QStringLiteral("line 3\n"), QString());               // deleted from A's view
        b.replace(QStringLiteral("line 12"), QStringLiteral("twelve")); // replaced
        b.replace(QStringLiteral("line 20\n"), QStringLiteral("line 20\nnew\nnew\n")); // inserted
        win.compareTexts(numberedLines(30), b);
        const std::vector<Difference> expected{{3, 3, 3, -1}, {12, 12, 11, 11}, {21, -1, 20, 21}};
        QCOMPARE(win.differences(), expected);
        QCOMPARE(win.navigator().blockStartsA(), (std::vector<int32_t>{3, 12, 21}));
        QCOMPARE(win.navigator().blockStartsB(), (std::vector<int32_t>{3, 11, 20}));

        win.compareTexts(QStringLiteral("same"), QStringLiteral("same"));
        QVERIFY(win.differences().empty());
        QVERIFY(win.navigator().blockStartsA().empty());
        QVERIFY(win.navigator().blockStartsB().empty());
    }

    // After a run the poll's record of the top lines is 0, 0: panes standing elsewhere are drawn
    // once more on the next poll, and not again after that.
    void runResetsTheRecordOfTopLines()
    {
        ComparisonWindow win;
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        win.compareTexts(numberedLines(200), numberedLines(200, QStringLiteral("other")));
        win.pane(0)->setTopLine(5);
        win.pane(1)->setTopLine(7);
        win.comparison().poll(); // records 5 and 7
        const qint64 recorded = win.canvas()->backdrop().cacheKey();
        win.comparison().poll();
        QCOMPARE(win.canvas()->backdrop().cacheKey(), recorded);

        win.comparison().compare();
        win.comparison().poll();
        QVERIFY(win.canvas()->backdrop().cacheKey() != recorded);
        QCOMPARE(win.pane(0)->topLine(), 5); // the run itself moves no pane
        QCOMPARE(win.pane(1)->topLine(), 7);
    }

    // After every comparison "All lines same !!" is shown exactly when there are no differences,
    // whatever changed the texts: typing that makes equal texts differ hides it (and uncovers the
    // navigation buttons), typing that makes them equal again shows it. Texts equal in the line
    // model but not character for character have no differences either.
    void theSameTextsBannerFollowsEveryComparison()
    {
        ComparisonWindow win;
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        QPushButton *banner = win.button("sameTextsBanner");
        QVERIFY(banner->isHidden()); // the demonstration texts differ
        auto typeAndCompare = [&](int index, const QString &keys) {
            win.pane(index)->setFocus();
            win.pane(index)->setCaret(win.pane(index)->textLength());
            QTest::keyClicks(win.pane(index), keys);
            win.comparison().poll();
        };

        win.compareTexts(numberedLines(20), numberedLines(20));
        QVERIFY(banner->isVisible());
        typeAndCompare(0, QStringLiteral("XYZ"));
        QCOMPARE(win.differences().size(), size_t(1));
        QVERIFY(banner->isHidden());
        QVERIFY(win.button("nextButton")->isVisible());
        typeAndCompare(1, QStringLiteral("XYZ"));
        QVERIFY(win.differences().empty());
        QVERIFY(banner->isVisible());

        win.compareTexts(QStringLiteral("one\ntwo"), QStringLiteral("one\r\ntwo"));
        QVERIFY(banner->isVisible());
        win.compareTexts(QStringLiteral("one\ntwo"), QStringLiteral("one\ntwo\n"));
        QVERIFY(banner->isHidden());
    }

    // The window compares the demonstration texts as it opens.
    void demonstrationTextsAreComparedOnOpening()
    {
        ComparisonWindow win;
        QVERIFY(!win.differences().empty());
        QCOMPARE(win.navigator().blockStartsA().size(), win.differences().size());
        QVERIFY(!win.canvas()->backdrop().isNull());
    }
};

TANDOR_TEST_MAIN(tst_comparison)
#include "tst_comparison.moc"

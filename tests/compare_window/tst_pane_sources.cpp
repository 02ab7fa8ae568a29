// The panes' sources on their own, over two panes, two title fields and the comparison of the
// panes, without the window: a load and why a file is not shown, a reading ahead taken over by
// its load or dropped, another encoding decoding the kept bytes again, Undo bringing back what a
// text came from, and Swap Panes exchanging it all.

#include "FileFixtures.h"
#include "compare_window/PairComparison.h"
#include "compare_window/PaneSources.h"
#include "compare_window/TextPane.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <array>
#include <memory>

using namespace Tandor;

namespace {

// "日本語" in EUC-JP, which UTF-8 cannot decode.
const QByteArray eucBytes("\xC6\xFC\xCB\xDC\xB8\xEC");
constexpr int eucRow = 3;

// Two panes and their titles in a plain widget, the comparison over the panes, and the sources.
struct Panes
{
    Panes()
    {
        for (int i : {0, 1}) {
            const size_t k = static_cast<size_t>(i);
            panes[k] = new TextPane(i, &holder);
            titles[k] = new QLineEdit(&holder);
            titles[k]->setObjectName(QStringLiteral("title%1").arg(i));
        }
        comparison =
            std::make_unique<PairComparison>(std::array<TextView *, 2>{panes[0], panes[1]});
        sources = std::make_unique<PaneSources>(panes, titles, *comparison, [] { return false; });
    }
    ~Panes()
    {
        sources.reset();
        comparison.reset();
    }
    QString title(int index) const { return titles[static_cast<size_t>(index)]->text(); }

    QWidget holder;
    std::array<TextPane *, 2> panes{};
    std::array<QLineEdit *, 2> titles{};
    std::unique_ptr<PairComparison> comparison;
    std::unique_ptr<PaneSources> sources;
};

} // namespace

class TestPaneSources : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString write(const QString &name, const QByteArray &bytes)
    {
        return FileFixtures::writeFile(m_dir.path(), name, bytes);
    }

private Q_SLOTS:
    void loadsShowTheFileOrWhyNot_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("a file") << "file";
        QTest::newRow("no such file") << "missing";
        QTest::newRow("too big for the memory") << "too big";
        // Reload of a file gone: the pane keeps its last reading and its file.
        QTest::newRow("the pane's own file gone") << "gone";
    }
    // A load holds the comparison back while it lasts; the pane shows the file, or nothing and
    // the reason in its title.
    void loadsShowTheFileOrWhyNot()
    {
        QFETCH(QString, road);
        Panes p;
        const QString file = write(QStringLiteral("a.txt"), "one\ntwo\n");
        if (road == "gone") {
            QVERIFY(p.sources->loadFile(file, 0).isEmpty());
            QVERIFY(QFile::remove(file));
        } else if (road == "missing") {
            QVERIFY(QFile::remove(file));
        } else if (road == "too big") {
            p.sources->setLoadMemory(10);
        }
        bool heldMeanwhile = false;
        QTimer::singleShot(0, p.comparison.get(), [&] { heldMeanwhile = p.comparison->isHeld(); });
        const QString problem = p.sources->loadFile(file, 0);
        QVERIFY(!p.comparison->isHeld());
        QVERIFY(p.comparison->isResultOutOfDate());
        if (road == "file") {
            QVERIFY(heldMeanwhile);
            QCOMPARE(problem, QString());
            QCOMPARE(p.panes[0]->text(), QStringLiteral("one\ntwo\n"));
            QCOMPARE(p.sources->fileBytes(0), QByteArray("one\ntwo\n"));
            QCOMPARE(p.title(0), QStringLiteral("a.txt"));
            QCOMPARE(p.sources->paneFile(0), file);
        } else if (road == "gone") {
            QVERIFY(problem.startsWith(file + QStringLiteral(": ")));
            QCOMPARE(p.panes[0]->text(), QStringLiteral("one\ntwo\n"));
            QCOMPARE(p.sources->paneFile(0), file);
            QCOMPARE(p.title(0), problem);
        } else {
            QVERIFY(!problem.isEmpty());
            QVERIFY2(road != "too big" || problem.contains(QStringLiteral("too big to load")),
                     qPrintable(problem));
            QCOMPARE(p.panes[0]->text(), QString());
            QCOMPARE(p.sources->fileBytes(0), QByteArray());
            QCOMPARE(p.sources->paneFile(0), QString());
            QCOMPARE(p.title(0), problem);
        }
    }

    void aReadingAheadIsTakenOverOrDropped_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("takenOver");
        QTest::newRow("its load comes") << "load" << true;
        QTest::newRow("another encoding chosen") << "encoding" << false;
        QTest::newRow("another file loaded into the pane") << "other" << false;
        QTest::newRow("dropped") << "drop" << false;
    }
    // The reading opens the file at once: once it is gone, only a load that takes the reading
    // over still shows it. The reading holds the comparison back until it is taken or dropped.
    void aReadingAheadIsTakenOverOrDropped()
    {
        QFETCH(QString, then);
        QFETCH(bool, takenOver);
        Panes p;
        const QString a = write(QStringLiteral("a.txt"), "first\n");
        const QString b = write(QStringLiteral("b.txt"), "second\n");
        const QString c = write(QStringLiteral("c.txt"), "third\n");
        p.sources->readAhead(b, 1, a);
        QVERIFY(p.comparison->isHeld());
        QVERIFY(p.sources->loadFile(a, 0).isEmpty());
        QVERIFY(p.comparison->isHeld());
        if (then == "encoding") {
            p.sources->chooseEncoding(1, eucRow);
        } else if (then == "other") {
            QVERIFY(p.sources->loadFile(c, 1).isEmpty());
        } else if (then == "drop") {
            p.sources->dropReadAheads();
        }
        if (then != "load")
            QVERIFY(!p.comparison->isHeld());
        QVERIFY(QFile::remove(b));
        const QString problem = p.sources->loadFile(b, 1);
        QCOMPARE(problem.isEmpty(), takenOver);
        QCOMPARE(p.sources->fileBytes(1), QByteArray(takenOver ? "second\n" : ""));
        QVERIFY(!p.comparison->isHeld());
    }

    void aPairReadsAheadOnlyWhereItFitsTogether_data()
    {
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<qint64>("memory");
        QTest::addColumn<bool>("readAhead");
        // A: 100,000 empty lines, small enough that its estimate is its cost.
        const qint64 costA = LoadBound::cost(100000, 100001);
        const QByteArray longLines = QByteArray(99, 'b').append('\n').repeated(11000);
        const QByteArray shortB = longLines.first(1000).repeated(10);
        QTest::newRow("both fit together") << shortB << 2 * costA << true;
        QTest::newRow("each fits alone, not both") << shortB << costA + 1000 << false;
        // B's first megabyte is long lines and empty ones follow: its share, what A leaves, is
        // too small, and its load reads it again with the whole bound.
        QTest::newRow("B's start too hopeful, B fits alone")
            << longLines + QByteArray(100000, '\n') << qint64(8000000) << true;
        QTest::newRow("B's start too hopeful, B too big even alone")
            << longLines + QByteArray(200000, '\n') << qint64(8000000) << true;
    }
    // Two files are read at once only when their estimates fit the bound together; either way,
    // and also when the second's lines turn out shorter than its start predicts, both panes end as
    // loads one after the other leave them.
    void aPairReadsAheadOnlyWhereItFitsTogether()
    {
        QFETCH(QByteArray, b);
        QFETCH(qint64, memory);
        QFETCH(bool, readAhead);
        const QByteArray a(100000, '\n');
        const QString fileA = write(QStringLiteral("a.txt"), a);
        const QString fileB = write(QStringLiteral("b.txt"), b);
        QByteArray alone;
        {
            Panes p;
            p.sources->setLoadMemory(memory);
            p.sources->loadFile(fileB, 1);
            alone = p.sources->fileBytes(1);
        }
        Panes p;
        p.sources->setLoadMemory(memory);
        p.sources->readAhead(fileB, 1, fileA);
        QCOMPARE(p.comparison->isHeld(), readAhead);
        QVERIFY(p.sources->loadFile(fileA, 0).isEmpty());
        const QString problem = p.sources->loadFile(fileB, 1);
        QCOMPARE(p.sources->fileBytes(0), a);
        QCOMPARE(p.sources->fileBytes(1).size(), alone.size());
        QCOMPARE(p.sources->fileBytes(1), alone);
        QCOMPARE(problem.isEmpty(), alone == b);
        QVERIFY(!p.comparison->isHeld());
    }

    void anotherRowDecodesTheKeptBytes_data()
    {
        QTest::addColumn<int>("repeats");
        QTest::newRow("small, at once") << 1;
        QTest::newRow("big, in the background") << 200000;
    }
    // The kept bytes never change; the text is theirs decoded in the row chosen, and the window
    // hears which row the pane shows.
    void anotherRowDecodesTheKeptBytes()
    {
        QFETCH(int, repeats);
        Panes p;
        QSignalSpy shown(p.sources.get(), &PaneSources::encodingShown);
        const QByteArray bytes = eucBytes.repeated(repeats);
        p.sources->showBytes(0, bytes, QStringLiteral("piped"));
        QCOMPARE(p.sources->chosenEncoding(0), 0);
        QVERIFY(p.panes[0]->text() != QStringLiteral("日本語").repeated(repeats));
        const char *kept = p.sources->fileBytes(0).constData();

        p.sources->chooseEncoding(0, eucRow);
        QCOMPARE(p.panes[0]->text(), QStringLiteral("日本語").repeated(repeats));
        QCOMPARE(p.sources->chosenEncoding(0), eucRow);
        QCOMPARE(p.sources->fileBytes(0).constData(), kept);
        QCOMPARE(shown.count(), 1);
        QCOMPARE(shown.at(0), (QVariantList{0, eucRow}));
        QVERIFY(!p.comparison->isHeld());
        QCOMPARE(p.title(0), QStringLiteral("piped"));

        // A row beyond the table changes nothing.
        p.sources->chooseEncoding(0, 8);
        QCOMPARE(p.sources->chosenEncoding(0), eucRow);
        QCOMPARE(shown.count(), 1);
    }

    void undoBringsBackWhatTheTextCameFrom_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("another file") << "file";
        QTest::newRow("another encoding") << "encoding";
    }
    // A text replaced whole over edits is one undoable step, and what the text came from (the
    // bytes, the row, the file and its title) goes and comes back with it.
    void undoBringsBackWhatTheTextCameFrom()
    {
        QFETCH(QString, road);
        Panes p;
        const QString a = write(QStringLiteral("a.txt"), "plain line\n");
        const QString b = write(QStringLiteral("b.txt"), "other\n");
        QVERIFY(p.sources->loadFile(a, 0).isEmpty());
        TextPane *pane = p.panes[0];
        pane->replace(0, 0, QStringLiteral("typed "));
        const QString edited = pane->text();
        const QString titleBefore = p.title(0);

        if (road == "file")
            QVERIFY(p.sources->loadFile(b, 0).isEmpty());
        else
            p.sources->chooseEncoding(0, eucRow);
        const QString replaced = pane->text();
        const QByteArray bytesAfter = p.sources->fileBytes(0);
        const int rowAfter = p.sources->chosenEncoding(0);
        const QString titleAfter = p.title(0);
        QVERIFY(replaced != edited);

        QSignalSpy shown(p.sources.get(), &PaneSources::encodingShown);
        pane->undo();
        QCOMPARE(pane->text(), edited);
        QCOMPARE(p.sources->fileBytes(0), QByteArray("plain line\n"));
        QCOMPARE(p.sources->chosenEncoding(0), 0);
        QCOMPARE(p.sources->paneFile(0), a);
        QCOMPARE(p.title(0), titleBefore);
        QCOMPARE(shown.last(), (QVariantList{0, 0}));

        pane->redo();
        QCOMPARE(pane->text(), replaced);
        QCOMPARE(p.sources->fileBytes(0), bytesAfter);
        QCOMPARE(p.sources->chosenEncoding(0), rowAfter);
        QCOMPARE(p.sources->paneFile(0), road == "file" ? b : a);
        QCOMPARE(p.title(0), titleAfter);
        QCOMPARE(shown.last(), (QVariantList{0, rowAfter}));
    }

    void swapExchangesBytesRowsAndTitles()
    {
        Panes p;
        const QString a = write(QStringLiteral("a.txt"), "from a file\n");
        QVERIFY(p.sources->loadFile(a, 0).isEmpty());
        p.sources->showBytes(1, eucBytes, QStringLiteral("piped"));
        p.sources->chooseEncoding(1, eucRow);
        QSignalSpy shown(p.sources.get(), &PaneSources::encodingShown);

        p.sources->swapPaneContents();
        QCOMPARE(p.sources->fileBytes(0), eucBytes);
        QCOMPARE(p.sources->fileBytes(1), QByteArray("from a file\n"));
        QCOMPARE(p.sources->chosenEncoding(0), eucRow);
        QCOMPARE(p.sources->chosenEncoding(1), 0);
        QCOMPARE(p.panes[0]->text(), QStringLiteral("日本語"));
        QCOMPARE(p.sources->paneFile(0), QString());
        QCOMPARE(p.sources->paneFile(1), a);
        QCOMPARE(p.title(0), QStringLiteral("piped"));
        QCOMPARE(p.title(1), QStringLiteral("a.txt"));
        QCOMPARE(shown.count(), 2);
        QCOMPARE(shown.at(0), (QVariantList{0, eucRow}));
        QCOMPARE(shown.at(1), (QVariantList{1, 0}));
    }
};

QTEST_MAIN(TestPaneSources)
#include "tst_pane_sources.moc"

// The panes' titles on their own, over two title fields and a table of encoding rows: which title
// follows a change of the other pane's file, the order of the notes after a name, the result of a
// check in the background reaching the pane whose bytes it checked (after a swap too, never after
// a new decoding), and the offers at the end of a title.

#include "compare_window/PaneHeadings.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <array>
#include <memory>

using namespace Tandor;

namespace {

// Row 0 is UTF-8, row 1 Shift_JIS, every other row ASCII.
class Rows final : public EncodingRows
{
public:
    std::array<int, 2> chosen{0, 0};
    int chosenRow(int index) const override { return chosen[static_cast<size_t>(index)]; }
    QString rowText(int row) const override
    {
        return row == 0   ? QStringLiteral("UTF-8")
               : row == 1 ? QStringLiteral("ShiftJIS")
                          : QStringLiteral("ASCII %1").arg(row);
    }
    const TextEncoding &rowEncoding(int row) const override
    {
        return row == 0 ? utf8 : row == 1 ? shiftJis : ascii;
    }
    TextEncoding utf8 = TextEncoding::predefined(TextEncoding::Kind::UTF8);
    TextEncoding shiftJis = TextEncoding::predefined(TextEncoding::Kind::ShiftJIS);
    TextEncoding ascii = TextEncoding::predefined(TextEncoding::Kind::ASCII);
};

// "あい" in Shift_JIS: four bytes UTF-8 cannot decode.
const QByteArray shiftJisBytes("\x82\xa0\x82\xa2");
const QString shiftJisNote =
    QStringLiteral("(4 bytes not valid in UTF-8 \u00B7 valid as ShiftJIS)");

QAction *offer(const QLineEdit &title, const char *name)
{
    return title.findChild<QAction *>(QString::fromLatin1(name) + title.objectName().back());
}

} // namespace

class TestPaneHeadings : public QObject
{
    Q_OBJECT

private:
    // Fresh fields for each test, so no offer of an earlier one is found.
    std::unique_ptr<QLineEdit> m_fieldA;
    std::unique_ptr<QLineEdit> m_fieldB;
    Rows m_rows;
    std::unique_ptr<PaneHeadings> m_headings;

private Q_SLOTS:
    void init()
    {
        m_fieldA = std::make_unique<QLineEdit>();
        m_fieldB = std::make_unique<QLineEdit>();
        m_fieldA->setObjectName(QStringLiteral("title0"));
        m_fieldB->setObjectName(QStringLiteral("title1"));
        m_rows.chosen = {0, 0};
        m_headings =
            std::make_unique<PaneHeadings>(std::array{m_fieldA.get(), m_fieldB.get()}, m_rows);
    }
    void cleanup()
    {
        m_headings.reset();
        m_fieldA.reset();
        m_fieldB.reset();
    }

    // Two files of one name are told apart by their folders, in both titles; a title showing a
    // problem keeps it when the other pane's file changes, and takes its file's name again only
    // with its own next load.
    void titlesFollowEachOther()
    {
        m_headings->setSource(0, QStringLiteral("/a/x.txt"), QStringLiteral("x.txt"));
        m_headings->showTitles(0);
        QCOMPARE(m_fieldA->text(), QStringLiteral("x.txt"));
        QCOMPARE(m_fieldA->toolTip(), QStringLiteral("/a/x.txt"));
        m_headings->setSource(1, QStringLiteral("/b/x.txt"), QStringLiteral("x.txt"));
        m_headings->showTitles(1);
        QCOMPARE(m_fieldA->text(), QStringLiteral("a/x.txt"));
        QCOMPARE(m_fieldB->text(), QStringLiteral("b/x.txt"));

        m_headings->showProblem(0, QStringLiteral("/a/x.txt: reading failed"));
        m_headings->setSource(1, QStringLiteral("/b/y.txt"), QStringLiteral("y.txt"));
        m_headings->showTitles(1);
        QCOMPARE(m_fieldA->text(), QStringLiteral("/a/x.txt: reading failed"));
        QCOMPARE(m_fieldB->text(), QStringLiteral("y.txt"));
        m_headings->showTitles(0);
        QCOMPARE(m_fieldA->text(), QStringLiteral("x.txt"));

        // Bytes from elsewhere have only a name, which is also the tooltip.
        m_headings->setSource(1, QString(), QStringLiteral("stdin"),
                              QStringLiteral("(first 1 MB)"));
        m_headings->showTitles(1);
        QCOMPARE(m_fieldB->text(), QStringLiteral("stdin (first 1 MB)"));
        QCOMPARE(m_fieldB->toolTip(), QStringLiteral("stdin"));
    }

    // The note of a cut, then the decoding, then the disk; the title's end shows while there is
    // one. Reload is offered while the file differs from the one on disk, even over a problem.
    void notesAndReloadOffer()
    {
        QSignalSpy reload(m_headings.get(), &PaneHeadings::reloadAsked);
        m_headings->setSource(1, QStringLiteral("/b/x.txt"), QStringLiteral("x.txt"),
                              QStringLiteral("(first 4 B)"));
        m_headings->decodingDone(1, QByteArray("a\0b", 3), 0);
        m_headings->showTitles(1);
        m_headings->setDiskState(1, DiskWatch::State::Changed);
        QCOMPARE(m_fieldB->text(), QStringLiteral("x.txt (first 4 B) (binary) (changed on disk)"));
        QCOMPARE(m_fieldB->cursorPosition(), m_fieldB->text().size());
        QAction *reloadOffer = offer(*m_fieldB, "reloadOffer");
        QVERIFY(reloadOffer && reloadOffer->isVisible());
        QVERIFY(!offer(*m_fieldA, "reloadOffer")->isVisible());
        reloadOffer->trigger();
        QCOMPARE(reload.count(), 1);
        QCOMPARE(reload.at(0).at(0).toInt(), 1);

        m_headings->showProblem(1, QStringLiteral("gone"));
        m_headings->setDiskState(1, DiskWatch::State::Deleted);
        QCOMPARE(m_fieldB->text(), QStringLiteral("gone"));
        QVERIFY(reloadOffer->isVisible());
        m_headings->setDiskState(1, DiskWatch::State::Unchanged);
        QVERIFY(!reloadOffer->isVisible());
    }

    // The other rows are tried in the background; their result names the first clean row in the
    // title and offers it (a click or Enter), and a swap meanwhile takes it to the other pane.
    void checkFollowsTheBytes()
    {
        QSignalSpy offered(m_headings.get(), &PaneHeadings::encodingOffered);
        m_headings->setSource(0, QStringLiteral("/a/j.txt"), QStringLiteral("j.txt"));
        m_headings->showTitles(0);
        m_headings->decodingDone(0, shiftJisBytes, 4);
        QCOMPARE(m_fieldA->text(), QStringLiteral("j.txt (4 bytes not valid in UTF-8)"));
        QVERIFY(!m_headings->checked(0));
        m_headings->swapPanes();
        std::swap(m_rows.chosen[0], m_rows.chosen[1]);
        m_headings->showDecodingNotes();
        QTRY_VERIFY(m_headings->checked(1));
        QVERIFY(!m_headings->checked(0));
        QCOMPARE(m_headings->cleanRows(1), std::vector<int>{1});
        QCOMPARE(m_fieldB->text(), QStringLiteral("j.txt ") + shiftJisNote);
        QAction *encodingOffer = offer(*m_fieldB, "encodingOffer");
        QVERIFY(encodingOffer->isVisible());
        QCOMPARE(encodingOffer->text(), QStringLiteral("Show as ShiftJIS"));
        QVERIFY(encodingOffer->toolTip().contains(QStringLiteral("As ShiftJIS, every byte")));
        QTest::keyClick(m_fieldB.get(), Qt::Key_Return);
        QCOMPARE(offered.count(), 1);
        QCOMPARE(offered.at(0).at(0).toInt(), 1);
        QCOMPARE(offered.at(0).at(1).toInt(), 1);
        // No offer, so Enter in the other title does nothing.
        QTest::keyClick(m_fieldA.get(), Qt::Key_Return);
        QCOMPARE(offered.count(), 1);
    }

    // A result for bytes decoded again since it started is dropped.
    void staleCheckDropped()
    {
        m_headings->setSource(0, QStringLiteral("/a/j.txt"), QStringLiteral("j.txt"));
        m_headings->showTitles(0);
        m_headings->decodingDone(0, shiftJisBytes, 4);
        // The check ends and sends its result, which waits for the event loop.
        QThread::msleep(100);
        m_rows.chosen[0] = 1;
        m_headings->decodingDone(0, shiftJisBytes, 0);
        QTest::qWait(50);
        QVERIFY(!m_headings->checked(0));
        QVERIFY(m_headings->cleanRows(0).empty());
        QCOMPARE(m_fieldA->text(), QStringLiteral("j.txt"));
        QVERIFY(!offer(*m_fieldA, "encodingOffer")->isVisible());
    }

    // What an undo step keeps comes back whole, but for the disk notice, which the watch tells
    // again.
    void keptAndRestored()
    {
        m_headings->setSource(0, QStringLiteral("/a/x.txt"), QStringLiteral("x.txt"));
        m_headings->decodingDone(0, shiftJisBytes, 4);
        m_headings->showTitles(0);
        m_headings->setDiskState(0, DiskWatch::State::Changed);
        const PaneHeadings::Kept kept = m_headings->kept(0);
        QCOMPARE(kept.invalidBytes, std::size_t(4));
        m_headings->showProblem(0, QStringLiteral("problem"));
        m_headings->clearSource(0);
        m_headings->restore(0, kept);
        QCOMPARE(m_fieldA->text(), kept.text);
        QCOMPARE(m_headings->path(0), QStringLiteral("/a/x.txt"));
        m_headings->showTitles(0);
        QCOMPARE(m_fieldA->text(), QStringLiteral("x.txt (4 bytes not valid in UTF-8)"));
    }
};

QTEST_MAIN(TestPaneHeadings)
#include "tst_pane_headings.moc"

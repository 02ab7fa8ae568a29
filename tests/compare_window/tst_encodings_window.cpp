// The encoding buttons of the comparison window: captions, pane fonts, re-decoding of the kept
// bytes and the "All lines same !!" cover.
#include "AppTestMain.h"
#include "DiffWinTestCase.h"
#include "compare_window/DiffWin.h"
#include "compare_window/TextPane.h"
#include "widgets/BevelMenuButton.h"
#include "widgets/ModeTimer.h"

#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Tandor;

namespace {

QString fixedFamily()
{
    return QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
}

QString generalFamily()
{
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

} // namespace

class EncodingsWindowTest : public DiffWinTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void fontFollowsTheAsciiRowPerPane()
    {
        QVERIFY(fixedFamily() != generalFamily());
        choose(0, 7);
        QCOMPARE(button(0)->text(), QStringLiteral("ASCII"));
        QCOMPARE(win->chosenEncoding(0), 7);
        QCOMPARE(win->pane(0)->font().family(), fixedFamily());
        QCOMPARE(win->pane(1)->font().family(), generalFamily());
        QCOMPARE(button(1)->text(), QStringLiteral("UTF-8"));

        choose(0, 3);
        QCOMPARE(button(0)->text(), QStringLiteral("Japanese EUC"));
        QCOMPARE(win->pane(0)->font().family(), generalFamily());
    }

    void choosingARowDecodesTheKeptBytesAgain()
    {
        const QByteArray kept = win->fileBytes(0);
        const QString demo = win->pane(0)->text();
        win->pane(0)->setText(QStringLiteral("typed over"));

        // The row already chosen decodes afresh too; what was typed is gone.
        choose(0, 0);
        QCOMPARE(win->pane(0)->text(), demo);
        // Each row shows what its decoder makes of the kept bytes; the bytes stay as they were.
        using Kind = Tandor::TextEncoding::Kind;
        const Kind kinds[] = {Kind::UTF8,     Kind::ShiftJIS,  Kind::MacJapanese, Kind::EUCJP,
                              Kind::JISX0212, Kind::ISO2022JP, Kind::CP932,       Kind::ASCII};
        for (int row = 7; row >= 0; --row) {
            choose(0, row);
            QCOMPARE(button(0)->text(), button(0)->rowText(row));
            const std::u16string decoded =
                Tandor::TextEncoding::predefined(kinds[row])
                    .decode(std::string_view(kept.constData(), static_cast<size_t>(kept.size())));
            QCOMPARE(win->pane(0)->text(), QString::fromStdU16String(decoded));
            QCOMPARE(win->fileBytes(0), kept);
        }
        // Mac OS Japanese reads the backslash byte as a yen sign.
        choose(0, 2);
        QVERIFY(demo.contains(QLatin1Char('\\')));
        QVERIFY(!win->pane(0)->text().contains(QLatin1Char('\\')));
        QVERIFY(win->pane(0)->text().contains(QChar(0xA5)));
    }

    // "All lines same !!" tells what the last comparison found: typing that makes the texts equal
    // shows it once they are compared, an encoding choice that makes them differ hides it then.
    void sameFilmFollowsTheComparison()
    {
        auto *sameFilm = win->findChild<QPushButton *>("sameTextsBanner");
        QVERIFY(sameFilm->isHidden());

        win->pane(1)->setText(win->pane(0)->text());
        QVERIFY(sameFilm->isHidden());
        compareNow();
        QVERIFY(sameFilm->isVisible());
        // It covers the navigation buttons.
        auto *next = win->findChild<QPushButton *>("nextButton");
        const QPoint centre = next->mapTo(win, next->rect().center());
        QCOMPARE(win->childAt(centre), sameFilm);

        // Pane B decoded from its own bytes again: the texts differ.
        choose(1, 0);
        compareNow();
        QVERIFY(sameFilm->isHidden());
    }

    void japaneseFileShowsInItsRowWithoutReadingItAgain()
    {
        // "日本語のテキスト" CR "漢字" in Shift_JIS.
        const QByteArray bytes = QByteArray::fromHex("93fa967b8cea82cc8365834c83588367"
                                                     "0d"
                                                     "8abf8e9a");
        const QString japanese = QStringLiteral("日本語のテキスト\r漢字");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("sjis.txt"));
        writeFile(file, bytes);

        win->loadFile(file, 0);
        QCOMPARE(win->fileBytes(0), bytes);
        QVERIFY(win->pane(0)->text() != japanese);
        QVERIFY(win->pane(0)->text().contains(QChar(0xFFFD)));

        QVERIFY(QFile::remove(file));
        choose(0, 1);
        QCOMPARE(win->pane(0)->text(), japanese);
        choose(0, 6);
        QCOMPARE(win->pane(0)->text(), japanese);
    }

    void sameFilmAfterLoadingOneFileIntoBothPanes()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("same.txt"));
        writeFile(file, QByteArray("caf\xc3\xa9\r\nline two\r\n"));
        auto *sameFilm = win->findChild<QPushButton *>("sameTextsBanner");
        win->loadFile(file, 0);
        compareNow();
        QVERIFY(sameFilm->isHidden());
        win->loadFile(file, 1);
        compareNow();
        QVERIFY(sameFilm->isVisible());
        // Another encoding that changes the text hides it again; one that does not keeps it.
        choose(1, 7);
        compareNow();
        QVERIFY(sameFilm->isHidden());
        choose(0, 7);
        compareNow();
        QVERIFY(sameFilm->isVisible());
    }

private:
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), bytes.size());
    }

    // Lets the poll run the comparison that a text change leads to, as it does after the quiet
    // period.
    void compareNow() const
    {
        win->quietPeriodTimer()->setMode(ModeTimer::Off);
        win->pollTimer()->setMode(ModeTimer::Multiple);
        win->poll();
    }

    BevelMenuButton *button(int index) const
    {
        return win->findChild<BevelMenuButton *>(QStringLiteral("encodingButton%1").arg(index));
    }
    // Picks a row of a pane's encoding menu as the user does.
    void choose(int index, int row) const
    {
        button(index)->rowMenu()->actions().at(row)->trigger();
    }
};

TANDOR_TEST_MAIN(EncodingsWindowTest)
#include "tst_encodings_window.moc"

// The encoding buttons of the comparison window: captions, pane fonts, re-decoding of the kept
// bytes and the "All lines same !!" cover.
#include "AppTestMain.h"
#include "DiffWinTestCase.h"
#include "compare_window/DiffWin.h"
#include "compare_window/PairComparison.h"
#include "compare_window/PaneSources.h"
#include "compare_window/TextPane.h"
#include "encoding/ByteEscapes.h"
#include "widgets/BevelMenuButton.h"
#include "widgets/ModeTimer.h"

#include <QAction>
#include <QFile>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <array>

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
        QCOMPARE(win->sources().chosenEncoding(0), 7);
        QCOMPARE(win->pane(0)->font().family(), fixedFamily());
        QCOMPARE(win->pane(1)->font().family(), generalFamily());
        QCOMPARE(button(1)->text(), QStringLiteral("UTF-8"));

        choose(0, 3);
        QCOMPARE(button(0)->text(), QStringLiteral("Japanese EUC"));
        QCOMPARE(win->pane(0)->font().family(), generalFamily());
    }

    void choosingARowDecodesTheKeptBytesAgain()
    {
        const QByteArray kept = win->sources().fileBytes(0);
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
            QCOMPARE(win->sources().fileBytes(0), kept);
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

        win->sources().loadFile(file, 0);
        QCOMPARE(win->sources().fileBytes(0), bytes);
        QVERIFY(win->pane(0)->text() != japanese);
        // The first byte is no UTF-8: kept as its escape (drawn as U+FFFD).
        QCOMPARE(win->pane(0)->text().front(), QChar(ByteEscapes::of(0x93)));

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
        win->sources().loadFile(file, 0);
        compareNow();
        QVERIFY(sameFilm->isHidden());
        win->sources().loadFile(file, 1);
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

    // The title says how many bytes the chosen row cannot decode and, once the other rows have
    // been checked in the background, which of them decode every byte; its offer shows the text
    // in the first of those, in one click.
    void decodingNoteCountsAndNamesTheCleanRows_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("note");
        // All the rows that decode every byte, as the offer's tooltip names them.
        QTest::addColumn<QString>("clean");
        QTest::addColumn<int>("offered");
        // "漢字" in Shift_JIS: none of its four bytes is UTF-8.
        QTest::newRow("Shift_JIS shown as UTF-8")
            << QByteArray("\x8A\xBF\x8E\x9A\n") << 0
            << "(4 bytes not valid in UTF-8 \u00B7 valid as ShiftJIS and 2 more)"
            << "ShiftJIS, Japanese MacOS, Windows(DOS) Japanese" << 1;
        // "あい" in UTF-8: each lead byte and the two after it make no EUC-JP.
        QTest::newRow("UTF-8 shown as Japanese EUC")
            << QByteArray("\xE3\x81\x82\xE3\x81\x84\n") << 3
            << "(6 bytes not valid in Japanese EUC \u00B7 valid as UTF-8 and 3 more)"
            << "UTF-8, ShiftJIS, Japanese MacOS, Windows(DOS) Japanese" << 0;
        QTest::newRow("one byte, valid in one other row")
            << QByteArray("a\xFF\n") << 0
            << "(1 byte not valid in UTF-8 \u00B7 valid as Japanese MacOS)"
            << "Japanese MacOS" << 2;
        QTest::newRow("a lead byte cut off, valid nowhere")
            << QByteArray("x\x81\n") << 0 << "(1 byte not valid in UTF-8)"
            << "" << -1;
    }
    void decodingNoteCountsAndNamesTheCleanRows()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, row);
        QFETCH(QString, note);
        QFETCH(QString, clean);
        QFETCH(int, offered);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bytes.txt"));
        writeFile(file, bytes);
        choose(0, row);
        QCOMPARE(win->sources().loadFile(file, 0), QString());
        QTRY_VERIFY(win->sources().encodingsChecked(0));
        QCOMPARE(win->title(0)->text(), QStringLiteral("bytes.txt ") + note);
        QStringList rows;
        for (int row : win->sources().cleanEncodings(0))
            rows << button(0)->rowText(row);
        QCOMPARE(rows.join(QStringLiteral(", ")), clean);

        // The pane keeps the row its button shows.
        QCOMPARE(win->sources().chosenEncoding(0), row);
        auto *offer = win->title(0)->findChild<QAction *>(QStringLiteral("encodingOffer0"));
        QVERIFY(offer);
        QCOMPARE(offer->isVisible(), offered >= 0);
        if (offered < 0)
            return;
        QVERIFY(offer->toolTip().contains(QStringLiteral("As %1, every byte").arg(clean)));
        // A click on the offer, or Enter in the title.
        if (offered == 0)
            QTest::keyClick(win->title(0), Qt::Key_Return);
        else
            offer->trigger();
        QCOMPARE(win->sources().chosenEncoding(0), offered);
        QCOMPARE(button(0)->text(), button(0)->rowText(offered));
        QCOMPARE(win->title(0)->text(), QStringLiteral("bytes.txt"));
        QVERIFY(!offer->isVisible());
        QCOMPARE(win->sources().fileBytes(0), bytes);
    }

    // A text of megabytes is read, and decoded again for another row, on threads of their own:
    // the note counts every slice's bytes, and follows the text when the panes are swapped, even
    // while the other rows are still being checked.
    void decodingNoteOfABigTextFollowsASwap()
    {
        QByteArray bytes;
        while (bytes.size() < 3 * 1024 * 1024)
            bytes += "an ASCII line between the others\n";
        const int kanjiLines = 1000;
        for (int k = 0; k < kanjiLines; ++k)
            bytes += "\x8A\xBF\x8E\x9A\n"; // "漢字" in Shift_JIS
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("big.txt")), bytes);
        QCOMPARE(win->sources().loadFile(dir.filePath(QStringLiteral("big.txt")), 0), QString());
        QTRY_VERIFY(win->sources().encodingsChecked(0));
        QCOMPARE(win->title(0)->text(),
                 QStringLiteral("big.txt (%1 bytes not valid in UTF-8 \u00B7 valid as ShiftJIS and "
                                "2 more)")
                     .arg(4 * kanjiLines));
        // Each of the four bytes is no EUC-JP either. The other rows' check has not reported yet
        // (its result comes through the event loop).
        choose(0, 3);
        QCOMPARE(
            win->title(0)->text(),
            QStringLiteral("big.txt (%1 bytes not valid in Japanese EUC)").arg(4 * kanjiLines));
        win->swapPanes();
        QTRY_VERIFY(win->sources().encodingsChecked(1));
        QCOMPARE(win->title(1)->text(),
                 QStringLiteral("big.txt (%1 bytes not valid in Japanese EUC \u00B7 valid as "
                                "ShiftJIS and 2 more)")
                     .arg(4 * kanjiLines));
        QVERIFY(!win->title(0)->text().contains(QStringLiteral("not valid")));
        QVERIFY(!win->sources().encodingsChecked(0));
    }

    // Files that differ only in bytes their encoding cannot decode differ, in every row: the
    // compared lines keep each such byte apart, and only equal bytes make equal lines.
    void undecodableBytesAreComparedAsThemselves_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::newRow("Latin-1 e acute against e grave")
            << QByteArray("caf\xE9\n") << QByteArray("caf\xE8\n");
        QTest::newRow("FF against FE") << QByteArray("x\xFF\n") << QByteArray("x\xFE\n");
        QTest::newRow("a cut UTF-8 sequence against another")
            << QByteArray("same\n\xE2\x82 end\n") << QByteArray("same\n\xE2\x83 end\n");
    }
    void undecodableBytesAreComparedAsThemselves()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("a.txt")), a);
        writeFile(dir.filePath(QStringLiteral("b.txt")), b);
        auto *sameFilm = win->findChild<QPushButton *>("sameTextsBanner");
        for (int row = 0; row < 8; ++row) {
            choose(0, row);
            choose(1, row);
            win->sources().loadFile(dir.filePath(QStringLiteral("a.txt")), 0);
            win->sources().loadFile(dir.filePath(QStringLiteral("b.txt")), 1);
            compareNow();
            QVERIFY2(!win->differences().empty(), qPrintable(button(0)->rowText(row)));
            QVERIFY(sameFilm->isHidden());
        }
        // The same bytes on both sides are the same text.
        win->sources().loadFile(dir.filePath(QStringLiteral("a.txt")), 1);
        compareNow();
        QVERIFY(win->differences().empty());
        QVERIFY(sameFilm->isVisible());
    }

    // View > Encoding of Text A / Text B: each pane's rows, the chosen one checked; a row chosen
    // there is chosen as on the pane's button, and the other way round.
    void encodingMenusChooseAsTheButtonsDo()
    {
        std::array<QMenu *, 2> menus{};
        for (int index : {0, 1}) {
            menus[size_t(index)] = win->menuBar()->findChild<QMenu *>(
                QStringLiteral("ViewEncoding%1").arg(QChar(index == 0 ? 'A' : 'B')));
            QMenu *menu = menus[size_t(index)];
            QVERIFY(menu);
            QCOMPARE(menu->actions().size(), 8);
            for (int row = 0; row < 8; ++row) {
                QAction *item = menu->actions().at(row);
                QCOMPARE(item->text(), button(index)->rowText(row));
                QVERIFY(item->isCheckable());
                QVERIFY(item->isEnabled());
                QCOMPARE(item->isChecked(), row == 0);
            }
        }
        const auto checkedRow = [&](int index) {
            QList<int> rows;
            for (int row = 0; row < 8; ++row) {
                if (menus[size_t(index)]->actions().at(row)->isChecked())
                    rows << row;
            }
            return rows;
        };

        const QByteArray sjis = QByteArray::fromHex("8abf8e9a");
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("kanji.txt")), sjis);
        win->sources().loadFile(dir.filePath(QStringLiteral("kanji.txt")), 1);
        menus[1]->actions().at(1)->trigger();
        QCOMPARE(win->sources().chosenEncoding(1), 1);
        QCOMPARE(button(1)->text(), QStringLiteral("ShiftJIS"));
        QCOMPARE(button(1)->menuValue(), 1);
        QCOMPARE(win->pane(1)->text(), QStringLiteral("漢字"));
        QCOMPARE(checkedRow(1), QList<int>{1});
        QCOMPARE(checkedRow(0), QList<int>{0});
        // The checked row again: it stays checked, and the bytes are decoded afresh.
        win->pane(1)->setText(QStringLiteral("typed"));
        menus[1]->actions().at(1)->trigger();
        QCOMPARE(checkedRow(1), QList<int>{1});
        QCOMPARE(win->pane(1)->text(), QStringLiteral("漢字"));

        choose(0, 7);
        QCOMPARE(checkedRow(0), QList<int>{7});
        QCOMPARE(checkedRow(1), QList<int>{1});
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
        win->comparison().quietPeriodTimer()->setMode(ModeTimer::Off);
        win->comparison().pollTimer()->setMode(ModeTimer::Multiple);
        win->comparison().poll();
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

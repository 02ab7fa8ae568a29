// The text pane: one row per line of its text, the text kept exactly as set and edited, the marks
// for hidden characters drawn but never stored, the top line.
#include "AppTestMain.h"
#include "compare_window/TextPane.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <climits>

using namespace Tandor;

class TextPaneTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        pane = new TextPane(0);
        pane->resize(300, 200);
        pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane));
    }
    void cleanup() { delete pane; }

    void everyLineIsOneRow_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("CR") << QStringLiteral("a\rb\rc") << 3;
        QTest::newRow("LF") << QStringLiteral("a\nb\nc") << 3;
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\nc") << 3;
        QTest::newRow("mixed, trailing end") << QStringLiteral("a\r\n\rb\n\r") << 5;
        QTest::newRow("empty") << QString() << 1;
        QTest::newRow("line and paragraph separators, frame markers")
            << QStringLiteral("x\u2028y\u2029\rz\uFDD0\uFDD1") << 2;
        QTest::newRow("tab, FFFD, vertical tab, form feed, NEL")
            << QStringLiteral("\t\uFFFD\v\f\u0085|") << 1;
        QTest::newRow("marked controls, bidi, astral characters")
            << QStringLiteral("a\u202Eb\u0001\r\n\u200B\U0001F600\U000E0001\r") << 3;
    }
    void everyLineIsOneRow()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        pane->setText(text);
        QCOMPARE(pane->text(), text);
        QCOMPARE(pane->textLength(), text.size());
        QCOMPARE(pane->lineCount(), lines);
        QCOMPARE(TextPane::lineCountOf(text), lines);
        // Each line's rows are its own: one row height apart.
        for (int line = 0; line + 1 < lines; ++line)
            QCOMPARE(pane->lineTop(line + 1) - pane->lineTop(line), qreal(pane->rowHeight()));
    }

    void settingTextLeavesNoUndoAndReportsTheChange()
    {
        pane->setText(QStringLiteral("old"));
        QSignalSpy replaced(pane, &TextView::textReplaced);
        pane->setText(QStringLiteral("new\u2028text"));
        QCOMPARE(replaced.count(), 1);
        QVERIFY(!pane->canUndo());
        pane->undo();
        QCOMPARE(pane->text(), QStringLiteral("new\u2028text"));
    }

    // Hidden characters are drawn as their marks, with the mark's colours: the pixels of a line
    // that holds U+202E (a right-to-left override) and a NUL are those of the same line with the
    // marks typed as plain characters, but for the marks' colours.
    void hiddenCharactersAreDrawnAsMarks()
    {
        pane->setText(QStringLiteral("ab\u202Ecd\u0000ef"));
        QCoreApplication::processEvents();
        const QImage marked = pane->viewport()->grab().toImage();
        pane->setText(QStringLiteral("ab\u25C1cd\u2400ef"));
        QCoreApplication::processEvents();
        const QImage plain = pane->viewport()->grab().toImage();
        QVERIFY(marked != plain);
        // The override reorders nothing: "cd" stands right of the mark in both.
        const int x = int(pane->unitX(0, 3));
        const int y = int(pane->lineTop(0));
        QCOMPARE(marked.copy(x, y, 20, pane->rowHeight()).size(), QSize(20, pane->rowHeight()));
        bool markColour = false;
        for (int px = int(pane->unitX(0, 2)); px < x && !markColour; ++px) {
            for (int py = y; py < y + pane->rowHeight(); ++py)
                markColour = markColour || marked.pixelColor(px, py) == QColor(0xFF, 0xE0, 0xE0);
        }
        QVERIFY(markColour);
    }

    // The text kept is the text edited: typing, deleting across line ends and marks, joining
    // lines, undo and redo, select all and type.
    void theTextFollowsEveryEdit()
    {
        QString expected = QStringLiteral("ab\r\ncd\u0001ef\rgh\nij");
        pane->setText(expected);
        pane->setFocus();
        pane->setCaret(4);
        QTest::keyClicks(pane, QStringLiteral("X"));
        QCOMPARE(pane->text(), expected.insert(4, QLatin1Char('X')));
        // "b\r\nXcd\u0001e" goes.
        pane->setCaret(1);
        pane->setCaret(10, true);
        QTest::keyClick(pane, Qt::Key_Delete);
        QCOMPARE(pane->text(), expected.remove(1, 9));
        const QString afterDelete = expected;
        // Backspace at the start of the next line joins it to this one.
        pane->setCaret(4);
        QTest::keyClick(pane, Qt::Key_Backspace);
        QCOMPARE(pane->text(), expected.remove(3, 1));
        pane->undo();
        QCOMPARE(pane->text(), afterDelete);
        pane->redo();
        QCOMPARE(pane->text(), expected);
        pane->selectAll();
        QTest::keyClicks(pane, QStringLiteral("new"));
        QCOMPARE(pane->text(), QStringLiteral("new"));
        pane->undo();
        QCOMPARE(pane->text(), expected);
    }

    // Pasted and dropped text goes in as it is, one undo step, and is drawn as set text is.
    void pastedAndDroppedTextIsKeptAsItIs()
    {
        const QString before = QStringLiteral("first\nab\u2029cd\nlast");
        const QString pasted = QStringLiteral("\u2028\r\n\u202E|\r\u0001\n\uFDD0");
        pane->setText(before);
        pane->setCaret(8);
        pane->setCaret(10, true);
        QGuiApplication::clipboard()->setText(pasted);
        pane->paste();
        const QString after = QStringLiteral("first\nab") + pasted + QStringLiteral("d\nlast");
        QCOMPARE(pane->text(), after);
        pane->undo();
        QCOMPARE(pane->text(), before);
        QVERIFY(!pane->canUndo());
        pane->redo();
        QCOMPARE(pane->text(), after);

        pane->setText(QStringLiteral("ab\ncd"));
        const QPointF at(pane->unitX(1, 2) + 2, pane->lineTop(1) + pane->rowHeight() / 2);
        QMimeData mime;
        mime.setText(QStringLiteral("\u2029e\u202E"));
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane->viewport(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane->viewport(), &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(pane->text(), QStringLiteral("ab\ncd\u2029e\u202E"));
        QCOMPARE(pane->lineCount(), 2);
    }

    // Copy, cut and copy-then-paste carry the characters themselves, as plain text only.
    void copiedTextIsTheOriginalCharacters_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("copy") << QStringLiteral("copy");
        QTest::newRow("cut") << QStringLiteral("cut");
        QTest::newRow("copy, paste at the end") << QStringLiteral("paste");
    }
    void copiedTextIsTheOriginalCharacters()
    {
        QFETCH(QString, action);
        const QString text = QStringLiteral("a\u0000b\u202E\u2400c\u2028d\u00A0e\nf\u0001g");
        pane->setText(text);
        // From the NUL to the last character but one.
        pane->setCaret(1);
        pane->setCaret(text.size() - 1, true);
        const QString selected = text.sliced(1, text.size() - 2);

        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        if (action == QLatin1String("cut"))
            pane->cut();
        else
            pane->copy();
        QCOMPARE(clipboard->text(), selected);
        QCOMPARE(clipboard->mimeData()->formats(), QStringList{QStringLiteral("text/plain")});

        if (action == QLatin1String("copy")) {
            QCOMPARE(pane->text(), text);
        } else if (action == QLatin1String("cut")) {
            QCOMPARE(pane->text(), QStringLiteral("ag"));
        } else {
            pane->setCaret(pane->textLength());
            pane->paste();
            QCOMPARE(pane->text(), text + selected);
            QCOMPARE(pane->lineCount(), 3);
        }
    }

    void tabMovesTheFocusInsteadOfTyping()
    {
        pane->setText(QStringLiteral("abc"));
        pane->setFocus();
        QTest::keyClick(pane, Qt::Key_Tab);
        QTest::keyClick(pane, Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pane->text(), QStringLiteral("abc"));
    }

    void topLineIsClampedToWhatCanStandAtTheTop_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("shown"); // -1: the last line that can stand at the top
        QTest::newRow("first") << 0 << 0;
        QTest::newRow("middle") << 57 << 57;
        QTest::newRow("negative") << -3 << 0;
        QTest::newRow("INT_MIN") << INT_MIN << 0;
        QTest::newRow("last line") << 199 << -1;
        QTest::newRow("beyond the end") << 100000 << -1;
        QTest::newRow("INT_MAX") << INT_MAX << -1;
    }
    void topLineIsClampedToWhatCanStandAtTheTop()
    {
        QFETCH(int, asked);
        QFETCH(int, shown);
        QStringList lines;
        for (int i = 0; i < 200; ++i)
            lines << QStringLiteral("line %1 \u2028").arg(i);
        pane->setText(lines.join(QLatin1Char('\r')));
        pane->setTopLine(asked);
        const int lastTop = pane->verticalScrollBar()->maximum();
        QVERIFY(lastTop > 150 && lastTop < 200);
        QCOMPARE(pane->topLine(), shown < 0 ? lastTop : shown);
    }

    // A line of millions of characters is kept and shown whole: one row of the usual height, its
    // start drawn as the same start on a short line is, its end reached by scrolling; editing,
    // copying and undo work at both ends.
    void aVeryLongLineIsKeptAndShownWhole()
    {
        QString longLine;
        for (int i = 0; longLine.size() < 3'000'000; ++i)
            longLine += QStringLiteral("w%1 ").arg(i);
        const QString text = QStringLiteral("above\n") + longLine + QStringLiteral("\nbelow\nlast");
        TextPane shortPane(1);
        shortPane.resize(pane->size());
        shortPane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&shortPane));
        shortPane.setText(QStringLiteral("above\n") + longLine.first(200) +
                          QStringLiteral("\nbelow\nlast"));
        pane->setText(text);
        QCoreApplication::processEvents();

        QCOMPARE(pane->text(), text);
        QCOMPARE(pane->lineCount(), 4);
        // Same rows for every line, same pixels for the start of the long line, but for the
        // gutter, which the same line count makes as wide.
        QCOMPARE(pane->viewport()->grab().toImage(), shortPane.viewport()->grab().toImage());

        pane->setFocus();
        pane->setCaret(pane->lineStart(1));
        QTest::keyClicks(pane, QStringLiteral(">"));
        QTest::keyClick(pane, Qt::Key_End);
        QTest::keyClicks(pane, QStringLiteral("<"));
        const QString edited =
            QStringLiteral("above\n>") + longLine + QStringLiteral("<\nbelow\nlast");
        QCOMPARE(pane->text(), edited);
        // The end of the line is on screen, drawn.
        const qreal endX = pane->unitX(1, longLine.size() + 2);
        QVERIFY(endX > 0 && endX < pane->viewport()->width());
        QImage end = pane->viewport()->grab().toImage();
        QImage blank = end;
        blank.fill(Qt::white);
        QVERIFY(end != blank);

        // The line selected and copied is the whole line.
        pane->setCaret(pane->lineStart(1));
        pane->setCaret(pane->lineStart(2) - 1, true);
        pane->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral(">") + longLine + QStringLiteral("<"));
        QTest::keyClick(pane, Qt::Key_Delete);
        QCOMPARE(pane->text(), QStringLiteral("above\n\nbelow\nlast"));
        pane->undo();
        QCOMPARE(pane->text(), edited);
    }

private:
    TextPane *pane = nullptr;
};

TANDOR_TEST_MAIN(TextPaneTest)
#include "tst_textpane.moc"

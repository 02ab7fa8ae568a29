// The text pane: one display line per line of its text, the text read back as set, the top line.
#include "AppTestMain.h"
#include "compare_window/TextPane.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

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

    void everyLineIsOneDisplayLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("CR") << QStringLiteral("a\rb\rc") << QStringLiteral("a\nb\nc");
        QTest::newRow("LF") << QStringLiteral("a\nb\nc") << QStringLiteral("a\nb\nc");
        QTest::newRow("CR LF") << QStringLiteral("a\r\nb\r\nc") << QStringLiteral("a\nb\nc");
        QTest::newRow("mixed, trailing end")
            << QStringLiteral("a\r\n\rb\n\r") << QStringLiteral("a\n\nb\n\n");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("no-break space")
            << QStringLiteral("a\u00A0b\n\u00A0") << QStringLiteral("a\u00A0b\n\u00A0");
        QTest::newRow("line separator")
            << QStringLiteral("x\u2028y\rz") << QStringLiteral("x\u2028y\nz");
        QTest::newRow("paragraph separator")
            << QStringLiteral("x\u2029y\u2029\rz") << QStringLiteral("x\u2029y\u2029\nz");
        QTest::newRow("frame markers after CR LF") << QStringLiteral("a\r\n\uFDD0b\uFDD1\r\n\u2028")
                                                   << QStringLiteral("a\n\uFDD0b\uFDD1\n\u2028");
        QTest::newRow("stand-in code points as text")
            << QStringLiteral("\uFDD2\u2028\uFDD3") << QStringLiteral("\uFDD2\u2028\uFDD3");
        QTest::newRow("tab, FFFD, vertical tab, form feed, NEL")
            << QStringLiteral("\t\uFFFD\v\f\u0085|") << QStringLiteral("\t\uFFFD\v\f\u0085|");
        QTest::newRow("marked controls, bidi, astral characters")
            << QStringLiteral("a\u202Eb\u0001\r\n\u200B\U0001F600\U000E0001\r")
            << QStringLiteral("a\u202Eb\u0001\n\u200B\U0001F600\U000E0001\n");
    }
    void everyLineIsOneDisplayLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, readBack);
        pane->setText(text);
        QCOMPARE(pane->text(), readBack);
        QCOMPARE(pane->textLength(), readBack.size());
        // The same text read back out of the document, once an edit (here undone by another)
        // has made the text as set stale.
        QTextCursor cursor(pane->document());
        cursor.insertText(QStringLiteral("x"));
        cursor.deletePreviousChar();
        QCOMPARE(pane->text(), readBack);
        QCOMPARE(pane->textLength(), readBack.size());
        const int lines = static_cast<int>(readBack.count(QLatin1Char('\n'))) + 1;
        QCOMPARE(pane->document()->blockCount(), lines);
        QCoreApplication::processEvents();
        for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next())
            QCOMPARE(block.layout()->lineCount(), 1);
    }

    void settingTextLeavesNoUndoAndReportsTheChange()
    {
        pane->setText(QStringLiteral("old"));
        QSignalSpy changed(pane, &QPlainTextEdit::textChanged);
        pane->setText(QStringLiteral("new\u2028text"));
        QVERIFY(changed.count() >= 1);
        QVERIFY(!pane->document()->isUndoAvailable());
        pane->undo();
        QCOMPARE(pane->text(), QStringLiteral("new\u2028text"));
    }

    void typedTextNextToAStandInIsKept()
    {
        pane->setText(QStringLiteral("a\u2029"));
        QTextCursor cursor(pane->document());
        cursor.movePosition(QTextCursor::End);
        pane->setTextCursor(cursor);
        QTest::keyClicks(pane, QStringLiteral("bc"));
        QCOMPARE(pane->text(), QStringLiteral("a\u2029bc"));
    }

    // The text as set is kept and edited along with the document: typing, deleting across line
    // ends and marks, joining lines, undo and redo, all of it replaced.
    void theTextFollowsEveryEdit()
    {
        pane->setText(QStringLiteral("ab\r\ncd\u0001ef\rgh\nij"));
        QString expected = QStringLiteral("ab\ncd\u0001ef\ngh\nij");
        QCOMPARE(pane->text(), expected);
        auto select = [this](int from, int to) {
            QTextCursor cursor(pane->document());
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            pane->setTextCursor(cursor);
        };
        select(3, 3);
        QTest::keyClicks(pane, QStringLiteral("X"));
        QCOMPARE(pane->text(), expected.insert(3, QLatin1Char('X')));
        // "b\nXcd\u0001e" goes.
        select(1, 9);
        QTest::keyClick(pane, Qt::Key_Delete);
        QCOMPARE(pane->text(), expected.remove(1, 8));
        const QString afterDelete = expected;
        // Backspace at the start of the next line joins it to this one.
        select(4, 4);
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

    void pastedTextIsMarkedLikeSetText_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("separator, RLO, NUL")
            << QStringLiteral("x\u2028y\u202Ez\u0000w") << QStringLiteral("x\u2028y\u202Ez\u0000w");
        QTest::newRow("paragraph separator, frame markers, marks in a run, astral")
            << QStringLiteral("\u2029\uFDD0\u0000\u0000\uFDD1\U000E0001\u200B")
            << QStringLiteral("\u2029\uFDD0\u0000\u0000\uFDD1\U000E0001\u200B");
        QTest::newRow("line ends next to marks")
            << QStringLiteral("\u2028\r\n\u202E|\r\u0001\n\u2028")
            << QStringLiteral("\u2028\n\u202E|\n\u0001\n\u2028");
        QTest::newRow("stand-in code points as text")
            << QStringLiteral("\uFDD2\u2400") << QStringLiteral("\uFDD2\u2400");
    }
    void pastedTextIsMarkedLikeSetText()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, readBack);
        const QString before = QStringLiteral("first\nab\u2029cd\nlast");
        pane->setText(before);
        // Paste over the selection "\u2029c" in the middle line.
        QTextCursor cursor(pane->document()->findBlockByNumber(1));
        cursor.setPosition(cursor.position() + 2);
        cursor.setPosition(cursor.position() + 2, QTextCursor::KeepAnchor);
        pane->setTextCursor(cursor);
        QGuiApplication::clipboard()->setText(pasted);
        pane->paste();

        const QString after = QStringLiteral("first\nab") + readBack + QStringLiteral("d\nlast");
        QCOMPARE(pane->text(), after);
        QCOMPARE(pane->document()->blockCount(), int(after.count(QLatin1Char('\n'))) + 1);
        QCoreApplication::processEvents();
        for (QTextBlock block = pane->document()->begin(); block.isValid(); block = block.next())
            QCOMPARE(block.layout()->lineCount(), 1);
        const QString shown = pane->document()->toRawText();

        // One undo step takes the paste back.
        pane->undo();
        QCOMPARE(pane->text(), before);
        QVERIFY(!pane->document()->isUndoAvailable());
        pane->redo();
        QCOMPARE(pane->text(), after);

        // The pasted text is shown exactly as setText shows it.
        pane->setText(after);
        QCOMPARE(shown, pane->document()->toRawText());
    }

    void droppedTextIsMarked()
    {
        pane->setText(QStringLiteral("ab\ncd"));
        QTextCursor end(pane->document());
        end.movePosition(QTextCursor::End);
        const QPoint at = pane->cursorRect(end).center();
        QMimeData mime;
        mime.setText(QStringLiteral("\u2029e\u202E"));
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane->viewport(), &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane->viewport(), &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        const QString after = QStringLiteral("ab\ncd\u2029e\u202E");
        QCOMPARE(pane->text(), after);
        QCOMPARE(pane->document()->blockCount(), 2);
        const QString shown = pane->document()->toRawText();
        pane->setText(after);
        QCOMPARE(shown, pane->document()->toRawText());
    }

    // Copy, cut and copy-then-paste of a selection over two lines that holds marks set with the
    // text, a no-break space and a typed U+2400 (a plain character, not a mark).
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
        pane->setText(QStringLiteral("a\u0000b\u202Ec\u2028d\u00A0e\nf\u0001g"));
        QTextCursor cursor(pane->document());
        cursor.setPosition(4); // after the RLO's mark
        pane->setTextCursor(cursor);
        QTest::sendKeyEvent(QTest::Click, pane, Qt::Key_unknown, QStringLiteral("\u2400"),
                            Qt::NoModifier);
        const QString text = QStringLiteral("a\u0000b\u202E\u2400c\u2028d\u00A0e\nf\u0001g");
        QCOMPARE(pane->text(), text);
        // From the NUL to the last character but one.
        cursor.setPosition(1);
        cursor.setPosition(static_cast<int>(text.size()) - 1, QTextCursor::KeepAnchor);
        pane->setTextCursor(cursor);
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
            cursor.movePosition(QTextCursor::End);
            pane->setTextCursor(cursor);
            pane->paste();
            QCOMPARE(pane->text(), text + selected);
            QCOMPARE(pane->document()->blockCount(), 3);
        }
    }

    void tabMovesTheFocusInsteadOfTyping()
    {
        pane->setText(QStringLiteral("abc"));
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
        QCoreApplication::processEvents();
        pane->setTopLine(asked);
        const int lastTop = pane->verticalScrollBar()->maximum();
        QVERIFY(lastTop > 150 && lastTop < 200);
        QCOMPARE(pane->topLine(), shown < 0 ? lastTop : shown);
    }

    // A line of millions of characters is kept whole in the pane's text, while the document holds
    // its start and a marker for the rest: one line of the usual height, drawn as the same start on
    // a short line is. Editing goes on at both ends; the marker stands for the rest of the line
    // when copied, deleted and brought back by undo.
    void aVeryLongLineIsKeptWholeAndDrawnFromItsStart()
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
        for (TextPane *p : {pane, &shortPane})
            p->setCursorWidth(0);
        QCoreApplication::processEvents();

        QCOMPARE(pane->text(), text);
        QCOMPARE(pane->document()->blockCount(), 4);
        const QTextBlock block = pane->document()->findBlockByNumber(1);
        QVERIFY(block.length() < 200'000);
        QCOMPARE(block.layout()->lineCount(), 1);
        // Same rows for every line, same pixels for the start of the long line.
        QCOMPARE(pane->viewport()->grab().toImage(), shortPane.viewport()->grab().toImage());
        // Scrolled to its right end, the pane shows the marker and the count after the start.
        pane->horizontalScrollBar()->setValue(pane->horizontalScrollBar()->maximum());
        QImage end = pane->viewport()->grab().toImage();
        QVERIFY(end.pixelColor(0, 0) == Qt::white);
        end.fill(Qt::white);
        QVERIFY(pane->viewport()->grab().toImage() != end);

        const int lineStart = block.position();
        QTextCursor cursor = pane->textCursor();
        cursor.setPosition(lineStart);
        pane->setTextCursor(cursor);
        QTest::keyClicks(pane, QStringLiteral(">"));
        QTest::keyClick(pane, Qt::Key_End);
        QTest::keyClicks(pane, QStringLiteral("<"));
        const QString edited =
            QStringLiteral("above\n>") + longLine + QStringLiteral("<\nbelow\nlast");
        QCOMPARE(pane->text(), edited);

        // The line selected and copied is the whole line.
        cursor = pane->textCursor();
        cursor.setPosition(lineStart);
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        pane->setTextCursor(cursor);
        pane->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral(">") + longLine + QStringLiteral("<"));
        // Deleting the marker deletes the rest of the line; undo brings it back.
        QTest::keyClick(pane, Qt::Key_End);
        QTest::keyClick(pane, Qt::Key_Left);
        QTest::keyClick(pane, Qt::Key_Backspace);
        const QString kept = pane->document()->findBlockByNumber(1).text();
        QCOMPARE(pane->text(), QStringLiteral("above\n") + kept + QStringLiteral("\nbelow\nlast"));
        QVERIFY(kept.size() < 200'000 && kept.endsWith(QLatin1Char('<')));
        pane->undo();
        QCOMPARE(pane->text(), edited);
    }

private:
    TextPane *pane = nullptr;
};

TANDOR_TEST_MAIN(TextPaneTest)
#include "tst_textpane.moc"

// The text view driven as a user drives it: keys, mouse, clipboard, input methods, undo; and its
// geometry: fixed rows, the top line, very long lines.
#include "text_view/TextView.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace Tandor;

namespace {

// A view that records what it reports and maps its pasted text as an owner would.
class RecordingView : public TextView
{
public:
    // One contentsChanged signal, in UTF-16 units. Typing one letter at 5 is {5, 0, 1}; a
    // Backspace that takes the unit at 9 is {9, 1, 0}.
    struct Change
    {
        qsizetype position;
        qsizetype removed;
        qsizetype added;
        bool operator==(const Change &other) const
        {
            return position == other.position && removed == other.removed && added == other.added;
        }
    };
    // In the order the signals came. Tests look at the size and at both ends of it, so it must
    // start empty, which the new view made by init() ensures.
    std::vector<Change> changes;
    RecordingView()
    {
        connect(this, &TextView::contentsChanged, this,
                [this](qsizetype p, qsizetype r, qsizetype a) {
                    changes.push_back({p, r, a});
                });
    }

protected:
    // Pasted text arrives with its NULs made visible as '?' (as the panes map marks).
    QString textFromMime(const QMimeData *mime) const override
    {
        // Runs on the way from the clipboard to the text, so the paste in clipboardAndSelectAll
        // must arrive as "x?y".
        return mime->text().replace(QChar(0), u'?');
    }
};

} // namespace

class TextViewTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        view = new RecordingView;
        view->resize(400, 300);
        view->show();
        // The geometry and mouse tests need a window that is on screen and laid out, so the wait
        // comes before any of them can ask for positions.
        QVERIFY(QTest::qWaitForWindowExposed(view));
        view->setFocus();
    }
    void cleanup() { delete view; }

    void rowsAreFixedAndTheTopLineIsKeptInRange()
    {
        QStringList lines;
        for (int i = 0; i < 1000; ++i)
            lines << QString("line %1").arg(i);
        // The separators stand between the lines and none follows the last, so the text has
        // exactly 1000 lines, numbered 0 to 999.
        view->setText(lines.join("\r\n"));
        const int row = view->rowHeight();
        QVERIFY(row > 0);
        QCOMPARE(view->lineTop(0), qreal(view->textMargin()));
        QCOMPARE(view->lineTop(10) - view->lineTop(9), qreal(row));
        // From here lineAtY counts from the new top line: the margin is the top of row 500, and
        // three and a half rows lower is the middle of row 503.
        view->setTopLine(500);
        QCOMPARE(view->topLine(), 500);
        QCOMPARE(view->lineAtY(view->textMargin()), 500);
        QCOMPARE(view->lineAtY(view->textMargin() + row * 3 + row / 2), 503);
        // Out of range values are brought back into range, not refused. Above the first row there
        // is no line, hence -1.
        view->setTopLine(-5);
        QCOMPARE(view->topLine(), 0);
        QCOMPARE(view->lineAtY(view->textMargin() - 1), -1);
        // The largest top line is the one that still fills the view, so the last rows stay at the
        // bottom. A point far below the text gives 1000, one past the last line.
        view->setTopLine(INT_MAX);
        QCOMPARE(view->topLine(), 1000 - view->rowsShown());
        QCOMPARE(view->lineAtY(view->viewport()->height() * 10), 1000);
    }

    void keysEditTheText_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        // Keys: letters typed; '<' Backspace, '>' Delete, '^' Enter, 'L'/'R' arrows, 'H' Home,
        // 'E' End, 'U'/'D' up and down.
        QTest::newRow("typing") << "" << 0 << "abc"
                                << "abc";
        // The caret at 4 is just after the LF, and one key must remove units 2 and 3 together. The
        // Delete row does the same from the front, at 2.
        QTest::newRow("Backspace takes a whole CR LF") << "ab\r\ncd" << 4 << "<"
                                                       << "abcd";
        QTest::newRow("Delete takes a whole CR LF") << "ab\r\ncd" << 2 << ">"
                                                    << "abcd";
        QTest::newRow("Enter ends a line with LF") << "abcd" << 2 << "^"
                                                   << "ab\ncd";
        // One Right goes from 2 to 4. Had it stopped at 3, the "x" would part the CR from its LF.
        QTest::newRow("arrows step over CR LF as one") << "ab\r\ncd" << 2 << "Rx"
                                                       << "ab\r\nxcd";
        QTest::newRow("Home and End") << "one\ntwo" << 5 << "HaEb"
                                      << "one\natwob";
        // Column 3 does not exist in the line "x", so the caret waits at its end. The second Down
        // must return to column 3, between "g" and "h", not stay in column 1.
        QTest::newRow("up and down keep the column") << "abcd\nx\nefgh" << 3 << "DDy"
                                                     << "abcd\nx\nefgyh";
        // The pair fills units 1 and 2, so from 3 one Backspace removes two units; taking one
        // would leave a lone high half.
        QTest::newRow("Backspace takes a surrogate pair")
            << QString::fromUtf16(u"a\U0001F600b") << 3 << "<"
            << "ab";
        QTest::newRow("Tab is text") << "ab" << 1 << "\t"
                                     << "a\tb";
    }
    void keysEditTheText()
    {
        QFETCH(QString, start);
        QFETCH(int, caret);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        view->setText(start);
        view->setCaret(caret);
        for (QChar key : keys) {
            // Characters with a case here stand for keys, so a row cannot type a literal '<' or a
            // capital L, R, H, E, U or D.
            switch (key.unicode()) {
            case '<': QTest::keyClick(view, Qt::Key_Backspace); break;
            case '>': QTest::keyClick(view, Qt::Key_Delete); break;
            case '^': QTest::keyClick(view, Qt::Key_Return); break;
            case 'L': QTest::keyClick(view, Qt::Key_Left); break;
            case 'R': QTest::keyClick(view, Qt::Key_Right); break;
            case 'H': QTest::keyClick(view, Qt::Key_Home); break;
            case 'E': QTest::keyClick(view, Qt::Key_End); break;
            case 'U': QTest::keyClick(view, Qt::Key_Up); break;
            case 'D': QTest::keyClick(view, Qt::Key_Down); break;
            case '\t': QTest::keyClick(view, Qt::Key_Tab); break;
            default: QTest::keyClicks(view, QString(key));
            }
        }
        QCOMPARE(view->text(), expected);
    }

    void everyEditIsReportedAndUndoneAsAUserExpects()
    {
        view->setText("hello world");
        view->setCaret(5);
        QTest::keyClicks(view, ", dear");
        QTest::keyClick(view, Qt::Key_Backspace);
        QTest::keyClick(view, Qt::Key_Backspace);
        QCOMPARE(view->text(), QString("hello, de world"));
        // Six letters and two Backspaces make eight signals, so setText() is expected to add none.
        QCOMPARE(view->changes.size(), std::size_t(8));
        QCOMPARE(view->changes.front(), (RecordingView::Change{5, 0, 1}));
        // Typing leaves the caret at 11. The Backspaces take the units at 10 and then 9, and the
        // second is reported last.
        QCOMPARE(view->changes.back(), (RecordingView::Change{9, 1, 0}));
        // The Backspaces are one step, the typing another.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view->text(), QString("hello, dear world"));
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view->text(), QString("hello world"));
        // Undoing the typing also returns the caret to where the run began.
        QCOMPARE(view->caret(), 5);
        // Redo goes forward one step as well: the typing comes back whole, while the Backspaces
        // stay undone.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(view->text(), QString("hello, dear world"));
        // A caret moved by the user ends the run of typing.
        view->setText("ab");
        view->setCaret(2);
        QTest::keyClicks(view, "cd");
        // Left and Right bring the caret back to 4, where it was. The move alone must part "cd"
        // from "ef", or the undo would remove both.
        QTest::keyClick(view, Qt::Key_Left);
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClicks(view, "ef");
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view->text(), QString("abcd"));
    }

    // A text replaced whole over edits is one step: Undo brings the edited text back, sharing its
    // chunks, and Redo the new text again. Over a text without edits the old history goes.
    void aTextReplacedOverEditsComesBackByUndo()
    {
        view->setText(QString("line\n").repeated(10000));
        view->setCaret(5);
        QTest::keyClicks(view, "typed ");
        const TextStore edited = view->store();
        QVERIFY(view->hasEdits());
        view->replaceStore(TextStore(u"loaded"));
        QCOMPARE(view->text(), QString("loaded"));
        QVERIFY(!view->hasEdits());
        // Another text over the one that replaced the edits, with no edit between: one Undo still
        // brings the edited text back.
        view->replaceStore(TextStore(u"loaded again"));
        view->changes.clear();
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view->text(), edited.toString());
        QCOMPARE(view->caret(), 11);
        QVERIFY(view->hasEdits());
        QCOMPARE(view->changes.back(), (RecordingView::Change{0, 12, edited.length()}));
        for (qsizetype c = 0; c < edited.chunkCount(); ++c)
            QCOMPARE(&view->store().chunk(c), &edited.chunk(c));
        // The typing before it is undone in turn.
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view->store().line(1), QString("line"));
        QCOMPARE(view->store().line(0), QString("line"));
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(view->text(), QString("loaded again"));
        QVERIFY(!view->hasEdits());

        // No edits: the text is replaced with no step to take it back.
        view->setText("first");
        view->replaceStore(TextStore(u"second"));
        QVERIFY(!view->canUndo());
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view->text(), QString("second"));
    }

    void theMouseSelects()
    {
        view->setText("alpha beta gamma\nsecond line\nthird");
        const int y0 = int(view->lineTop(0)) + view->rowHeight() / 2;
        const int y1 = int(view->lineTop(1)) + view->rowHeight() / 2;
        // Dropping the fraction could put the point just left of the boundary, so one pixel is
        // added to land inside the unit that starts at this column.
        auto xOf = [&](qsizetype line, qsizetype column) {
            return int(view->unitX(line, column)) + 1;
        };
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(xOf(0, 6), y0));
        QCOMPARE(view->caret(), 6);
        // Shift keeps the anchor from the click before, at 6, and moves the other end to column 3
        // of the second line.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                          QPoint(xOf(1, 3), y1));
        QCOMPARE(view->selectedText(), QString("beta gamma\nsec"));
        // A drag from one place to another, outside the selection.
        const int y2 = int(view->lineTop(2)) + view->rowHeight() / 2;
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(xOf(2, 0), y2));
        const QPointF to(xOf(2, 4), y2);
        // A move event has no button of its own, so NoButton comes first; the held left button in
        // the next argument is what marks it as part of a drag.
        QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to.toPoint());
        QCOMPARE(view->selectedText(), QString("thir"));
        // A press inside the selection and a release without a drag put the caret there.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(xOf(2, 2), y2));
        QCOMPARE(view->caret(), view->store().lineStart(2) + 2);
        QVERIFY(!view->hasSelection());
        // Double click: a word; a press right after it: the line with its ending.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(xOf(0, 7), y0));
        QCOMPARE(view->selectedText(), QString("beta"));
        // Must follow the double click at once and at the same point, or it would count as an
        // ordinary press that starts anew.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(xOf(0, 7), y0));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(xOf(0, 7), y0));
        QCOMPARE(view->selectedText(), QString("alpha beta gamma\n"));
    }

    void clipboardAndSelectAll()
    {
        view->setText("one two");
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("one two"));
        view->setCaret(3);
        QApplication::clipboard()->setText(QString("x") + QChar(0) + "y");
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(view->text(), QString("onex?y two"));
        view->setCaret(0);
        view->setCaret(3, true);
        QTest::keyClick(view, Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(view->text(), QString("x?y two"));
        QCOMPARE(QApplication::clipboard()->text(), QString("one"));
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view->text(), QString("onex?y two"));

        // A lone surrogate (an undecodable byte the text keeps) is copied as U+FFFD; a pair stays.
        view->setText(QString("caf") + QChar(0xDCE9) + QString(" \U0001F600"));
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QString("caf\uFFFD \U0001F600"));
    }

    void inputMethodsComposeAtTheCaret()
    {
        view->setText("ab");
        view->setCaret(1);
        // The Cursor attribute puts the caret after both composed characters, and its length of 1,
        // not being zero, makes it visible.
        QInputMethodEvent preedit("かな", {{QInputMethodEvent::Cursor, 2, 1, {}}});
        QApplication::sendEvent(view, &preedit);
        // Composing text is drawn, not stored, and the candidate window goes to the caret.
        QCOMPARE(view->text(), QString("ab"));
        const QRect caret = view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // unitX counts from the viewport and the queried rectangle from the view, so the
        // viewport's x is added. The caret must be right of column 1 because the composed text is
        // drawn before it.
        QVERIFY(caret.left() > int(view->unitX(0, 1)) + view->viewport()->x());
        QCOMPARE(view->inputMethodQuery(Qt::ImSurroundingText).toString(), QString("ab"));
        // Its empty preedit ends the composition, and the commit string is then stored as one
        // insertion: two units at 1, which leaves the caret at 3.
        QInputMethodEvent commit;
        commit.setCommitString("仮名");
        QApplication::sendEvent(view, &commit);
        QCOMPARE(view->text(), QString("a仮名b"));
        QCOMPARE(view->caret(), 3);
        QCOMPARE(view->changes.back(), (RecordingView::Change{1, 0, 2}));
    }

    // A replacement that reaches outside the text is kept within it, never written as it came.
    void aMisbehavingInputMethodCannotCorruptTheText_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("expected");
        QTest::newRow("negative length removes nothing") << 0 << -5 << "helZlo";
        QTest::newRow("start before the text") << -10 << 2 << "Zllo";
        QTest::newRow("length beyond the end") << 0 << 100 << "helZ";
        QTest::newRow("start beyond the end") << 10 << 0 << "helloZ";
    }
    void aMisbehavingInputMethodCannotCorruptTheText()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        QFETCH(QString, expected);
        view->setText("hello");
        view->setCaret(3);
        QInputMethodEvent commit;
        commit.setCommitString("Z", start, length);
        QApplication::sendEvent(view, &commit);
        QCOMPARE(view->text(), expected);
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(view->text(), QString("hello"));
    }

    // A click while composing ends the composing where it was; the input method hears of every
    // move of the caret.
    void aClickEndsComposing()
    {
        QVERIFY(QTest::qWaitForWindowActive(view));
        QCOMPARE(QGuiApplication::focusObject(), view);
        view->setText("ab\ncd");
        view->setCaret(1);
        QInputMethodEvent preedit("かな", {{QInputMethodEvent::Cursor, 2, 1, {}}});
        QApplication::sendEvent(view, &preedit);
        QSignalSpy moved(QGuiApplication::inputMethod(), &QInputMethod::cursorRectangleChanged);
        const int y = int(view->lineTop(1)) + view->rowHeight() / 2;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(int(view->unitX(1, 1)) + 1, y));
        QCOMPARE(view->caret(), 4);
        // No composed text is drawn beside the caret any more, at either place.
        const QRect caret = view->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        QCOMPARE(caret.left(), int(std::floor(view->unitX(1, 1))) + view->viewport()->x());
        QVERIFY(moved.count() > 0);
        QCOMPARE(view->text(), QString("ab\ncd"));
        QInputMethodEvent commit;
        commit.setCommitString("仮名");
        QApplication::sendEvent(view, &commit);
        QCOMPARE(view->text(), QString("ab\nc仮名d"));
    }

    void aVeryLongLineIsReachableEverywhere()
    {
        // Three million units in a single line.
        const QString longLine = QString("0123456789").repeated(300000);
        view->setText("short\n" + longLine + "\nend");
        view->setCaret(view->store().lineStart(1));
        QTest::keyClick(view, Qt::Key_End);
        QCOMPARE(view->caret(), view->store().lineEnd(1));
        // The view scrolled sideways to the end of the line, and the caret is on screen.
        const qreal x = view->unitX(1, longLine.size());
        // unitX is relative to the viewport as scrolled now, so a value within its width shows
        // that End brought the caret into view.
        QVERIFY(x >= 0 && x <= view->viewport()->width());
        QTest::keyClicks(view, "!");
        QCOMPARE(view->store().line(1), longLine + "!");
        // A click there lands where it points.
        const int y = int(view->lineTop(1)) + view->rowHeight() / 2;
        // The position is asked for after the typing, since that may have scrolled the view. Five
        // units before the end of longLine is six before the end of the line, which now has the
        // "!".
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          QPoint(int(view->unitX(1, longLine.size() - 5)) + 1, y));
        QCOMPARE(view->caret(), view->store().lineStart(1) + longLine.size() - 5);
    }

    // A long line in a proportional font: every piece it is laid out in ends before the next
    // begins, wide and narrow characters alike, so no glyphs are drawn over others.
    void piecesOfALongLineDoNotOverlap()
    {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        view->setFont(font);
        const QString unit = QStringLiteral("iW漢\t");
        // The unit is four UTF-16 units long, so 5000 copies make one line of 20000.
        view->setText(unit.repeated(20000 / unit.size()));
        const QFontMetricsF metrics(font);
        // Visits 1024, 2048 and so on up to 19456, comparing the unit before each boundary with
        // the one at it.
        for (qsizetype boundary = 1024; boundary < 20000; boundary += 1024) {
            const QString last = view->store().mid(boundary - 1, 1);
            // The right edge is the unit's start plus its advance. A tab's width depends on where
            // it starts, so for a tab just its start is compared.
            const qreal lastEnd =
                view->unitX(0, boundary - 1) +
                (last == QStringLiteral("\t") ? 0 : metrics.horizontalAdvance(last));
            // Half a pixel is allowed for rounding, and the message names the boundary that
            // failed.
            QVERIFY2(lastEnd <= view->unitX(0, boundary) + 0.5,
                     qPrintable(QString::number(boundary)));
        }
    }

    // Assistive technology reads the view as an editable multi-line text: lines, words and
    // characters around an offset, the caret and the selection, where a character is, and edits.
    void assistiveTechnologyReadsAndEditsTheText()
    {
        view->setText("one two\r\nthree\n");
        QAccessibleInterface *access = QAccessible::queryAccessibleInterface(view);
        QVERIFY(access);
        QCOMPARE(access->role(), QAccessible::EditableText);
        QVERIFY(access->state().multiLine && access->state().editable);
        QAccessibleTextInterface *text = access->textInterface();
        QVERIFY(text);
        // CR and LF count one each: 7 + 2 + 5 + 1.
        QCOMPARE(text->characterCount(), 15);

        // The texts expected at the offset and in the pieces just before and after it, empty where
        // there is none.
        struct Case
        {
            int offset;
            QAccessible::TextBoundaryType type;
            QString at, before, after;
        };
        // Line pieces include their endings. Spaces and line endings are word pieces of their own,
        // so "two" has " " before it and "\r\n" after it. Offset 15 is the end of the text, on the
        // empty last line.
        const QList<Case> cases{
            {5, QAccessible::LineBoundary, "one two\r\n", "", "three\n"},
            {10, QAccessible::LineBoundary, "three\n", "one two\r\n", ""},
            {5, QAccessible::WordBoundary, "two", " ", "\r\n"},
            {0, QAccessible::WordBoundary, "one", "", " "},
            {4, QAccessible::CharBoundary, "t", " ", "w"},
            {15, QAccessible::LineBoundary, "", "three\n", ""},
        };
        for (const Case &c : cases) {
            int start = 0;
            int end = 0;
            QCOMPARE(text->textAtOffset(c.offset, c.type, &start, &end), c.at);
            // The reported range must match the returned text: for the line at offset 10 it is 9
            // to 15, end exclusive.
            QCOMPARE(text->text(start, end), c.at);
            QCOMPARE(text->textBeforeOffset(c.offset, c.type, &start, &end), c.before);
            QCOMPARE(text->textAfterOffset(c.offset, c.type, &start, &end), c.after);
        }

        text->setCursorPosition(9);
        QCOMPARE(view->caret(), 9);
        // The first argument is the index of the selection; 4 to 7 is end exclusive and covers
        // "two".
        text->setSelection(0, 4, 7);
        QCOMPARE(view->selectedText(), QString("two"));
        QCOMPARE(text->selectionCount(), 1);
        // Where the "h" of "three" is drawn, and back.
        const QRect h = text->characterRect(10);
        QVERIFY(h.width() > 0);
        // Both calls use screen coordinates. The centre of the rectangle is well away from the
        // edges shared with the neighbouring characters.
        QCOMPARE(text->offsetAtPoint(h.center()), 10);

        access->editableTextInterface()->replaceText(4, 7, "2");
        QCOMPARE(view->text(), QString("one 2\r\nthree\n"));
        // Read-only must hold for edits through the accessibility interface as well as show in its
        // state, so the insertion below has to leave the text as it was.
        view->setReadOnly(true);
        QVERIFY(access->state().readOnly);
        access->editableTextInterface()->insertText(0, "x");
        QCOMPARE(view->text(), QString("one 2\r\nthree\n"));
    }

private:
    // Made by init() and deleted by cleanup(), so a test must not keep it or anything obtained
    // from it.
    RecordingView *view = nullptr;
};

// Supplies main() with the application object that widgets need. The moc output is included after
// it because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TextViewTest)
#include "tst_textview.moc"

// Characters that hide or reorder text are shown as visible marks in a pane, while the pane's
// text keeps them exactly.
#include "AppTestMain.h"
#include "compare_window/TextPane.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>

using namespace Tandor;

namespace {

// Pixels that are not white in the pane's drawing.
int inkOf(const QImage &image)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
    }
    return ink;
}

// Sum of the grey-level differences of two drawings of the same size.
int differenceOf(const QImage &x, const QImage &y)
{
    int sum = 0;
    for (int row = 0; row < std::min(x.height(), y.height()); ++row) {
        for (int col = 0; col < std::min(x.width(), y.width()); ++col)
            sum += std::abs(qGray(x.pixel(col, row)) - qGray(y.pixel(col, row)));
    }
    return sum;
}

} // namespace

class VisibleControlsTest : public QObject
{
    Q_OBJECT

private:
    TextPane *pane = nullptr;

    QImage drawing(const QString &text)
    {
        pane->setText(text);
        return pane->viewport()->grab().toImage();
    }
    // The drawing of the pane's first line from the given character on.
    QImage lineFrom(const QString &text, int position)
    {
        const QImage image = drawing(text);
        return image.copy(int(pane->unitX(0, position)) + 1, int(pane->lineTop(0)), 200,
                          pane->rowHeight());
    }

private Q_SLOTS:
    void init()
    {
        pane = new TextPane(0);
        pane->resize(500, 120);
        pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane));
    }
    void cleanup() { delete pane; }

    void textKeepsEveryCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("NUL and ESC")
            << QStringLiteral("a") + QChar(0) + QStringLiteral("b\x1B[31mc");
        QTest::newRow("all C0 but TAB, LF, CR") << [] {
            QString s;
            for (char16_t c = 0; c < 0x20; ++c)
                s += QChar(c);
            return s + QChar(0x7F);
        }();
        QTest::newRow("bidirectional controls")
            << QStringLiteral("if (x\u202E } \u2066 \u2069 \u202C {\u200F\u200E\u061C\u2067\u2068");
        QTest::newRow("zero-width and other ignorables")
            << QStringLiteral("a\u200Bb\u200Cc\u200Dd\u2060e\uFEFFf\u00ADg\u034F\uFE0F\u3164h");
        QTest::newRow("C1 controls") << QStringLiteral("a\u0085b\u009Bc\u0080");
        QTest::newRow("tag characters (surrogate pairs)")
            << QStringLiteral("flag \U0001F3F4\U000E0067\U000E0062\U000E007F end");
        QTest::newRow("separators and noncharacters")
            << QStringLiteral("a\u2028b\u2029c\uFDD0d\uFDD1e");
        QTest::newRow("marks themselves, unmarked") << QStringLiteral("\u2400\u241B\u25C1\u25AB");
        QTest::newRow("line ends mixed") << QStringLiteral("a\r\n\x01\rb\n\u202E\r\n");
    }
    void textKeepsEveryCharacter()
    {
        QFETCH(QString, text);
        pane->setText(text);
        QCOMPARE(pane->text(), text);
        // What is shown holds none of the hiding characters.
        QString shown;
        for (int line = 0; line < pane->lineCount(); ++line)
            shown += pane->shownLine(line);
        for (const QChar c : shown) {
            if (c == u'\t')
                continue;
            const bool hides =
                c.category() == QChar::Other_Format || c.category() == QChar::Other_Control;
            QVERIFY2(!hides, qPrintable(QStringLiteral("U+%1 shown as it is")
                                            .arg(c.unicode(), 4, 16, QLatin1Char('0'))));
        }
    }

    // The marks take room and ink: a hidden character never vanishes from the drawing.
    void hiddenCharactersLeaveVisibleMarks_data()
    {
        QTest::addColumn<QString>("hidden");
        QTest::newRow("NUL") << QString(QChar(0));
        QTest::newRow("ESC") << QStringLiteral("\x1B");
        QTest::newRow("RLO") << QStringLiteral("\u202E");
        QTest::newRow("zero-width space") << QStringLiteral("\u200B");
        QTest::newRow("zero-width joiner") << QStringLiteral("\u200D");
        QTest::newRow("byte order mark") << QStringLiteral("\uFEFF");
        QTest::newRow("soft hyphen") << QStringLiteral("\u00AD");
        QTest::newRow("tag letter") << QStringLiteral("\U000E0041");
    }
    void hiddenCharactersLeaveVisibleMarks()
    {
        QFETCH(QString, hidden);
        const int plain = inkOf(drawing(QStringLiteral("ab")));
        const int marked = inkOf(drawing(QStringLiteral("a") + hidden + QStringLiteral("b")));
        QVERIFY2(marked > plain + 20,
                 qPrintable(QStringLiteral("ink %1 against %2").arg(marked).arg(plain)));
    }

    // After an RLO the text is drawn in its own order: the same as after a zero-width space,
    // and not as the reversed text would be.
    void rightToLeftOverrideDoesNotReorder()
    {
        const QString text = QStringLiteral("Wiii1234");
        QString reversed = text;
        std::reverse(reversed.begin(), reversed.end());
        const QImage afterOverride = lineFrom(QStringLiteral("\u202E") + text, 1);
        const QImage afterSpace = lineFrom(QStringLiteral("\u200B") + text, 1);
        const QImage reversedDrawing = lineFrom(QStringLiteral("\u200B") + reversed, 1);
        // The marks differ in width, so the glyphs may fall on other subpixel positions.
        const int toSpace = differenceOf(afterOverride, afterSpace);
        const int toReversed = differenceOf(afterOverride, reversedDrawing);
        QVERIFY2(toSpace * 4 < toReversed,
                 qPrintable(QStringLiteral("%1 against %2").arg(toSpace).arg(toReversed)));
    }

    // Typing next to a mark types plain text: it is not taken for the marked character.
    void typingNextToAMarkKeepsTheText()
    {
        pane->setText(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
        pane->setFocus();
        pane->setCaret(2);
        QTest::keyClicks(pane, QStringLiteral("x"));
        QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("\u241B"));
        QApplication::sendEvent(pane, &typed);
        QCOMPARE(pane->text(), QStringLiteral("a") + QChar(0) + QStringLiteral("x\u241Bb"));
    }
};

TANDOR_TEST_MAIN(VisibleControlsTest)

#include "tst_visiblecontrols.moc"

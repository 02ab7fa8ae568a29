// The stored texts of the Manual and Copyright windows, and the credits.
#include "aux_windows/AuxTexts.h"
#include "aux_windows/Credits.h"

#include <QRegularExpression>
#include <QTest>

using namespace Tandor;

// Checks the texts returned by AuxTexts and Credits as plain strings, with no window. Their lines
// end in a carriage return, so the tests search for \r, and the manual and the license must hold
// no \n. Long texts are checked at fixed points such as the start, the headings and the separator,
// while the credits are checked field against field. The license and credits tests share
// checkAddressesAreExamples.
class AuxTextsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The guide opens with its first three paragraphs exactly as they were, and goes on with
    // the rest after an empty line.
    void manualOpensWithTheFirstThreeParagraphs()
    {
        // Matched character for character, including the no-break spaces that open the first two
        // paragraphs, the ordinary space before the third and the wording "fields them or".
        // Tidying any of these in the manual breaks the test.
        const QString first = QStringLiteral(
            "\u00A0Compares two text files and shows their differences line-by-line.\r"
            "\u00A0To compare text files, drop a file into each of the left and right fields them "
            "or drop two files into the window at the same time or drop files onto the application "
            "icon or dock icon.\r"
            " [Next] or [Prev] button quickly leads to the next or previous difference.\r\r");
        const QString manual = AuxTexts::manual();
        QVERIFY(manual.startsWith(first));
        QVERIFY(!manual.contains(QLatin1Char('\n')));
        // The manual ends without a line end, whereas the license has to end with an empty line.
        QVERIFY(!manual.endsWith(QLatin1Char('\r')));
        // Every section a user reaches for is there.
        for (const char *heading :
             {"Opening files", "Changed on disk", "Editing", "Moving between differences", "Marks",
              "Finding text", "Ignoring differences", "Encodings", "Comparing with git",
              "Comparing folders"})
            QVERIFY2(manual.contains(QStringLiteral("\r\r%1\r").arg(QLatin1String(heading))),
                     heading);
        // Comparing folders comes last, in a section of its own.
        const QString folders = manual.mid(manual.lastIndexOf(QStringLiteral("\r\r")) + 2);
        // The string starts after the last empty line, so this also fails if the section gets an
        // empty line inside it.
        QVERIFY(folders.startsWith(QStringLiteral("Comparing folders\r")));
        QVERIFY(folders.contains(QStringLiteral("git difftool -d -t tandor")));
    }

    void licenseLayout()
    {
        const QString text = AuxTexts::license();
        QVERIFY(
            text.startsWith(QStringLiteral("                  GNU LESSER GENERAL PUBLIC LICENSE\r"
                                           "                       Version 2.1, February 1999\r")));
        QVERIFY(!text.contains(QLatin1Char('\n')));
        // The LGPL's end, an empty line, 50 hyphens, an empty line, then the second notice.
        const QString separator = QStringLiteral("That's all there is to it!\r\r") +
                                  QString(50, QLatin1Char('-')) + QStringLiteral("\r\r");
        // Exactly one match also makes the indexOf below certain to find the separator, so that
        // notice holds the second notice alone.
        QCOMPARE(text.count(separator), 1);
        QVERIFY(text.endsWith(QStringLiteral(".\r\r")));
        const QString notice = text.mid(text.indexOf(separator) + separator.size());
        QVERIFY(notice.contains(QStringLiteral("All rights reserved.")));
        QVERIFY(notice.contains(QStringLiteral("acknowledgement")));
        QVERIFY(notice.contains(QStringLiteral("THIS SOFTWARE IS PROVIDED")));
        for (const char *n : {"\r1. ", "\r2. ", "\r3. ", "\r4. "})
            QVERIFY2(notice.contains(QLatin1String(n)), n);
        // Together with the loop above, this holds the numbered clauses to four.
        QVERIFY(!notice.contains(QStringLiteral("\r5. ")));
        checkAddressesAreExamples(notice);
    }

    void creditsAreConsistentAndFictional()
    {
        const auto &credits = Credits::all();
        // Headings count from 1 and the list from 0, so index 2 has to carry "(3)".
        QVERIFY(credits[2].heading.startsWith(QStringLiteral("(3) Japanese version by:\r")));
        for (const Credits::Credit &c : credits) {
            const QStringList lines = c.heading.split(QLatin1Char('\r'));
            // A heading is a title line, the mail line and the web line. The count is checked
            // first, so that lines[1] and lines[2] exist.
            QCOMPARE(lines.size(), 3);
            QCOMPARE(lines[1], c.mail);
            QCOMPARE(lines[2], c.web);
            // A name, a space, then one address in angle brackets with a single @ in it.
            QVERIFY2(QRegularExpression(QStringLiteral("^[^<>]+ <[^<>@]+@[^<>@]+>$"))
                         .match(c.mail)
                         .hasMatch(),
                     qPrintable(c.mail));
            checkAddressesAreExamples(c.heading);
        }
        QVERIFY(Credits::aboutTheCode().endsWith(QStringLiteral("\r  ") + credits[0].web));
        QVERIFY(Credits::aboutTheCode().startsWith(
            QStringLiteral("Compares two String arrays, returning a list of the additions, "
                           "changes, and deletions between them.\r\rBased on this code:\r")));
        // Four lines mean three returns; a return at the end would add an empty fifth piece and
        // fail.
        QCOMPARE(Credits::makersNote().split(QLatin1Char('\r')).size(), 4);
    }

private:
    // A failing check in here returns only from this helper. The failure is recorded for the
    // running test, but the caller goes on.
    static void checkAddressesAreExamples(const QString &text)
    {
        // The first group captures the host of a web address, the second the host of a mail
        // address; one match fills only one of them.
        static const QRegularExpression address(
            QStringLiteral(R"((?:https?://([\w.-]+))|(?:[\w.+-]+@([\w.-]+)))"));
        static const QRegularExpression example(QStringLiteral(R"((^|\.)example\.(org|com)$)"));
        int found = 0;
        for (const QRegularExpressionMatch &m : address.globalMatch(text)) {
            QString host = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
            // The host pattern accepts dots, so at the end of a sentence it takes in the full stop
            // too: "example.com." is cut to "example.com", which the anchored pattern can match.
            while (host.endsWith(QLatin1Char('.'))) // a full stop after the address
                host.chop(1);
            QVERIFY2(example.match(host).hasMatch(), qPrintable(m.captured(0)));
            ++found;
        }
        // Without this, a text with no addresses at all would pass, since the loop would never
        // run.
        QVERIFY(found > 0);
    }
};

// Runs on a QCoreApplication, so tests added here cannot use widgets.
QTEST_GUILESS_MAIN(AuxTextsTest)
#include "tst_aux_texts.moc"

#include "compare_window/PaneLines.h"

#include "compare_window/PaneComparison.h"
#include "engine/LineKeys.h"
#include "engine/RunControl.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

namespace Tandor {
namespace {

QString units(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

// The lines of a text given as UTF-16 units, among them lone surrogates (a pair's halves apart
// and the wrong way round), characters beyond the BMP, and lines longer than the small chunks
// so that they span chunks of both kinds.
const std::vector<QString> lineTable = {
    {},
    units(u"a"),
    units(u"A"),
    units(u"plain ASCII text"),
    units(u"caf\u00e9"),
    units(u"cafe\u0301"),
    units(u"\u07ff\u0800\uffff"),
    units(u"\U0001F600"),
    units(u"\U0001F601"),
    units(u"\xD83D"),
    units(u"\xDE00"),
    units(u"\xDE00\xD83D"),
    units(u"x\xD83Dy"),
    units(u"\xD83D\xD83D\xDE00"),
    units(u"\xDBFF\xDFFF"),
    units(u"\xED\xA0\xBD"),
    QString(40, u'q'),
    QString(40, u'q') + units(u"\U0001F600"),
    QString(20, QChar(0x3042)) + QString(20, u'q'),
    units(u"tab\tand space "),
};

TEST(PaneLines, LinesAreEqualAsBytesExactlyWhenEqualAsText)
{
    // Every line twice, so each has an equal to be found, ended in all three ways.
    QString text;
    std::vector<QString> expected;
    const QString endings[] = {"\n", "\r\n", "\r"};
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < lineTable.size(); ++i) {
            text += lineTable[i] + endings[(i + std::size_t(round)) % 3];
            expected.push_back(lineTable[i]);
        }
    }
    expected.push_back({});
    for (const qsizetype chunkUnits : {4, 7, 16, 16384}) {
        SCOPED_TRACE("chunk units " + std::to_string(chunkUnits));
        const TextStore store(text, chunkUnits);
        const auto lines = paneLines(store);
        ASSERT_TRUE(lines);
        ASSERT_EQ(lines->lines.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const std::string_view bytes = lines->lines[i];
            // Well-formed text is its UTF-8; ASCII lines are their bytes.
            bool lone = false;
            for (qsizetype k = 0; k < expected[i].size(); ++k) {
                const QChar c = expected[i][k];
                if (c.isHighSurrogate() && k + 1 < expected[i].size() &&
                    expected[i][k + 1].isLowSurrogate())
                    ++k;
                else
                    lone = lone || c.isSurrogate();
            }
            if (!lone) {
                EXPECT_EQ(QByteArray(bytes.data(), qsizetype(bytes.size())), expected[i].toUtf8())
                    << "line " << i;
            }
            for (std::size_t j = 0; j < expected.size(); ++j)
                EXPECT_EQ(bytes == lines->lines[j], expected[i] == expected[j])
                    << "lines " << i << " and " << j;
        }
    }
}

TEST(PaneLines, LinesOfAsciiChunksAreViewedWhereTheyLie)
{
    const QByteArray bytes = "first\nsecond line\r\nthird\n";
    TextStore::Builder builder;
    builder.appendAscii(bytes, 0, bytes.size());
    const TextStore store = builder.take();
    const auto lines = paneLines(store);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->lines.size(), 4u);
    EXPECT_EQ(lines->lines[1], "second line");
    EXPECT_EQ(lines->lines[1].data(), bytes.constData() + 6);
    EXPECT_TRUE(lines->storage.empty());
}

// The ignore rules read the UTF-8 lines as they read the UTF-16 units: two lines match under a
// rule exactly when their keys as units are equal. Only ASCII is white space or has a case, in
// either form; the lines have white space and letters beyond ASCII, and lone surrogates.
TEST(PaneLines, TheIgnoreRulesReadTheBytesAsTheUnits)
{
    const std::vector<QString> lines = {
        units(u"a b"),         units(u"a  b"),       units(u"a\tb "),
        units(u"ab"),          units(u"A B"),        units(u"\u00e9 x"),
        units(u"\u00c9 x"),    units(u"\u00e9  X"),  units(u"a\u00a0b"),
        units(u"a\u3000b"),    units(u"a\u0085b"),   units(u"\uff21"),
        units(u"\uff41"),      units(u"\xD83D x"),   units(u"\xD83D  X"),
        units(u" \U0001F600"), units(u"\U0001F600"), {},
        units(u" \t"),
    };
    auto unitsKey = [](const QString &line, const KestDiff::LineRules &rules) {
        return KestDiff::normalisedLine(
            std::string_view(reinterpret_cast<const char *>(line.constData()),
                             std::size_t(line.size()) * sizeof(QChar)),
            KestDiff::CodeUnit::Utf16, rules);
    };
    for (const KestDiff::LineRules rules : {KestDiff::LineRules{true, false, false, false},
                                            KestDiff::LineRules{false, true, false, false},
                                            KestDiff::LineRules{false, false, true, false},
                                            KestDiff::LineRules{true, true, true, true}}) {
        for (const QString &x : lines) {
            const auto a = paneLines(TextStore(x));
            for (const QString &y : lines) {
                const auto b = paneLines(TextStore(y));
                KestDiff::RunControl control;
                const auto found = findPaneDifferences(*a, *b, rules, control);
                ASSERT_TRUE(found);
                const bool blank = rules.ignoreBlankLines && unitsKey(x, rules).empty() &&
                                   unitsKey(y, rules).empty();
                EXPECT_EQ(found->empty(), unitsKey(x, rules) == unitsKey(y, rules) || blank)
                    << x.toStdString() << " / " << y.toStdString() << " rules " << rules.ignoreCase
                    << rules.ignoreSpaceChange << rules.ignoreAllSpace;
            }
        }
    }
}

} // namespace
} // namespace Tandor

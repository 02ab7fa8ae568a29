/*
 * Checks that TextSearch finds the right match in a TextStore, in both directions and however the
 * text is cut into chunks. A table of named cases covers single rules, each row being one search
 * from a given offset, and a random test then compares every start offset of small texts with a
 * plain QString search. The last tests cover the range and limit of allIn(), and stopping a search
 * and counting its progress. Offsets are in UTF-16 units, and -1 means that nothing was found.
 */
#include "text_view/TextSearch.h"

#include <gtest/gtest.h>

#include <QString>

#include <cctype>
#include <random>
#include <string>
#include <vector>

namespace Tandor {
namespace {

enum class Way { Next, Previous };

struct Case
{
    // Also becomes the test's name, so it must stay unique once everything but letters and digits
    // has turned into underscores.
    const char *name;
    QString text;
    qsizetype chunkUnits;
    QString pattern;
    TextSearch::Options options;
    Way way;
    qsizetype from; // where next starts, or what previous finds before
    // The start of the match.
    qsizetype expected;
    // Whether the search had to go round the end or the top of the text to get there.
    bool wrapped;
};

// The first member is matchCase and the second asks for whole words.
constexpr TextSearch::Options anyCase{false, false};
constexpr TextSearch::Options exactCase{true, false};
constexpr TextSearch::Options wholeWord{false, true};

constexpr qsizetype big = TextStore::defaultChunkUnits;

// A line of `length` units "x" with `word` at `at`.
QString longLine(qsizetype length, const QString &word, qsizetype at)
{
    // The word overwrites units rather than being inserted, so the line keeps its length as long
    // as `at` plus the word's size stays within it.
    QString line(length, u'x');
    line.replace(at, word.size(), word);
    return line;
}

const QString sample = QStringLiteral("foo bar baz\nbarn Bar bar");
// Offsets in `sample`:                 0   4   8    12   17  21

std::vector<Case> cases()
{
    const QString edge = QStringLiteral("abcdefghij\nklmnop"); // chunks "abcd" "efgh" "ij\n" ...
    // The first "word", at 3, follows a letter stored as two units. Seen alone, the unit before it
    // is half a pair and no letter, so the search has to join the pair to pass on to the word at
    // 8.
    const QString astral = QStringLiteral("a\U0001D49Cword word"); // a, script A (a letter)
    // Undecodable bytes kept as lone surrogates, drawn as U+FFFD, after a smiley (a pair whose
    // second half is a low surrogate too): escapes at 3, 6 and 10, the smiley at 8.
    const QString escaped = QStringLiteral("caf") + QChar(0xDCE9) + QStringLiteral(" x") +
                            QChar(0xDCFF) + QStringLiteral(" \U0001F600") + QChar(0xDC80);
    // The two directions treat `from` differently: next takes a match starting at it, so 4 finds
    // 4, while previous needs one starting before it, so 12 finds 4. From 22 the last "bar", at
    // 21, is already behind, and next wraps to 4. Whole words need a boundary only where the
    // pattern has a word character at its edge: ".b" is found at 1 in "a.b" though a letter
    // precedes it. In "abcdefgh ef" cut at 4, "efgh" is refused because of the "d" in the chunk
    // before.
    return {
        {"replacement mark finds an escaped byte", escaped, big, "f\uFFFD", anyCase, Way::Next, 0,
         2, false},
        {"replacement mark alone passes a pair", escaped, big, "\uFFFD", anyCase, Way::Previous, 10,
         6, false},
        {"replacement mark after a pair", escaped, big, "\uFFFD", anyCase, Way::Next, 7, 10, false},
        {"replacement mark across a chunk edge", escaped, 6, "x\uFFFD", anyCase, Way::Next, 0, 5,
         false},
        {"next from the start", sample, big, "bar", anyCase, Way::Next, 0, 4, false},
        {"next at a match finds it", sample, big, "bar", anyCase, Way::Next, 4, 4, false},
        {"next after a match", sample, big, "bar", anyCase, Way::Next, 5, 12, false},
        {"next wraps to the top", sample, big, "bar", anyCase, Way::Next, 22, 4, true},
        {"previous before the end", sample, big, "bar", anyCase, Way::Previous, 24, 21, false},
        {"previous before a match", sample, big, "bar", anyCase, Way::Previous, 12, 4, false},
        {"previous wraps to the bottom", sample, big, "bar", anyCase, Way::Previous, 4, 21, true},
        {"any case finds other cases", sample, big, "BAR", anyCase, Way::Next, 13, 17, false},
        {"match case passes other cases", sample, big, "Bar", exactCase, Way::Next, 0, 17, false},
        {"match case finds nothing", sample, big, "BAR", exactCase, Way::Next, 0, -1, false},
        {"whole word passes a longer word", sample, big, "bar", wholeWord, Way::Next, 5, 17, false},
        {"whole word backwards", sample, big, "bar", wholeWord, Way::Previous, 17, 4, false},
        {"whole word at the text's ends", QStringLiteral("ab ab"), big, "ab", wholeWord,
         Way::Previous, 5, 3, false},
        {"whole word nowhere", QStringLiteral("foobar_bar bar1"), big, "bar", wholeWord, Way::Next,
         0, -1, false},
        {"whole word with punctuation at an edge", QStringLiteral("a.b x.b"), big, ".b", wholeWord,
         Way::Next, 0, 1, false},
        {"whole word sees an astral letter", astral, big, "word", wholeWord, Way::Next, 0, 8,
         false},
        {"overlapping matches step by one", QStringLiteral("aaaa"), big, "aa", anyCase, Way::Next,
         1, 1, false},
        {"empty pattern", sample, big, "", anyCase, Way::Next, 0, -1, false},
        {"pattern longer than the text", QStringLiteral("ab"), big, "abc", anyCase, Way::Next, 0,
         -1, false},
        {"across a chunk edge", edge, 4, "cdef", anyCase, Way::Next, 0, 2, false},
        {"across a chunk edge backwards", edge, 4, "cdef", anyCase, Way::Previous, 10, 2, false},
        {"across a chunk edge, any case", edge, 4, "DEFG", anyCase, Way::Next, 0, 3, false},
        {"across two chunk edges", edge, 4, "cdefghi", anyCase, Way::Previous, 17, 2, false},
        {"across an edge and a line end", edge, 4, "ij\nkl", anyCase, Way::Next, 0, 8, false},
        {"whole word at a chunk edge", QStringLiteral("abcdefgh ef"), 4, "efgh", wholeWord,
         Way::Next, 0, -1, false},
        {"whole word after a chunk edge", QStringLiteral("abc efgh"), 4, "efgh", wholeWord,
         Way::Next, 0, 4, false},
        {"very long line", longLine(200000, "needle", 150000), big, "needle", anyCase, Way::Next, 0,
         150000, false},
        {"very long line, match over a chunk edge", longLine(100000, "needle", big - 3), big,
         "NEEDLE", anyCase, Way::Previous, 100000, big - 3, false},
        {"very long line, wrap", longLine(100000, "needle", 10), big, "needle", anyCase, Way::Next,
         20, 10, true},
    };
}

class TextSearchCases : public testing::TestWithParam<Case>
{
};

TEST_P(TextSearchCases, findsTheExpectedMatch)
{
    const Case &c = GetParam();
    const TextStore store(c.text, c.chunkUnits);
    const TextSearch search(c.pattern, c.options);
    const TextSearch::Found found =
        c.way == Way::Next ? search.next(store, c.from) : search.previous(store, c.from);
    EXPECT_EQ(found.start, c.expected);
    EXPECT_EQ(found.wrapped, c.wrapped);
    // No stop token was given, so a search that finds nothing must not look like one that was
    // stopped.
    EXPECT_FALSE(found.stopped);
}

INSTANTIATE_TEST_SUITE_P(Table, TextSearchCases, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<Case> &info) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores, so "edge,
                             // any" becomes "edge__any". The cast keeps isalnum within the range
                             // it is defined for.
                             for (const char *p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The store's chunks must not change what is found: every start and both ways, on random texts
// in tiny chunks, against a plain search of the whole string.
TEST(TextSearch, agreesWithAPlainSearchWhateverTheChunks)
{
    // A fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937 random(28);
    const QString letters = QStringLiteral("abAB _\n\r");
    for (int round = 0; round < 200; ++round) {
        QString text;
        const int size = int(random() % 60);
        for (int k = 0; k < size; ++k)
            text.append(letters[int(random() % letters.size())]);
        QString pattern;
        // One to four units from the first five letters only: both cases of a and b, and the
        // space. Underscores and line ends occur in the text but not in patterns.
        for (int k = 0, n = 1 + int(random() % 4); k < n; ++k)
            pattern.append(letters[int(random() % 5)]);
        // Braces evaluate their values from left to right, which keeps the random sequence, and so
        // the cases, the same with any compiler.
        const TextSearch::Options options{random() % 2 == 0, random() % 2 == 0};
        const Qt::CaseSensitivity cs = options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const TextStore whole(text);
        // Chunks of 4 to 8 units, so that matches often lie over an edge.
        const TextStore chunked(text, 4 + qsizetype(random() % 5));
        const TextSearch search(pattern, options);

        std::vector<qsizetype> starts;
        // Going on from i + 1 rather than past the match keeps overlapping ones: "aa" in "aaa"
        // gives 0 and 1.
        for (qsizetype i = text.indexOf(pattern, 0, cs); i >= 0;
             i = text.indexOf(pattern, i + 1, cs)) {
            // Whole words are judged by the search's own rule, on the unchunked store. This loop
            // therefore shows that chunks do not change the answer; the table above checks the
            // rule itself.
            if (search.standsAlone(whole, i))
                starts.push_back(i);
        }
        SCOPED_TRACE(("text \"" + text + "\" pattern \"" + pattern + "\"").toStdString());
        // The limit of 1000 is well above the at most 59 units of text, so it cuts nothing off.
        EXPECT_EQ(search.allIn(chunked, 0, text.size(), 1000), starts);
        for (qsizetype from = 0; from <= text.size(); ++from) {
            // The first start at or after `from` is next's answer, and the one before it is
            // previous's; where there is none, the other end of the list stands for wrapping. With
            // starts 3 and 6, `from` 6 gives next 6 and previous 3, while `from` 3 gives previous
            // 6.
            auto after = std::lower_bound(starts.begin(), starts.end(), from);
            const qsizetype next =
                after != starts.end() ? *after : (starts.empty() ? -1 : starts.front());
            const qsizetype previous =
                after != starts.begin() ? *(after - 1) : (starts.empty() ? -1 : starts.back());
            ASSERT_EQ(search.next(chunked, from).start, next) << "from " << from;
            ASSERT_EQ(search.previous(chunked, from).start, previous) << "before " << from;
        }
    }
}

TEST(TextSearch, allInKeepsToItsRangeAndLimit)
{
    const TextStore store(QStringLiteral("ab ab ab ab ab"), 4);
    const TextSearch search(QStringLiteral("ab"), anyCase);
    // Matches start at 0, 3, 6, 9 and 12. The one at 9 belongs to the range although it ends at
    // 11, past the bound of 10: the start decides.
    EXPECT_EQ(search.allIn(store, 2, 10, 100), (std::vector<qsizetype>{3, 6, 9}));
    // An end beyond the 14 units of text is accepted, and the limit keeps the first two matches.
    EXPECT_EQ(search.allIn(store, 0, 100, 2), (std::vector<qsizetype>{0, 3}));
}

TEST(TextSearch, stopsWhenAskedAndCountsWhatItPassed)
{
    const TextStore store(longLine(100000, "needle", 90000), 1000);
    const TextSearch search(QStringLiteral("needle"), anyCase);
    std::stop_source stop;
    std::atomic<qsizetype> searched = 0;
    const TextSearch::Found whole = search.next(store, 0, {stop.get_token(), &searched});
    EXPECT_EQ(whole.start, 90000);
    // The counter covers at least the text passed on the way to the match, 90 chunks here.
    EXPECT_GE(searched.load(), 90000);

    // Requested before the search begins, so the result does not depend on timing. The start is -1
    // as when nothing is found, and only `stopped` tells the two apart. The counter may be left
    // null.
    stop.request_stop();
    const TextSearch::Found stopped = search.next(store, 0, {stop.get_token(), nullptr});
    EXPECT_EQ(stopped.start, -1);
    EXPECT_TRUE(stopped.stopped);
}

} // namespace
} // namespace Tandor

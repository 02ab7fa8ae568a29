/*
 * Checks TextStore against plain QString models: every test puts the same text or edit into both
 * and compares the results. Most tests end in expectStoreHolds, which recounts lines from the
 * expected text and then looks into the chunks themselves, so a store that reads back correctly
 * but is cut up wrongly still fails. Small chunk limits push chunk edges into short texts, where
 * CR LF and surrogate pairs are at stake. The later tests look at ownership instead: which chunks
 * a copy shares, what a move leaves behind, and whether byte views still point into the array they
 * were built from.
 */
#include "text_view/TextStore.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace Tandor {
namespace {

// The lines of a text as the panes count them, each with its start offset, straight from the
// definition: CR, LF and CR LF each end one line.
struct ModelLine
{
    qsizetype start;
    QString text;
};

// The result always has at least one line, and a text that ends with a line ending has an empty
// last line. For "a\r\nb" the CR at 1 sees the LF, k moves to 2 and the next line starts at 3; for
// "\r\n" the lines start at 0 and 2, both empty.
std::vector<ModelLine> modelLines(const QString &text)
{
    std::vector<ModelLine> lines{{0, {}}};
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        if (c == u'\r' || c == u'\n') {
            // Only an LF directly after the CR is swallowed, so "\r\r\n" makes two line endings:
            // the first CR alone, the second with its LF. The bounds test comes first because a CR
            // may be the last unit.
            if (c == u'\r' && k + 1 < text.size() && text[k + 1] == u'\n')
                ++k;
            lines.push_back({k + 1, {}});
        } else {
            lines.back().text.append(c);
        }
    }
    return lines;
}

// Makes line endings and units beyond ASCII readable in failure messages. It works unit by unit,
// so U+1F600 shows as <55357><56832> and a lone surrogate stays visible as one number.
std::string show(const QString &text)
{
    std::string out;
    for (QChar c : text) {
        if (c == u'\r')
            out += "\\r";
        else if (c == u'\n')
            out += "\\n";
        else if (c.unicode() < 0x80)
            out += char(c.unicode());
        else
            out.append("<").append(std::to_string(c.unicode())).append(">");
    }
    return out;
}

// Checks every question the store answers against the plain model of `expected`, and the chunks'
// own rules: none too long, none empty, none parting a CR LF or a surrogate pair.
void expectStoreHolds(const TextStore &store, const QString &expected)
{
    SCOPED_TRACE("text: " + show(expected));
    // The length, text and line count are asserted because the loops below index by them. A failed
    // ASSERT returns from this helper only; the calling test goes on to its next case.
    ASSERT_EQ(store.length(), expected.size());
    ASSERT_EQ(store.toString(), expected);
    const auto lines = modelLines(expected);
    ASSERT_EQ(store.lineCount(), qsizetype(lines.size()));
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        EXPECT_EQ(store.lineStart(i), lines[std::size_t(i)].start) << "line " << i;
        EXPECT_EQ(store.line(i), lines[std::size_t(i)].text) << "line " << i;
    }
    for (qsizetype offset = 0, line = 0; offset <= expected.size(); ++offset) {
        while (line + 1 < qsizetype(lines.size()) && lines[std::size_t(line + 1)].start <= offset)
            ++line;
        EXPECT_EQ(store.lineAt(offset), line) << "offset " << offset;
    }
    for (qsizetype c = 0; c < store.chunkCount(); ++c) {
        const TextStore::Chunk &chunk = store.chunk(c);
        const QString text = chunk.toString();
        EXPECT_FALSE(text.isEmpty()) << "chunk " << c;
        EXPECT_LE(text.size(), store.maxChunkUnits()) << "chunk " << c;
        // A chunk is narrow exactly when its units are all ASCII.
        bool ascii = true;
        for (const QChar u : text)
            ascii = ascii && u.unicode() < 0x80;
        EXPECT_EQ(chunk.isNarrow(), ascii) << "chunk " << c;
        EXPECT_EQ(chunk.mid(0, chunk.size()), text) << "chunk " << c;
        // The check for an empty chunk above is an EXPECT and does not stop the loop, so back()
        // needs its own guard here.
        if (c + 1 < store.chunkCount() && !text.isEmpty()) {
            const QChar before = text.back();
            const QChar after = store.chunk(c + 1).front();
            EXPECT_FALSE(before == u'\r' && after == u'\n') << "CR LF parted after chunk " << c;
            EXPECT_FALSE(before.isHighSurrogate() && after.isLowSurrogate())
                << "surrogate pair parted after chunk " << c;
        }
    }
}

// One character in two UTF-16 units. Tests take its halves with left(1), right(1) or an index to
// build lone surrogates.
const QString pair = QString::fromUtf16(u"\U0001F600");

// True for an empty view as well, so callers that mean "has ASCII content" test for emptiness
// themselves.
bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Whether every chunk of the store views `bytes` where they lie.
bool viewsOf(const TextStore &store, const QByteArray &bytes)
{
    for (qsizetype c = 0; c < store.chunkCount(); ++c) {
        // A chunk that gives no narrow units counts as not viewing the bytes, so a single wide
        // chunk makes the whole answer false. A store without chunks gives true.
        const char *units = store.chunk(c).narrowUnits();
        if (!units || units < bytes.constData() ||
            units + store.chunk(c).size() > bytes.constData() + bytes.size())
            return false;
    }
    return true;
}

TEST(TextStore, BuiltWholeOrInPiecesItHoldsTheText)
{
    const std::vector<QString> texts = {
        {},
        "a",
        "\n",
        "\r\n",
        "\r",
        "one\ntwo\r\nthree\rfour",
        "ends with a line ending\r\n",
        "\n\n\r\r\n\r\n\n",
        "abc\r\ndef\r\nghi\r\njkl\r\nmno\r\n",
        "x" + pair + pair + "y" + pair + "\r\n" + pair,
        QString(40, u'z') + "\r\n" + QString(40, u'w'),
    };
    // With a limit of 4, "abc\r\n" cannot be cut after four units, since that would part the CR
    // LF, so the cut has to fall elsewhere. The longest text here has 82 units, far below the
    // limit of 16384.
    for (qsizetype chunkUnits : {4, 5, 7, 16, 16384}) {
        for (const QString &text : texts) {
            SCOPED_TRACE("chunk units " + std::to_string(chunkUnits));
            expectStoreHolds(TextStore(text, chunkUnits), text);
            // Pieces of every size from 1 to 5: each edge falls between a CR and its LF or inside a
            // surrogate pair somewhere.
            for (qsizetype piece = 1; piece <= 5; ++piece) {
                TextStore::Builder builder(chunkUnits);
                for (qsizetype k = 0; k < text.size(); k += piece)
                    builder.append(QStringView(text).sliced(k, std::min(piece, text.size() - k)));
                expectStoreHolds(builder.take(), text);
            }
            // The same pieces, those all ASCII given as views of bytes that hold the text's ASCII
            // units where they lie: narrow and wide input meet at every kind of edge.
            QByteArray bytes(text.size(), '?');
            for (qsizetype k = 0; k < text.size(); ++k) {
                if (text[k].unicode() < 0x80)
                    bytes[k] = char(text[k].unicode());
            }
            for (qsizetype piece = 1; piece <= 5; ++piece) {
                TextStore::Builder builder(chunkUnits);
                for (qsizetype k = 0; k < text.size(); k += piece) {
                    const QStringView units =
                        QStringView(text).sliced(k, std::min(piece, text.size() - k));
                    if (isAscii(units))
                        builder.appendAscii(bytes, k, units.size());
                    else
                        builder.append(units);
                }
                const TextStore store = builder.take();
                expectStoreHolds(store, text);
                // Such a text went in through appendAscii alone, so no chunk may have been copied,
                // not even where a CR and its LF came in separate pieces. The empty text is left
                // out because it would pass without showing anything.
                if (isAscii(text) && !text.isEmpty()) {
                    EXPECT_TRUE(viewsOf(store, bytes));
                }
            }
        }
    }
}

TEST(TextStore, EditsMatchThePlainText)
{
    struct Edit
    {
        const char *name;
        QString start;
        qsizetype position;
        qsizetype removed;
        QString inserted;
    };
    const QString lines = "abc\r\ndef\r\nghi\r\njkl\r\nmno";
    // Positions count UTF-16 units; the lines of `lines` start at 0, 5, 10, 15 and 20. The edit
    // across several chunks removes units 2 to 16 and leaves "abQ\nRl\r\nmno". Deleting the only
    // pair leaves pure ASCII, so by the check of isNarrow no wide chunk may remain.
    const std::vector<Edit> edits = {
        {"typing into the empty text", "", 0, 0, "a"},
        {"deleting everything", lines, 0, lines.size(), ""},
        {"an LF after a CR makes one line ending", "ab\rcd", 3, 0, "\n"},
        {"a CR before an LF makes one line ending", "ab\ncd", 2, 0, "\r"},
        {"deleting between CR and LF joins them", "ab\rX\ncd", 3, 1, ""},
        {"deleting the LF of a CR LF leaves a CR", lines, 4, 1, ""},
        {"deleting the CR of a CR LF leaves an LF", lines, 3, 1, ""},
        {"inserting between CR and LF parts them", lines, 4, 0, "x"},
        {"a line ending typed at the end", lines, lines.size(), 0, "\r\n"},
        {"replacing across several chunks", lines, 2, 15, "Q\nR"},
        {"a low surrogate put after its high one", "a" + pair.left(1) + "b", 2, 1, pair.right(1)},
        {"a surrogate pair inserted between chunks", lines, 5, 0, pair + pair},
        {"a long insertion", lines, 8, 0, QString(100, u'y') + "\n" + QString(50, u'q')},
        {"a character beyond ASCII typed into ASCII", lines, 6, 0, QString(QChar(0xE9))},
        {"the only character beyond ASCII deleted", "ab\r\ncd" + pair + "ef\r\ngh", 6, 2, ""},
        {"a CR LF made across ASCII and other units", "ab\r" + pair + "\ncd", 3, 2, ""},
    };
    for (const Edit &edit : edits) {
        for (qsizetype chunkUnits : {4, 6, 16384}) {
            SCOPED_TRACE(std::string(edit.name) + ", chunk units " + std::to_string(chunkUnits));
            TextStore store(edit.start, chunkUnits);
            store.replace(edit.position, edit.removed, edit.inserted);
            QString expected = edit.start;
            expected.replace(edit.position, edit.removed, edit.inserted);
            expectStoreHolds(store, expected);
        }
    }
}

TEST(TextStore, ARangeOutsideTheTextIsRefused)
{
    struct Range
    {
        const char *name;
        qsizetype position;
        qsizetype removed;
    };
    // For the five units of "hello", 4 + 2 reaches 6 and is refused. A start of 6 is refused even
    // though nothing would be removed.
    const std::vector<Range> ranges = {
        {"a negative count", 3, -5},
        {"a negative start", -1, 1},
        {"an end beyond the text", 4, 2},
        {"a start beyond the text", 6, 0},
    };
    for (const Range &range : ranges) {
        for (qsizetype chunkUnits : {4, 16384}) {
            SCOPED_TRACE(std::string(range.name) + ", chunk units " + std::to_string(chunkUnits));
            TextStore store(u"hello", chunkUnits);
            EXPECT_FALSE(store.replace(range.position, range.removed, u"Z"));
            expectStoreHolds(store, "hello");
        }
    }
    // Position 5 equals the length and is still inside the range: it appends.
    TextStore store(u"hello");
    EXPECT_TRUE(store.replace(5, 0, u"!"));
    expectStoreHolds(store, "hello!");
}

TEST(TextStore, RandomEditsMatchThePlainText)
{
    // Units drawn mostly from line endings and surrogate halves, so edits keep meeting the edges
    // of chunks with pairs on both sides.
    const std::vector<QChar> alphabet = {u'a', u'b', u'\r', u'\n', pair[0], pair[1], u'\r', u'\n'};
    // The fixed seed gives the same edits on every run, so a failure can be repeated. Each draw
    // advances the shared generator, so adding or reordering draws changes all the edits after it.
    std::mt19937 random(7);
    auto draw = [&](qsizetype n) {
        QString text;
        for (qsizetype k = 0; k < n; ++k)
            text.append(alphabet[random() % alphabet.size()]);
        return text;
    };
    for (qsizetype chunkUnits : {4, 9, 32}) {
        QString model = draw(200);
        TextStore store(model, chunkUnits);
        for (int step = 0; step < 400; ++step) {
            // The + 1 lets an edit start at the very end and keeps the divisor above zero when the
            // model is empty. The count removed is then held to what is left: at position 190 of
            // 200 units it is 0 to 10.
            const qsizetype position = qsizetype(random() % std::size_t(model.size() + 1));
            const qsizetype removed = qsizetype(
                random() % std::size_t(std::min<qsizetype>(model.size() - position, 40) + 1));
            const QString inserted = draw(qsizetype(random() % 30));
            store.replace(position, removed, inserted);
            model.replace(position, removed, inserted);
            // The full check visits every offset, so larger texts get it on every twentieth step
            // only and are compared as text in between.
            if (step % 20 == 0 || model.size() < 50)
                expectStoreHolds(store, model);
            else
                ASSERT_EQ(store.toString(), model);
        }
        // The last step is number 399, which is not a multiple of 20, so the final state gets its
        // full check here.
        expectStoreHolds(store, model);
    }
}

TEST(TextStore, ACopySharesItsChunksAndStaysAsItWas)
{
    const QString text = QString("line\n").repeated(1000);
    TextStore store(text, 64);
    const TextStore snapshot = store;
    store.replace(2500, 10, u"edited");
    EXPECT_EQ(snapshot.toString(), text);
    // Only the chunks around the edit were made anew.
    qsizetype shared = 0;
    for (qsizetype c = 0; c < snapshot.chunkCount(); ++c) {
        // Addresses are compared, not contents: the text repeats one line, so different chunks can
        // hold equal text without being shared.
        for (qsizetype d = 0; d < store.chunkCount(); ++d)
            shared += &snapshot.chunk(c) == &store.chunk(d);
    }
    EXPECT_GE(shared, snapshot.chunkCount() - 3);
}

// A store moved from, by construction or assignment, is the empty text and can be edited.
TEST(TextStore, AStoreMovedFromIsTheEmptyText)
{
    const QString text = QString("line\r\n").repeated(100);
    TextStore store(text, 64);
    TextStore taken(std::move(store));
    TextStore assigned;
    assigned = std::move(taken);
    EXPECT_EQ(assigned.toString(), text);
    // One was emptied by the move constructor, the other by move assignment. An empty text has no
    // chunks yet still counts one line.
    for (TextStore *left : {&store, &taken}) {
        EXPECT_EQ(left->length(), 0);
        EXPECT_EQ(left->lineCount(), 1);
        EXPECT_EQ(left->chunkCount(), 0);
        left->replace(0, 0, u"new\n");
        EXPECT_EQ(left->toString(), QString("new\n"));
        EXPECT_EQ(left->lineCount(), 2);
    }
}

TEST(TextStore, ATextOfByteViewsSharesTheBytesThroughCopiesAndEdits)
{
    const QByteArray bytes = QByteArray("line\r\n").repeated(500);
    const char *data = bytes.constData();
    TextStore::Builder builder(64);
    for (qsizetype k = 0; k < bytes.size(); k += 700)
        builder.appendAscii(bytes, k, std::min<qsizetype>(700, bytes.size() - k));
    TextStore store = builder.take();
    const QString text = QString::fromLatin1(bytes);
    expectStoreHolds(store, text);
    EXPECT_TRUE(viewsOf(store, bytes));
    const TextStore snapshot = store;
    // The first edit removes a CR LF and the letter after it and puts in two units, so the text is
    // one unit shorter when position 2000 is applied. The QString below must be edited in the same
    // order.
    store.replace(1000, 3, pair);
    store.replace(2000, 0, u"ASCII");
    QString edited = text;
    edited.replace(1000, 3, pair);
    edited.insert(2000, QStringLiteral("ASCII"));
    expectStoreHolds(store, edited);
    // The snapshot was taken before the edits, so it must keep both its text and its views. The
    // edited store is not asked for views throughout, as it now holds a wide chunk.
    expectStoreHolds(snapshot, text);
    EXPECT_TRUE(viewsOf(snapshot, bytes));
    // Neither the store nor the edits copied or changed the bytes.
    EXPECT_EQ(bytes.constData(), data);
    EXPECT_EQ(bytes, QByteArray("line\r\n").repeated(500));
}

TEST(TextStore, ViewsMovedToACopyOfTheBytesLeaveTheOthersAlone)
{
    QByteArray bytes = QByteArray("ascii\n").repeated(400);
    TextStore::Builder builder(64);
    builder.appendAscii(bytes, 0, 1200);
    builder.append(QString(QChar(0xE9)) + u'\n');
    builder.appendAscii(bytes, 1200, 30);
    // The copy spans bytes 0 to 1229, exactly those the two appendAscii calls used, at unchanged
    // offsets. Being shorter than the original, it has a buffer of its own, so the addresses tell
    // the two apart.
    const QByteArray copy = bytes.left(1230);
    builder.moveViews(bytes, copy);
    bytes = QByteArray();
    const TextStore store = builder.take();
    const QString text = QString::fromLatin1(copy.left(1200)) + QChar(0xE9) + u'\n' +
                         QString::fromLatin1(copy.sliced(1200));
    expectStoreHolds(store, text);
    for (qsizetype c = 0; c < store.chunkCount(); ++c) {
        // The chunk holding U+00E9 is wide and has no place in the bytes, so viewsOf would fail
        // here and the narrow chunks are checked one at a time.
        if (store.chunk(c).isNarrow()) {
            const char *units = store.chunk(c).narrowUnits();
            EXPECT_TRUE(units >= copy.constData() && units < copy.constData() + copy.size());
        }
    }
}

} // namespace
} // namespace Tandor

#include "encoding/CleanDecoding.h"

#include <gtest/gtest.h>

#include <string>

namespace Tandor {
namespace {

using Kind = TextEncoding::Kind;

bool clean(Kind kind, const std::string &bytes)
{
    return decodesCleanly(TextEncoding::predefined(kind), bytes);
}

// Lines of ASCII, several slices' worth, so that a fault after them lies in a later slice.
std::string asciiLines()
{
    std::string lines;
    while (lines.size() < 300 * 1024)
        lines += "plain ASCII line\n";
    return lines;
}

// A fault far into the bytes is found however they are sliced, and only in the encodings that
// cannot decode it.
TEST(CleanDecoding, FindsAFaultInALaterSlice)
{
    const std::string kanji = "\x8A\xBF\x8E\x9A\n"; // Shift_JIS
    const std::string bytes = asciiLines() + kanji;
    EXPECT_FALSE(clean(Kind::UTF8, bytes));
    EXPECT_FALSE(clean(Kind::ASCII, bytes));
    EXPECT_FALSE(clean(Kind::EUCJP, bytes));
    EXPECT_TRUE(clean(Kind::ShiftJIS, bytes));
    EXPECT_TRUE(clean(Kind::CP932, bytes));
    EXPECT_TRUE(clean(Kind::UTF8, asciiLines()));
    EXPECT_TRUE(clean(Kind::UTF8, {}));
}

// A line of many slices is cut between words, never inside a character: valid Shift_JIS words
// stay valid, and a fault at the line's end is found.
TEST(CleanDecoding, CutsALongLineBetweenWords)
{
    std::string line;
    while (line.size() < 600 * 1024)
        line += "\x8A\xBF\x8E\x9A ";
    EXPECT_TRUE(clean(Kind::ShiftJIS, line + "\n"));
    EXPECT_FALSE(clean(Kind::ShiftJIS, line + "\x81"));
    EXPECT_FALSE(clean(Kind::UTF8, line));
    EXPECT_FALSE(clean(Kind::ASCII, std::string(600 * 1024, 'a') + "\xC3"));
}

// ISO-2022-JP keeps its two-byte set across line feeds: the bytes are never cut where it is
// designated, or a half code there would be read as ASCII and pass.
TEST(CleanDecoding, Iso2022JpIsNotCutInsideTheTwoByteSet)
{
    std::string twoByte = "\x1b$B";
    while (twoByte.size() < 300 * 1024)
        twoByte += "4A4A\n";
    EXPECT_TRUE(clean(Kind::ISO2022JP, twoByte + "4A\x1b(B\n"));
    EXPECT_FALSE(clean(Kind::ISO2022JP, twoByte + "4A4\n"));
    // Back in ASCII, the same bytes are three characters.
    EXPECT_TRUE(clean(Kind::ISO2022JP, twoByte + "\x1b(B\n4A4\n"));
    EXPECT_FALSE(clean(Kind::ISO2022JP, asciiLines() + "\x80\n"));
}

TEST(CleanDecoding, StopsWhenAsked)
{
    std::stop_source source;
    source.request_stop();
    EXPECT_FALSE(decodesCleanly(TextEncoding(), asciiLines(), source.get_token()));
}

// diff's rule: a NUL in the first buffer.
TEST(CleanDecoding, BinaryBytesHaveANulAtTheStart)
{
    using namespace std::string_literals;
    EXPECT_TRUE(looksBinary("\x7F"
                            "ELF\x02\x01\x01\0\0\0"s));
    EXPECT_TRUE(looksBinary(std::string(4095, 'a') + '\0'));
    EXPECT_FALSE(looksBinary(std::string(4096, 'a') + '\0'));
    EXPECT_FALSE(looksBinary("text\n"));
    EXPECT_FALSE(looksBinary({}));
}

} // namespace
} // namespace Tandor

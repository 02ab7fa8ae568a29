#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace Tandor::Cli {

// Where lines end. LF only is diff's rule: a CR is an ordinary byte of its line. With any line
// ending, CR, LF and CR LF each end a line, as the comparison window splits its texts.
enum class LineModel { LfOnly, AnyEnding };

// How often the byte occurs in the bytes.
std::size_t countBytes(std::string_view bytes, char c);

// The lines of a file's bytes, as views into those bytes, each with its own line ending. A line
// ending at the very end does not start one more, empty line; the last line may lack one.
//
// The lines the comparison looks at are indexed (lines()): all of them, or for a pair split
// together only those between the pair's common first and last lines. The others are found when
// they are asked for, nearest the indexed ones first.
class TextLines
{
public:
    // With stripTrailingCr (LF model only) a CR before a line's LF is dropped: it is neither
    // compared nor printed, as diff --strip-trailing-cr does.
    static TextLines split(std::string_view bytes, LineModel model, bool stripTrailingCr = false);

    // Two texts whose lines are compared as their bytes, LF ending lines: the lines both start
    // with, and the lines both end with after those, are not indexed, so texts that are nearly
    // the same cost little more than their bytes. Both texts index the same number of first
    // lines; a comparison of the indexed lines gives the changes of the whole texts, shifted by
    // firstIndexed().
    struct Pair;
    static Pair splitPair(std::string_view a, std::string_view b);

    // As the comparison window sees a text: split at every CR, LF or CR LF, endings left out,
    // so a final line ending gives a last, empty line and an empty text gives one empty line.
    static std::vector<std::string_view> splitForWindow(std::string_view bytes);

    // All lines of the text.
    std::size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    // The indexed lines as they are in the file, their endings included: lines firstIndexed()
    // on.
    const std::vector<std::string_view> &lines() const { return m_lines; }
    std::size_t firstIndexed() const { return m_first; }
    // The lines after the indexed ones. In a pair split together these, as the lines before
    // firstIndexed(), are the same lines in both texts.
    std::size_t linesAfterIndexed() const { return m_count - m_first - m_lines.size(); }
    // Line i, its ending included; lines not indexed are found and kept as they are asked for.
    std::string_view line(std::size_t i) const;
    // Line i without its line ending (and without a stripped CR).
    std::string_view body(std::size_t i) const;
    // What follows the body when line i is printed: its own ending ("\n", "\r\n", "\r"), LF
    // alone when its CR is stripped, empty for a last line without an ending.
    std::string_view ending(std::size_t i) const;
    bool lastLineUnterminated() const;
    LineModel model() const { return m_model; }
    bool stripsTrailingCr() const { return m_stripTrailingCr; }

private:
    std::string_view m_bytes;
    // The bytes of the indexed lines: m_bytes[m_from, m_to).
    std::size_t m_from = 0;
    std::size_t m_to = 0;
    std::vector<std::string_view> m_lines;
    std::size_t m_first = 0;
    std::size_t m_count = 0;
    bool m_lastUnterminated = false;
    // Lines before the indexed ones, nearest first, and after them, found so far.
    mutable std::vector<std::string_view> m_before;
    mutable std::vector<std::string_view> m_after;
    LineModel m_model = LineModel::LfOnly;
    bool m_stripTrailingCr = false;
};

struct TextLines::Pair
{
    TextLines a;
    TextLines b;
};

} // namespace Tandor::Cli

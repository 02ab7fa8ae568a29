#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace Tandor::Cli {

// Where lines end. LF only is diff's rule: a CR is an ordinary byte of its line. With any line
// ending, CR, LF and CR LF each end a line, as the comparison window splits its texts.
enum class LineModel { LfOnly, AnyEnding };

// The lines of a file's bytes, as views into those bytes, each with its own line ending. A line
// ending at the very end does not start one more, empty line; the last line may lack one.
class TextLines
{
public:
    // With stripTrailingCr (LF model only) a CR before a line's LF is dropped: it is neither
    // compared nor printed, as diff --strip-trailing-cr does.
    static TextLines split(std::string_view bytes, LineModel model, bool stripTrailingCr = false);

    // As the comparison window sees a text: split at every CR, LF or CR LF, endings left out,
    // so a final line ending gives a last, empty line and an empty text gives one empty line.
    static std::vector<std::string_view> splitForWindow(std::string_view bytes);

    std::size_t size() const { return m_lines.size(); }
    bool empty() const { return m_lines.empty(); }
    // Every line as it is in the file, its ending included.
    const std::vector<std::string_view> &lines() const { return m_lines; }
    // Line i without its line ending (and without a stripped CR).
    std::string_view body(std::size_t i) const;
    // What follows the body when line i is printed: its own ending ("\n", "\r\n", "\r"), LF
    // alone when its CR is stripped, empty for a last line without an ending.
    std::string_view ending(std::size_t i) const;
    bool lastLineUnterminated() const;
    LineModel model() const { return m_model; }
    bool stripsTrailingCr() const { return m_stripTrailingCr; }

private:
    std::vector<std::string_view> m_lines;
    LineModel m_model = LineModel::LfOnly;
    bool m_stripTrailingCr = false;
};

} // namespace Tandor::Cli

/*
 * Applies a normal-format diff to a text held as lines without their LF, with a separate flag for
 * a last line that has none. The diff is walked once: DiffReader hands out its lines, readRange()
 * parses the header numbers, and each hunk copies the old lines before it, checks the deleted ones
 * and appends the added ones. Two pieces of state run through all hunks: how many old lines are
 * handled, and whether the last line written lacks its LF. A header, line or marker that does not
 * fit gives nullopt.
 */
#include "NormalPatch.h"

#include <charconv>
#include <cstdint>

namespace {

constexpr std::string_view kNoNewline = "\\ No newline at end of file";

struct Range
{
    int64_t first = 0;
    int64_t last = 0;
};

// Reads "N" or "N,M" at the front of text.
bool readRange(std::string_view &text, Range &range)
{
    const auto number = [&text](int64_t &value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc() || end == text.data())
            return false;
        text.remove_prefix(std::size_t(end - text.data()));
        return true;
    };
    if (!number(range.first))
        return false;
    range.last = range.first;
    if (!text.empty() && text.front() == ',') {
        text.remove_prefix(1);
        // A range has to grow, so "3,3" is refused; a single line is written as "3".
        if (!number(range.last) || range.last <= range.first)
            return false;
    }
    return true;
}

class DiffReader
{
public:
    explicit DiffReader(std::string_view diff)
        : m_diff(diff)
    {
    }

    bool atEnd() const { return m_diff.empty(); }

    // The next line without its LF; every line of a normal diff ends with one.
    std::optional<std::string_view> line()
    {
        const std::size_t end = m_diff.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view text = m_diff.substr(0, end);
        m_diff.remove_prefix(end + 1);
        return text;
    }

    // Consumes a "\ No newline at end of file" line when one comes next.
    bool noNewline()
    {
        // The LF belongs to the match, so a marker cut off at the end of the diff stays unread,
        // and line() refuses it.
        if (m_diff.substr(0, kNoNewline.size() + 1) != std::string(kNoNewline) + '\n')
            return false;
        m_diff.remove_prefix(kNoNewline.size() + 1);
        return true;
    }

    bool startsWith(std::string_view prefix) const { return m_diff.substr(0, prefix.size()) == prefix; }

private:
    std::string_view m_diff;
};

} // namespace

std::optional<PatchText> applyNormalDiff(const PatchText &original, std::string_view diff)
{
    const auto oldCount = int64_t(original.lines.size());
    PatchText result;
    int64_t copied = 0; // old lines handled so far
    // Whether the last line written was the old text's last line, or a new line marked as
    // unterminated.
    bool lastUnterminated = false;
    const auto copyUpTo = [&](int64_t end) {
        // With nothing to copy the flag must stay as it is: when the last hunk replaced the end of
        // the old text, it describes the added line.
        if (copied >= end)
            return;
        for (; copied < end; ++copied)
            result.lines.push_back(original.lines[std::size_t(copied)]);
        lastUnterminated = end == oldCount && original.lastLineUnterminated;
    };
    DiffReader reader(diff);
    while (!reader.atEnd()) {
        const std::optional<std::string_view> header = reader.line();
        if (!header)
            return std::nullopt;
        std::string_view text = *header;
        Range from;
        Range to;
        if (!readRange(text, from) || text.empty())
            return std::nullopt;
        const char command = text.front();
        text.remove_prefix(1);
        if (!readRange(text, to) || !text.empty())
            return std::nullopt;
        if (command != 'a' && command != 'c' && command != 'd')
            return std::nullopt;
        // "a" and the "d" target name the line after which; "c" and "d" name old lines, 1-based.
        const bool deletes = command != 'a';
        const bool adds = command != 'd';
        // These bounds are 0-based and half-open: "5,6c7" gives 4 and 6, while "2a3,4" gives 2 and
        // 2, an empty range.
        const int64_t firstOld = deletes ? from.first - 1 : from.first;
        const int64_t endOld = deletes ? from.last : from.first;
        if (firstOld < copied || endOld > oldCount || (!deletes && from.last != from.first))
            return std::nullopt;
        if (!adds && to.last != to.first)
            return std::nullopt;
        copyUpTo(firstOld);
        if (deletes) {
            for (int64_t i = firstOld; i < endOld; ++i) {
                const std::optional<std::string_view> old = reader.line();
                if (!old || old->substr(0, 2) != "< "
                    || old->substr(2) != original.lines[std::size_t(i)])
                    return std::nullopt;
                const bool marked = reader.noNewline();
                // The marker must follow an unterminated last old line and no other, so a missing
                // one and an extra one both fail.
                if (marked != (i == oldCount - 1 && original.lastLineUnterminated))
                    return std::nullopt;
            }
            copied = endOld;
        }
        if (deletes && adds) {
            const std::optional<std::string_view> separator = reader.line();
            if (!separator || *separator != "---")
                return std::nullopt;
        }
        if (adds) {
            // The header must number the next line written: "2a3,4" has two lines in the result by
            // now, and 2 + 1 is 3.
            if (int64_t(result.lines.size()) + 1 != to.first)
                return std::nullopt;
            for (int64_t j = to.first; j <= to.last; ++j) {
                const std::optional<std::string_view> added = reader.line();
                if (!added || added->substr(0, 2) != "> ")
                    return std::nullopt;
                result.lines.emplace_back(added->substr(2));
                lastUnterminated = reader.noNewline();
                // An unterminated line has to close both its hunk and the diff.
                if (lastUnterminated && (j != to.last || !reader.atEnd()))
                    return std::nullopt;
            }
        } else if (int64_t(result.lines.size()) != to.first) {
            return std::nullopt;
        }
    }
    // The old lines after the last hunk are still to be written; for an empty diff that is the
    // whole text.
    copyUpTo(oldCount);
    result.lastLineUnterminated = !result.lines.empty() && lastUnterminated;
    return result;
}

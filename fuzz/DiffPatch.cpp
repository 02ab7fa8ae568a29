/*
 * Rebuilds the new text by walking the old text and the diff side by side, front to back.
 * DiffReader hands out diff lines, Patcher holds the position in the old text together with the
 * result, and the two apply functions parse the headers and drive both. Each hunk copies the
 * untouched lines before it, takes its old lines, adds its new ones, and has its line numbers held
 * against the lines written so far. The first mismatch gives nullopt. finish() comes last, as it
 * copies the tail and reports a misplaced line without an LF.
 */
#include "DiffPatch.h"

#include <charconv>
#include <cstdint>
#include <vector>

namespace {

constexpr std::string_view kNoNewline = "\\ No newline at end of file";

// A text's lines, each with its LF; the last may lack one.
std::vector<std::string_view> linesOf(std::string_view text)
{
    // The views point into the caller's text, which must outlive them. An empty text has no lines.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

bool readNumber(std::string_view &text, int64_t &value)
{
    // from_chars takes no leading space or plus sign and reports a value beyond int64_t as an
    // error, so such headers fail here. On failure value keeps what it held.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end == text.data())
        return false;
    text.remove_prefix(std::size_t(end - text.data()));
    return true;
}

// "N" or "N,M" at the front of text; M is the separator's second number.
bool readPair(std::string_view &text, int64_t &first, int64_t &second, bool &hasSecond)
{
    if (!readNumber(text, first))
        return false;
    // Without a comma second stays untouched, so a caller can preset its default or fill it in
    // afterwards.
    hasSecond = !text.empty() && text.front() == ',';
    if (!hasSecond)
        return true;
    text.remove_prefix(1);
    return readNumber(text, second);
}

class DiffReader
{
public:
    explicit DiffReader(std::string_view diff)
        : m_diff(diff)
    {
    }

    bool atEnd() const { return m_diff.empty(); }

    // The next diff line without its LF; every line of a diff ends with one.
    std::optional<std::string_view> line()
    {
        const std::size_t end = m_diff.find('\n');
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view text = m_diff.substr(0, end);
        m_diff.remove_prefix(end + 1);
        return text;
    }

    // The text a marked diff line stands for: what follows the marker, and an LF unless a
    // "\ No newline at end of file" line comes next (which is consumed).
    std::optional<std::string> textLine(std::string_view marker)
    {
        const std::optional<std::string_view> text = line();
        if (!text || text->substr(0, marker.size()) != marker)
            return std::nullopt;
        std::string bytes(text->substr(marker.size()));
        // The LF is part of the comparison, so a marker line cut short at the end of the diff is
        // not consumed.
        if (m_diff.substr(0, kNoNewline.size() + 1) == std::string(kNoNewline) + '\n')
            m_diff.remove_prefix(kNoNewline.size() + 1);
        else
            bytes += '\n';
        return bytes;
    }

    char peek() const { return m_diff.empty() ? '\0' : m_diff.front(); }

private:
    std::string_view m_diff;
};

// The old text and what has been made of it so far.
class Patcher
{
public:
    explicit Patcher(std::string_view original)
        : m_old(linesOf(original))
    {
    }

    int64_t oldCount() const { return int64_t(m_old.size()); }
    int64_t copied() const { return m_copied; }
    int64_t newCount() const { return m_newCount; }

    // Copies old lines up to (not including) line `end`, 0-based.
    bool copyUpTo(int64_t end)
    {
        // Refusing to go back rejects hunks that overlap or are out of order, and negative
        // positions too, since m_copied starts at 0.
        if (end < m_copied || end > oldCount())
            return false;
        for (; m_copied < end; ++m_copied)
            add(m_old[std::size_t(m_copied)]);
        return true;
    }

    // Consumes the next old line, which must be exactly these bytes.
    bool take(std::string_view bytes)
    {
        // The LF is compared as well, so an unterminated last old line matches only a diff line
        // followed by the no-newline marker.
        if (m_copied >= oldCount() || m_old[std::size_t(m_copied)] != bytes)
            return false;
        ++m_copied;
        return true;
    }

    // A line without an LF can only be the last one of the result.
    void add(std::string_view bytes)
    {
        // The failure is only remembered here, and finish() reports it. Testing at the next add
        // also catches old lines copied after an unterminated new one.
        if (!m_result.empty() && m_result.back() != '\n')
            m_broken = true;
        m_result += bytes;
        ++m_newCount;
    }

    std::optional<std::string> finish()
    {
        if (!copyUpTo(oldCount()) || m_broken)
            return std::nullopt;
        return m_result;
    }

private:
    std::vector<std::string_view> m_old;
    int64_t m_copied = 0;
    int64_t m_newCount = 0;
    std::string m_result;
    bool m_broken = false;
};

} // namespace

std::optional<std::string> applyNormalDiff(std::string_view original, std::string_view diff)
{
    Patcher patcher(original);
    DiffReader reader(diff);
    while (!reader.atEnd()) {
        const std::optional<std::string_view> header = reader.line();
        if (!header)
            return std::nullopt;
        std::string_view text = *header;
        int64_t fromFirst = 0;
        int64_t fromLast = 0;
        int64_t toFirst = 0;
        int64_t toLast = 0;
        bool fromRange = false;
        bool toRange = false;
        if (!readPair(text, fromFirst, fromLast, fromRange) || text.empty())
            return std::nullopt;
        const char command = text.front();
        text.remove_prefix(1);
        if (!readPair(text, toFirst, toLast, toRange) || !text.empty())
            return std::nullopt;
        if (command != 'a' && command != 'c' && command != 'd')
            return std::nullopt;
        if (!fromRange)
            fromLast = fromFirst;
        if (!toRange)
            toLast = toFirst;
        const bool deletes = command != 'a';
        const bool adds = command != 'd';
        // "a" and the "d" target name the line after which; ranges are 1-based, inclusive.
        if ((fromRange && fromLast <= fromFirst) || (toRange && toLast <= toFirst) ||
            (!deletes && fromRange) || (!adds && toRange))
            return std::nullopt;
        if (!patcher.copyUpTo(deletes ? fromFirst - 1 : fromFirst))
            return std::nullopt;
        if (deletes) {
            for (int64_t i = fromFirst; i <= fromLast; ++i) {
                const std::optional<std::string> old = reader.textLine("< ");
                if (!old || !patcher.take(*old))
                    return std::nullopt;
            }
        }
        // Only "c" has a separator, and the order of the tests keeps line() from consuming a diff
        // line for the other commands.
        if (deletes && adds && reader.line() != std::optional<std::string_view>("---"))
            return std::nullopt;
        if (adds) {
            // The next line written must carry the header's number: once "2a3,4" has copied two
            // lines, 2 + 1 is 3.
            if (patcher.newCount() + 1 != toFirst)
                return std::nullopt;
            for (int64_t j = toFirst; j <= toLast; ++j) {
                const std::optional<std::string> added = reader.textLine("> ");
                if (!added)
                    return std::nullopt;
                patcher.add(*added);
            }
        } else if (patcher.newCount() != toFirst) {
            return std::nullopt;
        }
    }
    return patcher.finish();
}

std::optional<std::string> applyUnifiedDiff(std::string_view original, std::string_view diff)
{
    Patcher patcher(original);
    DiffReader reader(diff);
    // An empty diff has no file headers either and stands for equal texts, so the old text comes
    // back unchanged.
    if (reader.atEnd())
        return patcher.finish();
    const std::optional<std::string_view> from = reader.line();
    const std::optional<std::string_view> to = reader.line();
    if (!from || !to || from->substr(0, 4) != "--- " || to->substr(0, 4) != "+++ ")
        return std::nullopt;
    while (!reader.atEnd()) {
        const std::optional<std::string_view> header = reader.line();
        if (!header || header->substr(0, 4) != "@@ -")
            return std::nullopt;
        std::string_view text = header->substr(4);
        int64_t oldStart = 0;
        int64_t oldCount = 1;
        int64_t newStart = 0;
        int64_t newCount = 1;
        bool hasCount = false;
        if (!readPair(text, oldStart, oldCount, hasCount) || text.substr(0, 2) != " +")
            return std::nullopt;
        text.remove_prefix(2);
        if (!readPair(text, newStart, newCount, hasCount) || text != " @@")
            return std::nullopt;
        // An empty range names the line before it; a full one its first line, 1-based.
        const int64_t oldFirst = oldCount == 0 ? oldStart : oldStart - 1;
        // For "@@ -3,0 +4,2 @@" oldFirst is 3 and newFirst is 4 - 1 = 3, so three lines are copied
        // and the count of new lines agrees.
        const int64_t newFirst = newCount == 0 ? newStart : newStart - 1;
        if (!patcher.copyUpTo(oldFirst) || patcher.newCount() != newFirst)
            return std::nullopt;
        int64_t oldSeen = 0;
        int64_t newSeen = 0;
        // The counts decide where the hunk ends, not the look of the lines: a removed line "-- x"
        // appears as "--- x", just like a file header.
        while (oldSeen < oldCount || newSeen < newCount) {
            const char marker = reader.peek();
            const std::optional<std::string> line = reader.textLine(std::string(1, marker));
            if (!line)
                return std::nullopt;
            if (marker == ' ' || marker == '-') {
                if (!patcher.take(*line))
                    return std::nullopt;
                ++oldSeen;
            }
            if (marker == ' ' || marker == '+') {
                patcher.add(*line);
                ++newSeen;
            }
            if (marker != ' ' && marker != '-' && marker != '+')
                return std::nullopt;
        }
        // One side can overshoot while the other is still short: with counts 1 and 2, the markers
        // ' ', '-', '+' end at 2 and 2. A negative count never matches either.
        if (oldSeen != oldCount || newSeen != newCount)
            return std::nullopt;
    }
    return patcher.finish();
}

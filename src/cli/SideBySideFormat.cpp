#include "SideBySideFormat.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace Tandor::Cli {

int64_t SideBySideLayout::halfWidth() const
{
    constexpr int64_t kGutter = 3; // the least room between the columns
    const int64_t stop = expandTabs ? 1 : tabSize;
    const int64_t offset = (std::min(width, INT64_MAX / 4) + stop + kGutter) / (2 * stop) * stop;
    return std::max<int64_t>(0, std::min(offset - kGutter, width - offset));
}

int64_t SideBySideLayout::rightColumnStart() const
{
    const int64_t stop = expandTabs ? 1 : tabSize;
    return halfWidth() > 0 ? (std::min(width, INT64_MAX / 4) + stop + 3) / (2 * stop) * stop
                           : width;
}

namespace {

// One line of one side: its text without the line end, and whether it has one.
struct Half
{
    std::string_view text;
    bool complete;
};

Half half(const TextLines &text, int32_t i)
{
    return {text.body(std::size_t(i)), !text.ending(std::size_t(i)).empty()};
}

class SideBySideWriter
{
public:
    SideBySideWriter(LineWriter &writer, const ComparedTexts &texts, const SideBySideLayout &layout)
        : m_writer(writer)
        , m_out(writer.out())
        , m_texts(texts)
        , m_layout(layout)
        , m_halfWidth(layout.halfWidth())
        , m_rightStart(layout.rightColumnStart())
    {
    }

    void write()
    {
        for (const Hunk &hunk : m_texts.hunks) {
            commonLines(hunk.first0, hunk.first1);
            int32_t i = hunk.first0;
            int32_t j = hunk.first1;
            for (; i <= hunk.last0 && j <= hunk.last1; ++i, ++j)
                outputLine(half(m_texts.a, i), '|', half(m_texts.b, j));
            for (; j <= hunk.last1; ++j)
                outputLine(std::nullopt, '>', half(m_texts.b, j));
            for (; i <= hunk.last0; ++i)
                outputLine(half(m_texts.a, i), '<', std::nullopt);
            m_next0 = hunk.last0 + 1;
            m_next1 = hunk.last1 + 1;
        }
        commonLines(int32_t(m_texts.a.size()), int32_t(m_texts.b.size()));
    }

private:
    // The lines from where the last hunk ended up to A's line end0 and B's line end1: common
    // lines side by side, then those of an ignored change that only one side has.
    void commonLines(int32_t end0, int32_t end1)
    {
        int32_t i = m_next0;
        int32_t j = m_next1;
        m_next0 = end0;
        m_next1 = end1;
        if (m_layout.suppressCommonLines)
            return;
        if (!m_layout.leftColumn) {
            for (; i < end0 && j < end1; ++i, ++j)
                outputLine(half(m_texts.a, i), ' ', half(m_texts.b, j));
            for (; j < end1; ++j)
                outputLine(std::nullopt, ')', half(m_texts.b, j));
        }
        for (; i < end0; ++i)
            outputLine(half(m_texts.a, i), '(', std::nullopt);
    }

    // Moves from column `from` to column `to` with tabs (unless tabs are expanded) and spaces;
    // returns to.
    int64_t tabTo(int64_t from, int64_t to)
    {
        if (!m_layout.expandTabs) {
            const int64_t size = m_layout.tabSize;
            for (int64_t stop = from + size - from % size; stop <= to; stop += size) {
                m_line.push_back('\t');
                from = stop;
            }
        }
        for (; from < to; ++from)
            m_line.push_back(' ');
        return to;
    }

    // Writes as much of text as fits in `bound` columns; indent is the column the half starts
    // at, which a CR returns to. Returns the column reached.
    int64_t writeHalf(std::string_view text, int64_t indent, int64_t bound)
    {
        // in: the column the whole text would reach; out: the column written so far.
        int64_t in = 0;
        int64_t out = 0;
        const auto printable = [](char c) { return c >= ' ' && c <= '~'; };
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (printable(c)) {
                // A run of printable ASCII at once: one column each, as many as fit.
                std::size_t end = i + 1;
                while (end < text.size() && printable(text[end]))
                    ++end;
                const auto run = int64_t(end - i);
                const int64_t fits = std::clamp<int64_t>(bound - in, 0, run);
                if (fits > 0) {
                    m_line.append(text.data() + i, std::size_t(fits));
                    out = in + fits;
                }
                in += run;
                i = end - 1;
                continue;
            }
            switch (c) {
            case '\t': {
                const int64_t stop = in + m_layout.tabSize - in % m_layout.tabSize;
                if (in == out) {
                    if (m_layout.expandTabs) {
                        for (; out < std::min(stop, bound); ++out)
                            m_line.push_back(' ');
                    } else if (stop < bound) {
                        out = stop;
                        m_line.push_back('\t');
                    }
                }
                in = stop;
                break;
            }
            case '\r':
                m_line.push_back('\r');
                tabTo(0, indent);
                in = out = 0;
                break;
            case '\b':
                if (in != 0 && --in < bound) {
                    if (out <= in) {
                        // Spaces for a tab that did not fit before the bound.
                        for (; out < in; ++out)
                            m_line.push_back(' ');
                    } else {
                        out = in;
                        m_line.push_back('\b');
                    }
                }
                break;
            case '\f':
            case '\v':
            case '\0':
                if (in < bound)
                    m_line.push_back(c);
                break;
            default:
                // Any other byte takes no column.
                if (in <= bound) {
                    out = in;
                    m_line.push_back(c);
                }
                break;
            }
        }
        return out;
    }

    void outputLine(std::optional<Half> left, char gutter, std::optional<Half> right)
    {
        const LineWriter::ColorRole color = gutter == '<'   ? LineWriter::kDeleteColor
                                            : gutter == '>' ? LineWriter::kAddColor
                                                            : LineWriter::ColorRole::None;
        m_line.clear();
        int64_t column = 0;
        bool newline = false;
        if (left) {
            newline = left->complete;
            column = writeHalf(left->text, 0, m_halfWidth);
        }
        if (gutter != ' ') {
            column = tabTo(column, (m_halfWidth + m_rightStart - 1) / 2) + 1;
            if (gutter == '|' && newline != right->complete)
                gutter = newline ? '/' : '\\';
            m_line.push_back(gutter);
        }
        if (right) {
            newline = newline || right->complete;
            if (!right->text.empty() || !right->complete) {
                column = tabTo(column, m_rightStart);
                writeHalf(right->text, column, m_halfWidth);
            }
        }
        if (newline)
            m_line.push_back('\n');
        m_writer.startColor(color);
        m_out.write(m_line.data(), std::streamsize(m_line.size()));
        m_writer.endColor(color);
    }

    LineWriter &m_writer;
    std::ostream &m_out;
    const ComparedTexts &m_texts;
    const SideBySideLayout &m_layout;
    const int64_t m_halfWidth;
    const int64_t m_rightStart;
    int32_t m_next0 = 0;
    int32_t m_next1 = 0;
    std::string m_line; // the output line being made
};

} // namespace

void writeSideBySideFormat(LineWriter &writer, const ComparedTexts &texts,
                           const SideBySideLayout &layout)
{
    SideBySideWriter(writer, texts, layout).write();
}

} // namespace Tandor::Cli

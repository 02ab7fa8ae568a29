#include "TextLines.h"

#include <emmintrin.h>
#include <string.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace Tandor::Cli {

namespace {

const char *find(const char *from, const char *end, char c)
{
    const auto *found = static_cast<const char *>(std::memchr(from, c, std::size_t(end - from)));
    return found ? found : end;
}

// Splits after every LF; the piece after the last LF is added when it is not empty. The LFs are
// found sixteen bytes at a time, which short lines need: a call of memchr for each line costs
// more than the line.
void splitAtLf(std::string_view bytes, std::vector<std::string_view> &lines)
{
    const char *start = bytes.data();
    const char *p = start;
    const char *const end = start + bytes.size();
    const __m128i lf = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        for (auto found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))); found != 0;
             found &= found - 1) {
            const char *next = p + std::countr_zero(found) + 1;
            lines.emplace_back(start, std::size_t(next - start));
            start = next;
        }
    }
    for (; p != end; ++p) {
        if (*p == '\n') {
            lines.emplace_back(start, std::size_t(p + 1 - start));
            start = p + 1;
        }
    }
    if (start != end)
        lines.emplace_back(start, std::size_t(end - start));
}

// Splits after every CR, LF or CR LF. memchr finds each LF; the next CR is looked up only once
// the previous one has been passed, so a text without CRs is searched for one only once.
void splitAtAnyEnding(std::string_view bytes, std::vector<std::string_view> &lines)
{
    const char *start = bytes.data();
    const char *const end = start + bytes.size();
    const char *cr = find(start, end, '\r');
    while (start != end) {
        const char *lf = find(start, end, '\n');
        if (cr < start)
            cr = find(start, end, '\r');
        const char *next;
        if (cr < lf)
            next = cr + 1 == lf && lf != end ? lf + 1 : cr + 1;
        else
            next = lf == end ? end : lf + 1;
        lines.emplace_back(start, std::size_t(next - start));
        start = next;
    }
}

// Bytes both start with.
std::size_t commonStart(std::string_view a, std::string_view b)
{
    const std::size_t most = std::min(a.size(), b.size());
    constexpr std::size_t block = 4096;
    std::size_t at = 0;
    while (at + block <= most && std::memcmp(a.data() + at, b.data() + at, block) == 0)
        at += block;
    while (at < most && a[at] == b[at])
        ++at;
    return at;
}

// Bytes both end with, at most `most`.
std::size_t commonEnd(std::string_view a, std::string_view b, std::size_t most)
{
    constexpr std::size_t block = 4096;
    std::size_t at = 0;
    while (at + block <= most && std::memcmp(a.data() + a.size() - at - block,
                                             b.data() + b.size() - at - block, block) == 0)
        at += block;
    while (at < most && a[a.size() - at - 1] == b[b.size() - at - 1])
        ++at;
    return at;
}

// The length of the line ending at the end of line.
std::size_t endingLength(std::string_view line, LineModel model)
{
    if (line.empty())
        return 0;
    if (line.back() == '\n')
        return model == LineModel::AnyEnding && line.size() > 1 && line[line.size() - 2] == '\r'
                   ? 2
                   : 1;
    return model == LineModel::AnyEnding && line.back() == '\r' ? 1 : 0;
}

} // namespace

std::size_t countBytes(std::string_view bytes, char c)
{
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    std::size_t count = 0;
    const __m128i wanted = _mm_set1_epi8(c);
    while (end - p >= 16) {
        // Up to 255 blocks of sixteen bytes counted in byte lanes, then the lanes summed.
        __m128i lanes = _mm_setzero_si128();
        const std::size_t blocks = std::min<std::size_t>(255, std::size_t(end - p) / 16);
        for (std::size_t k = 0; k < blocks; ++k, p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, wanted));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += std::size_t(_mm_cvtsi128_si64(sums)) + std::size_t(_mm_extract_epi16(sums, 4));
    }
    for (; p != end; ++p)
        count += *p == c;
    return count;
}

TextLines TextLines::split(std::string_view bytes, LineModel model, bool stripTrailingCr)
{
    TextLines text;
    text.m_model = model;
    text.m_stripTrailingCr = stripTrailingCr && model == LineModel::LfOnly;
    text.m_bytes = bytes;
    text.m_to = bytes.size();
    if (model == LineModel::LfOnly) {
        text.m_lines.reserve(countBytes(bytes, '\n') + 1);
        splitAtLf(bytes, text.m_lines);
    } else {
        splitAtAnyEnding(bytes, text.m_lines);
    }
    text.m_count = text.m_lines.size();
    text.m_lastUnterminated =
        !text.m_lines.empty() && endingLength(text.m_lines.back(), model) == 0;
    return text;
}

TextLines::Pair TextLines::splitPair(std::string_view a, std::string_view b)
{
    // The common first lines end with the last LF the texts share from their start; equal texts
    // are common to their end.
    const std::size_t same = commonStart(a, b);
    std::size_t from = 0;
    if (same == a.size() && same == b.size()) {
        from = same;
    } else if (const void *lf = same > 0 ? ::memrchr(a.data(), '\n', same) : nullptr) {
        from = std::size_t(static_cast<const char *>(lf) - a.data()) + 1;
    }
    // The common last lines lie within the bytes both end with after that. Within them a line
    // starts at the same place of both; at their first byte it must start in both.
    const std::size_t tail = commonEnd(a, b, std::min(a.size(), b.size()) - from);
    std::size_t toA = a.size() - tail;
    const std::size_t toB = b.size() - tail;
    const bool startsA = toA == from || a[toA - 1] == '\n';
    const bool startsB = toB == from || b[toB - 1] == '\n';
    if (!(startsA && startsB))
        toA = std::size_t(find(a.data() + toA, a.data() + a.size(), '\n') - a.data()) + 1;
    toA = std::min(toA, a.size());
    const std::size_t cut[2] = {toA, toA - a.size() + b.size()};
    // Lines before the indexed ones: a last line without an LF is among them when the texts are
    // the same.
    const std::size_t first = countBytes(a.substr(0, from), '\n') +
                              (from == a.size() && from > 0 && a.back() != '\n' ? 1 : 0);

    Pair pair;
    TextLines *const texts[2] = {&pair.a, &pair.b};
    const std::string_view bytes[2] = {a, b};
    for (int side = 0; side < 2; ++side) {
        TextLines &text = *texts[side];
        text.m_bytes = bytes[side];
        text.m_from = from;
        text.m_to = cut[side];
        text.m_first = first;
        const std::string_view indexed = bytes[side].substr(from, cut[side] - from);
        text.m_lines.reserve(countBytes(indexed, '\n') + 1);
        splitAtLf(indexed, text.m_lines);
        const std::string_view after = bytes[side].substr(cut[side]);
        text.m_lastUnterminated = !bytes[side].empty() && bytes[side].back() != '\n';
        text.m_count = first + text.m_lines.size() + countBytes(after, '\n') +
                       (!after.empty() && after.back() != '\n' ? 1 : 0);
    }
    return pair;
}

std::string_view TextLines::line(std::size_t i) const
{
    if (i >= m_first && i - m_first < m_lines.size())
        return m_lines[i - m_first];
    const char *const bytes = m_bytes.data();
    if (i < m_first) {
        while (m_before.size() <= m_first - 1 - i) {
            // The line before the nearest one found ends just before it.
            const std::size_t end =
                m_before.empty() ? m_from : std::size_t(m_before.back().data() - bytes);
            const void *lf = end > 1 ? ::memrchr(bytes, '\n', end - 1) : nullptr;
            const std::size_t start =
                lf ? std::size_t(static_cast<const char *>(lf) - bytes) + 1 : 0;
            m_before.emplace_back(bytes + start, end - start);
        }
        return m_before[m_first - 1 - i];
    }
    const std::size_t k = i - m_first - m_lines.size();
    while (m_after.size() <= k) {
        const char *start =
            m_after.empty() ? bytes + m_to : m_after.back().data() + m_after.back().size();
        const char *lf = find(start, bytes + m_bytes.size(), '\n');
        const char *next = lf == bytes + m_bytes.size() ? lf : lf + 1;
        m_after.emplace_back(start, std::size_t(next - start));
    }
    return m_after[k];
}

std::vector<std::string_view> TextLines::splitForWindow(std::string_view bytes)
{
    std::vector<std::string_view> pieces;
    splitAtAnyEnding(bytes, pieces);
    for (std::string_view &piece : pieces)
        piece.remove_suffix(endingLength(piece, LineModel::AnyEnding));
    // A text that is empty or ends with a line ending has one more, empty line.
    if (bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r')
        pieces.emplace_back(bytes.data() + bytes.size(), 0);
    return pieces;
}

std::string_view TextLines::body(std::size_t i) const
{
    const std::string_view whole = line(i);
    std::string_view body = whole;
    body.remove_suffix(endingLength(body, m_model));
    if (m_stripTrailingCr && body.size() < whole.size() && !body.empty() && body.back() == '\r')
        body.remove_suffix(1);
    return body;
}

std::string_view TextLines::ending(std::size_t i) const
{
    const std::string_view whole = line(i);
    std::string_view end = whole.substr(whole.size() - endingLength(whole, m_model));
    if (m_stripTrailingCr && !end.empty())
        end = "\n";
    return end;
}

bool TextLines::lastLineUnterminated() const
{
    return m_lastUnterminated;
}

} // namespace Tandor::Cli

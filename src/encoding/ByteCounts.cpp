#include "encoding/ByteCounts.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Tandor::ByteCounts {

namespace {

#ifdef __SSE2__
// The blocks of sixteen bytes at the start of data[0..size) counted sixteen at a time: `marks`
// gives 0xFF in each byte lane to count. Up to 255 blocks are counted in byte lanes, then the
// lanes summed. std::popcount of a word would be a call into the compiler's runtime on a build
// for the baseline x86-64, a third of a big file's load.
template<typename Marks>
std::size_t countBlocks(const char *data, std::size_t size, std::size_t &done, Marks marks)
{
    std::size_t count = 0;
    std::size_t i = 0;
    while (size - i >= 16) {
        __m128i lanes = _mm_setzero_si128();
        const std::size_t blocks = std::min<std::size_t>(255, (size - i) / 16);
        for (std::size_t k = 0; k < blocks; ++k, i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
            lanes = _mm_sub_epi8(lanes, marks(v));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += std::size_t(_mm_cvtsi128_si64(sums)) + std::size_t(_mm_extract_epi16(sums, 4));
    }
    done = i;
    return count;
}
#else
constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t kHighs = ~kLows;

std::uint64_t wordAt(const char *data)
{
    std::uint64_t word;
    std::memcpy(&word, data, sizeof word);
    return word;
}
#endif

} // namespace

std::size_t countOf(const char *data, std::size_t size, char byte)
{
#ifdef __SSE2__
    const __m128i wanted = _mm_set1_epi8(byte);
    std::size_t done = 0;
    const std::size_t blocks =
        countBlocks(data, size, done, [wanted](__m128i v) { return _mm_cmpeq_epi8(v, wanted); });
    std::size_t count = blocks;
    for (std::size_t i = done; i < size; ++i)
        count += data[i] == byte;
    return count;
#else
    const std::uint64_t pattern = 0x0101010101010101ULL * static_cast<unsigned char>(byte);
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        // Zero exactly where a byte is `byte`; then the high bit of each zero byte, and of no
        // other (the sum of a byte's low seven bits and 0x7F never carries into the next byte).
        const std::uint64_t x = wordAt(data + i) ^ pattern;
        count += static_cast<std::size_t>(std::popcount(~(((x & kLows) + kLows) | x | kLows)));
    }
    for (; i < size; ++i)
        count += data[i] == byte;
    return count;
#endif
}

std::size_t beyondAscii(const char *data, std::size_t size)
{
#ifdef __SSE2__
    // Bytes of 0x80 and over are the negative ones.
    std::size_t done = 0;
    std::size_t count = countBlocks(
        data, size, done, [](__m128i v) { return _mm_cmplt_epi8(v, _mm_setzero_si128()); });
    for (std::size_t i = done; i < size; ++i)
        count += static_cast<unsigned char>(data[i]) >> 7;
    return count;
#else
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8)
        count += static_cast<std::size_t>(std::popcount(wordAt(data + i) & kHighs));
    for (; i < size; ++i)
        count += static_cast<unsigned char>(data[i]) >> 7;
    return count;
#endif
}

} // namespace Tandor::ByteCounts

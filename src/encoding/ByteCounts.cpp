#include "encoding/ByteCounts.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace Tandor::ByteCounts {

namespace {

constexpr std::uint64_t kLows = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t kHighs = ~kLows;

std::uint64_t wordAt(const char *data)
{
    std::uint64_t word;
    std::memcpy(&word, data, sizeof word);
    return word;
}

} // namespace

std::size_t countOf(const char *data, std::size_t size, char byte)
{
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
}

std::size_t beyondAscii(const char *data, std::size_t size)
{
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8)
        count += static_cast<std::size_t>(std::popcount(wordAt(data + i) & kHighs));
    for (; i < size; ++i)
        count += static_cast<unsigned char>(data[i]) >> 7;
    return count;
}

} // namespace Tandor::ByteCounts

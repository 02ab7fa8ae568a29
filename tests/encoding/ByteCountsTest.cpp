// Counts of bytes many at a time, against counts byte by byte.

#include "encoding/ByteCounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

using namespace Tandor;

// Bytes next to LF and 0x80 in value, so that a carry or borrow between the bytes of a word would
// show; every length and start, so that the word steps and the rest both count.
TEST(ByteCounts, SameAsCountingByteByByte)
{
    std::mt19937 rng(11);
    const char alphabet[] = {'a', '\n', '\x0B', '\x09', '\x8A', '\x80', '\x7F', '\0', '\xFF'};
    std::string text;
    for (int k = 0; k < 600; ++k)
        text += alphabet[rng() % sizeof alphabet];
    for (std::size_t from = 0; from < 24; ++from) {
        for (std::size_t size = 0; from + size <= text.size(); size += 1 + size / 8) {
            const char *data = text.data() + from;
            for (const char byte : {'\n', '\0', '\x80', 'a'})
                EXPECT_EQ(ByteCounts::countOf(data, size, byte),
                          std::size_t(std::count(data, data + size, byte)))
                    << from << " " << size << " " << int(byte);
            EXPECT_EQ(ByteCounts::beyondAscii(data, size),
                      std::size_t(std::count_if(data, data + size,
                                                [](char c) { return (unsigned char)c >= 0x80; })))
                << from << " " << size;
        }
    }
}

// Long runs of the byte counted, past the blocks that are summed at once: a count kept in a lane
// of one byte would wrap there.
TEST(ByteCounts, LongRunsOfTheCountedByte)
{
    for (const std::size_t size :
         {std::size_t{4079}, std::size_t{4080}, std::size_t{4097}, std::size_t{100003}}) {
        const std::string newlines(size, '\n');
        const std::string high(size, '\xFF');
        EXPECT_EQ(ByteCounts::countOf(newlines.data(), size, '\n'), size);
        EXPECT_EQ(ByteCounts::countOf(high.data(), size, '\xFF'), size);
        EXPECT_EQ(ByteCounts::beyondAscii(high.data(), size), size);
        EXPECT_EQ(ByteCounts::beyondAscii(newlines.data(), size), 0u);
    }
}

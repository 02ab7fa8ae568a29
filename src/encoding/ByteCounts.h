#pragma once

#include <cstddef>

// Counts over the bytes of a text, eight bytes at a time: the passes that look at every byte of a
// big file as it loads.
namespace Tandor::ByteCounts {

// How many of the `size` bytes at `data` are `byte`.
std::size_t countOf(const char *data, std::size_t size, char byte);

// How many of them are 0x80 or over, beyond ASCII.
std::size_t beyondAscii(const char *data, std::size_t size);

} // namespace Tandor::ByteCounts

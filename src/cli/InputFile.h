#pragma once

#include <ctime>
#include <memory>
#include <string>
#include <string_view>

namespace Tandor::Cli {

// One file's bytes as far as they were read, with what the headers say about it.
struct InputFile
{
    std::string name;     // as given on the command line; "-" is standard input
    bool missing = false; // does not exist and is taken as empty (-N)
    timespec modified{};  // modification time; now for standard input, 0 when missing
    std::unique_ptr<char[]> data;
    // The file's pages mapped in place of `data`, when the whole of a large regular file is read.
    const char *mapped = nullptr;
    std::size_t size = 0;
    // A NUL byte in the first buffer read: diff's sign of a binary file (the rest is not
    // looked at).
    bool binaryStart = false;

    std::string_view bytes() const { return {mapped ? mapped : data.get(), size}; }
};

} // namespace Tandor::Cli

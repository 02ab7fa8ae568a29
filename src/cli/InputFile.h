#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace Tandor::Cli {

// One file's bytes, read whole, with what the headers say about it.
struct InputFile
{
    std::string name;     // as given on the command line; "-" is standard input
    bool missing = false; // does not exist and is taken as empty (-N)
    timespec modified{};  // modification time; now for standard input, 0 when missing
    std::unique_ptr<char[]> data;
    std::size_t size = 0;

    std::string_view bytes() const { return {data.get(), size}; }
};

// Reads the file with the given name ("-": standard input). A file that does not exist is an
// empty, missing one when missingIsEmpty is set. On failure writes one line naming the file to
// err and returns nothing. A file larger than the machine's memory fails with "File too large";
// running out of memory on the way throws std::bad_alloc.
std::optional<InputFile> readInputFile(const std::string &name, bool missingIsEmpty,
                                       std::ostream &err);

} // namespace Tandor::Cli

#pragma once

#include "InputFile.h"
#include "MemoryBudget.h"

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace Tandor::Cli {

// One input of a comparison, read no further than the comparison needs, as diff reads: first one
// buffer of the file's block size (a NUL byte there makes the file binary), then either the next
// pieces for a comparison of bytes, which keeps one piece at a time, or the whole text for a
// comparison of lines, within a memory budget. Endless inputs (/dev/zero, a pipe that does not
// end) thus take bounded memory.
class InputSource
{
public:
    // Opens the file with the given name ("-": standard input). A file that does not exist is an
    // empty, missing one when missingIsEmpty is set. On failure writes one line naming the file
    // to err, and the source is not open.
    InputSource(const std::string &name, bool missingIsEmpty, std::ostream &err);
    ~InputSource();

    InputSource(const InputSource &) = delete;
    InputSource &operator=(const InputSource &) = delete;

    bool isOpen() const { return m_open; }
    bool isMissing() const { return m_file.missing; }
    // Both name the same file (as diff judges: device and inode), which then equals itself.
    bool isSameFileAs(const InputSource &other) const;
    // The size of a regular file, which then says its length without reading it. Not for a size
    // that may lie, as diff judges: 0 (what /proc reports of files that have text), or any size
    // on a file system whose files make their text when read (proc, sysfs).
    std::optional<std::uint64_t> regularSize() const;

    // Reads the first buffer and looks in it for a NUL byte (file().binaryStart). False, with a
    // message, on a read error.
    bool readStart(std::ostream &err);
    // For a comparison of bytes: drops what was read and reads the next piece. False, with a
    // message, on a read error.
    bool readNextPiece(std::ostream &err);
    // Whether the end of the input has been read.
    bool atEnd() const { return m_atEnd; }

    // For a comparison of lines: reads the rest of the text after what was read. False, with a
    // message, on a read error or when holding the text would take more than is left in the
    // budget; the text's cost is then held in the budget. countCr counts CRs as line ends too.
    bool readWhole(MemoryBudget &budget, bool countCr, std::ostream &err);

    // What was read: since readWhole the whole text, else the current piece.
    const InputFile &file() const { return m_file; }

private:
    // Reads into the buffer until it holds `until` bytes or the input ends.
    bool fill(std::size_t until, std::ostream &err);
    // Maps the whole of a regular file that has `length` bytes; false when it cannot be, or when
    // its size is no longer that.
    bool mapWhole(std::size_t length);
    void report(std::ostream &err, int error) const;

    InputFile m_file;
    int m_fd = -1;
    bool m_open = false;
    bool m_ownsFd = false;
    bool m_atEnd = false;
    struct stat m_status
    {
    };
    std::size_t m_capacity = 0;
    void *m_mapping = nullptr;
    std::size_t m_mappedLength = 0;
    bool m_sizeMayLie = false;
};

} // namespace Tandor::Cli

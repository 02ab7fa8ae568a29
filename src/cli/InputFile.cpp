#include "InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace Tandor::Cli {

namespace {

// The most bytes a file may have: the machine's memory. A larger one (or an endless one such
// as /dev/zero) could not be compared anyway.
std::size_t largestFile()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return SIZE_MAX;
    return std::size_t(pages) * std::size_t(pageSize);
}

void report(std::ostream &err, const std::string &name, int error)
{
    err << "kestdiff: " << name << ": " << std::strerror(error) << '\n';
}

// Reads everything from fd into file, into a buffer sized for expectedSize and one byte more
// so one read finds the end; the buffer grows when there is more (pipes, growing files).
bool readAll(int fd, std::size_t expectedSize, InputFile &file, std::ostream &err)
{
    const std::size_t limit = largestFile();
    std::size_t capacity = expectedSize < limit ? expectedSize + 1 : limit;
    file.data = std::make_unique_for_overwrite<char[]>(capacity);
    for (;;) {
        if (file.size == capacity) {
            if (capacity >= limit) {
                report(err, file.name, EFBIG);
                return false;
            }
            capacity = capacity < limit / 2 ? capacity * 2 + 65536 : limit;
            auto larger = std::make_unique_for_overwrite<char[]>(capacity);
            std::memcpy(larger.get(), file.data.get(), file.size);
            file.data = std::move(larger);
        }
        const ssize_t got = read(fd, file.data.get() + file.size, capacity - file.size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            report(err, file.name, errno);
            return false;
        }
        if (got == 0)
            return true;
        file.size += std::size_t(got);
    }
}

} // namespace

std::optional<InputFile> readInputFile(const std::string &name, bool missingIsEmpty,
                                       std::ostream &err)
{
    InputFile file;
    file.name = name;
    const bool standardInput = name == "-";
    const int fd = standardInput ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT && missingIsEmpty) {
            file.missing = true;
            return file;
        }
        report(err, name, errno);
        return std::nullopt;
    }
    struct stat status
    {
    };
    bool ok = fstat(fd, &status) == 0;
    if (!ok) {
        report(err, name, errno);
    } else if (S_ISDIR(status.st_mode)) {
        report(err, name, EISDIR);
        ok = false;
    } else {
        file.modified = status.st_mtim;
        // Standard input has no time of its own to show: diff shows the current time.
        if (standardInput)
            clock_gettime(CLOCK_REALTIME, &file.modified);
        const std::size_t expected = S_ISREG(status.st_mode) ? std::size_t(status.st_size) : 0;
        ok = readAll(fd, expected, file, err);
    }
    if (!standardInput)
        close(fd);
    if (!ok)
        return std::nullopt;
    return file;
}

} // namespace Tandor::Cli

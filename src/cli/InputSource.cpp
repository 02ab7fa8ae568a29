#include "InputSource.h"

#include "TextLines.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace Tandor::Cli {

namespace {

// A piece of a comparison of bytes.
constexpr std::size_t pieceSize = 128 * 1024;
// The most one read asks for, so that the budget is looked at every so often.
constexpr std::size_t mostPerRead = 16 * 1024 * 1024;

// The first buffer: the file's block size, as diff takes it, within sane bounds.
std::size_t startSize(const struct stat &status)
{
    const auto blockSize = std::size_t(status.st_blksize > 0 ? status.st_blksize : 4096);
    return std::clamp<std::size_t>(blockSize, 512, 1024 * 1024);
}

std::size_t countLineEnds(std::string_view bytes, bool countCr)
{
    return countBytes(bytes, '\n') + (countCr ? countBytes(bytes, '\r') : 0);
}

// Regular files from this size on are mapped rather than read: their pages come from the page
// cache as they are, where a buffer's fresh pages would be cleared by the kernel and then copied
// into (on a pair of 20 MB files, a tenth of the run). Smaller files are read, which costs less
// than setting up a mapping.
constexpr std::size_t mapFrom = std::size_t{1} << 20;

// A mapped file that another program cuts short while it is compared: the pages past its new end
// are gone, and touching one raises SIGBUS. Ends as a read error would, instead of a crash.
void endOnLostPage(int)
{
    constexpr char message[] = "kestdiff: a file being compared was cut short while being read\n";
    const ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    static_cast<void>(written);
    _exit(2);
}

} // namespace

InputSource::InputSource(const std::string &name, bool missingIsEmpty, std::ostream &err)
{
    m_file.name = name;
    const bool standardInput = name == "-";
    m_fd = standardInput ? STDIN_FILENO : open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0) {
        if (errno == ENOENT && missingIsEmpty) {
            m_file.missing = true;
            m_atEnd = true;
            m_open = true;
        } else {
            report(err, errno);
        }
        return;
    }
    m_ownsFd = !standardInput;
    if (fstat(m_fd, &m_status) != 0) {
        report(err, errno);
        return;
    }
    if (S_ISDIR(m_status.st_mode)) {
        report(err, EISDIR);
        return;
    }
    struct statfs system
    {
    };
    m_sizeMayLie = m_status.st_size == 0 ||
                   (fstatfs(m_fd, &system) == 0 &&
                    (system.f_type == PROC_SUPER_MAGIC || system.f_type == SYSFS_MAGIC));
    m_file.modified = m_status.st_mtim;
    // Standard input has no time of its own to show: diff shows the current time.
    if (standardInput)
        clock_gettime(CLOCK_REALTIME, &m_file.modified);
    m_open = true;
}

InputSource::~InputSource()
{
    if (m_mapping)
        munmap(m_mapping, m_mappedLength);
    if (m_ownsFd)
        close(m_fd);
}

bool InputSource::isSameFileAs(const InputSource &other) const
{
    // Two missing files both have a zeroed m_status and would otherwise match.
    return m_open && other.m_open && !isMissing() && !other.isMissing() &&
           m_status.st_dev == other.m_status.st_dev && m_status.st_ino == other.m_status.st_ino;
}

std::optional<std::uint64_t> InputSource::regularSize() const
{
    if (!m_open || isMissing() || !S_ISREG(m_status.st_mode) || m_sizeMayLie)
        return std::nullopt;
    return std::uint64_t(m_status.st_size);
}

bool InputSource::readStart(std::ostream &err)
{
    if (isMissing())
        return true;
    m_capacity = startSize(m_status);
    m_file.data = std::make_unique_for_overwrite<char[]>(m_capacity);
    m_file.size = 0;
    if (!fill(m_capacity, err))
        return false;
    const std::string_view start = m_file.bytes();
    m_file.binaryStart = start.find('\0') != std::string_view::npos;
    return true;
}

bool InputSource::readNextPiece(std::ostream &err)
{
    // Nothing is copied, as the old piece is dropped anyway. A first buffer above 128 KiB keeps
    // its size, so two sources can hand out pieces of different lengths.
    if (m_capacity < pieceSize) {
        m_capacity = pieceSize;
        m_file.data = std::make_unique_for_overwrite<char[]>(m_capacity);
    }
    m_file.size = 0;
    return fill(m_capacity, err);
}

bool InputSource::readWhole(MemoryBudget &budget, bool countCr, std::ostream &err)
{
    std::size_t lines = countLineEnds(m_file.bytes(), countCr) + 1;
    const auto tooLarge = [&] {
        err << "kestdiff: " << m_file.name << ": too large to compare: it would take more than "
            << budget.limit() / (1024 * 1024) << " MiB of memory\n";
        return false;
    };
    // The buffer takes a regular file whole, with one byte more so that one read finds the end;
    // it grows when there is more (pipes, growing files). Before the bytes are copied to a larger
    // buffer, both count.
    const auto grow = [&](std::size_t capacity) {
        if (!budget.fits(MemoryBudget::cost(m_capacity + capacity, lines)))
            return false;
        auto larger = std::make_unique_for_overwrite<char[]>(capacity);
        if (m_file.size > 0)
            std::memcpy(larger.get(), m_file.data.get(), m_file.size);
        m_file.data = std::move(larger);
        m_capacity = capacity;
        return true;
    };
    const std::size_t expected = regularSize().value_or(0);
    if (!m_atEnd && expected >= mapFrom && mapWhole(expected)) {
        lines = countLineEnds(m_file.bytes(), countCr) + 1;
        if (!budget.fits(MemoryBudget::cost(expected, lines)))
            return tooLarge();
        budget.hold(MemoryBudget::cost(expected, lines));
        return true;
    }
    if (!m_atEnd && expected >= m_capacity &&
        (expected >= SIZE_MAX - 1 - m_capacity || !grow(std::size_t(expected) + 1)))
        return tooLarge();
    while (!m_atEnd) {
        if (m_file.size == m_capacity &&
            (m_capacity > SIZE_MAX / 4 || !grow(m_capacity * 2 + 65536)))
            return tooLarge();
        const std::size_t before = m_file.size;
        if (!fill(std::min(m_capacity, before + mostPerRead), err))
            return false;
        lines += countLineEnds(m_file.bytes().substr(before), countCr);
        if (!budget.fits(MemoryBudget::cost(m_capacity, lines)))
            return tooLarge();
    }
    budget.hold(MemoryBudget::cost(m_capacity, lines));
    return true;
}

bool InputSource::mapWhole(std::size_t length)
{
    void *mapping = mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, m_fd, 0);
    if (mapping == MAP_FAILED)
        return false;
    // A file whose size changed since it was looked at is read to its end as any other. One that
    // shrinks from now on ends the run (endOnLostPage).
    struct stat now
    {
    };
    char probe = 0;
    if (fstat(m_fd, &now) != 0 || std::uint64_t(now.st_size) != length ||
        pread(m_fd, &probe, 1, off_t(length)) != 0) {
        munmap(mapping, length);
        return false;
    }
    struct sigaction onLostPage
    {
    };
    onLostPage.sa_handler = endOnLostPage;
    sigemptyset(&onLostPage.sa_mask);
    sigaction(SIGBUS, &onLostPage, nullptr);
    m_mapping = mapping;
    m_mappedLength = length;
    m_file.mapped = static_cast<const char *>(mapping);
    m_file.size = length;
    m_file.data.reset();
    m_capacity = 0;
    m_atEnd = true;
    return true;
}

// until must not exceed m_capacity, as nothing here grows the buffer. Ending early is a success
// too, so callers go by the size and m_atEnd.
bool InputSource::fill(std::size_t until, std::ostream &err)
{
    while (m_file.size < until && !m_atEnd) {
        const ssize_t got =
            read(m_fd, m_file.data.get() + m_file.size, std::min(until - m_file.size, mostPerRead));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            report(err, errno);
            return false;
        }
        // Only a read of 0 bytes marks the end; a short read, common with pipes, just goes round
        // again.
        if (got == 0)
            m_atEnd = true;
        m_file.size += std::size_t(got);
    }
    return true;
}

void InputSource::report(std::ostream &err, int error) const
{
    err << "kestdiff: " << m_file.name << ": " << std::strerror(error) << '\n';
}

} // namespace Tandor::Cli

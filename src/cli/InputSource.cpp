#include "InputSource.h"

#include "TextLines.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
    if (m_ownsFd)
        close(m_fd);
}

bool InputSource::isSameFileAs(const InputSource &other) const
{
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

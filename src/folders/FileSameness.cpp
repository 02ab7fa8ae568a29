/*
 * Decides whether two files hold the same contents, by bytes or as text under line rules.
 * compareFileContents reads both files in step into two blocks kept per thread, and the first pair
 * of blocks settles the path. With rules in force and no NUL in either block, both files are read
 * whole and go to sameTextUnderRules; otherwise blocks are compared until they differ or the files
 * end. sameTextUnderRules splits the texts into lines, has the engine find the changes and, when
 * blank lines are ignored, accepts changes that are blank.
 */
#include "FileSameness.h"

#include "engine/KestDiff.h"
#include "engine/LineKeys.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace Tandor::Folders {

namespace {

// Bytes compared at a time: large enough that a read costs little per byte, small enough that a
// difference early in a big file is found after little reading.
constexpr std::size_t kBlockSize = 128 * 1024;

// Owns one descriptor; copying is deleted because two owners would close it twice. A failed open
// leaves m_fd at -1 and its errno in m_error, so fd() has to be tested before reading.
class OpenFile
{
public:
    explicit OpenFile(const std::string &path)
    {
        // O_CLOEXEC keeps the descriptor out of programs the process starts; O_NOCTTY keeps a
        // terminal device from becoming the controlling terminal.
        m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
        if (m_fd < 0)
            m_error = errno;
    }
    ~OpenFile()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    int fd() const { return m_fd; }
    int error() const { return m_error; }

    // Reads up to `size` bytes, fewer only at the end of the file. Nothing on a read error.
    std::optional<std::size_t> read(char *buffer, std::size_t size)
    {
        std::size_t done = 0;
        // One ::read may give fewer bytes than asked for before the end, so the loop runs until
        // the buffer is full or 0 comes back. Callers rely on this: a count below `size` means the
        // end of the file.
        while (done < size) {
            const ssize_t got = ::read(m_fd, buffer + done, size - done);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                m_error = errno;
                return std::nullopt;
            }
            if (got == 0)
                break;
            done += std::size_t(got);
        }
        return done;
    }

    // Appends the rest of the file to `text`. False on a read error.
    bool readRest(std::string &text)
    {
        struct stat status
        {
        };
        // The size serves as a hint for the allocation and covers the whole file, since `text`
        // already holds the first block. If fstat fails or the file has grown, the loop still
        // reads to the end.
        if (::fstat(m_fd, &status) == 0 && status.st_size > 0)
            text.reserve(std::size_t(status.st_size) + 1);
        for (;;) {
            const std::size_t at = text.size();
            // The text is widened by a full block to read into, then cut back to what came. With
            // 172 KiB left, the first round brings 128 KiB and the second 44 KiB, which ends it.
            text.resize(at + kBlockSize);
            const std::optional<std::size_t> got = read(text.data() + at, kBlockSize);
            if (!got)
                return false;
            text.resize(at + *got);
            if (*got < kBlockSize)
                return true;
        }
    }

private:
    int m_fd = -1;
    int m_error = 0;
};

struct Buffers
{
    std::unique_ptr<char[]> a{new char[kBlockSize]};
    std::unique_ptr<char[]> b{new char[kBlockSize]};
};

Buffers &threadBuffers()
{
    // Made at a thread's first comparison and reused by its later ones, so the contents hold only
    // until the next comparison on that thread.
    thread_local Buffers buffers;
    return buffers;
}

FileVerdict readError(const OpenFile &a, const OpenFile &b)
{
    FileVerdict verdict;
    verdict.state = State::Error;
    verdict.errors = {a.error(), b.error()};
    return verdict;
}

// Splits a text into lines; with `withEnds` each keeps its LF.
std::vector<std::string_view> splitLines(std::string_view text, bool withEnds)
{
    // The views point into `text`, which must outlive them. "a\n\nb" gives "a", "", "b", or "a\n",
    // "\n", "b" with ends. A final LF opens no empty line after it, so "a\n" is one line.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start + (withEnds ? 1 : 0)));
        start = end + 1;
    }
    return lines;
}

} // namespace

bool sameTextUnderRules(std::string_view a, std::string_view b, const KestDiff::LineRules &rules)
{
    if (a == b)
        return true;
    // "a" and "a\n" both split into the single body "a", so these flags carry to the keys what the
    // split loses.
    const bool unterminatedA = !a.empty() && a.back() != '\n';
    const bool unterminatedB = !b.empty() && b.back() != '\n';
    std::vector<KestDiff::Difference> changes;
    std::vector<std::string_view> bodiesA = splitLines(a, false);
    std::vector<std::string_view> bodiesB = splitLines(b, false);
    std::optional<KestDiff::LineKeys> keysA;
    std::optional<KestDiff::LineKeys> keysB;
    if (rules.ignoresSpace()) {
        // White space ignored makes a last line without its LF match the same line with one.
        KestDiff::LineRules engineRules = rules;
        // Changes in blank lines are let through here and judged at the end under the caller's own
        // rules, as on the other two paths.
        engineRules.ignoreBlankLines = false;
        changes =
            KestDiff::FindDifferences(bodiesA, bodiesB, engineRules, KestDiff::CodeUnit::Byte);
    } else if (rules.changesKeys()) {
        keysA.emplace(
            bodiesA.size(), [&](std::size_t i) { return bodiesA[i]; }, KestDiff::CodeUnit::Byte,
            rules, unterminatedA);
        keysB.emplace(
            bodiesB.size(), [&](std::size_t i) { return bodiesB[i]; }, KestDiff::CodeUnit::Byte,
            rules, unterminatedB);
        changes = KestDiff::FindDifferences(keysA->keys(), keysB->keys());
    } else {
        // No rule alters a line's key here, so lines keep their LF and "a" differs from "a\n".
        changes = KestDiff::FindDifferences(splitLines(a, true), splitLines(b, true));
    }
    if (changes.empty())
        return true;
    if (!rules.ignoreBlankLines)
        return false;
    // Changes refer to lines by index, and splitLines gives the same number of lines with or
    // without ends, so the bodies fit the changes of all three paths.
    const std::vector<bool> blank = KestDiff::blankChanges(
        changes, [&](std::size_t i) { return bodiesA[i]; },
        [&](std::size_t i) { return bodiesB[i]; }, KestDiff::CodeUnit::Byte, rules);
    for (bool isBlank : blank) {
        if (!isBlank)
            return false;
    }
    return true;
}

FileVerdict compareFileContents(const std::string &pathA, const std::string &pathB,
                                const KestDiff::LineRules &rules, const std::atomic<bool> &stop)
{
    OpenFile a(pathA);
    OpenFile b(pathB);
    // Both opens come before this check, so the verdict can carry the errors of both sides.
    if (a.fd() < 0 || b.fd() < 0)
        return readError(a, b);
    Buffers &buffers = threadBuffers();
    bool first = true;
    for (;;) {
        // The empty verdict is Pending. A relaxed load is enough because the flag hands over no
        // other data.
        if (stop.load(std::memory_order_relaxed))
            return {};
        const std::optional<std::size_t> gotA = a.read(buffers.a.get(), kBlockSize);
        const std::optional<std::size_t> gotB = b.read(buffers.b.get(), kBlockSize);
        if (!gotA || !gotB)
            return readError(a, b);
        // Only the first block is searched for NUL. A binary pair falls through to the byte
        // comparison with the blocks just read, so nothing is read twice.
        if (first && rules.any()) {
            const bool binary = std::memchr(buffers.a.get(), 0, *gotA) != nullptr ||
                                std::memchr(buffers.b.get(), 0, *gotB) != nullptr;
            if (!binary) {
                std::string textA(buffers.a.get(), *gotA);
                std::string textB(buffers.b.get(), *gotB);
                // A first block that came short is already the whole file; only a full one can
                // have more to fetch.
                if ((*gotA == kBlockSize && !a.readRest(textA)) ||
                    (*gotB == kBlockSize && !b.readRest(textB)))
                    return readError(a, b);
                return {sameTextUnderRules(textA, textB, rules) ? State::Same : State::Different,
                        {0, 0}};
            }
        }
        first = false;
        if (*gotA != *gotB || std::memcmp(buffers.a.get(), buffers.b.get(), *gotA) != 0)
            return {State::Different, {0, 0}};
        // The counts are equal here, so one short count ends both files. Two equal files of
        // exactly 128 KiB take another round, in which both reads give 0 and the verdict is Same.
        if (*gotA < kBlockSize)
            return {State::Same, {0, 0}};
    }
}

} // namespace Tandor::Folders

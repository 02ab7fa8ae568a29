#include "encoding/CleanDecoding.h"

#include "encoding/ByteCounts.h"

#include <algorithm>
#include <string>

namespace Tandor {

namespace {

constexpr std::size_t sliceBytes = 64 * 1024;
// What diff reads of a file before it judges it binary: a buffer of the file's block size.
constexpr std::size_t binaryCheckBytes = 4096;

// Where the slice from `from` ends: after the first line feed past sliceBytes. A line much longer
// than a slice is cut after a byte below 0x21 (a space, a tab, a control), which is no part of a
// multi-byte character in any of the encodings but ISO-2022-JP; ASCII is cut anywhere.
std::size_t sliceEnd(const TextEncoding &encoding, std::string_view bytes, std::size_t from)
{
    using Kind = TextEncoding::Kind;
    std::size_t least = from + sliceBytes;
    if (least >= bytes.size())
        return bytes.size();
    if (encoding.kind() == Kind::ASCII)
        return least;
    if (encoding.kind() == Kind::ISO2022JP) {
        // The slice starts in a one-byte set; its designations (ESC $ @, ESC $ B against
        // ESC ( B, ESC ( J) are followed up to each line feed in turn.
        bool twoByte = false;
        std::size_t scanned = from;
        while (least < bytes.size()) {
            const std::size_t lineFeed = bytes.find('\n', least);
            if (lineFeed == std::string_view::npos)
                return bytes.size();
            for (std::size_t esc = bytes.find('\x1b', scanned); esc < lineFeed;
                 esc = bytes.find('\x1b', esc + 1)) {
                const std::string_view sequence = bytes.substr(esc, 3);
                if (sequence == "\x1b$@" || sequence == "\x1b$B")
                    twoByte = true;
                else if (sequence == "\x1b(B" || sequence == "\x1b(J")
                    twoByte = false;
            }
            scanned = lineFeed;
            if (!twoByte)
                return lineFeed + 1;
            least = lineFeed + 1;
        }
        return bytes.size();
    }
    const std::string_view near = bytes.substr(least, 3 * sliceBytes);
    if (const std::size_t lineFeed = near.find('\n'); lineFeed != std::string_view::npos)
        return least + lineFeed + 1;
    const auto separator =
        std::find_if(bytes.begin() + std::ptrdiff_t(least), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x21; });
    return separator == bytes.end() ? bytes.size() : std::size_t(separator - bytes.begin()) + 1;
}

} // namespace

bool decodesCleanly(const TextEncoding &encoding, std::string_view bytes, std::stop_token stop)
{
    using Kind = TextEncoding::Kind;
    // Both are seven-bit encodings: a byte beyond ASCII is a fault at once.
    const bool sevenBit = encoding.kind() == Kind::ASCII || encoding.kind() == Kind::ISO2022JP;
    U16StringBuffer buffer;
    for (std::size_t from = 0; from < bytes.size();) {
        if (stop.stop_requested())
            return false;
        const std::size_t to = sliceEnd(encoding, bytes, from);
        const std::string_view slice = bytes.substr(from, to - from);
        if (sevenBit && ByteCounts::beyondAscii(slice.data(), slice.size()) > 0)
            return false;
        if (encoding.kind() != Kind::ASCII && encoding.decode(slice, buffer) > 0)
            return false;
        from = to;
    }
    return true;
}

bool looksBinary(std::string_view bytes)
{
    // find, not memchr: an empty view may hold a null pointer, which memchr must not be given.
    const std::string_view first = bytes.substr(0, binaryCheckBytes);
    return first.find('\0') != std::string_view::npos;
}

} // namespace Tandor

#include "encoding/CleanDecoding.h"

#include "encoding/ByteCounts.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Tandor {

namespace {

constexpr std::size_t sliceBytes = 64 * 1024;
// What diff reads of a file before it judges it binary: a buffer of the file's block size.
constexpr std::size_t binaryCheckBytes = 4096;

class ReusedBuffer final : public Utf16Buffer
{
public:
    char16_t *resize(std::size_t units) override
    {
        text.resize(units);
        return text.data();
    }
    std::u16string text;
};

// Whether ISO-2022-JP bytes leave a two-byte set designated at their end: their last designation
// (ESC $ @, ESC $ B against ESC ( B, ESC ( J) says so; none leaves the one-byte set they began in.
bool endsInTwoByteSet(std::string_view bytes)
{
    for (std::size_t end = bytes.size(); end > 0;) {
        const std::size_t esc = bytes.rfind('\x1b', end - 1);
        if (esc == std::string_view::npos)
            return false;
        const std::string_view sequence = bytes.substr(esc, 3);
        if (sequence == "\x1b$@" || sequence == "\x1b$B")
            return true;
        if (sequence == "\x1b(B" || sequence == "\x1b(J")
            return false;
        end = esc;
    }
    return false;
}

// Where the slice from `from` ends.
std::size_t sliceEnd(const TextEncoding &encoding, std::string_view bytes, std::size_t from)
{
    const bool iso2022 = encoding.kind() == TextEncoding::Kind::ISO2022JP;
    std::size_t least = from + sliceBytes;
    while (least < bytes.size()) {
        const std::size_t lineFeed = bytes.find('\n', least);
        if (lineFeed == std::string_view::npos)
            return bytes.size();
        if (!iso2022 || !endsInTwoByteSet(bytes.substr(from, lineFeed + 1 - from)))
            return lineFeed + 1;
        least = lineFeed + 1;
    }
    return bytes.size();
}

} // namespace

bool decodesCleanly(const TextEncoding &encoding, std::string_view bytes, std::stop_token stop)
{
    using Kind = TextEncoding::Kind;
    // Both are seven-bit encodings: a byte beyond ASCII is a fault at once.
    if ((encoding.kind() == Kind::ASCII || encoding.kind() == Kind::ISO2022JP) &&
        ByteCounts::beyondAscii(bytes.data(), bytes.size()) > 0)
        return false;
    if (encoding.kind() == Kind::ASCII)
        return true;
    ReusedBuffer buffer;
    for (std::size_t from = 0; from < bytes.size();) {
        if (stop.stop_requested())
            return false;
        const std::size_t to = sliceEnd(encoding, bytes, from);
        if (encoding.decode(bytes.substr(from, to - from), buffer) > 0)
            return false;
        from = to;
    }
    return true;
}

bool looksBinary(std::string_view bytes)
{
    const std::string_view first = bytes.substr(0, binaryCheckBytes);
    return std::memchr(first.data(), 0, first.size()) != nullptr;
}

} // namespace Tandor

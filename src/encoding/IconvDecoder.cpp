#include "encoding/IconvDecoder.h"

#include "encoding/ByteClasses.h"
#include "encoding/ByteEscapes.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

namespace Tandor {

using namespace ByteClasses;

namespace {

const char *nativeUtf16()
{
    return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";
}

const iconv_t kNoConversion = reinterpret_cast<iconv_t>(-1);

unsigned char byteAt(std::string_view bytes, std::size_t pos)
{
    return static_cast<unsigned char>(bytes[pos]);
}

// Length of the longest start of a well-formed UTF-8 sequence at pos, at least one byte: the
// whole sequence when it is well formed, else its maximal ill-formed subpart. Examples: E2 82 AC
// gives 3, E2 82 41 gives 2 (E2 82), E0 80 gives 1.
std::size_t utf8PrefixLength(std::string_view bytes, std::size_t pos)
{
    const unsigned char lead = byteAt(bytes, pos);
    if (lead < 0xC2 || lead > 0xF4)
        return 1;
    const std::size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead == 0xE0)
        low = 0xA0;
    else if (lead == 0xED)
        high = 0x9F;
    else if (lead == 0xF0)
        low = 0x90;
    else if (lead == 0xF4)
        high = 0x8F;
    std::size_t taken = 1;
    while (taken < length && pos + taken < bytes.size()) {
        const unsigned char b = byteAt(bytes, pos + taken);
        if (b < low || b > high)
            break;
        ++taken;
        low = 0x80;
        high = 0xBF;
    }
    return taken;
}

// Length of the EUC-JP sequence starting at pos as far as its bytes are well formed, at least one
// byte.
std::size_t eucJpPrefixLength(std::string_view bytes, std::size_t pos)
{
    const unsigned char lead = byteAt(bytes, pos);
    auto eucAt = [&](std::size_t i) { return i < bytes.size() && isEucByte(byteAt(bytes, i)); };
    if (lead == 0x8E) {
        const bool kana = pos + 1 < bytes.size() && byteAt(bytes, pos + 1) >= 0xA1 &&
                          byteAt(bytes, pos + 1) <= 0xDF;
        return kana ? 2 : 1;
    }
    if (lead == 0x8F)
        return !eucAt(pos + 1) ? 1 : !eucAt(pos + 2) ? 2 : 3;
    if (isEucByte(lead))
        return eucAt(pos + 1) ? 2 : 1;
    return 1;
}

} // namespace

// The UTF-16 result, written in place by iconv into the caller's buffer. Sized to the input
// length at the start: no charset here yields more UTF-16 units than it consumes bytes, so it
// rarely has to grow.
class IconvDecoder::Output
{
public:
    Output(Utf16Buffer &buffer, std::size_t capacity)
        : m_buffer(buffer)
        , m_data(buffer.resize(capacity))
        , m_capacity(capacity)
    {
    }

    char16_t *cursor() { return m_data + m_size; }
    std::size_t room() const { return m_capacity - m_size; }
    void advanceTo(const char16_t *end) { m_size = static_cast<std::size_t>(end - m_data); }
    void reserve(std::size_t units)
    {
        if (room() >= units)
            return;
        m_capacity = std::max(m_capacity * 2, m_size + units);
        m_data = m_buffer.resize(m_capacity);
    }
    void put(char16_t unit)
    {
        reserve(1);
        m_data[m_size++] = unit;
    }
    std::size_t finish()
    {
        m_buffer.resize(m_size);
        return m_size;
    }

private:
    Utf16Buffer &m_buffer;
    char16_t *m_data;
    std::size_t m_capacity;
    std::size_t m_size = 0;
};

IconvDecoder::IconvDecoder(const char *charset, Structure structure)
    : m_cd(iconv_open(nativeUtf16(), charset))
    , m_structure(structure)
{
}

IconvDecoder::~IconvDecoder()
{
    if (m_cd != kNoConversion)
        iconv_close(m_cd);
}

std::size_t IconvDecoder::decode(std::string_view bytes, Utf16Buffer &buffer)
{
    Output out(buffer, bytes.size());
    std::size_t pos = 0;
    while (true) {
        pos = writeDirect(bytes, pos, out);
        if (pos == bytes.size())
            break;
        pos = convertRun(bytes, pos, out);
    }
    return out.finish();
}

// Writes what needs no converter, from pos on: runs of ASCII (except in ISO-2022-JP, where
// escape sequences change what the bytes mean) and the escapes of malformed sequences. Returns the
// position of the first sequence for iconv, or the end. Keeps a text of plain ASCII, and binary
// data full of errors, from paying for an iconv call per character.
std::size_t IconvDecoder::writeDirect(std::string_view bytes, std::size_t pos, Output &out)
{
    const std::size_t size = bytes.size();
    const bool copyAscii = m_structure != Structure::Iso2022Jp || m_cd == kNoConversion;
    out.reserve(size - pos);
    char16_t *dst = out.cursor();
    while (pos < size) {
        const unsigned char b = byteAt(bytes, pos);
        if (isAscii(b)) {
            if (!copyAscii)
                break;
            *dst++ = b;
            ++pos;
            continue;
        }
        // Without a converter nothing but ASCII can be read.
        const std::size_t length =
            m_cd == kNoConversion ? invalidLength(bytes, pos) : malformedLength(bytes, pos);
        if (length == 0)
            break;
        const std::size_t end = pos + std::min(length, size - pos);
        m_invalidBytes += end - pos;
        for (; pos < end; ++pos)
            *dst++ = ByteEscapes::of(byteAt(bytes, pos));
    }
    out.advanceTo(dst);
    return pos;
}

// Whether the bytes are the start of an ISO-2022-JP escape sequence cut off by their end: ESC,
// ESC (, ESC $ or ESC $ (.
bool IconvDecoder::isCutEscape(std::string_view tail)
{
    return tail == "\x1b" || tail == "\x1b(" || tail == "\x1b$" || tail == "\x1b$(";
}

// Converts from pos on through iconv up to the end or the first invalid sequence, whose bytes it
// escapes. Returns the position after that sequence.
std::size_t IconvDecoder::convertRun(std::string_view bytes, std::size_t pos, Output &out)
{
    char *in = const_cast<char *>(bytes.data()) + pos;
    std::size_t inLeft = bytes.size() - pos;
    while (true) {
        out.reserve(inLeft);
        char *dst = reinterpret_cast<char *>(out.cursor());
        std::size_t dstLeft = out.room() * sizeof(char16_t);
        const std::size_t result = iconv(m_cd, &in, &inLeft, &dst, &dstLeft);
        const int error = errno;
        out.advanceTo(reinterpret_cast<char16_t *>(dst));
        if (result != static_cast<std::size_t>(-1))
            return bytes.size();
        if (error == E2BIG) {
            out.reserve(out.room() + inLeft + 16);
            continue;
        }
        const std::size_t failed = static_cast<std::size_t>(in - bytes.data());
        // glibc's ISO-2022-JP asks for three bytes after every ESC near the end, even when the
        // next byte starts no escape sequence; such an ESC is passed through as in mid-text,
        // and the bytes after it are read as usual.
        if (error == EINVAL && m_structure == Structure::Iso2022Jp &&
            !isCutEscape(bytes.substr(failed)) && byteAt(bytes, failed) == 0x1B) {
            out.put(0x1B);
            return failed + 1;
        }
        // EINVAL: the bytes end inside a sequence. In ISO-2022-JP that is one cut character or
        // escape sequence. glibc's UTF-8 also says so of a cut five-byte form (F8-FB), which
        // is no character at all, so elsewhere only the invalid start is skipped.
        if (error == EINVAL && m_structure == Structure::Iso2022Jp) {
            escape(bytes, failed, bytes.size(), out);
            return bytes.size();
        }
        if (m_structure == Structure::Iso2022Jp)
            followDesignations(bytes, failed);
        const std::size_t end = failed + std::min(invalidLength(bytes, failed), inLeft);
        escape(bytes, failed, end, out);
        return end;
    }
}

// Length of the malformed sequence at pos, a byte that cannot start a character or a start
// without the bytes it needs; 0 when the bytes are well formed and only iconv can tell whether
// they stand for a character. Prerequisite: the byte at pos is not ASCII.
std::size_t IconvDecoder::malformedLength(std::string_view bytes, std::size_t pos) const
{
    const unsigned char b = byteAt(bytes, pos);
    const bool hasNext = pos + 1 < bytes.size();
    switch (m_structure) {
    case Structure::Utf8: {
        const std::size_t length = b >= 0xC2 && b <= 0xDF   ? 2
                                   : b >= 0xE0 && b <= 0xEF ? 3
                                   : b >= 0xF0 && b <= 0xF4 ? 4
                                                            : 1;
        const std::size_t wellFormed = utf8PrefixLength(bytes, pos);
        return length > 1 && wellFormed == length ? 0 : wellFormed;
    }
    case Structure::ShiftJis:
        if (isShiftJisLead(b))
            return hasNext && isShiftJisTrail(byteAt(bytes, pos + 1)) ? 0 : 1;
        return b >= 0xA1 && b <= 0xDF ? 0 : 1;
    case Structure::EucJp: {
        const std::size_t length = b == 0x8F ? 3 : (b == 0x8E || isEucByte(b)) ? 2 : 1;
        const std::size_t wellFormed = eucJpPrefixLength(bytes, pos);
        return length > 1 && wellFormed == length ? 0 : wellFormed;
    }
    case Structure::Iso2022Jp:
    case Structure::Ascii: break;
    }
    return 1;
}

// How many bytes from pos, where iconv found an invalid sequence, make up that sequence. In the
// Shift_JIS family an ASCII second byte is left out of it, to be read again as itself.
std::size_t IconvDecoder::invalidLength(std::string_view bytes, std::size_t pos) const
{
    const auto pairWhere = [&](auto isMember, auto isSecond) {
        return isMember(byteAt(bytes, pos)) && pos + 1 < bytes.size() &&
                       isSecond(byteAt(bytes, pos + 1))
                   ? 2u
                   : 1u;
    };
    switch (m_structure) {
    case Structure::Utf8: return utf8PrefixLength(bytes, pos);
    case Structure::ShiftJis: return pairWhere(isShiftJisLead, isConsumedTrail);
    case Structure::EucJp: return eucJpPrefixLength(bytes, pos);
    case Structure::Iso2022Jp: return m_twoByteMode ? pairWhere(isJisByte, isJisByte) : 1u;
    case Structure::Ascii: break;
    }
    return 1;
}

void IconvDecoder::escape(std::string_view bytes, std::size_t from, std::size_t to, Output &out)
{
    m_invalidBytes += to - from;
    for (std::size_t k = from; k < to; ++k)
        out.put(ByteEscapes::of(byteAt(bytes, k)));
}

// ISO-2022-JP: follows the designations in the bytes iconv has read up to end, so that an
// invalid two-byte code is skipped whole and the codes after it stay aligned.
void IconvDecoder::followDesignations(std::string_view bytes, std::size_t end)
{
    while (m_scanned < end) {
        const void *found = std::memchr(bytes.data() + m_scanned, 0x1B, end - m_scanned);
        if (!found) {
            m_scanned = end;
            break;
        }
        const std::size_t esc =
            static_cast<std::size_t>(static_cast<const char *>(found) - bytes.data());
        m_scanned = esc + 1;
        if (esc + 2 >= bytes.size())
            continue;
        const char intermediate = bytes[esc + 1];
        const char finalByte = bytes[esc + 2];
        if (intermediate == '(' && (finalByte == 'B' || finalByte == 'J'))
            m_twoByteMode = false;
        else if (intermediate == '$' && (finalByte == '@' || finalByte == 'B'))
            m_twoByteMode = true;
    }
}

} // namespace Tandor

#pragma once

#include "encoding/TextEncoding.h"

#include <iconv.h>

#include <string_view>

namespace Tandor {

// Decodes bytes to UTF-16 through one glibc iconv conversion, each byte of an invalid sequence
// kept as its escape (ByteEscapes). One object serves one decoding: it opens its own conversion, so
// the shift state of ISO-2022-JP never leaks from one text into the next.
class IconvDecoder
{
public:
    // How the bytes of the charset form characters; says where an invalid sequence ends, which
    // sequences are malformed without asking iconv, and whether ASCII may be copied as it is.
    enum class Structure { Utf8, ShiftJis, EucJp, Iso2022Jp, Ascii };

    IconvDecoder(const char *charset, Structure structure);
    ~IconvDecoder();
    IconvDecoder(const IconvDecoder &) = delete;
    IconvDecoder &operator=(const IconvDecoder &) = delete;

    // Writes the text into `out` and returns its length, which `out` then has.
    std::size_t decode(std::string_view bytes, Utf16Buffer &out);
    // How many bytes the decoding escaped.
    std::size_t invalidBytes() const { return m_invalidBytes; }

private:
    class Output;

    std::size_t writeDirect(std::string_view bytes, std::size_t pos, Output &out);
    std::size_t convertRun(std::string_view bytes, std::size_t pos, Output &out);
    static bool isCutEscape(std::string_view tail);
    std::size_t malformedLength(std::string_view bytes, std::size_t pos) const;
    std::size_t invalidLength(std::string_view bytes, std::size_t pos) const;
    void followDesignations(std::string_view bytes, std::size_t end);
    // Writes the escapes of bytes [from, to).
    void escape(std::string_view bytes, std::size_t from, std::size_t to, Output &out);

    iconv_t m_cd;
    Structure m_structure;
    // ISO-2022-JP only: whether the bytes read so far left a two-byte set designated, and how far
    // they have been scanned for escape sequences.
    bool m_twoByteMode = false;
    std::size_t m_scanned = 0;
    std::size_t m_invalidBytes = 0;
};

} // namespace Tandor

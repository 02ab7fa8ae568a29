// Decoder fuzzer: each of the eight encodings decodes the same arbitrary bytes. The result must
// be valid UTF-16 but for the escapes of undecodable bytes (lone U+DC00..U+DCFF), exactly as many
// as the decoding says, and every byte must be accounted for:
// - a non-empty input gives at least one character per longest sequence of the encoding (so no
//   run of bytes disappears); ISO-2022-JP is exempt, its escape sequences stand for nothing;
// - the bytes that can never be part of a longer sequence in the encoding come out as the same
//   characters, at least as many of each as went in (a two-byte Mac Japanese code can stand for
//   several characters, digits and full stops among them).

#include "encoding/ByteEscapes.h"
#include "encoding/TextEncoding.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

using Tandor::TextEncoding;
using Kind = TextEncoding::Kind;

void check(bool ok, Kind kind, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "decoder fuzzer: encoding %d: %s\n", int(kind), what);
        std::abort();
    }
}

struct Rule
{
    Kind kind;
    // The longest byte sequence that makes one character (0: no bound, see above).
    int longestSequence;
    // Bytes below this value always stand for themselves...
    int selfBelow;
    // ...except this one (-1: none).
    int except;
};

// UTF-8 and EUC-JP never use bytes below 0x80 inside a sequence; the Shift_JIS family uses
// 0x40-0x7E as second bytes; JIS X 0212 pairs bytes from 0x21 up; ISO-2022-JP keeps control
// characters and space in every character set, and ESC starts its escape sequences.
constexpr std::array<Rule, 8> kRules{{
    {Kind::UTF8, 4, 0x80, -1},
    {Kind::ShiftJIS, 2, 0x40, -1},
    {Kind::MacJapanese, 2, 0x40, -1},
    {Kind::EUCJP, 3, 0x80, -1},
    {Kind::JISX0212, 2, 0x21, -1},
    {Kind::ISO2022JP, 0, 0x21, 0x1B},
    {Kind::CP932, 2, 0x40, -1},
    {Kind::ASCII, 1, 0x80, -1},
}};

class StringBuffer final : public Tandor::Utf16Buffer
{
public:
    char16_t *resize(std::size_t units) override
    {
        text.resize(units);
        return text.data();
    }
    std::u16string text;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::array<std::size_t, 0x80> bytesIn{};
    for (const uint8_t c : bytes) {
        if (c < 0x80)
            ++bytesIn[c];
    }
    for (const Rule &rule : kRules) {
        StringBuffer out;
        const std::size_t invalid = TextEncoding::predefined(rule.kind).decode(bytes, out);
        const std::u16string &text = out.text;
        std::array<std::size_t, 0x80> charsOut{};
        std::size_t characters = 0;
        std::size_t escapes = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char16_t u = text[i];
            if (u >= 0xD800 && u <= 0xDBFF) {
                check(i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF,
                      rule.kind, "high surrogate without its low one");
                ++i;
            } else if (Tandor::ByteEscapes::isEscape(u, 0)) {
                ++escapes;
            } else {
                check(u < 0xDC00 || u > 0xDFFF, rule.kind, "low surrogate alone");
            }
            if (u < 0x80)
                ++charsOut[u];
            ++characters;
        }
        check(escapes == invalid, rule.kind, "escapes other than the bytes said to be invalid");
        if (rule.longestSequence > 0) {
            check(characters * std::size_t(rule.longestSequence) >= size, rule.kind,
                  "fewer characters than the bytes can make");
        }
        if (rule.kind == Kind::ASCII)
            check(characters == size, rule.kind, "ASCII: not one character per byte");
        for (int c = 0; c < rule.selfBelow; ++c) {
            if (c != rule.except)
                check(charsOut[c] >= bytesIn[c], rule.kind,
                      "a byte that stands for itself got lost");
        }
    }
    return 0;
}

/*
 * Makes a one-line text of a name's bytes. ASCII is handled first, byte by byte; from 0x80 up,
 * utf8Length decides whether a whole sequence is decoded or a single byte is escaped.
 */
#include "folder_window/EntryName.h"

namespace Tandor {

namespace {

// The length of the valid UTF-8 sequence at `i`, 0 when none starts there (overlong forms,
// surrogates and code points beyond U+10FFFF are not valid).
int utf8Length(const QByteArray &s, qsizetype i)
{
    const auto byte = [&](qsizetype k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b = byte(i);
    int length = 0;
    char32_t cp = 0;
    // 0xC0 and 0xC1 could only start overlong forms, so two-byte sequences need no minimum below.
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        cp = b & 0x07;
    } else {
        return 0;
    }
    // Checked before the loop reads the continuation bytes, as a name may end inside a sequence.
    if (i + length > s.size())
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    // E0 80 80 has the right shape but decodes to 0, below 0x800, and is refused.
    const char32_t least = length == 3 ? 0x800 : 0x10000;
    if ((length > 2 && cp < least) || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
        return 0;
    return length;
}

void appendByte(QString &out, unsigned char b)
{
    static const char digits[] = "0123456789abcdef";
    out += QLatin1String("\\x");
    out += QLatin1Char(digits[b >> 4]);
    out += QLatin1Char(digits[b & 0xF]);
}

} // namespace

QString shownEntryName(const QByteArray &name)
{
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size();) {
        const auto b = static_cast<unsigned char>(name[i]);
        if (b < 0x80) {
            switch (b) {
            case '\n': out += QLatin1String("\\n"); break;
            case '\t': out += QLatin1String("\\t"); break;
            case '\r': out += QLatin1String("\\r"); break;
            // Doubled so that a name holding a backslash and an "n" does not read like one holding
            // a newline.
            case '\\': out += QLatin1String("\\\\"); break;
            default:
                if (b < 0x20 || b == 0x7F)
                    appendByte(out, b);
                else
                    out += QLatin1Char(char(b));
            }
            ++i;
            continue;
        }
        const int length = utf8Length(name, i);
        // Only one byte is passed over, so the next may start a valid sequence or be plain ASCII:
        // E2 82 41 shows as \xe2\x82A.
        if (length == 0) {
            appendByte(out, b);
            ++i;
            continue;
        }
        out += QString::fromUtf8(name.constData() + i, length);
        i += length;
    }
    return out;
}

} // namespace Tandor

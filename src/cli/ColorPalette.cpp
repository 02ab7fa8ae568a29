/*
 * Parses the text of a --palette value into the sequences that start and end colours. The parser
 * walks the text once with a single position, which the value reader moves forward and leaves on
 * the character that stopped it, so the parser can tell a separator from the end. Values are
 * written straight into a palette that starts with the defaults, through a table from labels to
 * its fields. The first error abandons that palette, and the caller gets no value, only the
 * messages.
 */
#include "ColorPalette.h"

#include <array>
#include <utility>

namespace Tandor::Cli {

namespace {

// Reads one value from text[at] on, with its escapes, up to a colon or the end (or an equals
// sign when equalsEnds); at is left on the character that ended it. False on a bad escape.
bool readValue(std::string_view text, std::size_t &at, bool equalsEnds, std::string &value)
{
    // Ground takes plain characters and is the one state that can end a value successfully. The
    // others are inside an escape and either fail or come back to Ground.
    enum class State { Ground, Backslash, Octal, Hex, Caret };
    State state = State::Ground;
    // Holds the code of a numeric escape while its digits come in. The number of digits is not
    // limited, and bits beyond a char drop out: \400 ends as 0.
    char number = 0;
    // Past the end this yields '\0', so each state meets the end of the text as one more character
    // and nothing is read outside the view.
    const auto peek = [&] { return at < text.size() ? text[at] : '\0'; };
    for (;;) {
        const char c = peek();
        switch (state) {
        case State::Ground:
            if (c == ':' || c == '\0' || (c == '=' && equalsEnds))
                return true;
            ++at;
            if (c == '\\')
                state = State::Backslash;
            else if (c == '^')
                state = State::Caret;
            else
                value += c;
            break;
        case State::Backslash:
            if (c == '\0')
                return false;
            ++at;
            if (c >= '0' && c <= '7') {
                state = State::Octal;
                number = char(c - '0');
                break;
            }
            if (c == 'x' || c == 'X') {
                state = State::Hex;
                number = 0;
                break;
            }
            // A character without a meaning of its own stands for itself, which is how a value can
            // contain a colon (\:) or a backslash.
            switch (c) {
            case 'a': value += '\a'; break;
            case 'b': value += '\b'; break;
            case 'e': value += '\33'; break;
            case 'f': value += '\f'; break;
            case 'n': value += '\n'; break;
            case 'r': value += '\r'; break;
            case 't': value += '\t'; break;
            case 'v': value += '\v'; break;
            case '?': value += '\177'; break;
            case '_': value += ' '; break;
            default: value += c; break;
            }
            state = State::Ground;
            break;
        case State::Octal:
            // The first character that is not an octal digit completes the number but is not
            // consumed, so Ground reads it next. For \033m the number goes 0, 3, 27, then ESC is
            // appended and m follows as plain text.
            if (c < '0' || c > '7') {
                value += number;
                state = State::Ground;
            } else {
                number = char((number << 3) + (c - '0'));
                ++at;
            }
            break;
        case State::Hex: {
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            // With no digit after \x the number is still 0, so a NUL character is appended.
            if (digit < 0) {
                value += number;
                state = State::Ground;
            } else {
                number = char((number << 4) + digit);
                ++at;
            }
            break;
        }
        case State::Caret:
            state = State::Ground;
            if (c >= '@' && c <= '~') {
                // Keeps the low five bits: ^[ is 0x5b, which becomes 0x1b, the escape character.
                value += char(c & 037);
                ++at;
            } else if (c == '?') {
                // diff leaves the question mark to be read again, as itself.
                value += '\177';
            } else {
                // Reached for a caret at the end of the text too, since peek then gives '\0'.
                return false;
            }
            break;
        }
    }
}

} // namespace

std::optional<ColorPalette> ColorPalette::parse(std::string_view text,
                                                std::vector<std::string> &messages)
{
    ColorPalette palette;
    std::string ignored;
    const std::array<std::pair<std::string_view, std::string *>, 8> names{{
        {"lc", &palette.left},
        {"rc", &palette.right},
        {"ec", &ignored}, // diff reads an end sequence but always ends a colour with rs
        {"rs", &palette.reset},
        {"hd", &palette.header},
        {"ad", &palette.add},
        {"de", &palette.remove},
        {"ln", &palette.lineNumber},
    }};
    const auto fail = [&messages] {
        messages.emplace_back("unparsable value for --palette");
        return std::nullopt;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        // Values stop on their colon without consuming it, so it is skipped here, and empty
        // entries as in "::" pass unnoticed.
        if (text[at] == ':') {
            ++at;
            continue;
        }
        if (text[at] == '*') {
            ++at;
            ignored.clear();
            // The pattern has to stop at an equals sign. The end of the text is tested before
            // text[at] is read, and a stop at a colon fails.
            if (!readValue(text, at, true, ignored) || at == text.size() || text[at] != '=')
                return fail();
            ++at;
            ignored.clear();
            if (!readValue(text, at, false, ignored))
                return fail();
            continue;
        }
        // A label takes two characters, so a single one left over cannot start an entry.
        if (at + 1 == text.size())
            return fail();
        const std::string_view label = text.substr(at, 2);
        at += 2;
        if (at == text.size() || text[at++] != '=')
            return fail();
        std::string *target = nullptr;
        for (const auto &[name, value] : names) {
            if (name == label)
                target = value;
        }
        // As in diff, a value that cannot be read names its label as unknown too.
        if (target)
            target->clear();
        // readValue appends, so the default had to be cleared first: otherwise ad=33 would give
        // "3233". A label given twice keeps its last value. This failure leaves two messages, the
        // label's and then the general one.
        if (!target || !readValue(text, at, false, *target)) {
            messages.push_back("unrecognized prefix: " + std::string(label));
            return fail();
        }
    }
    return palette;
}

} // namespace Tandor::Cli

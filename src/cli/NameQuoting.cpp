/*
 * Turns a string into the form it is printed in: C escapes within double quotes for header names,
 * shell quoting for option arguments. Both functions first look for a byte that calls for quotes
 * and return a plain copy when there is none; otherwise they build the quoted form. Their rules
 * differ: `a$b` stays bare as a name but becomes `'a$b'` as an argument.
 */
#include "NameQuoting.h"

#include <cstdio>

namespace Tandor::Cli {

namespace {

// A space forces the quotes but is copied unchanged inside them; 0x7f does not force them.
bool needsNameQuotes(unsigned char c)
{
    return c < 0x20 || c == ' ' || c == '"' || c == '\\' || c >= 0x80;
}

// Characters the shell treats specially wherever they are.
bool isShellSpecial(char c)
{
    switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '!':
    case '"':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case ';':
    case '<':
    case '=':
    case '>':
    case '?':
    case '[':
    case '\\':
    case '^':
    case '`':
    case '|': return true;
    default: return false;
    }
}

// Characters that mean the same inside double quotes as in C's.
bool keepsInDoubleQuotes(char c)
{
    return !(c == '"' || c == '$' || c == '`' || c == '\\' || c == '!' ||
             static_cast<unsigned char>(c) < 0x20);
}

} // namespace

std::string quotedName(std::string_view name)
{
    bool plain = true;
    for (char c : name) {
        if (needsNameQuotes(static_cast<unsigned char>(c))) {
            plain = false;
            break;
        }
    }
    if (plain)
        return std::string(name);
    std::string quoted = "\"";
    for (char c : name) {
        // The octal branch needs the unsigned value: where char is signed, byte 0xC3 would reach
        // %03o as a negative int and print far more than three digits.
        const unsigned char byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\a': quoted += "\\a"; break;
        case '\b': quoted += "\\b"; break;
        case '\t': quoted += "\\t"; break;
        case '\n': quoted += "\\n"; break;
        case '\v': quoted += "\\v"; break;
        case '\f': quoted += "\\f"; break;
        case '\r': quoted += "\\r"; break;
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        default:
            if (byte < 0x20 || byte >= 0x80) {
                // Holds a backslash, three octal digits and the NUL. Padding to three digits keeps
                // a digit that follows in the name out of the escape: byte 1 before '2' gives
                // `\0012`.
                char octal[5];
                std::snprintf(octal, sizeof octal, "\\%03o", byte);
                quoted += octal;
            } else {
                quoted += c;
            }
        }
    }
    quoted += '"';
    return quoted;
}

std::string shellQuoted(std::string_view argument)
{
    if (argument.empty())
        return "''";
    bool special = false;
    bool singleQuote = false;
    bool doubleQuotable = true;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        const char c = argument[i];
        const bool alone = argument.size() == 1;
        // Position matters for these four: `~a` is quoted, `a~` and `{a}` are not, a lone `{` is.
        if (isShellSpecial(c) || ((c == '#' || c == '~') && i == 0) ||
            ((c == '{' || c == '}') && alone))
            special = true;
        if (c == '\'')
            singleQuote = true;
        else if (!keepsInDoubleQuotes(c))
            doubleQuotable = false;
    }
    if (!special)
        return std::string(argument);
    // `it's` becomes `"it's"`, but `it's $5` falls through, since a shell would expand the `$`
    // within double quotes.
    if (singleQuote && doubleQuotable)
        return '"' + std::string(argument) + '"';
    std::string quoted = "'";
    for (char c : argument) {
        // Nothing can be escaped within single quotes, so they are closed, an escaped quote is
        // written and they are opened again: `a'$b` gives `'a'\''$b'`.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

} // namespace Tandor::Cli

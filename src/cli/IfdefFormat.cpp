/*
 * Merges two compared texts into one output, steered by small format strings for groups of lines
 * and for single lines. The formats are settled first, so that each has a value. Then the hunks
 * are walked in order, and each hunk and each stretch between hunks becomes one group with a line
 * range in either text. A recursive parser reads the group's format from left to right and writes
 * as it goes; its line directives run a line format over the range. Both levels share the number
 * and character conversions, and a % that starts no valid directive is written as it stands.
 */
#include "IfdefFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>

namespace Tandor::Cli {

// Old lines end up under #ifndef and new lines under #ifdef, so defining the macro selects the new
// text. No line break stands between %< or %> and the directive after it, because the line formats
// are expected to bring the line ends.
std::array<std::string, 4> IfdefFormats::forMacro(const std::string &name)
{
    return {"%=", "#ifndef " + name + "\n%<#endif /* ! " + name + " */\n",
            "#ifdef " + name + "\n%>#endif /* " + name + " */\n",
            "#ifndef " + name + "\n%<#else /* " + name + " */\n%>#endif /* " + name + " */\n"};
}

IfdefFormats IfdefFormats::settled() const
{
    IfdefFormats formats = *this;
    for (std::optional<std::string> &line : formats.lines) {
        // An empty format that was given is kept and prints nothing for its lines; just an absent
        // one gets the default. The default writes its own LF, so a last line without a line end
        // gains one.
        if (!line)
            line = "%l\n";
    }
    // This refers into the copy being filled, so Changed must be filled last: filled earlier, its
    // joined text would become the default for Old and New. With Changed given as "[%<|%>]", a
    // pure deletion uses it too, and its %> writes no lines.
    const std::optional<std::string> &changed = formats.group(LineGroup::Changed);
    if (!formats.group(LineGroup::Old))
        formats.group(LineGroup::Old) = changed ? *changed : "%<";
    if (!formats.group(LineGroup::New))
        formats.group(LineGroup::New) = changed ? *changed : "%>";
    if (!formats.group(LineGroup::Unchanged))
        formats.group(LineGroup::Unchanged) = "%=";
    // If Old alone was given, as "-%<", New is "%>" by now and Changed becomes "-%<%>".
    if (!changed)
        formats.group(LineGroup::Changed) =
            *formats.group(LineGroup::Old) + *formats.group(LineGroup::New);
    return formats;
}

// Judges the formats by their text without running them. A format such as "%=%=" with an empty
// line format counts as showing something although it prints nothing, which costs no more than a
// needless pass.
bool IfdefFormats::silentWhenSame() const
{
    const std::string &unchanged = group(LineGroup::Unchanged);
    return unchanged.empty() || (unchanged == "%=" && line(LineKind::Unchanged).empty());
}

namespace {

// A group's lines of one text: [from, upto), 0-based.
struct Group
{
    const TextLines *text;
    int32_t from;
    // Equal to from when the group has no lines in this text; from then tells where they would
    // stand.
    int32_t upto;
};

// False for the '\0' that at() gives past the end, which is what stops the digit loops there.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Holds references to everything it works on, so the writer, texts and formats must outlive it.
class IfdefWriter
{
public:
    IfdefWriter(LineWriter &writer, const ComparedTexts &texts, const IfdefFormats &formats)
        : m_writer(writer)
        , m_out(writer.out())
        , m_texts(texts)
        , m_formats(formats)
    {
    }

    void write()
    {
        // The first line of each text that no group has covered yet.
        int32_t next0 = 0;
        int32_t next1 = 0;
        for (const Hunk &hunk : m_texts.hunks) {
            // Either side alone is enough: ignorable changes have no hunk, so the stretch between
            // two hunks can differ in length between the texts. %= takes its lines from A.
            if (next0 < hunk.first0 || next1 < hunk.first1)
                group(LineGroup::Unchanged, next0, hunk.first0, next1, hunk.first1);
            const bool deletes = hunk.last0 >= hunk.first0;
            const bool inserts = hunk.last1 >= hunk.first1;
            next0 = hunk.last0 + 1;
            next1 = hunk.last1 + 1;
            group(deletes && inserts ? LineGroup::Changed
                  : deletes          ? LineGroup::Old
                                     : LineGroup::New,
                  hunk.first0, next0, hunk.first1, next1);
        }
        // The rest after the last hunk, or both whole texts when there are no hunks.
        const auto size0 = int32_t(m_texts.a.size());
        const auto size1 = int32_t(m_texts.b.size());
        if (next0 < size0 || next1 < size1)
            group(LineGroup::Unchanged, next0, size0, next1, size1);
    }

private:
    void group(LineGroup kind, int32_t from0, int32_t upto0, int32_t from1, int32_t upto1)
    {
        const Group groups[2] = {{&m_texts.a, from0, upto0}, {&m_texts.b, from1, upto1}};
        // With '\0' as the end character, a ':' or ')' at the top level is ordinary text.
        formatGroup(true, m_formats.group(kind), 0, '\0', groups);
    }

    // Lets the parsers look past the end without checking the length first.
    static char at(std::string_view format, std::size_t i)
    {
        return i < format.size() ? format[i] : '\0';
    }

    // The value of a group letter (e, f, l, m, n for A's group; E, F, L, M, N for B's), 1-based
    // line numbers; nothing for another character.
    static std::optional<int64_t> letterValue(const Group *groups, char letter)
    {
        const Group *g = groups;
        if (letter >= 'A' && letter <= 'Z') {
            ++g;
            letter = char(letter - 'A' + 'a');
        }
        // For lines from 3 up to 5, f is 4, l is 5, n is 2, e is 3 and m is 6. An empty group at 3
        // gives f as 4 and l as 3.
        switch (letter) {
        case 'e': return g->from;
        case 'f': return int64_t(g->from) + 1;
        case 'l': return g->upto;
        case 'm': return int64_t(g->upto) + 1;
        case 'n': return g->upto - g->from;
        default: return std::nullopt;
        }
    }

    // Writes (when `write` is set) format from i on up to the first endChar outside a nested
    // conditional, or its end; returns where it stopped.
    std::size_t formatGroup(bool write, std::string_view format, std::size_t i, char endChar,
                            const Group *groups)
    {
        for (char c; (c = at(format, i)) != endChar && c != '\0';) {
            // The place to return to when the directive turns out to be invalid: the % is then
            // written alone and the characters after it are read again as text.
            const std::size_t afterPercent = ++i;
            if (c == '%') {
                c = at(format, i++);
                switch (c) {
                case '%': break;
                case '(': {
                    // A malformed conditional fails before its branches are run, so nothing has
                    // been written when the % is put out instead.
                    const std::optional<std::size_t> end = conditional(write, format, i, groups);
                    if (end) {
                        i = *end;
                        continue;
                    }
                    c = '%';
                    i = afterPercent;
                    break;
                }
                case '<': lines(write, LineKind::Old, groups[0]); continue;
                case '=': lines(write, LineKind::Unchanged, groups[0]); continue;
                case '>': lines(write, LineKind::New, groups[1]); continue;
                default:
                    if (const std::optional<std::size_t> end =
                            printfConversion(write, format, i - 2, nullptr, 0, groups)) {
                        i = *end;
                        continue;
                    }
                    c = '%';
                    i = afterPercent;
                    break;
                }
            }
            if (write)
                m_out.put(c);
        }
        return i;
    }

    // %(A=B?THEN:ELSE) from just after its parenthesis: nothing when it is malformed before
    // THEN, else where it ends.
    std::optional<std::size_t> conditional(bool write, std::string_view format, std::size_t i,
                                           const Group *groups)
    {
        uint64_t values[2] = {};
        for (int k = 0; k < 2; ++k) {
            if (isDigit(at(format, i))) {
                uint64_t value = 0;
                for (; isDigit(at(format, i)); ++i) {
                    const auto digit = uint64_t(at(format, i) - '0');
                    // Tests before multiplying, so value * 10 + digit cannot wrap round. A number
                    // too large for 64 bits makes the conditional malformed.
                    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10)
                        return std::nullopt;
                    value = value * 10 + digit;
                }
                values[k] = value;
            } else {
                const std::optional<int64_t> value = letterValue(groups, at(format, i));
                if (!value)
                    return std::nullopt;
                values[k] = uint64_t(*value);
                ++i;
            }
            // A '=' must follow the first value and a '?' the second.
            if (at(format, i++) != "=?"[k])
                return std::nullopt;
        }
        const bool equal = values[0] == values[1];
        // Both branches are parsed even though at most one writes, since parsing is what finds
        // their ends past nested conditionals. For "%(n=1?one:%(n=2?two:many))" and two lines,
        // "one" is skipped and the inner conditional writes "two". A format that ends early is
        // accepted and simply stops there.
        i = formatGroup(write && equal, format, i, ':', groups);
        if (at(format, i) != '\0') {
            i = formatGroup(write && !equal, format, i + 1, ')', groups);
            if (at(format, i) != '\0')
                ++i;
        }
        return i;
    }

    // A printf-like conversion at format[percent] ("%"): %[-'0]*[0-9]*(.[0-9]*)?c'C' or with d, o,
    // x, X and a letter: a group letter with groups, n (the number of line `line` of text)
    // without. Nothing when it is none of these, else where it ends.
    std::optional<std::size_t> printfConversion(bool write, std::string_view format,
                                                std::size_t percent, const TextLines *text,
                                                int32_t line, const Group *groups)
    {
        std::size_t i = percent + 1;
        char c;
        // Each of these loops leaves in c the first character it does not take, with i just past
        // it.
        while ((c = at(format, i++)) == '-' || c == '\'' || c == '0')
            continue;
        while (isDigit(c))
            c = at(format, i++);
        if (c == '.') {
            while (isDigit(c = at(format, i++)))
                continue;
        }
        if (c == '\0')
            return std::nullopt;
        // From here i is two past the end of the flags, width and precision, which the substr
        // below relies on.
        const char letter = at(format, i++);
        switch (c) {
        case 'c': {
            if (letter != '\'')
                return std::nullopt;
            char value = 0;
            const std::optional<std::size_t> end = charLiteral(format, i, value);
            if (!end)
                return std::nullopt;
            if (write)
                m_out.put(value);
            return end;
        }
        case 'd':
        case 'o':
        case 'x':
        case 'X': {
            std::optional<int64_t> value;
            // groups is null when text is set, so letterValue must not be reached from a line
            // format.
            if (text)
                value = letter == 'n' ? std::optional<int64_t>(int64_t(line) + 1) : std::nullopt;
            else
                value = letterValue(groups, letter);
            if (!value)
                return std::nullopt;
            // For "%5dn", i - percent - 2 is 2, which keeps "%5" and makes "%5lld"; the group
            // letter is dropped.
            if (write) {
                // The flags, width and precision as given, the conversion for a long long.
                const std::string printf =
                    std::string(format.substr(percent, i - percent - 2)) + "ll" + c;
                char small[64];
                const int length =
                    std::snprintf(small, sizeof small, printf.c_str(), (long long)*value);
                // snprintf returns the length the whole number needs, even if it was cut. Zero is
                // possible, as for "%.0dn" with no lines, and writes nothing.
                if (length > 0 && std::size_t(length) < sizeof small) {
                    m_out.write(small, length);
                } else if (length > 0) {
                    // A width wider than the buffer.
                    std::string number(std::size_t(length) + 1, '\0');
                    std::snprintf(number.data(), number.size(), printf.c_str(), (long long)*value);
                    m_out.write(number.data(), length);
                }
            }
            return i;
        }
        default: return std::nullopt;
        }
    }

    // A character literal after its opening quote: C' or \OOO' (1 to 3 octal digits).
    static std::optional<std::size_t> charLiteral(std::string_view format, std::size_t i,
                                                  char &value)
    {
        const std::size_t start = i;
        const char c = at(format, i++);
        if (c == '\0' || c == '\'')
            return std::nullopt;
        if (c != '\\') {
            value = c;
            if (at(format, i++) != '\'')
                return std::nullopt;
            return i;
        }
        // "\012'" goes through 0 and 1 to 10, a line feed. The end of the format is no octal
        // digit, so a missing closing quote fails too. A backslash itself has to be given as \134,
        // because a quote right after it leaves no digits.
        value = 0;
        for (char d; (d = at(format, i++)) != '\'';) {
            if (d < '0' || d > '7')
                return std::nullopt;
            value = char(8 * value + (d - '0'));
        }
        // i is past the closing quote and start is at the backslash, so those two are taken off.
        const std::size_t digits = i - start - 2;
        if (digits < 1 || digits > 3)
            return std::nullopt;
        return i;
    }

    // Writes the group's lines, each through the line format of the kind.
    void lines(bool write, LineKind kind, const Group &group)
    {
        if (!write)
            return;
        const std::string_view format = m_formats.line(kind);
        const TextLines &text = *group.text;
        for (int32_t line = group.from; line < group.upto; ++line) {
            for (std::size_t i = 0; i < format.size();) {
                // The characters up to the next directive, at once.
                const std::size_t percent = std::min(format.find('%', i), format.size());
                // When no % is left, percent is the format's size and the rest is copied in one
                // go.
                if (percent > i) {
                    m_out.write(format.data() + i, std::streamsize(percent - i));
                    i = percent;
                    continue;
                }
                char c = format[i++];
                const std::size_t afterPercent = i;
                if (c == '%') {
                    c = at(format, i++);
                    switch (c) {
                    case '%': break;
                    case 'l': m_writer.text(text.body(std::size_t(line))); continue;
                    case 'L':
                        m_writer.text(text.body(std::size_t(line)));
                        // Repeats the line's own ending, where %l leaves it out.
                        m_out << text.ending(std::size_t(line));
                        continue;
                    default:
                        if (const std::optional<std::size_t> end =
                                printfConversion(true, format, i - 2, &text, line, nullptr)) {
                            i = *end;
                            continue;
                        }
                        c = '%';
                        i = afterPercent;
                        break;
                    }
                }
                m_out.put(c);
            }
        }
    }

    LineWriter &m_writer;
    std::ostream &m_out;
    const ComparedTexts &m_texts;
    const IfdefFormats &m_formats;
};

} // namespace

// Expects formats that settled() has filled, since they are used here without defaults.
void writeIfdefFormat(LineWriter &writer, const ComparedTexts &texts, const IfdefFormats &formats)
{
    IfdefWriter(writer, texts, formats).write();
}

} // namespace Tandor::Cli

// The output formats after diff's first four (side by side, ed, forward ed, RCS, if-then-else,
// the palette) on small texts, against outputs worked out by hand from diff's rules.
#include "FileComparison.h"
#include "InputFile.h"
#include "Options.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace Tandor::Cli {
namespace {

// Builds an input from memory. The bytes are copied by length into a buffer that the result owns,
// so the caller's string may go away.
InputFile file(const std::string &name, const std::string &bytes)
{
    InputFile f;
    f.name = name;
    f.size = bytes.size();
    // The spare byte keeps the array non-empty for an empty text. make_unique zeroes it, so a NUL
    // follows the text, and size leaves it out.
    f.data = std::make_unique<char[]>(bytes.size() + 1);
    std::memcpy(f.data.get(), bytes.data(), bytes.size());
    return f;
}

// Runs the real parser on args, given without the program name. The strings are this function's
// own copies and die on return, so the result must not point into them.
ParsedCommandLine parse(std::vector<std::string> args)
{
    // This has to come before the pointers are collected: inserting at the front moves the
    // strings, and a short string's characters move with it.
    args.insert(args.begin(), "kestdiff");
    std::vector<char *> argv;
    for (std::string &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    return parseCommandLine(int(args.size()), argv.data());
}

struct Case
{
    const char *name;
    std::vector<std::string> args;
    std::string a;
    std::string b;
    std::string output;
    // 0 when the texts are the same or differ only in ignored changes, 1 for a difference, 2 where
    // an ed script meets a last line without an LF.
    int status;
    std::string messages = {};
};

// Runs one row through the parser and the comparison. A refused command line ends this call only,
// so the later rows of a table still run.
void check(const Case &c)
{
    SCOPED_TRACE(c.name);
    ParsedCommandLine parsed = parse(c.args);
    ASSERT_EQ(parsed.action, ParsedCommandLine::Action::Run) << parsed.error;
    std::ostringstream out;
    std::ostringstream err;
    const int status = compareInputs(parsed.options, file("A", c.a), file("B", c.b), out, err);
    EXPECT_EQ(out.str(), c.output);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(err.str(), c.messages);
}

// -W 30: the left column is 13 wide, the gutter mark stands at column 14, the right column
// starts at the tab stop 16.
TEST(Formats, SideBySide)
{
    // Tab stops are 8 apart. For b against B, b and a tab reach column 8, six spaces reach 14 for
    // the mark, and a tab reaches 16. A tab that would pass the left column ends the line there:
    // abcdefghij is 10 wide and the next stop, 16, is beyond 13, so Z is dropped and four spaces
    // lead to the mark. After a CR on the right, two tabs go back to 16.
    const Case cases[] = {
        {"change, common and added lines",
         {"-y", "-W", "30"},
         "a\nb\nc\n",
         "a\nB\nc\nd\n",
         "a\t\ta\nb\t      |\tB\nc\t\tc\n\t      >\td\n",
         1},
        {"deleted line", {"-y", "-W", "30"}, "a\nb\n", "b\n", "a\t      <\nb\t\tb\n", 1},
        {"only A's line lacks an LF",
         {"-y", "-W", "30"},
         "x\ny",
         "x\nz\n",
         "x\t\tx\ny\t      \\\tz\n",
         1},
        {"only B's line lacks an LF",
         {"-y", "-W", "30"},
         "x\nz\n",
         "x\ny",
         "x\t\tx\nz\t      /\ty\n",
         1},
        {"both lack one", {"-y", "-W", "30"}, "y", "z", "y\t      |\tz", 1},
        {"long line cut at the column",
         {"-y", "-W", "30"},
         "0123456789abcdefgh\n",
         "x\n",
         "0123456789abc |\tx\n",
         1},
        {"tab that would cross the column",
         {"-y", "-W", "30"},
         "abcdefghij\tZ\n",
         "x\n",
         "abcdefghij    |\tx\n",
         1},
        {"tabs kept inside the column", {"-y", "-W", "30"}, "\tab\n", "x\n", "\tab    |\tx\n", 1},
        {"CR returns to the column's start",
         {"-y", "-W", "30"},
         "q\n",
         "ab\rcd\n",
         "q\t      |\tab\r\t\tcd\n",
         1},
        {"backspace and bytes of no width",
         {"-y", "-W", "30"},
         "ab\bc\n",
         "\x01\xff"
         "d\n",
         "ab\bc\t      |\t\x01\xff"
         "d\n",
         1},
        {"empty line on the right takes no tab",
         {"-y", "-W", "30"},
         "a\n",
         "\n",
         "a\t      |\n",
         1},
        {"left column",
         {"-y", "-W", "30", "--left-column"},
         "a\nb\n",
         "a\nc\n",
         "a\t      (\nb\t      |\tc\n",
         1},
        {"common lines left out",
         {"-y", "-W", "30", "--suppress-common-lines"},
         "a\nb\n",
         "a\nc\n",
         "b\t      |\tc\n",
         1},
        {"ignored change: lines paired in order, the rest marked",
         {"-y", "-W", "30", "-B"},
         "a\nb\n",
         "a\n\nb\n",
         "a\t\ta\nb\n\t      )\tb\n",
         0},
        {"same texts shown whole",
         {"-y", "-W", "30", "-s"},
         "a\n",
         "a\n",
         "a\t\ta\nFiles A and B are identical\n",
         0},
        {"same texts, common lines left out",
         {"-y", "--suppress-common-lines"},
         "a\n",
         "a\n",
         "",
         0},
        {"a width leaving no room for the columns", {"-y", "-W", "1"}, "a\n", "b\n", "|\n", 1},
        {"default width 130", {"-y"}, "a\n", "b\n", "a\t\t\t\t\t\t\t      |\tb\n", 1},
        {"colours on lines of one side only",
         {"-y", "-W", "30", "--color=always"},
         "a\n",
         "b\nc\n",
         "a\t      |\tb\n\33[32m\t      >\tc\n\33[0m",
         1},
        {"a palette",
         {"-y", "-W", "30", "--color=always", "--palette=ad=35:lc=<:rc=>:rs=x"},
         "a\n",
         "a\nc\n",
         "a\t\ta\n<35>\t      >\tc\n<x>",
         1},
    };
    for (const Case &c : cases)
        check(c);
}

// ed applies each command to the text as edited so far, so that script runs from the last change
// to the first and the earlier line numbers stay true. The forward and RCS forms start at the
// first change and give A's line numbers.
TEST(Formats, EditScripts)
{
    // B changes line 2, and adds a lone dot after line 3 and a line after line 4.
    const std::string a = "a\nb\nc\nd\n";
    const std::string b = "a\nB\nc\n.\nd\ne\n";
    // A lone dot ends ed's input, so the added dot is written as two, the input is closed, and
    // s/.// takes one away again. The forward form writes the dot as it is. The RCS form gives
    // counts instead of a closing dot: d2 1 deletes one line at 2, a2 1 adds one after it. It can
    // also keep a last line without its LF, where the ed form reports trouble even if it prints no
    // edit.
    const Case cases[] = {
        {"ed: last change first, the dot doubled then taken away",
         {"-e"},
         a,
         b,
         "4a\ne\n.\n3a\n..\n.\ns/.//\n2c\nB\n.\n",
         1},
        {"ed: deleted lines", {"-e"}, "a\nb\nc\n", "a\n", "2,3d\n", 1},
        {"ed: a line without an LF gets one and is trouble",
         {"-e"},
         "a\n",
         "a\nb",
         "1a\nb\n.\n",
         2,
         "kestdiff: B: No newline at end of file\n\n"},
        {"ed: such a line matches the same line with an LF",
         {"-e", "--label", "X"},
         "a\nb",
         "a\nb\n",
         "",
         2,
         "kestdiff: X: No newline at end of file\n\n"},
        {"forward ed", {"-f"}, a, b, "c2\nB\n.\na3\n.\n.\na4\ne\n.\n", 1},
        {"forward ed: deleted lines", {"-f"}, "a\nb\nc\n", "a\n", "d2 3\n", 1},
        {"rcs: a change is a deletion and an addition",
         {"-n"},
         a,
         b,
         "d2 1\na2 1\nB\na3 1\n.\na4 1\ne\n",
         1},
        {"rcs: a last line without an LF stays so", {"-n"}, "a\nb\n", "a\nc", "d2 1\na2 1\nc", 1},
        {"rcs: additions at the top", {"-n"}, "b\n", "a\nb\n", "a0 1\na\n", 1},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(Formats, IfThenElse)
{
    const std::string a = "a\nb\nc\n";
    const std::string b = "a\nB\nc\nd\n";
    // The normal format spelled out in group and line formats (the example of diff's manual).
    const std::vector<std::string> normal = {
        "--old-line-format=< %l\n",
        "--new-line-format=> %l\n",
        "--old-group-format=%df%(f=l?:,%dl)d%dE\n%<",
        "--new-group-format=%dea%dF%(F=L?:,%dL)\n%>",
        "--changed-group-format=%df%(f=l?:,%dl)c%dF%(F=L?:,%dL)\n%<---\n%>",
        "--unchanged-group-format=",
    };
    const Case cases[] = {
        {"-D: changed and added groups",
         {"-D", "N"},
         a,
         b,
         "a\n#ifndef N\nb\n#else /* N */\nB\n#endif /* N */\nc\n#ifdef N\nd\n#endif /* N */\n",
         1},
        {"-D: deleted group", {"-DN"}, "a\nb\n", "b\n", "#ifndef N\na\n#endif /* ! N */\nb\n", 1},
        {"the normal format", normal, "a\nb\nc\nd\n", "B\nc\nx\ny\n",
         "1,2c1\n< a\n< b\n---\n> B\n4c3,4\n< d\n---\n> x\n> y\n", 1},
        {"numbers through printf conversions",
         {"--unchanged-group-format=", "--new-group-format=[%5dF|%-3dN|%03xM|%.2oL|%XE]\n"},
         "a\n",
         "a\nb\nc\n",
         "[    2|2  |004|03|1]\n",
         1},
        {"characters, and directives that are none written as they are",
         {"--unchanged-group-format=%c'x'%c'\\101'%c'\\12'%c'ab'%q%(n=x?a:b)%(1=1?y)%"},
         "a\n",
         "a\n",
         "xA\n%c'ab'%q%(n=x?a:b)y)%",
         0},
        {"line formats: numbers, lines with and without their end",
         {"--unchanged-line-format=%dn:%l|%L", "--new-line-format=+%l%%\n"},
         "a\n",
         "a\nb",
         "1:a|a\n+b%\n",
         1},
        {"one line format for every kind, groups as their lines",
         {"--line-format=[%l]\n"},
         "a\nb\n",
         "a\nc\n",
         "[a]\n[b]\n[c]\n",
         1},
        {"an old group defaults to the changed group's format",
         {"--changed-group-format=<%dn%dN>\n", "--unchanged-group-format="},
         "a\nb\n",
         "b\n",
         "<10>\n",
         1},
        {"same texts, unchanged lines shown",
         {"--unchanged-group-format=same %dn\n"},
         "a\n",
         "a\n",
         "same 1\n",
         0},
        {"same texts, unchanged lines printing nothing",
         {"--unchanged-line-format="},
         "a\n",
         "a\n",
         "",
         0},
        {"an ignored change is among the unchanged lines, A's side",
         {"-D", "N", "-B"},
         "a\n\n",
         "a\n",
         "a\n\n",
         0},
    };
    for (const Case &c : cases)
        check(c);
}

TEST(Formats, OptionsThatExcludeEachOther)
{
    struct Refusal
    {
        std::vector<std::string> args;
        std::string error;
        bool suggestHelp;
    };
    // -D Y is refused with the group format made from it, not with the Y that was typed.
    // --line-format stands for every kind of line, so a later --old-line-format with another value
    // clashes with it.
    const Refusal refusals[] = {
        {{"-y", "-u"}, "conflicting output style options", true},
        {{"-c", "-y"}, "conflicting output style options", true},
        {{"-e", "-D", "X"}, "conflicting output style options", true},
        {{"--line-format=%L", "-n"}, "conflicting output style options", true},
        {{"-W", "0"}, "invalid width '0'", true},
        {{"-W", "7x"}, "invalid width '7x'", true},
        {{"-W", "10", "-W", "20"}, "conflicting width options", false},
        {{"-D", "X", "-D", "Y"},
         "conflicting -D option value '#ifndef Y\n%<#endif /* ! Y */\n'",
         true},
        {{"--line-format=a", "--old-line-format=b"},
         "conflicting --old-line-format option value 'b'",
         true},
        {{"--from-file=a", "--from-file=b"}, "conflicting --from-file option value 'b'", true},
        {{"--from-file=a", "--to-file=b"}, "--from-file and --to-file both specified", false},
    };
    for (const Refusal &r : refusals) {
        const ParsedCommandLine parsed = parse(r.args);
        EXPECT_EQ(parsed.action, ParsedCommandLine::Action::Error) << r.error;
        EXPECT_EQ(parsed.error, r.error);
        EXPECT_EQ(parsed.suggestHelp, r.suggestHelp) << r.error;
    }
    // Given again with the same value, an option is taken.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-y", "-W", "10", "-W", "10", "--side-by-side"},
          {"-D", "X", "--ifdef=X"},
          {"-e", "--ed"}}) {
        // Short and long spellings count as one option: -D X and --ifdef=X agree, as do -e and
        // --ed.
        EXPECT_EQ(parse(args).action, ParsedCommandLine::Action::Run) << args[0];
    }
}

// A palette that cannot be read does not stop the comparison: two messages report it, the output
// comes without escapes, and the status is still 1 for the difference.
TEST(Formats, BadPaletteTurnsColourOff)
{
    check({"unknown name",
           {"-y", "-W", "30", "--color=always", "--palette=zz=1"},
           "a\n",
           "a\nc\n",
           "a\t\ta\n\t      >\tc\n",
           1,
           "kestdiff: unrecognized prefix: zz\nkestdiff: unparsable value for --palette\n"});
    // The name ad is known; it is the value that fails, as the caret has nothing after it. The
    // message names the prefix all the same.
    check({"bad escape",
           {"--color=always", "--palette=ad=^"},
           "",
           "c\n",
           "0a1\n> c\n",
           1,
           "kestdiff: unrecognized prefix: ad\nkestdiff: unparsable value for --palette\n"});
    // \e and ^[ both give ESC, and \x41 and \101 both give the letter A. The default start and end
    // of a sequence stay around each value, so rs becomes ESC [ A A m. The reset comes before the
    // LF here, but after it in side by side output.
    check({"escapes",
           {"--color=always", "--palette=ad=\\e[4:ln=^[x:rs=\\x41\\101"},
           "",
           "c\n",
           "\33[\33xm0a1\33[AAm\n\33[\33[4m> c\33[AAm\n",
           1});
}

} // namespace
} // namespace Tandor::Cli

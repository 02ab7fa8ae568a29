// The command line: files, --wait, the comparison options, --help, --version, Qt's own options,
// and nothing else.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace Tandor;

namespace {

using Action = CommandLine::Action;

struct Case
{
    const char *name;
    QStringList args;
    Action action;
    QStringList files;
};

TEST(CommandLineTest, Cases)
{
    // In the Qt row, -platform takes xcb as its value, --style=fusion carries its own and -reverse
    // has none, which leaves a and b as files.
    const std::vector<Case> cases = {
        {"nothing", {}, Action::Open, {}},
        {"two files in order", {"b.txt", "a.txt"}, Action::Open, {"b.txt", "a.txt"}},
        {"help", {"--help"}, Action::Help, {}},
        {"version after a file", {"a.txt", "--version"}, Action::Version, {}},
        {"help wins over an unknown option", {"-x", "--help"}, Action::Help, {}},
        {"unknown long option", {"a.txt", "--open"}, Action::Error, {}},
        {"unknown short option", {"-v"}, Action::Error, {}},
        {"files after --", {"--", "--help", "-v"}, Action::Open, {"--help", "-v"}},
        {"lone dash is a file", {"-"}, Action::Open, {"-"}},
        {"wait", {"--wait", "a", "b"}, Action::Open, {"a", "b"}},
        {"Qt's options and their values",
         {"-platform", "xcb", "a", "--style=fusion", "-reverse", "b"},
         Action::Open,
         {"a", "b"}},
        {"a Qt option without its value", {"a", "-platform"}, Action::Error, {}},
        {"an unknown option named like a Qt one", {"-platformx", "a"}, Action::Error, {}},
    };
    for (const Case &c : cases) {
        // A failed EXPECT does not stop the loop, so the trace names the row it belongs to.
        SCOPED_TRACE(c.name);
        const CommandLine line = CommandLine::parse(c.args);
        EXPECT_EQ(line.action(), c.action);
        EXPECT_EQ(line.files(), c.files);
    }
    // Only the offending argument is reported, not the file before it.
    EXPECT_EQ(CommandLine::parse({"a", "--open"}).badOption(), QStringLiteral("--open"));
    EXPECT_TRUE(CommandLine::parse({"a", "--wait"}).waits());
    // After the lone -- even --wait is a file name, and the same holds for -platform below.
    EXPECT_FALSE(CommandLine::parse({"a", "--", "--wait"}).waits());
    EXPECT_EQ(CommandLine::parse({"-platform", "xcb", "a"}).platform(), QStringLiteral("xcb"));
    EXPECT_EQ(CommandLine::parse({"--platform=offscreen"}).platform(), QStringLiteral("offscreen"));
    EXPECT_EQ(CommandLine::parse({"a", "--", "-platform", "x"}).platform(), QString());
}

// diff's names for the comparison options, short ones joined or not, and nothing like them.
TEST(CommandLineTest, ComparisonOptions)
{
    using R = KestDiff::LineRules;
    struct RuleCase
    {
        const char *name;
        QStringList args;
        R rules;
    };
    // The braces fill the rules by position: -w and -i set the first and third,
    // --ignore-space-change and --ignore-blank-lines the second and fourth.
    const std::vector<RuleCase> cases = {
        {"none", {"a", "b"}, {}},
        {"short", {"-w", "a", "-i", "b"}, {true, false, true, false}},
        {"long",
         {"--ignore-space-change", "--ignore-blank-lines", "a"},
         {false, true, false, true}},
        {"joined", {"-wbiB", "a"}, {true, true, true, true}},
        {"after --", {"a", "--", "-w"}, {}},
    };
    for (const RuleCase &c : cases) {
        SCOPED_TRACE(c.name);
        const CommandLine line = CommandLine::parse(c.args);
        EXPECT_EQ(line.action(), Action::Open);
        EXPECT_TRUE(line.lineRules() == c.rules);
    }
    // The faulty argument comes first in each list, so front() is the expected answer. A joined
    // group is refused whole: -wx is reported, not just x. Shortened long names such as
    // --ignore-space are refused too, and case matters, as -W shows.
    for (const QStringList &bad : {QStringList{"-wx", "a"}, QStringList{"--ignore-space"},
                                   QStringList{"-W"}, QStringList{"--w"}}) {
        SCOPED_TRACE(bad.join(' ').toStdString());
        const CommandLine line = CommandLine::parse(bad);
        EXPECT_EQ(line.action(), Action::Error);
        EXPECT_EQ(line.badOption(), bad.front());
    }
}

} // namespace

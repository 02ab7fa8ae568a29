// The ends of two paths that tell them apart, for the panes' titles.

#include "compare_window/PaneTitles.h"

#include <gtest/gtest.h>

using Tandor::distinguishingEnds;

namespace {

struct Case
{
    const char *name;
    const char *a;
    const char *b;
    const char *endA;
    const char *endB;
};

class PaneTitlesTest : public testing::TestWithParam<Case>
{
};

TEST_P(PaneTitlesTest, EndsTellThePathsApart)
{
    const Case &c = GetParam();
    const auto ends = distinguishingEnds(QString::fromUtf8(c.a), QString::fromUtf8(c.b));
    // As std::string the result is compared with the C string by content, in UTF-8.
    EXPECT_EQ(ends[0].toStdString(), c.endA);
    EXPECT_EQ(ends[1].toStdString(), c.endB);
}

// Each end is the shortest run of whole trailing path parts that differs from the other: "f.c" and
// "lib/f.c" are shared, so "one/lib/f.c" stands against "two/lib/f.c". A path that runs out first
// is given whole, with its leading slash, against one more folder of the other; equal paths are
// both given whole.
INSTANTIATE_TEST_SUITE_P(
    Paths, PaneTitlesTest,
    testing::Values(
        Case{"DifferentNames", "/src/a.txt", "/src/b.txt", "a.txt", "b.txt"},
        Case{"OneFolder", "/usr/lib/python3.12/argparse.py", "/usr/lib/python3.13/argparse.py",
             "python3.12/argparse.py", "python3.13/argparse.py"},
        Case{"TwoFolders", "/x/one/lib/f.c", "/x/two/lib/f.c", "one/lib/f.c", "two/lib/f.c"},
        Case{"OneRunsOut", "/lib/f.c", "/x/lib/f.c", "/lib/f.c", "x/lib/f.c"},
        Case{"SamePath", "/tmp/f.c", "/tmp/f.c", "/tmp/f.c", "/tmp/f.c"}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace

#include "InputSource.h"
#include "MemoryBudget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

namespace Tandor::Cli {
namespace {

TEST(MemoryBudget, TakesHalfTheAvailableMemoryWithinTheLimits)
{
    EXPECT_EQ(MemoryBudget::forMemory(1000, SIZE_MAX).limit(), 500u);
    // Under a limit a quarter of the room is left for what the budget does not count.
    EXPECT_EQ(MemoryBudget::forMemory(1000, 400).limit(), 300u);
}

// An endless input compared as text stops at the budget, with a message, and holds no more than
// the budget allows; the budget stands in for the machine's memory.
TEST(InputSource, AnEndlessTextStopsAtTheBudget)
{
    std::ostringstream err;
    InputSource zero("/dev/zero", false, err);
    ASSERT_TRUE(zero.isOpen());
    ASSERT_TRUE(zero.readStart(err));
    MemoryBudget budget(8 * 1024 * 1024);
    EXPECT_FALSE(zero.readWhole(budget, false, err));
    EXPECT_EQ(
        err.str(),
        "kestdiff: /dev/zero: too large to compare: it would take more than 8 MiB of memory\n");
    EXPECT_LE(zero.file().size, budget.limit());
}

// What /proc reports as the size of its files is no length: they are read, not judged by it.
TEST(InputSource, ASizeThatMayLieIsNotTaken)
{
    std::ostringstream err;
    InputSource version("/proc/version", false, err);
    if (!version.isOpen())
        GTEST_SKIP() << "no /proc/version";
    EXPECT_FALSE(version.regularSize());
    ASSERT_TRUE(version.readStart(err));
    MemoryBudget budget(1024 * 1024);
    ASSERT_TRUE(version.readWhole(budget, false, err));
    EXPECT_GT(version.file().size, 0u);
}

} // namespace
} // namespace Tandor::Cli

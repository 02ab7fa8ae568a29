#include "InputSource.h"
#include "MemoryBudget.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

// Regular files small and large (the large ones are mapped rather than read) give their bytes
// whole, and a large one the budget cannot hold is refused with the same message as a read one.
TEST(InputSource, ARegularFileIsTakenWhole)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("input-source-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    for (const std::size_t size : {std::size_t{5000}, std::size_t{3} << 20}) {
        SCOPED_TRACE(size);
        std::string text;
        for (std::size_t i = 0; text.size() < size; ++i)
            text += "line " + std::to_string(i) + '\n';
        text.resize(size);
        const std::string name = (folder / "text").string();
        std::ofstream(name, std::ios::binary) << text;
        std::ostringstream err;
        InputSource source(name, false, err);
        ASSERT_TRUE(source.readStart(err));
        MemoryBudget budget(64 * 1024 * 1024);
        ASSERT_TRUE(source.readWhole(budget, false, err));
        EXPECT_TRUE(source.atEnd());
        EXPECT_EQ(source.file().bytes(), text);

        InputSource again(name, false, err);
        ASSERT_TRUE(again.readStart(err));
        MemoryBudget tight(size / 2);
        EXPECT_FALSE(again.readWhole(tight, false, err));
        EXPECT_NE(err.str().find("too large to compare"), std::string::npos);
    }
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace Tandor::Cli

#include "folders/FolderScan.h"
#include "folders/DepthFirstCursor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Tandor::Folders;

namespace {

// A temporary folder with an "a" and a "b" tree in it, removed at the end.
class TreePair : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "folders-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        std::filesystem::create_directory(m_root / "a");
        std::filesystem::create_directory(m_root / "b");
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::permissions(m_root, std::filesystem::perms::owner_all, ignored);
        for (const auto &entry : std::filesystem::recursive_directory_iterator(
                 m_root, std::filesystem::directory_options::skip_permission_denied, ignored)) {
            if (!entry.is_symlink() && entry.is_directory(ignored))
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             ignored);
        }
        std::filesystem::remove_all(m_root, ignored);
    }

    std::string path(const std::string &relative) const { return (m_root / relative).string(); }
    void write(const std::string &relative, const std::string &text) const
    {
        std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
        std::ofstream(path(relative), std::ios::binary) << text;
    }

    // Scans a against b to the end and gives each entry as "path state" in depth-first order.
    std::string scan(const ScanOptions &options = {}) const
    {
        FolderScan scan(path("a"), path("b"), options);
        scan.start();
        DepthFirstCursor cursor;
        std::string seen;
        for (;;) {
            const ScanChanges changes = scan.waitChanges();
            while (const std::optional<EntryId> e = cursor.next(scan.tree())) {
                if (*e != FolderTree::root())
                    seen += scan.tree().relativePath(*e) + ' ' + stateName(scan.tree().state(*e)) +
                            '\n';
            }
            if (changes.finished)
                break;
        }
        EXPECT_TRUE(cursor.atEnd());
        return seen;
    }

    static std::string stateName(State state)
    {
        switch (state) {
        case State::Pending: return "pending";
        case State::Same: return "same";
        case State::Different: return "different";
        case State::OnlyA: return "onlyA";
        case State::OnlyB: return "onlyB";
        case State::KindsDiffer: return "kinds";
        case State::Error: return "error";
        }
        return "?";
    }

    std::filesystem::path m_root;
};

TEST_F(TreePair, FilesAreJudgedBySizeThenBytes)
{
    write("a/same", "one\n");
    write("b/same", "one\n");
    write("a/size", "one\n");
    write("b/size", "one more\n");
    write("a/bytes", "one\n");
    write("b/bytes", "two\n");
    write("a/only", "x");
    write("b/sub/new", "y");
    write("a/sub/kept", "z");
    write("b/sub/kept", "z");
    EXPECT_EQ(scan(), "bytes different\n"
                      "only onlyA\n"
                      "same same\n"
                      "size different\n"
                      "sub different\n"
                      "sub/kept same\n"
                      "sub/new onlyB\n");
}

} // namespace

/*
 * Builds small pairs of folder trees on disk, scans them and checks the states, errors, counts and
 * order of the entries found. The fixture gives each test a fresh root, and its helpers fill "a"
 * and "b" under it before the scan starts. Results are read from the scan's FolderTree, often
 * flattened to text so that one string comparison covers states and order together. A scan must be
 * started, and its changes taken until a take reports finished, before the tree is whole; tests
 * about what happens between takes run that loop themselves. Side 0 is "a" and side 1 is "b"
 * throughout.
 */
#include "folders/FolderScan.h"
#include "folders/DepthFirstCursor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

using namespace Tandor::Folders;

namespace {

// Gives expected listings and failure messages words in place of enum numbers. The switch has no
// default, so a compiler that warns about unhandled enumerators can point out a new State here;
// the return after it serves values outside the enum.
const char *stateName(State state)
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

// A temporary folder with an "a" and a "b" tree in it, removed at the end.
class TreePair : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "folders-XXXXXX").string();
        // mkdtemp replaces the six X's in the string's own buffer, so the pattern has to be
        // writable and m_root can be set only after the call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
        std::filesystem::create_directory(m_root / "a");
        std::filesystem::create_directory(m_root / "b");
    }
    void TearDown() override
    {
        // Folders made unreadable must be opened again to be removed.
        std::error_code ignored;
        for (const std::string &path : m_locked)
            ::chmod(path.c_str(), 0700);
        // The overload with an error code does not throw when something cannot be removed, so
        // cleaning up cannot end the test run with an exception.
        std::filesystem::remove_all(m_root, ignored);
    }

    // `relative` must not begin with a slash: joining an absolute path would drop m_root and lead
    // outside the temporary folder.
    std::string path(const std::string &relative) const { return (m_root / relative).string(); }
    void write(const std::string &relative, const std::string &text) const
    {
        // An ofstream does not create folders, so the parents come first. The stream is a
        // temporary, closed at the end of its statement, so the bytes are with the system before a
        // scan can start. Binary mode keeps line endings and NUL bytes as given.
        std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
        std::ofstream(path(relative), std::ios::binary) << text;
    }
    void folder(const std::string &relative) const
    {
        std::filesystem::create_directories(path(relative));
    }
    // The target is stored as written and not looked up, so it may be missing, made later or be
    // the link itself. When followed, it counts from the folder the link is in, not from the
    // test's root.
    void link(const std::string &target, const std::string &relative) const
    {
        std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
        ASSERT_EQ(::symlink(target.c_str(), path(relative).c_str()), 0);
    }
    // Makes no parent folders, unlike write(), so the fifo's folder must already exist.
    void fifo(const std::string &relative) const
    {
        ASSERT_EQ(::mkfifo(path(relative).c_str(), 0600), 0);
    }
    // A folder must be filled before it is locked, as nothing can be created in it afterwards. The
    // path is remembered for TearDown(), which gives the owner access again.
    void lock(const std::string &relative)
    {
        ::chmod(path(relative).c_str(), 0);
        m_locked.push_back(path(relative));
    }
    // Whether a file locked with lock() is really unreadable (not for root).
    bool lockHolds(const std::string &relative) const
    {
        return ::access(path(relative).c_str(), R_OK) != 0;
    }

    // Runs a scan of a against b to its end.
    std::unique_ptr<FolderScan> scanned(const ScanOptions &options = {}) const
    {
        auto scan = std::make_unique<FolderScan>(path("a"), path("b"), options);
        scan->start();
        // A return before the end brings only part of the result, so the loop passes over it and
        // goes on until the whole scan is reported.
        while (!scan->waitChanges().finished) {
        }
        // The tree belongs to the scan, so a caller must hold this pointer for as long as it keeps
        // a reference to the tree.
        return scan;
    }

    // Each entry below the root as "path state", in depth-first order.
    static std::string listingOf(const FolderScan &scan)
    {
        std::string seen;
        const FolderTree &tree = scan.tree();
        // A std::function, because the lambda calls itself and needs a name it can capture.
        std::function<void(EntryId)> visit = [&](EntryId folder) {
            // The children of a folder have consecutive ids, so a first id and a count describe
            // them all. With a count of zero the loop does not run, which ends the recursion at
            // files and at folders that were not gone into.
            for (EntryId e = tree.firstChild(folder);
                 e < tree.firstChild(folder) + tree.childCount(folder); ++e) {
                seen += tree.relativePath(e) + ' ' + stateName(tree.state(e)) + '\n';
                visit(e);
            }
        };
        // Starting with the root's children leaves the root itself out of the listing; tests that
        // care about its state ask the tree directly.
        visit(FolderTree::root());
        return seen;
    }

    // The listing after a whole scan.
    std::string listing(const ScanOptions &options = {}) const
    {
        const std::unique_ptr<FolderScan> scan = scanned(options);
        // EXPECT rather than ASSERT, since ASSERT returns without a value and this function has to
        // give a string.
        EXPECT_TRUE(scan->isComplete());
        return listingOf(*scan);
    }

    std::filesystem::path m_root;
    // Full paths, in the order they were locked.
    std::vector<std::string> m_locked;
};

// One entry of each pair of kinds, all in one pair of trees.
TEST_F(TreePair, EveryPairOfKinds)
{
    struct Case
    {
        const char *name;
        // Each maker gets a path that begins with its side, such as "a/file-size", and puts there
        // what that side should hold, or nothing.
        std::function<void(const std::string &)> makeA, makeB;
        State state;
        std::array<int, 2> errors; // errno expected on each side
    };
    // Gives back a maker with the bytes bound to it. Only the pointer is captured, so it must
    // outlive the table, as string literals do.
    const auto text = [this](const char *bytes) {
        return [this, bytes](const std::string &p) { write(p, bytes); };
    };
    // The folder gets a subfolder "x", so a pair of folders has something to compare below it.
    const auto dir = [this](const std::string &p) { folder(p + "/x"); };
    const auto pipe = [this](const std::string &p) { fifo(p); };
    const auto none = [](const std::string &) {};
    const auto linkTo = [this](const char *target) {
        return [this, target](const std::string &p) { link(target, p); };
    };
    // All rows share one pair of trees, so names must be unique, and some links lean on other
    // rows: "link-file" leads to "file-same" and matches its "one\n", and "link-folder" leads to
    // "folder-folder" and finds the same "x". Changing those two rows changes the linked ones too.
    // "loop-file" links to itself, which gives ELOOP, while "up-up" links to the folder it is in,
    // which would be walked without end and is reported as kLoopError on side 0.
    const std::vector<Case> cases = {
        {"file-same", text("one\n"), text("one\n"), State::Same, {0, 0}},
        {"file-bytes", text("one\n"), text("two\n"), State::Different, {0, 0}},
        {"file-size", text("one\n"), text("one two\n"), State::Different, {0, 0}},
        {"file-folder", text("one\n"), dir, State::KindsDiffer, {0, 0}},
        {"file-fifo", text("one\n"), pipe, State::KindsDiffer, {0, 0}},
        // Never opened: an open would wait for a writer for ever.
        {"fifo-fifo", pipe, pipe, State::Different, {0, 0}},
        {"file-missing", text("one\n"), none, State::OnlyA, {0, 0}},
        {"missing-folder", none, dir, State::OnlyB, {0, 0}},
        {"fifo-missing", pipe, none, State::OnlyA, {0, 0}},
        {"folder-fifo", dir, pipe, State::KindsDiffer, {0, 0}},
        {"linkfolder-file", linkTo("folder-folder"), text("one\n"), State::KindsDiffer, {0, 0}},
        {"link-file", linkTo("file-same"), text("one\n"), State::Same, {0, 0}},
        {"link-folder", linkTo("folder-folder"), dir, State::Same, {0, 0}},
        {"folder-folder", dir, dir, State::Same, {0, 0}},
        {"loop-file", linkTo("loop-file"), text("one\n"), State::Error, {ELOOP, 0}},
        {"dangling-file", linkTo("nowhere"), text("one\n"), State::Error, {ENOENT, 0}},
        {"up-up", linkTo("."), linkTo("."), State::Error, {kLoopError, 0}},
    };
    // Everything is made before the one scan below, so it does not matter that "linkfolder-file"
    // comes before the folder it links to.
    for (const Case &c : cases) {
        c.makeA("a/" + std::string(c.name));
        c.makeB("b/" + std::string(c.name));
    }
    const std::unique_ptr<FolderScan> scan = scanned();
    const FolderTree &tree = scan->tree();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const EntryId e = tree.findChild(FolderTree::root(), c.name);
        ASSERT_NE(e, kNoEntry);
        // Compared by name so that a failure prints the states as words.
        EXPECT_STREQ(stateName(tree.state(e)), stateName(c.state));
        EXPECT_EQ(tree.side(e, 0).error, c.errors[0]);
        EXPECT_EQ(tree.side(e, 1).error, c.errors[1]);
    }
    // The state does not show how an entry was reached or what each side holds, so these look at
    // the details. A followed link is marked as such, the fifo's kind is kept although the kinds
    // differ, and "one two\n" is 8 bytes.
    EXPECT_TRUE(tree.side(tree.findChild(FolderTree::root(), "link-file"), 0).viaLink);
    EXPECT_EQ(tree.side(tree.findChild(FolderTree::root(), "file-fifo"), 1).kind, Kind::Fifo);
    EXPECT_EQ(tree.side(tree.findChild(FolderTree::root(), "file-size"), 1).size, 8u);
}

// With following off, a link is judged by its target text and not by what it leads to. "kinds"
// therefore differs although following the link would give the same bytes as the file, and "other"
// differs because "target" and "elsewhere" are different texts.
TEST_F(TreePair, LinksComparedAsLinksWithoutFollowing)
{
    write("a/target", "one\n");
    write("b/target", "one\n");
    link("target", "a/same");
    link("target", "b/same");
    link("target", "a/other");
    link("elsewhere", "b/other");
    link("target", "a/kinds");
    write("b/kinds", "one\n");
    // Links to themselves on both sides: followed, they would be errors, but as plain texts they
    // are equal.
    link("loop", "a/loop");
    link("loop", "b/loop");
    ScanOptions options;
    options.followLinks = false;
    EXPECT_EQ(listing(options), "kinds kinds\n"
                                "loop same\n"
                                "other different\n"
                                "same same\n"
                                "target same\n");
}

TEST_F(TreePair, UnreadableEntriesAreErrorsAndTheWalkGoesOn)
{
    // Both texts are four bytes long, so the sizes cannot settle the pair and the contents are
    // needed.
    write("a/file", "one\n");
    write("b/file", "two\n");
    write("a/locked/x", "1");
    write("b/locked/x", "1");
    write("a/z", "last\n");
    write("b/z", "last\n");
    lock("a/file");
    lock("b/locked");
    // Root can read whatever the mode says, and then neither error would arise, so the test is
    // skipped before anything is scanned.
    if (!lockHolds("a/file"))
        GTEST_SKIP() << "run as a user whom permissions stop (not root)";
    const std::unique_ptr<FolderScan> scan = scanned();
    const FolderTree &tree = scan->tree();
    const EntryId file = tree.findChild(FolderTree::root(), "file");
    const EntryId locked = tree.findChild(FolderTree::root(), "locked");
    EXPECT_EQ(tree.state(file), State::Error);
    EXPECT_EQ(tree.side(file, 0).error, EACCES);
    EXPECT_EQ(tree.state(locked), State::Error);
    EXPECT_EQ(tree.side(locked, 1).error, EACCES);
    // The "x" in the readable folder on side a is not placed either: a folder with an error on one
    // side gets no children.
    EXPECT_EQ(tree.childCount(locked), 0u);
    // "z" sorts after both errors, so its result shows that they did not end the walk.
    EXPECT_EQ(tree.state(tree.findChild(FolderTree::root(), "z")), State::Same);
}

TEST_F(TreePair, NamesSortBytewiseAndFoldersComeBeforeLongerNames)
{
    // Bytes beyond ASCII sort after it; a newline in a name sorts before the letters; "d/x"
    // comes before "d-e" as diff -r gives them.
    for (const char *name : {"b", "B", "\xff", "\x80z", "new\nline", "d-e", "d/x"}) {
        write("a/" + std::string(name), "1");
        write("b/" + std::string(name), "2");
    }
    // Comparing whole paths by bytes would put "d-e" before "d/x", as '-' is 0x2D and '/' is 0x2F.
    // The order comes from sorting names within one folder and giving a folder's contents right
    // after it.
    EXPECT_EQ(listing(), "B different\n"
                         "b different\n"
                         "d different\n"
                         "d/x different\n"
                         "d-e different\n"
                         "new\nline different\n"
                         "\x80z different\n"
                         "\xff different\n");
}

TEST_F(TreePair, OneSidedFoldersAreGoneIntoWhenAsked)
{
    write("a/old/x", "1");
    write("a/old/deep/y", "2");
    write("b/new/z", "3");
    // By default a folder on one side is a single entry, and what it holds is neither listed nor
    // counted.
    EXPECT_EQ(listing(), "new onlyB\nold onlyA\n");
    ScanOptions options;
    // The index is the side that is gone into. With only side 1 set, "new" in b is opened while
    // "old" in a stays one entry.
    options.descendOnlyIn[1] = true;
    EXPECT_EQ(listing(options), "new onlyB\nnew/z onlyB\nold onlyA\n");
    options.descendOnlyIn[0] = true;
    const std::unique_ptr<FolderScan> scan = scanned(options);
    const FolderTree &tree = scan->tree();
    const EntryId old = tree.findChild(FolderTree::root(), "old");
    EXPECT_EQ(tree.childCount(old), 2u);
    // The folder asked about is not part of its own count, but one-sided folders below it are.
    EXPECT_EQ(tree.differencesBelow(old), 3u);                // deep, deep/y, x
    EXPECT_EQ(tree.differencesBelow(FolderTree::root()), 6u); // and new, new/z, old
    EXPECT_EQ(tree.side(tree.findChild(old, "x"), 0).kind, Kind::File);
}

// A one-sided folder's contents listed when asked, after the walk has ended: each entry on that
// side only, the counts above unchanged, a folder inside asked for in turn, a link back up a
// loop, and nothing but folders on one side taken.
TEST_F(TreePair, OneSidedFoldersAreListedOnRequest)
{
    write("a/old/x", "1");
    write("a/old/deep/y", "2");
    // From a/old the link leads up to a, the root of that side, so listing it would come round to
    // "old" again.
    link("..", "a/old/up");
    write("b/new/z", "3");
    write("a/same", "s");
    write("b/same", "s");
    const std::unique_ptr<FolderScan> scan = scanned();
    const FolderTree &tree = scan->tree();
    const EntryId old = tree.findChild(FolderTree::root(), "old");
    const EntryId fresh = tree.findChild(FolderTree::root(), "new");
    // Kept to compare with after the listings. It is 2, for "old" and "new" alone.
    const uint32_t differences = tree.differencesBelow(FolderTree::root());
    EXPECT_EQ(differences, 2u);
    // Refused, as are the root and the second request for "old" below: an entry present on both
    // sides has no one-sided listing to make, and a folder already asked for is not queued twice.
    EXPECT_FALSE(scan->listOneSided(tree.findChild(FolderTree::root(), "same")));
    EXPECT_FALSE(scan->listOneSided(FolderTree::root()));
    ASSERT_TRUE(scan->listOneSided(old));
    ASSERT_TRUE(scan->listOneSided(fresh));
    EXPECT_FALSE(scan->listOneSided(old));
    // The walk is already over, so finished stays true while listings are still coming and cannot
    // end this loop; isListed() for the wanted folder does. The other folder may arrive first, in
    // which case the wait for it returns at once.
    const auto waitFor = [&](EntryId folder) {
        while (!tree.isListed(folder)) {
            const ScanChanges changes = scan->waitChanges();
            EXPECT_TRUE(changes.finished);
        }
    };
    waitFor(old);
    waitFor(fresh);
    EXPECT_FALSE(scan->hasListingsDue());
    ASSERT_EQ(tree.childCount(old), 3u);
    const EntryId deep = tree.findChild(old, "deep");
    EXPECT_EQ(tree.state(deep), State::OnlyA);
    EXPECT_EQ(tree.side(deep, 0).kind, Kind::Folder);
    EXPECT_EQ(tree.side(deep, 1).kind, Kind::Absent);
    EXPECT_EQ(tree.side(tree.findChild(old, "x"), 0).size, 1u);
    EXPECT_EQ(tree.state(tree.findChild(fresh, "z")), State::OnlyB);
    EXPECT_EQ(tree.side(tree.findChild(fresh, "z"), 1).kind, Kind::File);
    // Here listing on request parts from descendOnlyIn: "old" now has three children on side a
    // only, yet they add nothing to its own count or to the root's. Otherwise opening a folder
    // would change the totals.
    EXPECT_EQ(tree.differencesBelow(FolderTree::root()), differences);
    EXPECT_EQ(tree.differencesBelow(old), 0u);
    EXPECT_EQ(tree.state(old), State::OnlyA);
    EXPECT_TRUE(scan->isComplete());

    // Can be asked only now, since "deep" had no id until the listing of "old" placed it.
    ASSERT_TRUE(scan->listOneSided(deep));
    const EntryId up = tree.findChild(old, "up");
    // The request is accepted, and the loop comes out only when the folder is listed. An error
    // still counts as listed, so the wait below ends, with no children and kLoopError on the link.
    ASSERT_TRUE(scan->listOneSided(up));
    waitFor(deep);
    waitFor(up);
    EXPECT_EQ(tree.childCount(deep), 1u);
    EXPECT_EQ(tree.state(tree.firstChild(deep)), State::OnlyA);
    EXPECT_EQ(tree.childCount(up), 0u);
    EXPECT_EQ(tree.state(up), State::Error);
    EXPECT_EQ(tree.side(up, 0).error, kLoopError);
}

// A folder against one that does not exist is an error, unless one-sided folders are gone into:
// then everything in it is on one side.
TEST_F(TreePair, AFolderAgainstNothing)
{
    write("a/x", "1");
    write("a/sub/y", "2");
    // Run by hand, because scanned() always compares "a" with "b".
    FolderScan error(path("a"), path("none"), {});
    error.start();
    while (!error.waitChanges().finished) {
    }
    EXPECT_EQ(error.tree().state(FolderTree::root()), State::Error);
    EXPECT_EQ(error.tree().side(FolderTree::root(), 1).error, ENOENT);

    ScanOptions options;
    options.descendOnlyIn[0] = true;
    FolderScan scan(path("a"), path("none"), options);
    scan.start();
    while (!scan.waitChanges().finished) {
    }
    const FolderTree &tree = scan.tree();
    EXPECT_TRUE(scan.isComplete());
    EXPECT_EQ(tree.state(FolderTree::root()), State::OnlyA);
    EXPECT_EQ(tree.side(FolderTree::root(), 1).kind, Kind::Absent);
    // "sub", "sub/y" and "x"; the root is OnlyA too but is not in its own count.
    EXPECT_EQ(tree.differencesBelow(FolderTree::root()), 3u);
    EXPECT_EQ(tree.state(tree.findChild(tree.findChild(FolderTree::root(), "sub"), "y")),
              State::OnlyA);
}

TEST_F(TreePair, ExcludesAndTheStartingName)
{
    write("a/.git/x", "1");
    write("b/.git/x", "2");
    write("a/keep.c", "1");
    write("b/keep.c", "2");
    write("a/sub/keep.o", "1");
    write("a/sub/early", "1");
    write("b/sub/early", "2");
    write("a/early", "1");
    ScanOptions options;
    // Patterns are matched against names at any depth: ".git" takes its whole folder out, and
    // "*.o" removes sub/keep.o, which would otherwise be listed as onlyA.
    options.excludes = {".git", "*.o"};
    EXPECT_EQ(listing(options), "early onlyA\n"
                                "keep.c different\n"
                                "sub different\n"
                                "sub/early different\n");
    // Asked with a folder's full path on one side, so it can hide a name on that side alone.
    // Hiding "early" in b/sub leaves a's file without a partner, and it turns from different to
    // onlyA.
    options.leaveOut = [&](const std::string &folderPath, const std::string &name) {
        return folderPath == path("b") + "/sub" && name == "early";
    };
    EXPECT_EQ(listing(options), "early onlyA\n"
                                "keep.c different\n"
                                "sub different\n"
                                "sub/early onlyA\n");
    // Cleared so that the next listing shows the effect of the starting name by itself.
    options.leaveOut = nullptr;
    // The starting name applies at the top only.
    options.startingName = "keep.c";
    // "early" sorts before "keep.c" and is passed over at the top, while "keep.c" itself stays in.
    // "sub/early" remains although its name sorts before the starting name too.
    EXPECT_EQ(listing(options), "keep.c different\n"
                                "sub different\n"
                                "sub/early different\n");
}

TEST_F(TreePair, LineRulesDecideTextPairsOnly)
{
    write("a/spaces", "int  x;\n");
    write("b/spaces", "int x ;\n");
    // The length is given because the text holds a NUL byte, where a plain literal would end.
    write("a/binary", std::string("a \0b\n", 5));
    write("b/binary", std::string("a  \0b\n", 6));
    write("a/blank", "x\n\ny\n");
    write("b/blank", "x\ny\n");
    write("a/case", "Hello\n");
    write("b/case", "hello\n");
    EXPECT_EQ(listing(), "binary different\nblank different\ncase different\nspaces different\n");
    ScanOptions options;
    options.lineRules.ignoreAllSpace = true;
    options.lineRules.ignoreBlankLines = true;
    // Without spaces both "spaces" files read "intx;", so they match. The binary pair also differs
    // by one space only, but the line rules are not applied to it.
    EXPECT_EQ(listing(options), "binary different\nblank same\ncase different\nspaces same\n");
    options.lineRules.ignoreCase = true;
    EXPECT_EQ(listing(options), "binary different\nblank same\ncase same\nspaces same\n");
}

TEST_F(TreePair, CountsAndStatesOfFoldersFollowWhatIsBelow)
{
    write("a/same/deep/x", "1");
    write("b/same/deep/x", "1");
    write("a/differs/deep/x", "1");
    write("b/differs/deep/x", "2");
    write("a/differs/y", "1");
    const std::unique_ptr<FolderScan> scan = scanned();
    const FolderTree &tree = scan->tree();
    const EntryId same = tree.findChild(FolderTree::root(), "same");
    const EntryId differs = tree.findChild(FolderTree::root(), "differs");
    EXPECT_EQ(tree.state(same), State::Same);
    EXPECT_EQ(tree.state(differs), State::Different);
    EXPECT_EQ(tree.differencesBelow(same), 0u);
    // "deep/x" and "y". The folder "deep" is Different too but is not counted: a folder on both
    // sides only reflects what is below it, whereas a one-sided folder counts as a difference
    // itself.
    EXPECT_EQ(tree.differencesBelow(differs), 2u);
    EXPECT_EQ(tree.state(FolderTree::root()), State::Different);
    EXPECT_EQ(tree.pendingBelow(FolderTree::root()), 0u);
    // A path can be asked for on a side where the entry does not exist; "y" is only in a.
    EXPECT_EQ(scan->pathOf(tree.findChild(differs, "y"), 1), path("b") + "/differs/y");
}

// The cursor gives entries only once they are known, in diff's order, whatever order the
// workers find them in.
TEST_F(TreePair, CursorGivesEntriesInOrderAsTheyBecomeKnown)
{
    std::string expected;
    for (int i = 0; i < 30; ++i) {
        const std::string name = "d" + std::to_string(i);
        // Equal lengths with only the last of 1000 bytes different, so the sizes cannot decide and
        // the files have to be read to their end.
        write("a/" + name + "/f", std::string(1000, 'x'));
        write("b/" + name + "/f", std::string(999, 'x') + "y");
        expected += name + " listed\n" + name + "/f different\n";
    }
    ScanOptions options;
    // Several workers, so that folders may be finished in an order other than that of their names.
    options.threads = 4;
    FolderScan scan(path("a"), path("b"), options);
    scan.start();
    DepthFirstCursor cursor;
    std::string seen;
    for (bool finished = false; !finished;) {
        finished = scan.waitChanges().finished;
        // Emptied after each wait. No value means either the end or an entry not known yet, and
        // the cursor keeps its place for the next round; atEnd() tells the two apart afterwards.
        while (const std::optional<EntryId> e = cursor.next(scan.tree())) {
            if (*e == FolderTree::root())
                continue;
            const State state = scan.tree().state(*e);
            // A folder may be given while still Pending, as long as its listing is there, because
            // its state waits for everything below it.
            ASSERT_TRUE(state != State::Pending || scan.tree().isListed(*e));
            // A folder's state at this moment depends on how far the workers are, so the fixed
            // word "listed" stands in for it.
            seen += scan.tree().relativePath(*e) + ' ' +
                    (scan.tree().willList(*e) ? "listed" : stateName(state)) + '\n';
        }
    }
    EXPECT_TRUE(cursor.atEnd());
    // The expected text was built in number order, d2 before d10, while the cursor follows the
    // bytes of the names, d10 before d2.
    std::sort(expected.begin(), expected.end()); // order of the names, checked below
    std::string sortedSeen = seen;
    std::sort(sortedSeen.begin(), sortedSeen.end());
    EXPECT_EQ(sortedSeen, expected);
    EXPECT_LT(seen.find("d1 listed"), seen.find("d10 listed"));
    // A folder's contents come before its next sibling.
    EXPECT_LT(seen.find("d10/f"), seen.find("d11 listed"));
}

// A tree removed while it is scanned: whatever the scan finds, it ends, and every entry it
// placed is decided (gone files are errors or on one side only).
TEST_F(TreePair, ATreeThatGoesAwayDuringTheScan)
{
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 20; ++j) {
            const std::string name =
                std::string("d").append(std::to_string(i)).append("/f").append(std::to_string(j));
            write("a/" + name, std::string(5000, 'x'));
            write("b/" + name, std::string(5000, 'x'));
        }
    }
    ScanOptions options;
    options.threads = 4;
    FolderScan scan(path("a"), path("b"), options);
    scan.start();
    // Removal runs alongside the scan, so where it strikes differs from run to run and the checks
    // hold for any outcome. The thread must be joined before the test returns, as destroying a
    // joinable std::thread ends the program; an ASSERT before the join could return too early.
    std::thread remover([&] {
        std::error_code ignored;
        std::filesystem::remove_all(path("b"), ignored);
    });
    while (!scan.waitChanges().finished) {
    }
    remover.join();
    EXPECT_TRUE(scan.isComplete());
    const FolderTree &tree = scan.tree();
    // Ids run from 0 without gaps, so this reaches each placed entry, the root included.
    for (EntryId e = 0; e < tree.size(); ++e)
        EXPECT_NE(tree.state(e), State::Pending) << tree.relativePath(e);
}

// Stopped from the wake-up of its first batch, a one-thread scan ends with what it knew.
TEST_F(TreePair, StopKeepsWhatIsKnownAndIsIncomplete)
{
    for (int i = 0; i < 20; ++i) {
        write("a/d" + std::to_string(i) + "/f", "1");
        write("b/d" + std::to_string(i) + "/f", "2");
    }
    ScanOptions options;
    options.threads = 1;
    FolderScan scan(path("a"), path("b"), options);
    int wakeUps = 0;
    // Set before start(), so that the first wake-up cannot be missed. Only that one stops the
    // scan; later ones just raise the count.
    scan.setWakeUp([&] {
        if (++wakeUps == 1)
            scan.stop();
    });
    scan.start();
    bool finished = false;
    while (!finished)
        finished = scan.takeChanges().finished;
    EXPECT_TRUE(scan.isFinished());
    EXPECT_FALSE(scan.isComplete());
    const FolderTree &tree = scan.tree();
    // The root's listing was in before the stop and is kept, while the undecided folders below it
    // keep the root Pending.
    EXPECT_EQ(tree.childCount(FolderTree::root()), 20u);
    EXPECT_EQ(tree.state(FolderTree::root()), State::Pending);
    EXPECT_GT(tree.pendingBelow(FolderTree::root()), 0u);
    // Taking again after the end is allowed and still reports finished.
    EXPECT_TRUE(scan.takeChanges().finished);
}

// Takes with a budget put in part of what was published and leave the rest for the next take;
// the tree they end with is the one a single take makes, decisions waiting for their listings.
TEST_F(TreePair, TakesWithABudgetLeaveTheRestForTheNext)
{
    for (const char *folder : {"p", "q", "r"}) {
        for (int i = 0; i < 600; ++i) {
            const std::string name = std::string(folder) + "/f" + std::to_string(i);
            write("a/" + name, "same");
            // Both texts are four bytes long. Numbers divisible by 7, 0 included, differ: 86 of
            // the 600 in each folder.
            write("b/" + name, i % 7 ? "same" : "diff");
        }
    }
    // The reference comes from a separate scan of the same files, taken without a budget.
    const std::string whole = listing();
    FolderScan scan(path("a"), path("b"));
    scan.start();
    // Everything is published long before the first take.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    int takes = 0;
    bool leftSome = false;
    for (;;) {
        // One microsecond is far too short for the 1800 files, so a single take has to leave some
        // behind.
        const ScanChanges changes = scan.takeChanges(std::chrono::microseconds(1));
        ++takes;
        leftSome = leftSome || scan.hasBacklog();
        if (changes.finished)
            break;
        // With a backlog the next take has work at once; a pause is of use only when the scan
        // itself has yet to publish more.
        if (!scan.hasBacklog())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(leftSome);
    EXPECT_GT(takes, 3);
    EXPECT_TRUE(scan.isComplete());
    EXPECT_EQ(listingOf(scan), whole);
}

} // namespace

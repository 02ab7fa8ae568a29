/*
 * Feeds small line lists with known differences to runDiff, which throws when the engine's records
 * differ. An expected record gives the first and last index in A, then in B, both inclusive; a
 * last index of -1 marks a side without lines.
 */
#include "engine/SelfTest.h"

#include "engine/KestDiff.h"

#include <exception>
#include <string>
#include <vector>

namespace Tandor::KestDiff {

namespace {

using Lines = std::vector<std::string>;

const Lines &reallyBigA()
{
    // Ten lines to a row.
    // clang-format off
    static const Lines lines = {
        "A", "B", "C", "D", "E", "F", "G", "A", "H", "I",
        "J", "D", "K", "L", "C", "G", "M", "H", "N", "J",
        "I", "K", "O", "C", "G", "M", "P", "Q", "J", "R",
        "K", "S", "C", "C", "F", "G", "D", "T", "N", "G",
        "M", "U", "V", "J", "Q", "K", "W", "C", "G", "M",
        "X", "C", "V", "K", "Y", "C", "G", "G", "A", "Z",
        "AA", "J", "C", "Z", "G", "V", "K", "BB", "C", "G",
        "M", "CC", "DD", "J", "EE", "K", "FF", "C", "AA", "G",
        "M", "GG", "K", "HH", "C", "DD", "G", "M", "II", "II", "II",
    };
    // clang-format on
    return lines;
}

} // namespace

void testStrings1()
{
    // {3, -1, 2, 2} inserts d before index 3 of A; {4, 4, 4, 4} replaces h by f.
    runDiff({"a", "b", "c", "e", "h", "j", "l", "m", "n", "p"},
            {"b", "c", "d", "e", "f", "j", "k", "l", "m", "r", "s", "t"},
            {{0, 0, 0, -1}, {3, -1, 2, 2}, {4, 4, 4, 4}, {6, -1, 6, 6}, {8, 9, 9, 11}});
}

void testStrings2()
{
    runDiff({"a", "b", "c", "d"}, {"c", "d"}, {{0, 1, 0, -1}});
}

void testStrings3()
{
    runDiff({"a", "b", "c", "d", "x", "y", "z"}, {"c", "d"}, {{0, 1, 0, -1}, {4, 6, 2, -1}});
}

void testStrings4()
{
    runDiff({"a", "b", "c", "d", "e"}, {"a", "x", "y", "b", "c", "j", "e"},
            {{1, -1, 1, 2}, {3, 3, 5, 5}});
}

void testLongArray()
{
    runDiff({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"},
            {"a", "b", "p", "q", "r", "s", "t", "c", "d", "e", "f", "g", "h", "i", "j", "u", "l"},
            {{2, -1, 2, 6}, {10, 10, 15, 15}});
}

void testRepeated()
{
    Lines a;
    for (int n = 0; n < 4; ++n)
        a.insert(a.end(), {"a", "a", "a", "a", "b", "b", "b"});
    // Of A's second run of a (7 to 10) only 7 pairs, so 8 to 10 go; 14 to 17 pair with B's last
    // four, and the rest goes at 15, one past B's end.
    runDiff(a, {"a", "a", "a", "a", "b", "b", "b", "a", "b", "b", "b", "a", "a", "a", "a"},
            {{8, 10, 8, -1}, {18, 27, 15, -1}});
}

void testReallyBig()
{
    Lines b = {"A", "B", "C", "JJ", "G", "A", "II", "KK"};
    b.insert(b.end(), reallyBigA().begin(), reallyBigA().end());
    b.push_back("II");
    // Eight lines precede the copy in B, but A, B, C already match at the start, so the insertion
    // is 3 to 10, not 0 to 7.
    runDiff(reallyBigA(), b, {{3, -1, 3, 10}, {88, -1, 96, 96}});
}

void testBlanks()
{
    runDiff({"same", "same", "same", "", "same", "del", "", "del"},
            {"ins", "", "same", "same", "same", "", "same"}, {{0, -1, 0, 1}, {5, 7, 7, -1}});
}

bool SelfTest()
{
    // The first case that throws skips the rest, and the caller learns neither which nor why.
    try {
        testStrings4();
        testStrings1();
        testStrings2();
        testStrings3();
        testLongArray();
        testRepeated();
        testReallyBig();
        testBlanks();
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace Tandor::KestDiff

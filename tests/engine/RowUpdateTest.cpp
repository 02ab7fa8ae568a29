// Rows computed in flight against the same rows computed one after the other.

#include "engine/RowUpdate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace Tandor::KestDiff;

struct Case
{
    const char *name;
    int32_t words;
    // Each row's window: lo and hi drawn around these, by up to `wobble` words.
    int32_t lo;
    int32_t hi;
    int32_t wobble;
};

// Whole rows; windows that differ row to row by a few words; windows of one to five words
// (no step where every row is inside its own); widths not a multiple of four; windows that
// touch both ends of the row.
constexpr Case kCases[] = {
    {"whole rows", 203, 0, 202, 0},         {"windows moving by a few words", 301, 40, 250, 5},
    {"narrow windows", 64, 20, 22, 2},      {"single words", 30, 7, 7, 0},
    {"windows at both ends", 97, 0, 96, 3},
};

TEST(RowsInFlight, SameAsOneRowAfterAnother)
{
    if (!setRowWidth(RowWidth::Avx2Rows))
        GTEST_SKIP() << "no AVX2";
    std::mt19937_64 rng(37);
    constexpr std::size_t kPad = 4;
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        for (int round = 0; round < 40; ++round) {
            // Masks of every density, each padded by words the step may read and must ignore.
            std::vector<std::vector<uint64_t>> masks(kRowsInFlight);
            for (auto &mask : masks) {
                mask.assign(static_cast<std::size_t>(c.words) + 2 * kPad, 0);
                const int density = static_cast<int>(rng() % 4);
                for (uint64_t &word : mask) {
                    word = density == 0   ? 0
                           : density == 1 ? rng() & rng() & rng()
                           : density == 2 ? rng()
                                          : ~uint64_t{0};
                }
            }
            // Rows with long runs of ones, so carries travel far.
            std::vector<uint64_t> start(static_cast<std::size_t>(c.words));
            for (uint64_t &word : start)
                word = rng() % 3 == 0 ? rng() : ~uint64_t{0};

            std::vector<RowInFlight> rows(kRowsInFlight);
            for (int32_t k = 0; k < kRowsInFlight; ++k) {
                const auto shift = [&] {
                    return c.wobble == 0
                               ? 0
                               : static_cast<int32_t>(rng() % (2 * c.wobble + 1)) - c.wobble;
                };
                const int32_t lo = std::clamp(c.lo + shift(), 0, c.words - 1);
                const int32_t hi = std::clamp(c.hi + shift(), lo, c.words - 1);
                rows[k] = {masks[k].data() + kPad, lo, hi, rng() & 1};
            }

            std::vector<uint64_t> expected = start;
            std::vector<uint64_t> carries;
            for (const RowInFlight &row : rows)
                carries.push_back(updateRowWords(expected.data() + row.lo, row.mask + row.lo,
                                                 row.hi - row.lo + 1, row.carry));
            std::vector<uint64_t> actual = start;
            updateRowsInFlight(actual.data(), rows.data());
            ASSERT_EQ(actual, expected) << "round " << round;
            for (int32_t k = 0; k < kRowsInFlight; ++k)
                ASSERT_EQ(rows[k].carry, carries[k]) << "round " << round << ", row " << k;
        }
    }
    setRowWidth(RowWidth::Widest);
}

} // namespace

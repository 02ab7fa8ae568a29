#include "engine/RowUpdate.h"

#include <algorithm>
#include <immintrin.h>
#include <initializer_list>

namespace Tandor::KestDiff {

namespace {

// Wide enough for the sum of two words and a carry.
__extension__ typedef unsigned __int128 DoubleWord;

uint64_t words64(uint64_t *row, const uint64_t *from, const uint64_t *mask, int32_t count,
                 uint64_t carry)
{
    for (int32_t w = 0; w < count; ++w) {
        const uint64_t v = from[w];
        const uint64_t u = v & mask[w];
        const DoubleWord total = DoubleWord{v} + u + carry;
        carry = static_cast<uint64_t>(total >> 64);
        row[w] = static_cast<uint64_t>(total) | (v & ~u);
    }
    return carry;
}

// Lane k of a vector takes a carry when lane k - 1 overflowed (g) or lane k - 1 is all ones
// and took a carry itself (p): with g and p as bit masks, adding p to (g << 1 | carry in)
// runs the carry along the all-ones lanes, so the lanes that take one are the bits of that sum
// that differ from p, and the sum's bit past the last lane is the carry out.
__attribute__((target("avx2"))) uint64_t avx2(uint64_t *row, const uint64_t *from,
                                              const uint64_t *mask, int32_t count, uint64_t carry)
{
    const __m256i ones = _mm256_set1_epi64x(-1);
    const __m256i sign = _mm256_set1_epi64x(static_cast<int64_t>(uint64_t{1} << 63));
    const __m256i one = _mm256_set1_epi64x(1);
    int32_t w = 0;
    for (; w + 4 <= count; w += 4) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(from + w));
        const __m256i m = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(mask + w));
        const __m256i u = _mm256_and_si256(v, m);
        const __m256i s = _mm256_add_epi64(v, u);
        // Unsigned s < v, through the signed compare with the sign bits flipped.
        const __m256i over =
            _mm256_cmpgt_epi64(_mm256_xor_si256(v, sign), _mm256_xor_si256(s, sign));
        const __m256i full = _mm256_cmpeq_epi64(s, ones);
        const auto g = static_cast<uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(over)));
        const auto p = static_cast<uint32_t>(_mm256_movemask_pd(_mm256_castsi256_pd(full)));
        const uint32_t sum = ((g << 1) | static_cast<uint32_t>(carry)) + p;
        const uint32_t in = (sum ^ p) & 0xF;
        carry = (sum >> 4) & 1;
        const __m256i laneBits = _mm256_set_epi64x(8, 4, 2, 1);
        const __m256i take =
            _mm256_cmpeq_epi64(_mm256_and_si256(_mm256_set1_epi64x(in), laneBits), laneBits);
        const __m256i total = _mm256_add_epi64(s, _mm256_and_si256(take, one));
        const __m256i result = _mm256_or_si256(total, _mm256_andnot_si256(u, v));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(row + w), result);
    }
    return words64(row + w, from + w, mask + w, count - w, carry);
}

__attribute__((target("avx512f"))) uint64_t
avx512(uint64_t *row, const uint64_t *from, const uint64_t *mask, int32_t count, uint64_t carry)
{
    const __m512i ones = _mm512_set1_epi64(-1);
    const __m512i one = _mm512_set1_epi64(1);
    int32_t w = 0;
    for (; w + 8 <= count; w += 8) {
        const __m512i v = _mm512_loadu_si512(from + w);
        const __m512i m = _mm512_loadu_si512(mask + w);
        const __m512i u = _mm512_and_si512(v, m);
        const __m512i s = _mm512_add_epi64(v, u);
        const uint32_t g = _mm512_cmplt_epu64_mask(s, v);
        const uint32_t p = _mm512_cmpeq_epu64_mask(s, ones);
        const uint32_t sum = ((g << 1) | static_cast<uint32_t>(carry)) + p;
        const auto in = static_cast<__mmask8>(sum ^ p);
        carry = (sum >> 8) & 1;
        const __m512i total = _mm512_mask_add_epi64(s, in, s, one);
        // (s + carries) | (v & ~u) in one three-input logic step: a | (c & ~b) is 0xF2.
        _mm512_storeu_si512(row + w, _mm512_ternarylogic_epi64(total, u, v, 0xF2));
    }
    return words64(row + w, from + w, mask + w, count - w, carry);
}

// Rows in flight. Row k of the run computes its word t - k at step t, so every row is one word
// behind the row before it and reads that row's word from the step before. Lane l of vector g
// holds row 4g + 3 - l: the words of one vector are then adjacent, t - 4g - 3 .. t - 4g, and the
// step shifts each vector one lane down, the top lane taking the last row of the vector before
// (the first vector's, the row as the run found it). Each lane keeps its own carry, so no carry
// crosses lanes within a step. The steps where some row is at or outside the ends of its window
// (the triangles at both ends, and where the windows differ) run word by word.
constexpr int32_t kVectors = kRowsInFlight / 4;

__attribute__((target("avx2"))) void avx2Rows(uint64_t *row, RowInFlight *rows)
{
    constexpr int32_t n = kRowsInFlight;
    int32_t first = rows[0].lo;
    int32_t last = rows[0].hi;
    int32_t vectorFirst = rows[0].lo + 1;
    int32_t vectorLast = rows[0].hi - 1;
    for (int32_t k = 1; k < n; ++k) {
        first = std::min(first, rows[k].lo);
        last = std::max(last, rows[k].hi);
        vectorFirst = std::max(vectorFirst, rows[k].lo + k + 1);
        vectorLast = std::min(vectorLast, rows[k].hi + k - 1);
    }
    // Each row's word of the last step and the carry out of it.
    alignas(32) uint64_t value[n] = {};
    alignas(32) uint64_t carry[n] = {};
    const auto wordByWord = [&](int32_t t) {
        for (int32_t k = n - 1; k >= 0; --k) {
            const int32_t w = t - k;
            if (w < first || w > last)
                continue;
            const uint64_t v = k == 0 ? row[w] : value[k - 1];
            RowInFlight &r = rows[k];
            if (w < r.lo || w > r.hi) {
                value[k] = v;
                carry[k] = 0;
            } else {
                const uint64_t u = v & r.mask[w];
                const DoubleWord total = DoubleWord{v} + u + (w == r.lo ? r.carry : carry[k]);
                carry[k] = static_cast<uint64_t>(total >> 64);
                value[k] = static_cast<uint64_t>(total) | (v & ~u);
                if (w == r.hi)
                    r.carry = carry[k];
            }
            if (k == n - 1)
                row[w] = value[k];
        }
    };
    const int32_t end = last + n - 1;
    int32_t t = first;
    if (vectorFirst > vectorLast) {
        for (; t <= end; ++t)
            wordByWord(t);
        return;
    }
    for (; t < vectorFirst; ++t)
        wordByWord(t);

    const uint64_t *mask[n];
    for (int32_t k = 0; k < n; ++k)
        mask[k] = rows[k].mask;
    __m256i vs[kVectors];
    __m256i cs[kVectors];
#pragma GCC unroll 8
    for (int32_t g = 0; g < kVectors; ++g) {
        vs[g] = _mm256_set_epi64x(
            static_cast<int64_t>(value[4 * g]), static_cast<int64_t>(value[4 * g + 1]),
            static_cast<int64_t>(value[4 * g + 2]), static_cast<int64_t>(value[4 * g + 3]));
        cs[g] = _mm256_set_epi64x(
            static_cast<int64_t>(carry[4 * g]), static_cast<int64_t>(carry[4 * g + 1]),
            static_cast<int64_t>(carry[4 * g + 2]), static_cast<int64_t>(carry[4 * g + 3]));
    }
    for (; t <= vectorLast; ++t) {
        __m256i in[kVectors];
        in[0] = _mm256_blend_epi32(_mm256_permute4x64_epi64(vs[0], 0x39),
                                   _mm256_set1_epi64x(static_cast<int64_t>(row[t])), 0xC0);
#pragma GCC unroll 8
        for (int32_t g = 1; g < kVectors; ++g)
            in[g] = _mm256_alignr_epi8(_mm256_permute2x128_si256(vs[g], vs[g - 1], 0x21), vs[g], 8);
#pragma GCC unroll 8
        for (int32_t g = 0; g < kVectors; ++g) {
            // Lane l's mask word is word base + l of its own row's mask.
            const int32_t base = t - 4 * g - 3;
            const __m256i *at[4];
            for (int32_t l = 0; l < 4; ++l)
                at[l] = reinterpret_cast<const __m256i *>(mask[4 * g + 3 - l] + base);
            __m256i m =
                _mm256_blend_epi32(_mm256_loadu_si256(at[0]), _mm256_loadu_si256(at[1]), 0x0C);
            m = _mm256_blend_epi32(m, _mm256_loadu_si256(at[2]), 0x30);
            m = _mm256_blend_epi32(m, _mm256_loadu_si256(at[3]), 0xC0);
            const __m256i v = in[g];
            const __m256i u = _mm256_and_si256(v, m);
            const __m256i total = _mm256_add_epi64(_mm256_add_epi64(v, u), cs[g]);
            // The carry out of v + u + c is the top bit of (v & u) | ((v | u) & ~total), and u
            // lies within v.
            cs[g] = _mm256_srli_epi64(_mm256_or_si256(u, _mm256_andnot_si256(total, v)), 63);
            vs[g] = _mm256_or_si256(total, _mm256_andnot_si256(u, v));
        }
        row[t - (n - 1)] =
            static_cast<uint64_t>(_mm_cvtsi128_si64(_mm256_castsi256_si128(vs[kVectors - 1])));
    }
#pragma GCC unroll 8
    for (int32_t g = 0; g < kVectors; ++g) {
        alignas(32) uint64_t values[4];
        alignas(32) uint64_t carries[4];
        _mm256_store_si256(reinterpret_cast<__m256i *>(values), vs[g]);
        _mm256_store_si256(reinterpret_cast<__m256i *>(carries), cs[g]);
        for (int32_t l = 0; l < 4; ++l) {
            value[4 * g + 3 - l] = values[l];
            carry[4 * g + 3 - l] = carries[l];
        }
    }
    for (; t <= end; ++t)
        wordByWord(t);
}

using Update = uint64_t (*)(uint64_t *, const uint64_t *, const uint64_t *, int32_t, uint64_t);

bool runs(RowWidth width)
{
    switch (width) {
    case RowWidth::Avx512: return __builtin_cpu_supports("avx512f");
    case RowWidth::Avx2:
    case RowWidth::Avx2Rows: return __builtin_cpu_supports("avx2");
    default: return true;
    }
}

RowWidth widest()
{
    __builtin_cpu_init();
    // With AVX2 only, runs of rows in flight: a carry there never waits on the lane before.
    for (const RowWidth width : {RowWidth::Avx512, RowWidth::Avx2Rows}) {
        if (runs(width))
            return width;
    }
    return RowWidth::Words64;
}

Update updateFor(RowWidth width)
{
    switch (width) {
    case RowWidth::Avx512: return avx512;
    case RowWidth::Avx2:
    case RowWidth::Avx2Rows: return avx2;
    default: return words64;
    }
}

RowWidth g_width = widest();
Update g_update = updateFor(g_width);

} // namespace

bool setRowWidth(RowWidth width)
{
    if (width == RowWidth::Widest)
        width = widest();
    if (!runs(width))
        return false;
    g_width = width;
    g_update = updateFor(width);
    return true;
}

RowWidth rowWidth()
{
    return g_width;
}

bool rowsInFlight()
{
    return g_width == RowWidth::Avx2Rows;
}

void updateRowsInFlight(uint64_t *row, RowInFlight *rows)
{
    avx2Rows(row, rows);
}

uint64_t updateRowWords(uint64_t *row, const uint64_t *mask, int32_t count, uint64_t carry)
{
    return g_update(row, row, mask, count, carry);
}

uint64_t updateRowWords(uint64_t *row, const uint64_t *from, const uint64_t *mask, int32_t count,
                        uint64_t carry)
{
    return g_update(row, from, mask, count, carry);
}

} // namespace Tandor::KestDiff

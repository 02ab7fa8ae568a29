#include "engine/RowUpdate.h"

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

using Update = uint64_t (*)(uint64_t *, const uint64_t *, const uint64_t *, int32_t, uint64_t);

bool runs(RowWidth width)
{
    switch (width) {
    case RowWidth::Avx512: return __builtin_cpu_supports("avx512f");
    case RowWidth::Avx2: return __builtin_cpu_supports("avx2");
    default: return true;
    }
}

RowWidth widest()
{
    __builtin_cpu_init();
    for (const RowWidth width : {RowWidth::Avx512, RowWidth::Avx2}) {
        if (runs(width))
            return width;
    }
    return RowWidth::Words64;
}

Update updateFor(RowWidth width)
{
    switch (width) {
    case RowWidth::Avx512: return avx512;
    case RowWidth::Avx2: return avx2;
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

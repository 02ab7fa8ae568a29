#pragma once

#include "engine/Difference.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A plain, unoptimised transcription of the engine's matcher and traversal: ordered maps for
// the threshold table, the B-line map and the link map, optional integers for absent values,
// shared link records, and a sort in toArray. The engine must give exactly its results; the
// differential tests compare the two.
class ReferenceDiff
{
public:
    using Value = std::optional<int32_t>;

    ReferenceDiff(const std::vector<std::string> &a, const std::vector<std::string> &b);

    std::vector<Tandor::KestDiff::Difference> Calculate();
    std::vector<Value> getLongestCommonSubsequences();

private:
    struct Link
    {
        std::shared_ptr<Link> prev;
        int32_t aIndex;
        int32_t bIndex;
    };

    std::vector<Value> toArray(std::vector<int32_t> aList, std::vector<int32_t> bList) const;
    Value insert(int32_t j, Value k);
    static bool isNonzero(Value v);
    bool isGreaterThan(int32_t key, int32_t value) const;
    bool isLessThan(int32_t key, int32_t value) const;
    Value getLastValue() const;
    void append(int32_t value);
    Value thresh_get(int32_t key) const;
    void thresh_put(int32_t key, int32_t value);
    int32_t thresh_lastKey() const;
    int32_t thresh_count() const;

    void traverseSequences();
    void onANotB(int32_t ai, int32_t bi);
    void onBNotA(int32_t ai, int32_t bi);
    void onMatch();

    const std::vector<std::string> &a;
    const std::vector<std::string> &b;
    std::vector<Tandor::KestDiff::Difference> diffs;
    std::optional<Tandor::KestDiff::Difference> pending;
    std::map<int32_t, int32_t> thresh_;
    int32_t thresh_max = -1;
};

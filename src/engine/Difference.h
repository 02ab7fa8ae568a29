#pragma once

#include <cstdint>

namespace Tandor::KestDiff {

// One block where text A and text B part: lines delStart..delEnd of A (deleted) and
// addStart..addEnd of B (added), 0-based and inclusive. An End of -1 marks an empty side;
// its Start then holds the line of that text before which the other side's lines stand.
class Difference
{
public:
    Difference() = default;
    Difference(int32_t deletedStart, int32_t deletedEnd, int32_t addedStart, int32_t addedEnd)
        : delStart(deletedStart)
        , delEnd(deletedEnd)
        , addStart(addedStart)
        , addEnd(addedEnd)
    {
    }

    int32_t AddedStart() const { return addStart; }
    int32_t AddedEnd() const { return addEnd; }
    int32_t DeletedEnd() const { return delEnd; }
    int32_t DeletedStart() const { return delStart; }

    // Widen one side to include the line. An empty side (End -1) keeps its Start when the
    // Start is already at or before the line, so records are opened with the constructor.
    void SetDeleted(int32_t line);
    void SetAdded(int32_t line);

    // True when all four fields match; the Start of an empty side counts too.
    bool Equals(const Difference &other) const;

    int32_t DeletedCount() const { return delEnd < 0 ? 0 : delEnd - delStart + 1; }
    int32_t AddedCount() const { return addEnd < 0 ? 0 : addEnd - addStart + 1; }

    friend bool operator==(const Difference &x, const Difference &y) { return x.Equals(y); }

private:
    int32_t delStart = -1;
    int32_t delEnd = -1;
    int32_t addStart = -1;
    int32_t addEnd = -1;
};

} // namespace Tandor::KestDiff

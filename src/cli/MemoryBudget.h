#pragma once

#include <cstddef>

namespace Tandor::Cli {

// The memory a comparison of two texts may take, and what holding a text costs in it. Both texts
// are held whole, split into lines, with the engine's tables beside them, so a text of n bytes in
// k lines costs about n + k * bytesPerLine.
class MemoryBudget
{
public:
    // What one line costs beyond its bytes: its view in the line table, its key, the engine's
    // tables. The most measured was 80 bytes (the peak resident size of `kestdiff -i` on two
    // texts of 10 million numbered lines, every thousandth changed, less their bytes, per line;
    // 57 bytes without a rule, 37 for empty lines); this leaves a fifth more.
    static constexpr std::size_t bytesPerLine = 96;

    explicit MemoryBudget(std::size_t limit)
        : m_limit(limit)
    {
    }

    // What this process may take: half the memory the system has available without swapping,
    // as the comparison window bounds a load, within the address space and data size the process
    // is still allowed (ulimit -v, ulimit -d).
    static MemoryBudget forThisProcess();
    // The same from the figures: the memory available, and the least room left under the
    // process's limits (SIZE_MAX for none).
    static MemoryBudget forMemory(std::size_t available, std::size_t underLimits);

    std::size_t limit() const { return m_limit; }
    // The cost of a text of this many bytes and lines.
    static std::size_t cost(std::size_t bytes, std::size_t lines);
    // Whether this much more fits beside what is held already.
    bool fits(std::size_t bytes) const { return bytes <= m_limit - m_held; }
    // Takes a text's cost for good (the first text while the second is read).
    void hold(std::size_t bytes) { m_held += bytes < m_limit - m_held ? bytes : m_limit - m_held; }

private:
    std::size_t m_limit;
    std::size_t m_held = 0;
};

} // namespace Tandor::Cli

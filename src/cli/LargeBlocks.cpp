// kestdiff's global operator new and delete: blocks of 2 MB and more come straight from mmap,
// aligned to 2 MB and marked for transparent huge pages. A 12 MB file and the engine's arrays
// for it then take a few thousand page faults instead of tens of thousands, which on large
// inputs is a third of the run (blocks from 2 to 8 MB halved the faults of the 12 MB pair again,
// for 7 MB more memory). Smaller blocks come from malloc as usual.
//
// The engine's row threads may allocate and free as well, so the table of mapped blocks is
// guarded by a lock. A mapped block starts on a 2 MB boundary; a block that does not cannot be
// one of them and goes back to free without the lock.

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <mutex>
#include <new>

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLargeBlock = kHugePage;

struct MappedBlock
{
    void *start = nullptr;
    std::size_t length = 0;
};

MappedBlock mapped[64];
int mappedCount = 0;
std::mutex mappedLock;

void *mapLarge(std::size_t size)
{
    const std::lock_guard<std::mutex> hold(mappedLock);
    if (mappedCount == static_cast<int>(std::size(mapped)))
        return nullptr;
    const std::size_t length = (size + kHugePage - 1) & ~(kHugePage - 1);
    void *raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    // Keep the 2 MB-aligned part and give back the ends around it.
    const auto base = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t start = (base + kHugePage - 1) & ~(kHugePage - 1);
    if (start > base)
        munmap(raw, start - base);
    const std::uintptr_t tail = start + length;
    const std::uintptr_t end = base + length + kHugePage;
    if (end > tail)
        munmap(reinterpret_cast<void *>(tail), end - tail);
    void *block = reinterpret_cast<void *>(start);
#ifdef MADV_HUGEPAGE
    madvise(block, length, MADV_HUGEPAGE);
#endif
    for (MappedBlock &slot : mapped) {
        if (!slot.start) {
            slot = {block, length};
            ++mappedCount;
            break;
        }
    }
    return block;
}

void *allocate(std::size_t size)
{
    if (size >= kLargeBlock) {
        if (void *block = mapLarge(size))
            return block;
    }
    if (void *block = std::malloc(size ? size : 1))
        return block;
    throw std::bad_alloc();
}

void release(void *block) noexcept
{
    if (!block)
        return;
    if ((reinterpret_cast<std::uintptr_t>(block) & (kHugePage - 1)) == 0) {
        const std::lock_guard<std::mutex> hold(mappedLock);
        for (MappedBlock &slot : mapped) {
            if (slot.start == block) {
                munmap(block, slot.length);
                slot = {};
                --mappedCount;
                return;
            }
        }
    }
    std::free(block);
}

} // namespace

void *operator new(std::size_t size)
{
    return allocate(size);
}

void *operator new[](std::size_t size)
{
    return allocate(size);
}

void operator delete(void *block) noexcept
{
    release(block);
}

void operator delete[](void *block) noexcept
{
    release(block);
}

void operator delete(void *block, std::size_t) noexcept
{
    release(block);
}

void operator delete[](void *block, std::size_t) noexcept
{
    release(block);
}

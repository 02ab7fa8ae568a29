#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Tandor::Folders {

// A growing array kept in blocks of 2^BlockBits elements: it never moves what it holds, so it
// grows without copying and takes at most one block more than it holds (a vector's doubling
// may take twice its size, and copies it all).
template<typename T, unsigned BlockBits> class BlockArray
{
public:
    static constexpr std::size_t kBlockSize = std::size_t(1) << BlockBits;

    std::size_t size() const { return m_size; }
    T &operator[](std::size_t i) { return m_blocks[i >> BlockBits][i & (kBlockSize - 1)]; }
    const T &operator[](std::size_t i) const
    {
        return m_blocks[i >> BlockBits][i & (kBlockSize - 1)];
    }

    void push_back(const T &value)
    {
        if (m_size == m_blocks.size() * kBlockSize)
            m_blocks.push_back(std::make_unique<T[]>(kBlockSize));
        (*this)[m_size++] = value;
    }

    // Adds n (at most kBlockSize) elements that lie in one block, going on to the next block
    // when they do not fit in this one; gives the index of the first.
    std::size_t extendInOneBlock(std::size_t n)
    {
        if (m_size % kBlockSize != 0 && m_size % kBlockSize + n > kBlockSize)
            m_size += kBlockSize - m_size % kBlockSize;
        const std::size_t first = m_size;
        while (m_size + n > m_blocks.size() * kBlockSize)
            m_blocks.push_back(std::make_unique<T[]>(kBlockSize));
        m_size += n;
        return first;
    }

    // Bytes held: the blocks and their index.
    std::size_t memoryBytes() const
    {
        return m_blocks.size() * kBlockSize * sizeof(T) +
               m_blocks.capacity() * sizeof(std::unique_ptr<T[]>);
    }

private:
    std::vector<std::unique_ptr<T[]>> m_blocks;
    std::size_t m_size = 0;
};

} // namespace Tandor::Folders

#pragma once

#include <cstddef>
#include <memory>
#include <vector>

// A growing array kept in fixed-size blocks: appending never moves what is stored and
// never holds more than one block beyond what is used. Clearing keeps the blocks for reuse.
template <typename T>
class TBlockVector
{
public:
    static constexpr size_t kBlockBits = 12;
    static constexpr size_t kBlockSize = size_t(1) << kBlockBits;

    size_t size() const { return m_size; }

    void push_back(const T &value)
    {
        const size_t block = m_size >> kBlockBits;
        if (block == m_blocks.size()) [[unlikely]]
            AddBlock();
        m_blocks[block][m_size & (kBlockSize - 1)] = value;
        ++m_size;
    }

    // Appends value until the array holds size elements.
    void growTo(size_t size, const T &value)
    {
        while (m_size < size)
            push_back(value);
    }

    // The last element's place is kept for the next push_back.
    void pop_back() { --m_size; }

    T &operator[](size_t index) { return m_blocks[index >> kBlockBits][index & (kBlockSize - 1)]; }
    const T &operator[](size_t index) const { return m_blocks[index >> kBlockBits][index & (kBlockSize - 1)]; }

    void clear() { m_size = 0; }

    size_t capacityBytes() const
    {
        return m_blocks.size() * kBlockSize * sizeof(T) + m_blocks.capacity() * sizeof(std::unique_ptr<T[]>);
    }

private:
    // Out of line, so that appending stays small enough to be inlined where it is called.
    [[gnu::noinline]] void AddBlock() { m_blocks.push_back(std::make_unique_for_overwrite<T[]>(kBlockSize)); }

    std::vector<std::unique_ptr<T[]>> m_blocks;
    size_t m_size = 0;
};

#pragma once

#include <memory>
#include <vector>

/// A map from an int index to a value, stored as fixed-size chunks that are allocated on first access and
/// filled with the default value. Only the chunks that are touched take memory.
template <class T, class DefaultType>
class XQOSparseArray
{
public:
    explicit XQOSparseArray(int chunkSize = 8192, DefaultType defaultValue = DefaultType())
        : m_chunkSize(chunkSize > 0 ? chunkSize : 8192), m_default(static_cast<T>(defaultValue))
    {
    }

    int GetSize() const { return m_size; }

    /// Shrinks (freeing whole chunks beyond the size and resetting the tail of the last one) or grows.
    void SetSize(int size)
    {
        if (size < 0) {
            size = 0;
        }
        const size_t chunks = static_cast<size_t>((size + m_chunkSize - 1) / m_chunkSize);
        if (size < m_size) {
            if (m_chunks.size() > chunks) {
                m_chunks.resize(chunks);
            }
            if (chunks > 0 && m_chunks[chunks - 1]) {
                T* last = m_chunks[chunks - 1].get();
                for (int i = size - static_cast<int>(chunks - 1) * m_chunkSize; i < m_chunkSize; ++i) {
                    last[i] = m_default;
                }
            }
        }
        m_size = size;
    }

    /// The value at an index; the default where nothing was stored. Reading does not allocate.
    T Get(int index) const
    {
        const size_t chunk = static_cast<size_t>(index / m_chunkSize);
        if (index < 0 || index >= m_size || chunk >= m_chunks.size() || !m_chunks[chunk]) {
            return m_default;
        }
        return m_chunks[chunk][index % m_chunkSize];
    }

    /// Writable access; allocates the chunk and grows the size to index + 1 when needed.
    T& operator[](int index)
    {
        if (index >= m_size) {
            m_size = index + 1;
        }
        const size_t chunk = static_cast<size_t>(index / m_chunkSize);
        if (chunk >= m_chunks.size()) {
            m_chunks.resize(chunk + 1);
        }
        if (!m_chunks[chunk]) {
            m_chunks[chunk].reset(new T[static_cast<size_t>(m_chunkSize)]);
            for (int i = 0; i < m_chunkSize; ++i) {
                m_chunks[chunk][i] = m_default;
            }
        }
        return m_chunks[chunk][index % m_chunkSize];
    }

    /// Number of allocated chunks.
    int GetNumAllocatedChunks() const
    {
        int count = 0;
        for (const std::unique_ptr<T[]>& c : m_chunks) {
            count += c ? 1 : 0;
        }
        return count;
    }

private:
    int m_chunkSize;
    T m_default;
    int m_size = 0;
    std::vector<std::unique_ptr<T[]>> m_chunks;
};

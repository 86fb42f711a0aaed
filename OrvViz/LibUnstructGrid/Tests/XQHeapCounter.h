#pragma once

// Heap bytes taken through the global operator new of the library's test executable, for tests that bound
// what a reader may allocate for a file: counted on every thread, by the size the allocator gives each block.

#include <cstdint>

namespace XQHeapCounter
{

/// While it lives, follows the bytes live on the heap above those live when it was made, and keeps their
/// peak. Scopes do not nest: a new one starts the peak again.
class Scope
{
public:
    Scope();
    Scope(Scope const&) = delete;
    Scope& operator=(Scope const&) = delete;

    /// The most bytes live at once since the scope was made, above those live then.
    int64_t PeakBytes() const;

private:
    int64_t m_base;
};

} // namespace XQHeapCounter

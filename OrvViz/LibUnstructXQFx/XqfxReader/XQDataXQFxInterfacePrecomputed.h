#pragma once

// Helpers shared by the container reader's files of precomputed cutting planes, cut surfaces, isosurfaces and
// isovolumes; not part of the reader's interface.

#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceValues.h"

namespace XQFxReaderPrecomputed
{

/// The block of a type and ID as its class; null when absent or of another type.
template <class BLOCK>
BLOCK* PrecomputedBlockByID(XQFxDatabase const* database, XQFxBlockType type, int id)
{
    XQFxBlock* block = database ? database->GetBlockByID(type, id) : nullptr;
    return block && block->GetType() == type ? static_cast<BLOCK*>(block) : nullptr;
}

/// The block of a type at an index as its class; null when absent or of another type.
template <class BLOCK>
BLOCK* PrecomputedBlockByIndex(XQFxDatabase const* database, XQFxBlockType type, int index)
{
    XQFxBlock* block = database ? database->GetBlockByIndex(type, index) : nullptr;
    return block && block->GetType() == type ? static_cast<BLOCK*>(block) : nullptr;
}

/// Frees a data block at the end of a request that loaded it; blocks loaded before stay.
class PrecomputedBlockRelease
{
public:
    explicit PrecomputedBlockRelease(XQFxBlock* block) : m_block(block), m_wasLoaded(block && block->IsLoaded()) {}
    ~PrecomputedBlockRelease()
    {
        if (m_block && !m_wasLoaded && m_block->IsLoaded())
        {
            m_block->FreeBlock();
        }
    }
    PrecomputedBlockRelease(PrecomputedBlockRelease const&) = delete;
    PrecomputedBlockRelease& operator=(PrecomputedBlockRelease const&) = delete;

private:
    XQFxBlock* m_block;
    bool m_wasLoaded;
};

/// A stored float as a double, undefined values as the undefined double.
inline double PrecomputedWiden(float value)
{
    return XQFxReaderValues::WidenFloat(value);
}

/// A stored vector as a double vector; any undefined component gives the undefined vector.
inline XQVector PrecomputedWiden(XQVectorFloat const& value)
{
    return XQFxReaderValues::WidenFloatVector(value.x, value.y, value.z);
}

/// Every value widened.
inline void PrecomputedWidenAll(XQFloatArray const& values, XQRealArray* out)
{
    int const count = values.GetNumItems();
    out->Alloc(count, -1, true);
    for (int i = 0; i < count; ++i)
    {
        (*out)[i] = PrecomputedWiden(values[i]);
    }
}

/// Every vector widened.
inline void PrecomputedWidenAll(XQVectorFloatArray const& values, XQVectorArray* out)
{
    int const count = values.GetNumItems();
    out->Alloc(count, -1, true);
    for (int i = 0; i < count; ++i)
    {
        (*out)[i] = PrecomputedWiden(values[i]);
    }
}

} // namespace XQFxReaderPrecomputed

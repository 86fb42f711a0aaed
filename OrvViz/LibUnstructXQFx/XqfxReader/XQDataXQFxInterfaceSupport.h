#pragma once

// Helpers shared by the implementation files of XQDataXQFxInterface; not part of the reader's interface.

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterfaceSupport.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"

#include <vector>

/// Stores the code in the error holder (when given) and logs the message on the reader's logger; the
/// message expression is evaluated only when the logger passes errors.
#define XQFX_READER_FAIL(errorHolder, code, message) \
    do \
    { \
        XQError::SafeSetError((errorHolder), (code)); \
        ZRF_LOG_ERROR(GetLogger(), (message)); \
    } while (false)

/// A legacy precomputed item that is not there: a container without legacy items is normal, so the
/// absence is logged at debug level only; the caller still gets the code.
#define XQFX_READER_NO_LEGACY_ITEM(errorHolder) \
    do \
    { \
        XQError::SafeSetError((errorHolder), XQError::XQ_ERR_INVALID_FORMAT); \
        ZRF_LOG_DEBUG(GetLogger(), zrf::String("Could not find the block in the XQFx file")); \
    } while (false)

/// Logs the message on the reader's logger (no code).
#define XQFX_READER_LOG(message) ZRF_LOG_ERROR(GetLogger(), (message))

namespace XQFxReaderSupport
{

/// Float data above this value are undefined.
inline constexpr float UNDEFINED_FLOAT_LIMIT = 2.99e38f;

/// True when a value that came from a float is undefined.
inline bool IsUndefinedFloat(double value)
{
    return value > static_cast<double>(UNDEFINED_FLOAT_LIMIT);
}

/// The block of a type and ID, as its class; null when absent or of another type.
template <class BLOCK>
BLOCK* ReaderBlockByID(XQFxDatabase const* database, XQFxBlockType type, int id)
{
    XQFxBlock* block = database ? database->GetBlockByID(type, id) : nullptr;
    return block && block->GetType() == type ? static_cast<BLOCK*>(block) : nullptr;
}

/// The block of a type at an index of the database's registry, as its class; null when absent or of
/// another type.
template <class BLOCK>
BLOCK* ReaderBlockByIndex(XQFxDatabase const* database, XQFxBlockType type, int index)
{
    XQFxBlock* block = database ? database->GetBlockByIndex(type, index) : nullptr;
    return block && block->GetType() == type ? static_cast<BLOCK*>(block) : nullptr;
}

/// The positions of a state's value-block references that one request reads: each block once, at its last
/// reference (XQFReaderSupport::DistinctReferences). A damaged state that lists one block many times has it
/// read once.
inline std::vector<int> DistinctValueBlocks(XQIntArray const& ids)
{
    std::vector<int> const list(ids.GetData(), ids.GetData() + ids.GetNumItems());
    return XQFReaderSupport::DistinctReferences(list);
}

/// Frees a data block at the end of a scope when it was not loaded at the start.
class ReaderScopedBlock
{
public:
    explicit ReaderScopedBlock(XQFxBlock* block) : m_block(block), m_wasLoaded(block && block->IsLoaded()) {}
    ~ReaderScopedBlock()
    {
        if (m_block && !m_wasLoaded && m_block->IsLoaded())
        {
            m_block->FreeBlock();
        }
    }
    ReaderScopedBlock(ReaderScopedBlock const&) = delete;
    ReaderScopedBlock& operator=(ReaderScopedBlock const&) = delete;
    /// Reads the block; false without one.
    bool Read() { return m_block && m_block->ReadBlock(); }

private:
    XQFxBlock* m_block;
    bool m_wasLoaded;
};

} // namespace XQFxReaderSupport

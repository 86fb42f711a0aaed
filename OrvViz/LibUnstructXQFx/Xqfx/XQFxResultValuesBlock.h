#pragma once

#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"

#include <memory>

class XQFloatRange;
class XQIntArray;
class XQSortedIntArray;
class XQVectorArray;

/// The values of one result in one state for the items of one node or element block ("ResultValues"
/// block): 1 (scalar), 3 (vector) or 6 (tensor xx, yy, zz, xy, yz, zx) floats per item, optionally with
/// item IDs.
class XQFxResultValuesBlock : public XQFxBlock
{
public:
    XQFxResultValuesBlock(XQFxDatabase* database, int id);
    ~XQFxResultValuesBlock() override;

    bool ReadBlock() override;
    /// ReadBlock for values laid onto the block they map to with the mapping: refused before any value is
    /// read when that block is missing or cannot be read, or when the block lists more items than it can
    /// take (XQFxDatabase::MappedItemCapacity).
    bool ReadBlockMapped(XQFEMResultMappingType mapping);
    /// ReadBlock for values whose items are those of a block the caller has read (the points, polygons or
    /// corners of a derived object, the points of a trace): refused, as ReadBlockMapped, before any value is
    /// read when the block lists more than capacity items, or when capacity is negative (that block is missing
    /// or cannot be read). blockID names that block in the messages.
    bool ReadBlockWithin(long long capacity, int blockID);
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    void FreeBlock() override;

    int GetMapToBlockID() const { return m_mapToBlockID; }
    void SetMapToBlockID(int id) { m_mapToBlockID = id; }
    int GetDimension() const { return m_dimension; }
    void SetDimension(int dimension) { m_dimension = dimension; }
    /// Floats (1), vectors (3), floats / 6 (6), else 0.
    int GetNumResultItems() const;
    XQIntArray const* GetIDs() const { return m_ids.get(); }
    bool WithID() const { return m_ids != nullptr; }
    XQFloatArray const* Get1DValues() const { return m_dimension == 1 || m_dimension == 6 ? &m_values : nullptr; }
    XQVectorFloatArray const* Get3DValues() const { return m_dimension == 3 ? &m_vectors : nullptr; }
    /// The vectors widened to double; no vectors free out.
    void Get3DValues(XQVectorArray* out) const;
    /// Index of the value of an item ID (binary search); without IDs the ID itself below the item count.
    int GetIndex(int itemID);

    bool Allocate(int count, bool withIDs, bool setCount);
    bool SetResults(float const* values, int valueCount, int const* ids);
    bool SetResults(XQFloatArray const& values, XQIntArray const* ids);
    bool SetResults(XQVectorFloatArray const& values, XQIntArray const* ids);
    bool SetResultsFromXQVectorArray(XQVectorArray const& values, XQIntArray const* ids);
    bool AddResult(float value, int id);
    bool AddResult(XQVectorFloat const& value, int id);
    bool SetResult(int index, float value, int id);
    bool SetResult(int index, XQVectorFloat const& value, int id);
    /// Scales every defined float to its relative position in the range (undefined values stay).
    void MakeRelativeScalarResults(XQFloatRange const& range);

private:
    /// What bounds the item count of a read before any value is read.
    enum class Bound
    {
        NONE,   // the entry's own size only
        MAPPED, // the items of the map-to block for the mapping (XQFxDatabase::MappedItemCapacity)
        GIVEN   // a capacity the caller gives
    };
    /// ReadBlock with the bound; capacity and blockID are those of GIVEN.
    bool ReadValues(Bound bound, XQFEMResultMappingType mapping, long long capacity, int blockID);

    void SetIDs(int const* ids, int count);
    void SetIDArray(XQIntArray const& ids);
    bool AddID(int id);

    int m_mapToBlockID = -1;
    int m_dimension = 1;
    XQFloatArray m_values;
    XQVectorFloatArray m_vectors;
    std::unique_ptr<XQIntArray> m_ids;
    std::unique_ptr<XQSortedIntArray> m_sortedIds;
};

#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"

#include <memory>

class XQIFS;

/// Polygons over one node block ("IndexedFaceSet" block). Stored as one connects entry whose last corner
/// of each polygon is negated; corners count from 1 in the entry and from 0 in memory.
class XQFxIndexedFaceSetBlock : public XQFxBlock
{
public:
    XQFxIndexedFaceSetBlock(XQFxDatabase* database, int id);
    ~XQFxIndexedFaceSetBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    void FreeBlock() override;

    /// Reads the block and returns a new face set of its connects and starts (caller owns it), or null.
    XQIFS* GetIFS();
    int GetOrParseNodeBlockID();
    int GetNodeBlockID() const { return m_nodeBlockId; }
    void SetNodeBlockID(int id) { m_nodeBlockId = id; }
    bool GetPolygonNodeIDMapping() const { return m_polygonNodeIdMapping; }
    void SetPolygonNodeIDMapping(bool mapping) { m_polygonNodeIdMapping = mapping; }

    XQIntArray const& GetConnects() const { return m_connects; }
    XQIntArray const& GetPolygonStart() const { return m_polygonStart; }
    XQIntArray const* GetIDs() const { return m_ids.get(); }
    void SetConnects(XQIntArray const& connects);
    void SetConnects(int const* connects, int count);
    void SetPolygonStart(XQIntArray const& starts);
    void SetPolygonStart(int const* starts, int count);
    bool SetIDs(XQIntArray const& ids);
    /// Capacities for the polygons and corners (and IDs), no items.
    bool Allocate(int numPolygons, int numConnects, bool withIDs);
    /// Appends a polygon within the capacities; the ID must be given exactly when the block has IDs.
    bool AddPolygon(int const* nodes, int count, int id);

private:
    int m_nodeBlockId = -1;
    XQIntArray m_connects;
    XQIntArray m_polygonStart;
    std::unique_ptr<XQIntArray> m_ids;
    bool m_polygonNodeIdMapping = false;
};

#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFPartTextOptions.h"
#include "LibUnstructGrid/Xqf/XQFTriState.h"

#include <memory>

class XQIFS;

/// "*INDEXEDFACESET" (type 5): the polygons of one surface-only part over one node block, with optional
/// polygon user IDs, a part ID, a name and a colour.
///
/// Each polygon is written as its corners with the last one negated (in index form 1-based: corners 2, 6,
/// 7 in memory are written 3, 7, -8). Text form: option lines ("%NODES #<id>", "%NAME", "%DESCRIPTION",
/// "%COLORS", "%PART_ID", "%WITH_ID", "%NO_ID", "%MAP_NODE_IDS", "%MAP_NODE_INDICES"), then one line per
/// polygon. Binary form: XQFPartHeader (counts: polygons and corners; from 116 bytes), then a data section
/// of [int32 ID] corners per polygon. In memory the corners are 0-based node indices or node user IDs.
class XQFIndexedFaceSetBlock : public XQFBlock
{
public:
    /// Face set block with the given ID, node block 0, node reference mode node indices.
    XQFIndexedFaceSetBlock(XQFParser* parser, int id);
    ~XQFIndexedFaceSetBlock() override;

    /// "... \nName: <name>\nPart ID: <id>".
    XQString GetBlockInfo() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    /// Number of polygons in memory.
    int GetSize() override { return GetNumPolygons(); }
    /// Frees corners, starts and IDs; the parsed counts stay.
    void FreeBlock() override;

    /// Room for exactly the given polygons and corners (and polygon IDs with the flag), counts 0.
    void Allocate(int polygons, int corners, bool withIDs);
    /// Appends one polygon without growing; false when there is no room, or when the ID (>= 0 means
    /// given) disagrees with whether the ID array has room.
    bool AddPolygon(int const* corners, int n, int id);
    /// Copies corners and starts from index 0 and frees the IDs.
    void SetPolygons(int const* corners, int numCorners, int const* starts, int numPolygons);
    /// Copies the corner array.
    void SetConnects(XQIntArray const& corners) { m_corners = corners; }
    /// Copies the start array.
    void SetPolygonStart(XQIntArray const& starts) { m_starts = starts; }
    /// Copies the polygon ID array.
    void SetIDs(XQIntArray const& ids) { m_ids = ids; }

    /// Reads the block when needed and builds a new indexed face set (caller owns it): corners, starts,
    /// corner counts and source indices 0..n-1. Null when the read fails or the arrays disagree.
    XQIFS* GetIFS();
    /// Number of polygons in memory.
    int GetNumPolygons() const { return m_starts.GetNumItems(); }
    /// Corners of all polygons.
    XQIntArray const& GetConnects() const { return m_corners; }
    /// First corner of each polygon.
    XQIntArray const& GetPolygonStart() const { return m_starts; }
    /// Polygon user IDs (empty without IDs).
    XQIntArray const& GetIDs() const { return m_ids; }
    /// The node block ID.
    int GetNodeBlockID() const { return m_nodeBlockID; }
    /// Sets the node block ID.
    void SetNodeBlockID(int id) { m_nodeBlockID = id; }
    /// The part ID (-1: none).
    int GetPartID() const { return m_partID; }
    /// Sets the part ID.
    void SetPartID(int id) { m_partID = id; }
    /// Node reference mode (as in the element block).
    zrf::TriState GetPolygonNodeIDMapping() const { return m_nodeMapping; }
    /// Sets the node reference mode.
    void SetPolygonNodeIDMapping(zrf::TriState mode) { m_nodeMapping = mode; }
    /// The name, or the description when the name is empty.
    XQString GetName() const;
    /// Sets the name.
    void SetName(XQString const& name) { m_name = name; }
    /// The colour, or null.
    XQRGBColor const* GetColor() const { return m_color.get(); }
    /// Sets the colour (created when missing).
    void SetColor(XQRGBColor const& color);

private:
    // The part fields and option lines shared with the element block.
    XQFPartTextOptions PartFields();
    // After a read: the node block exists and index corners are made 0-based.
    bool CheckCorners();
    // Before a write: IDs and starts fit the polygons.
    bool CheckPolygons() const;
    bool ParseText();
    bool ParseBinary();
    bool ReadText();
    bool ReadBinary();
    bool WriteText(bool userIDs);
    bool WriteBinary(bool userIDs);
    // Whether the corners are node user IDs (by the mode, or by the node block).
    bool CornersAreUserIDs() const;
    // True when starts, corners and IDs describe polygons consistently.
    bool ArraysConsistent() const;

    XQString m_name;
    XQString m_description;
    int m_partID;
    int m_nodeBlockID;
    std::unique_ptr<XQRGBColor> m_color;
    XQIntArray m_corners;
    XQIntArray m_starts;
    XQIntArray m_ids;
    bool m_withID;
    int m_parsedNumPolygons;
    int m_parsedNumCorners;
    zrf::TriState m_nodeMapping;
};

#pragma once

class XQIntArray;
class XQNode;

// One polygon of an indexed face set as a stand-alone value: its corners either as node indices (what
// the face sets use) or as node records with coordinates, plus a source index (in a face set: the
// element the polygon came from). Filling one form drops the other.
class XQPolygon
{
public:
    // No nodes, source index -1.
    XQPolygon() = default;
    // Copies the source index and whichever node form the other polygon uses.
    XQPolygon(XQPolygon const& other);
    // Copies the source index and whichever node form the other polygon uses.
    XQPolygon& operator=(XQPolygon const& other);
    // Deletes the held arrays.
    ~XQPolygon();

    // Node-record count when records are held, else the index count, else 0.
    int GetNumNodes() const;
    // Node indices: first, then each of the other five that is not negative, in argument order.
    void Set(int first, int second = -1, int third = -1, int fourth = -1, int fifth = -1, int sixth = -1);
    // Node indices: exactly the count given ones.
    void Set(int const* nodes, unsigned char count);
    // Node indices: a copy of the array.
    void Set(XQIntArray const& nodes);
    // Takes ownership of count node records allocated with new[] (null for none); drops the indices.
    void SetNodes(XQNode* nodes, unsigned char count);
    // Copies count node records; drops the indices.
    void CopyNodes(XQNode const* nodes, unsigned char count);
    // The source index.
    void SetSourceIndex(int sourceIndex) { m_sourceIndex = sourceIndex; }
    // The source index, -1 when not set.
    int GetSourceIndex() const { return m_sourceIndex; }

    // The node indices, or null when the polygon holds none.
    XQIntArray const* GetNodeIndices() const { return m_nodeIndices; }
    // The node records, or null.
    XQNode const* GetNodes() const { return m_nodes; }
    // The number of node records.
    unsigned char GetNumNodeRecords() const { return m_numNodes; }

private:
    void DropIndices();
    void DropNodes();
    XQIntArray& Indices();

    XQIntArray* m_nodeIndices = nullptr;
    XQNode* m_nodes = nullptr;
    unsigned char m_numNodes = 0;
    int m_sourceIndex = -1;
};

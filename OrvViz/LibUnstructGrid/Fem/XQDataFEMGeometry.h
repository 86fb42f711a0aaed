#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"

class XQBox;
class XQDataFEMPart;
class XQDataSet;
class XQPartitioner;
class XQVector;

// The geometry of a FEM model: an ordered list of part slots (a slot may be empty) and an ID. Holds one
// reference to each part and is its owner: it sets the part's back pointer on insertion and clears it when
// it lets the part go. A part is held by at most one geometry. Reference-counted; shared by the FEM models
// of all states that name its ID.
class XQDataFEMGeometry : public XQRefCountClass
{
public:
    // ID -1, no slots.
    XQDataFEMGeometry();
    // Clears every part's owner pointer and releases the parts.
    ~XQDataFEMGeometry() override;
    XQDataFEMGeometry(XQDataFEMGeometry const&) = delete;
    XQDataFEMGeometry& operator=(XQDataFEMGeometry const&) = delete;

    // The geometry ID (-1 when unset).
    int GetID() const { return m_id; }
    // Sets the geometry ID.
    void SetID(int id) { m_id = id; }

    // The slot count.
    int GetNumParts() const { return m_parts.GetSize(); }
    // The part in a slot (may be null); the index must be below the slot count.
    XQDataFEMPart* GetPart(int index) { return m_parts[index]; }
    // The part in a slot (may be null); the index must be below the slot count.
    XQDataFEMPart const* GetPart(int index) const { return m_parts[index]; }
    // The part of the first non-empty slot with the part ID, or null.
    XQDataFEMPart* GetPartByID(int id);
    // The part of the first non-empty slot with the part ID, or null.
    XQDataFEMPart const* GetPartByID(int id) const;
    // The index of that slot, or -1.
    int GetPartIndex(int id) const;

    // Appends a slot holding the part and returns its index. Refused (-1, nothing changed) for a part
    // whose ID is negative, that another geometry owns, or whose ID a held part has. A null part appends
    // an empty slot.
    int AddPart(XQDataFEMPart* part);
    // Puts the part into an existing slot, releasing the part held there. Refused (false) for a part with
    // a negative ID or another owner; the uniqueness of its ID is not checked.
    bool SetPart(int index, XQDataFEMPart* part);
    // Sets the slot count; the parts of removed slots are released and lose their owner.
    void SetNumParts(int n);
    // Removes a slot, releasing its part; false for an empty slot or an index out of range.
    bool DeletePart(int index);

    // The box of all parts' nodes, each transformed by its part's matrix; false when no part has nodes.
    bool GetBoundingBox(XQBox* box);
    // Every part's ExtractSet with its own nodes and no element filter, in slot order; false as soon as
    // one part fails.
    bool ExtractSet(XQPartitioner const* partitioner, XQDataSet* set) const;
    // Moves the nodes of every part that has nodes and increments that part's node version.
    void DisplaceGeometry(XQVector const& offset);
    // Scales the nodes of every part that has nodes; increments the node version of every part.
    void ScaleGeometry(double factor);
    // Scales the nodes per axis; increments the node version of every part.
    void ScaleGeometry(double x, double y, double z);

    // Sums over the parts; missing parts, nodes, elements or face sets count 0.
    // The node count of all parts.
    int GetTotalNumNodes() const;
    // The element count of all parts.
    int GetTotalNumElements() const;
    // The connectivity count of all parts.
    int GetTotalNumElementNodes() const;
    // The polygon count of the parts' face sets.
    int GetTotalNumPolygons() const;
    // The corner count of the parts' face sets.
    int GetTotalNumConnects() const;

    // The first part (in slot order) whose nodes hold the node ID: its node index and slot index (each
    // written when given); false when no part has it.
    bool FindNodeID(int id, int* nodeIndex, int* partIndex) const;
    // The same for element IDs (parts without element block or ID array are skipped).
    bool FindElementID(int id, int* elementIndex, int* partIndex) const;

private:
    // Releases the slot's part (clearing its owner) and empties the slot.
    void ReleaseSlot(int index);
    // Whether a part may be inserted: a non-negative ID and no other owner.
    bool CanInsert(XQDataFEMPart const* part) const;

    int m_id = -1;
    XQOArray<XQDataFEMPart*, XQDataFEMPart*> m_parts;
};

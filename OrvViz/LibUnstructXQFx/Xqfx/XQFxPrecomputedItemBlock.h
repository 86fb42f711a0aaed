#pragma once

#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemPart.h"

/// Kinds of a generic precomputed item.
enum XQFxPrecomputedType : int
{
    XQFX_PRECOMPUTED_CUTPLANE = 0,
    XQFX_PRECOMPUTED_ISOSURFACE = 1,
    XQFX_PRECOMPUTED_ISOVOLUME = 2,
    XQFX_PRECOMPUTED_CUTSURFACE = 3,
    XQFX_PRECOMPUTED_PARTICLETRACE = 4,
    XQFX_PRECOMPUTED_UNKNOWN = 5
};

/// One state of a generic precomputed item: parts, the grid of a cut plane, the trace of a particle trace.
class XQFxPrecomputedItemState
{
public:
    XQFxPrecomputedItemState() = default;
    ~XQFxPrecomputedItemState() { XQFxDeletePrecomputedParts(&m_parts); }
    XQFxPrecomputedItemState(XQFxPrecomputedItemState const&) = delete;
    XQFxPrecomputedItemState& operator=(XQFxPrecomputedItemState const&) = delete;

    int m_stateID = -1;
    int m_gridNodeBlockID = -1; ///< -1: no grid
    int m_gridSizeI = -1;
    int m_gridSizeJ = -1;
    int m_gridPointFlagsBlockID = -1;
    int m_gridScalarBlockID = -1;
    int m_gridVectorBlockID = -1;
    int m_tracePositionNodeBlockID = -1;
    int m_traceTimeBlockID = -1;
    int m_traceScalarBlockID = -1;
    int m_traceVectorBlockID = -1;
    XQFxPrecomputedItemPartArray m_parts;
};

/// The generic form of a precomputed item of older containers ("PrecomputedItem" block): kind, IDs and
/// per state the blocks of its geometry.
class XQFxPrecomputedItemBlock : public XQFxBlock
{
public:
    XQFxPrecomputedItemBlock(XQFxDatabase* database, int id);
    ~XQFxPrecomputedItemBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    /// Deletes the states; the other fields stay.
    void FreeBlock() override;

    XQFxPrecomputedType GetItemType() const { return m_itemType; }
    void SetItemType(XQFxPrecomputedType type) { m_itemType = type; }
    int GetItemID() const { return m_itemID; }
    void SetItemID(int id) { m_itemID = id; }
    int GetCaseID() const { return m_caseID; }
    void SetCaseID(int id) { m_caseID = id; }
    /// Reading ignores letter case; an unknown text is the unknown kind, which writes "Unknown".
    XQFxPrecomputedType GetItemType(XQString const& text) const;
    XQString GetItemType(XQFxPrecomputedType type) const;

    /// Appends and owns the state.
    bool AddState(XQFxPrecomputedItemState* state);
    int GetNumStates() const { return m_states.GetSize(); }
    XQFxPrecomputedItemState* GetState(int index) { return m_states[index]; }
    XQFxPrecomputedItemState const* GetState(int index) const { return m_states[index]; }
    /// A single state of ID -1 answers every ID; otherwise the first exact match, or null.
    XQFxPrecomputedItemState* GetStateByID(int stateID) const;

private:
    void DeleteStates();

    XQFxPrecomputedType m_itemType = XQFX_PRECOMPUTED_UNKNOWN;
    int m_itemID = -1;
    int m_caseID = -1;
    XQOArray<XQFxPrecomputedItemState*, XQFxPrecomputedItemState*> m_states;
};

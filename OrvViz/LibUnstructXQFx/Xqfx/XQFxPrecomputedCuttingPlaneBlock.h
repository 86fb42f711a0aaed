/*
 * Holds a precomputed cutting plane in memory: the block carries the plane, its result IDs and
 * display settings, and a list of states that refer to their geometry by block ID. Data enters
 * either through ReadBlock or through the setters and AddState, and leaves through WriteBlock.
 * Ownership runs downwards, from the block to its states and from each state to its parts, so
 * freeing the block invalidates every state pointer handed out before.
 */
#pragma once

#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemPart.h"

/// One state of a precomputed cutting plane: its parts and the optional regular grid on the plane.
class XQFxPrecomputedCuttingPlaneState
{
public:
    XQFxPrecomputedCuttingPlaneState() = default;
    ~XQFxPrecomputedCuttingPlaneState() { XQFxDeletePrecomputedParts(&m_parts); }
    // The destructor deletes the parts, so a copy sharing them would delete them a second time;
    // states are therefore passed by pointer only.
    XQFxPrecomputedCuttingPlaneState(XQFxPrecomputedCuttingPlaneState const&) = delete;
    XQFxPrecomputedCuttingPlaneState& operator=(XQFxPrecomputedCuttingPlaneState const&) = delete;

    int m_stateID = -1;
    int m_gridNodeBlockID = -1; ///< -1: no grid
    // The two sizes and the block IDs below are stored only together with a grid node block;
    // WriteBlock drops them while m_gridNodeBlockID is negative.
    int m_gridSizeI = -1;
    int m_gridSizeJ = -1;
    int m_gridPointFlagsBlockID = -1;
    int m_gridScalarBlockID = -1;
    int m_gridVectorBlockID = -1;
    // Owned by the state and deleted in its destructor.
    XQFxPrecomputedItemPartArray m_parts;
};

/// A cutting plane computed state by state by the writer ("PrecomputedCuttingPlane" block): the plane,
/// mapped results, display settings and per state the blocks of its geometry.
class XQFxPrecomputedCuttingPlaneBlock : public XQFxBlock
{
public:
    XQFxPrecomputedCuttingPlaneBlock(XQFxDatabase* database, int id);
    ~XQFxPrecomputedCuttingPlaneBlock() override;

    bool ReadBlock() override;
    // Stores the members as they are in memory and does not load the block first; after FreeBlock
    // it would store the parameters without any State element.
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    /// Deletes the states; parameters and display settings stay.
    void FreeBlock() override;

    /// Appends and owns the state.
    bool AddState(XQFxPrecomputedCuttingPlaneState* state);
    int GetNumStates() const { return m_states.GetSize(); }
    // The index is passed on unchecked; valid values run from 0 to GetNumStates() - 1. The block
    // keeps ownership, and the pointer is dangling after FreeBlock.
    XQFxPrecomputedCuttingPlaneState* GetState(int index) { return m_states[index]; }
    XQFxPrecomputedCuttingPlaneState const* GetState(int index) const { return m_states[index]; }
    /// The first state of the ID, or null.
    XQFxPrecomputedCuttingPlaneState* GetStateByID(int stateID) const;

    int GetCaseID() const { return m_caseID; }
    // This and the other setters change memory only. Call ReadBlock first when editing a stored
    // block, since a later first read replaces the values set here.
    void SetCaseID(int id) { m_caseID = id; }
    int GetCuttingPlaneID() const { return m_cuttingPlaneID; }
    void SetCuttingPlaneID(int id) { m_cuttingPlaneID = id; }
    XQVector const& GetPoint() const { return m_point; }
    void SetPoint(XQVector const& point) { m_point = point; }
    XQVector const& GetNormal() const { return m_normal; }
    void SetNormal(XQVector const& normal) { m_normal = normal; }
    int GetMapScalarResultID() const { return m_mapScalarResultID; }
    void SetMapScalarResultID(int id) { m_mapScalarResultID = id; }
    int GetMapVectorResultID() const { return m_mapVectorResultID; }
    void SetMapVectorResultID(int id) { m_mapVectorResultID = id; }
    double GetGridSpacing() const { return m_gridSpacing; }
    void SetGridSpacing(double spacing) { m_gridSpacing = spacing; }
    bool GetShowSurface() const { return m_showSurface; }
    void SetShowSurface(bool show) { m_showSurface = show; }
    XQByteColor GetSurfaceColor() const { return m_surfaceColor; }
    void SetSurfaceColor(XQByteColor color) { m_surfaceColor = color; }
    float GetOpacity() const { return m_opacity; }
    void SetOpacity(float opacity) { m_opacity = opacity; }
    float GetSpecularIntensity() const { return m_specularIntensity; }
    void SetSpecularIntensity(float intensity) { m_specularIntensity = intensity; }
    bool GetUseClipping() const { return m_useClipping; }
    void SetUseClipping(bool use) { m_useClipping = use; }
    bool GetGridLinesVisible() const { return m_gridLinesVisible; }
    void SetGridLinesVisible(bool visible) { m_gridLinesVisible = visible; }
    XQString GetDrawStyle() const { return m_drawStyle; }
    void SetDrawStyle(XQString style) { m_drawStyle = std::move(style); }

private:
    // Shared by FreeBlock and the destructor; leaves m_states empty, so repeated calls do no harm.
    void DeleteStates();

    int m_caseID = -1;
    int m_cuttingPlaneID = -1;
    XQVector m_point = XQVector(0.0, 0.0, 0.0);
    // Applies to blocks built in memory; ReadBlock replaces it even when the XML has no Normal
    // attribute.
    XQVector m_normal = XQVector(0.0, 0.0, 1.0);
    int m_mapScalarResultID = -1;
    int m_mapVectorResultID = -1;
    double m_gridSpacing = 0.0;
    bool m_showSurface = true;
    XQByteColor m_surfaceColor = XQByteColor(255, 255, 255);
    float m_opacity = 1.0f;
    float m_specularIntensity = 0.5f;
    bool m_useClipping = false;
    bool m_gridLinesVisible = false;
    XQString m_drawStyle = XQString("surface");
    // Owning raw pointers, none of them null because AddState refuses null; the loops over the
    // states rely on that and dereference without a test.
    XQOArray<XQFxPrecomputedCuttingPlaneState*, XQFxPrecomputedCuttingPlaneState*> m_states;
};

/*
 * Describes a precomputed isosurface: which scalar result and value define it, which results are
 * mapped onto it, how it is drawn, and the parts that make up each state. Unlike a cutting plane
 * state, a state here carries no grid, just an ID and its parts. The block owns the states and
 * each state owns its parts; callers get plain pointers that stay valid until FreeBlock or the
 * destruction of the block.
 */
#pragma once

#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemPart.h"

/// One state of a precomputed isosurface: its parts.
class XQFxPrecomputedIsosurfaceState
{
public:
    XQFxPrecomputedIsosurfaceState() = default;
    ~XQFxPrecomputedIsosurfaceState() { XQFxDeletePrecomputedParts(&m_parts); }
    // Two states sharing the same parts would both delete them, so copying is ruled out.
    XQFxPrecomputedIsosurfaceState(XQFxPrecomputedIsosurfaceState const&) = delete;
    XQFxPrecomputedIsosurfaceState& operator=(XQFxPrecomputedIsosurfaceState const&) = delete;

    // -1 also stands for a State element read without an ID, so several states can carry it.
    int m_stateID = -1;
    XQFxPrecomputedItemPartArray m_parts;
};

/// An isosurface computed state by state by the writer ("PrecomputedIsosurface" block).
class XQFxPrecomputedIsosurfaceBlock : public XQFxBlock
{
public:
    XQFxPrecomputedIsosurfaceBlock(XQFxDatabase* database, int id);
    ~XQFxPrecomputedIsosurfaceBlock() override;

    // Returns true at once when the block is already loaded, and false when there is no root
    // element to read from.
    bool ReadBlock() override;
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    /// Deletes the states; parameters and display settings stay.
    void FreeBlock() override;

    /// Appends and owns the state.
    bool AddState(XQFxPrecomputedIsosurfaceState* state);
    int GetNumStates() const { return m_states.GetSize(); }
    // No range check here: the index must lie between 0 and GetNumStates() - 1.
    XQFxPrecomputedIsosurfaceState* GetState(int index) { return m_states[index]; }
    XQFxPrecomputedIsosurfaceState const* GetState(int index) const { return m_states[index]; }
    /// The first state of the ID, or null.
    XQFxPrecomputedIsosurfaceState* GetStateByID(int stateID) const;

    int GetCaseID() const { return m_caseID; }
    void SetCaseID(int id) { m_caseID = id; }
    int GetIsosurfaceID() const { return m_isosurfaceID; }
    void SetIsosurfaceID(int id) { m_isosurfaceID = id; }
    double GetIsoValue() const { return m_isoValue; }
    void SetIsoValue(double value) { m_isoValue = value; }
    int GetIsoScalarResultID() const { return m_isoScalarResultID; }
    void SetIsoScalarResultId(int id) { m_isoScalarResultID = id; }
    int GetMapScalarResultID() const { return m_mapScalarResultID; }
    void SetMapScalarResultId(int id) { m_mapScalarResultID = id; }
    int GetMapVectorResultID() const { return m_mapVectorResultID; }
    void SetMapVectorResultId(int id) { m_mapVectorResultID = id; }
    bool GetShowSurface() const { return m_showSurface; }
    void SetShowSurface(bool show) { m_showSurface = show; }
    XQByteColor GetSurfaceColor() const { return m_surfaceColor; }
    void SetSurfaceColor(XQByteColor color) { m_surfaceColor = color; }
    float GetOpacity() const { return m_opacity; }
    void SetOpacity(float opacity) { m_opacity = opacity; }
    float GetSpecularIntensity() const { return m_specularIntensity; }
    void SetSpecularIntensity(float intensity) { m_specularIntensity = intensity; }
    XQString GetDrawStyle() const { return m_drawStyle; }
    // Takes the string by value and moves it into the member, which spares a second copy. The text
    // is not checked against a list of styles.
    void SetDrawStyle(XQString style) { m_drawStyle = std::move(style); }

private:
    // Deletes the states and empties the array; m_loaded is left to the caller.
    void DeleteStates();

    int m_caseID = -1;
    int m_isosurfaceID = -1;
    // Same value that ReadBlock uses for a missing IsoValue, so the two cases look alike after
    // reading.
    double m_isoValue = 0.0;
    int m_isoScalarResultID = -1;
    int m_mapScalarResultID = -1;
    int m_mapVectorResultID = -1;
    bool m_showSurface = true;
    XQByteColor m_surfaceColor = XQByteColor(255, 255, 255);
    float m_opacity = 1.0f;
    float m_specularIntensity = 0.5f;
    XQString m_drawStyle = XQString("surface");
    // Raw pointers owned by the block. Entries are never null, since AddState rejects null and
    // ReadBlock adds only new objects.
    XQOArray<XQFxPrecomputedIsosurfaceState*, XQFxPrecomputedIsosurfaceState*> m_states;
};

/*
 * Represents the region between two iso values as a block with parameters, an optional texture and
 * a list of states made of parts. The parameters can be set freely in memory and reach the XML
 * only when WriteBlock runs, while ReadBlock replaces them all on the first read. Ownership is a
 * chain from block to state to parts, so destroying or freeing the block releases the whole
 * geometry description at once.
 */
#pragma once

#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemPart.h"

/// One state of a precomputed isovolume: its parts.
class XQFxPrecomputedIsovolumeState
{
public:
    XQFxPrecomputedIsovolumeState() = default;
    ~XQFxPrecomputedIsovolumeState() { XQFxDeletePrecomputedParts(&m_parts); }
    // Copying would leave two destructors deleting the same parts.
    XQFxPrecomputedIsovolumeState(XQFxPrecomputedIsovolumeState const&) = delete;
    XQFxPrecomputedIsovolumeState& operator=(XQFxPrecomputedIsovolumeState const&) = delete;

    int m_stateID = -1;
    // Filled by XQFxReadPrecomputedParts when the block is read, or by the code that builds the
    // state; in both cases the state's destructor deletes them.
    XQFxPrecomputedItemPartArray m_parts;
};

/// The volume between two iso values, computed state by state by the writer ("PrecomputedIsovolume" block).
class XQFxPrecomputedIsovolumeBlock : public XQFxBlock
{
public:
    XQFxPrecomputedIsovolumeBlock(XQFxDatabase* database, int id);
    ~XQFxPrecomputedIsovolumeBlock() override;

    bool ReadBlock() override;
    // Needs a database; without one it returns false and writes nothing.
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    /// Deletes the states; parameters and display settings stay.
    void FreeBlock() override;

    /// Appends and owns the state.
    bool AddState(XQFxPrecomputedIsovolumeState* state);
    int GetNumStates() const { return m_states.GetSize(); }
    // The caller must keep the index within 0 to GetNumStates() - 1 and must not delete the
    // result, which stays owned by the block.
    XQFxPrecomputedIsovolumeState* GetState(int index) { return m_states[index]; }
    XQFxPrecomputedIsovolumeState const* GetState(int index) const { return m_states[index]; }
    /// The first state of the ID, or null.
    XQFxPrecomputedIsovolumeState* GetStateByID(int stateID) const;

    int GetCaseID() const { return m_caseID; }
    void SetCaseID(int id) { m_caseID = id; }
    int GetIsovolumeID() const { return m_isovolumeID; }
    void SetIsovolumeID(int id) { m_isovolumeID = id; }
    double GetMinIsoValue() const { return m_minIsoValue; }
    // Stored without regard to the maximum; keeping the two limits in order is up to the caller.
    void SetMinIsoValue(double value) { m_minIsoValue = value; }
    double GetMaxIsoValue() const { return m_maxIsoValue; }
    void SetMaxIsoValue(double value) { m_maxIsoValue = value; }
    int GetIsoScalarResultID() const { return m_isoScalarResultID; }
    void SetIsoScalarResultId(int id) { m_isoScalarResultID = id; }
    int GetMapScalarResultID() const { return m_mapScalarResultID; }
    void SetMapScalarResultId(int id) { m_mapScalarResultID = id; }
    int GetMapVectorResultID() const { return m_mapVectorResultID; }
    void SetMapVectorResultId(int id) { m_mapVectorResultID = id; }
    bool GetShowVolume() const { return m_showVolume; }
    void SetShowVolume(bool show) { m_showVolume = show; }
    XQByteColor GetSurfaceColor() const { return m_surfaceColor; }
    void SetSurfaceColor(XQByteColor color) { m_surfaceColor = color; }
    float GetOpacity() const { return m_opacity; }
    void SetOpacity(float opacity) { m_opacity = opacity; }
    float GetSpecularIntensity() const { return m_specularIntensity; }
    void SetSpecularIntensity(float intensity) { m_specularIntensity = intensity; }
    XQString GetDrawStyle() const { return m_drawStyle; }
    void SetDrawStyle(XQString style) { m_drawStyle = std::move(style); }
    /// Empty: no texture.
    XQString GetTextureImageName() const { return m_textureImageName; }
    // No length check here. The check in ReadBlock covers only names that come from the XML, so a
    // name set here that is too long for an entry would be dropped when the block is read back.
    void SetTextureImageName(XQString name) { m_textureImageName = std::move(name); }
    bool GetTextureEnvironmentMapping() const { return m_textureEnvironmentMapping; }
    void SetTextureEnvironmentMapping(bool mapping) { m_textureEnvironmentMapping = mapping; }

private:
    // Frees the states only; FreeBlock resets m_loaded in addition, which the destructor has no
    // need for.
    void DeleteStates();

    int m_caseID = -1;
    int m_isovolumeID = -1;
    // Both limits start at 0.0, which is also what ReadBlock uses for a missing attribute.
    double m_minIsoValue = 0.0;
    double m_maxIsoValue = 0.0;
    int m_isoScalarResultID = -1;
    int m_mapScalarResultID = -1;
    int m_mapVectorResultID = -1;
    bool m_showVolume = true;
    XQByteColor m_surfaceColor = XQByteColor(255, 255, 255);
    float m_opacity = 1.0f;
    float m_specularIntensity = 0.5f;
    XQString m_drawStyle = XQString("surface");
    XQString m_textureImageName;
    bool m_textureEnvironmentMapping = false;
    // Owns its elements through raw pointers, so removing one without deleting it would leak the
    // state and its parts.
    XQOArray<XQFxPrecomputedIsovolumeState*, XQFxPrecomputedIsovolumeState*> m_states;
};

#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"

#include <cstdint>
#include <utility>
#include <vector>

class XQDataFEMGeometryInfoINPArray;
class XQDataStateInfoINPArray;
class XQError;

/// One part of a geometry: an element or indexed-face-set block and the part's ID.
class XQFxGeometryPart
{
public:
    XQFxGeometryPart() = default;
    XQFxGeometryPart(int partId, int blockId, XQFxBlockType blockType) : m_partID(partId), m_blockID(blockId), m_blockType(blockType) {}

    int m_partID = -1;
    int m_blockID = -1;
    XQFxBlockType m_blockType = XQFX_BLOCK_ELEMENTS;
};

/// The parts of every geometry index of one state, with the results database's geometry IDs.
class XQFxGeometryState
{
public:
    /// One empty group and API geometry ID -1 per geometry index.
    XQFxGeometryState(int stateID, int geometryCount);

    int GetStateID() const { return m_stateID; }
    int GetGeometryCountPerState() const { return static_cast<int>(m_groups.size()); }
    void AddGeometryPart(int geometryIndex, XQFxGeometryPart const& part) { m_groups[static_cast<size_t>(geometryIndex)].push_back(part); }
    void SetGeometryParts(int geometryIndex, std::vector<XQFxGeometryPart> parts) { m_groups[static_cast<size_t>(geometryIndex)] = std::move(parts); }
    std::vector<XQFxGeometryPart> GetGeometryParts(int geometryIndex) const { return m_groups[static_cast<size_t>(geometryIndex)]; }
    int GetPartCount(int geometryIndex) const { return static_cast<int>(m_groups[static_cast<size_t>(geometryIndex)].size()); }
    XQFxGeometryPart GetPart(int geometryIndex, int i) const { return m_groups[static_cast<size_t>(geometryIndex)][static_cast<size_t>(i)]; }
    /// The first part with the ID, or a default part.
    XQFxGeometryPart GetPartByID(int geometryIndex, int partID) const;
    std::vector<int> GetBlockIDs(int geometryIndex) const;
    int GetAPIGeometryID(int geometryIndex) const { return m_apiGeometryIDs[static_cast<size_t>(geometryIndex)]; }
    void SetAPIGeometryID(int geometryIndex, int id) { m_apiGeometryIDs[static_cast<size_t>(geometryIndex)] = id; }

private:
    int m_stateID;
    std::vector<int> m_apiGeometryIDs;
    std::vector<std::vector<XQFxGeometryPart>> m_groups;
};

/// Which element and face-set blocks form the geometries of each state ("Geometry" block).
class XQFxGeometryBlock : public XQFxBlock
{
public:
    XQFxGeometryBlock(XQFxDatabase* database, int id);
    ~XQFxGeometryBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    void FreeBlock() override;

    void SetGeometryCountPerState(int count) { m_geometryCountPerState = count; }
    int GetGeometryCountPerState() const { return m_geometryCountPerState; }
    /// Appends and owns the state.
    bool AddState(XQFxGeometryState* state);
    int GetNumStates() const { return m_states.GetSize(); }
    XQFxGeometryState* GetState(int index) const { return m_states[index]; }
    /// The only state whatever its ID, else the first state with the ID, or null.
    XQFxGeometryState* GetStateByID(int stateID) const;
    bool HasStateWithID(int stateID) const;
    /// Whether the XML root carries an integer "GeometryCountPerState" (current form); a loaded block answers
    /// from what it read.
    bool HasGeometryCountPerState();
    /// Block ID of the part of the geometry with that API geometry ID, or -1.
    int GetBlockID(int geometryID, int partID, XQFxBlockType* type) const;
    int GetAPIGeometryIDFromBlockIDs(std::vector<int> const& blockIDs) const;
    /// One geometry info from the first state of an older-form block (a block loaded in that form answers from
    /// what it read).
    bool GetLegacyGeometryInfo(XQDataFEMGeometryInfoINPArray* infos, XQError* error);
    /// Gives every state info its geometry IDs and fills the geometry infos' ID lists.
    bool UpdateGeometryIDsBasedOnStateInfo(XQDataFEMGeometryInfoINPArray* geometryInfos, XQDataStateInfoINPArray* stateInfos);

    /// The smallest "Geometry" element a writer can give one geometry index ("<Geometry Index="0"/>").
    static constexpr uint64_t kMinGeometryElementBytes = 21;

private:
    bool ReadPart(TiXmlElement const* element, XQFxGeometryPart* part);
    void DeleteStates();
    /// DeleteStates, and forgets what the last read found of the root and the first state.
    void DeleteListedStates();

    int m_geometryCountPerState = 1;
    std::vector<std::vector<int>> m_blockIdCombinations;
    // Of the last read: whether the root carried "GeometryCountPerState", and in the older form the ID and name
    // of each part of the first state, as its geometry info gives them.
    bool m_countAttribute = false;
    std::vector<std::pair<int, XQString>> m_firstStateParts;
    XQOArray<XQFxGeometryState*, XQFxGeometryState*> m_states;
};

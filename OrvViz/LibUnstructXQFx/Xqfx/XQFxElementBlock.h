#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"

class XQDataFEMElements;

/// One run of elements of one type within an element block.
class XQFxElementBlockGroup
{
public:
    XQFxElementBlockGroup() = default;

    XQFEMElementType m_elementType = XQFEM_NULL;
    int m_numElements = 0;
    /// Node indices from 0 (node IDs with the block's node ID mapping), element after element.
    XQIntArray m_connects;
    XQIntArray m_ids;
    /// Position of each element in the element order of the whole block (optional).
    XQIntArray m_elementIndices;
    XQIntArray m_polyhedronElementNodeCounts;
    XQIntArray m_polyhedronFaceCounts;
    XQIntArray m_polyhedronFaceLocalNodes;
    XQIntArray m_polyhedronFaceNodeCounts;
    /// Per element, the position of its cross section in the cross sections block.
    XQIntArray m_crossSectionMapping;
    XQVectorFloatArray m_directions;
    /// Eccentricities-per-element vectors per element.
    XQVectorFloatArray m_eccentricities;
};

/// FEM elements in groups of one type over one node block ("Elements" block), with optional element
/// IDs, element positions, beam cross-section data, polyhedron faces and per-element property columns.
class XQFxElementBlock : public XQFxBlock
{
public:
    static wchar_t const* const sm_szElementIndices;
    static wchar_t const* const sm_szElementToCrossSectionIDMapping;
    static wchar_t const* const sm_szDirections;
    static wchar_t const* const sm_szEccentricities;
    static wchar_t const* const sm_szPolyhedronElementNodeCounts;
    static wchar_t const* const sm_szPolyhedronFaceCounts;
    static wchar_t const* const sm_szPolyhedronFaceLocalNodes;
    static wchar_t const* const sm_szPolyhedronFaceNodeCounts;

    XQFxElementBlock(XQFxDatabase* database, int id);
    ~XQFxElementBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    void FreeBlock() override;

    /// Sum of the groups' element counts; unloaded and without groups, the sum of the XML's "NumItems"
    /// (also storing "NodeBlock", "MapToNodeIDs" and "WithID").
    int GetNumElements();
    int GetNumElementNodes() const;
    int GetOrParseNodeBlockID();
    int GetNodeBlockID() const { return m_nodeBlockId; }
    void SetNodeBlockID(int id) { m_nodeBlockId = id; }
    int GetCrossSectionsBlockID() const { return m_crossSectionsBlockId; }
    void SetCrossSectionsBlockID(int id) { m_crossSectionsBlockId = id; }
    int GetNumEccentricitiesPerElement() const { return m_numEccPerElement; }
    void SetNumEccentricitiesPerElement(int n) { m_numEccPerElement = n; }
    bool WithID() const { return m_withId; }
    bool GetElementNodeIDMapping() const { return m_elementNodeIdMapping; }
    void SetElementNodeIDMapping(bool mapping) { m_elementNodeIdMapping = mapping; }
    bool GetShellsOnlyFlag() const { return m_shellsOnly; }
    void SetShellsOnlyFlag(bool shellsOnly) { m_shellsOnly = shellsOnly; }

    int GetNumElementGroups() const { return m_groups.GetSize(); }
    XQFxElementBlockGroup* GetElementGroup(int index) const { return m_groups[index]; }
    /// Appends and owns the group; refuses (caller keeps it) a group whose ID state differs from the first.
    bool AddElementGroup(XQFxElementBlockGroup* group);
    /// Block-wide position of the element with the ID (linear search), or -1.
    int GetElementIndex(int id) const;
    bool GetCombinedElementIDArray(XQIntArray* out);
    /// Replaces element indices by consecutive numbers continued from group to group.
    void AssignConsecutivesElementIndicesForAllGroups();

    int GetNumProperties() const { return m_properties.GetSize(); }
    XQIntArray const* GetProperties(int index) const { return m_properties[index]; }
    bool AddElementProperties(XQIntArray const& values);

    /// A new element set of the loaded groups (caller owns it); null when element indices are out of range
    /// or repeated, or the element IDs do not cover every element.
    XQDataFEMElements* GetFEMElements();

    /// What the block held when it was last read: its elements, its element nodes (the connectivity read, or the
    /// nodes the element types take, whichever is more) and its element faces (six per element, a polyhedron the
    /// faces it lists). All -1 before the block was first read; kept when it is freed, so that what values laid
    /// onto the block may hold is known without reading it again.
    struct ItemCounts
    {
        long long m_elements = -1;
        long long m_elementNodes = -1;
        long long m_elementFaces = -1;
    };
    ItemCounts const& GetItemCountsRead() const { return m_countsRead; }

private:
    bool ReadGroup(zrf::XmlElement const* groupElement);
    void DeleteContent();
    void CountItemsRead();

    int m_nodeBlockId = -1;
    int m_crossSectionsBlockId = -1;
    int m_numEccPerElement = -1;
    bool m_withId = false;
    bool m_elementNodeIdMapping = false;
    bool m_shellsOnly = false;
    XQOArray<XQFxElementBlockGroup*, XQFxElementBlockGroup*> m_groups;
    XQOArray<XQIntArray*, XQIntArray*> m_properties;
    ItemCounts m_countsRead;
};

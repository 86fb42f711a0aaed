#pragma once

// Shared container fixtures of the container reader's tests, benchmarks and fuzz seeds, written only through
// the test database writer and the container classes' write side.
//
// Fixture A: one case over one database.
//   Main document: database 1 "Model", case 1 "Case A" (folder "Case001", FullDatabase "true",
//   "XQFxProperties.xml", snapshot "Snapshot.raw" 2x1, description "Description.html").
//   Nodes:   block 1, 10 nodes without IDs (ANodeBlock1 coordinates), shared by parts 1, 2 and 3;
//            block 2, 5 nodes with IDs 501, 503, 505, 507, 509 (ANodeBlock2), used by part 4.
//   Elements: block 1 (part 1 "Shells"): quads 101 = (0 1 4 3), 102 = (1 2 5 4), node indices.
//            block 2 (part 2 "Beams"): beams 201 = (2 9), 202 = (9 5); cross sections block 1 (0 "PIPE",
//            1 "BOX"), mapping (0 1), directions (0 0 1) (0 1 0), one eccentricity per element
//            (0.1 0 0) (0.2 0 0).
//            block 3 (part 4 "Solid" in state 1), node IDs: tetrahedron 401 = (501 503 505 507), polyhedron
//            402 = (503 505 507 509) with four triangular faces (0 1 2) (0 1 3) (1 2 3) (0 2 3).
//            block 4 (part 4 in state 2), node IDs: tetrahedron 411 = (501 503 505 509).
//   Face set: block 1 (part 3 "Faces") on node block 1: triangle (6 7 8), quad (0 1 7 6), no IDs.
//   Geometry: block 1, one geometry per state; state 1 parts 1 (elements 1), 2 (elements 2), 3 (face set 1),
//            4 (elements 3); state 2 the same with part 4 on elements 4. Geometry info: part IDs 1 to 4 with
//            the names above. State info: state 1 "Step 1" time 0.5, state 2 "Step 2" with FLT_MAX.
//   Results (state s = 1, 2; values of every item by the functions below):
//     scalar 1 "Temperature", per node: node block 1 without IDs (node 3 holds 3.0e38: undefined), node
//              block 2 with item IDs 509, 501, 505, 503 (node 507 has no value);
//     scalar 2 "Element scalar", per element: elements 1 with item IDs 102, 101; elements 2 without IDs;
//     scalar 3 "Element node scalar", per element node on elements 1, one state of ID -1 (every state);
//     scalar 4 "Face scalar", per element face on elements 1, state 1 only;
//     scalar 5 "Sectioned", per element on elements 1, sections 0 and 1 (two result blocks);
//     vector 1 "Velocity", per node: node block 1 without IDs (node 0 undefined in state 2), node block 2 with
//              IDs in node order;
//     displacement 1 "Displacement", relative, per node on both node blocks (node block 2 with IDs);
//     displacement 2 "Positions", stored positions, per node on node block 1 only;
//     tensor 1 "Strain", engineering strain, per element on elements 1;
//     visibility 1 "Visibility", per element on elements 1: state 1 (0.49, 1.0), state 2 (0.5, 0.0);
//     element result 1 "Element result", scalar position results on elements 1, one per element.
//   Transformations: result 1 "Transform": state 1 elements 1 moved by (1 0 0), face set 1 by (0 2 0);
//            state 2 elements 1 by (2 0 0) and one matrix on a block no part uses. Result 2 "Unused": one
//            matrix mapped to elements 99 (no part) in both states.
//   Sets:    set 1 "By indices" (indices): elements 1 (1), elements 2 (0 1); set 2 "By IDs" (IDs):
//            elements 1 (102), elements 2 (201).
//   2D plots: block 1 "Plot A": variables 1 "Time" (0 1 2), 2 "Force" (0 10 20), 3 "Energy" (5 4 3);
//            block 2 "Plot B": 1 "X" (0 1), 2 "Y" (1 0).
//   Particle traces: group block 1 (case 1, group 7, vector 1, scalar 1): trace 0 positions node block 10
//            (0 0 0) (1 0 0) (2 0 0), times values block 20 (0 0.5 1), map scalars values block 21 (1 2 3.4e38);
//            trace 1 positions node block 11 (0 1 0) (0 2 0), times values block 22 (0 1), no scalars.
//            Legacy item block 1 (particle trace, item 8, case 1): state 1 positions node block 12
//            (5 5 5) (6 5 5), times values block 23 (0 2), scalars values block 24 (5 6); state 2 positions
//            only (node block 12).
//   Property sets: "part_settings" "wood" twice, "part_settings" "stone", with the entries
//            Case001\Textures\PartTexture_wood.raw (2x2) and PartTexture_stone.jpg (4x4).
//
// Fixture B: two cases over two databases.
//   Database 1 "First": node block 1, 4 nodes (0 0 0) (1 0 0) (1 1 0) (0 1 0); elements 1: quad (0 1 2 3);
//            geometry of one state (ID 1), part 1 "Plate"; state 1 "Only" 1.0; scalar 1 "Pressure" per node
//            (1 2 3 4) for every state.
//   Database 2 "Second": node block 1, 6 nodes (x 0 0) (x 1 0) for x = 0, 1, 2; elements 1: quads (0 2 3 1),
//            (2 4 5 3); geometry of one state (ID 1) used by states 1 and 2, part 1 "Strip"; states 1 "First"
//            1.0 and 2 "Second" 2.0; scalar 1 "Pressure" per element (s, s + 1).
//   Case 1 "Case B1" (folder "Case001", database 1, FullDatabase "true", no properties).
//   Case 2 "Case B2" (folder "Case002", database 2, FullDatabase "false"): legacy "Properties.xml" with a part
//            attributes group (class 119, ID 1, context 4 1 3 2, texture by 16106 "Case002\Tex.raw", diffuse
//            front colour 10 20 30), a frame generator group (114, ID 2, 12003 = 3) and a navigation cube
//            group (127, ID 3, six faces "Case002\Cube\<Face>.raw" for PosX NegX PosY NegY PosZ NegZ); all
//            images exist (2x2). "Logo" with "Case002\Logo.raw" (3x1), Position 3, ScaleX 0.5, ScaleY 0.25,
//            OffsetX 7, OffsetY 9. No view-settings group.
//
// Every fixture comes in binary or text data entries, without or with the password kFixturePassword, with or
// without the tables of contents; fixture A also in the older geometry form (no geometry count per state,
// parts listed directly under each state).

#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <functional>
#include <string>
#include <vector>

class XQFxAccess;
class XQFxDatabase;
class XQFxZipMemFile;

namespace xqfxfixture {

/// How a fixture is written.
struct FixtureOptions
{
    bool ascii = false;
    bool protect = false;
    bool writeToc = true;
    /// Fixture A only: the geometry block in the older form.
    bool olderGeometry = false;
    /// Fixture A only: the name, in the case's folder, of a legacy property document that the case names
    /// beside its property sets (extra writes it); empty for none.
    std::string legacyProperties;
    /// Fixture A only: the fields the writer writes only when asked, each once: API geometry IDs, face IDs, element
    /// indices and an element property column, a traced vector, the export type, a logo, an overlay image.
    bool everyField = false;
    /// Called after the fixture's content is written, with its (first) database and the access object, to
    /// add further blocks or entries; false fails the fixture.
    std::function<bool(XQFxDatabase* db, XQFxAccess* access)> extra;
};

/// The password of the protected fixtures.
extern char const* const kFixturePassword;

/// The fixture container's bytes; empty when writing failed.
std::vector<unsigned char> WriteFixtureA(FixtureOptions const& options);
std::vector<unsigned char> WriteFixtureB(FixtureOptions const& options);
/// A new growable memory file holding the bytes, with one reference that the caller releases.
XQFxZipMemFile* NewFixtureMemFile(std::vector<unsigned char> const& bytes);
/// Writes the bytes to a disk file; false when that fails.
bool SaveFixture(std::vector<unsigned char> const& bytes, std::string const& path);

/// A reader opened from memory on a case of a fixture's bytes (with the fixture password if protect), closed
/// at the end of its scope.
class FixtureReader
{
public:
    FixtureReader(std::vector<unsigned char> const& bytes, int caseID, bool protect = false);
    ~FixtureReader();
    FixtureReader(FixtureReader const&) = delete;
    FixtureReader& operator=(FixtureReader const&) = delete;

    XQDataXQFxInterface* operator->() { return &m_reader; }
    XQDataXQFxInterface& reader() { return m_reader; }
    bool opened() const { return m_opened; }

private:
    XQFxZipMemFile* m_mem;
    XQDataXQFxInterface m_reader;
    XQError m_error;
    bool m_opened = false;
};

// ---- Fixture A: identities ----------------------------------------------------------------------------------

inline constexpr int A_DATABASE_ID = 1;
inline constexpr int A_CASE_ID = 1;
inline constexpr int A_NUM_STATES = 2;
inline constexpr int A_NODES1_BLOCK = 1;
inline constexpr int A_NODES2_BLOCK = 2;
inline constexpr int A_ELEMENTS_SHELLS = 1;
inline constexpr int A_ELEMENTS_BEAMS = 2;
inline constexpr int A_ELEMENTS_SOLID1 = 3;
inline constexpr int A_ELEMENTS_SOLID2 = 4;
inline constexpr int A_FACES_BLOCK = 1;
inline constexpr int A_NUM_NODES1 = 10;
inline constexpr int A_NUM_NODES2 = 5;
inline constexpr int A_TRACE_GROUP_ID = 7;
inline constexpr int A_LEGACY_TRACE_ID = 8;
inline constexpr float A_UNDEFINED_FILE_VALUE = 3.0e38f;

/// Coordinates of node block 1 (index 0 to 9) and node block 2 (index 0 to 4).
XQVectorFloat ANode1(int index);
XQVectorFloat ANode2(int index);
/// Node IDs of node block 2 by index: 501, 503, 505, 507, 509.
inline int ANode2ID(int index) { return 501 + 2 * index; }

/// Scalar 1 per node: node block 1 node i (node 3: the undefined marker), node block 2 node ID (507: none,
/// A_UNDEFINED_FILE_VALUE as a stand-in).
inline float AScalarNode1(int state, int i) { return i == 3 ? A_UNDEFINED_FILE_VALUE : 100.0f * static_cast<float>(state) + static_cast<float>(i); }
inline float AScalarNode2(int state, int id) { return 1000.0f * static_cast<float>(state) + static_cast<float>(id - 500); }
/// Scalar 2 per element: element ID 101, 102 (elements 1), 201, 202 (elements 2).
inline float AScalarElement(int state, int elementID) { return 10.0f * static_cast<float>(state) + static_cast<float>(elementID % 100) + (elementID > 200 ? 2.0f : 0.0f); }
/// Scalar 3 per element node of elements 1 (k = 0 to 7 in connectivity order), every state.
inline float AScalarElementNode(int k) { return 0.5f * static_cast<float>(k); }
/// Scalar 4 per face of elements 1 (f = 0, 1), state 1.
inline float AScalarFace(int f) { return 7.0f + static_cast<float>(f); }
/// Scalar 5 of section 0 or 1 per element index e (0, 1) of elements 1.
inline float AScalarSection(int state, int section, int e) { return static_cast<float>(state) + 0.5f * static_cast<float>(section) + 0.25f * static_cast<float>(e); }
/// Vector 1: node block 1 node i (state 2 node 0: x undefined), node block 2 node index j.
inline XQVectorFloat AVectorNode1(int state, int i) { return XQVectorFloat(state == 2 && i == 0 ? A_UNDEFINED_FILE_VALUE : static_cast<float>(i), static_cast<float>(state), 0.0f); }
inline XQVectorFloat AVectorNode2(int state, int j) { return XQVectorFloat(static_cast<float>(ANode2ID(j) - 500), static_cast<float>(state), 1.0f); }
/// Displacement 1 (relative offsets): node block 1 node i, node block 2 node index j.
inline XQVectorFloat ADisplacementNode1(int state, int i) { return XQVectorFloat(0.125f * static_cast<float>(state), 0.0625f * static_cast<float>(i), 0.0f); }
inline XQVectorFloat ADisplacementNode2(int state, int j) { return XQVectorFloat(0.0f, 0.0f, 0.25f * static_cast<float>(state + j)); }
/// Displacement 2 (stored positions) of node block 1 node i.
XQVectorFloat APositionNode1(int state, int i);
/// Tensor 1 of element index e of elements 1, component c (xx yy zz xy yz zx).
inline float ATensor(int state, int e, int c) { return static_cast<float>(state * (c + 1)) + 0.5f * static_cast<float>(e); }
/// Visibility 1 of element index e of elements 1.
inline float AVisibility(int state, int e) { return state == 1 ? (e == 0 ? 0.49f : 1.0f) : (e == 0 ? 0.5f : 0.0f); }
/// Element result 1 of element index e of elements 1: position and value.
inline XQVectorFloat AElementResultPosition(int e) { return XQVectorFloat(0.5f + static_cast<float>(e), 0.5f, 0.0f); }
inline float AElementResultValue(int state, int e) { return 10.0f * static_cast<float>(state) * static_cast<float>(e + 1); }
/// Translation of transformation 1 for elements 1 (state 1, 2) and for face set 1 (state 1; identity in 2).
inline XQVectorFloat ATranslationShells(int state) { return XQVectorFloat(static_cast<float>(state), 0.0f, 0.0f); }
inline XQVectorFloat ATranslationFaces(int state) { return state == 1 ? XQVectorFloat(0.0f, 2.0f, 0.0f) : XQVectorFloat(0.0f, 0.0f, 0.0f); }

// ---- Hostile fixtures ---------------------------------------------------------------------------------------

/// Small containers that rebuild faults of damaged files, each loading or failing at once. Each holds case 1
/// "Case H" (folder "Case001", FullDatabase "true") over database 1 with four nodes (0 0 0) (1 0 0) (1 1 0)
/// (0 1 0), one quad (part 1 "Plate"), one state (ID 1 "Only") and scalar 1 "Pressure" per node (1 2 3 4,
/// values block 1, every state), and the one fault its name gives.
enum HostileFixture
{
    /// The geometry block states 2147483647 geometries per state.
    H_GEOMETRY_COUNT,
    /// Precomputed cutting plane block 1 (case 1, plane ID 5, state 1) has one part over face set 100, whose
    /// connects (1 2 -2147483648) end the polygon with the one int that has no positive counterpart.
    H_FACE_SET_END,
    /// Scalar 2147483647 "Peak", vector 2147483647 "Flow" and displacement 2147483647 "Shift" per node beside
    /// scalar 1 (values block 2: four vectors).
    H_RESULT_ID_AT_INT_MAX,
    /// Scalar 1 lists values block 1 forty times in its state.
    H_VALUES_LISTED_OFTEN,
    /// The main document's root carries 12500 attributes.
    H_MANY_ATTRIBUTES,
    /// The main document's root carries one attribute of 16 MiB.
    H_HUGE_ATTRIBUTE,
    /// The main document is cut off after half its text.
    H_DAMAGED_MAIN_DOCUMENT,
};
inline constexpr int kNumHostileFixtures = 7;
inline constexpr int H_ID_AT_INT_MAX = 2147483647;
inline constexpr int H_PLANE_ID = 5;
inline constexpr int H_VALUES_LISTINGS = 40;

/// The fixture container's bytes (written without password); empty when writing failed.
std::vector<unsigned char> WriteHostileFixture(HostileFixture fault);
/// A container of the hostile fixtures' model (without the fault) whose state list, geometry and result list
/// numStates states (every state's result lists values block 1), and whose database descriptor's description
/// is a text of descriptionBytes bytes (none for 0).
std::vector<unsigned char> WriteListingFixture(int numStates, size_t descriptionBytes = 0);
/// A short name of the fault, for file names ("geometry-count", ...).
char const* HostileFixtureName(HostileFixture fault);

// ---- Fixture B: identities ----------------------------------------------------------------------------------

inline constexpr int B_FIRST_DATABASE_ID = 1;
inline constexpr int B_SECOND_DATABASE_ID = 2;
inline constexpr int B_FIRST_CASE_ID = 1;
inline constexpr int B_SECOND_CASE_ID = 2;
/// Scalar 1 of database 2 per element index e (0, 1).
inline float BSecondPressure(int state, int e) { return static_cast<float>(state + e); }

/// A state request of every result the metadata lists: its scalars (a sectioned one by its first section when
/// firstSection, else by none), vectors and displacements.
struct EveryResultRequest
{
    EveryResultRequest(XQDatabaseMetaData const& meta, bool firstSection)
    {
        for (int i = 0; i < meta.m_scalarInfos.GetSize(); ++i)
        {
            XQDataResultInfo const* info = meta.m_scalarInfos[i];
            const bool sectioned = firstSection && info->m_sectionIDs.GetNumItems() > 0;
            scalars.AddGrow(XQResultID(info->m_id, sectioned ? info->m_sectionIDs[0] : -1));
        }
        for (int i = 0; i < meta.m_vectorInfos.GetSize(); ++i) vectors.AddGrow(XQResultID(meta.m_vectorInfos[i]->m_id, -1));
        for (int i = 0; i < meta.m_displacementInfos.GetSize(); ++i) displacements.AddGrow(meta.m_displacementInfos[i]->m_id);
        spec.m_pScalarResultIDs = &scalars;
        spec.m_pVectorResultIDs = &vectors;
        spec.m_pDisplacementResultIDs = &displacements;
    }
    EveryResultRequest(EveryResultRequest const&) = delete;
    EveryResultRequest& operator=(EveryResultRequest const&) = delete;

    XQResultIDArray scalars;
    XQResultIDArray vectors;
    XQIntArray displacements;
    XQStateSpec spec;
};

} // namespace xqfxfixture

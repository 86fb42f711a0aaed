/*
 * Builds a small results container in memory and opens a reader on it. Each Add method fills one
 * or more blocks on the writer's database and writes them at once, so nothing is collected between
 * calls. The blocks refer to one another only by the integer IDs the caller passes, and these are
 * not checked here. Open comes last: it adds the case, reopens the written data and hands the
 * memory file to the reader. The free functions at the end then load a geometry and flatten its
 * arrays into standard vectors for comparison.
 */
#include "LibUnstructXQFx/Tests/XQDataXQFxInterfaceTestContainer.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPositionResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"

#include <gtest/gtest.h>

namespace xqfxgeomtest {

namespace {

// Sets just the data mode and the password; the other writer options keep their defaults.
xqfxtest::DatabaseWriterOptions containerOptions(bool ascii, std::string const& password)
{
    xqfxtest::DatabaseWriterOptions options;
    options.ascii = ascii;
    options.password = password;
    return options;
}

XQIntArray containerInts(std::vector<int> const& values)
{
    XQIntArray out;
    for (int v : values) out.AddGrow(v);
    return out;
}

} // namespace

// The password is needed twice: the writer takes it here, and Open passes the kept copy to the
// reader.
Container::Container(bool ascii, std::string const& password)
    : m_writer(containerOptions(ascii, password))
    , m_password(password)
{
}

void Container::AddNodes(int id, std::vector<XQVectorFloat> const& coordinates, std::vector<int> const& ids)
{
    XQFxNodeBlock block(Db(), id);
    // The block lives on the stack, so it takes a reference of its own; a counted pointer that
    // comes and goes during the write then does not bring the count to zero. The other blocks
    // below do the same.
    block.addRef();
    XQVectorFloatArray nodes;
    for (XQVectorFloat const& c : coordinates) nodes.AddGrow(c);
    XQIntArray nodeIDs = containerInts(ids);
    // Without IDs the block gets a null pointer rather than an empty array.
    EXPECT_TRUE(block.SetNodes(nodes, ids.empty() ? nullptr : &nodeIDs));
    EXPECT_TRUE(block.WriteBlock());
}

// Writes a block with a single group, so all its elements share one type. Whether connects are
// read as indices or as node IDs depends on the mapping flag alone; the numbers are stored as
// given.
void Container::AddElements(int id, int nodeBlockID, XQFEMElementType type, std::vector<int> const& connects,
                            std::vector<int> const& elementIDs, bool byNodeIDs)
{
    XQFxElementBlock block(Db(), id);
    block.addRef();
    block.SetNodeBlockID(nodeBlockID);
    block.SetElementNodeIDMapping(byNodeIDs);
    auto* group = new XQFxElementBlockGroup;
    group->m_elementType = type;
    // The element count follows from the connects, which must hold whole elements: 8 entries of a
    // type with 4 nodes give 2 elements.
    group->m_numElements = static_cast<int>(connects.size()) / XQFEMGetNumElementNodes(type);
    group->m_connects = containerInts(connects);
    group->m_ids = containerInts(elementIDs);
    // The group is allocated here and not deleted here; it is handed to the block by raw pointer.
    EXPECT_TRUE(block.AddElementGroup(group));
    EXPECT_TRUE(block.WriteBlock());
}

void Container::AddFaceSet(int id, int nodeBlockID, std::vector<std::vector<int>> const& polygons)
{
    XQFxIndexedFaceSetBlock block(Db(), id);
    block.addRef();
    block.SetNodeBlockID(nodeBlockID);
    // The storage is sized before the first polygon is added, so the corners are summed up front:
    // a triangle and a quadrilateral need 2 polygons and 3 + 4 = 7 corners.
    int corners = 0;
    for (auto const& polygon : polygons) corners += static_cast<int>(polygon.size());
    EXPECT_TRUE(block.Allocate(static_cast<int>(polygons.size()), corners, false));
    for (auto const& polygon : polygons) EXPECT_TRUE(block.AddPolygon(polygon.data(), static_cast<int>(polygon.size()), -1));
    EXPECT_TRUE(block.WriteBlock());
}

// Writes three blocks that must agree: the geometry block, the state info and the geometry info.
// All use block ID 1 and one geometry per state, so call this once per container. The parts named
// in states should also appear in partIDs, which is not checked.
void Container::AddGeometry(std::vector<int> const& partIDs, std::map<int, std::vector<XQFxGeometryPart>> const& states)
{
    XQFxGeometryBlock geometry(Db(), 1);
    geometry.addRef();
    geometry.SetGeometryCountPerState(1);
    XQFxStateInfoBlock stateInfo(Db(), 1);
    stateInfo.addRef();
    // One pass fills both blocks, so each geometry state has a state info with the same ID. The
    // map yields the states in ascending ID order, whatever order the caller listed them in.
    for (auto const& state : states)
    {
        auto* geometryState = new XQFxGeometryState(state.first, 1);
        // With one geometry per state, 0 is the only geometry index; a state with an empty list is
        // still added, without parts.
        for (XQFxGeometryPart const& part : state.second) geometryState->AddGeometryPart(0, part);
        geometry.AddState(geometryState);
        auto* info = new XQFxStateInfo;
        info->m_stateID = state.first;
        info->m_name = XQString("State");
        stateInfo.AddStateInfo(info);
    }
    EXPECT_TRUE(geometry.WriteBlock());
    EXPECT_TRUE(stateInfo.WriteBlock());

    XQFxGeometryInfoBlock geometryInfo(Db(), 1);
    geometryInfo.addRef();
    geometryInfo.SetGeometryCountPerState(1);
    XQFxGeometryInfo info;
    for (int id : partIDs) info.AddPartInfo(id, -1, XQString("Part"), false);
    geometryInfo.SetGeometryInfo(0, info);
    EXPECT_TRUE(geometryInfo.WriteBlock());
}

// The result block holds no numbers itself, only the IDs of values blocks for each state. A result
// with m_states {1: [7]} therefore needs an AddValues call with m_id 7.
void Container::AddResult(Result const& result)
{
    XQFxResultBlock block(Db(), result.m_blockID);
    block.addRef();
    block.SetName(XQString(result.m_name.c_str()));
    block.SetResultType(result.m_type);
    block.SetResultMapping(result.m_mapping);
    block.SetResultID(XQResultID(result.m_resultID, result.m_sectionID));
    block.SetRelativeDisplacementResults(result.m_relative);
    block.SetStrainType(result.m_strain);
    for (auto const& state : result.m_states)
    {
        auto* entry = new XQFxResultState(state.first);
        for (int id : state.second) entry->m_valueBlockIDs.AddGrow(id);
        block.AddState(entry);
    }
    EXPECT_TRUE(block.WriteBlock());
}

void Container::AddValues(Values const& values)
{
    XQFxResultValuesBlock block(Db(), values.m_id);
    block.addRef();
    block.SetMapToBlockID(values.m_mapTo);
    block.SetDimension(values.m_dimension);
    // The length passed is the number of floats, not of items: 6 floats with dimension 3 describe
    // 2 items.
    EXPECT_TRUE(block.SetResults(values.m_values.data(), static_cast<int>(values.m_values.size()),
                                 values.m_ids.empty() ? nullptr : values.m_ids.data()));
    EXPECT_TRUE(block.WriteBlock());
}

// The three vectors run in parallel and are indexed without a check, so positions and values must
// be at least as long as elements.
void Container::AddPositionValues(int id, int mapTo, std::vector<int> const& elements,
                                  std::vector<XQVectorFloat> const& positions, std::vector<float> const& values)
{
    XQFxPositionResultValuesBlock block(Db(), id);
    block.addRef();
    block.SetMapToBlockID(mapTo);
    block.SetDimension(1);
    block.Allocate(static_cast<int>(elements.size()));
    for (size_t k = 0; k < elements.size(); ++k)
    {
        // Position and value are stored by separate calls, so both get the same item index and
        // element index.
        EXPECT_TRUE(block.SetPosition(static_cast<int>(k), positions[k], elements[k]));
        EXPECT_TRUE(block.Set1DResult(static_cast<int>(k), values[k], elements[k]));
    }
    EXPECT_TRUE(block.WriteBlock());
}

// Failures are returned rather than recorded as test expectations, so a test can expect an open to
// fail. The error text stays local; the caller sees only the bool.
bool Container::Open(XQDataXQFxInterface* reader, XQDatabaseMetaData* metaData)
{
    zrf::ref<zrf::XmlDocument> caseDocument = zrf::XmlDocument::create();
    zrf::XmlElement* root = caseDocument->createRootElement("Case", 1, XQString(XQFX_NAMESPACE_URI));
    root->setAttributeString("Name", "Case 1");
    root->setAttributeInt("DatabaseID", 1);
    root->setAttributeString("Folder", "Case001");
    root->setAttributeString("FullDatabase", "TRUE");
    if (!m_writer.Access()->AddCase(caseDocument.p(), false)) return false;
    // Must follow AddCase, so that the case is part of the data the reader gets.
    if (!m_writer.Reopen()) return false;
    // The reader needs the password before Open; it is passed on even when empty.
    reader->SetPassword(XQString(m_password.c_str()));
    XQError error;
    if (!reader->Open(m_writer.MemFile(), -1, nullptr, &error)) return false;
    return !metaData || reader->GetMetaData(metaData, nullptr, &error);
}

// The model is chosen through m_femModelID while m_geometryID stays 0. A failed load gives a null
// reference, so test the result before using it.
zrf::ref<XQDataFEMGeometry> LoadGeometry(XQDataXQFxInterface* reader, int stateID, XQError* error, int modelID)
{
    zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry);
    XQFEMGeometrySpec spec;
    spec.m_geometryID = 0;
    spec.m_stateID = stateID;
    spec.m_femModelID = modelID;
    if (!reader->GetGeometry(spec, geometry.p(), nullptr, error)) return zrf::ref<XQDataFEMGeometry>();
    return geometry;
}

// Node i takes the entries 3i to 3i + 2, so node 2 starts at index 6. A missing part and a part
// without nodes both give an empty vector.
std::vector<double> NodeCoordinates(XQDataFEMGeometry const* geometry, int part)
{
    std::vector<double> out;
    XQDataFEMPart const* p = geometry->GetPart(part);
    if (!p || !p->GetNodes()) return out;
    for (int i = 0; i < p->GetNumNodes(); ++i)
    {
        XQVector const& v = p->GetNodes()->GetNodeCoordinates(i);
        out.insert(out.end(), {v.x, v.y, v.z});
    }
    return out;
}

// A null array and an empty one both give an empty vector; a test that must tell them apart has to
// check the pointer itself.
std::vector<int> IntVector(XQIntArray const* values)
{
    if (!values) return {};
    return std::vector<int>(values->GetData(), values->GetData() + values->GetNumItems());
}

} // namespace xqfxgeomtest

/*
 * Fills an in-memory container with a cube of hexahedra and its results, then saves it to a file.
 * The mesh goes in first, then the state list, the values of each state, the two results that
 * refer to those values by block ID, and last the case entry. One flag carries success through the
 * steps, so the first failure skips the remaining writes and the save. Blocks refer to each other
 * by fixed numbers, so an ID changed in one function has to be changed wherever it is used.
 */
#include "LibUnstructXQFx/Benchmarks/XQFxContainerModelBench.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"

#include <functional>
#include <vector>

namespace XQFxContainerModelBench
{

bool WriteContainerModel(std::string const& path, bool protect)
{
    xqfxtest::DatabaseWriterOptions options;
    if (protect) options.password = CONTAINER_PASSWORD;
    xqfxtest::DatabaseWriter writer(options);
    XQFxDatabase* db = writer.Writer();
    int const n = CONTAINER_CELLS_PER_EDGE;
    int const p = n + 1;
    int const numNodes = p * p * p;
    bool ok = WriteHexMesh(db, n, true);
    ok = ok && ContainerWrite<XQFxStateInfoBlock>(db, 1, [](XQFxStateInfoBlock* states) {
        for (int s = 1; s <= CONTAINER_NUM_STATES; ++s)
        {
            auto* info = new XQFxStateInfo;
            info->m_stateID = s;
            info->m_name = XQString::MakeForm("Time %d", s);
            info->m_refValue = static_cast<float>(s);
            info->m_polygonModel = false;
            states->AddStateInfo(info);
        }
        return true;
    });
    // Both buffers are sized once and reused: each state assigns every element again, so nothing
    // of the previous state is left in them.
    std::vector<float> values(static_cast<size_t>(numNodes));
    std::vector<float> vectors(static_cast<size_t>(numNodes) * 3);
    std::vector<XQFxResultState*> scalarStates;
    std::vector<XQFxResultState*> displacementStates;
    for (int s = 1; s <= CONTAINER_NUM_STATES && ok; ++s)
    {
        for (int i = 0; i < numNodes; ++i)
        {
            // The scalar repeats every 1000 nodes and rises by 1 per state: node index 1234 in
            // state 2 gets 2 + 0.001 * 234 = 2.234, and its displacement is (0.02, 0, 0.034).
            values[static_cast<size_t>(i)] = static_cast<float>(s) + 0.001f * static_cast<float>(i % 1000);
            vectors[3 * static_cast<size_t>(i)] = 0.01f * static_cast<float>(s);
            vectors[3 * static_cast<size_t>(i) + 1] = 0.0f;
            vectors[3 * static_cast<size_t>(i) + 2] = 0.001f * static_cast<float>(i % 100);
        }
        // Scalars take the odd block IDs and displacements the even ones, so they share one number
        // range without clashing: state 3 writes blocks 5 and 6, and ten states fill 1 to 20.
        ok = ContainerWrite<XQFxResultValuesBlock>(db, 2 * s - 1, [&](XQFxResultValuesBlock* block) {
                 block->SetMapToBlockID(1);
                 block->SetDimension(1);
                 return block->SetResults(values.data(), numNodes, nullptr);
             }) &&
             ContainerWrite<XQFxResultValuesBlock>(db, 2 * s, [&](XQFxResultValuesBlock* block) {
                 block->SetMapToBlockID(1);
                 block->SetDimension(3);
                 // The count is in floats, three per node, not in vectors.
                 return block->SetResults(vectors.data(), 3 * numNodes, nullptr);
             });
        // Until a result block takes them, these states belong to this function. They are created
        // even when a write just above failed, which is why the clean-up further down must run on
        // failure too.
        auto* scalarState = new XQFxResultState(s);
        scalarState->m_valueBlockIDs.AddGrow(2 * s - 1);
        scalarStates.push_back(scalarState);
        auto* displacementState = new XQFxResultState(s);
        displacementState->m_valueBlockIDs.AddGrow(2 * s);
        displacementStates.push_back(displacementState);
    }
    ok = ok && ContainerWrite<XQFxResultBlock>(db, 1, [&](XQFxResultBlock* result) {
        result->SetName("Temperature");
        result->SetResultType(XQ_RESTYPE_SCALAR);
        result->SetResultMapping(XQFEM_RESMAPPING_NODES);
        result->SetResultID(XQResultID(CONTAINER_SCALAR_ID, -1));
        for (XQFxResultState* state : scalarStates) result->AddState(state);
        // The result block holds the states from here on; emptying the list keeps the clean-up
        // below from deleting them a second time.
        scalarStates.clear();
        return true;
    });
    ok = ok && ContainerWrite<XQFxResultBlock>(db, 2, [&](XQFxResultBlock* result) {
        result->SetName("Displacement");
        result->SetResultType(XQ_RESTYPE_DISPLACEMENT);
        result->SetResultMapping(XQFEM_RESMAPPING_NODES);
        result->SetResultID(XQResultID(CONTAINER_DISPLACEMENT_ID, -1));
        // The vectors written above are offsets from the node positions, not deformed positions,
        // so this flag has to agree with them.
        result->SetRelativeDisplacementResults(true);
        for (XQFxResultState* state : displacementStates) result->AddState(state);
        displacementStates.clear();
        return true;
    });
    // The lists still hold states only if an earlier failure kept a result block from being
    // filled.
    for (XQFxResultState* state : scalarStates) delete state;
    for (XQFxResultState* state : displacementStates) delete state;
    // Swapping with an empty vector gives the memory back, which clear() would not do. That frees
    // about 16 MB before the container is finished and saved.
    std::vector<float>().swap(values);
    std::vector<float>().swap(vectors);

    ok = ok && AddFullCase(writer);
    return ok && writer.Reopen(true) && writer.MemFile()->Save(XQString(path.c_str()));
}

// Nodes are numbered with x running fastest, then y, then z, and the connectivity relies on the
// same numbering. The counts are computed in int: 8 * n^3 fits up to n = 645.
bool WriteHexMesh(XQFxDatabase* db, int cellsPerEdge, bool nodeIDs)
{
    int const n = cellsPerEdge;
    int const p = n + 1;
    int const numNodes = p * p * p;
    bool ok = ContainerWrite<XQFxNodeBlock>(db, 1, [&](XQFxNodeBlock* nodes) {
        std::vector<float> xyz(static_cast<size_t>(numNodes) * 3);
        std::vector<int> ids(static_cast<size_t>(numNodes));
        for (int i = 0; i < numNodes; ++i)
        {
            // Splits the running index into grid coordinates. With p = 101, index 10303 gives x =
            // 10303 % 101 = 1, y = 102 % 101 = 1 and z = 10303 / 10201 = 1.
            xyz[3 * static_cast<size_t>(i)] = static_cast<float>(i % p);
            xyz[3 * static_cast<size_t>(i) + 1] = static_cast<float>((i / p) % p);
            xyz[3 * static_cast<size_t>(i) + 2] = static_cast<float>(i / (p * p));
            ids[static_cast<size_t>(i)] = i + 1;
        }
        return nodes->SetNodes(xyz.data(), numNodes, nodeIDs ? ids.data() : nullptr);
    });
    ok = ok && ContainerWrite<XQFxElementBlock>(db, 1, [&](XQFxElementBlock* elements) {
        elements->SetNodeBlockID(1);
        elements->SetElementNodeIDMapping(nodeIDs);
        auto* group = new XQFxElementBlockGroup;
        group->m_elementType = XQFEM_HEXAHEDRONS;
        group->m_numElements = n * n * n;
        group->m_connects.Alloc(n * n * n * 8, -1, true);
        int* c = group->m_connects.GetData();
        // Node IDs start at 1 and node indices at 0, so this offset must follow the mapping flag
        // set above. With IDs, grid point (1, 1, 1) becomes 1 + 1 + 101 * (1 + 101) = 10304, the
        // ID stored for index 10303.
        int const first = nodeIDs ? 1 : 0;
        auto node = [p, first](int x, int y, int z) { return first + x + p * (y + p * z); };
        for (int z = 0; z < n; ++z)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                {
                    // Corners go around the lower z face and then around the upper one in the same
                    // direction, so corner k + 4 lies directly above corner k.
                    int const hex[8] = {node(x, y, z),     node(x + 1, y, z),     node(x + 1, y + 1, z),     node(x, y + 1, z),
                                        node(x, y, z + 1), node(x + 1, y, z + 1), node(x + 1, y + 1, z + 1), node(x, y + 1, z + 1)};
                    for (int k = 0; k < 8; ++k) *c++ = hex[k];
                }
        if (elements->AddElementGroup(group)) return true;
        // The block keeps the group only when it accepts it; after a refusal it is still ours to
        // delete.
        delete group;
        return false;
    });
    ok = ok && ContainerWrite<XQFxGeometryBlock>(db, 1, [](XQFxGeometryBlock* geometry) {
        auto* state = new XQFxGeometryState(1, 1);
        state->AddGeometryPart(0, XQFxGeometryPart(1, 1, XQFX_BLOCK_ELEMENTS));
        return geometry->AddState(state);
    });
    ok = ok && ContainerWrite<XQFxGeometryInfoBlock>(db, 1, [](XQFxGeometryInfoBlock* info) {
        info->SetGeometryCountPerState(1);
        XQFxGeometryInfo parts;
        // The name is attached by part ID, so the 1 here must be the ID of the part added to the
        // geometry state above.
        parts.AddPartInfo(1, -1, "Cube", false);
        info->SetGeometryInfo(0, parts);
        return true;
    });
    return ok;
}

// Takes the database ID from the writer's own database, so the case keeps pointing at the right
// one if that ID changes.
bool AddFullCase(xqfxtest::DatabaseWriter& writer)
{
    zrf::ref<zrf::XmlDocument> caseDocument = zrf::XmlDocument::create();
    zrf::XmlElement* root = caseDocument->createRootElement("Case", 1, XQString(XQFX_NAMESPACE_URI));
    root->setAttributeString("Name", "Case 1");
    root->setAttributeInt("DatabaseID", writer.Writer()->GetID());
    root->setAttributeString("Folder", "Case001");
    root->setAttributeString("FullDatabase", "true");
    return writer.Access()->AddCase(caseDocument.p(), false);
}

} // namespace XQFxContainerModelBench

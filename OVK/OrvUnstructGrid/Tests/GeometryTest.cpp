/*
 * Exercises geometries, parts, node blocks and element blocks through their public classes and
 * compares the outcome with the XQ objects they wrap, which are reached through the matching
 * Private::get. A geometry holds parts and a part holds one node block and one element block, so a
 * change on the public side has to show up in the wrapped object too. Calls that must be refused
 * run with failed assertions set to continue and with the log captured, so that message, return
 * value and unchanged data can all be checked. Geometry ids come from a counter shared by the
 * whole process, so the id test needs a process in which no geometry was made before.
 */
#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/DataElements_p.h"
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataGeometry_p.h"
#include "OrvUnstructGrid/DataNodes.h"
#include "OrvUnstructGrid/DataNodes_p.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataPart_p.h"

#include "UgTestSupport.h"

#include "OrvCore/Constants.h"
#include "OrvCore/PtrRef.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQBox.h"

#include <gtest/gtest.h>

#include <cfloat>

using orv::PtrRef;
using orv::Vec3d;
using orv::ug::DataElements;
using orv::ug::DataGeometry;
using orv::ug::DataNodes;
using orv::ug::DataPart;
using orv::ug::Element;

namespace {

// Gives the part both blocks but never an element. With a node count of 0 both blocks are set yet
// empty, which removeEmptyParts must tell apart from blocks that were not set.
PtrRef<DataPart> partWithBlocks(int partId, size_t nodeCount)
{
    PtrRef<DataPart> part = new DataPart(partId);
    PtrRef<DataNodes> nodes = new DataNodes(false);
    nodes->resize(nodeCount);
    part->setNodes(nodes.get());
    part->setElements(new DataElements(false, 0));
    return part;
}

} // namespace

// Runs in a process of its own (see the test main), so these are the first geometries of the process.
TEST(DataGeometry, IdsCountFrom800000)
{
    PtrRef<DataGeometry> first = new DataGeometry;
    PtrRef<DataGeometry> second = new DataGeometry;
    EXPECT_EQ(800000, first->id());
    EXPECT_EQ(800001, second->id());
    EXPECT_EQ(800000, orv::ug::DataGeometryPrivate::get(first.get())->xqGeometry()->GetID());
}

TEST(DataGeometry, RefusedPartsLeaveBothListsUnchanged)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    PtrRef<DataGeometry> geometry = new DataGeometry;
    PtrRef<DataPart> part = new DataPart(3);
    EXPECT_EQ(0, geometry->addPart(part.get()));
    // Null is not refused: it takes slot 1 in the public list and in the wrapped one, without a
    // message.
    EXPECT_EQ(1, geometry->addPart(nullptr));
    EXPECT_TRUE(capture.messages().empty());

    PtrRef<DataGeometry> other = new DataGeometry;
    // The part already belongs to the first geometry, so the second refuses it and stays empty.
    EXPECT_EQ(-1, other->addPart(part.get()));
    EXPECT_TRUE(ugLogged(capture, "A DataPart cannot be added to multiple DataGeometry's"));
    EXPECT_EQ(0u, other->partCount());

    // Clears the earlier message so that the count of 2 below covers just the two refusals that
    // follow: an id already in the geometry, and a negative id.
    capture.capture()->clear();
    PtrRef<DataPart> duplicate = new DataPart(3);
    PtrRef<DataPart> negative = new DataPart(-2);
    EXPECT_EQ(-1, geometry->addPart(duplicate.get()));
    EXPECT_EQ(-1, geometry->addPart(negative.get()));
    EXPECT_EQ(2u, capture.messages().size());

    XQDataFEMGeometry* xqGeometry = orv::ug::DataGeometryPrivate::get(geometry.get())->xqGeometry();
    // The two entries are the part and the null slot; both lists must agree, as parts are
    // addressed by the same index in each.
    ASSERT_EQ(2u, geometry->partCount());
    ASSERT_EQ(2, xqGeometry->GetNumParts());
    EXPECT_EQ(part.get(), geometry->part(0));
    EXPECT_EQ(nullptr, geometry->part(1));
    EXPECT_EQ(nullptr, xqGeometry->GetPart(1));
    // An index past the end also gives null, just like the empty slot 1; only partCount() tells
    // the two apart.
    EXPECT_EQ(nullptr, geometry->part(2));
    EXPECT_EQ(0u, geometry->partIndex(3));
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, geometry->partIndex(4));
    // A refused part must not be left with an owner.
    EXPECT_EQ(nullptr, orv::ug::DataPartPrivate::get(duplicate.get())->xqPart()->GetOwnerGeometry());

    geometry->removeAllParts();
    EXPECT_EQ(0u, geometry->partCount());
    EXPECT_EQ(0, xqGeometry->GetNumParts());
}

TEST(DataGeometry, RemoveEmptyPartsKeepsSetButEmptyBlocks)
{
    PtrRef<DataGeometry> geometry = new DataGeometry;
    // What counts is whether both blocks are set, not what they hold. Part 1 stays with no nodes
    // and no elements, part 2 goes for want of an element block, part 3 has neither block, and
    // part 4 stays with two nodes and no elements.
    geometry->addPart(partWithBlocks(1, 0).get());
    PtrRef<DataPart> withoutElements = new DataPart(2);
    withoutElements->setNodes(new DataNodes(false));
    geometry->addPart(withoutElements.get());
    geometry->addPart(new DataPart(3));
    geometry->addPart(partWithBlocks(4, 2).get());

    geometry->removeEmptyParts();
    ASSERT_EQ(2u, geometry->partCount());
    EXPECT_EQ(1, geometry->part(0)->partId());
    EXPECT_EQ(4, geometry->part(1)->partId());
    XQDataFEMGeometry* xqGeometry = orv::ug::DataGeometryPrivate::get(geometry.get())->xqGeometry();
    ASSERT_EQ(2, xqGeometry->GetNumParts());
    // The wrapped list closes its gaps in step with the public one: part 4 moves from index 3 to
    // index 1.
    EXPECT_EQ(4, xqGeometry->GetPart(1)->GetID());
}

TEST(DataNodes, IdsAndIndices)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    PtrRef<DataNodes> plain = new DataNodes(false);
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, plain->nodeIndex(-1));
    plain->resize(3);
    // Without ids every node reports -1, so a search for -1 finds node 0 as soon as there are
    // nodes; in the empty block above it found nothing.
    EXPECT_EQ(0u, plain->nodeIndex(-1));
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, plain->nodeIndex(5));
    EXPECT_EQ(-1, plain->nodeId(1));
    EXPECT_EQ(nullptr, plain->rawIdsPointer());

    PtrRef<DataNodes> nodes = new DataNodes(true);
    nodes->setNodes({Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0)});
    // The ids come after the coordinates because their number must match the node count.
    nodes->setNodeIds({10, 20, 30});
    EXPECT_EQ(1u, nodes->nodeIndex(20));
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, nodes->nodeIndex(40));

    zrf::LogCaptureScope capture;
    // Two ids, and then one, for three nodes: both overloads refuse and the ids 10, 20, 30 stay in
    // place.
    nodes->setNodeIds({7, 8});
    const int shortIds[] = {1};
    nodes->setNodeIds(shortIds, 1);
    EXPECT_EQ(2u, capture.messages().size());
    EXPECT_TRUE(ugLogged(capture, "nodeIds array does not match nodeCount(). Set the node coordinates or call "
                                  "resize() before setNodeIds()"));
    EXPECT_EQ(30, nodes->nodeId(2));
    EXPECT_EQ(-1, nodes->nodeId(3));
    EXPECT_EQ(orv::UNDEFINED_VECTOR, nodes->node(3));

    capture.capture()->clear();
    // Node counts are bounded by the range of int: its largest value is already refused. The
    // second call asks for 2^32 nodes, which would turn into 0 if cut to 32 bits, and it has to be
    // refused before the null pointer is read. The three nodes remain.
    nodes->resize(static_cast<size_t>(2147483647));
    nodes->setNodes(nullptr, static_cast<size_t>(1) << 32);
    EXPECT_EQ(2u, capture.messages().size());
    EXPECT_EQ(3u, nodes->nodeCount());
}

TEST(DataNodes, BulkSettersCopyWithoutRaisingTheVersion)
{
    PtrRef<DataNodes> nodes = new DataNodes(false);
    XQNodes* xqNodes = orv::ug::DataNodesPrivate::get(nodes.get())->xqNodes();
    const int version = xqNodes->GetVersion();
    const double xyz[] = {0, 0, 0, 2, 4, 6};
    nodes->setNodes(xyz, 2);
    // Bulk setters leave the version as it was, whereas the single setNode further down raises it
    // by one. Code that watches the version for changes does not notice a bulk write.
    EXPECT_EQ(version, xqNodes->GetVersion());
    EXPECT_EQ(Vec3d(2, 4, 6), nodes->node(1));
    // Coordinates are stored x, y, z for each node, so entry 5 is the z of node 1.
    EXPECT_EQ(6.0, nodes->rawNodesPointer()[5]);

    // FLT_MAX is widened to double with its value kept; it is not replaced by the undefined
    // double.
    const float floats[] = {1.5f, 0, 0, FLT_MAX, 0, -1};
    nodes->setNodesFloat(floats, 2);
    EXPECT_EQ(version, xqNodes->GetVersion());
    EXPECT_EQ(Vec3d(static_cast<double>(FLT_MAX), 0, -1), nodes->node(1));

    nodes->setNode(0, Vec3d(-1, -2, -3));
    EXPECT_EQ(version + 1, xqNodes->GetVersion());
    EXPECT_TRUE(xqNodes->IsBoundingBoxStale());

    PtrRef<DataPart> part = new DataPart(1);
    // Handing the nodes to a part brings the bounding box up to date, which setNode had left
    // stale. Its x range then runs from -1 (node 0) to FLT_MAX (node 1).
    part->setNodes(nodes.get());
    EXPECT_FALSE(xqNodes->IsBoundingBoxStale());
    XQBox box;
    xqNodes->GetBoundingBox(&box);
    EXPECT_EQ(-1.0, box.GetMin().x);
    EXPECT_EQ(static_cast<double>(FLT_MAX), box.GetMax().x);
    // The part refers to the same wrapped node object, not to a copy; setting null detaches it on
    // both sides.
    EXPECT_EQ(xqNodes, orv::ug::DataPartPrivate::get(part.get())->xqPart()->GetNodes());
    part->setNodes(nullptr);
    EXPECT_EQ(nullptr, part->nodes());
    EXPECT_EQ(nullptr, orv::ug::DataPartPrivate::get(part.get())->xqPart()->GetNodes());

    // A null pointer is accepted together with a count of 0 and empties the block.
    nodes->setNodes(nullptr, 0);
    EXPECT_EQ(0u, nodes->nodeCount());
}

TEST(DataElements, MixedTypesAndPerElementQueries)
{
    PtrRef<DataElements> elements = new DataElements(true, 2);
    EXPECT_EQ(Element::INVALID_ELEMENT_TYPE, elements->singleElementType());
    const unsigned int triangles[] = {0, 1, 2, 1, 2, 3};
    // The number of node entries must be elements times nodes per element, here 2 * 3 = 6.
    elements->addElements(Element::TRIANGLES, 2, triangles, 6);
    EXPECT_EQ(2u, elements->elementCount());
    EXPECT_EQ(Element::TRIANGLES, elements->singleElementType());

    // Returns the index of the new element. A second type in the block means that there is no
    // single type any more.
    EXPECT_EQ(2u, elements->addElement(Element::QUADS, {0, 1, 2, 3}));
    EXPECT_EQ(Element::INVALID_ELEMENT_TYPE, elements->singleElementType());
    EXPECT_EQ(Element::TRIANGLES, elements->elementType(1));
    EXPECT_EQ(Element::QUADS, elements->elementType(2));
    EXPECT_EQ(Element::INVALID_ELEMENT_TYPE, elements->elementType(3));
    EXPECT_EQ((std::vector<unsigned int>{1, 2, 3}), elements->elementNodes(1));
    EXPECT_TRUE(elements->elementNodes(3).empty());
    // 3 + 3 + 4 node entries; each of the three flat elements counts as one surface.
    EXPECT_EQ(10u, elements->elementNodeCount());
    EXPECT_EQ(3u, elements->elementSurfaceCount());
    EXPECT_EQ(4u, elements->nodesPerElement(2));
    EXPECT_EQ(4u, elements->edgesPerElement(2));
    EXPECT_EQ(1u, elements->surfacesPerElement(0));

    EXPECT_EQ(-1, elements->elementId(0));
    elements->setElementId(1, 77);
    EXPECT_EQ(1u, elements->elementIndex(77));
    EXPECT_EQ(2u, elements->userPropertyCount());
    EXPECT_EQ(-1, elements->userProperty(2, 1));
    elements->setUserProperty(2, 1, 5);
    EXPECT_EQ(5, elements->userProperty(2, 1));
    // Two properties have the indices 0 and 1. Index 2 answers -1, the same as a property that was
    // not set.
    EXPECT_EQ(-1, elements->userProperty(2, 2));

    // An element of invalid type without nodes is still added and takes index 3, so later elements
    // keep their numbering.
    EXPECT_EQ(3u, elements->addElement(Element::INVALID_ELEMENT_TYPE, {}));
    EXPECT_TRUE(elements->elementNodes(3).empty());

    elements->removeAllElements();
    EXPECT_EQ(0u, elements->elementCount());
}

TEST(DataElements, NodeCountsThatDoNotFitTheTypeAddNothing)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    // Four properties are asked for; the number is lowered to 3 with a message, and the block
    // stays usable.
    PtrRef<DataElements> elements = new DataElements(false, 4);
    EXPECT_TRUE(ugLogged(capture, "Maximum number of user properties is 3"));
    EXPECT_EQ(3u, elements->userPropertyCount());

    capture.capture()->clear();
    const unsigned int nodes[] = {0, 1, 2, 3, 4};
    elements->addElements(Element::TRIANGLES, 2, nodes, 5);
    EXPECT_TRUE(ugLogged(capture, "Specified number of element nodes does not match element type and number of elements"));
    EXPECT_EQ(0u, elements->elementCount());

    capture.capture()->clear();
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, elements->addElement(Element::QUADS, nodes, 3));
    const int ints[] = {0, 1, 2, 3};
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, elements->addElementInt(Element::POLYHEDRONS, ints, 4));
    elements->addElementsInt(Element::POLYHEDRONS, 1, ints, 4);
    // 2^40 hexahedra would need 2^43 node entries against the 5 given. The count would be 0 if cut
    // to 32 bits, so the check has to work in full width.
    elements->addElements(Element::HEXAHEDRONS, static_cast<size_t>(1) << 40, nodes, 5);
    // One message for each of the four refused calls.
    EXPECT_EQ(4u, capture.messages().size());
    EXPECT_TRUE(ugLogged(capture, "Specified number of element nodes does not match element type'"));
    EXPECT_EQ(0u, elements->elementCount());
    const XQDataFEMElements* xqElements = orv::ug::DataElementsPrivate::get(elements.get())->xqElements();
    EXPECT_EQ(0, xqElements->GetNumElementNodes(-1));

    const int triangle[] = {4, 5, 6};
    // The first accepted element gets index 0, which shows that the refused calls left nothing
    // behind.
    EXPECT_EQ(0u, elements->addElementInt(Element::TRIANGLES, triangle, 3));
    EXPECT_EQ(-1, elements->userProperty(0, 2));
}

TEST(DataElements, AddElementsReservesOnce)
{
    PtrRef<DataElements> elements = new DataElements(false, 0);
    std::vector<unsigned int> nodes(8 * 1000);
    for (size_t k = 0; k < nodes.size(); ++k) nodes[k] = static_cast<unsigned int>(k);
    elements->addElements(Element::HEXAHEDRONS, 1000, nodes);
    const XQDataFEMElements* xqElements = orv::ug::DataElementsPrivate::get(elements.get())->xqElements();
    EXPECT_EQ(1000, xqElements->GetNumElements());
    // Room is made once from the known totals: 1000 elements plus one entry, and exactly 8 * 1000
    // node entries. Growing step by step would normally leave other capacities.
    EXPECT_EQ(1001, xqElements->GetElementCapacity());
    EXPECT_EQ(8000, xqElements->GetElementNodeArray().GetNumAllocated());
    EXPECT_EQ(Element::HEXAHEDRONS, elements->singleElementType());
    // The last node of the last element: 999 * 8 + 7 = 7999.
    EXPECT_EQ(7999u, elements->elementNodes(999)[7]);

    // The invalid type has no nodes, so an empty node list matches any element count, and both
    // elements are added.
    elements->addElements(Element::INVALID_ELEMENT_TYPE, 2, std::vector<unsigned int>());
    EXPECT_EQ(1002u, elements->elementCount());
}

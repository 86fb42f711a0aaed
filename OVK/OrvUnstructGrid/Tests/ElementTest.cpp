/*
 * Pins down the fixed data of the element types: node, surface and edge counts, the local nodes of
 * each surface and edge, and the mapping to and from XQFEMElementType. One table holds the
 * expected values and a single test walks through it. Polyhedrons and numbers without a table row
 * are tested separately, as are requests that must assert and return an empty list.
 */
#include "OrvUnstructGrid/Element.h"
#include "OrvUnstructGrid/ElementTypeMapping.h"

#include "OrvCore/Constants.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using orv::ug::Element;
using orv::ug::ElementTypeMapping;

namespace {

// One inner list per surface or edge, holding node numbers local to the element.
typedef std::vector<std::vector<unsigned int>> LocalNodeLists;

// Expected values for one type. The surfaces and edges counts must equal the sizes of the two
// lists; the test asserts this before it indexes them.
struct ElementTypeCase
{
    Element::Type type;
    int xqType;
    size_t nodes;
    size_t surfaces;
    size_t edges;
    bool volume;
    LocalNodeLists surfaceNodes;
    LocalNodeLists edgeNodes;
};

// Edges name only their two end nodes, so the linear and the higher-order form of a shape share
// one list. The order of edges, and of nodes within an edge, is part of the expectation, because
// the lists are compared exactly.
const LocalNodeLists TRIANGLE_EDGES = {{0, 1}, {1, 2}, {2, 0}};
const LocalNodeLists QUAD_EDGES = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
const LocalNodeLists TETRAHEDRON_EDGES = {{0, 3}, {0, 1}, {1, 3}, {1, 2}, {0, 2}, {2, 3}};
const LocalNodeLists PYRAMID_EDGES = {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {0, 4}, {1, 4}, {2, 4}, {3, 4}};
const LocalNodeLists PENTAHEDRON_EDGES = {{1, 4}, {0, 1}, {0, 3}, {0, 2}, {1, 2}, {2, 5}, {4, 5}, {3, 4}, {3, 5}};
const LocalNodeLists HEXAHEDRON_EDGES = {{1, 5}, {0, 1}, {0, 4}, {0, 3}, {1, 2}, {2, 6},
                                         {5, 6}, {4, 5}, {4, 7}, {3, 7}, {6, 7}, {2, 3}};

// Built on the first call, after the edge lists it copies, and then kept for the whole run, so the
// returned reference stays valid.
const std::vector<ElementTypeCase>& elementTypeCases()
{
    // Surfaces of higher-order types alternate corner and mid-edge nodes. For TETRAHEDRONS_10, {0,
    // 6, 2, 5, 1, 4} has the corners 0, 2, 1 of the linear face, with node 6 between 0 and 2, 5
    // between 2 and 1, and 4 between 1 and 0. The three-node beam has its middle node at 1, so its
    // edge is {0, 2}.
    static const std::vector<ElementTypeCase> cases = {
        {Element::POINTS, 17, 1, 0, 0, false, {}, {}},
        {Element::BEAMS, 0, 2, 0, 1, false, {}, {{0, 1}}},
        {Element::BEAMS_3, 1, 3, 0, 1, false, {}, {{0, 2}}},
        {Element::TRIANGLES, 2, 3, 1, 3, false, {{0, 1, 2}}, TRIANGLE_EDGES},
        {Element::TRIANGLES_6, 3, 6, 1, 3, false, {{0, 3, 1, 4, 2, 5}}, TRIANGLE_EDGES},
        {Element::QUADS, 4, 4, 1, 4, false, {{0, 1, 2, 3}}, QUAD_EDGES},
        {Element::QUADS_8, 5, 8, 1, 4, false, {{0, 4, 1, 5, 2, 6, 3, 7}}, QUAD_EDGES},
        {Element::QUADS_9, 6, 9, 1, 4, false, {{0, 4, 1, 5, 2, 6, 3, 7}}, QUAD_EDGES},
        {Element::TETRAHEDRONS, 7, 4, 4, 6, true, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}}, TETRAHEDRON_EDGES},
        {Element::TETRAHEDRONS_10, 8, 10, 4, 6, true,
         {{0, 6, 2, 5, 1, 4}, {0, 4, 1, 8, 3, 7}, {1, 5, 2, 9, 3, 8}, {0, 7, 3, 9, 2, 6}}, TETRAHEDRON_EDGES},
        {Element::PYRAMIDS, 18, 5, 5, 8, true, {{0, 3, 2, 1}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {0, 4, 3}}, PYRAMID_EDGES},
        {Element::PYRAMIDS_13, 19, 13, 5, 8, true,
         {{0, 8, 3, 7, 2, 6, 1, 5}, {0, 5, 1, 10, 4, 9}, {1, 6, 2, 11, 4, 10}, {2, 7, 3, 12, 4, 11}, {0, 9, 4, 12, 3, 8}},
         PYRAMID_EDGES},
        {Element::PENTAHEDRONS, 11, 6, 5, 9, true, {{0, 2, 1}, {3, 4, 5}, {0, 1, 4, 3}, {1, 2, 5, 4}, {0, 3, 5, 2}},
         PENTAHEDRON_EDGES},
        {Element::PENTAHEDRONS_15, 12, 15, 5, 9, true,
         {{0, 8, 2, 7, 1, 6},
          {3, 9, 4, 10, 5, 11},
          {0, 6, 1, 13, 4, 9, 3, 12},
          {1, 7, 2, 14, 5, 10, 4, 13},
          {0, 12, 3, 11, 5, 14, 2, 8}},
         PENTAHEDRON_EDGES},
        {Element::HEXAHEDRONS, 9, 8, 6, 12, true,
         {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {0, 4, 7, 3}}, HEXAHEDRON_EDGES},
        {Element::HEXAHEDRONS_20, 10, 20, 6, 12, true,
         {{0, 11, 3, 10, 2, 9, 1, 8},
          {4, 12, 5, 13, 6, 14, 7, 15},
          {0, 8, 1, 17, 5, 12, 4, 16},
          {1, 9, 2, 18, 6, 13, 5, 17},
          {2, 10, 3, 19, 7, 14, 6, 18},
          {0, 16, 4, 15, 7, 19, 3, 11}},
         HEXAHEDRON_EDGES},
        {Element::INVALID_ELEMENT_TYPE, 22, 0, 0, 0, false, {}, {}},
    };
    return cases;
}

} // namespace

TEST(ElementTypes, EveryPublicTypeMatchesTheTable)
{
    for (const ElementTypeCase& c : elementTypeCases())
    {
        // Adds the type number to each failure, since all rows share the same expectations.
        SCOPED_TRACE(std::to_string(c.type));
        EXPECT_EQ(c.xqType, static_cast<int>(ElementTypeMapping::toXQElementType(c.type)));
        EXPECT_EQ(c.nodes, Element::nodesPerElement(c.type));
        EXPECT_EQ(c.surfaces, Element::surfacesPerElement(c.type));
        EXPECT_EQ(c.edges, Element::edgesPerElement(c.type));
        EXPECT_EQ(c.volume, Element::isVolumeElement(c.type));
        // Stops here if the row itself is inconsistent, because the loop below would otherwise
        // read past its list.
        ASSERT_EQ(c.surfaces, c.surfaceNodes.size());
        for (size_t s = 0; s < c.surfaces; ++s) EXPECT_EQ(c.surfaceNodes[s], Element::elementSurface(c.type, s));
        ASSERT_EQ(c.edges, c.edgeNodes.size());
        for (size_t e = 0; e < c.edges; ++e) EXPECT_EQ(c.edgeNodes[e], Element::elementEdge(c.type, e));
        // The way back is checked here for valid types only; numbers that read back as invalid
        // have their own test.
        if (c.type != Element::INVALID_ELEMENT_TYPE)
        {
            EXPECT_EQ(c.type, ElementTypeMapping::toElementType(static_cast<XQFEMElementType>(c.xqType)));
        }
    }
}

// Several model types read back as the same public type, so a round trip need not return the
// number it started from: 13 becomes HEXAHEDRONS, which maps to 9.
TEST(ElementTypes, DataModelTypesReadBack)
{
    const struct
    {
        int xqType;
        Element::Type type;
    } cases[] = {{13, Element::HEXAHEDRONS}, {14, Element::HEXAHEDRONS}, {15, Element::QUADS},
                 {16, Element::QUADS},       {20, Element::POLYHEDRONS}, {21, Element::INVALID_ELEMENT_TYPE},
                 {22, Element::INVALID_ELEMENT_TYPE}, {23, Element::INVALID_ELEMENT_TYPE},
                 {-1, Element::INVALID_ELEMENT_TYPE}};
    for (const auto& c : cases)
        EXPECT_EQ(c.type, ElementTypeMapping::toElementType(static_cast<XQFEMElementType>(c.xqType))) << c.xqType;

    // This 18 is a public type value outside the table, not the model number 18, which stands for
    // pyramids.
    EXPECT_EQ(XQFEM_NULL, ElementTypeMapping::toXQElementType(static_cast<Element::Type>(18)));
    EXPECT_EQ(XQFEM_POLYHEDRONS, ElementTypeMapping::toXQElementType(Element::POLYHEDRONS));
}

TEST(ElementTypes, PolyhedronsAndValuesOutsideTheTable)
{
    // A polyhedron has no fixed counts, so the answer is undefined rather than 0. A value outside
    // the table gives 0 instead, and callers can tell the two apart.
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, Element::nodesPerElement(Element::POLYHEDRONS));
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, Element::surfacesPerElement(Element::POLYHEDRONS));
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, Element::edgesPerElement(Element::POLYHEDRONS));
    EXPECT_TRUE(Element::isVolumeElement(Element::POLYHEDRONS));

    const Element::Type beyond = static_cast<Element::Type>(18);
    EXPECT_EQ(0u, Element::nodesPerElement(beyond));
    EXPECT_EQ(0u, Element::surfacesPerElement(beyond));
    EXPECT_FALSE(Element::isVolumeElement(beyond));

    EXPECT_EQ((std::vector<unsigned int>{0, 3, 2, 1}), Element::elementSurface(Element::HEXAHEDRONS, 0));
    EXPECT_EQ((std::vector<unsigned int>{1, 5}), Element::elementEdge(Element::HEXAHEDRONS, 0));
    // The ninth node of QUADS_9, number 8, lies on no edge and is left out of the outline, so the
    // surface has 8 nodes.
    EXPECT_EQ(8u, Element::elementSurface(Element::QUADS_9, 0).size());
}

TEST(ElementTypes, BadRequestsAreReportedAndGiveEmptyLists)
{
    // Without the continue setting, the first failed assert could end the test before the returned
    // lists and the messages are compared.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    // Beams have no surfaces, so even index 0 is out of range. Quads have edges 0 to 3, so 4 is
    // the first bad one. Polyhedrons are turned away by type, with a message of their own.
    EXPECT_TRUE(Element::elementSurface(Element::BEAMS, 0).empty());
    EXPECT_TRUE(Element::elementSurface(Element::POLYHEDRONS, 0).empty());
    EXPECT_TRUE(Element::elementEdge(Element::QUADS, 4).empty());
    const auto messages = capture.messages();
    ASSERT_EQ(3u, messages.size());
    // The log text contains the asserted condition as written in the source, so renaming a
    // parameter there changes what is expected here.
    EXPECT_EQ(zrf::String("ASSERT:  (surfaceIndex < surfacesPerElement(elementType)) 'Invalid surface index'"),
              messages[0]);
    EXPECT_EQ(zrf::String("ASSERT:  (elementType != POLYHEDRONS) 'Use DataElements to interrogate Polyhedrons'"),
              messages[1]);
    EXPECT_EQ(zrf::String("ASSERT:  (edgeIndex < edgesPerElement(elementType)) 'Invalid edge index'"), messages[2]);

    // Empties the capture so that the count below covers only the next two calls.
    capture.capture()->clear();
    EXPECT_TRUE(Element::elementSurface(static_cast<Element::Type>(40), 0).empty());
    EXPECT_TRUE(Element::elementEdge(Element::POLYHEDRONS, 0).empty());
    EXPECT_EQ(2u, capture.messages().size());
}

// Element-type names and icons, the markup of element and point highlights, part names and the undefined
// test.

#include "cmxTools.h"

#include "CommonTestSupport.h"
#include "MarkupTestSupport.h"

#include "OrvVisualization/Font.h"
#include "OrvVisualization/MarkupModel.h"

#include "OrvCore/PtrRef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

using orv::Vec3d;
using orv::ug::Element;

namespace {

// The two colours differ in all three components, so a colour check can tell fills and thin
// markers in the first from outlines and wide markers in the second.
const orv::Color3f toolsFirst(1.0f, 1.0f, 1.0f);
const orv::Color3f toolsSecond(0.8f, 0.8f, 0.9f);

// n distinct positions: node i at (i, i * i, 1).
std::vector<Vec3d> toolsNodes(size_t n)
{
    // As y is the square of x, no two nodes coincide and no three lie on a line. Comparing a
    // vertex with a node therefore shows which index was used.
    std::vector<Vec3d> nodes;
    for (size_t i = 0; i < n; ++i) nodes.emplace_back(static_cast<double>(i), static_cast<double>(i * i), 1.0);
    return nodes;
}

// Each test gets a model and a font of its own, made after the components are started; the
// components themselves stay up between tests.
class ElementToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cmxtest::startComponents();
        model = new orv::vis::MarkupModel;
        font = orv::vis::Font::createNormalFont();
    }

    cmxtest::MarkupParts highlight(Element::Type type, const std::vector<Vec3d>& nodes, const std::wstring& label = std::wstring())
    {
        // Parts of an earlier call would be counted again, so the model is emptied first. The
        // tests finish with one result before they ask for the next.
        model->removeAllParts();
        SXElementTools::createElementHighlight(type, nodes, model.get(), toolsFirst, toolsSecond, label, font.get());
        return cmxtest::markupParts(*model);
    }

    orv::PtrRef<orv::vis::MarkupModel> model;
    orv::PtrRef<orv::vis::Font> font;
};

} // namespace

TEST_F(ElementToolsTest, NamesAndIconsOfEveryType)
{
    // The place in this table is the enum value, as the loop casts the index to a type: entry 5,
    // Quad, must be the type with value 5. A new entry in the middle would shift all names after
    // it.
    const char* names[] = {"Point",          "Beam",        "Beam_3",     "Triangle",    "Triangle_6",  "Quad",
                           "Quad_8",         "Quad_9",      "Tetrahedron", "Tetrahedron_10", "Pyramid", "Pyramid_13",
                           "Pentahedron",    "Pentahedron_15", "Hexahedron", "Hexahedron_20"};
    for (int t = 0; t < 16; ++t)
    {
        SCOPED_TRACE(t);
        const Element::Type type = static_cast<Element::Type>(t);
        EXPECT_EQ(std::string(names[t]), SXElementTools::elementTypeToString(type).toStdString());
        EXPECT_EQ(std::string(names[t]) + ".png", SXElementTools::elementTypeIconFileName(type).toStdString());
    }
    // A polyhedron yields empty strings, while the invalid type yields texts of its own. Its icon
    // name is not its type name plus ".png", so the rule of the loop above does not extend to it.
    EXPECT_TRUE(SXElementTools::elementTypeToString(Element::POLYHEDRONS).isEmpty());
    EXPECT_TRUE(SXElementTools::elementTypeIconFileName(Element::POLYHEDRONS).isEmpty());
    EXPECT_EQ("NULL", SXElementTools::elementTypeToString(Element::INVALID_ELEMENT_TYPE).toStdString());
    EXPECT_EQ("NullElement.png", SXElementTools::elementTypeIconFileName(Element::INVALID_ELEMENT_TYPE).toStdString());
    EXPECT_TRUE(SXElementTools::elementTypeToString(static_cast<Element::Type>(18)).isEmpty());
    EXPECT_TRUE(SXElementTools::elementTypeIconFileName(static_cast<Element::Type>(18)).isEmpty());
    // Asking again for a type without entry still gives nothing.
    EXPECT_TRUE(SXElementTools::elementTypeIconFileName(static_cast<Element::Type>(18)).isEmpty());
}

TEST_F(ElementToolsTest, ElementHighlightShapes)
{
    struct ShapeCase
    {
        // The counts are of markup parts, except trianglesPerPart, which is the number of
        // triangles inside one part and is not looked at for types without faces.
        Element::Type type;
        size_t nodeCount;
        size_t triangleParts;
        size_t trianglesPerPart;
        size_t points;
        size_t lines;
    };
    // Volume elements get one triangle part per face and two markers per face node, with shared
    // nodes repeated: a hexahedron has 6 faces * 4 nodes * 2 = 48 points, a Tetrahedron_10 4 * 6 *
    // 2 = 48 and a Hexahedron_20 6 * 8 * 2 = 96. Faces of 4, 6 and 8 nodes split into 2, 4 and 6
    // triangles. Shells get one line per outline segment instead of markers, so a Quad_9 has 8.
    const std::vector<ShapeCase> cases = {
        {Element::HEXAHEDRONS, 8, 6, 2, 48, 0},
        {Element::QUADS, 4, 1, 2, 0, 4},
        {Element::TRIANGLES, 3, 1, 1, 0, 3},
        {Element::TETRAHEDRONS_10, 10, 4, 4, 48, 0},
        {Element::QUADS_9, 9, 1, 6, 0, 8},
        {Element::HEXAHEDRONS_20, 20, 6, 6, 96, 0},
        {Element::BEAMS, 2, 0, 0, 0, 4},
        {Element::BEAMS_3, 3, 0, 0, 0, 4},
        {Element::POINTS, 1, 0, 0, 4, 0},
    };
    for (const ShapeCase& c : cases)
    {
        SCOPED_TRACE(SXElementTools::elementTypeToString(c.type).toStdString());
        // No label is passed, so the default empty string must leave the model without a label
        // part.
        const cmxtest::MarkupParts parts = highlight(c.type, toolsNodes(c.nodeCount));
        EXPECT_EQ(c.triangleParts, parts.triangles.size());
        for (const orv::vis::MarkupPartTriangles* triangles : parts.triangles)
        {
            EXPECT_EQ(c.trianglesPerPart, triangles->count());
            EXPECT_TRUE(cmxtest::sameColor(toolsFirst, triangles->color()));
            EXPECT_EQ(1.0f, triangles->opacity());
            // In OpenGL terms a negative factor pulls the fill towards the viewer, ahead of a
            // surface lying in the same plane.
            EXPECT_EQ(-1.0f, triangles->polygonOffsetFactor());
        }
        EXPECT_EQ(c.points, parts.points.size());
        EXPECT_EQ(c.lines, parts.lines.size());
        EXPECT_TRUE(parts.labels.empty());
        EXPECT_EQ(0u, parts.others);
    }
}

TEST_F(ElementToolsTest, VolumeNodesShellOutlinesAndSecondOrderFaces)
{
    // Volume elements: at each face node a size-3 point in the second colour, then a size-1 point in the first.
    cmxtest::MarkupParts hexahedron = highlight(Element::HEXAHEDRONS, toolsNodes(8));
    for (size_t i = 0; i < hexahedron.points.size(); ++i)
    {
        // Markers come in pairs, so the parity of the index tells them apart: parts 0 and 1 belong
        // to one face node, parts 2 and 3 to the next.
        const bool outer = i % 2 == 0;
        EXPECT_EQ(outer ? 3.0f : 1.0f, hexahedron.points[i]->pointSize());
        EXPECT_TRUE(cmxtest::sameColor(outer ? toolsSecond : toolsFirst, hexahedron.points[i]->color()));
        EXPECT_TRUE(hexahedron.points[i]->alwaysVisible());
    }

    // A quad's outline closes from the last node to the first.
    const std::vector<Vec3d> quadNodes = toolsNodes(4);
    const cmxtest::MarkupParts quad = highlight(Element::QUADS, quadNodes);
    ASSERT_EQ(4u, quad.lines.size());
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(2.0f, quad.lines[i]->lineWidth());
        EXPECT_TRUE(cmxtest::sameColor(toolsSecond, quad.lines[i]->color()));
    }
    EXPECT_EQ((std::vector<Vec3d>{quadNodes[3], quadNodes[0]}), quad.lines[3]->vertices());
    // The quad is split from its first node into (0, 1, 2) and (0, 2, 3), with three vertices
    // stored per triangle and none shared. The comparison is exact, so a change of winding or of
    // the diagonal fails here.
    EXPECT_EQ((std::vector<Vec3d>{quadNodes[0], quadNodes[1], quadNodes[2], quadNodes[0], quadNodes[2], quadNodes[3]}),
              quad.triangles[0]->vertices());

    // A Quad_9 is filled through its eight edge nodes; the middle node is not used.
    const std::vector<Vec3d> quad9Nodes = toolsNodes(9);
    const cmxtest::MarkupParts quad9 = highlight(Element::QUADS_9, quad9Nodes);
    ASSERT_EQ(1u, quad9.triangles.size());
    // Node 8 lies at (8, 64, 1), where no other node is, so a vertex differing from it cannot have
    // come from the middle node.
    for (const Vec3d& vertex : quad9.triangles[0]->vertices()) EXPECT_NE(quad9Nodes[8], vertex);

    // The six-node faces of a Tetrahedron_10 use the six-node table: triangle (0, 1, 5) of the face first.
    const std::vector<Vec3d> tet10Nodes = toolsNodes(10);
    const cmxtest::MarkupParts tet10 = highlight(Element::TETRAHEDRONS_10, tet10Nodes);
    ASSERT_EQ(4u, tet10.triangles.size());
    // The face's node indices are read from the element's own surface table, so the checks below
    // pin which position of the face a vertex takes and not how the face is numbered.
    const std::vector<unsigned int> face = Element::elementSurface(Element::TETRAHEDRONS_10, 0);
    ASSERT_EQ(6u, face.size());
    const std::vector<Vec3d>& first = tet10.triangles[0]->vertices();
    // Four triangles of three vertices each; index 11 is the last vertex of the fourth triangle.
    ASSERT_EQ(12u, first.size());
    EXPECT_EQ(tet10Nodes[face[0]], first[0]);
    EXPECT_EQ(tet10Nodes[face[1]], first[1]);
    EXPECT_EQ(tet10Nodes[face[5]], first[2]);
    EXPECT_EQ(tet10Nodes[face[3]], first[11]);
}

TEST_F(ElementToolsTest, BeamsPointsPolyhedraAndLabels)
{
    // A Beam_3 draws its first-to-last segment, both ways in each colour: wide in the second, thin in the first.
    const std::vector<Vec3d> beamNodes = toolsNodes(3);
    const cmxtest::MarkupParts beam = highlight(Element::BEAMS_3, beamNodes);
    ASSERT_EQ(4u, beam.lines.size());
    const float widths[] = {4.0f, 4.0f, 2.0f, 2.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(widths[i], beam.lines[i]->lineWidth());
        EXPECT_TRUE(cmxtest::sameColor(i < 2 ? toolsSecond : toolsFirst, beam.lines[i]->color()));
        const std::vector<Vec3d>& ends = beam.lines[i]->vertices();
        EXPECT_EQ(i % 2 == 0 ? beamNodes[0] : beamNodes[2], ends[0]);
        EXPECT_EQ(i % 2 == 0 ? beamNodes[2] : beamNodes[0], ends[1]);
    }

    // A point: four markers of sizes 10, 8, 5, 3 alternating the colours, and its label.
    model->removeAllParts();
    // This call does not go through the fixture's helper, which is why the model is emptied by
    // hand before it.
    SXElementTools::createPointHighlight(model.get(), Vec3d(1, 2, 3), toolsFirst, toolsSecond, L"Node #1", font.get());
    const cmxtest::MarkupParts point = cmxtest::markupParts(*model);
    ASSERT_EQ(4u, point.points.size());
    const float sizes[] = {10.0f, 8.0f, 5.0f, 3.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(sizes[i], point.points[i]->pointSize());
        EXPECT_TRUE(cmxtest::sameColor(i % 2 == 0 ? toolsSecond : toolsFirst, point.points[i]->color()));
        EXPECT_EQ(std::vector<Vec3d>{Vec3d(1, 2, 3)}, point.points[i]->vertices());
    }
    ASSERT_EQ(1u, point.labels.size());
    EXPECT_EQ(std::wstring(L"Node #1"), point.labelTexts()[0]);
    EXPECT_EQ(Vec3d(1, 2, 3), point.labels[0]->position(0));
    EXPECT_EQ(orv::vis::MarkupPartLabels::OVERLAY, point.labels[0]->drawMode());
    // Compared by address: the label must use the very font object passed in, not an equal one.
    EXPECT_EQ(font.get(), point.labels[0]->font());

    // A polyhedron has no fixed faces: markers at each of its own nodes, and the label at their mean.
    const std::vector<Vec3d> polyNodes = toolsNodes(7);
    const cmxtest::MarkupParts polyhedron = highlight(Element::POLYHEDRONS, polyNodes, L"Element #1");
    EXPECT_TRUE(polyhedron.triangles.empty());
    EXPECT_TRUE(polyhedron.lines.empty());
    // Two markers at each of the 7 nodes, without the repeats that shared face nodes bring to a
    // hexahedron.
    EXPECT_EQ(14u, polyhedron.points.size());
    ASSERT_EQ(1u, polyhedron.labels.size());
    // The mean of nodes 0 to 6 is x = 21 / 7 = 3, y = 91 / 7 = 13 and z = 1; the division may
    // round, hence the tolerance.
    EXPECT_TRUE(cmxtest::nearPoint(Vec3d(3, 13, 1), polyhedron.labels[0]->position(0)));

    // Without nodes the label stands at the origin; node lists too short for the type's faces draw no face.
    EXPECT_EQ(Vec3d(0, 0, 0), highlight(Element::POINTS, {}, L"x").labels[0]->position(0));
    // The expected number is counted from the surface table: a face can be drawn when all its node
    // indices are among the five given, 0 to 4.
    size_t facesWithinFiveNodes = 0;
    for (size_t f = 0; f < 6; ++f)
    {
        const std::vector<unsigned int> face = Element::elementSurface(Element::HEXAHEDRONS, f);
        if (std::all_of(face.begin(), face.end(), [](unsigned int n) { return n < 5; })) ++facesWithinFiveNodes;
    }
    const cmxtest::MarkupParts shortHexahedron = highlight(Element::HEXAHEDRONS, toolsNodes(5));
    // Makes sure the short list really cuts off at least one face, as the case would otherwise say
    // nothing about skipping.
    EXPECT_LT(facesWithinFiveNodes, 6u);
    EXPECT_EQ(facesWithinFiveNodes, shortHexahedron.triangles.size());
    // A drawn face brings 4 nodes * 2 markers = 8 points; a skipped face brings no markers either.
    EXPECT_EQ(facesWithinFiveNodes * 8, shortHexahedron.points.size());
}

TEST(ElementToolsUndefined, AboveTenToThe308)
{
    // The bound itself still counts as defined. The largest double, about 1.8e308, lies above it,
    // and its negative is defined because the sign matters and not the magnitude alone.
    EXPECT_FALSE(orv::isUndefined(1e308));
    EXPECT_TRUE(orv::isUndefined(std::numeric_limits<double>::max()));
    EXPECT_FALSE(orv::isUndefined(-std::numeric_limits<double>::max()));
}

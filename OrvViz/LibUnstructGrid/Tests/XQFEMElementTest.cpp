/*
 * Checks the element description table and the edge order table against geometry and topology that
 * the helpers here state on their own. ReferenceCorners, MidSideNodes and ReferenceNodes give each
 * type's nodes in space; the table tests use them to check that faces, edges and polygons join up,
 * point outward and cover the same area. The edge table tests read rows through TableRow and check
 * them as bit sets, as walks from face to face round an element, and against a fresh run of the
 * generator. Tests that loop over AllTypes skip types without faces where only faces are checked,
 * so a new type with faces needs entries in the helpers too.
 */
#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Fem/XQElementEdgeHardTab.h"
#include "LibUnstructGrid/Fem/XQFEMElement.h"
#include "LibUnstructGrid/Tools/XQElementEdgeHardTabGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
// An aggregate without constructors, so the nested braces in ReferenceCorners and the braced
// returns of the operators build it directly.
struct Vec
{
    double x, y, z;
};
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Right-handed: (1,0,0) x (0,1,0) gives (0,0,1). AreaVector depends on this sign, so that a
// counterclockwise polygon seen from above has a positive z.
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Length(Vec a) { return std::sqrt(Dot(a, a)); }

// Indexes the table without a range check, so type must lie in 0 to XQFEM_NUM_ELEMENT_TYPES - 1,
// which AllTypes guarantees. Values outside the table go through XQFEMGetElementDescription
// instead.
XQFEMElementDescription const& Row(int type)
{
    return XQFEM_ELEMENT_DESCRIPTIONS[type];
}

// Reference corner coordinates per family; nodes 0 to 3 (0 to 2) run counterclockwise round the bottom.
std::vector<Vec> ReferenceCorners(int type)
{
    // Second-order types share the case of their first-order type, because only corners are given
    // here; ReferenceNodes adds the remaining nodes.
    switch (type)
    {
    case XQFEM_BEAMS:
    case XQFEM_BEAMS_3: return {{0, 0, 0}, {1, 0, 0}};
    case XQFEM_TRIANGLES:
    case XQFEM_TRIANGLES_6: return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    case XQFEM_QUADS:
    case XQFEM_QUADS_8:
    case XQFEM_QUADS_9:
    case XQFEM_SHELL:
    case XQFEM_RIGIDSHELL: return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    case XQFEM_TETRAHEDRONS:
    case XQFEM_TETRAHEDRONS_10: return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    case XQFEM_HEXAHEDRONS:
    case XQFEM_HEXAHEDRONS_20:
    case XQFEM_BRICK:
    case XQFEM_THICKSHELL:
        return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    case XQFEM_PENTAHEDRONS:
    case XQFEM_PENTAHEDRONS_15: return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};
    case XQFEM_PYRAMIDS:
    // The apex stands over the middle of the base, so the four sides are alike and the mean of the
    // corners lies inside the pyramid.
    case XQFEM_PYRAMIDS_13: return {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}};
    case XQFEM_POINT: return {{0, 0, 0}};
    // With an empty list Centroid would multiply 0 by 1.0 / 0 and return NaN. A type that has
    // faces in the table therefore needs a case above.
    default: return {};
    }
}

// Mid-side nodes of the second-order types: node -> the corner pair of its edge.
std::map<int, std::pair<int, int>> MidSideNodes(int type)
{
    // The order within a pair carries no meaning: ReferenceNodes takes the midpoint, and the face
    // test compares the smaller and the larger corner. Tetrahedrons_10 can thus list {0, 2} where
    // Triangles_6 lists {2, 0}.
    switch (type)
    {
    case XQFEM_TRIANGLES_6: return {{3, {0, 1}}, {4, {1, 2}}, {5, {2, 0}}};
    case XQFEM_QUADS_8:
    // Node 8 of Quads_9 lies on no edge and so is missing from the map; ReferenceNodes places it
    // separately.
    case XQFEM_QUADS_9: return {{4, {0, 1}}, {5, {1, 2}}, {6, {2, 3}}, {7, {3, 0}}};
    case XQFEM_TETRAHEDRONS_10:
        return {{4, {0, 1}}, {5, {1, 2}}, {6, {0, 2}}, {7, {0, 3}}, {8, {1, 3}}, {9, {2, 3}}};
    case XQFEM_HEXAHEDRONS_20:
        // Three rings of four: 8 to 11 round the bottom, 12 to 15 round the top, 16 to 19 on the
        // upright edges, each upright node belonging to the bottom corner 16 below its number.
        return {{8, {0, 1}},  {9, {1, 2}},  {10, {2, 3}}, {11, {3, 0}}, {12, {4, 5}}, {13, {5, 6}},
                {14, {6, 7}}, {15, {7, 4}}, {16, {0, 4}}, {17, {1, 5}}, {18, {2, 6}}, {19, {3, 7}}};
    case XQFEM_PENTAHEDRONS_15:
        return {{6, {0, 1}},  {7, {1, 2}},  {8, {2, 0}},  {9, {3, 4}}, {10, {4, 5}},
                {11, {5, 3}}, {12, {0, 3}}, {13, {1, 4}}, {14, {2, 5}}};
    case XQFEM_PYRAMIDS_13:
        return {{5, {0, 1}}, {6, {1, 2}}, {7, {2, 3}}, {8, {3, 0}}, {9, {0, 4}}, {10, {1, 4}}, {11, {2, 4}}, {12, {3, 4}}};
    default: return {};
    }
}

// All node coordinates of the reference element of a type (Beam_3: end, middle, end).
std::vector<Vec> ReferenceNodes(int type)
{
    std::vector<Vec> corners = ReferenceCorners(type);
    // The middle node is local node 1, so the corners are nodes 0 and 2. The general path keeps
    // the corners at the front of the list and would put the second end at index 1.
    if (type == XQFEM_BEAMS_3)
        return {corners[0], (corners[0] + corners[1]) * 0.5, corners[1]};
    std::vector<Vec> nodes = corners;
    // Must come before the loop, which writes at indices up to 19. The count comes from the table
    // row under test, and the new entries stay at the origin until they are placed.
    nodes.resize(Row(type).m_numNodes, Vec{0, 0, 0});
    // For Triangles_6, node 4 has the pair {1, 2} and becomes ((1,0,0) + (0,1,0)) * 0.5 = (0.5,
    // 0.5, 0).
    for (auto const& mid : MidSideNodes(type))
        nodes[mid.first] = (corners[mid.second.first] + corners[mid.second.second]) * 0.5;
    if (type == XQFEM_QUADS_9)
        nodes[8] = {0.5, 0.5, 0};
    return nodes;
}

Vec Centroid(std::vector<Vec> const& points)
{
    // The plain mean of the points; it needs at least one. For the corners of a convex element the
    // mean is inside, which the outward test relies on.
    Vec c{0, 0, 0};
    for (Vec const& p : points)
        c = c + p;
    return c * (1.0 / points.size());
}

// Area vector of a planar polygon (Newell): its direction is the right-hand normal.
Vec AreaVector(std::vector<Vec> const& nodes, unsigned char const* local, int count)
{
    // The cross products are taken from the origin, but over a closed loop the origin's share
    // cancels. For the unit square 0, 1, 2, 3 the four products have z = 0, 1, 1, 0, so half the
    // sum is (0, 0, 1), the area along the normal.
    Vec n{0, 0, 0};
    // The modulo joins the last node to the first; without it the loop would stay open and the
    // result would depend on where the origin is.
    for (int k = 0; k < count; ++k)
        n = n + Cross(nodes[local[k]], nodes[local[(k + 1) % count]]);
    return n * 0.5;
}

// Includes types without faces or edges, such as XQFEM_NULL. Tests on faces have to skip those
// themselves.
std::vector<int> AllTypes()
{
    std::vector<int> types;
    for (int t = 0; t < XQFEM_NUM_ELEMENT_TYPES; ++t)
        types.push_back(t);
    return types;
}
} // namespace

TEST(XQFEMElementTable, RowsAreConsistentWithTheirSubTables)
{
    for (int type : AllTypes())
    {
        // Adds the type's name to each failure inside this pass of the loop, as the expectations
        // below print only numbers.
        SCOPED_TRACE(Row(type).m_name);
        XQFEMElementDescription const& d = Row(type);
        // Lookups index the table by type, so a row inserted or moved out of place would describe
        // a different element.
        EXPECT_EQ(d.m_type, type);
        EXPECT_LE(d.m_numCornerNodes, d.m_numNodes);
        // A sub-table pointer is null exactly when its count is zero, so code may test either one
        // before reading the sub-table.
        EXPECT_EQ(d.m_faces == nullptr, d.m_numFaces == 0);
        EXPECT_EQ(d.m_edges == nullptr, d.m_numEdges == 0);
        EXPECT_EQ(d.m_polygons == nullptr, d.m_numPolygons == 0);

        int faceNodes = 0;
        for (int f = 0; f < d.m_numFaces; ++f)
        {
            // m_faces may name mid-side nodes and is bounded by all the nodes, while
            // m_firstOrderFaces is bounded by the corner count. This also holds the corners to the
            // lowest local numbers.
            faceNodes += d.m_faces[f].m_numNodes;
            for (int k = 0; k < d.m_faces[f].m_numNodes; ++k)
                EXPECT_LT(d.m_faces[f].m_nodes[k], d.m_numNodes);
            for (int k = 0; k < d.m_firstOrderFaces[f].m_numNodes; ++k)
                EXPECT_LT(d.m_firstOrderFaces[f].m_nodes[k], d.m_numCornerNodes);
        }
        // The stored total must equal the sum over the faces: Hexahedrons_20 has six faces of
        // eight nodes, 48 in all, and Pyramids 4 + 4 * 3 = 16.
        EXPECT_EQ(faceNodes, d.m_numFaceNodes);

        // Kept apart from faceNodes because the two differ: Quads_9 draws eight triangles with 24
        // vertices, but its one face has eight nodes.
        int polygonVertices = 0;
        for (int p = 0; p < d.m_numPolygons; ++p)
        {
            XQFEMElementPolygon const& polygon = d.m_polygons[p];
            polygonVertices += polygon.m_numVertices;
            if (d.m_numFaces > 0)
            {
                // Types with faces are drawn as triangles only, each tied to one face. The area
                // test below passes a fixed count of three to AreaVector on the strength of this.
                EXPECT_EQ(polygon.m_numVertices, 3);
                EXPECT_LT(polygon.m_face, d.m_numFaces);
            }
            else
                EXPECT_EQ(polygon.m_face, XQFEM_NO_FACE);
            for (int k = 0; k < polygon.m_numVertices; ++k)
                EXPECT_LT(polygon.m_nodes[k], d.m_numNodes);
        }
        // Types without faces enter a face set with their polygon vertices; the second-order 2-D
        // types with three per polygon; the others with their face nodes.
        if (d.m_numFaces == 0)
            EXPECT_EQ(d.m_numSurfaceConnects, polygonVertices);
        else if (type == XQFEM_TRIANGLES_6 || type == XQFEM_QUADS_8 || type == XQFEM_QUADS_9)
            EXPECT_EQ(d.m_numSurfaceConnects, 3 * d.m_numPolygons);
        else
            EXPECT_EQ(d.m_numSurfaceConnects, d.m_numFaceNodes);

        for (int e = 0; e < d.m_numEdges; ++e)
        {
            EXPECT_LT(d.m_edges[e].m_nodes[0], d.m_numNodes);
            EXPECT_LT(d.m_edges[e].m_nodes[1], d.m_numNodes);
        }
    }
    // Hexahedrons_20 sets this maximum. Buffers of 20 nodes, like the array in
    // TrianglesOfElementSurfaces, then hold any element of the table.
    EXPECT_EQ(XQFEMGetMaxNumElementNodes(), 20);
}

// Treats the first-order faces as loops of directed sides and the edges as undirected pairs. If
// both describe the same closed surface, each edge of a volume turns up once in each direction.
TEST(XQFEMElementTable, FacesAndEdgesDescribeOneClosedSurface)
{
    for (int type : AllTypes())
    {
        XQFEMElementDescription const& d = Row(type);
        if (d.m_numFaces == 0)
            continue;
        SCOPED_TRACE(d.m_name);
        std::set<std::pair<int, int>> edges;
        for (int e = 0; e < d.m_numEdges; ++e)
        {
            int a = d.m_edges[e].m_nodes[0], b = d.m_edges[e].m_nodes[1];
            // Pairs are stored with the smaller node first, so an edge listed again in reverse is
            // also found as a repeat; insert returns false in second for it.
            EXPECT_TRUE(edges.insert({std::min(a, b), std::max(a, b)}).second) << "edge " << e << " repeated";
        }
        // Each side of a first-order face is an element edge; on a closed volume every edge borders exactly
        // two faces, once in each direction.
        std::map<std::pair<int, int>, int> directedSides;
        for (int f = 0; f < d.m_numFaces; ++f)
        {
            XQFEMElementFace const& face = d.m_firstOrderFaces[f];
            for (int k = 0; k < face.m_numNodes; ++k)
            {
                int a = face.m_nodes[k], b = face.m_nodes[(k + 1) % face.m_numNodes];
                EXPECT_EQ(edges.count({std::min(a, b), std::max(a, b)}), 1u) << "face " << f << " side " << a << "-" << b;
                // Here the direction is kept: a-b and b-a are separate keys, which is what exposes
                // two neighbouring faces wound the wrong way relative to each other.
                ++directedSides[{a, b}];
            }
        }
        if (d.m_volume)
        {
            // A hexahedron has 12 edges and six faces of four sides, so 24 directed sides. If one
            // face were flipped, its sides would be counted twice and their reverses would be
            // missing.
            EXPECT_EQ(directedSides.size(), 2 * edges.size());
            for (auto const& side : directedSides)
            {
                EXPECT_EQ(side.second, 1);
                EXPECT_EQ(directedSides.count({side.first.second, side.first.first}), 1u);
            }
        }
        // Second-order faces alternate corners and the mid-side node of the side between them, and their
        // corners are the first-order face.
        auto const mids = MidSideNodes(type);
        if (mids.empty())
            continue;
        for (int f = 0; f < d.m_numFaces; ++f)
        {
            XQFEMElementFace const& face = d.m_faces[f];
            XQFEMElementFace const& corners = d.m_firstOrderFaces[f];
            // An assertion rather than an expectation, since the indices 2 * k + 1 below would run
            // past a shorter face. Failing it leaves the whole test, not just this type.
            ASSERT_EQ(face.m_numNodes, 2 * corners.m_numNodes);
            for (int k = 0; k < corners.m_numNodes; ++k)
            {
                // Corners sit at even places. For a face of eight nodes and k = 3, a is at place 6
                // and b at 8 % 8 = 0, which closes the loop.
                int const a = face.m_nodes[2 * k], b = face.m_nodes[(2 * k + 2) % face.m_numNodes];
                EXPECT_EQ(a, corners.m_nodes[k]);
                // A corner at an odd place has no entry in the map; at() then throws, which the
                // test framework reports as a failure.
                auto const mid = mids.at(face.m_nodes[2 * k + 1]);
                EXPECT_EQ(std::min(mid.first, mid.second), std::min(a, b));
                EXPECT_EQ(std::max(mid.first, mid.second), std::max(a, b));
            }
        }
    }
}

// Uses real coordinates, which topology alone cannot replace: a volume with every face flipped
// would still pass the directed side test above, but not this one.
TEST(XQFEMElementTable, FaceNormalsPointOutwardAndPolygonsTileTheFaces)
{
    for (int type : AllTypes())
    {
        XQFEMElementDescription const& d = Row(type);
        if (d.m_numFaces == 0)
            continue;
        SCOPED_TRACE(d.m_name);
        std::vector<Vec> const nodes = ReferenceNodes(type);
        Vec const centre = Centroid(ReferenceCorners(type));
        for (int f = 0; f < d.m_numFaces; ++f)
        {
            XQFEMElementFace const& face = d.m_faces[f];
            Vec const area = AreaVector(nodes, face.m_nodes, face.m_numNodes);
            Vec const cornerArea = AreaVector(nodes, d.m_firstOrderFaces[f].m_nodes, d.m_firstOrderFaces[f].m_numNodes);
            // The reference mid-side nodes lie on the straight sides, so they add nothing to the
            // area. A difference means that the second-order face visits its nodes in the wrong
            // order.
            EXPECT_NEAR(Length(area - cornerArea), 0.0, 1e-12) << "face " << f;
            if (d.m_volume)
            {
                std::vector<Vec> faceNodes;
                for (int k = 0; k < face.m_numNodes; ++k)
                    faceNodes.push_back(nodes[face.m_nodes[k]]);
                // The bottom of the hexahedron is listed as 0, 3, 2, 1: its area vector is (0, 0,
                // -1) and its centroid minus the centre is (0, 0, -0.5), so the product is 0.5 and
                // the face points out.
                EXPECT_GT(Dot(area, Centroid(faceNodes) - centre), 0.0) << "face " << f << " points inward";
            }
            else
                EXPECT_GT(area.z, 0.0) << "2-D faces are counterclockwise";

            // The polygon entries of the face have its orientation and cover exactly its area.
            Vec sum{0, 0, 0};
            for (int p = 0; p < d.m_numPolygons; ++p)
            {
                XQFEMElementPolygon const& polygon = d.m_polygons[p];
                if (polygon.m_face != f)
                    continue;
                Vec const triangle = AreaVector(nodes, polygon.m_nodes, 3);
                // Needed besides the sum below, because a flipped triangle could be offset by
                // others that overlap, and the total would still be right.
                EXPECT_GT(Dot(triangle, area), 0.0) << "face " << f << " polygon " << p << " is flipped";
                sum = sum + triangle;
            }
            EXPECT_NEAR(Length(sum - area), 0.0, 1e-12) << "face " << f;
        }
    }
}

TEST(XQFEMElementTable, NamesAndKeywords)
{
    // Each text is given to both lookups, so a name must not be accepted as a token by accident,
    // nor a token as a name.
    struct NameCase
    {
        char const* text;
        // An unmatched name gives XQFEM_UNKNOWN. Letter case counts: "Thick shell" is found,
        // "thick shell" is not.
        XQFEMElementType byName;
        // An unmatched token gives XQFEM_NULL instead, which is also the answer for the token
        // "NULL"; a caller cannot tell the two apart. A token must match in full, as "%HEXAHEDRON"
        // shows.
        XQFEMElementType byToken;
    } const cases[] = {
        {"Thick shell", XQFEM_THICKSHELL, XQFEM_NULL},   {"Rigid Shell", XQFEM_RIGIDSHELL, XQFEM_NULL},
        {"thick shell", XQFEM_UNKNOWN, XQFEM_NULL},      {"", XQFEM_UNKNOWN, XQFEM_NULL},
        {"%BEAMS_3", XQFEM_UNKNOWN, XQFEM_BEAMS_3},      {"%THICKSHELL", XQFEM_UNKNOWN, XQFEM_THICKSHELL},
        {"NULL", XQFEM_NULL, XQFEM_NULL},                {"%HEXAHEDRON", XQFEM_UNKNOWN, XQFEM_NULL},
        {"Hexahedron_20", XQFEM_HEXAHEDRONS_20, XQFEM_NULL},
    };
    for (NameCase const& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(XQFEMGetElementTypeFromName(XQString(c.text)), c.byName);
        EXPECT_EQ(XQFEMGetElementTypeFromXQFToken(XQString(c.text)), c.byToken);
    }
    EXPECT_EQ(XQFEMGetElementTypeFromName(XQString()), XQFEM_UNKNOWN);
    // Going from type to text and back must return the same type, which also proves that no two
    // types share a name or a token.
    for (int type : AllTypes())
    {
        auto const t = static_cast<XQFEMElementType>(type);
        EXPECT_EQ(XQFEMGetElementTypeFromName(XQFEMGetElementName(t)), type);
        EXPECT_EQ(XQFEMGetElementTypeFromXQFToken(XQFEMGetElementXQFToken(t)), type);
    }
    EXPECT_TRUE(XQFEMGetElementName(XQFEM_THICKSHELL) == XQString("Thick shell"));
    EXPECT_TRUE(XQFEMGetElementXQFToken(XQFEM_POINT) == XQString("%POINTS"));
}

TEST(XQFEMElementTable, TypesOutsideTheTableAreRejected)
{
    // The values -1 and 23 are the nearest ones outside the range, 0 and 22 the ends of it. Adding
    // a type to the table moves the upper pair.
    EXPECT_FALSE(XQFEMIsValidElementType(-1));
    EXPECT_FALSE(XQFEMIsValidElementType(23));
    EXPECT_TRUE(XQFEMIsValidElementType(0));
    EXPECT_TRUE(XQFEMIsValidElementType(22));

    // For the rest of this scope a failed assertion lets the run go on, so that the values
    // returned for type 1000 can be checked.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    auto const bad = static_cast<XQFEMElementType>(1000);
    EXPECT_EQ(XQFEMGetElementDescription(bad).m_type, XQFEM_NULL);
    EXPECT_EQ(XQFEMGetNumElementNodes(bad), 0);
    // Starting from -1 shows that the call wrote both outputs; variables set to 0 would pass even
    // if it left them untouched.
    int polygons = -1, connects = -1;
    XQFEMGetPolygonInfoFromElement(bad, -1, &polygons, &connects, false);
    EXPECT_EQ(polygons, 0);
    EXPECT_EQ(connects, 0);
}

TEST(XQFEMElementTable, CountsAndSurfaceStarts)
{
    EXPECT_EQ(XQFEMGetNumElementSurfaceNodes(XQFEM_BRICK), 24);
    EXPECT_EQ(XQFEMGetNumElementSurfaceNodes(XQFEM_THICKSHELL), 24);
    EXPECT_EQ(XQFEMGetNumElementSurfaceNodes(XQFEM_TRIANGLES_6), 6);
    EXPECT_EQ(XQFEMGetNumElementSurfaceNodes(XQFEM_QUADS_9), 8);
    EXPECT_EQ(XQFEMGetNumElementSurfaceNodes(XQFEM_BEAMS), 0);
    EXPECT_EQ(XQFEMGetNumElementSurfaceNodes(XQFEM_POINT), 0);
    // The face index matters for mixed shapes: face 0 of Pyramids_13 is the base with 4 + 4 nodes,
    // face 1 a side with 3 + 3.
    EXPECT_EQ(XQFEMGetNumElementConnectsInSurface(XQFEM_PYRAMIDS_13, 0), 8);
    EXPECT_EQ(XQFEMGetNumElementConnectsInSurface(XQFEM_PYRAMIDS_13, 1), 6);
    EXPECT_EQ(XQFEMGetNumElementConnectsInSurface(XQFEM_BEAMS, 0), 0);

    XQIntArray starts;
    // A marker value: after the refused call for beams the array must still hold exactly this one
    // entry.
    starts.AddGrow(77);
    EXPECT_FALSE(XQFEMGetElementSurfaceStart(XQFEM_BEAMS, &starts));
    ASSERT_EQ(starts.GetNumItems(), 1);
    EXPECT_EQ(starts[0], 77);

    struct StartCase
    {
        XQFEMElementType type;
        // Start of each face in a list of all face nodes, a running sum of the face sizes.
        // Pentahedrons have faces of 3, 3, 4, 4, 4 nodes, hence 0, 3, 6, 10, 14.
        std::vector<int> starts;
    } const cases[] = {
        {XQFEM_PENTAHEDRONS, {0, 3, 6, 10, 14}},
        {XQFEM_HEXAHEDRONS_20, {0, 8, 16, 24, 32, 40}},
        {XQFEM_PYRAMIDS, {0, 4, 7, 10, 13}},
    };
    for (StartCase const& c : cases)
    {
        // The same array serves all the cases, so the size check after it also shows that a
        // successful call replaces the old content rather than adding to it.
        ASSERT_TRUE(XQFEMGetElementSurfaceStart(c.type, &starts));
        ASSERT_EQ(starts.GetNumItems(), static_cast<int>(c.starts.size()));
        for (size_t k = 0; k < c.starts.size(); ++k)
            EXPECT_EQ(starts[static_cast<int>(k)], c.starts[k]);
    }
}

TEST(XQFEMElementTable, PolygonInfo)
{
    struct InfoCase
    {
        XQFEMElementType type;
        // With -1 no single face is chosen. Note the first-order case of Hexahedrons with -1,
        // which expects 1 polygon with 3 connects and not the totals of six faces.
        int surface;
        // When set, one face counts as one polygon with its corners: face 2 of Pentahedrons gives
        // 1 and 4. When not set, the triangles are counted: face 2 of Hexahedrons_20 gives 6 and
        // 18.
        bool firstOrder;
        int polygons;
        int connects;
    } const cases[] = {
        {XQFEM_QUADS_9, -1, false, 8, 24},       {XQFEM_HEXAHEDRONS_20, 2, false, 6, 18},
        {XQFEM_TETRAHEDRONS_10, 1, true, 1, 3},  {XQFEM_BEAMS_3, -1, false, 2, 4},
        {XQFEM_PENTAHEDRONS, 2, true, 1, 4},     {XQFEM_BEAMS_3, -1, true, 1, 2},
        {XQFEM_POINT, -1, true, 1, 1},           {XQFEM_HEXAHEDRONS, -1, true, 1, 3},
        {XQFEM_BEAMS, 0, true, 0, 0},            {XQFEM_POLYHEDRONS, -1, false, 0, 0},
    };
    for (InfoCase const& c : cases)
    {
        SCOPED_TRACE(std::string(Row(c.type).m_name) + " surface " + std::to_string(c.surface));
        int polygons = -1, connects = -1;
        XQFEMGetPolygonInfoFromElement(c.type, c.surface, &polygons, &connects, c.firstOrder);
        EXPECT_EQ(polygons, c.polygons);
        EXPECT_EQ(connects, c.connects);
    }
}

TEST(XQFEMElementTable, TrianglesOfElementSurfaces)
{
    // Numbers from 100 up differ from all local indices, so a local index that reached the output
    // unmapped would show at once.
    int const nodes[20] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 109,
                           110, 111, 112, 113, 114, 115, 116, 117, 118, 119};
    std::vector<unsigned int> triangles;
    // Face 0 runs 0, 3, 2, 1 and is split as a fan from its first node, which keeps the outward
    // direction in both triangles.
    EXPECT_EQ(XQAddTrianglesFromElementSurface(&triangles, XQFEM_HEXAHEDRONS, nodes, 0, true), 2);
    EXPECT_EQ(triangles, (std::vector<unsigned int>{100, 103, 102, 100, 102, 101}));

    triangles.assign(1, 7u); // appends behind what is there
    EXPECT_EQ(XQAddTrianglesFromElementSurface(&triangles, XQFEM_TETRAHEDRONS, nodes, 3, true), 1);
    EXPECT_EQ(triangles, (std::vector<unsigned int>{7, 100, 103, 102}));

    triangles.clear();
    EXPECT_EQ(XQAddTrianglesFromElementSurface(&triangles, XQFEM_QUADS_8, nodes, 0, false), 6);
    EXPECT_EQ(triangles.size(), 18u);
    // The first triangle cuts off corner 0 with the middles of its two sides, nodes 4 and 7; it
    // does not join three corners.
    EXPECT_EQ(std::vector<unsigned int>(triangles.begin(), triangles.begin() + 3), (std::vector<unsigned int>{100, 104, 107}));

    triangles.clear();
    // An unknown type, a face index of -1 and a type without faces each return 0 and append
    // nothing.
    EXPECT_EQ(XQAddTrianglesFromElementSurface(&triangles, XQFEM_UNKNOWN, nodes, 0, false), 0);
    EXPECT_EQ(XQAddTrianglesFromElementSurface(&triangles, XQFEM_HEXAHEDRONS, nodes, -1, true), 0);
    EXPECT_EQ(XQAddTrianglesFromElementSurface(&triangles, XQFEM_BEAMS, nodes, 0, true), 0);
    EXPECT_TRUE(triangles.empty());
}

// ---- Edge order table ---------------------------------------------------------------------------------

namespace
{
// Reads all the slots of a row, including the -1 entries behind the last edge, so that whole rows
// can be compared.
std::vector<int> TableRow(int mask)
{
    std::vector<int> row;
    for (int slot = 0; slot < XQ_HARDTAB_SLOTS; ++slot)
        row.push_back(XQLookupElementEdgeHardTab(mask, slot));
    return row;
}

// Lets the expected rows be written without their unused slots, which hold -1 in the table.
std::vector<int> Padded(std::vector<int> edges)
{
    edges.resize(XQ_HARDTAB_SLOTS, -1);
    return edges;
}

// True when edges a and b of the type lie on a common first-order face.
bool ShareFace(XQFEMElementDescription const& d, int a, int b)
{
    for (int f = 0; f < d.m_numFaces; ++f)
    {
        XQFEMElementFace const& face = d.m_firstOrderFaces[f];
        // Counts how many of the two edges are sides of this face. The break keeps an edge from
        // being counted twice, so 2 means that both were found.
        int found = 0;
        for (int e : {a, b})
        {
            int const n0 = d.m_edges[e].m_nodes[0], n1 = d.m_edges[e].m_nodes[1];
            for (int k = 0; k < face.m_numNodes; ++k)
            {
                int const p = face.m_nodes[k], q = face.m_nodes[(k + 1) % face.m_numNodes];
                // Both directions count, because the two faces at an edge run along it in opposite
                // directions.
                if ((p == n0 && q == n1) || (p == n1 && q == n0))
                {
                    ++found;
                    break;
                }
            }
        }
        if (found == 2)
            return true;
    }
    return false;
}

// Flood fill over a bit set of corners: starting from one corner it keeps adding corners joined by
// an element edge inside the group, and then compares the result with the group. The group must
// not be empty, since 0 would count as connected.
bool GroupConnected(XQFEMElementDescription const& d, unsigned group)
{
    // Isolates the lowest set bit: for group 6 (binary 110) this is 2, that is corner 1.
    unsigned reached = group & (~group + 1);
    for (bool grown = true; grown;)
    {
        grown = false;
        for (int e = 0; e < d.m_numEdges; ++e)
        {
            unsigned const a = 1u << d.m_edges[e].m_nodes[0], b = 1u << d.m_edges[e].m_nodes[1];
            // The edge must lie inside the group with exactly one end reached. Each hit adds a
            // corner, so the outer loop comes to an end.
            if ((group & a) && (group & b) && ((reached & a) != 0) != ((reached & b) != 0))
            {
                reached |= a | b;
                grown = true;
            }
        }
    }
    return reached == group;
}
} // namespace

TEST(XQElementEdgeHardTab, NamedRows)
{
    struct RowCase
    {
        // Bit e of the mask stands for a cut of edge e. The row gives the order round the cut
        // polygon, not ascending order: 54 = 2 + 4 + 16 + 32 cuts edges 1, 2, 4, 5 and is listed
        // as 1, 2, 5, 4.
        int mask;
        std::vector<int> row;
    } const cases[] = {
        {0, {}},
        {1, {0}},
        {14, {1, 2, 3}},
        {19, {0, 1, 4}},
        {29, {0, 2, 3, 4}},
        {43, {0, 1, 3, 5}},
        {54, {1, 2, 5, 4}},
        {549, {0, 2, 9, 5}},
        {2961, {0, 4, 11, 9, 8, 7}},
        {4095, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
    };
    for (RowCase const& c : cases)
        EXPECT_EQ(TableRow(c.mask), Padded(c.row)) << "mask " << c.mask;
}

TEST(XQElementEdgeHardTab, EveryRowListsItsBitsOnce)
{
    for (int mask = 0; mask < XQ_HARDTAB_ROWS; ++mask)
    {
        std::vector<int> const row = TableRow(mask);
        int bits = 0;
        int slot = 0;
        // Stops at the first negative slot; the second loop then demands -1 up to the end, so a
        // row cannot have a gap with edges behind it.
        for (; slot < XQ_HARDTAB_SLOTS && row[slot] >= 0; ++slot)
        {
            ASSERT_LT(row[slot], 12);
            ASSERT_EQ(bits & (1 << row[slot]), 0) << "mask " << mask << " repeats edge " << row[slot];
            bits |= 1 << row[slot];
        }
        for (; slot < XQ_HARDTAB_SLOTS; ++slot)
            ASSERT_EQ(row[slot], -1) << "mask " << mask;
        // No edge is repeated, so equal bits mean that the row lists exactly the edges of its
        // mask.
        ASSERT_EQ(bits, mask);
    }
}

TEST(XQElementEdgeHardTab, CutPolygonsFollowTheFaces)
{
    // Every division of the corners into two edge-connected groups, pyramids included: consecutive cut
    // edges (and the last and the first) share a face, so the cut polygon is never twisted.
    for (int type : {XQFEM_TETRAHEDRONS, XQFEM_PENTAHEDRONS, XQFEM_HEXAHEDRONS, XQFEM_PYRAMIDS})
    {
        XQFEMElementDescription const& d = Row(type);
        SCOPED_TRACE(d.m_name);
        unsigned const all = (1u << d.m_numCornerNodes) - 1u;
        int divisions = 0;
        // Stepping through odd numbers keeps corner 0 in the group, so a division is not visited
        // again as its complement. Stopping before all leaves at least one corner on the other
        // side.
        for (unsigned group = 1; group < all; group += 2)
        {
            if (!GroupConnected(d, group) || !GroupConnected(d, all & ~group))
                continue;
            ++divisions;
            int mask = 0;
            // A surface cuts an edge when the edge's ends are in different groups; this builds the
            // mask used to look up the row.
            for (int e = 0; e < d.m_numEdges; ++e)
                if (((group >> d.m_edges[e].m_nodes[0]) & 1u) != ((group >> d.m_edges[e].m_nodes[1]) & 1u))
                    mask |= 1 << e;
            std::vector<int> row = TableRow(mask);
            // Cuts the row at its first unused slot. Without this the wrap-around below would pair
            // the last edge with a -1.
            row.erase(std::find(row.begin(), row.end(), -1), row.end());
            for (size_t k = 0; k < row.size(); ++k)
                EXPECT_TRUE(ShareFace(d, row[k], row[(k + 1) % row.size()]))
                    << "mask " << mask << ": edges " << row[k] << " and " << row[(k + 1) % row.size()];
        }
        // The counts guard against a loop that skips everything. In a tetrahedron all corners are
        // joined, so each of the 2^3 - 1 = 7 divisions counts; a pyramid has 15 and loses the two
        // that leave opposite base corners 0 and 2, or 1 and 3, alone in a group.
        int const expected = type == XQFEM_PYRAMIDS ? 13 : type == XQFEM_TETRAHEDRONS ? 7 : type == XQFEM_PENTAHEDRONS ? 22 : 63;
        EXPECT_EQ(divisions, expected);
    }
}

TEST(XQElementEdgeHardTab, CheckedInTableMatchesTheGenerator)
{
    std::vector<int> rows;
    std::string error;
    ASSERT_TRUE(XQGenerateElementEdgeHardTab(&rows, &error)) << error;
    ASSERT_EQ(rows.size(), static_cast<size_t>(XQ_HARDTAB_ROWS * XQ_HARDTAB_SLOTS));
    for (int mask = 0; mask < XQ_HARDTAB_ROWS; ++mask)
    {
        // The generator returns one flat list in which row mask starts at mask * XQ_HARDTAB_SLOTS;
        // the size check above makes this slice valid.
        std::vector<int> const generated(rows.begin() + mask * XQ_HARDTAB_SLOTS, rows.begin() + (mask + 1) * XQ_HARDTAB_SLOTS);
        ASSERT_EQ(TableRow(mask), generated) << "mask " << mask << ": regenerate Fem/XQElementEdgeHardTab.cpp";
    }
}

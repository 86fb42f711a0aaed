/*
 * Describes the topology of each element type as constant tables: how its surface splits into
 * polygons, which nodes its faces list and which corners its edges join. The rows of the
 * element-type table at the end tie these sub-tables to a type, and several types share one.
 * Readers loop over the counts written in a row, so changing the length of a sub-table means
 * changing those counts in every row that uses it. Row order must follow the enum values, and a
 * face must keep its number across the polygon, face and first-order face tables.
 */
#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"

// The sub-tables and the element-type table. Pure constant data: this file depends on nothing else so
// that the edge-order-table generator can be built from it alone.
//
// Node layout: for hexahedra, pentahedra and pyramids the bottom corners run counterclockwise seen from
// above and the top corners follow in the same order; the tetrahedron's node 3 lies above the
// counterclockwise triangle 0, 1, 2. Every face lists its nodes so that the right-hand rule gives the
// outward normal.

namespace
{
// Face indices in these tables run from 0 to 5 at most, so this value cannot be mistaken for a
// real face.
constexpr unsigned char NF = XQFEM_NO_FACE;

// ---- Polygon tables ------------------------------------------------------------------------------

XQFEMElementPolygon const XQ_ELEMENTPOLY_BEAMS[] = {
    {NF, 2, {0, 1}},
};

// The middle node is node 1, between the ends 0 and 2, so here the first two local nodes are not
// the two ends. The polyline runs 0, 1, 2.
XQFEMElementPolygon const XQ_ELEMENTPOLY_BEAMS_3[] = {
    {NF, 2, {0, 1}},
    {NF, 2, {1, 2}},
};

// A one-vertex polygon lets a point be counted like any other element: a query for the whole
// element finds 1 polygon with 1 corner.
XQFEMElementPolygon const XQ_ELEMENTPOLY_POINT[] = {
    {NF, 1, {0}},
};

// The single face of a flat type is face 0, so a surface query must pass 0 to find it.
XQFEMElementPolygon const XQ_ELEMENTPOLY_TRIANGLES[] = {
    {0, 3, {0, 1, 2}},
};

// Nodes 3, 4 and 5 are the middles of the sides 0-1, 1-2 and 2-0. Three triangles cut off the
// corners and the fourth joins the mid-side nodes.
XQFEMElementPolygon const XQ_ELEMENTPOLY_TRIANGLES_6[] = {
    {0, 3, {0, 3, 5}},
    {0, 3, {3, 1, 4}},
    {0, 3, {4, 2, 5}},
    {0, 3, {3, 4, 5}},
};

// The connects column of the rows using this table holds 4, the nodes of the quad, and not the 6
// corners of the two triangles.
XQFEMElementPolygon const XQ_ELEMENTPOLY_QUADS[] = {
    {0, 3, {0, 1, 2}},
    {0, 3, {0, 2, 3}},
};

// Four triangles cut off the corners; the remaining inner quad 4, 5, 6, 7 is split along the
// diagonal 5-7.
XQFEMElementPolygon const XQ_ELEMENTPOLY_QUADS_8[] = {
    {0, 3, {0, 4, 7}},
    {0, 3, {4, 1, 5}},
    {0, 3, {5, 2, 6}},
    {0, 3, {6, 3, 7}},
    {0, 3, {4, 5, 7}},
    {0, 3, {5, 6, 7}},
};

// The corner triangles equal those of the eight-node quad, but the inner quad is split into four
// triangles that meet at the centre node 8.
XQFEMElementPolygon const XQ_ELEMENTPOLY_QUADS_9[] = {
    {0, 3, {0, 4, 7}},
    {0, 3, {4, 1, 5}},
    {0, 3, {5, 2, 6}},
    {0, 3, {6, 3, 7}},
    {0, 3, {4, 8, 7}},
    {0, 3, {4, 5, 8}},
    {0, 3, {5, 6, 8}},
    {0, 3, {6, 7, 8}},
};

// One triangle per face, with the same node order as in the face table, so the winding agrees in
// both.
XQFEMElementPolygon const XQ_ELEMENTPOLY_TETRAHEDRONS[] = {
    {0, 3, {0, 2, 1}},
    {1, 3, {0, 1, 3}},
    {2, 3, {1, 2, 3}},
    {3, 3, {0, 3, 2}},
};

// One row per face, four triangles each, 16 in all. Mid-side nodes 4, 5, 6 lie on the edges 0-1,
// 1-2, 2-0, and 7, 8, 9 on the edges from 0, 1, 2 up to node 3.
XQFEMElementPolygon const XQ_ELEMENTPOLY_TETRAHEDRONS_10[] = {
    {0, 3, {0, 6, 4}}, {0, 3, {6, 5, 4}}, {0, 3, {6, 2, 5}}, {0, 3, {4, 5, 1}},
    {1, 3, {0, 4, 7}}, {1, 3, {4, 8, 7}}, {1, 3, {4, 1, 8}}, {1, 3, {7, 8, 3}},
    {2, 3, {1, 5, 8}}, {2, 3, {5, 9, 8}}, {2, 3, {5, 2, 9}}, {2, 3, {8, 9, 3}},
    {3, 3, {2, 6, 9}}, {3, 3, {6, 7, 9}}, {3, 3, {6, 0, 7}}, {3, 3, {9, 7, 3}},
};

// Each face c0, c1, c2, c3 of the face table is split into (c0, c1, c2) and (c0, c2, c3), the same
// split as XQAddTrianglesFromElementSurface makes with firstOrder. Face 3 is 1, 2, 6, 5 and gives
// (1, 2, 6) and (1, 6, 5). Hexahedron, Brick and Thick shell share this table.
XQFEMElementPolygon const XQ_ELEMENTPOLY_HEXAHEDRONS[] = {
    {0, 3, {0, 3, 2}}, {0, 3, {0, 2, 1}},
    {1, 3, {4, 5, 6}}, {1, 3, {4, 6, 7}},
    {2, 3, {0, 1, 5}}, {2, 3, {0, 5, 4}},
    {3, 3, {1, 2, 6}}, {3, 3, {1, 6, 5}},
    {4, 3, {2, 3, 7}}, {4, 3, {2, 7, 6}},
    {5, 3, {0, 4, 7}}, {5, 3, {0, 7, 3}},
};

// Two rows per face, six triangles each, 36 in all. Nodes 8 to 11 are the middles of the bottom
// edges, 12 to 15 of the top edges and 16 to 19 of the upright edges; for example 8 lies on 0-1,
// 12 on 4-5 and 16 on 0-4. Neighbouring faces use the same mid-side nodes along a common edge, so
// the surface stays closed.
XQFEMElementPolygon const XQ_ELEMENTPOLY_HEXAHEDRONS_20[] = {
    {0, 3, {3, 10, 11}}, {0, 3, {10, 9, 11}}, {0, 3, {10, 2, 9}},
    {0, 3, {11, 8, 0}},  {0, 3, {11, 9, 8}},  {0, 3, {8, 9, 1}},
    {1, 3, {4, 12, 15}}, {1, 3, {12, 13, 15}}, {1, 3, {12, 5, 13}},
    {1, 3, {15, 14, 7}}, {1, 3, {15, 13, 14}}, {1, 3, {14, 13, 6}},
    {2, 3, {0, 8, 16}},  {2, 3, {8, 17, 16}},  {2, 3, {8, 1, 17}},
    {2, 3, {16, 12, 4}}, {2, 3, {16, 17, 12}}, {2, 3, {12, 17, 5}},
    {3, 3, {1, 9, 17}},  {3, 3, {9, 18, 17}},  {3, 3, {9, 2, 18}},
    {3, 3, {17, 13, 5}}, {3, 3, {17, 18, 13}}, {3, 3, {13, 18, 6}},
    {4, 3, {2, 10, 18}}, {4, 3, {10, 19, 18}}, {4, 3, {10, 3, 19}},
    {4, 3, {18, 14, 6}}, {4, 3, {18, 19, 14}}, {4, 3, {14, 19, 7}},
    {5, 3, {3, 11, 19}}, {5, 3, {11, 16, 19}}, {5, 3, {11, 0, 16}},
    {5, 3, {19, 15, 7}}, {5, 3, {19, 16, 15}}, {5, 3, {15, 16, 4}},
};

// Faces 0 and 1 are the triangular ends with one triangle each, faces 2 to 4 the four-sided sides
// with two each, which makes 8.
XQFEMElementPolygon const XQ_ELEMENTPOLY_PENTAHEDRONS[] = {
    {0, 3, {0, 2, 1}},
    {1, 3, {3, 4, 5}},
    {2, 3, {0, 1, 4}}, {2, 3, {0, 4, 3}},
    {3, 3, {1, 2, 5}}, {3, 3, {1, 5, 4}},
    {4, 3, {0, 3, 5}}, {4, 3, {0, 5, 2}},
};

// The ends give 4 triangles each and the sides 6 each, so 2 * 4 + 3 * 6 = 26. Nodes 6 to 8 are the
// middles of the bottom edges, 9 to 11 of the top edges and 12 to 14 of the upright edges. On a
// side the inner quad is split between the bottom and top middles, such as 6-9 on face 2.
XQFEMElementPolygon const XQ_ELEMENTPOLY_PENTAHEDRONS_15[] = {
    {0, 3, {0, 8, 6}},   {0, 3, {8, 7, 6}},   {0, 3, {8, 2, 7}},   {0, 3, {6, 7, 1}},
    {1, 3, {5, 11, 10}}, {1, 3, {11, 9, 10}}, {1, 3, {11, 3, 9}},  {1, 3, {10, 9, 4}},
    {2, 3, {0, 6, 12}},  {2, 3, {6, 1, 13}},  {2, 3, {12, 6, 9}},  {2, 3, {6, 13, 9}},
    {2, 3, {12, 9, 3}},  {2, 3, {9, 13, 4}},
    {3, 3, {1, 7, 13}},  {3, 3, {7, 2, 14}},  {3, 3, {13, 7, 10}}, {3, 3, {7, 14, 10}},
    {3, 3, {13, 10, 4}}, {3, 3, {10, 14, 5}},
    {4, 3, {2, 8, 14}},  {4, 3, {8, 0, 12}},  {4, 3, {14, 8, 11}}, {4, 3, {8, 12, 11}},
    {4, 3, {14, 11, 5}}, {4, 3, {11, 12, 3}},
};

// The base is face 0 and takes two triangles; faces 1 to 4 each join one base edge to the apex,
// node 4.
XQFEMElementPolygon const XQ_ELEMENTPOLY_PYRAMIDS[] = {
    {0, 3, {0, 3, 2}}, {0, 3, {0, 2, 1}},
    {1, 3, {0, 1, 4}},
    {2, 3, {1, 2, 4}},
    {3, 3, {2, 3, 4}},
    {4, 3, {0, 4, 3}},
};

// The base gives 6 triangles and the four sides 4 each, 22 in all. Nodes 5 to 8 are the middles of
// the base edges, and 9 to 12 of the edges from 0 to 3 up to the apex.
XQFEMElementPolygon const XQ_ELEMENTPOLY_PYRAMIDS_13[] = {
    {0, 3, {1, 5, 6}},   {0, 3, {5, 8, 6}},   {0, 3, {5, 0, 8}},
    {0, 3, {6, 7, 2}},   {0, 3, {6, 8, 7}},   {0, 3, {7, 8, 3}},
    {1, 3, {0, 5, 9}},   {1, 3, {5, 10, 9}},  {1, 3, {5, 1, 10}}, {1, 3, {9, 10, 4}},
    {2, 3, {1, 6, 10}},  {2, 3, {6, 11, 10}}, {2, 3, {6, 2, 11}}, {2, 3, {10, 11, 4}},
    {3, 3, {2, 7, 11}},  {3, 3, {7, 12, 11}}, {3, 3, {7, 3, 12}}, {3, 3, {11, 12, 4}},
    {4, 3, {3, 8, 12}},  {4, 3, {8, 9, 12}},  {4, 3, {8, 0, 9}},  {4, 3, {12, 9, 4}},
};

// ---- Face tables ---------------------------------------------------------------------------------

XQFEMElementFace const XQ_ELEMENTSURF_TRIANGLES[] = {
    {3, {0, 1, 2}},
};

// Corners and mid-side nodes alternate around the outline; every second entry from the first gives
// the corners 0, 1, 2.
XQFEMElementFace const XQ_ELEMENTSURF_TRIANGLES_6[] = {
    {6, {0, 3, 1, 4, 2, 5}},
};

// Also serves as the first-order face of the eight- and nine-node quads, whose corners are
// likewise nodes 0 to 3.
XQFEMElementFace const XQ_ELEMENTSURF_QUADS[] = {
    {4, {0, 1, 2, 3}},
};

// The nine-node quad uses this table too. Its centre node 8 is not on the outline, so its face has
// 8 nodes while the element has 9.
XQFEMElementFace const XQ_ELEMENTSURF_QUADS_8[] = {
    {8, {0, 4, 1, 5, 2, 6, 3, 7}},
};

// Serves both tetrahedron types as the first-order table, so the face order here must match that
// of the ten-node table.
XQFEMElementFace const XQ_ELEMENTSURF_TETRAHEDRONS[] = {
    {3, {0, 2, 1}},
    {3, {0, 1, 3}},
    {3, {1, 2, 3}},
    {3, {0, 3, 2}},
};

// Dropping every second entry must give the first-order face: face 0 is 0, 6, 2, 5, 1, 4 and
// leaves 0, 2, 1.
XQFEMElementFace const XQ_ELEMENTSURF_TETRAHEDRONS_10[] = {
    {6, {0, 6, 2, 5, 1, 4}},
    {6, {0, 4, 1, 8, 3, 7}},
    {6, {1, 5, 2, 9, 3, 8}},
    {6, {0, 7, 3, 9, 2, 6}},
};

// The order is bottom, top, then the four sides. A vertex shared by three faces appears three
// times, which gives the 24 face nodes in the row.
XQFEMElementFace const XQ_ELEMENTSURF_HEXAHEDRONS[] = {
    {4, {0, 3, 2, 1}},
    {4, {4, 5, 6, 7}},
    {4, {0, 1, 5, 4}},
    {4, {1, 2, 6, 5}},
    {4, {2, 3, 7, 6}},
    {4, {0, 4, 7, 3}},
};

// The mid-side node stands between the two corners of its edge: in face 2, node 17 comes between 1
// and 5. Six faces of 8 nodes make 48.
XQFEMElementFace const XQ_ELEMENTSURF_HEXAHEDRONS_20[] = {
    {8, {0, 11, 3, 10, 2, 9, 1, 8}},
    {8, {4, 12, 5, 13, 6, 14, 7, 15}},
    {8, {0, 8, 1, 17, 5, 12, 4, 16}},
    {8, {1, 9, 2, 18, 6, 13, 5, 17}},
    {8, {2, 10, 3, 19, 7, 14, 6, 18}},
    {8, {0, 16, 4, 15, 7, 19, 3, 11}},
};

// Faces differ in size, so the position of a face in a flat node list has to come from a running
// sum; it is not the face index times a constant.
XQFEMElementFace const XQ_ELEMENTSURF_PENTAHEDRONS[] = {
    {3, {0, 2, 1}},
    {3, {3, 4, 5}},
    {4, {0, 1, 4, 3}},
    {4, {1, 2, 5, 4}},
    {4, {0, 3, 5, 2}},
};

// Two faces of 6 nodes and three of 8 make 36, with the faces starting at 0, 6, 12, 20 and 28.
XQFEMElementFace const XQ_ELEMENTSURF_PENTAHEDRONS_15[] = {
    {6, {0, 8, 2, 7, 1, 6}},
    {6, {3, 9, 4, 10, 5, 11}},
    {8, {0, 6, 1, 13, 4, 9, 3, 12}},
    {8, {1, 7, 2, 14, 5, 10, 4, 13}},
    {8, {0, 12, 3, 11, 5, 14, 2, 8}},
};

// Only face 0 has four nodes, so a first-order split of the whole surface gives 2 + 4 = 6
// triangles.
XQFEMElementFace const XQ_ELEMENTSURF_PYRAMIDS[] = {
    {4, {0, 3, 2, 1}},
    {3, {0, 1, 4}},
    {3, {1, 2, 4}},
    {3, {2, 3, 4}},
    {3, {0, 4, 3}},
};

// The face starts are 0, 8, 14, 20 and 26, and the sum is 32.
XQFEMElementFace const XQ_ELEMENTSURF_PYRAMIDS_13[] = {
    {8, {0, 8, 3, 7, 2, 6, 1, 5}},
    {6, {0, 5, 1, 10, 4, 9}},
    {6, {1, 6, 2, 11, 4, 10}},
    {6, {2, 7, 3, 12, 4, 11}},
    {6, {0, 9, 4, 12, 3, 8}},
};

// ---- Edge tables (the order of the volume types is the one the edge order table is built on) ------

XQFEMElementEdge const XQ_ELEMENTEDGE_BEAMS[] = {
    {{0, 1}},
};

// Joins the two ends directly and leaves out the middle node 1, so the element counts as one edge
// although it has two segments.
XQFEMElementEdge const XQ_ELEMENTEDGE_BEAMS_3[] = {
    {{0, 2}},
};

// Edge k runs from corner k to the next one and the last closes the loop. The six-node triangle
// shares the table, as edges name corners only.
XQFEMElementEdge const XQ_ELEMENTEDGE_TRIANGLES[] = {
    {{0, 1}}, {{1, 2}}, {{2, 0}},
};

// The same closed loop over four corners, shared by the quad and shell types, including the quads
// with mid-side nodes.
XQFEMElementEdge const XQ_ELEMENTEDGE_QUADS[] = {
    {{0, 1}}, {{1, 2}}, {{2, 3}}, {{3, 0}},
};

// In this and the other volume tables an edge names its lower node first. Edges 1, 3 and 4 form
// the base, while 0, 2 and 5 lead to node 3.
XQFEMElementEdge const XQ_ELEMENTEDGE_TETRAHEDRONS[] = {
    {{0, 3}}, {{0, 1}}, {{1, 3}}, {{1, 2}}, {{0, 2}}, {{2, 3}},
};

// Edges 0, 2 and 5 are the uprights, 1, 3 and 4 the bottom, and 6 to 8 the top.
XQFEMElementEdge const XQ_ELEMENTEDGE_PENTAHEDRONS[] = {
    {{1, 4}}, {{0, 1}}, {{0, 3}}, {{0, 2}}, {{1, 2}}, {{2, 5}}, {{4, 5}}, {{3, 4}}, {{3, 5}},
};

// Uprights are the edges 0, 2, 5 and 9, bottom edges 1, 3, 4 and 11, top edges 6, 7, 8 and 10. The
// sequence follows no side of the element, so code that needs a given edge must look up its index
// here.
XQFEMElementEdge const XQ_ELEMENTEDGE_HEXAHEDRONS[] = {
    {{1, 5}}, {{0, 1}}, {{0, 4}}, {{0, 3}}, {{1, 2}}, {{2, 6}},
    {{5, 6}}, {{4, 5}}, {{4, 7}}, {{3, 7}}, {{6, 7}}, {{2, 3}},
};

// The base edges come first, then edge 4 + k joins base corner k to the apex: edge 6 is 2-4.
XQFEMElementEdge const XQ_ELEMENTEDGE_PYRAMIDS[] = {
    {{0, 1}}, {{1, 2}}, {{2, 3}}, {{0, 3}}, {{0, 4}}, {{1, 4}}, {{2, 4}}, {{3, 4}},
};

} // namespace

// clang-format off
XQFEMElementDescription const XQFEM_ELEMENT_DESCRIPTIONS[XQFEM_NUM_ELEMENT_TYPES] = {
    // type                   nodes corners polys connects faces faceNodes edges volume  name  keyword  polygons  faces  first-order faces  edges
    {XQFEM_BEAMS,              2,  2,  1,  2, 0,  0,  1, 0, "Beam",           "%BEAMS",           XQ_ELEMENTPOLY_BEAMS,           nullptr,                        nullptr,                     XQ_ELEMENTEDGE_BEAMS},
    {XQFEM_BEAMS_3,            3,  2,  2,  4, 0,  0,  1, 0, "Beam_3",         "%BEAMS_3",         XQ_ELEMENTPOLY_BEAMS_3,         nullptr,                        nullptr,                     XQ_ELEMENTEDGE_BEAMS_3},
    {XQFEM_TRIANGLES,          3,  3,  1,  3, 1,  3,  3, 0, "Triangle",       "%TRIANGLES",       XQ_ELEMENTPOLY_TRIANGLES,       XQ_ELEMENTSURF_TRIANGLES,       XQ_ELEMENTSURF_TRIANGLES,    XQ_ELEMENTEDGE_TRIANGLES},
    {XQFEM_TRIANGLES_6,        6,  3,  4, 12, 1,  6,  3, 0, "Triangle_6",     "%TRIANGLES_6",     XQ_ELEMENTPOLY_TRIANGLES_6,     XQ_ELEMENTSURF_TRIANGLES_6,     XQ_ELEMENTSURF_TRIANGLES,    XQ_ELEMENTEDGE_TRIANGLES},
    {XQFEM_QUADS,              4,  4,  2,  4, 1,  4,  4, 0, "Quad",           "%QUADS",           XQ_ELEMENTPOLY_QUADS,           XQ_ELEMENTSURF_QUADS,           XQ_ELEMENTSURF_QUADS,        XQ_ELEMENTEDGE_QUADS},
    {XQFEM_QUADS_8,            8,  4,  6, 18, 1,  8,  4, 0, "Quad_8",         "%QUADS_8",         XQ_ELEMENTPOLY_QUADS_8,         XQ_ELEMENTSURF_QUADS_8,         XQ_ELEMENTSURF_QUADS,        XQ_ELEMENTEDGE_QUADS},
    {XQFEM_QUADS_9,            9,  4,  8, 24, 1,  8,  4, 0, "Quad_9",         "%QUADS_9",         XQ_ELEMENTPOLY_QUADS_9,         XQ_ELEMENTSURF_QUADS_8,         XQ_ELEMENTSURF_QUADS,        XQ_ELEMENTEDGE_QUADS},
    {XQFEM_TETRAHEDRONS,       4,  4,  4, 12, 4, 12,  6, 1, "Tetrahedron",    "%TETRAHEDRONS",    XQ_ELEMENTPOLY_TETRAHEDRONS,    XQ_ELEMENTSURF_TETRAHEDRONS,    XQ_ELEMENTSURF_TETRAHEDRONS, XQ_ELEMENTEDGE_TETRAHEDRONS},
    {XQFEM_TETRAHEDRONS_10,   10,  4, 16, 24, 4, 24,  6, 1, "Tetrahedron_10", "%TETRAHEDRONS_10", XQ_ELEMENTPOLY_TETRAHEDRONS_10, XQ_ELEMENTSURF_TETRAHEDRONS_10, XQ_ELEMENTSURF_TETRAHEDRONS, XQ_ELEMENTEDGE_TETRAHEDRONS},
    {XQFEM_HEXAHEDRONS,        8,  8, 12, 24, 6, 24, 12, 1, "Hexahedron",     "%HEXAHEDRONS",     XQ_ELEMENTPOLY_HEXAHEDRONS,     XQ_ELEMENTSURF_HEXAHEDRONS,     XQ_ELEMENTSURF_HEXAHEDRONS,  XQ_ELEMENTEDGE_HEXAHEDRONS},
    {XQFEM_HEXAHEDRONS_20,    20,  8, 36, 48, 6, 48, 12, 1, "Hexahedron_20",  "%HEXAHEDRONS_20",  XQ_ELEMENTPOLY_HEXAHEDRONS_20,  XQ_ELEMENTSURF_HEXAHEDRONS_20,  XQ_ELEMENTSURF_HEXAHEDRONS,  XQ_ELEMENTEDGE_HEXAHEDRONS},
    {XQFEM_PENTAHEDRONS,       6,  6,  8, 18, 5, 18,  9, 1, "Pentahedron",    "%PENTAHEDRONS",    XQ_ELEMENTPOLY_PENTAHEDRONS,    XQ_ELEMENTSURF_PENTAHEDRONS,    XQ_ELEMENTSURF_PENTAHEDRONS, XQ_ELEMENTEDGE_PENTAHEDRONS},
    {XQFEM_PENTAHEDRONS_15,   15,  6, 26, 36, 5, 36,  9, 1, "Pentahedron_15", "%PENTAHEDRONS_15", XQ_ELEMENTPOLY_PENTAHEDRONS_15, XQ_ELEMENTSURF_PENTAHEDRONS_15, XQ_ELEMENTSURF_PENTAHEDRONS, XQ_ELEMENTEDGE_PENTAHEDRONS},
    {XQFEM_BRICK,              8,  8, 12, 24, 6, 24, 12, 1, "Brick",          "%BRICK",           XQ_ELEMENTPOLY_HEXAHEDRONS,     XQ_ELEMENTSURF_HEXAHEDRONS,     XQ_ELEMENTSURF_HEXAHEDRONS,  XQ_ELEMENTEDGE_HEXAHEDRONS},
    {XQFEM_THICKSHELL,         8,  8, 12, 24, 6, 24, 12, 1, "Thick shell",    "%THICKSHELL",      XQ_ELEMENTPOLY_HEXAHEDRONS,     XQ_ELEMENTSURF_HEXAHEDRONS,     XQ_ELEMENTSURF_HEXAHEDRONS,  XQ_ELEMENTEDGE_HEXAHEDRONS},
    {XQFEM_SHELL,              4,  4,  2,  4, 1,  4,  4, 0, "Shell",          "%SHELL",           XQ_ELEMENTPOLY_QUADS,           XQ_ELEMENTSURF_QUADS,           XQ_ELEMENTSURF_QUADS,        XQ_ELEMENTEDGE_QUADS},
    {XQFEM_RIGIDSHELL,         4,  4,  2,  4, 1,  4,  4, 0, "Rigid Shell",    "%RIGIDSHELL",      XQ_ELEMENTPOLY_QUADS,           XQ_ELEMENTSURF_QUADS,           XQ_ELEMENTSURF_QUADS,        XQ_ELEMENTEDGE_QUADS},
    {XQFEM_POINT,              1,  1,  1,  1, 0,  0,  0, 0, "Point",          "%POINTS",          XQ_ELEMENTPOLY_POINT,           nullptr,                        nullptr,                     nullptr},
    {XQFEM_PYRAMIDS,           5,  5,  6, 16, 5, 16,  8, 1, "Pyramid",        "%PYRAMIDS",        XQ_ELEMENTPOLY_PYRAMIDS,        XQ_ELEMENTSURF_PYRAMIDS,        XQ_ELEMENTSURF_PYRAMIDS,     XQ_ELEMENTEDGE_PYRAMIDS},
    {XQFEM_PYRAMIDS_13,       13,  5, 22, 32, 5, 32,  8, 1, "Pyramid_13",     "%PYRAMIDS_13",     XQ_ELEMENTPOLY_PYRAMIDS_13,     XQ_ELEMENTSURF_PYRAMIDS_13,     XQ_ELEMENTSURF_PYRAMIDS,     XQ_ELEMENTEDGE_PYRAMIDS},
    {XQFEM_POLYHEDRONS,        0,  0,  0,  0, 0,  0,  0, 1, "Polyhedron",     "%POLYHEDRONS",     nullptr,                        nullptr,                        nullptr,                     nullptr},
    {XQFEM_UNKNOWN,            0,  0,  0,  0, 0,  0,  0, 0, "Unknown",        "%UNKNOWN",         nullptr,                        nullptr,                        nullptr,                     nullptr},
    {XQFEM_NULL,               0,  0,  0,  0, 0,  0,  0, 0, "NULL",           "NULL",             nullptr,                        nullptr,                        nullptr,                     nullptr},
};
// clang-format on

#pragma once

// Element types and the constant element-type table. The type value is the row index of
// XQFEM_ELEMENT_DESCRIPTIONS; local node numbers inside an element are 0-based, corner nodes first.
enum XQFEMElementType : int
{
    XQFEM_BEAMS = 0,
    XQFEM_BEAMS_3 = 1,
    XQFEM_TRIANGLES = 2,
    XQFEM_TRIANGLES_6 = 3,
    XQFEM_QUADS = 4,
    XQFEM_QUADS_8 = 5,
    XQFEM_QUADS_9 = 6,
    XQFEM_TETRAHEDRONS = 7,
    XQFEM_TETRAHEDRONS_10 = 8,
    XQFEM_HEXAHEDRONS = 9,
    XQFEM_HEXAHEDRONS_20 = 10,
    XQFEM_PENTAHEDRONS = 11,
    XQFEM_PENTAHEDRONS_15 = 12,
    XQFEM_BRICK = 13,
    XQFEM_THICKSHELL = 14,
    XQFEM_SHELL = 15,
    XQFEM_RIGIDSHELL = 16,
    XQFEM_POINT = 17,
    XQFEM_PYRAMIDS = 18,
    XQFEM_PYRAMIDS_13 = 19,
    XQFEM_POLYHEDRONS = 20,
    XQFEM_UNKNOWN = 21,
    XQFEM_NULL = 22
};

// Number of rows of the element-type table (types 0 to 22).
constexpr int XQFEM_NUM_ELEMENT_TYPES = 23;

// Face index of polygons that belong to no face (beam segments, points) and "no surface" in general.
constexpr unsigned char XQFEM_NO_FACE = 255;

// Largest number of node indices a face entry can hold.
constexpr int XQFEM_MAX_FACE_NODES = 100;

// True when the value is a row of the element-type table. Element types read from files are checked
// with this before they are stored; the table functions never index with anything else.
constexpr bool XQFEMIsValidElementType(int type)
{
    return type >= 0 && type < XQFEM_NUM_ELEMENT_TYPES;
}

// One polygon of an element: a triangle of a (possibly second-order) face, a beam segment or a point.
struct XQFEMElementPolygon
{
    unsigned char m_face;         // face index, XQFEM_NO_FACE for beam segments and points
    unsigned char m_numVertices;  // 3 for faces, 2 for beam segments, 1 for the point
    unsigned char m_nodes[8];     // local node indices, the first m_numVertices used
};

// One face of an element; second-order faces list corner and mid-side nodes alternately.
struct XQFEMElementFace
{
    unsigned char m_numNodes;                      // number of used entries of m_nodes
    unsigned char m_nodes[XQFEM_MAX_FACE_NODES];   // local node indices in outward (right-hand) order
};

// One edge of an element: the local indices of its two end nodes.
struct XQFEMElementEdge
{
    unsigned char m_nodes[2];
};

// One row of the element-type table.
struct XQFEMElementDescription
{
    int m_type;                                 // equals the row index
    unsigned char m_numNodes;                   // nodes of an element of the type
    unsigned char m_numCornerNodes;             // first-order (corner) nodes
    unsigned char m_numPolygons;                // entries of m_polygons
    unsigned char m_numSurfaceConnects;         // node references with which an element enters a face set
    unsigned char m_numFaces;                   // entries of m_faces
    unsigned char m_numFaceNodes;               // sum of the node counts of all faces
    unsigned char m_numEdges;                   // entries of m_edges
    unsigned char m_volume;                     // 1 when the type encloses a volume
    char const* m_name;                         // display name
    char const* m_xqfToken;                     // block-file keyword
    XQFEMElementPolygon const* m_polygons;      // polygon table, or null
    XQFEMElementFace const* m_faces;            // face table, or null
    XQFEMElementFace const* m_firstOrderFaces;  // faces using corner nodes only, or null
    XQFEMElementEdge const* m_edges;            // edge table, or null
};

// The element-type table, indexed by XQFEMElementType (constant data, no start-up work).
extern XQFEMElementDescription const XQFEM_ELEMENT_DESCRIPTIONS[XQFEM_NUM_ELEMENT_TYPES];

#pragma once

#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"

#include <vector>

class XQString;
class XQIntArray;

// Free functions answering questions from the element-type table. None keeps state. A type outside
// 0..22 is a programming error (types from files are checked with XQFEMIsValidElementType where they
// are read): it raises an assertion and is then treated as XQFEM_NULL, never used as a table index.

// The table row of a type; the XQFEM_NULL row for a type outside 0..22 (after an assertion).
XQFEMElementDescription const& XQFEMGetElementDescription(XQFEMElementType type);

// The display name of a type ("Hexahedron", "Thick shell", ...).
XQString XQFEMGetElementName(XQFEMElementType type);

// The first type whose display name equals the text (case-sensitive); XQFEM_UNKNOWN when none does.
XQFEMElementType XQFEMGetElementTypeFromName(XQString const& name);

// The block-file keyword of a type ("%HEXAHEDRONS", ...).
XQString XQFEMGetElementXQFToken(XQFEMElementType type);

// The first type whose block-file keyword equals the text; XQFEM_NULL when none does.
XQFEMElementType XQFEMGetElementTypeFromXQFToken(XQString const& token);

// Node count of a type (0 for Polyhedron, Unknown and NULL).
int XQFEMGetNumElementNodes(XQFEMElementType type);

// Corner (first-order) node count of a type.
int XQFEMGetNumElementCornerNodes(XQFEMElementType type);

// Face count of a type (0 for beams, points and the types without fixed topology).
int XQFEMGetNumElementFaces(XQFEMElementType type);

// Edge count of a type.
int XQFEMGetNumElementEdges(XQFEMElementType type);

// True for the types that enclose a volume.
bool XQFEMIsVolumeElement(XQFEMElementType type);

// The sum of the node counts of all faces of a type.
int XQFEMGetNumElementSurfaceNodes(XQFEMElementType type);

// Node count of face `surface` of the (full) face table; 0 for a type without faces. The face index
// must be below the type's face count (assertion, then 0).
int XQFEMGetNumElementConnectsInSurface(XQFEMElementType type, unsigned char surface);

// Polygon and corner counts that XQCreateIFSFromElement adds for one surface (-1: the whole element),
// used to size a face set before filling it. Results through the two pointers.
void XQFEMGetPolygonInfoFromElement(XQFEMElementType type, int surface, int* numPolygons, int* numConnects,
                                    bool firstOrder);

// Fills starts with the running sum of the face node counts (first entry 0), one entry per face; false
// and starts untouched for a type without faces.
bool XQFEMGetElementSurfaceStart(XQFEMElementType type, XQIntArray* starts);

// The largest node count of the table (20).
int XQFEMGetMaxNumElementNodes();

// Appends the triangles of one element surface as global node indices (three per triangle) and returns
// the number of triangles added. elementNodes: the element's global node indices in local order.
// Without firstOrder the polygon entries of the face are used (second-order faces split through their
// mid-side nodes); with it the first-order face as one triangle or two (c0, c1, c2), (c0, c2, c3).
int XQAddTrianglesFromElementSurface(std::vector<unsigned int>* triangles, XQFEMElementType type,
                                     int const* elementNodes, int surface, bool firstOrder);

#pragma once

#include <string>
#include <vector>

// Generator of the edge order table sg_piHardTab from the element-type table.
//
// Row r lists the set bits of the cut-edge mask r. For every division of the corner nodes of a
// triangle, quadrilateral, tetrahedron, pentahedron, hexahedron or pyramid into two groups that are each
// connected along element edges, the row of its mask lists the cut edges in cut-polygon order: the
// lowest edge first, then the lower of its two face neighbours, each following edge sharing a face with
// the one before it (and the last with the first). All other rows list their set bits in ascending
// order. The slots after the last edge hold -1.

// Rows and slots of the generated table.
constexpr int XQ_HARDTAB_NUM_ROWS = 4096;
constexpr int XQ_HARDTAB_NUM_SLOTS = 12;

// Fills rows with XQ_HARDTAB_NUM_ROWS x XQ_HARDTAB_NUM_SLOTS entries, row-major. Returns false with the
// reason in error when the element tables lead to a conflict (one mask needing two different orders)
// or to a cut that is not one closed polygon.
bool XQGenerateElementEdgeHardTab(std::vector<int>* rows, std::string* error);

// Writes the C++ source that defines sg_piHardTab from generated rows; false when the file cannot be
// written.
bool XQWriteElementEdgeHardTabSource(std::vector<int> const& rows, char const* path);

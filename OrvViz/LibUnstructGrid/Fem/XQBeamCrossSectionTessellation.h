#pragma once

#include "LibCore/zrfVector3.h"

#include <vector>

class XQBeamCrossSection;
class XQVector;

// Sweeps a beam cross-section along one beam segment and appends the solid as triangles. The segment runs
// from startNode + eccentricityScale * startEccentricity to endNode + eccentricityScale * endEccentricity.
// Appended are: triangle indices into the vertex array (offset by the vertices already present), vertex
// positions, and for every vertex the node index (startNodeIndex or endNodeIndex) of the end it lies at.
// What the arrays hold already stays in place.
//
// Polygonal shapes (I/H, box, L, channel, bar, unsymmetric I) are built from boxes in a local frame: X along
// the beam, Y = direction x X, Z = X x Y; the section point (y, z) lies at P + (y - OffsetY) Y +
// (z - OffsetZ) Z. Each box adds 24 vertices and 12 triangles. Circular shapes (cylinder, pipe, cone) are
// built along +z in local coordinates and turned onto the beam; they use neither the offsets nor the
// direction. flatShading gives the cylinder and the pipe one separate quad per facet. Every surface faces
// out of the solid.
void XQAddBeamCrossSectionTessellation(XQBeamCrossSection const& section, XQVector const& startNode,
                                       XQVector const& endNode, XQVector const& direction,
                                       XQVector const& startEccentricity, XQVector const& endEccentricity,
                                       float eccentricityScale, int startNodeIndex, int endNodeIndex,
                                       std::vector<unsigned int>* triangles,
                                       std::vector<zrf::Vector3<float>>* vertices,
                                       std::vector<unsigned int>* vertexNodeIndices, bool flatShading);

// Appends one box: a0..a3 are the four section corners at the segment start (in the order c0, c1, c2, c3
// of the section tables: c0 and c1 along one side, c2 opposite c0, c3 opposite c1), a4..a7 the same corners
// at the end. Adds six quads of four own vertices each, in the order (a0, a2, a3, a1), (a4, a5, a7, a6),
// (a4, a0, a1, a5), (a5, a1, a3, a7), (a7, a3, a2, a6), (a6, a2, a0, a4), each as two triangles wound so
// that the box faces outward, and one node index per vertex: startNodeIndex four times, endNodeIndex four
// times, then four times (endNodeIndex, startNodeIndex, startNodeIndex, endNodeIndex).
void CreateBox(XQVector const& a0, XQVector const& a1, XQVector const& a2, XQVector const& a3, XQVector const& a4,
               XQVector const& a5, XQVector const& a6, XQVector const& a7, std::vector<unsigned int>* triangles,
               std::vector<zrf::Vector3<float>>* vertices, int startNodeIndex, int endNodeIndex,
               std::vector<unsigned int>* vertexNodeIndices);

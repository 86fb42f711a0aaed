#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector3.h"

/// Joins the edges of an element or outline mesh that continue one another on a straight line into one segment
/// per straight run. A mesh over a grid of straight element rows then draws with a line per row instead of a
/// line per element edge: the same pixels, with far fewer primitives for the rasteriser to set up.
class XQZrfStraightMeshRuns
{
public:
    /// edges: two indices per edge into vertices. Two edges meet where their end vertices stand for the same node
    /// (vertexNodes, one node per vertex; when it is null or of another size, where they are the same vertex) and
    /// lie at the same position; they continue one another when they leave that node in opposite directions on
    /// one line. Every node that a segment passes over lies within float precision of the vertex coordinates
    /// from it, so the segments cover the pixels of the edges. Nodes where more than 16 edges meet join nothing.
    /// Returns the segments as a new index array (two indices per segment into vertices, each segment running
    /// from the first to the last vertex of its run), or null when no two edges join or the edges cannot be used
    /// (odd index count, an index outside vertices); the caller then draws the edges as they are.
    static zrf::ref<zrf::Array<unsigned int>> Join(const zrf::Array<unsigned int>& edges,
                                                   const zrf::Array<zrf::Vec3f>& vertices,
                                                   const zrf::Array<unsigned int>* vertexNodes);
};

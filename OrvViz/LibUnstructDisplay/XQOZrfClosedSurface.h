#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfVector3.h"

/// Tells whether a triangle surface is closed with its front faces looking outward, as the outer surface of solid
/// elements is. Seen from outside such a surface, every back face lies behind a front face, so drawing it can skip
/// the back faces without a pixel of difference.
class XQZrfClosedSurface
{
public:
    /// triangles: three indices per triangle into vertices, front faces counter-clockwise. vertexNodes: the node
    /// each vertex stands for (vertices split at creases share their node); when it is null or of another size,
    /// every vertex is its own node. The surface is closed when each edge between two nodes is met as often in one
    /// direction as in the other (an edge from a node to itself does not count), and it looks outward when the
    /// volume that each of its pieces (the nodes its triangles connect) encloses, signed by the winding of its
    /// triangles, is positive. False for no triangles, an index count that is not a multiple of three, an index
    /// outside vertices and a volume too small to tell.
    static bool IsClosedOutward(const zrf::Array<unsigned int>& triangles, const zrf::Array<zrf::Vec3f>& vertices,
                                const zrf::Array<unsigned int>* vertexNodes);
};

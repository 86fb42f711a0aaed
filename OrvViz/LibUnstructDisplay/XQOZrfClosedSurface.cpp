#include "LibUnstructDisplay/XQOZrfClosedSurface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

bool XQZrfClosedSurface::IsClosedOutward(const zrf::Array<unsigned int>& triangles, const zrf::Array<zrf::Vec3f>& vertices,
                                         const zrf::Array<unsigned int>* vertexNodes)
{
    const size_t indexCount = triangles.size();
    const size_t vertexCount = vertices.size();
    if (indexCount == 0 || indexCount % 3 != 0) return false;
    const unsigned int* index = triangles.ptr();
    const unsigned int* nodes = vertexNodes && vertexNodes->size() == vertexCount ? vertexNodes->ptr() : nullptr;
    auto nodeOf = [&](unsigned int vertex) { return nodes ? nodes[vertex] : vertex; };

    size_t bucketCount = 0;
    for (size_t i = 0; i < indexCount; ++i) {
        if (index[i] >= vertexCount) return false;
        bucketCount = std::max(bucketCount, static_cast<size_t>(nodeOf(index[i])) + 1);
    }

    // Every edge goes into the bucket of its lower node as (higher node, direction); a bucket then holds only the
    // few edges around one node, and each of its higher nodes must come as often forward as backward.
    std::vector<size_t> start(bucketCount + 1, 0);
    auto forEachEdge = [&](auto&& visit) {
        for (size_t t = 0; t < indexCount; t += 3) {
            const unsigned int a = nodeOf(index[t]);
            const unsigned int b = nodeOf(index[t + 1]);
            const unsigned int c = nodeOf(index[t + 2]);
            if (a != b) visit(a, b);
            if (b != c) visit(b, c);
            if (c != a) visit(c, a);
        }
    };
    forEachEdge([&](unsigned int from, unsigned int to) { ++start[std::min(from, to) + 1]; });
    for (size_t i = 0; i < bucketCount; ++i) start[i + 1] += start[i];
    std::vector<uint64_t> entries(start[bucketCount]);
    std::vector<size_t> fill(start.begin(), start.end() - 1);
    forEachEdge([&](unsigned int from, unsigned int to) {
        const bool forward = from < to;
        const uint64_t higher = forward ? to : from;
        entries[fill[forward ? from : to]++] = (higher << 1) | (forward ? 0u : 1u);
    });
    for (size_t bucket = 0; bucket < bucketCount; ++bucket) {
        const auto first = entries.begin() + static_cast<std::ptrdiff_t>(start[bucket]);
        const auto last = entries.begin() + static_cast<std::ptrdiff_t>(start[bucket + 1]);
        std::sort(first, last);
        for (auto run = first; run != last;) {
            // Sorted by higher node, forward entries first: a run is balanced when its middle is the turn.
            auto runEnd = run;
            size_t forward = 0;
            while (runEnd != last && (*runEnd >> 1) == (*run >> 1)) {
                if ((*runEnd & 1u) == 0) ++forward;
                ++runEnd;
            }
            if (2 * forward != static_cast<size_t>(runEnd - run)) return false;
            run = runEnd;
        }
    }

    // The pieces of the surface (the nodes its triangles connect): each must enclose a volume of its own, since a
    // piece turned inward balances its edges as well and would vanish beside a larger one facing outward.
    std::vector<unsigned int> piece(bucketCount);
    std::iota(piece.begin(), piece.end(), 0u);
    auto pieceOf = [&](unsigned int node) {
        while (piece[node] != node) {
            piece[node] = piece[piece[node]];
            node = piece[node];
        }
        return node;
    };
    for (size_t t = 0; t < indexCount; t += 3) {
        const unsigned int a = pieceOf(nodeOf(index[t]));
        for (size_t k = 1; k < 3; ++k) {
            const unsigned int b = pieceOf(nodeOf(index[t + k]));
            if (b != a) piece[b] = a;
        }
    }

    // The signed volume of each piece, about the first vertex so that the terms stay small next to the extent.
    const zrf::Vec3f& o = vertices[index[0]];
    auto at = [&](unsigned int vertex) {
        const zrf::Vec3f& p = vertices[vertex];
        return zrf::Vec3d(static_cast<double>(p.x()) - o.x(), static_cast<double>(p.y()) - o.y(),
                          static_cast<double>(p.z()) - o.z());
    };
    std::vector<double> volume(bucketCount, 0.0);
    std::vector<char> counted(bucketCount, 0);
    std::vector<unsigned int> pieces;
    zrf::Vec3d low = at(index[0]);
    zrf::Vec3d high = low;
    for (size_t t = 0; t < indexCount; t += 3) {
        const zrf::Vec3d corner[3] = {at(index[t]), at(index[t + 1]), at(index[t + 2])};
        const unsigned int owner = pieceOf(nodeOf(index[t]));
        if (!counted[owner]) {
            counted[owner] = 1;
            pieces.push_back(owner);
        }
        volume[owner] += corner[0].dot(corner[1].cross(corner[2]));
        for (const zrf::Vec3d& p : corner) {
            for (size_t k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], p[k]);
                high[k] = std::max(high[k], p[k]);
            }
        }
    }
    const double extent = (high - low).length();
    if (pieces.empty()) return false;
    for (unsigned int owner : pieces) {
        if (!(volume[owner] / 6.0 > 1e-9 * extent * extent * extent)) return false;
    }
    return true;
}

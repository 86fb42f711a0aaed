#include "LibUnstructDisplay/XQOZrfStraightMeshRuns.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

constexpr unsigned int XQ_RUNS_NO_PARTNER = 0xFFFFFFFFu;
// Nodes where more edges meet are hubs of fans, not rows of a grid: testing every pair there would cost the
// square of the count for nothing.
constexpr size_t XQ_RUNS_MAX_EDGES_AT_NODE = 16;

zrf::Vec3d RunsPosition(const zrf::Array<zrf::Vec3f>& vertices, unsigned int index)
{
    const zrf::Vec3f& p = vertices[index];
    return zrf::Vec3d(p.x(), p.y(), p.z());
}

using RunsSpans = std::vector<std::pair<size_t, size_t>>;

// Appends the segments that stand for one run of vertices: the run's ends and, where an inner vertex strays
// further than the tolerance from the segment over it, that vertex too (recursively, on each side). pending and
// done are scratch space kept by the caller.
void RunsAppendSimplified(const zrf::Array<zrf::Vec3f>& vertices, const std::vector<unsigned int>& run,
                          double toleranceSquared, std::vector<unsigned int>* out, RunsSpans* pending, RunsSpans* done)
{
    if (run.size() == 2) { // a lone edge
        out->push_back(run[0]);
        out->push_back(run[1]);
        return;
    }
    pending->assign(1, std::make_pair(size_t(0), run.size() - 1));
    done->clear();
    while (!pending->empty()) {
        const std::pair<size_t, size_t> span = pending->back();
        pending->pop_back();
        const zrf::Vec3d a = RunsPosition(vertices, run[span.first]);
        const zrf::Vec3d b = RunsPosition(vertices, run[span.second]);
        size_t worst = span.first;
        const zrf::Vec3d ab = b - a;
        const double length2 = ab.lengthSquared();
        if (length2 > 0.0) {
            // |ab x (p - a)|^2 / |ab|^2 against the squared tolerance, without a division per vertex.
            double worstCross = toleranceSquared * length2;
            for (size_t i = span.first + 1; i < span.second; ++i) {
                const double d = ab.cross(RunsPosition(vertices, run[i]) - a).lengthSquared();
                if (d > worstCross) {
                    worstCross = d;
                    worst = i;
                }
            }
        } else if (span.second > span.first + 1) {
            worst = span.first + 1; // the run came back to its start: keep its turning points
        }
        if (worst == span.first) {
            done->emplace_back(span);
        } else {
            pending->emplace_back(worst, span.second);
            pending->emplace_back(span.first, worst);
        }
    }
    std::sort(done->begin(), done->end());
    for (const std::pair<size_t, size_t>& span : *done) {
        out->push_back(run[span.first]);
        out->push_back(run[span.second]);
    }
}

} // namespace

zrf::ref<zrf::Array<unsigned int>> XQZrfStraightMeshRuns::Join(const zrf::Array<unsigned int>& edges,
                                                               const zrf::Array<zrf::Vec3f>& vertices,
                                                               const zrf::Array<unsigned int>* vertexNodes)
{
    const size_t endCount = edges.size();
    const size_t vertexCount = vertices.size();
    if (endCount < 4 || endCount % 2 != 0 || endCount >= XQ_RUNS_NO_PARTNER) return nullptr;
    for (size_t i = 0; i < endCount; ++i) {
        if (edges[i] >= vertexCount) return nullptr;
    }

    // Where edges meet: at a node when the vertices name their nodes, else at a vertex. Node numbers far beyond
    // the sizes at hand would make the buckets below large for nothing; vertices serve then.
    const bool byNode = vertexNodes && vertexNodes->size() == vertexCount;
    size_t pointCount = 0;
    bool useNodes = byNode;
    if (useNodes) {
        unsigned int largestNode = 0;
        for (size_t i = 0; i < endCount; ++i) largestNode = std::max(largestNode, (*vertexNodes)[edges[i]]);
        pointCount = size_t(largestNode) + 1;
        if (pointCount > 8 * (vertexCount + endCount)) useNodes = false;
    }
    if (!useNodes) pointCount = vertexCount;
    const unsigned int* nodeOf = useNodes ? vertexNodes->ptr() : nullptr;
    auto pointOf = [&](size_t end) { return nodeOf ? size_t(nodeOf[edges[end]]) : size_t(edges[end]); };

    // The edge ends at each meeting point (end e is end e % 2 of edge e / 2), bucketed by counting. After the
    // placement, bucketEnd[p] is where the ends of point p stop and those of point p + 1 begin.
    std::vector<unsigned int> bucketEnd(pointCount + 1, 0);
    for (size_t e = 0; e < endCount; ++e) ++bucketEnd[pointOf(e) + 1];
    for (size_t p = 0; p < pointCount; ++p) bucketEnd[p + 1] += bucketEnd[p];
    std::vector<unsigned int> ends(endCount);
    for (size_t e = 0; e < endCount; ++e) ends[bucketEnd[pointOf(e)]++] = static_cast<unsigned int>(e);

    // Float vertex coordinates are exact to about one unit in the last place of the largest of them: a node that
    // close to a straight line is on it as far as any drawing of these vertices can tell.
    double largest = 0.0;
    for (size_t v = 0; v < vertexCount; ++v) {
        const zrf::Vec3f& p = vertices[v];
        largest = std::max({largest, std::fabs(double(p.x())), std::fabs(double(p.y())), std::fabs(double(p.z()))});
    }
    const double tolerance = 4.0 * FLT_EPSILON * largest;
    const double toleranceSquared = tolerance * tolerance;

    // Pair the ends that continue one another through their meeting point: they leave it in opposite directions
    // d and e, and the point lies on the line through their far ends, |d x e| / |e - d| within the tolerance.
    std::vector<unsigned int> partner(endCount, XQ_RUNS_NO_PARTNER);
    size_t joints = 0;
    zrf::Vec3d directions[XQ_RUNS_MAX_EDGES_AT_NODE];
    bool open[XQ_RUNS_MAX_EDGES_AT_NODE];
    for (size_t p = 0; p < pointCount; ++p) {
        const size_t first = p == 0 ? 0 : bucketEnd[p - 1];
        const size_t count = bucketEnd[p] - first;
        if (count < 2 || count > XQ_RUNS_MAX_EDGES_AT_NODE) continue;
        const unsigned int* atPoint = &ends[first];
        const zrf::Vec3f& joint = vertices[edges[atPoint[0]]];
        const zrf::Vec3d at(joint.x(), joint.y(), joint.z());
        for (size_t i = 0; i < count; ++i) {
            // Copies of the node at another place (a seam of the vertex data) meet nothing here.
            open[i] = vertices[edges[atPoint[i]]] == joint;
            directions[i] = RunsPosition(vertices, edges[atPoint[i] ^ 1u]) - at;
        }
        for (size_t i = 0; i < count; ++i) {
            if (!open[i]) continue;
            for (size_t j = i + 1; j < count; ++j) {
                if (!open[j] || directions[i].dot(directions[j]) >= 0.0 || (atPoint[i] >> 1) == (atPoint[j] >> 1)) continue;
                const double span = (directions[j] - directions[i]).lengthSquared();
                if (directions[i].cross(directions[j]).lengthSquared() > toleranceSquared * span) continue;
                partner[atPoint[i]] = atPoint[j];
                partner[atPoint[j]] = atPoint[i];
                open[i] = open[j] = false;
                ++joints;
                break;
            }
        }
    }
    if (joints == 0) return nullptr;

    // Walk each run from a free end; the segments stay in the order of the runs' first edges.
    const size_t edgeCount = endCount / 2;
    std::vector<char> visited(edgeCount, 0);
    std::vector<unsigned int> out;
    std::vector<unsigned int> run;
    RunsSpans pending;
    RunsSpans done;
    for (size_t edge = 0; edge < edgeCount; ++edge) {
        if (visited[edge]) continue;
        // Back to the run's free end. A closed run cannot be straight, but the joints are tested one by one:
        // one that closes anyway is opened at this edge.
        unsigned int start = static_cast<unsigned int>(2 * edge);
        while (partner[start] != XQ_RUNS_NO_PARTNER) {
            const unsigned int previous = partner[start] ^ 1u;
            if ((previous >> 1) == edge) break;
            start = previous;
        }
        run.clear();
        run.push_back(edges[start]);
        unsigned int end = start;
        for (;;) {
            visited[end >> 1] = 1;
            const unsigned int far = end ^ 1u;
            run.push_back(edges[far]);
            const unsigned int next = partner[far];
            if (next == XQ_RUNS_NO_PARTNER || visited[next >> 1]) break;
            end = next;
        }
        RunsAppendSimplified(vertices, run, toleranceSquared, &out, &pending, &done);
    }
    if (out.size() == endCount) return nullptr;
    return new zrf::Array<unsigned int>(out);
}

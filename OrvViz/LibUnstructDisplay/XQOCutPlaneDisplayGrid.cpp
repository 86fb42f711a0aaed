/*
 * Lays a regular lattice of sample points over a cutting plane, builds arrow and grid-line render
 * parts from it, and intersects picking rays with the plane's sections. ComputeGrid works in plane
 * coordinates, where the normal is +z: it measures the cut through the box, spaces the points,
 * then walks the triangles of the extraction results to flag the points they cover and sample
 * values there. The two part builders read the stored grid, so a successful ComputeGrid has to
 * come first. Lattice point (i, j) is stored at index j * numI + i throughout. Pick does not use
 * the grid; it works on the results and the parts built from them.
 */
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfColor3.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibGeometry/zrfArrowGenerator.h"
#include "LibGeometry/zrfGeometryBuilderTriangles.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfDrawableVectors.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQODerivedDisplayUtils.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"
#include "LibUnstructDisplay/XQOZrfPartSourceInfoWriter.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQIntersectFunctions.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfPart.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The float constants of the extent computation, widened to double.
const double CUT_PLANE_GRID_HUGE = static_cast<double>(1e30f);
const double CUT_PLANE_GRID_TINY = static_cast<double>(1e-30f);

// Rotations taking the plane normal onto +z, then about z by the grid angle.
struct CutPlaneGridFrame
{
    // Cosine and sine of one turn per axis; the defaults turn nothing. Each pair must belong to
    // the same angle, because toModel undoes a turn by negating the sine alone.
    double cx = 1, sx = 0, cy = 1, sy = 0, cz = 1, sz = 0;
    // Model position of the plane coordinates' origin, a point on the plane.
    XQVector c0;

    // Rotates only: the caller must subtract c0 first, whereas toModel adds it back itself.
    void toLocal(XQVector* v) const
    {
        XQRotateX(v, cx, sx);
        XQRotateY(v, cy, sy);
        XQRotateZ(v, cz, sz);
    }
    // Undoes toLocal by taking the turns in reverse order with negated sines, then moves to the
    // origin c0. Turns about different axes do not commute, so the order has to mirror toLocal
    // exactly. A point with z = 0 lands on the plane.
    void toModel(XQVector* v) const
    {
        XQRotateZ(v, cz, -sz);
        XQRotateY(v, cy, -sy);
        XQRotateX(v, cx, -sx);
        *v += c0;
    }
};

// Widens the running extent by the crossing of the edge a-b with the plane, in plane coordinates.
void XQIntersectAndTransformPlaneExtent(const XQVector& p0, const XQVector& n, const XQVector& c0, const XQVector& a,
                                        const XQVector& b, double cx, double sx, double cy, double sy, double cz,
                                        double sz, XQVector* minimum, XQVector* maximum)
{
    const double d = p0.Dot(n);
    // A corner exactly on the plane counts as the front side, so an edge lying in the plane has
    // both ends on one side and adds nothing.
    const bool sideA = a.Dot(n) - d >= 0.0;
    const bool sideB = b.Dot(n) - d >= 0.0;
    if (sideA == sideB) {
        return;
    }
    double denominator = n.Dot(b - a);
    // The ends are on different sides here, so this is normally far from zero; the substitute
    // keeps the division defined when the difference all but vanishes.
    if (std::fabs(denominator) < 1e-60) {
        denominator = CUT_PLANE_GRID_TINY;
    }
    // Fraction of the way from a to b: with a at distance 0 along the normal, b at 4 and the plane
    // at 1, t = 0.25.
    const double t = (d - a.Dot(n)) / denominator;
    XQVector q = a + (b - a) * t - c0;
    XQRotateX(&q, cx, sx);
    XQRotateY(&q, cy, sy);
    XQRotateZ(&q, cz, sz);
    for (int k = 0; k < 3; ++k) {
        (*minimum)[k] = std::min((*minimum)[k], q[k]);
        (*maximum)[k] = std::max((*maximum)[k], q[k]);
    }
}

// Holds a coordinate within plus or minus 1e30, the same values that the running triangle bounds
// start from.
double cutPlaneGridClampCoordinate(double v)
{
    return std::max(-CUT_PLANE_GRID_HUGE, std::min(CUT_PLANE_GRID_HUGE, v));
}

// One component above 1e308 is enough to make the whole vector undefined.
bool cutPlaneGridUndefined(const XQVector& v)
{
    return v.x > 1e308 || v.y > 1e308 || v.z > 1e308;
}

// Values of one result at grid point k inside triangle t.
void cutPlaneGridSample(const XQFeatureExtractionResult& result, const zrf::Array<unsigned int>& triangles,
                        int t, const XQVector& point, XQCutPlaneGrid* grid, int k)
{
    // A result object without any values is treated like a missing one, which gives it mapping 0
    // and leaves its sample unset.
    const XQDataPartScalarResult* scalar =
        result.m_mapScalarResult && result.m_mapScalarResult->GetNumResults() > 0 ? result.m_mapScalarResult : nullptr;
    const XQDataPartVectorResult* vector =
        result.m_mapVectorResult && result.m_mapVectorResult->GetNumVectors() > 0 ? result.m_mapVectorResult : nullptr;
    const int scalarMapping = scalar ? scalar->GetResultMapping() : 0;
    const int vectorMapping = vector ? vector->GetResultMapping() : 0;
    const double* scalarValues = scalar ? scalar->GetResults()->GetData() : nullptr;
    const int numScalars = scalar ? scalar->GetNumResults() : 0;
    const XQVector* vectorValues = vector ? vector->GetVectors()->GetData() : nullptr;
    const int numVectors = vector ? vector->GetNumVectors() : 0;
    // Corner indices of triangle t; they index the result's vertices and also any per-vertex
    // values.
    const unsigned int corners[3] = {triangles[static_cast<size_t>(3 * t)], triangles[static_cast<size_t>(3 * t + 1)],
                                     triangles[static_cast<size_t>(3 * t + 2)]};
    double sampledScalar = XQ_UNDEFINED_REAL;
    XQVector sampledVector = XQ_UNDEFINED_VECTOR;
    // These flags, not the sampled numbers, decide what is stored below: the interpolation may
    // write a number for a quantity that has no usable mapping.
    bool scalarSet = false;
    bool vectorSet = false;

    // Mapping 3 keeps one value per triangle corner, at 3 * t + c, while mapping 1 keeps one per
    // vertex. If either quantity uses mapping 3, both are gathered into local three-element arrays
    // so that one interpolation call with indices 0, 1, 2 serves both. For t = 4, the corner
    // values are at 12, 13 and 14.
    if (scalarMapping == 3 || vectorMapping == 3) {
        XQVector positions[3];
        double cornerScalars[3] = {0, 0, 0};
        XQVector cornerVectors[3];
        const zrf::Array<zrf::Vec3f>& vertices = *result.m_vertices;
        for (int c = 0; c < 3; ++c) {
            const zrf::Vec3f& v = vertices[corners[c]];
            positions[c] = XQVector(v.x(), v.y(), v.z());
            const int elementNode = 3 * t + c;
            const int node = static_cast<int>(corners[c]);
            // A corner whose index lies beyond the value array keeps its initial value instead of
            // reading past the end.
            if (scalarMapping == 3 && elementNode < numScalars) {
                cornerScalars[c] = scalarValues[elementNode];
            } else if (scalarMapping == 1 && node < numScalars) {
                cornerScalars[c] = scalarValues[node];
            }
            if (vectorMapping == 3 && elementNode < numVectors) {
                cornerVectors[c] = vectorValues[elementNode];
            } else if (vectorMapping == 1 && node < numVectors) {
                cornerVectors[c] = vectorValues[node];
            }
        }
        const int indices[3] = {0, 1, 2};
        XQShepard3D(positions, indices, 3, cornerScalars, cornerVectors, 1, &point, &sampledScalar, &sampledVector);
        scalarSet = scalarMapping == 1 || scalarMapping == 3;
        vectorSet = vectorMapping == 1 || vectorMapping == 3;
    } else {
        const int numVertices = static_cast<int>(result.m_vertices->size());
        // The corners may name any vertex, so per-vertex values are used only if the array covers
        // all vertices; a shorter one leaves the sample unset.
        const bool scalarsPerVertex = scalarMapping == 1 && numScalars >= numVertices;
        const bool vectorsPerVertex = vectorMapping == 1 && numVectors >= numVertices;
        if (scalarsPerVertex || vectorsPerVertex) {
            XQShepard3D(result.m_vertices.p(), corners, 3, scalarsPerVertex ? scalarValues : nullptr,
                        vectorsPerVertex ? vectorValues : nullptr, 1, &point, &sampledScalar, &sampledVector);
        }
        scalarSet = scalarsPerVertex;
        vectorSet = vectorsPerVertex;
    }
    // Mapping 2 has one value per triangle, taken as it is without interpolation. This must follow
    // the interpolation, which may have written a meaningless number for the same quantity when
    // the other one uses mapping 3.
    if (scalarMapping == 2 && t < numScalars) {
        sampledScalar = scalarValues[t];
        scalarSet = true;
    }
    if (vectorMapping == 2 && t < numVectors) {
        sampledVector = vectorValues[t];
        vectorSet = true;
    }
    if (grid->m_scalars) {
        (*grid->m_scalars)[k] = scalarSet ? sampledScalar : XQ_UNDEFINED_REAL;
    }
    // Unlike the scalar, an unset vector is not written, so the point keeps whatever the grid
    // already holds.
    if (grid->m_vectors && vectorSet) {
        (*grid->m_vectors)[k] = sampledVector;
    }
}

} // namespace

// Works in four stages: the rotation into plane coordinates, the extent of the plane inside the
// box, the number and step of the points, and the sampling. Each failing return comes before the
// new grid is created, so the grid in place is untouched until SetGrid at the end.
bool XQDisplayCutPlane::ComputeGrid(const XQCutPlaneParameters& params, const XQBox& box)
{
    XQVector n = params.GetNormal();
    n.Normalize();
    const XQVector p0 = params.GetPos();
    CutPlaneGridFrame frame;
    // A normal along x has no direction in the y-z plane to take the first angle from, so a
    // quarter turn about y is set directly, its sign chosen by the sign of n.x.
    if (std::fabs(n.y) < 1e-60 && std::fabs(n.z) < 1e-60) {
        frame.cx = 1;
        frame.sx = 0;
        frame.cy = 0;
        frame.sy = n.x > 0 ? -1 : 1;
    } else {
        // First a turn about x that brings the normal into the x-z plane, then one about y that
        // brings it onto +z. For n = (0.6, 0, 0.8): cx = 1, sx = 0, t = 0.8, cy = 0.8 and sy =
        // -0.6, and the rotated normal is (0, 0, 1).
        frame.cx = n.z / std::sqrt(n.y * n.y + n.z * n.z);
        // Rounding can push the quotient just past 1, where acos gives NaN, hence the clamp. The
        // angle from acos is never negative, so its sign is taken from n.y afterwards.
        double ax = std::acos(std::max(-1.0, std::min(1.0, frame.cx)));
        if (n.y < 0) {
            ax = -ax;
        }
        frame.sx = std::sin(ax);
        // The z component of the normal after the turn about x.
        const double t = frame.cx * n.z + frame.sx * n.y;
        frame.cy = t / std::sqrt(t * t + n.x * n.x);
        double ay = std::acos(std::max(-1.0, std::min(1.0, frame.cy)));
        // The turn about y has to run against the sign of n.x to cancel that component.
        if (n.x > 0) {
            ay = -ay;
        }
        frame.sy = std::sin(ay);
    }
    // The angle is in radians. It turns about the normal, so the points stay on the plane, but the
    // extent below is measured along the turned axes and changes with it.
    frame.cz = std::cos(params.GetGridRotation());
    frame.sz = std::sin(params.GetGridRotation());
    // The point of the plane nearest the model origin. It depends only on the plane itself, so
    // sliding the position within the plane does not move the origin of the plane coordinates.
    frame.c0 = n * p0.Dot(n);

    // Starts inverted: if no edge crosses the plane, both differences stay negative and the extent
    // test below fails.
    XQVector minimum(CUT_PLANE_GRID_HUGE, CUT_PLANE_GRID_HUGE, CUT_PLANE_GRID_HUGE);
    XQVector maximum(-CUT_PLANE_GRID_HUGE, -CUT_PLANE_GRID_HUGE, -CUT_PLANE_GRID_HUGE);
    const XQVector& lo = box.GetMin();
    const XQVector& hi = box.GetMax();
    // Visits the 12 box edges, four along each axis. For axis 0, corner 2 gives the edge from
    // (lo.x, lo.y, hi.z) to (hi.x, lo.y, hi.z).
    for (int axis = 0; axis < 3; ++axis) {
        const int u = (axis + 1) % 3;
        const int v = (axis + 2) % 3;
        for (int corner = 0; corner < 4; ++corner) {
            XQVector a = lo;
            a[u] = (corner & 1) ? hi[u] : lo[u];
            a[v] = (corner & 2) ? hi[v] : lo[v];
            XQVector b = a;
            b[axis] = hi[axis];
            XQIntersectAndTransformPlaneExtent(p0, n, frame.c0, a, b, frame.cx, frame.sx, frame.cy, frame.sy,
                                               frame.cz, frame.sz, &minimum, &maximum);
        }
    }
    const double dx = maximum.x - minimum.x;
    const double dy = maximum.y - minimum.y;
    // One positive side is enough, so a cut that shrinks to a line still gets a single row or
    // column. The negated comparison also rejects NaN.
    if (!(std::max(dx, dy) > 0.0)) {
        return false;
    }
    double spacing = params.GetGridSpacing();
    // A relative spacing is a fraction of the longer side: 0.1 on a 20 by 5 extent gives a spacing
    // of 2.
    if (params.GetGridSpacingRelative()) {
        spacing *= std::max(dx, dy);
    }
    if (!(spacing > 0.0)) {
        return false;
    }
    // The lattice is bounded before anything is allocated: a spacing far below the extent asks for more
    // points than a grid can sensibly hold.
    const double cellsI = std::trunc(std::max(0.0, dx) / spacing);
    const double cellsJ = std::trunc(std::max(0.0, dy) / spacing);
    // Each count is compared as a double before the cast, which also turns away infinity and NaN.
    // The product is formed in long long, where two factors of at most 2^24 cannot overflow. 4096
    // by 4096 points is exactly the limit and passes.
    if (!(cellsI < static_cast<double>(MAX_GRID_POINTS)) || !(cellsJ < static_cast<double>(MAX_GRID_POINTS)) ||
        (static_cast<long long>(cellsI) + 1) * (static_cast<long long>(cellsJ) + 1) > MAX_GRID_POINTS) {
        ZRF_LOG_WARNING(zrf::LogManager::instance()->logger("orv.zrf.unstruct"),
                        zrf::String("Cutting plane grid of %1 x %2 points exceeds %3 points; grid not computed")
                            .arg(cellsI + 1.0, 0, 'f', 0)
                            .arg(cellsJ + 1.0, 0, 'f', 0)
                            .arg(static_cast<long>(MAX_GRID_POINTS)));
        return false;
    }
    const int nI = static_cast<int>(cellsI);
    const int nJ = static_cast<int>(cellsJ);
    const int numI = nI + 1;
    const int numJ = nJ + 1;
    // An extent below one spacing has a single column (row); its step is the spacing itself.
    const double stepX = nI > 0 ? dx / nI : spacing;
    const double stepY = nJ > 0 ? dy / nJ : spacing;

    // One result with scalars or vectors is enough to request that array for the whole grid,
    // although other results may have nothing to put in it.
    bool anyScalars = false;
    bool anyVectors = false;
    for (int r = 0; r < m_results.GetSize(); ++r) {
        const XQFeatureExtractionResult* result = m_results[r];
        anyScalars = anyScalars || (result && result->m_mapScalarResult);
        anyVectors = anyVectors || (result && result->m_mapVectorResult);
    }
    auto* grid = new XQCutPlaneGrid(numI, numJ, anyScalars, anyVectors);
    const double offsetI = params.GetGridOffsetI();
    const double offsetJ = params.GetGridOffsetJ();
    for (int j = 0; j < numJ; ++j) {
        for (int i = 0; i < numI; ++i) {
            // Offsets are fractions of a step and shift the whole lattice: with offset 0.5, the
            // last point lies half a step beyond the extent.
            XQVector point(minimum.x + (i + offsetI) * stepX, minimum.y + (j + offsetJ) * stepY, 0.0);
            frame.toModel(&point);
            grid->m_points[j * numI + i] = point;
        }
    }

    std::vector<XQVector> lattice;
    const XQVector zAxis(0, 0, 1);
    for (int r = 0; r < m_results.GetSize(); ++r) {
        const XQFeatureExtractionResult* result = m_results[r];
        if (!result || result->m_vertices.isNull() || result->m_vertices->size() == 0) {
            continue;
        }
        // The unsplit list is preferred when nodes were split. The triangle number t passed to the
        // sampler counts in whichever list is chosen here.
        const zrf::Array<unsigned int>* triangles =
            result->m_splittedNodes && result->m_unsplitTriangles.notNull() ? result->m_unsplitTriangles.p()
                                                                             : result->m_triangles.p();
        if (!triangles || triangles->size() < 3) {
            continue;
        }
        const bool identity = XQDerivedDisplay::IsIdentity(result->m_transformationMatrix);
        const zrf::Mat4d& matrix = result->m_transformationMatrix;
        const zrf::Mat4d inverse = identity ? zrf::Mat4d() : matrix.getInverted();
        const zrf::Array<zrf::Vec3f>& vertices = *result->m_vertices;
        lattice.resize(vertices.size());
        for (size_t v = 0; v < vertices.size(); ++v) {
            zrf::Vec3d p(vertices[v].x(), vertices[v].y(), vertices[v].z());
            if (!identity) {
                p.transformPoint(matrix);
            }
            XQVector q(p.x(), p.y(), p.z());
            q -= frame.c0;
            frame.toLocal(&q);
            // Divides by the steps so that column i sits at x = i + offsetI and row j at y = j +
            // offsetJ. The z is dropped, since vertices of a section may be slightly off the plane
            // and the inside test is two-dimensional.
            lattice[v] = XQVector((q.x - minimum.x) / stepX, (q.y - minimum.y) / stepY, 0.0);
        }
        const int numTriangles = static_cast<int>(triangles->size() / 3);
        for (int t = 0; t < numTriangles; ++t) {
            const int corners[3] = {static_cast<int>((*triangles)[static_cast<size_t>(3 * t)]),
                                    static_cast<int>((*triangles)[static_cast<size_t>(3 * t + 1)]),
                                    static_cast<int>((*triangles)[static_cast<size_t>(3 * t + 2)])};
            double loX = CUT_PLANE_GRID_HUGE, hiX = -CUT_PLANE_GRID_HUGE;
            double loY = CUT_PLANE_GRID_HUGE, hiY = -CUT_PLANE_GRID_HUGE;
            for (int c : corners) {
                loX = std::min(loX, cutPlaneGridClampCoordinate(lattice[static_cast<size_t>(c)].x));
                hiX = std::max(hiX, cutPlaneGridClampCoordinate(lattice[static_cast<size_t>(c)].x));
                loY = std::min(loY, cutPlaneGridClampCoordinate(lattice[static_cast<size_t>(c)].y));
                hiY = std::max(hiY, cutPlaneGridClampCoordinate(lattice[static_cast<size_t>(c)].y));
            }
            // Rounding outward leaves room for offsets smaller than one step, which these bounds
            // do not include. A triangle from 2.3 to 4.1 gives columns 2 to 5; with offset 0.5,
            // column 2 sits at 2.5 and is inside.
            const int firstI = static_cast<int>(std::max(0.0, std::floor(loX)));
            const int firstJ = static_cast<int>(std::max(0.0, std::floor(loY)));
            const double ceilX = std::ceil(hiX);
            const double ceilY = std::ceil(hiY);
            // Compared as a double before the cast, so a very large coordinate ends at the last
            // column instead of being converted to int.
            const int lastI = ceilX >= numI ? nI : static_cast<int>(ceilX);
            const int lastJ = ceilY >= numJ ? nJ : static_cast<int>(ceilY);
            for (int row = firstJ; row <= lastJ; ++row) {
                for (int column = firstI; column <= lastI; ++column) {
                    const int k = row * numI + column;
                    // The first triangle to cover a point keeps it. A point on a shared edge, or
                    // where results overlap, is therefore sampled once, from the earlier result.
                    if (grid->m_pointFlags[k] != 0) {
                        continue;
                    }
                    const XQVector at(column + offsetI, row + offsetJ, 0.0);
                    if (!XQPointInIndexedPolygonFast(zAxis, lattice.data(), corners, 3, at)) {
                        continue;
                    }
                    grid->m_pointFlags[k] = 1;
                    // The sampler measures distances to the result's untransformed vertices, so
                    // the model point is taken back through the inverse matrix first.
                    zrf::Vec3d own(grid->m_points[k].x, grid->m_points[k].y, grid->m_points[k].z);
                    if (!identity) {
                        own.transformPoint(inverse);
                    }
                    cutPlaneGridSample(*result, *triangles, t, XQVector(own.x(), own.y(), own.z()), grid, k);
                }
            }
        }
    }
    SetGrid(grid);
    return true;
}

// Needs a grid with a vector array, as both are dereferenced untested. Returns null without vector
// settings or when no arrow is left. Per point the order matters: clipping, projection, filtering
// by length, clamping, and the scale factor last, so the visible and clamp ranges apply to
// unscaled lengths.
zrf::ref<zrf::Part> XQDisplayCutPlane::MakeGridVectorPart(XQFrameSet* frameSet, const XQCutPlaneAttributes& attributes,
                                                          int frameIndex) const
{
    const XQVectorSettings* settings = frameSet->GetVectorSettings(m_computedParameters.GetMapVectorID());
    if (!settings) {
        return nullptr;
    }
    const double scale =
        settings->IsAutoscalingEnabled() ? settings->GetCurrentAutoScaleFactor() : settings->GetVectorScaleFactor();
    const XQRealRange& clamp = settings->GetClampRange();
    const XQRealRange& visible = settings->GetVisibleRange();
    const int count = m_grid->m_points.GetNumItems();
    XQColorLegend* legend = nullptr;
    // Without a legend the colour array stays null and the arrows share the single colour of the
    // settings.
    if (m_grid->m_scalars && settings->GetColorMode() == 1) {
        legend = XQDerivedDisplay::ResultLegend(frameSet, m_computedParameters.GetMapScalarID());
    }
    zrf::ref<zrf::Array<zrf::Vec3f>> points = new zrf::Array<zrf::Vec3f>;
    zrf::ref<zrf::Array<zrf::Vec3f>> vectors = new zrf::Array<zrf::Vec3f>;
    zrf::ref<zrf::Array<zrf::Color3f>> colors = legend ? new zrf::Array<zrf::Color3f> : nullptr;
    points->reserve(static_cast<size_t>(count));
    vectors->reserve(static_cast<size_t>(count));
    if (colors.notNull()) {
        colors->reserve(static_cast<size_t>(count));
    }
    XQVector normal = m_computedParameters.GetNormal();
    normal.Normalize();
    const XQCutPlaneManager* manager = frameSet->GetCutPlaneManager();
    const XQFrame* frame = frameIndex >= 0 && frameIndex < frameSet->GetNumFrames() ? frameSet->GetFrame(frameIndex) : nullptr;
    const std::vector<XQPlane> clipping = manager ? manager->GetClippingPlanes(frameIndex, GetID(), frame) : std::vector<XQPlane>();
    for (int k = 0; k < count && k < m_grid->m_vectors->GetNumItems(); ++k) {
        XQVector v = (*m_grid->m_vectors)[k];
        const XQVector& point = m_grid->m_points[k];
        if (cutPlaneGridUndefined(v) || (v.x == 0.0 && v.y == 0.0 && v.z == 0.0)) {
            continue;
        }
        // An arrow is kept or dropped whole, judged by its grid point alone.
        if (XQCutPlaneManager::IsPointClipped(clipping, point)) {
            continue;
        }
        // Removes the normal component, then restores the original length. With normal z, (3, 0,
        // 4) of length 5 becomes (3, 0, 0) and then (5, 0, 0). A vector along the normal has no
        // direction left in the plane and stays zero, since the ratio is not formed.
        if (attributes.projectVectorsOnPlane) {
            const double length = v.Length();
            v -= normal * v.Dot(normal);
            const double projected = v.Length();
            if (projected > 0.0) {
                v *= length / projected;
            }
        }
        double length = v.Length();
        if (settings->IsFilteringEnabled() && !visible.ValueInRange(length)) {
            continue;
        }
        // Clamping changes the length and keeps the direction: with a range of 2 to 10, a vector
        // of length 20 is halved. A zero length is left out because it would be the divisor.
        if (settings->IsClampingEnabled() && length > 0.0) {
            if (length < clamp.GetMin()) {
                v *= clamp.GetMin() / length;
            } else if (length > clamp.GetMax()) {
                v *= clamp.GetMax() / length;
            }
        }
        v *= scale;
        // Points, vectors and colours are parallel arrays, so nothing may skip an entry from here
        // to the end of the loop body.
        points->add(zrf::Vec3f(static_cast<float>(point.x), static_cast<float>(point.y), static_cast<float>(point.z)));
        vectors->add(zrf::Vec3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)));
        if (colors.notNull()) {
            XQByteColor color;
            const double value = static_cast<double>(static_cast<float>((*m_grid->m_scalars)[k]));
            legend->GetColor(legend->GetTextureLevelIndex(value), &color);
            const XQRGBColor rgb(color);
            colors->add(zrf::Color3f(rgb.r, rgb.g, rgb.b));
        }
    }
    // Room was reserved for every grid point; this gives back what the skipped ones did not use.
    points->squeeze();
    vectors->squeeze();
    if (colors.notNull()) {
        colors->squeeze();
    }
    if (points->size() == 0) {
        return nullptr;
    }
    zrf::ref<zrf::DrawableVectors> drawable = new zrf::DrawableVectors("u_transformationMatrix", "u_color");
    const XQRGBColor single(settings->GetColor());
    drawable->setSingleColor(zrf::Color3f(single.r, single.g, single.b));
    drawable->setVectors(points.p(), vectors.p());
    if (colors.notNull()) {
        drawable->setColors(colors.p());
    }
    // One arrow shape serves all points; its head and shaft sizes are relative proportions.
    zrf::ArrowGenerator generator;
    generator.setHeadRelativeLength(static_cast<float>(settings->GetHeadRelativeLength()));
    generator.setHeadRelativeRadius(static_cast<float>(settings->GetHeadRelativeRadius()));
    generator.setShaftRelativeRadius(static_cast<float>(settings->GetShaftRelativeRadius()));
    zrf::GeometryBuilderTriangles builder;
    generator.generate(&builder);
    drawable->setGlyph(builder.trianglesUShort().p(), builder.vertices().p());

    zrf::ref<zrf::Part> part = XQDerivedDisplay::MakePart(drawable.p(), XQDerivedDisplay::Name("Cutplane RegGrid Vector ID: %1", GetID()));
    zrf::ref<zrf::Effect> effect = new zrf::Effect;
    if (XQZrfShaderProgramFactory* programs = frameSet->GetShaderProgramFactory()) {
        effect->setShaderProgram(programs->gocVectorDrawer().p());
    }
    // The grid vectors have their own uniform set, separate from the one used for the grid lines.
    // It must already exist here for the effect to receive it.
    if (m_gridVectorClippingUniforms.notNull()) {
        effect->setUniformsFromUniformSet(m_gridVectorClippingUniforms.p());
    }
    part->setEffect(effect.p());
    XQZrfPartSourceInfoWriter::writeCoreInfo(part.p(), XQ_ENTITY_CUTTING_PLANE, GetID(), -1, -1);
    return part;
}

// Joins neighbouring flagged points along both lattice directions and returns null if no two
// neighbours are flagged. Needs an existing grid.
zrf::ref<zrf::Part> XQDisplayCutPlane::MakeGridLinePart(XQFrameSet* frameSet) const
{
    const int numI = m_grid->m_numI;
    const int numJ = m_grid->m_numJ;
    const int count = m_grid->m_points.GetNumItems();
    // Unflagged points are included too, so that a grid index can serve directly as a vertex
    // index; the line indices simply never refer to them.
    zrf::ref<zrf::Array<zrf::Vec3f>> vertices = new zrf::Array<zrf::Vec3f>(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        const XQVector& p = m_grid->m_points[k];
        (*vertices)[static_cast<size_t>(k)] = zrf::Vec3f(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
    }
    zrf::ref<zrf::Array<unsigned int>> indices = new zrf::Array<unsigned int>;
    // Upper bound: each point starts at most two segments of two indices. A fully flagged 3 by 2
    // grid has 7 segments, so 14 indices out of 24 reserved.
    indices->reserve(4 * static_cast<size_t>(count));
    const XQUbyteArray& flags = m_grid->m_pointFlags;
    for (int i = 0; i < numI; ++i) {
        for (int j = 0; j < numJ; ++j) {
            const int k = i + numI * j;
            // The column test comes first because k + 1 after the last column is the first point
            // of the next row. Likewise, k + numI in the last row would lie past the end of the
            // flags.
            if (i < numI - 1 && flags[k] && flags[k + 1]) {
                indices->add(static_cast<unsigned int>(k));
                indices->add(static_cast<unsigned int>(k + 1));
            }
            if (j < numJ - 1 && flags[k] && flags[k + numI]) {
                indices->add(static_cast<unsigned int>(k));
                indices->add(static_cast<unsigned int>(k + numI));
            }
        }
    }
    if (indices->size() == 0) {
        return nullptr;
    }
    zrf::ref<zrf::PrimitiveSetIndexedUInt> set = new zrf::PrimitiveSetIndexedUInt(zrf::PT_LINES);
    set->setIndices(indices.p());
    zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->addPrimitiveSet(set.p());
    zrf::ref<zrf::Part> part = XQDerivedDisplay::MakePart(geo.p(), XQDerivedDisplay::Name("CutPlane ID: %1 - Grid Lines", GetID()));
    zrf::ref<zrf::Effect> effect = XQDerivedDisplay::MeshLineEffect(frameSet);
    if (m_clippingUniforms.notNull()) {
        effect->setUniformsFromUniformSet(m_clippingUniforms.p());
    }
    part->setEffect(effect.p());
    part->updateBoundingBox();
    return part;
}

// Tests the surface and line parts of each result against the ray. Results without a part are not
// tested but still advance the offsets.
bool XQDisplayCutPlane::Pick(const zrf::Ray& ray, XQPickResult* pickResult) const
{
    // Hits already in the pick result are left alone; only items from this index on are stamped
    // with this plane's ID and version.
    const int first = pickResult->GetNumItems();
    int triangleOffset = 0;
    int lineOffset = 0;
    bool hit = false;
    for (int i = 0; i < m_results.GetSize(); ++i) {
        const XQFeatureExtractionResult* result = m_results[i];
        if (!result) {
            continue;
        }
        if (const zrf::Part* part = GetSurfacePart(result)) {
            // In a line style the hit is sought on the result's source triangles rather than on
            // the geometry of the drawn part.
            if (IsLineStyle(*result)) {
                // The call stands before the || so that it still runs after an earlier hit; the
                // other way round, later results would add no items.
                hit = result->PickSourceTriangles(ray, pickResult, XQ_ENTITY_CUTTING_PLANE, triangleOffset) || hit;
            } else {
                hit = result->Pick(dynamic_cast<const zrf::DrawableGeo*>(part->drawable()), ray, pickResult,
                                   XQ_ENTITY_CUTTING_PLANE, triangleOffset) ||
                      hit;
            }
        }
        if (const zrf::Part* part = GetLinePart(result)) {
            hit = result->Pick(dynamic_cast<const zrf::DrawableGeo*>(part->drawable()), ray, pickResult,
                               XQ_ENTITY_CUTTING_PLANE, lineOffset) ||
                  hit;
        }
        // Offsets number triangles and lines across all results of the plane: if the first result
        // has 10 triangles, those of the second start at 10. They advance after the picks because
        // each result needs the total of those before it.
        triangleOffset += result->m_triangles.notNull() ? static_cast<int>(result->m_triangles->size() / 3) : 0;
        lineOffset += result->m_lines.notNull() ? static_cast<int>(result->m_lines->size() / 2) : 0;
    }
    XQDerivedDisplay::StampPickItems(pickResult, first, XQ_ENTITY_CUTTING_PLANE, GetID(), m_computedParameters.GetVersion());
    return hit;
}

/*
 * Finds which elements a scalar level cuts and places the points where it crosses their edges.
 * Per-node iso values are sorted once into side bytes, on the first call that needs them, and
 * EvaluateElement then reads those bytes; other mappings compare the values directly. Both ways
 * test against the level plus an absolute tolerance that is measured over the whole iso array and
 * cached. Setting a new relative tolerance drops the tolerance and the sides, and both are rebuilt
 * on next use. OnNodes makes a copy on chosen nodes that keeps the tolerance already measured.
 */
#include "LibUnstructGrid/Derived/XQIsoSurfaceIntersector.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The iso array is kept by pointer and must outlive this object. Arrays are matched by pointer
// too: equal contents in another array do not give the mapped scalar the iso scalar's ID. With a
// null iso array EvaluateElement reports no cut.
XQIsoSurfaceIntersector::XQIsoSurfaceIntersector(XQIsoSurfaceParameters const& params, XQRealArray const* isoScalars,
                                                 XQRealArray const* mappedScalars, XQFEMResultMappingType isoMapping,
                                                 XQFEMResultMappingType mappedScalarMapping,
                                                 XQVectorArray const* mappedVectors,
                                                 XQFEMResultMappingType mappedVectorMapping,
                                                 XQRealArray const* contourValues,
                                                 XQFEMResultMappingType contourMapping,
                                                 XQVectorArray const* nodeCoordinates, XQBox const* nodeBox)
    : XQSurfaceIntersector(mappedScalars == isoScalars ? params.GetIsoScalarID() : params.GetMapScalarID(),
                           mappedScalars, mappedScalarMapping, params.GetMapVectorID(), mappedVectors,
                           mappedVectorMapping, params.GetContourLinesID(), contourValues, contourMapping,
                           nodeCoordinates, nodeBox),
      m_isoValue(params.GetIsoScalarValue()),
      m_isoScalars(isoScalars),
      m_isoScalarID(params.GetIsoScalarID()),
      m_isoMapping(isoMapping),
      m_normalContribution(0.0, 0.0, 0.0)
{
    if (isoScalars) {
        AddPrefetchArray(isoScalars->GetData(), sizeof(double), isoScalars->GetNumItems(), isoMapping);
    }
}

// The tolerance is taken over as an absolute number, and the source measures it now if it has not
// yet. Measuring again on the gathered values could miss the largest one: with level 5 and
// relative tolerance 1e-6, values up to 1000 give 1e-3, but nodes reaching only 10 would give 1e-5
// and sort corners differently. The side bytes are left out because they are indexed by the
// source's nodes.
XQIsoSurfaceIntersector::XQIsoSurfaceIntersector(XQIsoSurfaceIntersector const& from, int const* nodes, int count)
    : XQSurfaceIntersector(from, nodes, count),
      m_isoValue(from.m_isoValue),
      m_isoScalars(Gathered(from.m_isoScalars, from.m_isoMapping)),
      m_isoScalarID(from.m_isoScalarID),
      m_isoMapping(from.m_isoMapping),
      m_normalContribution(from.m_normalContribution),
      m_relativeTolerance(from.m_relativeTolerance),
      m_levelTolerance(from.GetLevelTolerance())
{
    // The mapped and contour values are the level itself where they are the iso values.
    if (from.m_mappedScalars == from.m_isoScalars) {
        // PlaceOnEdge recognises shared values by pointer, so the copy must point at its own
        // gathered iso array. Otherwise it would interpolate where the source writes the exact
        // level.
        m_mappedScalars = m_isoScalars;
    }
    if (from.m_contourValues == from.m_isoScalars) {
        m_contourValues = m_isoScalars;
    }
    // A node record needs one value per node, which only a per-node iso array has.
    GatherNodeRecords(m_isoMapping == XQFEM_RESMAPPING_NODES ? m_isoScalars : nullptr);
}

XQIsoSurfaceIntersector::~XQIsoSurfaceIntersector() = default;

std::unique_ptr<XQSurfaceIntersector> XQIsoSurfaceIntersector::OnNodes(int const* nodes, int count) const
{
    // std::make_unique cannot reach the private constructor, hence the plain new.
    return std::unique_ptr<XQSurfaceIntersector>(new XQIsoSurfaceIntersector(*this, nodes, count));
}

// The scale starts at the level's magnitude and grows to the largest defined iso magnitude. With
// relative tolerance 1e-6, level 50 and values from -200 to 100, the scale is 200 and the result
// 2e-4.
double XQIsoSurfaceIntersector::GetLevelTolerance() const
{
    // Negative means not measured yet; 0 is a valid cached result.
    if (m_levelTolerance >= 0.0) {
        return m_levelTolerance;
    }
    double scale = std::fabs(m_isoValue);
    if (m_relativeTolerance > 0.0 && m_isoScalars) {
        const int numValues = m_isoScalars->GetNumItems();
        double const* values = m_isoScalars->GetData();
        // Four running maxima: the loop is bound by the compare chain otherwise.
        double largest[4] = {scale, scale, scale, scale};
        int i = 0;
        for (; i + 4 <= numValues; i += 4) {
            for (int k = 0; k < 4; ++k) {
                const double a = std::fabs(values[i + k]);
                // NaN fails the first compare and an undefined or infinite value the second, so
                // neither enters the scale.
                largest[k] = a > largest[k] && a <= 1e308 ? a : largest[k];
            }
        }
        for (; i < numValues; ++i) {
            const double a = std::fabs(values[i]);
            largest[0] = a > largest[0] && a <= 1e308 ? a : largest[0];
        }
        scale = std::max(std::max(largest[0], largest[1]), std::max(largest[2], largest[3]));
    }
    m_levelTolerance = m_relativeTolerance > 0.0 ? m_relativeTolerance * scale : 0.0;
    return m_levelTolerance;
}

namespace {

// Values classified per block in the pass that also measures the tolerance's scale.
constexpr int CLASSIFY_BLOCK = 1024;

// Sides of count values against upper (0 at or below, 1 above, 2 undefined, that is above 1e308), with
// upper at most 1e308.
void ClassifyValues(double const* values, int count, double upper, unsigned char* sides)
{
    // An undefined value lies above the level too, so the sum is its side.
    for (int i = 0; i < count; ++i) {
        const double v = values[i];
        // NaN fails both compares and gets side 0. With upper 5, the values 5, 7 and infinity give
        // 0, 1 and 1 + 1 = 2.
        sides[i] = static_cast<unsigned char>((v > upper ? 1 : 0) + (v > 1e308 ? 1 : 0));
    }
}

#if defined(__SSE2__)
// ClassifyValues on 16 values.
inline void ClassifySixteen(double const* values, __m128d upper, __m128d undefined, unsigned char* sides)
{
    __m128i words[4];
    for (int w = 0; w < 4; ++w) {
        __m128i sums[2];
        for (int h = 0; h < 2; ++h) {
            const __m128d v = _mm_loadu_pd(values + 4 * w + 2 * h);
            // Each compare gives -1 per lane where it holds: the sum is minus the side.
            sums[h] = _mm_add_epi64(_mm_castpd_si128(_mm_cmpgt_pd(v, upper)),
                                    _mm_castpd_si128(_mm_cmpgt_pd(v, undefined)));
        }
        // Keeps the low half of each 64-bit lane, in input order. That half holds the whole sum,
        // which is 0, -1 or -2.
        words[w] = _mm_castps_si128(
            _mm_shuffle_ps(_mm_castsi128_ps(sums[0]), _mm_castsi128_ps(sums[1]), _MM_SHUFFLE(2, 0, 2, 0)));
    }
    // Numbers this small pass the signed saturating packs unchanged; the subtraction then turns 0,
    // -1 and -2 into sides 0, 1 and 2.
    const __m128i bytes =
        _mm_packs_epi16(_mm_packs_epi32(words[0], words[1]), _mm_packs_epi32(words[2], words[3]));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sides), _mm_sub_epi8(_mm_setzero_si128(), bytes));
}
#endif

} // namespace

// The tolerance is known only after the last value is seen, but it can only raise the threshold.
// Sides taken against the bare level can therefore be wrong only for values above the level and
// within the tolerance, and a second look at their blocks settles those. ClassifyNodes must size
// m_nodeSides first, because the bytes are written through its raw pointer.
bool XQIsoSurfaceIntersector::ClassifyMeasuring() const
{
#if defined(__SSE2__)
    const int numValues = m_isoScalars->GetNumItems();
    double const* values = m_isoScalars->GetData();
    const double level = m_isoValue;
    // The negated test also turns away a NaN level, and the 1e300 bound keeps the level under the
    // 1e308 that the summed compares require.
    if (!(m_levelTolerance < 0.0 && m_relativeTolerance > 0.0 && std::fabs(level) <= 1e300)) {
        return false;
    }
    unsigned char* sides = m_nodeSides.data();
    // Sides against the level itself, the largest defined magnitude, and per block the least value above
    // the level: only a block whose least value above lies within the tolerance is classified again.
    const __m128d upper = _mm_set1_pd(level);
    const __m128d undefined = _mm_set1_pd(1e308);
    const __m128d noSign = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
    const __m128d infinity = _mm_set1_pd(HUGE_VAL);
    __m128d largest = _mm_set1_pd(std::fabs(level));
    // Rounds up: 2500 values give (2500 + 1023) / 1024 = 3 blocks, the last with 452 values.
    const int numBlocks = (numValues + CLASSIFY_BLOCK - 1) / CLASSIFY_BLOCK;
    std::vector<double> leastAbove(static_cast<size_t>(numBlocks), HUGE_VAL);
    for (int block = 0; block < numBlocks; ++block) {
        const int first = block * CLASSIFY_BLOCK;
        const int end = std::min(numValues, first + CLASSIFY_BLOCK);
        __m128d least = infinity;
        int i = first;
        // The block size is a multiple of 16, so only a shorter last block leaves values to the
        // scalar loop: 452 = 28 * 16 + 4.
        for (; i + 16 <= end; i += 16) {
            ClassifySixteen(values + i, upper, undefined, sides + i);
            for (int k = 0; k < 16; k += 2) {
                const __m128d v = _mm_loadu_pd(values + i + k);
                const __m128d a = _mm_and_pd(v, noSign);
                // A magnitude counts when defined (NaN compares false and counts as 0).
                largest = _mm_max_pd(largest, _mm_and_pd(a, _mm_cmple_pd(a, undefined)));
                const __m128d above = _mm_cmpgt_pd(v, upper);
                // Lanes not above the level, NaN included, become infinity and cannot win the
                // minimum.
                least = _mm_min_pd(least, _mm_or_pd(_mm_and_pd(above, v), _mm_andnot_pd(above, infinity)));
            }
        }
        double lanes[2];
        _mm_storeu_pd(lanes, least);
        double blockLeast = std::min(lanes[0], lanes[1]);
        for (; i < end; ++i) {
            const double v = values[i];
            sides[i] = static_cast<unsigned char>((v > level ? 1 : 0) + (v > 1e308 ? 1 : 0));
            const double a = std::fabs(v);
            if (a <= 1e308) {
                largest = _mm_max_pd(largest, _mm_set1_pd(a));
            }
            if (v > level) {
                blockLeast = std::min(blockLeast, v);
            }
        }
        leastAbove[static_cast<size_t>(block)] = blockLeast;
    }
    double lanes[2];
    _mm_storeu_pd(lanes, largest);
    // This fills the cache with the same product GetLevelTolerance forms, so later calls there
    // return at once.
    m_levelTolerance = m_relativeTolerance * std::max(lanes[0], lanes[1]);
    const double level2 = m_isoValue + m_levelTolerance;
    // Beyond 1e308 the sum no longer works, since an undefined value need not exceed the
    // threshold. Undefined is tested first, and values up to 1e308 all get side 0.
    if (level2 > 1e308) {
        for (int i = 0; i < numValues; ++i) {
            sides[i] = values[i] > 1e308 ? 2 : (values[i] > level2 ? 1 : 0);
        }
        return true;
    }
    for (int block = 0; block < numBlocks; ++block) {
        // With level 100, largest magnitude 1000 and relative tolerance 1e-3, level2 is 101. A
        // block whose least value above is 100.5 is sorted again and that value drops to side 0; a
        // block whose least is 102 keeps its sides.
        if (leastAbove[static_cast<size_t>(block)] <= level2) {
            const int first = block * CLASSIFY_BLOCK;
            ClassifyValues(values + first, std::min(numValues, first + CLASSIFY_BLOCK) - first, level2, sides + first);
        }
    }
    return true;
#else
    return false;
#endif
}

void XQIsoSurfaceIntersector::ClassifyNodes() const
{
    const int numValues = m_isoScalars->GetNumItems();
    double const* values = m_isoScalars->GetData();
    m_nodeSides.Resize(numValues);
    if (ClassifyMeasuring()) {
        return;
    }
    // Measures the tolerance in a pass of its own if it is still missing.
    const double upper = m_isoValue + GetLevelTolerance();
    unsigned char* sides = m_nodeSides.data();
    if (upper <= 1e308) {
        ClassifyValues(values, numValues, upper, sides);
        return;
    }
    // Reached when the threshold passes 1e308 or is NaN, where ClassifyValues does not apply.
    for (int i = 0; i < numValues; ++i) {
        const double v = values[i];
        sides[i] = v > 1e308 ? 2 : (v > upper ? 1 : 0);
    }
}

// Gives null and count 0 when the iso scalar is missing, empty or not per node. The bytes belong
// to this object, so a caller must not keep the pointer across SetLevelTolerance, which clears
// them.
unsigned char const* XQIsoSurfaceIntersector::GetNodeSides(int* count) const
{
    const int numValues = m_isoScalars && m_isoMapping == XQFEM_RESMAPPING_NODES ? m_isoScalars->GetNumItems() : 0;
    if (count) {
        *count = numValues;
    }
    if (numValues == 0) {
        return nullptr;
    }
    // Only the size shows whether the sides are built, so the iso values must not change while
    // sides exist.
    if (m_nodeSides.size() != static_cast<size_t>(numValues)) {
        ClassifyNodes();
    }
    return m_nodeSides.data();
}

int XQIsoSurfaceIntersector::EvaluateElement(XQDataFEMElements const& elements, int e, int* cutEdgeMask,
                                             XQUbyteArray* cutEdges) const
{
    if (!m_isoScalars) {
        return 0;
    }
    const int numCorners = NumCorners(elements, e);
    int const* nodes = elements.GetElementNodes(e);
    double const* values = m_isoScalars->GetData();
    const int numValues = m_isoScalars->GetNumItems();
    const double level = m_isoValue;

    // Corner values by the mapping: of the corner's node, of the element, or at the corner's connectivity
    // position. An element touching an undefined value is never cut.
    unsigned char above[256];
    int numAbove = 0;
    if (m_isoMapping == XQFEM_RESMAPPING_NODES) {
        if (m_nodeSides.size() != static_cast<size_t>(numValues)) {
            ClassifyNodes();
        }
        unsigned char const* sides = m_nodeSides.data();
        for (int i = 0; i < numCorners; ++i) {
            const int index = nodes[i];
            // A node outside the array counts like an undefined value: the whole element is
            // skipped.
            if (index < 0 || index >= numValues || sides[index] > 1) {
                return 0;
            }
            above[i] = sides[index];
            numAbove += above[i];
        }
    } else {
        const double upper = level + GetLevelTolerance();
        // Step 0 makes every corner read the element's one value, so all fall on one side and the
        // element is never cut. Otherwise the corners read a run: start 40 with 8 corners reads 40
        // to 47 and needs at least 48 values.
        const int start = m_isoMapping == XQFEM_RESMAPPING_ELEMENT ? e : elements.GetElementStart(e);
        const int step = m_isoMapping == XQFEM_RESMAPPING_ELEMENT ? 0 : 1;
        if (start < 0 || start + step * (numCorners - 1) >= numValues) {
            return 0;
        }
        for (int i = 0; i < numCorners; ++i) {
            const double v = values[start + step * i];
            if (v > 1e308) {
                return 0;
            }
            above[i] = v > upper ? 1 : 0;
            numAbove += above[i];
        }
    }
    // Corners all on one side mean no crossing; with eight corners, counts of 1 to 7 go on.
    if (numAbove == 0 || numAbove == numCorners) {
        if (cutEdgeMask) {
            *cutEdgeMask = 0;
        }
        return 0;
    }
    return CollectCutEdges(elements, e, above, numCorners, cutEdgeMask, cutEdges);
}

void XQIsoSurfaceIntersector::IntersectEdge(int node0, int node1, int e, int elementNode0, int elementNode1,
                                            XQVector* position, double* mappedScalar, XQVector* mappedVector,
                                            double* contourValue, XQVector* normal, double* edgeParameter) const
{
    // Sharing the inline body keeps virtual calls and direct calls on the same cut point.
    PlaceOnEdge(node0, node1, e, elementNode0, elementNode1, position, mappedScalar, mappedVector, contourValue,
                normal, edgeParameter);
}

bool XQIsoSurfaceIntersector::ValidateVertex(int nodeIndex, int scalarIndex, int contourIndex) const
{
    if (!XQSurfaceIntersector::ValidateVertex(nodeIndex, scalarIndex, contourIndex)) {
        return false;
    }
    // The null test must come before the item count is read.
    return m_isoScalars && scalarIndex >= 0 && scalarIndex < m_isoScalars->GetNumItems();
}

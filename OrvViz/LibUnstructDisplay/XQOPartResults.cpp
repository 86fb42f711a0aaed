/*
 * Holds the per-part results a display part carries (scalars, vectors, element results,
 * displacements) and turns scalar values into contour line segments and sets or user properties
 * into colour indices. The result classes share reference-counted data objects and replace them
 * through one helper, and interpolation builds new data from two time steps or states. Contouring
 * runs twice over the same triangles: the first pass counts segments and charges them against an
 * optional limit, the second writes them into arrays sized from that count. Contour line objects
 * also report the segments they hold to a work budget, so each change of their vertex arrays is
 * followed by a new charge. Item colouring first gives elements a colour index and then hands it
 * on to the polygons made from them, with 0 meaning no colour.
 */
#include "LibUnstructDisplay/XQOPartResults.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOSparseArray.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQIntIndexArray.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataPartElementResult.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQItemType.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Swaps the reference held in member for one on value. Callers pass null to clear the member, so
// both null and non-null values go through here.
template <class T>
void partResultsReplace(T*& member, T* value)
{
    // Setting the same object again must do nothing: the release below could drop the last
    // reference and delete the object before it is referenced again.
    if (member == value) {
        return;
    }
    XQRefCountClass::SafeRelease(member);
    member = value;
    XQRefCountClass::SafeAddRef(member);
}

// Drops the result's data, then, when a and b both have data, sets new data a + (b - a) * factor. The data
// pointers are read after the drop, so a result may be interpolated from itself.
template <class Data, class SetData>
void partResultsInterpolate(Data* const& a, Data* const& b, double factor, SetData setData)
{
    // a and b are references to the pointers themselves, so when the target is also a source this
    // call makes that source null, the test below fails and the target ends up without data.
    setData(nullptr);
    if (a && b) {
        // The local reference keeps the new data alive until setData has taken its own, and lets
        // go of it at the end of the block.
        zrf::ref<Data> data = new Data;
        data->CreateInterpolatedResult(*a, *b, factor);
        setData(data.p());
    }
}

// The contour values and the level values recorded with their segments.
struct PartResultsContourLevels
{
    // Both arrays are indexed by level. values decides where a line is drawn, recorded is what is
    // stored with each segment; they differ only for levels taken from the legend.
    std::vector<double> values;
    std::vector<double> recorded;
    // Values in ascending order: a triangle then visits only the levels within its range.
    bool ascending = false;
};

// A count of 0 or more in the settings is used as it stands, but needs a legend for its range. A
// negative count asks for the boundaries between the legend's levels: 5 levels have 4 boundaries,
// and fewer than 2 levels have none.
int partResultsLevelCount(const XQScalarSettings& settings, const XQColorLegend* legend)
{
    const int n = settings.GetContourLines().GetNumLevels();
    if (n >= 0) {
        return legend ? n : 0;
    }
    if (!legend || legend->GetMode() != XQ_LEGEND_LEVELS || legend->GetNumLevels() < 2) {
        return 0;
    }
    return legend->GetNumLevels() - 1;
}

// False when there are no levels to draw, and, with the limit's refusal set, when there are more levels than
// segments left: the level values are not made then.
bool partResultsPrepareLevels(const XQScalarSettings& settings, const XQColorLegend* legend,
                              PartResultsContourLevels* levels, XQContourSegmentLimit* limit)
{
    const int n = partResultsLevelCount(settings, legend);
    const bool fromLegend = settings.GetContourLines().GetNumLevels() < 0;
    if (n < 1 || !legend) {
        return false;
    }
    // Each level could cost at least a segment, so a count above what is left is refused before
    // memory is reserved for it. A refusal made earlier with the same limit also stops the work
    // here.
    if (limit && (limit->refused || n > limit->left)) {
        limit->refused = true;
        return false;
    }
    const double min = legend->GetRange().GetMin();
    const double max = legend->GetRange().GetMax();
    // Evenly spaced levels start at the minimum and stop one step short of the maximum: a range of
    // 0 to 10 with 5 levels gives 0, 2, 4, 6 and 8.
    const double step = (max - min) / n;
    const double fraction = static_cast<double>(0.99f);
    levels->values.reserve(static_cast<size_t>(n));
    levels->recorded.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (fromLegend && i < legend->GetNumLevels()) {
            const XQRealRange& range = legend->GetLevel(i).GetRange();
            // The line lies on the upper end of the legend level. The last legend level is not
            // reached, as n is one less than the number of levels.
            levels->values.push_back(range.GetMax());
            // The recorded value is kept just inside the level, so that it belongs to this level
            // and not to the next one that begins at the same value. A level from 10 to 20 draws
            // its line at 20 and records about 19.9.
            levels->recorded.push_back(range.GetMin() + fraction * (range.GetMax() - range.GetMin()));
        } else {
            levels->values.push_back(min + i * step);
            levels->recorded.push_back(min + i * step);
        }
    }
    // A legend may run downwards or have levels in mixed order. The binary searches are valid only
    // for sorted values, so other orders use a full scan.
    levels->ascending = std::is_sorted(levels->values.begin(), levels->values.end());
    return true;
}

// The segment where the value v crosses one triangle whose values span [lo, hi].
void partResultsContourLevel(const XQVector* p, const double* a, double v, double recorded, XQVectorArray* outVertices,
                             XQRealArray* outLevels)
{
    // Corner pairs of the three edges, taken in turn around the triangle.
    static const int edges[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    XQVector points[2];
    int found = 0;
    for (int e = 0; e < 3 && found < 2; ++e) {
        const int j = edges[e][0];
        const int k = edges[e][1];
        const double mn = std::min(a[j], a[k]);
        const double mx = std::max(a[j], a[k]);
        // The upper end is left out so that a corner lying exactly on the level is not found by
        // both of its edges when the level passes through it. With corner values 0, 5, 10 and
        // level 5, edge 0-1 is skipped, edge 1-2 gives corner 1 and edge 2-0 gives its midpoint.
        // It also means that a level equal to the highest corner draws nothing.
        if (!(mn <= v && v < mx)) {
            continue;
        }
        // The two ends are nearly equal and the level lies between them, so the whole edge becomes
        // the segment. This avoids dividing by a tiny difference, and returning at once keeps the
        // triangle to one segment for this level.
        if (XQFeq(mn, mx, XQ_DOUBLE_TOLERANCE)) {
            outVertices->AddGrow(p[j]);
            outVertices->AddGrow(p[k]);
            outLevels->AddGrow(recorded);
            return;
        }
        // Linear position along the edge from j to k: values 2 and 6 with level 3 give s = 0.25, a
        // quarter of the way from j.
        const double s = (v - a[j]) / (a[k] - a[j]);
        points[found++] = p[j] + (p[k] - p[j]) * s;
    }
    // A segment needs both ends; a single crossing is dropped so that vertices stay in pairs and
    // match one level each.
    if (found == 2) {
        outVertices->AddGrow(points[0]);
        outVertices->AddGrow(points[1]);
        outLevels->AddGrow(recorded);
    }
}

// The levels one triangle visits: those within the range of its corner values, none when a corner's value is
// undefined. visit(l) is called for each, in order; returns how many.
template <class Visit>
int64_t partResultsVisitLevels(const double* a, const PartResultsContourLevels& levels, Visit visit)
{
    // Undefined values are recognised by their size, above 1e308. One such corner rules out the
    // whole triangle, since its edges could not be interpolated.
    if (a[0] > 1e308 || a[1] > 1e308 || a[2] > 1e308) {
        return 0;
    }
    const double lo = std::min(a[0], std::min(a[1], a[2]));
    const double hi = std::max(a[0], std::max(a[1], a[2]));
    const std::vector<double>& values = levels.values;
    int64_t visited = 0;
    size_t l = 0;
    if (levels.ascending) {
        // Skips straight to the first level not below the lowest corner.
        l = static_cast<size_t>(std::lower_bound(values.begin(), values.end(), lo) - values.begin());
    }
    for (; l < values.size(); ++l) {
        const double v = values[l];
        // In ascending order no later level can be within the range either. Written as a negation,
        // the test also stops when hi is not a number.
        if (levels.ascending && !(v <= hi)) {
            break;
        }
        // Needed for levels that are not ascending, where the loop goes over all of them and
        // neither the search nor the break has narrowed the run.
        if (v >= lo && v <= hi) {
            visit(l);
            ++visited;
        }
    }
    return visited;
}

// The most segments the levels make on one triangle (each level visited makes at most one).
int64_t partResultsCountTriangle(const double* a, const PartResultsContourLevels& levels)
{
    // Without sorted levels there is no run to search for, so the levels are visited one by one
    // with a visitor that does nothing but be counted.
    if (!levels.ascending) {
        return partResultsVisitLevels(a, levels, [](size_t) {});
    }
    if (a[0] > 1e308 || a[1] > 1e308 || a[2] > 1e308) {
        return 0;
    }
    // Ascending levels: the visited ones are the run within [lo, hi], found by two searches.
    const double lo = std::min(a[0], std::min(a[1], a[2]));
    const double hi = std::max(a[0], std::max(a[1], a[2]));
    // Comparisons with NaN are false, so without this test the first search would stop at the
    // beginning and the second at the end, and every level would be counted.
    if (!(lo <= hi)) {
        // A value that is not a number crosses no level.
        return 0;
    }
    const std::vector<double>& values = levels.values;
    // With levels 0, 2, 4, 6, 8 and corners 1, 3, 6 the run is 2, 4, 6, so 3 is returned. Level 6
    // only touches the highest corner and makes no segment, which is why the count is an upper
    // bound and the outputs are shrunk afterwards.
    const auto first = std::lower_bound(values.begin(), values.end(), lo);
    const auto last = std::upper_bound(first, values.end(), hi);
    return static_cast<int64_t>(last - first);
}

// The segments of every level crossing one triangle.
void partResultsContourTriangle(const XQVector* p, const double* a, const PartResultsContourLevels& levels,
                                XQVectorArray* outVertices, XQRealArray* outLevels)
{
    // Uses the same range rule as the count, so the segments added cannot outnumber those room was
    // made for.
    partResultsVisitLevels(a, levels, [&](size_t l) {
        partResultsContourLevel(p, a, levels.values[l], levels.recorded[l], outVertices, outLevels);
    });
}

// Takes counted segments from the limit: false, with the refusal set, when more were counted than were left.
bool partResultsTakeSegments(int64_t counted, XQContourSegmentLimit* limit)
{
    if (!limit) {
        return true;
    }
    // Requests are added up even when they are refused, so asked can grow beyond what was granted.
    limit->asked += counted;
    // All or nothing: with 100 left, a count of 120 is refused and left stays 100. The refusal
    // then sticks, so a later count of 10 is refused too.
    if (limit->refused || counted > limit->left) {
        limit->refused = true;
        return false;
    }
    limit->left -= counted;
    return true;
}

// Room for exactly the segments counted, so that adding them never copies the arrays.
void partResultsPrepareOutputs(int64_t segments, XQVectorArray* outVertices, XQRealArray* outLevels)
{
    // Emptied first, so the new arrays start at item 0. A segment has two vertices but one level,
    // hence the different sizes. The caller must have checked that twice the segment count fits in
    // an int.
    outVertices->SetNumItems(0);
    outLevels->SetNumItems(0);
    outVertices->Realloc(static_cast<int>(2 * segments));
    outLevels->Realloc(static_cast<int>(segments));
}

// Gives back the room that the upper-bound count reserved but no segment used. After a refusal the
// arrays are empty, so their storage shrinks to nothing.
void partResultsShrinkOutputs(XQVectorArray* outVertices, XQRealArray* outLevels)
{
    outVertices->Realloc(outVertices->GetNumItems());
    outLevels->Realloc(outLevels->GetNumItems());
}

// Takes over old, which must come from new[] or be null, and returns the array to use in its
// place. An array of the right size is returned with its old contents, so callers must fill it
// themselves.
unsigned short* partResultsAllocColors(unsigned short* old, int* oldCount, int count)
{
    if (old && *oldCount == count) {
        return old;
    }
    // A different size needs a new array. The caller must store the returned pointer, as the one
    // passed in is no longer valid; for a count of 0 or less that pointer is null.
    delete[] old;
    *oldCount = count;
    return count > 0 ? new unsigned short[static_cast<size_t>(count)]() : nullptr;
}

// The sets an item colouring visits, in visiting order: the visible (or hidden) sets by index, else all.
std::vector<int> partResultsSetsToVisit(const XQPart* part, const XQDataSetManager* sets)
{
    // Visiting order matters to the callers: the first set that gives an element a colour keeps
    // it.
    std::vector<int> visit;
    const XQFrameSet* frameSet = part->GetParentFrameSet();
    const XQFrameGenerator* generator = frameSet ? frameSet->GetGenerator() : nullptr;
    const int mode = generator ? generator->m_visibleSetMode : 0;
    XQIntArray listed;
    if (generator) {
        generator->GetVisibleSetIDs(&listed);
    }
    // In mode 2 the list is turned into its complement: with sets 1, 2, 3 and 2 listed, sets 1 and
    // 3 are visited.
    if (mode == 2) {
        XQIntArray hidden;
        for (int i = 0; i < sets->GetNumSets(); ++i) {
            const XQDataSet* set = sets->GetSet(i);
            if (set && listed.Find(set->GetID()) < 0) {
                hidden.AddGrow(set->GetID());
            }
        }
        listed = hidden;
    }
    // Mode 0, a missing generator or an empty list, including an empty complement, all lead to
    // visiting every set.
    if (listed.GetNumItems() > 0 && mode != 0) {
        for (int i = 0; i < listed.GetNumItems(); ++i) {
            // Listed IDs that match no set in this manager are dropped here.
            const int index = sets->GetSetIndex(listed[i]);
            if (index >= 0) {
                visit.push_back(index);
            }
        }
        // Sorting by index makes the winner among overlapping sets depend on the manager's order,
        // not on the order in which the IDs were listed.
        std::sort(visit.begin(), visit.end());
    } else {
        for (int i = 0; i < sets->GetNumSets(); ++i) {
            visit.push_back(i);
        }
    }
    return visit;
}

// Colours the elements of the part by the first visited element set that holds them. setColor(e, index)
// stores a colour when the element has none yet.
template <class Store>
void partResultsColorBySets(const XQPart* part, const XQColorLegend* legend, const XQDatabase* database, Store store)
{
    const XQDataSetManager* sets = database ? database->GetSetManager() : nullptr;
    if (!sets) {
        return;
    }
    XQIntIndexArray levelIDs;
    if (legend) {
        // Legend levels stand for sets here: the level ID is compared with the set ID. The IDs are
        // added in level order, so a position in this array is also a level index.
        for (int i = 0; i < legend->GetNumLevels(); ++i) {
            levelIDs.AddGrow(legend->GetLevel(i).GetLevelID());
        }
        // The index must be built after the last ID is added and before the binary searches below.
        levelIDs.IndexSort();
    }
    const XQDataFEMPart* dataPart = part->GetDataPart();
    const int geometryID = dataPart->GetGeometryID();
    const int partID = dataPart->GetID();
    for (int index : partResultsSetsToVisit(part, sets)) {
        const XQDataSet* set = sets->GetSet(index);
        if (!set || set->GetType() != XQ_ITEM_ELEMENT) {
            continue;
        }
        // Stays -1 when there is no legend or it has no levels, so the search is not run on an
        // empty array.
        const int level = levelIDs.GetNumItems() > 0 ? levelIDs.IndexBinSearch(set->GetID()) : -1;
        // A set without a legend level gets 0, which the stores treat as not coloured: a later set
        // holding the same element can still colour it.
        const unsigned short color = legend && level >= 0 ? legend->GetColorIndex(level) : 0;
        for (int i = 0; i < set->GetNumItems(); ++i) {
            const XQDataSetItem& item = set->Get(i);
            // A set can hold elements from several parts and geometries, and element indices are
            // local to a part, so both IDs must match before the index is used.
            if (item.GetGeometryID() == geometryID && item.GetPartID() == partID) {
                store(item.GetElementIndex(), color);
            }
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// XQPartScalarResult

XQPartScalarResult::XQPartScalarResult() = default;

XQPartScalarResult::~XQPartScalarResult()
{
    SafeRelease(m_data);
}

// The data is shared by reference, not copied. Null clears it.
void XQPartScalarResult::SetDataScalarPart(XQDataPartScalarResult* data)
{
    partResultsReplace(m_data, data);
}

XQFEMResultMappingType XQPartScalarResult::GetResultMappingType() const
{
    return m_data ? m_data->GetResultMapping() : XQFEM_RESMAPPING_UNKNOWN;
}

void XQPartScalarResult::CreateInterpolatedResult(const XQPartScalarResult& a, const XQPartScalarResult& b, double factor)
{
    // The ID follows a even when one side has no data and the result ends up empty.
    m_id = a.m_id;
    partResultsInterpolate(a.m_data, b.m_data, factor, [this](XQDataPartScalarResult* data) { SetDataScalarPart(data); });
}

// Scales b up from zero by interpolating between a zero-filled copy of it and b itself: a value of
// 8 with factor 0.25 becomes 2.
void XQPartScalarResult::CreateInterpolatedResultFromZero(const XQPartScalarResult& b, double factor)
{
    SetDataScalarPart(nullptr);
    m_id = b.m_id;
    if (!b.m_data) {
        return;
    }
    zrf::ref<XQPartScalarResult> zero = new XQPartScalarResult;
    zrf::ref<XQDataPartScalarResult> zeroData = new XQDataPartScalarResult;
    // Copying b first gives the zero data the same number of values as b, which are then
    // overwritten, and the same mapping is set so that the two ends correspond item by item.
    zeroData->Copy(*b.m_data);
    zeroData->SetAllValues(0.0);
    zeroData->SetResultMapping(b.m_data->GetResultMapping());
    zero->SetDataScalarPart(zeroData.p());
    // The interpolation below takes its ID from its first argument, so the zero result has to
    // carry b's ID.
    zero->SetID(b.m_id);
    CreateInterpolatedResult(*zero, b, factor);
}

// ---------------------------------------------------------------------------------------------------------
// XQPartVectorResult

XQPartVectorResult::XQPartVectorResult() = default;

XQPartVectorResult::~XQPartVectorResult()
{
    SafeRelease(m_data);
}

void XQPartVectorResult::SetDataVectorPart(XQDataPartVectorResult* data)
{
    partResultsReplace(m_data, data);
}

XQFEMResultMappingType XQPartVectorResult::GetResultMappingType() const
{
    return m_data ? m_data->GetResultMapping() : XQFEM_RESMAPPING_UNKNOWN;
}

const XQVectorArray* XQPartVectorResult::GetVectorArray() const
{
    return m_data ? m_data->GetVectors() : nullptr;
}

// Returns the stored vectors when the mapping asked for is their own, and node averages when nodes
// are asked for but the vectors are stored otherwise. Other combinations have no conversion and
// give null.
const XQVectorArray* XQPartVectorResult::GetVectorArray(XQFEMResultMappingType mapping) const
{
    if (!m_data) {
        return nullptr;
    }
    if (mapping == m_data->GetResultMapping()) {
        return m_data->GetVectors();
    }
    return mapping == XQFEM_RESMAPPING_NODES ? m_data->GetNodeAverageResults() : nullptr;
}

const XQVectorArray* XQPartVectorResult::GetNodeAverageVectorArray() const
{
    return m_data ? m_data->GetNodeAverageResults() : nullptr;
}

// Works as for scalars: the ID comes from a, and the result is left without data unless both sides
// have some.
void XQPartVectorResult::CreateInterpolatedResult(const XQPartVectorResult& a, const XQPartVectorResult& b, double factor)
{
    m_id = a.m_id;
    partResultsInterpolate(a.m_data, b.m_data, factor, [this](XQDataPartVectorResult* data) { SetDataVectorPart(data); });
}

// ---------------------------------------------------------------------------------------------------------
// XQPartElementResult

XQPartElementResult::XQPartElementResult() = default;

XQPartElementResult::~XQPartElementResult()
{
    SafeRelease(m_data);
}

void XQPartElementResult::SetDataElementResultPart(XQDataPartElementResult* data)
{
    partResultsReplace(m_data, data);
}

// Returns false without touching the range when there is no data.
bool XQPartElementResult::GetMinMax1D(XQRealRange* range) const
{
    return m_data && m_data->GetMinMax1D(range);
}

bool XQPartElementResult::GetMinMax3D(XQRealRange* range) const
{
    return m_data && m_data->GetMinMax3D(range);
}

// ---------------------------------------------------------------------------------------------------------
// XQPartDisplacements

XQPartDisplacements::XQPartDisplacements() = default;

XQPartDisplacements::~XQPartDisplacements()
{
    SafeRelease(m_data);
}

void XQPartDisplacements::SetDataPart(XQDataPartDisplacements* data)
{
    partResultsReplace(m_data, data);
}

XQNodes* XQPartDisplacements::GetNodes()
{
    return m_data ? m_data->GetNodes() : nullptr;
}

const XQNodes* XQPartDisplacements::GetNodes() const
{
    return m_data ? m_data->GetNodes() : nullptr;
}

void XQPartDisplacements::CreateInterpolatedDisplacements(const XQNodes& from, const XQNodes& to, double factor,
                                                          double scaleFactor)
{
    zrf::ref<XQDataPartDisplacements> data = new XQDataPartDisplacements;
    // The scale factor is stored with the new data as given; it is not interpolated.
    data->SetCurrentScaleFactor(scaleFactor);
    SetDataPart(data.p());
    zrf::ref<XQNodes> nodes = new XQNodes;
    // The nodes are attached only when the interpolation succeeds. On failure the part still has
    // the new data object, which has been given just the scale factor.
    if (nodes->CreateInterpolatedNodes(from, to, factor, true)) {
        data->SetNodes(nodes.p());
    }
}

void XQPartDisplacements::CreateInterpolatedDisplacements(const XQPartDisplacements& a, const XQPartDisplacements& b,
                                                          double factor)
{
    m_id = a.m_id;
    // Non-null nodes imply that m_data is set, so a.m_data can be used below. The scale factor is
    // taken from a alone.
    if (a.GetNodes() && b.GetNodes()) {
        CreateInterpolatedDisplacements(*a.GetNodes(), *b.GetNodes(), factor, a.m_data->GetCurrentScaleFactor());
    } else {
        // Clears displacements from an earlier call, which would otherwise be kept with the new
        // ID.
        SetDataPart(nullptr);
    }
}

// ---------------------------------------------------------------------------------------------------------
// XQPartContourLines

XQPartContourLines::XQPartContourLines() = default;

XQPartContourLines::~XQPartContourLines()
{
    // The budget records its charge under this object's address, so the charge must be set to zero
    // before the object goes away.
    SetWorkBudget(nullptr);
    SafeRelease(m_data);
}

int64_t XQPartContourLines::GetNumHeldSegments() const
{
    // Adds the ends of all four vertex arrays, two to a segment: 10 + 6 + 10 + 6 vertices are 16
    // segments. The first cast makes the whole sum 64 bits wide, so it cannot overflow an int.
    const int64_t ends = int64_t(m_nodeVertices.GetNumItems()) + m_elementNodeVertices.GetNumItems() +
                         m_undisplacedNodeVertices.GetNumItems() + m_undisplacedElementNodeVertices.GetNumItems();
    return ends / 2;
}

// Moves this object's charge from the old budget to the new one. A charge is the total now held,
// not a difference, so 0 removes it.
void XQPartContourLines::SetWorkBudget(XQWorkBudget* budget)
{
    if (budget == m_budget) {
        return;
    }
    // Must come before the replacement, which drops the reference to the old budget.
    if (m_budget) {
        m_budget->ChargeContourSegments(this, 0);
    }
    partResultsReplace(m_budget, budget);
    if (m_budget) {
        m_budget->ChargeContourSegments(this, GetNumHeldSegments());
    }
}

// Frees the storage as well as the items, then tells the budget that nothing is held. The scalar
// data and the budget itself stay set, so the vertices can be computed again.
void XQPartContourLines::Empty()
{
    for (XQVectorArray* vertices : {&m_nodeVertices, &m_elementNodeVertices, &m_undisplacedNodeVertices,
                                    &m_undisplacedElementNodeVertices}) {
        vertices->SetNumItems(0);
        vertices->Realloc(0);
    }
    for (XQRealArray* levels : {&m_nodeLevels, &m_elementNodeLevels}) {
        levels->SetNumItems(0);
        levels->Realloc(0);
    }
    if (m_budget) {
        m_budget->ChargeContourSegments(this, 0);
    }
}

void XQPartContourLines::SetDataScalarPart(XQDataPartScalarResult* data)
{
    partResultsReplace(m_data, data);
}

XQFEMResultMappingType XQPartContourLines::GetResultMappingType() const
{
    return m_data ? m_data->GetResultMapping() : XQFEM_RESMAPPING_UNKNOWN;
}

// Copies the segment arrays but shares the scalar data and the budget with the original. The new
// object is handed to the caller as a plain pointer.
XQPartContourLines* XQPartContourLines::Clone() const
{
    auto* clone = new XQPartContourLines;
    clone->m_id = m_id;
    clone->m_nodeVertices = m_nodeVertices;
    clone->m_nodeLevels = m_nodeLevels;
    clone->m_elementNodeVertices = m_elementNodeVertices;
    clone->m_elementNodeLevels = m_elementNodeLevels;
    clone->m_undisplacedNodeVertices = m_undisplacedNodeVertices;
    clone->m_undisplacedElementNodeVertices = m_undisplacedElementNodeVertices;
    clone->SetDataScalarPart(m_data);
    // Has to follow the array copies: setting the budget charges the segments held at that moment.
    // The clone is charged under its own address, besides the original.
    clone->SetWorkBudget(m_budget);
    return clone;
}

bool XQPartContourLines::UpdateVertices(const XQScalarSettings& settings, const XQColorLegend* legend, const XQPart* part,
                                        const XQVector* nodeCoordinates, const XQDataFEMElements* elements,
                                        XQContourSegmentLimit* limit)
{
    const bool ok = ComputeVertices(settings, legend, part, nodeCoordinates, elements, &m_nodeVertices, &m_nodeLevels,
                                    &m_elementNodeVertices, &m_elementNodeLevels, limit);
    // Charged whether or not the computation succeeded, because a refused computation may have
    // emptied arrays that were charged before.
    if (m_budget) {
        m_budget->ChargeContourSegments(this, GetNumHeldSegments());
    }
    return ok;
}

bool XQPartContourLines::UpdateUndisplacedVertices(const XQScalarSettings& settings, const XQColorLegend* legend,
                                                   const XQPart* part, const XQVector* undisplacedNodeCoordinates,
                                                   const XQDataFEMElements* elements, XQContourSegmentLimit* limit)
{
    bool ok = true;
    // Without undisplaced coordinates no undisplaced segments are kept, and this counts as
    // success.
    if (!undisplacedNodeCoordinates) {
        m_undisplacedNodeVertices.SetNumItems(0);
        m_undisplacedElementNodeVertices.SetNumItems(0);
    } else {
        // The levels are those of the displaced ends: the values, not the positions, decide the segments.
        XQRealArray levels;
        // One local array serves for both level outputs, since each contour computation clears it
        // first and the contents are thrown away.
        ok = ComputeVertices(settings, legend, part, undisplacedNodeCoordinates, elements, &m_undisplacedNodeVertices,
                             &levels, &m_undisplacedElementNodeVertices, &levels, limit);
    }
    if (m_budget) {
        m_budget->ChargeContourSegments(this, GetNumHeldSegments());
    }
    return ok;
}

// Builds one value per polygon corner, in the order of the part's connects, and contours it: first
// from node results, then from element node results, each into its own outputs. Both draw on the
// same limit. Returns false when either one fails.
bool XQPartContourLines::ComputeVertices(const XQScalarSettings& settings, const XQColorLegend* legend, const XQPart* part,
                                         const XQVector* nodeCoordinates, const XQDataFEMElements* elements,
                                         XQVectorArray* nodeVertices, XQRealArray* nodeLevels,
                                         XQVectorArray* elementNodeVertices, XQRealArray* elementNodeLevels,
                                         XQContourSegmentLimit* limit) const
{
    if (part->GetNumPolygons() < 1) {
        return true;
    }
    if (part->GetNumConnects() < 1) {
        return false;
    }
    XQIntArray connects;
    part->GetConnectsOrigIndices(&connects);
    const int count = connects.GetNumItems();
    if (!m_data) {
        return false;
    }
    // Entries nothing writes stay undefined and give no segments.
    XQRealArray values;
    values.Alloc(count, -1, true);
    values.SetAllItems(XQ_UNDEFINED_REAL);

    bool ok = true;
    const XQRealArray* nodeValues = m_data->GetResults(XQFEM_RESMAPPING_NODES);
    if (nodeValues && nodeValues->GetNumItems() > 0) {
        const int numNodeValues = nodeValues->GetNumItems();
        for (int i = 0; i < count; ++i) {
            // Node results are looked up by the original node index. An index outside the results
            // becomes undefined, which drops the triangles at that corner and leaves the others.
            const int node = connects[i];
            values[i] = node >= 0 && node < numNodeValues ? (*nodeValues)[node] : XQ_UNDEFINED_REAL;
        }
        ok = XQComputeContourVertices(settings, legend, part, nodeCoordinates, values, nodeVertices, nodeLevels, limit);
    }

    const XQRealArray* elementNodeValues = m_data->GetResults(XQFEM_RESMAPPING_ELEMENT_NODES);
    if (elementNodeValues && elementNodeValues->GetNumItems() > 0 && elements) {
        const int numValues = elementNodeValues->GetNumItems();
        const int numElements = elements->GetNumElements();
        const int polygons = part->GetNumPolygons();
        int position = 0;
        for (int i = 0; i < polygons; ++i) {
            const int corners = part->GetNumPolygonVertices(i);
            const int e = part->GetElementFromPolygon(i);
            if (e >= 0 && e < numElements) {
                // Element node values are stored element after element, so node k of this element
                // is at start + k. With start 8 and nodes 5, 9, 12, 7, a corner on node 12 matches
                // k = 2 and reads value 10.
                const int start = elements->GetElementStart(e);
                const int numNodes = elements->GetNumElementNodes(e);
                const int* nodes = elements->GetElementNodes(e);
                for (int j = 0; j < corners && position + j < count; ++j) {
                    for (int k = 0; k < numNodes; ++k) {
                        // Polygon corners need not follow the element's node order, so they are
                        // matched by node index. The upper bound guards against results shorter
                        // than the element table.
                        if (nodes[k] == connects[position + j] && start + k < numValues) {
                            values[position + j] = (*elementNodeValues)[start + k];
                        }
                    }
                }
            }
            // Advances for polygons without a valid element too; otherwise all later corners would
            // read the wrong connects.
            position += corners;
        }
        // Run even when the node contours failed; the failure is kept in ok.
        const bool computed = XQComputeContourVertices(settings, legend, part, nodeCoordinates, values,
                                                       elementNodeVertices, elementNodeLevels, limit);
        ok = computed ? ok : false;
    }
    return ok;
}

// Contours the triangles of an extracted feature using the scalar mapped onto it. Missing scalar
// values are a failure, while missing triangles or vertices just mean there is nothing to draw.
bool XQPartContourLines::ComputeContourLinesFromFeatureExtraction(const XQFeatureExtractionResult* result,
                                                                  const XQScalarSettings& settings,
                                                                  const XQColorLegend& legend, XQVectorArray* vertices,
                                                                  XQRealArray* levels, XQContourSegmentLimit* limit)
{
    const XQDataPartScalarResult* scalar = result ? result->m_mapScalarResult : nullptr;
    if (!scalar || scalar->GetNumResults() < 1) {
        return false;
    }
    const zrf::Array<unsigned int>* triangles = result->m_triangles.p();
    const zrf::Array<zrf::Vec3f>* current = result->CurrentVertexArray();
    if (!triangles || triangles->size() == 0 || !current) {
        return true;
    }
    const size_t count = triangles->size();
    XQRealArray values;
    values.Alloc(static_cast<int>(count), -1, true);
    values.SetAllItems(XQ_UNDEFINED_REAL);
    const XQFEMResultMappingType mapping = scalar->GetResultMapping();
    const zrf::Array<unsigned int>* sourceMap = result->m_splittedVertexSourceIndices.p();
    for (size_t k = 0; k < count; ++k) {
        // Values are laid out per triangle corner, as the contouring expects. Mappings other than
        // nodes and element nodes write nothing, so their corners stay undefined and give no
        // segments.
        if (mapping == XQFEM_RESMAPPING_NODES) {
            unsigned int vertex = (*triangles)[k];
            // The triangle's vertex may be a split copy. Node values belong to the source vertex,
            // so the index is translated through the map when it is covered by it, and used
            // directly otherwise.
            if (sourceMap && vertex < sourceMap->size()) {
                vertex = (*sourceMap)[vertex];
            }
            values[static_cast<int>(k)] = scalar->GetValue(static_cast<int>(vertex));
        } else if (mapping == XQFEM_RESMAPPING_ELEMENT_NODES && static_cast<int>(k) < scalar->GetNumResults()) {
            // Element node values are already in corner order, so the corner's position is the
            // index.
            values[static_cast<int>(k)] = scalar->GetValue(static_cast<int>(k));
        }
    }
    return XQComputeContourVertices(settings, legend, *triangles, *current, values, vertices, levels, limit);
}

// ---------------------------------------------------------------------------------------------------------
// Contour vertices

int XQContourLevelCount(const XQScalarSettings& settings, const XQColorLegend* legend)
{
    return partResultsLevelCount(settings, legend);
}

namespace {

// Counts the segments of triangles (visit(count) calls count(p, a) for each triangle), takes them from the limit
// and, when they are within it, makes them (visit(make) calls make(p, a)).
template <class VisitTriangles>
bool partResultsContourVertices(const XQScalarSettings& settings, const XQColorLegend* legend,
                                XQVectorArray* outVertices, XQRealArray* outLevels, XQContourSegmentLimit* limit,
                                VisitTriangles visitTriangles)
{
    // Cleared before any check, so that each failure below leaves empty outputs rather than
    // segments from an earlier call.
    outVertices->SetNumItems(0);
    outLevels->SetNumItems(0);
    PartResultsContourLevels levels;
    if (!partResultsPrepareLevels(settings, legend, &levels, limit)) {
        partResultsShrinkOutputs(outVertices, outLevels);
        return false;
    }
    int64_t segments = 0;
    // Only the values matter for counting. Both passes must see the same triangles with the same
    // values, or the room made would not fit the segments written.
    visitTriangles([&](const XQVector*, const double* a) { segments += partResultsCountTriangle(a, levels); });
    // The arrays count their items in int.
    if (!partResultsTakeSegments(segments, limit) || segments > INT_MAX / 2) {
        partResultsShrinkOutputs(outVertices, outLevels);
        return false;
    }
    // At this point twice the count fits in an int: INT_MAX / 2 segments are 1073741823, or
    // 2147483646 vertices.
    partResultsPrepareOutputs(segments, outVertices, outLevels);
    visitTriangles([&](const XQVector* p, const double* a) {
        partResultsContourTriangle(p, a, levels, outVertices, outLevels);
    });
    partResultsShrinkOutputs(outVertices, outLevels);
    return true;
}

} // namespace

// Contours an indexed triangle list. cornerValues is indexed by position in triangleIndices, not
// by vertex, so a shared vertex can have a different value in each triangle. The indices must lie
// within vertices, as they are not checked.
bool XQComputeContourVertices(const XQScalarSettings& settings, const XQColorLegend& legend,
                              const zrf::Array<unsigned int>& triangleIndices,
                              const zrf::Array<zrf::Vector3<float>>& vertices, const XQRealArray& cornerValues,
                              XQVectorArray* outVertices, XQRealArray* outLevels, XQContourSegmentLimit* limit)
{
    // Whole triangles only: 8 indices give 2 triangles and the last two indices are ignored.
    const int triangles = static_cast<int>(triangleIndices.size() / 3);
    const int numValues = cornerValues.GetNumItems();
    return partResultsContourVertices(settings, &legend, outVertices, outLevels, limit, [&](auto&& visit) {
        for (int t = 0; t < triangles; ++t) {
            XQVector p[3];
            double a[3];
            for (int c = 0; c < 3; ++c) {
                const zrf::Vector3<float>& v = vertices[triangleIndices[static_cast<size_t>(3 * t + c)]];
                p[c] = XQVector(v.x(), v.y(), v.z());
                // A corner beyond the supplied values is undefined, so its triangle is left out.
                a[c] = 3 * t + c < numValues ? cornerValues[3 * t + c] : XQ_UNDEFINED_REAL;
            }
            visit(p, a);
        }
    });
}

// Contours the polygons of a part. connectValues holds one value per polygon corner in connects
// order, and nodeCoordinates must cover every original node index the connects refer to.
bool XQComputeContourVertices(const XQScalarSettings& settings, const XQColorLegend* legend, const XQPart* part,
                              const XQVector* nodeCoordinates, const XQRealArray& connectValues,
                              XQVectorArray* outVertices, XQRealArray* outLevels, XQContourSegmentLimit* limit)
{
    const int polygons = part->GetNumPolygons();
    if (polygons < 1) {
        outVertices->SetNumItems(0);
        outLevels->SetNumItems(0);
        return true;
    }
    if (!nodeCoordinates) {
        outVertices->SetNumItems(0);
        outLevels->SetNumItems(0);
        return false;
    }
    XQIntArray connects;
    part->GetConnectsOrigIndices(&connects);
    // The shorter length is used, so any position below count is valid in both arrays.
    const int count = std::min(connects.GetNumItems(), connectValues.GetNumItems());
    return partResultsContourVertices(settings, legend, outVertices, outLevels, limit, [&](auto&& visit) {
        int position = 0;
        for (int i = 0; i < polygons; ++i) {
            const int corners = part->GetNumPolygonVertices(i);
            // Splits the polygon into a fan around its first corner: a quad at position 8 gives
            // the triangles 8, 9, 10 and 8, 10, 11. Polygons with fewer than 3 corners give none.
            for (int k = 1; k + 1 < corners && position + k + 1 < count; ++k) {
                const int at[3] = {position, position + k, position + k + 1};
                XQVector p[3];
                double a[3];
                for (int c = 0; c < 3; ++c) {
                    p[c] = nodeCoordinates[connects[at[c]]];
                    a[c] = connectValues[at[c]];
                }
                visit(p, a);
            }
            // Moves to the next polygon's first corner, whether or not this one gave triangles.
            position += corners;
        }
    });
}

// ---------------------------------------------------------------------------------------------------------
// XQPartItemColors

XQPartItemColors::XQPartItemColors() : m_source(XQ_ITEM_COLORS_NONE) {}

XQPartItemColors::~XQPartItemColors()
{
    delete[] m_polygonColors;
    delete[] m_elementColors;
}

// Frees the polygon colours. Pointer and count are reset together, because the allocation helper
// compares the count to decide whether an array can be kept.
void XQPartItemColors::DeleteNodeColorIndices()
{
    delete[] m_polygonColors;
    m_polygonColors = nullptr;
    m_numPolygonColors = 0;
}

void XQPartItemColors::DeleteElementColorIndices()
{
    delete[] m_elementColors;
    m_elementColors = nullptr;
    m_numElementColors = 0;
}

// Returns false when count is 0 or less. An array that already has this size keeps its old
// colours, so callers fill it afterwards.
bool XQPartItemColors::PreparePolygonColors(int count)
{
    m_polygonColors = partResultsAllocColors(m_polygonColors, &m_numPolygonColors, count);
    return m_polygonColors != nullptr;
}

void XQPartItemColors::ComputeItemColorIndices(const XQPart* part, const XQColorLegend* legend, const XQDatabase* database)
{
    const XQDataFEMPart* dataPart = part ? part->GetDataPart() : nullptr;
    if (!dataPart) {
        return;
    }
    // Without element data there is no element count to size an array by, so the colouring goes
    // through a sparse array instead.
    const XQDataFEMElements* elements = dataPart->GetElements();
    if (!elements) {
        ComputeItemColorIndicesIFS(part, legend, database);
        return;
    }
    const int polygons = part->GetNumPolygons();
    // The user property column must exist and have values before it can be read for each element.
    const bool hasColumn = m_sourceID >= 0 && m_sourceID < elements->GetNumUserProperties() &&
                           elements->GetUserPropertiesArray(m_sourceID);
    // Returns before anything is allocated, so colours from an earlier call remain as they were.
    if (polygons < 1 || (m_source == XQ_ITEM_COLORS_USER_PROPERTY && !hasColumn)) {
        return;
    }
    const int numElements = elements->GetNumElements();
    PreparePolygonColors(polygons);
    m_elementColors = partResultsAllocColors(m_elementColors, &m_numElementColors, numElements);
    // The array may have been kept from an earlier call, and the set colouring below takes 0 to
    // mean not yet coloured, so old values would block new ones.
    std::fill(m_elementColors, m_elementColors + numElements, 0);
    if (m_source == XQ_ITEM_COLORS_ELEMENT_SETS) {
        partResultsColorBySets(part, legend, database, [this, numElements](int e, unsigned short color) {
            // The first non-zero colour wins: an element in sets coloured 3 and then 5 keeps 3,
            // while 0 and then 5 ends as 5. The range test covers set items whose index lies
            // outside this part's elements.
            if (e >= 0 && e < numElements && m_elementColors[e] == 0) {
                m_elementColors[e] = color;
            }
        });
    } else if (m_source == XQ_ITEM_COLORS_USER_PROPERTY) {
        for (int e = 0; e < numElements; ++e) {
            // The property value itself is used as a level ID in the legend.
            m_elementColors[e] = legend ? legend->GetColorIndexByLevelID(elements->GetUserProperty(m_sourceID, e)) : 0;
        }
    }
    for (int i = 0; i < polygons; ++i) {
        // Polygons take the colour of the element they came from; those without a valid element
        // get 0.
        const int e = part->GetElementFromPolygon(i);
        m_polygonColors[i] = e >= 0 && e < numElements ? m_elementColors[e] : 0;
    }
}

void XQPartItemColors::ComputeItemColorIndicesIFS(const XQPart* part, const XQColorLegend* legend,
                                                  const XQDatabase* database)
{
    const int polygons = part ? part->GetNumPolygons() : 0;
    if (polygons < 1) {
        return;
    }
    PreparePolygonColors(polygons);
    // Element colours left from an earlier call would not belong to this computation, which stores
    // colours for polygons only.
    DeleteElementColorIndices();
    std::fill(m_polygonColors, m_polygonColors + polygons, 0);
    // A user property needs element data: without it every polygon keeps index 0.
    if (m_source != XQ_ITEM_COLORS_ELEMENT_SETS || !part->GetDataPart()) {
        return;
    }
    // The highest element index is not known here, so colours are gathered sparsely. The code
    // relies on elements never stored reading as 0, both for the first-set-wins test and for
    // polygons whose element is in no set.
    XQOSparseArray<unsigned short, unsigned short> colors(8192, 0);
    partResultsColorBySets(part, legend, database, [&colors](int e, unsigned short color) {
        if (e >= 0 && colors.Get(e) == 0) {
            colors[e] = color;
        }
    });
    for (int i = 0; i < polygons; ++i) {
        const int e = part->GetElementFromPolygon(i);
        m_polygonColors[i] = e >= 0 ? colors.Get(e) : 0;
    }
}

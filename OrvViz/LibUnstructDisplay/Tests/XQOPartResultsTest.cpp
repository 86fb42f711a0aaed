#include "LibUnstructDisplay/Tests/XQOPartTestSupport.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogManager.h"

#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQOSparseArray.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDatabase.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using partTestSupport::UIntArray;
using partTestSupport::Vec3fArray;

namespace {

constexpr double kResultsUndefined = 1.7976931348623157e308;

zrf::ref<XQColorLegend> ResultsTestLegend(double min, double max, int levels)
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetMode(XQ_LEGEND_LEVELS);
    legend->SetNumLevels(levels, true);
    legend->SetRange(XQRealRange(min, max), true);
    return legend;
}

// Contour segments of one triangle P0 (0,0,0), P1 (2,0,0), P2 (0,2,0) with the given corner values.
struct ResultsTestSegments
{
    bool ok = false;
    XQVectorArray vertices;
    XQRealArray levels;
};

ResultsTestSegments ResultsTestContour(int numLevels, const XQColorLegend& legend, std::vector<double> corners)
{
    XQScalarSettings settings;
    settings.GetContourLines().SetNumLevels(numLevels);
    XQRealArray values;
    for (double v : corners) {
        values.AddGrow(v);
    }
    ResultsTestSegments out;
    out.ok = XQComputeContourVertices(settings, legend, *UIntArray({0, 1, 2}),
                                      *Vec3fArray({zrf::Vec3f(0, 0, 0), zrf::Vec3f(2, 0, 0), zrf::Vec3f(0, 2, 0)}),
                                      values, &out.vertices, &out.levels);
    return out;
}

zrf::ref<XQPartScalarResult> ResultsTestScalar(std::initializer_list<double> values)
{
    zrf::ref<XQDataPartScalarResult> data = new XQDataPartScalarResult;
    XQRealArray array;
    for (double v : values) {
        array.AddGrow(v);
    }
    data->CopyResults(array);
    data->SetResultMapping(XQFEM_RESMAPPING_NODES);
    zrf::ref<XQPartScalarResult> result = new XQPartScalarResult;
    result->SetID(XQResultID(1, -1));
    result->SetDataScalarPart(data.p());
    return result;
}

} // namespace

TEST(XQPartContour, LevelsFromSettingsOrFromTheLegend)
{
    const zrf::ref<XQColorLegend> legend = ResultsTestLegend(0, 100, 5);
    EXPECT_FALSE(ResultsTestContour(0, *legend, {0, 50, 100}).ok);

    // 4 equal levels over [0, 100]: 0, 25, 50, 75; the value 100 at a corner gives no level at the maximum.
    const ResultsTestSegments even = ResultsTestContour(4, *legend, {0, 100, 100});
    ASSERT_TRUE(even.ok);
    ASSERT_EQ(even.levels.GetNumItems(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(even.levels[i], 25.0 * i);
    }

    // -1 levels: the legend's 5 levels give 4 contours at the upper bounds of levels 0 to 3.
    const ResultsTestSegments fromLegend = ResultsTestContour(-1, *legend, {0, 100, 100});
    ASSERT_TRUE(fromLegend.ok);
    ASSERT_EQ(fromLegend.levels.GetNumItems(), 4);
    for (int i = 0; i < 4; ++i) {
        const XQRealRange& r = legend->GetLevel(i).GetRange();
        EXPECT_DOUBLE_EQ(fromLegend.levels[i], r.GetMin() + 0.9900000095367432 * (r.GetMax() - r.GetMin()));
    }
    // The segment of level 0 lies where the value reaches its upper bound, 20.
    EXPECT_NEAR(fromLegend.vertices[0].x, 0.4, 1e-6);

    const zrf::ref<XQColorLegend> interpolated = ResultsTestLegend(0, 100, 5);
    interpolated->SetMode(XQ_LEGEND_INTERPOLATED);
    EXPECT_FALSE(ResultsTestContour(-1, *interpolated, {0, 50, 100}).ok);
}

TEST(XQPartContour, SegmentsOfOneTriangle)
{
    struct Case
    {
        std::vector<double> corners;
        double level;
        XQVector a;
        XQVector b;
    };
    const XQVector p0(0, 0, 0);
    const XQVector p1(2, 0, 0);
    const XQVector p2(0, 2, 0);
    const Case cases[] = {
        {{0, 0, 10}, 0, p1, p0},
        {{1, 1 + 1e-13, 5}, 1, p0, p1},
        {{0, 10, 20}, 10, p1, (p2 + p0) * 0.5},
    };
    for (const Case& c : cases) {
        // One level at the wanted value: a legend range starting there with a single step.
        const zrf::ref<XQColorLegend> legend = ResultsTestLegend(c.level, c.level + 1000, 2);
        const ResultsTestSegments s = ResultsTestContour(1, *legend, c.corners);
        ASSERT_TRUE(s.ok);
        ASSERT_EQ(s.vertices.GetNumItems(), 2) << c.corners[2];
        EXPECT_EQ(s.vertices[0], c.a) << c.corners[2];
        EXPECT_EQ(s.vertices[1], c.b) << c.corners[2];
        EXPECT_EQ(s.levels[0], c.level);
    }
    const zrf::ref<XQColorLegend> legend = ResultsTestLegend(5, 1005, 2);
    const ResultsTestSegments undefinedCorner = ResultsTestContour(1, *legend, {0, 10, kResultsUndefined});
    EXPECT_TRUE(undefinedCorner.ok);
    EXPECT_EQ(undefinedCorner.vertices.GetNumItems(), 0);
}

TEST(XQPartContour, LinesOfADisplayPartAndTheirClone)
{
    partTestSupport::FrameSetWithFrame f;
    XQPart* part = f.AddMixedPart();
    const XQResultID id(1, -1);
    zrf::ref<XQPartContourLines> lines = new XQPartContourLines;
    lines->SetID(id);
    lines->SetDataScalarPart(ResultsTestScalar({0, 10, 10, 0, 5})->GetDataScalarPart());
    lines->SetCurrentIFSVersion(3);
    part->SetContourLines(lines.p());
    zrf::ref<XQScalarSettings> settings = new XQScalarSettings;
    settings->SetResultID(id);
    settings->GetContourLines().SetNumLevels(1);
    ASSERT_TRUE(f.frameSet->AddScalarSettings(settings.p()));
    // Without a legend there are no levels.
    EXPECT_FALSE(part->UpdateContourLines());

    const zrf::ref<XQColorLegend> legend = ResultsTestLegend(5, 15, 2);
    XQScalarSettings own;
    own.GetContourLines().SetNumLevels(1);
    const XQNodes* nodes = part->GetNodes();
    ASSERT_TRUE(lines->UpdateVertices(own, legend.p(), part, nodes->GetNodePtr(), nullptr));
    // Value 5 crosses both triangles; the line and the point give nothing.
    EXPECT_EQ(lines->GetNumNodeLines(), 2);
    EXPECT_EQ(lines->GetNumElementNodeLines(), 0);

    zrf::ref<XQPartContourLines> clone = lines->Clone();
    EXPECT_EQ(clone->GetCurrentIFSVersion(), -1);
    EXPECT_EQ(clone->GetNumNodeLines(), 2);
    EXPECT_EQ(clone->GetDataScalarPart(), lines->GetDataScalarPart());
    EXPECT_EQ(clone->GetID(), id);

    // A part without primitives drops its contour lines.
    part->SetVizDataIFS(new XQVizDataIFS);
    part->UpdateContourLines();
    EXPECT_EQ(part->GetContourLines(), nullptr);
}

TEST(XQPartResults, InterpolationAndNodeAveragedVectors)
{
    zrf::ref<XQPartScalarResult> a = ResultsTestScalar({1, 2});
    zrf::ref<XQPartScalarResult> b = ResultsTestScalar({3, 10});
    XQPartScalarResult blend;
    blend.CreateInterpolatedResult(*a, *b, 0.25);
    ASSERT_NE(blend.GetDataScalarPart(), nullptr);
    EXPECT_DOUBLE_EQ(blend.GetDataScalarPart()->GetValue(0), 1.5);
    EXPECT_DOUBLE_EQ(blend.GetDataScalarPart()->GetValue(1), 4.0);
    XQPartScalarResult fromZero;
    fromZero.CreateInterpolatedResultFromZero(*b, 0.5);
    EXPECT_DOUBLE_EQ(fromZero.GetDataScalarPart()->GetValue(1), 5.0);
    EXPECT_EQ(fromZero.GetID(), b->GetID());
    XQPartScalarResult none;
    none.CreateInterpolatedResult(*a, XQPartScalarResult(), 0.5);
    EXPECT_EQ(none.GetDataScalarPart(), nullptr);
    EXPECT_EQ(none.GetResultMappingType(), XQFEM_RESMAPPING_UNKNOWN);

    // Element vectors on the mixed elements are averaged onto the nodes.
    zrf::ref<XQDataFEMPart> dataPart = new XQDataFEMPart;
    dataPart->SetNodes(partTestSupport::MakeNodes(partTestSupport::MixedNodePositions()).p());
    dataPart->SetElements(partTestSupport::MakeMixedElements().p());
    zrf::ref<XQDataPartVectorResult> data = new XQDataPartVectorResult;
    XQVectorArray vectors;
    for (int i = 0; i < 4; ++i) {
        vectors.AddGrow(XQVector(i, 0, 0));
    }
    data->CopyVectors(vectors);
    data->SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
    ASSERT_TRUE(data->ComputeNodeAverage(dataPart.p()));
    XQPartVectorResult vector;
    vector.SetDataVectorPart(data.p());
    EXPECT_EQ(vector.GetVectorArray(XQFEM_RESMAPPING_ELEMENT), vector.GetVectorArray());
    const XQVectorArray* averaged = vector.GetVectorArray(XQFEM_RESMAPPING_NODES);
    ASSERT_NE(averaged, nullptr);
    EXPECT_EQ(averaged, vector.GetNodeAverageVectorArray());
    EXPECT_EQ((*averaged)[0], XQVector(0.5, 0, 0)); // node 0 is in elements 0 and 1
    EXPECT_EQ(vector.GetVectorArray(XQFEM_RESMAPPING_ELEMENT_NODES), nullptr);
}

TEST(XQPartItemColors, BySetsFirstVisitedSetWins)
{
    partTestSupport::FrameSetWithFrame f;
    XQPart* part = f.AddMixedPart();
    zrf::ref<XQDatabase> database = new XQDatabase(nullptr);
    const int ids[] = {10, 20, 30};
    const std::vector<std::vector<int>> members = {{1, 2}, {0, 1}, {3}};
    for (int s = 0; s < 3; ++s) {
        auto* set = new XQDataSet;
        set->SetID(ids[s]);
        set->SetType(XQ_ITEM_ELEMENT);
        for (int e : members[static_cast<size_t>(s)]) {
            set->Add(XQDataSetItem(-1, 1, e));
        }
        database->GetSetManager()->AddSet(set);
    }
    // Levels for sets 20 and 10 only: set 30 has no level.
    const zrf::ref<XQColorLegend> legend = ResultsTestLegend(0, 1, 2);
    legend->GetLevel(0).SetLevelID(20);
    legend->GetLevel(1).SetLevelID(10);

    struct Case
    {
        int mode;
        std::vector<int> visible;
        std::vector<unsigned short> polygons;
    };
    const Case cases[] = {
        {0, {}, {3, 4, 4, 0}},        // every set in index order: element 1 is in set 10 first
        {1, {20, 10}, {3, 4, 4, 0}},  // visible sets in index order, not list order
        {1, {20}, {3, 3, 0, 0}},
        {2, {10}, {3, 3, 0, 0}},      // hidden set 10: sets 20 and 30 are visited
    };
    for (const Case& c : cases) {
        XQFrameGenerator* generator = f.frameSet->GetGenerator();
        generator->m_visibleSetMode = c.mode;
        XQIntArray visible;
        for (int id : c.visible) {
            visible.AddGrow(id);
        }
        generator->SetVisibleSetIDs(visible);
        zrf::ref<XQPartItemColors> colors = new XQPartItemColors;
        colors->SetSource(XQ_ITEM_COLORS_ELEMENT_SETS);
        colors->ComputeItemColorIndices(part, legend.p(), database.p());
        ASSERT_EQ(colors->GetNumPolygonColorIndices(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(colors->GetPolygonColorIndices()[i], c.polygons[static_cast<size_t>(i)]) << c.mode << " " << i;
        }

        // A part without elements reaches its elements through the polygon sources alone.
        part->GetDataPart()->SetElements(nullptr);
        zrf::ref<XQPartItemColors> surface = new XQPartItemColors;
        surface->SetSource(XQ_ITEM_COLORS_ELEMENT_SETS);
        surface->ComputeItemColorIndices(part, legend.p(), database.p());
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(surface->GetPolygonColorIndices()[i], c.polygons[static_cast<size_t>(i)]) << c.mode << " " << i;
        }
        EXPECT_EQ(surface->GetElementColorIndices(), nullptr);
        part->GetDataPart()->SetElements(partTestSupport::MakeMixedElements().p());
    }

    // A user property without element data colours every polygon with index 0.
    part->GetDataPart()->SetElements(nullptr);
    zrf::ref<XQPartItemColors> property = new XQPartItemColors;
    property->SetSource(XQ_ITEM_COLORS_USER_PROPERTY);
    property->SetSourceID(0);
    property->ComputeItemColorIndicesIFS(part, legend.p(), database.p());
    ASSERT_EQ(property->GetNumPolygonColorIndices(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(property->GetPolygonColorIndices()[i], 0);
    }
}

TEST(XQOSparseArray, ChunksOnFirstWriteAndDefaultsElsewhere)
{
    XQOSparseArray<unsigned short, unsigned short> sparse(8192, 0);
    EXPECT_EQ(sparse.Get(100000), 0);
    sparse[100000] = 7;
    EXPECT_EQ(sparse.GetSize(), 100001);
    EXPECT_EQ(sparse.GetNumAllocatedChunks(), 1);
    EXPECT_EQ(sparse.Get(100000), 7);
    EXPECT_EQ(sparse.Get(99999), 0);
    sparse.SetSize(100000);
    EXPECT_EQ(sparse.Get(100000), 0);
    sparse[100000] = 0;
    EXPECT_EQ(sparse.Get(100000), 0);
}

// A limit bounds the segments of one or more computations: 512 triangles each spanning the legend's whole range
// cross 128 levels in 512 * 128 segments. A limit of exactly those makes them all and leaves none; one fewer
// makes none and keeps what it asked for; a second computation after the refusal makes nothing either; and a level
// count beyond the segments left is refused before its levels are made.
TEST(XQPartContour, SegmentsBeyondTheLimitAreRefused)
{
    constexpr int triangles = 512;
    constexpr int levels = 128;
    constexpr int64_t segments = int64_t(triangles) * levels;
    const zrf::ref<XQColorLegend> legend = ResultsTestLegend(0, 1, 5);
    std::vector<unsigned int> indices;
    XQRealArray corners;
    for (int t = 0; t < triangles; ++t) {
        for (unsigned int c = 0; c < 3; ++c) {
            indices.push_back(c);
            corners.AddGrow(c == 0 ? 0.0 : 1.0);
        }
    }
    const zrf::ref<zrf::Array<unsigned int>> triangleIndices = new zrf::Array<unsigned int>(indices);
    const zrf::ref<zrf::Array<zrf::Vec3f>> vertices = Vec3fArray({zrf::Vec3f(0, 0, 0), zrf::Vec3f(2, 0, 0), zrf::Vec3f(0, 2, 0)});
    struct Row
    {
        int levels;
        int64_t left;
        bool made;
        int64_t asked;
    };
    const Row rows[] = {
        {levels, segments, true, segments},
        {levels, segments - 1, false, segments},
        {2000000000, segments, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.levels << " levels, " << row.left << " left");
        XQScalarSettings settings;
        settings.GetContourLines().SetNumLevels(row.levels);
        XQContourSegmentLimit limit;
        limit.left = row.left;
        XQVectorArray outVertices;
        XQRealArray outLevels;
        outVertices.AddGrow(XQVector(1, 1, 1));
        const bool ok = XQComputeContourVertices(settings, *legend, *triangleIndices, *vertices, corners, &outVertices,
                                                 &outLevels, &limit);
        EXPECT_EQ(row.made, ok);
        EXPECT_EQ(!row.made, limit.refused);
        EXPECT_EQ(row.asked, limit.asked);
        EXPECT_EQ(row.made ? segments : 0, outLevels.GetNumItems());
        EXPECT_EQ(2 * outLevels.GetNumItems(), outVertices.GetNumItems());
        EXPECT_EQ(row.made ? 0 : row.left, limit.left);
        // Once refused, a further computation under the same limit makes nothing.
        settings.GetContourLines().SetNumLevels(1);
        const bool again = XQComputeContourVertices(settings, *legend, *triangleIndices, *vertices, corners,
                                                    &outVertices, &outLevels, &limit);
        EXPECT_TRUE(limit.refused);
        EXPECT_FALSE(again);
        EXPECT_EQ(0, outVertices.GetNumItems());
    }
}

// The frame set's budget keeps one account of the segments all line sets hold: what one set may still make is the
// model's allowance less what the others hold, up to the allowance exactly; refusing a level count empties every
// set on the account and says so once; a released set leaves the account.
TEST(XQPartContour, LineSetsShareOneAccount)
{
    const zrf::ref<XQWorkBudget> budget = new XQWorkBudget;
    const auto lineSet = [&](int segments) {
        zrf::ref<XQPartContourLines> lines = new XQPartContourLines;
        for (int i = 0; i < segments; ++i) {
            lines->GetNodeVertexArray().AddGrow(XQVector(0, 0, 0));
            lines->GetNodeVertexArray().AddGrow(XQVector(1, 0, 0));
            lines->GetNodeLevelArray().AddGrow(0.5);
        }
        lines->SetWorkBudget(budget.p());
        return lines;
    };
    zrf::ref<XQPartContourLines> a = lineSet(3);
    zrf::ref<XQPartContourLines> b = lineSet(5);
    EXPECT_EQ(8, budget->GetContourSegments());
    const XQFrameWork work;
    const int64_t allowed = XQWorkBudget::MaxContourSegments(work);
    EXPECT_EQ(allowed - 5, budget->ContourSegmentsLeft(a.p(), work));
    EXPECT_EQ(allowed - 8, budget->ContourSegmentsLeft(nullptr, work));
    budget->ChargeContourSegments(a.p(), allowed - 5);
    EXPECT_EQ(0, budget->ContourSegmentsLeft(nullptr, work));
    budget->ChargeContourSegments(a.p(), 3);

    zrf::LogCaptureScope capture;
    for (int i = 0; i < 2; ++i) {
        budget->RefuseContourLevels(70000, 0, allowed, work, zrf::LogManager::instance()->logger("orv.zrf.unstruct"));
    }
    EXPECT_EQ(0, a->GetNumNodeLines());
    EXPECT_EQ(0, b->GetNumNodeLines());
    EXPECT_EQ(0, budget->GetContourSegments());
    EXPECT_TRUE(budget->IsContourLevelCountRefused(70000));
    EXPECT_FALSE(budget->IsContourLevelCountRefused(10));
    int errors = 0;
    for (const zrf::String& line : capture.lines()) {
        errors += line.toStdString().find("The contour lines ask for 70000 levels") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(1, errors);

    zrf::ref<XQPartContourLines> c = lineSet(4);
    EXPECT_EQ(4, budget->GetContourSegments());
    c = nullptr;
    EXPECT_EQ(0, budget->GetContourSegments());
}

// Charges of every kind are one account: what a holder may take is the budget less every other holder's charge,
// of its own kind or another, so two charges that each fit alone do not fit together; a charge is replaced by the
// holder's next one, and a charge that goes, or moves to another budget, leaves the account.
TEST(XQWorkAccount, ChargesOfEveryKindShareOneAccount)
{
    const zrf::ref<XQWorkBudget> budget = new XQWorkBudget;
    const zrf::ref<XQWorkBudget> second = new XQWorkBudget;
    const XQFrameWork work;
    const int64_t all = XQWorkBudget::ModelUnits(work);
    auto copies = std::make_unique<XQWorkCharge>(XQWorkBudget::MIRROR_COPIES);
    XQWorkCharge frames(XQWorkBudget::FRAMES);
    XQWorkCharge markers(XQWorkBudget::LEGEND_MARKERS);

    const int64_t most = all * 3 / 5;
    EXPECT_EQ(all, copies->Left(budget.p(), work));
    copies->Set(budget.p(), most);
    EXPECT_EQ(all, copies->Left(budget.p(), work));
    EXPECT_EQ(all - most, frames.Left(budget.p(), work));
    EXPECT_LT(frames.Left(budget.p(), work), most);
    frames.Set(budget.p(), all - most);
    EXPECT_EQ(0, markers.Left(budget.p(), work));
    EXPECT_EQ(0, budget->UnitsLeft(nullptr, XQWorkBudget::PART_CONTOUR_SEGMENTS, work));
    EXPECT_EQ(all, budget->GetCharged());
    EXPECT_EQ(most, budget->GetCharged(XQWorkBudget::MIRROR_COPIES));

    copies->Set(budget.p(), 10);
    EXPECT_EQ(most - 10, markers.Left(budget.p(), work));
    copies->Set(second.p(), 10);
    EXPECT_EQ(all - most, budget->GetCharged());
    EXPECT_EQ(10, second->GetCharged());
    copies.reset();
    EXPECT_EQ(0, second->GetCharged());

    // A copy of a holder starts with no charge; the original keeps its own.
    XQWorkCharge copied(frames);
    EXPECT_EQ(0, copied.Get());
    EXPECT_EQ(all - most, frames.Get());
    frames.Set(budget.p(), 0);
    EXPECT_EQ(0, budget->GetCharged());
    EXPECT_EQ(all, markers.Left(budget.p(), work));
}

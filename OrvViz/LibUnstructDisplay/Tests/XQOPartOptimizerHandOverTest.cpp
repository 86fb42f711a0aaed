// What display parts hand to their frame's part optimizer when the frame set optimises render parts, and that
// an optimised frame draws the same fringes as one whose parts build their own render parts.

#include "LibUnstructDisplay/Tests/XQOPartTestSupport.h"

#include "LibCore/zrfColor4f.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQOZrfFrameSetModel.h"
#include "LibUnstructDisplay/XQOZrfPartOptimizer.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using HandOverTypes = std::vector<XQVizPartBundle::PartType>;
using HandOverIds = std::set<XQPartID>;
const XQResultID HAND_OVER_SCALAR(5, 0);
constexpr int HAND_OVER_GEOMETRY = 7;
constexpr int HAND_OVER_PART = 1;

// The mixed test part (two triangles with element and outline mesh, one line, one point) with geometry ID 7 in
// a frame set that optimises render parts. Collect() runs the part's update and the optimizer with a batches
// object, whose captured maps show the keys of what was handed over.
struct HandOverFixture : partTestSupport::FrameSetWithFrame
{
    HandOverFixture()
    {
        zrf::OpenGLCapabilities caps;
        caps.configureDesktopOpenGLSupport(3, 3, true);
        frameSet->ConfigureRenderingCapabilities(caps);
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, new XQFrame);
        frameSet->SetOptimizeZrfParts(true);
        part = AddMixedPart(0, HAND_OVER_PART);
        part->SetID(XQPartInstanceID(-1, 0, HAND_OVER_GEOMETRY, HAND_OVER_PART));
        XQVizDataIFS* ifs = part->GetVizDataIFS();
        ifs->setElementMeshIndices(partTestSupport::UIntArray({0, 1, 1, 2, 2, 0, 0, 2, 2, 3, 3, 0}).p());
        ifs->setOutlineMeshIndices(partTestSupport::UIntArray({0, 1, 1, 2, 2, 3, 3, 0}).p());
    }

    XQPartAttributes& PartAttr() { return Attributes(0).GetPartAttributes(); }
    XQZrfPartOptimizer* Optimizer() { return Frame()->GetPartOptimizer(); }

    void Collect(const XQPart* reference = nullptr)
    {
        Optimizer()->Clear();
        Optimizer()->SetPrimitivesPerOutputGeo(4096);
        ASSERT_TRUE(part->UpdateZrfParts(frameSet.p(), &Attributes(0), reference, 0));
        batches = new XQZrfPartOptimizerSplitBatches;
        Optimizer()->OptimizeParts(batches.p());
    }

    HandOverTypes Types() const
    {
        HandOverTypes types;
        const XQVizPartBundle& bundle = part->GetVizPartBundle();
        for (size_t i = 0; i < bundle.partCount(); ++i) types.push_back(bundle.partType(i));
        return types;
    }

    static HandOverIds Keys(const XQZrfPartOptimizerSplitBatches::UniqueSplitOnlyPartBatches_T& map)
    {
        HandOverIds ids;
        for (const auto& entry : map) ids.insert(entry.first);
        return ids;
    }

    void AddFringes()
    {
        XQColorLegend* legend = frameSet->CreateColorLegend();
        legend->SetType(XQ_LEGEND_TYPE_RESULT);
        legend->SetTypeID(HAND_OVER_SCALAR);
        legend->SetMode(XQ_LEGEND_LEVELS);
        legend->SetNumLevels(5, true);
        legend->SetRange(XQRealRange(0, 10), true);
        legend->Generate();
        frameSet->GetLegendHandler()->AddLegend(legend);
        zrf::ref<XQDataPartScalarResult> data = new XQDataPartScalarResult;
        XQRealArray values;
        for (double v : {0.0, 1.0, 2.0, 3.0, 4.0}) values.AddGrow(v);
        data->CopyResults(values);
        data->SetResultMapping(XQFEM_RESMAPPING_NODES);
        zrf::ref<XQPartScalarResult> result = new XQPartScalarResult;
        result->SetID(HAND_OVER_SCALAR);
        result->SetDataScalarPart(data.p());
        part->SetScalarResult(result.p());
        frameSet->GetGenerator()->SetFringeResultID(HAND_OVER_SCALAR);
        Attributes(0).GetScalarAttributes().SetFringes(true);
    }

    XQPart* part = nullptr;
    zrf::ref<XQZrfPartOptimizerSplitBatches> batches;
};

XQPartID HandOverId(int shift = 0)
{
    return XQPartID(HAND_OVER_GEOMETRY + shift, HAND_OVER_PART);
}

} // namespace

TEST(XQPartOptimizerHandOver, GroupsPerDrawStyleAndWhatStaysInTheBundle)
{
    using P = XQVizPartBundle;
    const struct
    {
        XQDrawStyle style;
        bool mesh;
        size_t triangleGroups;
        size_t lineGroups;
        HandOverTypes bundle;
    } cases[] = {
        // Surface and part lines, plus the surface mesh in its own colour and width.
        {XQ_DRAWSTYLE_SURFACE, false, 1, 1, {P::POINTS}},
        {XQ_DRAWSTYLE_SURFACE, true, 1, 2, {P::POINTS}},
        // Part lines and element or outline mesh share their look and join into one group.
        {XQ_DRAWSTYLE_LINES, false, 0, 1, {P::POINTS}},
        {XQ_DRAWSTYLE_OUTLINE, false, 0, 1, {P::POINTS}},
        {XQ_DRAWSTYLE_HIDDEN_LINES, false, 1, 1, {P::POINTS}},
        // Vertices as points are never optimised.
        {XQ_DRAWSTYLE_POINTS, true, 0, 0, {P::POINTS, P::POINTS, P::POINTS}},
        {XQ_DRAWSTYLE_NONE, true, 0, 0, {P::POINTS}},
    };
    for (const auto& c : cases) {
        HandOverFixture f;
        f.PartAttr().SetDrawStyle(c.style);
        f.PartAttr().SetMesh(c.mesh);
        f.PartAttr().SetMeshLineWidth(3);
        f.Collect();
        EXPECT_EQ(c.bundle, f.Types()) << "style " << c.style;
        EXPECT_EQ(c.triangleGroups, f.batches->m_triangles.size()) << "style " << c.style;
        EXPECT_EQ(c.lineGroups, f.batches->m_lines.size()) << "style " << c.style;
        EXPECT_TRUE(f.batches->m_splitOnlyTriangles.empty());
        EXPECT_TRUE(f.batches->m_splitOnlyLines.empty());
        EXPECT_EQ(c.triangleGroups + c.lineGroups, f.Optimizer()->GetNumProducedParts()) << "style " << c.style;
        for (const auto& entry : f.batches->m_triangles) {
            EXPECT_EQ(HAND_OVER_GEOMETRY, entry.first.GetGeometryId());
            EXPECT_EQ(c.style == XQ_DRAWSTYLE_HIDDEN_LINES, entry.first.GetZBufferOnly());
        }
        for (const auto& entry : f.batches->m_lines) {
            // Joined sets keep the unshifted geometry ID; only the hidden-lines style marks its lines.
            EXPECT_EQ(HAND_OVER_GEOMETRY, entry.first.GetGeometryId());
            EXPECT_EQ(c.style == XQ_DRAWSTYLE_HIDDEN_LINES, entry.first.GetHiddenLines()) << "style " << c.style;
        }
    }
}

TEST(XQPartOptimizerHandOver, SplitOnlyMeshesShiftTheGeometryIdAfterOwnLines)
{
    const struct
    {
        XQDrawStyle style;
        bool mesh;
        bool ownLines;
        HandOverIds triangles;
        HandOverIds lines;
    } cases[] = {
        {XQ_DRAWSTYLE_LINES, false, true, {}, {HandOverId(), HandOverId(XQ_OPTIMIZER_ELEMENT_MESH_GEOMETRY_SHIFT)}},
        {XQ_DRAWSTYLE_HIDDEN_LINES, false, true, {HandOverId()}, {HandOverId(), HandOverId(99999900)}},
        {XQ_DRAWSTYLE_OUTLINE, false, true, {}, {HandOverId(), HandOverId(99999901)}},
        {XQ_DRAWSTYLE_SURFACE, true, true, {HandOverId()}, {HandOverId(), HandOverId(99999902)}},
        // Without own lines nothing can be replaced: the meshes keep the part's geometry ID.
        {XQ_DRAWSTYLE_LINES, false, false, {}, {HandOverId()}},
        {XQ_DRAWSTYLE_OUTLINE, false, false, {}, {HandOverId()}},
        {XQ_DRAWSTYLE_SURFACE, true, false, {HandOverId()}, {HandOverId()}},
    };
    for (const auto& c : cases) {
        HandOverFixture f;
        f.frameSet->SetOptimizeSplitOnlyParts(true);
        f.PartAttr().SetDrawStyle(c.style);
        f.PartAttr().SetMesh(c.mesh);
        if (!c.ownLines) f.part->GetVizDataIFS()->linesIndices = new zrf::Array<unsigned int>;
        f.Collect();
        EXPECT_EQ(c.triangles, HandOverFixture::Keys(f.batches->m_splitOnlyTriangles)) << "style " << c.style;
        EXPECT_EQ(c.lines, HandOverFixture::Keys(f.batches->m_splitOnlyLines)) << "style " << c.style;
        EXPECT_TRUE(f.batches->m_triangles.empty());
        EXPECT_TRUE(f.batches->m_lines.empty());
        EXPECT_EQ((HandOverTypes{XQVizPartBundle::POINTS}), f.Types());
    }
}

TEST(XQPartOptimizerHandOver, OwnTransformIsOnlySplitUnlessItMayBeJoined)
{
    const struct
    {
        bool allowCombine;
        int frames;
        bool splitOnly;
    } cases[] = {{true, 1, false}, {false, 1, true}, {true, 2, true}};
    for (const auto& c : cases) {
        HandOverFixture f;
        f.frameSet->SetAllowCombineTransformedParts(c.allowCombine);
        if (c.frames > 1) {
            f.frameSet->SetNumFrames(c.frames);
            for (int i = 1; i < c.frames; ++i) f.frameSet->SetFrame(i, new XQFrame);
        }
        // A visual priority gives the part a transform of its own (eye lift).
        f.PartAttr().SetVisualPriority(2.0f);
        f.Collect();
        EXPECT_EQ(c.splitOnly ? 1u : 0u, f.batches->m_splitOnlyTriangles.size());
        EXPECT_EQ(c.splitOnly ? 0u : 1u, f.batches->m_triangles.size());
    }
}

TEST(XQPartOptimizerHandOver, FringesTravelWithTheSetsAndOwnSurfacesStayDirect)
{
    HandOverFixture fringes;
    fringes.AddFringes();
    fringes.Collect();
    ASSERT_EQ(1u, fringes.batches->m_triangles.size());
    EXPECT_TRUE(fringes.batches->m_triangles.begin()->first.GetFringes());
    ASSERT_EQ(1u, fringes.batches->m_lines.size());
    EXPECT_TRUE(fringes.batches->m_lines.begin()->first.GetFringes());
    // Line colour follows the all-undefined colour while fringes are shown.
    EXPECT_EQ(fringes.Attributes(0).GetScalarAttributes().GetAllUndefinedColor(),
              fringes.batches->m_lines.begin()->first.GetColor());

    // A reference part whose surface went to the optimizer has no coordinates to share in a shader-animated
    // mode-shape frame: the part computes its own and keeps its fringes.
    HandOverFixture modeShape;
    modeShape.AddFringes();
    modeShape.frameSet->GetGenerator()->SetNumModeShapeFrames(12);
    modeShape.frameSet->SetUseShaderBasedModeShapeAnimation(true);
    ASSERT_TRUE(modeShape.frameSet->GetShaderBasedModeShapeAnimationActive());
    const XQPart reference;
    modeShape.Collect(&reference);
    ASSERT_EQ(1u, modeShape.batches->m_triangles.size());
    EXPECT_TRUE(modeShape.batches->m_triangles.begin()->first.GetFringes());

    // Environment mapping keeps the surface a render part of the display part; its lines still go over.
    HandOverFixture environment;
    environment.Attributes(0).GetTextureAttributes().SetEnvironmentMapping(true);
    environment.Collect();
    EXPECT_TRUE(environment.batches->m_triangles.empty());
    EXPECT_EQ(1u, environment.batches->m_lines.size());
    EXPECT_EQ((HandOverTypes{XQVizPartBundle::TRIANGLES, XQVizPartBundle::POINTS}), environment.Types());

    // An invisible part hands over nothing and builds no surface of its own.
    HandOverFixture hidden;
    hidden.PartAttr().SetVisible(false);
    hidden.Collect();
    EXPECT_TRUE(hidden.batches->m_triangles.empty());
    EXPECT_TRUE(hidden.batches->m_lines.empty());
    EXPECT_EQ((HandOverTypes{XQVizPartBundle::POINTS}), hidden.Types());
}

// ---------------------------------------------------------------------------------------------------------
// Pictures

// Two hexahedron parts of the in-memory test database (2 x 1 x 1 cells at the origin, one cell at x = 5) with
// per-element fringes, drawn from +z over x in [-1, 7] into 256 x 256.
class PartOptimizerHandOverGL : public zrf::GLTestFixture
{
protected:
    PartOptimizerHandOverGL()
    {
        m_width = 256;
        m_height = 256;
    }

    void TearDown() override
    {
        for (zrf::ref<XQFrameSet>& frameSet : m_frameSets) {
            for (int f = 0; f < frameSet->GetNumFrames(); ++f) {
                if (frameSet->GetFrame(f)) frameSet->GetFrame(f)->GetZrfModel()->deleteOrReleaseOpenGLResources(context());
            }
        }
        m_models.clear();
        m_frameSets.clear();
        m_databases.clear();
        zrf::GLTestFixture::TearDown();
    }

    zrf::TestImage DrawFrameSet(bool optimize, bool mesh = false)
    {
        zrf::ref<XQDatabase> database = new XQDatabase(new XQTestDataInterface);
        EXPECT_TRUE(database->Open(nullptr, nullptr));
        zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
        frameSet->ConfigureRenderingCapabilities(*group()->capabilities());
        frameSet->SetDatabase(database.p());
        frameSet->SetOptimizeZrfParts(optimize);
        frameSet->SetOptimizeZrfPartsBatchSize(4096);
        XQFrameGenerator* generator = frameSet->GetGenerator();
        XQIntArray states;
        states.AddGrow(100);
        generator->SetStateIDs(states);
        generator->SetFEMModelID(0);
        generator->SetFringeResultID(XQResultID(1, -1));
        EXPECT_TRUE(generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
        frameSet->UpdatePartAttributes();
        frameSet->SetPartAttributeBool(XQ_PA_LIGHTING, false, 0, frameSet->GetNumParts() - 1);
        frameSet->SetPartAttributeBool(XQ_PA_MESH, mesh, 0, frameSet->GetNumParts() - 1);
        XQColorLegend* legend = frameSet->GetLegendHandler()->Find(XQ_LEGEND_TYPE_RESULT, XQResultID(1, -1));
        EXPECT_NE(nullptr, legend);
        if (legend) {
            legend->SetMode(XQ_LEGEND_LEVELS);
            legend->SetNumLevels(5, true);
            legend->SetRange(XQRealRange(0, 20), true);
            legend->Generate();
        }
        EXPECT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
        zrf::ref<XQZrfFrameSetModel> model = new XQZrfFrameSetModel(frameSet.p());
        m_databases.push_back(database);
        m_frameSets.push_back(frameSet);
        m_models.push_back(model);

        model->setFrameIndex(0);
        model->updateBoundingBoxesRecursive();
        zrf::ref<zrf::Scene> scene = new zrf::Scene;
        scene->addModel(model.p());
        zrf::ref<zrf::Camera> camera = zrf::makeLookAtCamera(256, 256, zrf::Vector3<double>(3, 0.5, 10),
                                                             zrf::Vector3<double>(3, 0.5, 0));
        camera->setProjectionAsOrtho(8.0, 0.1, 100.0);
        camera->viewport()->setClearColor(zrf::Color4f(0.5f, 0.5f, 0.5f, 1));
        zrf::ref<zrf::Rendering> rendering = new zrf::Rendering("handOver");
        rendering->setScene(scene.p());
        rendering->setCamera(camera.p());
        rendering->setRenderQueueSorter(new zrf::RenderQueueSorterBasic(zrf::RenderQueueSorterBasic::STANDARD));
        clearWindow(0.5f, 0.5f, 0.5f);
        zrf::RenderSequence::preRenderApplyExpectedOpenGLState(context());
        rendering->render(context());
        return readBack();
    }

    std::vector<zrf::ref<XQDatabase>> m_databases;
    std::vector<zrf::ref<XQFrameSet>> m_frameSets;
    std::vector<zrf::ref<XQZrfFrameSetModel>> m_models;
};

TEST_F(PartOptimizerHandOverGL, OptimisedFrameDrawsTheSameFringesAsDirectParts)
{
    const zrf::TestImage direct = DrawFrameSet(false);
    const zrf::TestImage optimised = DrawFrameSet(true);
    ASSERT_EQ(2u, m_frameSets.size());

    // The optimised frame's parts keep no surfaces of their own; the optimizer draws them.
    XQFrame* frame = m_frameSets[1]->GetFrame(0);
    ASSERT_NE(nullptr, frame);
    for (int p = 0; p < frame->GetNumParts(); ++p) {
        ASSERT_NE(nullptr, frame->GetPart(p));
        EXPECT_FALSE(frame->GetPart(p)->GetVizPartBundle().hasPartType(XQVizPartBundle::TRIANGLES));
    }
    EXPECT_GT(frame->GetPartOptimizer()->GetNumProducedParts(), 0u);

    // Something is drawn at all: part 1's first element away from the background.
    const uint8_t* ink = direct.pixel(static_cast<int>(1.5 / 8.0 * 256.0), static_cast<int>(4.0 / 8.0 * 256.0));
    EXPECT_GT(std::abs(ink[0] - 128) + std::abs(ink[1] - 128) + std::abs(ink[2] - 128), 30);
    // Edge pixels may round differently between one joined drawable and several own ones.
    EXPECT_TRUE(zrf::ImageCompare::imagesNear(optimised, direct, 3, 128));
}

TEST_F(PartOptimizerHandOverGL, OptimisedMeshIsHandedOverAsStraightRuns)
{
    const zrf::TestImage direct = DrawFrameSet(false, true);
    const zrf::TestImage optimised = DrawFrameSet(true, true);
    ASSERT_EQ(2u, m_frameSets.size());

    // The line parts hold one vertex per segment end: fewer than the element mesh of the parts has edge ends,
    // since the block's rows of edges go over as one segment each.
    XQFrame* frame = m_frameSets[1]->GetFrame(0);
    size_t meshEnds = 0;
    for (int p = 0; p < frame->GetNumParts(); ++p) {
        const XQVizDataIFS* ifs = frame->GetPart(p)->GetVizDataIFS();
        ASSERT_NE(nullptr, ifs->elementMeshIndices());
        meshEnds += ifs->elementMeshIndices()->size();
    }
    zrf::ref<zrf::ModelBasicList> produced = new zrf::ModelBasicList;
    frame->GetPartOptimizer()->AppendPartsToModel(produced.p());
    size_t lineVertices = 0;
    for (size_t i = 0; i < produced->partCount(); ++i) {
        if (produced->part(i)->name() == zrf::String("OptimizedLinePart")) lineVertices += produced->part(i)->drawable()->vertexCount();
    }
    EXPECT_GT(lineVertices, 0u);
    EXPECT_LT(lineVertices, meshEnds);
    EXPECT_TRUE(zrf::ImageCompare::imagesNear(optimised, direct, 3, 128));
}

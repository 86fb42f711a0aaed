// A model read through the database and generated into frames, then drawn, picked and selected the way a
// view does it: through the frame-set model and the frame set. Particle traces drawn by the frame-set model,
// all hits of cutting planes against an isosurface, a selection highlighted in two frames, and a
// transparent shell over part of a block.

#include "LibUnstructDisplay/XQOZrfFrameSetModel.h"

#include "LibCore/zrfColor4f.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibUnstructDisplay/Tests/XQODisplayGLFixture.h"
#include "LibUnstructDisplay/Tests/XQODisplayRoadTestSupport.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOSelectionManager.h"
#include "LibUnstructDisplay/XQOZrfPartSourceInfo.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfTransparentWeightedAverage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace zrf;

namespace {

// Opens the in-memory file and generates its states (node scalar as fringe result, node vector loaded for
// the traces), one frame per state, every part unlit and without arrows.
::testing::AssertionResult DisplayRoadGenerate(const displayRoad::Content& content, const OpenGLCapabilities& capabilities,
                                               ref<XQDatabase>* database, ref<XQFrameSet>* frameSet)
{
    *database = new XQDatabase(new displayRoad::Reader(content));
    if (!(*database)->Open(nullptr, nullptr)) {
        return ::testing::AssertionFailure() << "open";
    }
    *frameSet = new XQFrameSet;
    (*frameSet)->ConfigureRenderingCapabilities(capabilities);
    (*frameSet)->SetDatabase(database->p());
    XQFrameGenerator* generator = (*frameSet)->GetGenerator();
    XQIntArray states;
    for (int s = 1; s <= content.numStates; ++s) {
        states.AddGrow(s);
    }
    generator->SetStateIDs(states);
    generator->SetFEMModelID(0);
    generator->SetFringeResultID(XQResultID(displayRoad::SCALAR, -1));
    generator->SetVectorResultID(XQResultID(displayRoad::VECTOR, -1));
    if (!generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr)) {
        return ::testing::AssertionFailure() << "generate";
    }
    (*frameSet)->UpdatePartAttributes();
    const int last = (*frameSet)->GetNumParts() - 1;
    (*frameSet)->SetPartAttributeBool(XQ_PA_LIGHTING, false, 0, last);
    (*frameSet)->SetPartAttributeBool(XQ_PA_VECTORS, false, 0, last);
    if (!generator->UpdateVizModel(-1, nullptr, false)) {
        return ::testing::AssertionFailure() << "update";
    }
    return ::testing::AssertionSuccess();
}

OpenGLCapabilities DisplayRoadShaderCapabilities()
{
    OpenGLCapabilities capabilities;
    capabilities.configureDesktopOpenGLSupport(3, 3, true);
    return capabilities;
}

// The slot of the part with an ID in frame 0.
int DisplayRoadSlot(const XQFrameSet& frameSet, int partID)
{
    const XQFrame* frame = frameSet.GetFrame(0);
    for (int p = 0; p < frame->GetNumParts(); ++p) {
        if (frame->GetPart(p) && frame->GetPart(p)->GetID().GetPartID() == partID) {
            return p;
        }
    }
    return -1;
}

XQRaySpecification DisplayRoadRay(const XQVector& origin, const XQVector& direction, int pickMode)
{
    XQRaySpecification ray;
    ray.GetRay().setOrigin(Vec3d(origin.x, origin.y, origin.z));
    ray.GetRay().setDirection(Vec3d(direction.x, direction.y, direction.z));
    ray.SetPickMode(pickMode);
    return ray;
}

// Red, also where the tube's highlight lightens it.
bool DisplayRoadRed(const TestImage& image, int x, int y)
{
    const uint8_t* p = image.pixel(x, y);
    return p[0] > 150 && p[0] - p[1] > 100 && p[0] - p[2] > 100;
}

} // namespace

class DisplayRoadGL : public XQDisplayGLFixture
{
protected:
    void TearDown() override
    {
        displayRoad::ReleaseFrameModels(m_frameSet.p(), context());
        m_model = nullptr;
        m_frameSet = nullptr;
        m_database = nullptr;
        XQDisplayGLFixture::TearDown();
    }

    void Generate(const displayRoad::Content& content)
    {
        ASSERT_TRUE(DisplayRoadGenerate(content, *group()->capabilities(), &m_database, &m_frameSet));
        m_model = new XQZrfFrameSetModel(m_frameSet.p());
    }

    // The frame-set model at a frame, seen from +z over the 10 x 4 block: 128 pixels over 12 units centred
    // on (5, 2).
    TestImage Draw(int frameIndex)
    {
        m_model->setFrameIndex(frameIndex);
        m_model->updateBoundingBoxesRecursive();
        ref<Camera> camera = MakeCamera();
        return RenderModel(m_model.p(), camera.p(), "display road", 0.5f);
    }

    static ref<Camera> MakeCamera()
    {
        ref<Camera> camera = makeLookAtCamera(128, 128, Vector3<double>(5, 2, 20), Vector3<double>(5, 2, 0));
        camera->setProjectionAsOrtho(12.0, 0.1, 100.0);
        camera->viewport()->setClearColor(Color4f(0.5f, 0.5f, 0.5f, 1));
        return camera;
    }

    static int PixelX(double x) { return static_cast<int>(std::floor(64.0 + (x - 5.0) * 128.0 / 12.0)); }
    static int PixelY(double y) { return static_cast<int>(std::floor(64.0 + (y - 2.0) * 128.0 / 12.0)); }

    ref<XQDatabase> m_database;
    ref<XQFrameSet> m_frameSet;
    ref<XQZrfFrameSetModel> m_model;
};

TEST_F(DisplayRoadGL, ParticleTracesAreDrawnByTheFrameSetModel)
{
    displayRoad::Content content;
    content.numStates = 2;
    ASSERT_NO_FATAL_FAILURE(Generate(content));
    // The block as its outline, so that the trace inside it shows.
    m_frameSet->SetPartAttributeDrawStyle(XQ_PA_DRAW_STYLE, XQ_DRAWSTYLE_OUTLINE, 0, 0);
    ASSERT_TRUE(m_frameSet->GetGenerator()->UpdateVizModel(-1, nullptr, false));
    // One red tube from (0.5, 2.25, 0.5) along the velocity (1, 0, 0), seeded at the frame's time (state s
    // at time s): at time s + t it is at x = 0.5 + t.
    auto* traces = new XQParticleTraceGroup;
    traces->SetID(1);
    traces->SetVectorID(XQResultID(displayRoad::VECTOR, -1));
    traces->SetMaxNumPoints(400);
    XQVectorArray seeds;
    seeds.AddGrow(XQVector(0.5, 2.25, 0.5));
    traces->SetSeedPoints(seeds);
    XQParticleTraceAttributes& look = traces->GetAttributes();
    look.SetDrawType(XQ_PTDT_CYLINDERS);
    look.SetColor(XQByteColor(255, 0, 0));
    look.Set3DPrimitiveRadius(0.3);
    look.Set3DPrimitiveRadiusRelativeToModelExtent(false);
    look.SetFringes(false);
    m_frameSet->GetParticleTraceManager()->AddGroup(traces);

    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        m_model->setParticleTraceTime(1.7976931348623157e308);
        const TestImage whole = Draw(frame);
        for (const double x : {2.0, 5.0, 8.0}) {
            EXPECT_TRUE(DisplayRoadRed(whole, PixelX(x), PixelY(2.25))) << x;
        }
        EXPECT_FALSE(DisplayRoadRed(whole, PixelX(5.0), PixelY(3.25)));
        EXPECT_FALSE(DisplayRoadRed(whole, PixelX(5.0), PixelY(1.25)));
        // Three time units after the seed the tube has passed x = 3 and not reached x = 8.
        m_model->setParticleTraceTime(frame + 4.0);
        const TestImage early = Draw(frame);
        EXPECT_TRUE(DisplayRoadRed(early, PixelX(2.0), PixelY(2.25)));
        EXPECT_FALSE(DisplayRoadRed(early, PixelX(8.0), PixelY(2.25)));
    }
    // Beyond the frames nothing is drawn.
    m_model->setParticleTraceTime(1.7976931348623157e308);
    EXPECT_FALSE(DisplayRoadRed(Draw(2), PixelX(5.0), PixelY(2.25)));
}

TEST_F(DisplayRoadGL, TransparentShellOverPartOfTheBlockLeavesTheRestUnchanged)
{
    // The shell covers x in [0, 5] of the block's [0, 10].
    displayRoad::Content content;
    content.shellCellsX = 5;
    ASSERT_NO_FATAL_FAILURE(Generate(content));
    const int block = DisplayRoadSlot(*m_frameSet, displayRoad::BLOCK_PART);
    const int shell = DisplayRoadSlot(*m_frameSet, displayRoad::SHELL_PART);
    ASSERT_GE(block, 0);
    ASSERT_GE(shell, 0);
    m_frameSet->SetPartAttributeBool(XQ_PA_FRINGES, false, 0, 1);
    m_frameSet->SetPartAttributeColor(XQ_PA_COLOR, XQByteColor(0, 0, 200), block, block);
    m_frameSet->SetPartAttributeColor(XQ_PA_COLOR, XQByteColor(255, 255, 255), shell, shell);
    m_frameSet->SetPartAttributeBool(XQ_PA_VISIBLE, false, shell, shell);
    ASSERT_TRUE(m_frameSet->GetGenerator()->UpdateVizModel(-1, nullptr, false));
    const TestImage alone = Draw(0);

    m_frameSet->SetPartAttributeBool(XQ_PA_VISIBLE, true, shell, shell);
    m_frameSet->SetPartAttributeBool(XQ_PA_TRANSPARENT, true, shell, shell);
    m_frameSet->SetPartAttributeInt(XQ_PA_ALPHA, 127, shell, shell);
    ASSERT_TRUE(m_frameSet->GetGenerator()->UpdateVizModel(-1, nullptr, false));
    const TestImage blended = Draw(0);

    // The opaque and the transparent parts of frame 0 through the weighted-average composer.
    ref<ModelBasicList> opaqueParts = new ModelBasicList;
    ref<ModelBasicList> transparentParts = new ModelBasicList;
    ModelBasicList* frameModel = m_frameSet->GetFrame(0)->GetZrfModel();
    for (size_t i = 0; i < frameModel->partCount(); ++i) {
        Part* part = frameModel->part(i);
        const bool transparent = part->priority() >= 500000 && part->priority() < 600000;
        (transparent ? transparentParts : opaqueParts)->addPart(part);
    }
    ASSERT_GT(transparentParts->partCount(), 0u);
    opaqueParts->updateBoundingBoxesRecursive();
    transparentParts->updateBoundingBoxesRecursive();
    ref<Camera> camera = MakeCamera();
    ref<RenderSequence> sequence = new RenderSequence;
    ref<TransparentWeightedAverage> composer =
        new TransparentWeightedAverage(opaqueParts.p(), transparentParts.p(), camera.p(), 0, *group()->capabilities());
    composer->resize(0, 0, 128, 128);
    composer->addRenderingsToSequence(sequence.p());
    composer->prepareForRedraw();
    clearWindow(0.5f, 0.5f, 0.5f);
    sequence->render(context());
    const TestImage averaged = readBack();
    composer->removeRenderingsFromSequence(sequence.p());

    for (const TestImage* image : {&blended, &averaged}) {
        SCOPED_TRACE(image == &blended ? "blended" : "weighted average");
        // Outside the shell the block and the background are as without it.
        for (const double x : {6.5, 8.0, 9.5}) {
            for (const double y : {0.5, 2.0, 3.5}) {
                const uint8_t* expected = alone.pixel(PixelX(x), PixelY(y));
                EXPECT_TRUE(ImageCompare::pixelNear(*image, PixelX(x), PixelY(y),
                                                    ImageCompare::Rgba{expected[0], expected[1], expected[2], 255}, 3))
                    << x << ", " << y;
            }
        }
        EXPECT_TRUE(ImageCompare::pixelNear(*image, PixelX(10.8), PixelY(2.0), ImageCompare::Rgba{128, 128, 128, 255}, 3));
        // Under the shell white mixes into the blue: every channel lies strictly between the two.
        for (const double x : {1.0, 2.5, 4.0}) {
            const uint8_t* mixed = image->pixel(PixelX(x), PixelY(2.0));
            EXPECT_GT(mixed[0], 40) << x;
            EXPECT_LT(mixed[0], 235) << x;
            EXPECT_GT(mixed[2], 210) << x;
        }
    }
    m_models.push_back(opaqueParts);
    m_models.push_back(transparentParts);
}

TEST(DisplayRoad, PickReturnAllKeepsThePlanesAndTheIsosurface)
{
    // Sections x = a and x = b and the isosurface s = x = 5 of the 10 x 4 x 2 block, hit by a ray along x:
    // every hit is kept, the sections first, then the isosurface, wherever they lie along the ray.
    struct Case
    {
        double planeA;
        double planeB;
        double originX;
        std::vector<double> hits; // x of the items, in result order
        std::vector<int> types;
    };
    const Case cases[] = {
        {2.0, 3.0, -5.0, {2.0, 3.0, 5.0}, {XQ_ENTITY_CUTTING_PLANE, XQ_ENTITY_CUTTING_PLANE, XQ_ENTITY_ISOSURFACE}},
        {2.0, 3.0, 15.0, {2.0, 3.0, 5.0}, {XQ_ENTITY_CUTTING_PLANE, XQ_ENTITY_CUTTING_PLANE, XQ_ENTITY_ISOSURFACE}},
        {2.0, 8.0, -5.0, {2.0, 8.0, 5.0}, {XQ_ENTITY_CUTTING_PLANE, XQ_ENTITY_CUTTING_PLANE, XQ_ENTITY_ISOSURFACE}},
    };
    displayRoad::Content content;
    content.cellsZ = 2;
    ref<XQDatabase> database;
    ref<XQFrameSet> frameSet;
    ASSERT_TRUE(DisplayRoadGenerate(content, DisplayRoadShaderCapabilities(), &database, &frameSet));
    XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    const int first = planes->Add(-1, false);
    const int second = planes->Add(-1, false);
    XQIsoSurfaceManager* isoSurfaces = frameSet->GetIsoSurfaceManager();
    const int iso = isoSurfaces->Add(-1, false);
    isoSurfaces->SetIsoScalarID(iso, XQResultID(displayRoad::SCALAR, -1));
    isoSurfaces->SetIsoScalarValue(iso, 5.0);
    ref<XQZrfFrameSetModel> model = new XQZrfFrameSetModel(frameSet.p());
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.planeA << ", " << c.planeB << " from " << c.originX);
        planes->SetPos(first, XQVector(c.planeA, 2, 1));
        planes->SetNormal(first, XQVector(1, 0, 0));
        planes->SetPos(second, XQVector(c.planeB, 2, 1));
        planes->SetNormal(second, XQVector(1, 0, 0));
        model->setFrameIndex(0);
        XQPickResult result;
        const XQVector direction(c.originX < 0 ? 1 : -1, 0, 0);
        ASSERT_TRUE(frameSet->PickReturnAll(DisplayRoadRay(XQVector(c.originX, 2.2, 0.7), direction, 6), 0, &result));
        ASSERT_EQ(static_cast<int>(c.hits.size()), result.GetNumItems());
        for (int i = 0; i < result.GetNumItems(); ++i) {
            EXPECT_NEAR(c.hits[static_cast<size_t>(i)], result.GetItem(i)->GetIntersectionPoint().x, 1e-6) << i;
            EXPECT_EQ(c.types[static_cast<size_t>(i)], result.GetItem(i)->GetPartType()) << i;
            EXPECT_EQ(0, result.GetItem(i)->GetFrame().GetIndex());
        }
    }
}

TEST(DisplayRoad, SelectionIsHighlightedInBothFrames)
{
    displayRoad::Content content;
    content.numStates = 2;
    ref<XQDatabase> database;
    ref<XQFrameSet> frameSet;
    ASSERT_TRUE(DisplayRoadGenerate(content, DisplayRoadShaderCapabilities(), &database, &frameSet));
    ASSERT_EQ(2, frameSet->GetNumFrames());
    const int block = DisplayRoadSlot(*frameSet, displayRoad::BLOCK_PART);
    ASSERT_GE(block, 0);
    auto highlighted = [&](int frame) {
        std::vector<int> elements;
        const XQPartHighlightItems* items = frameSet->GetFrame(frame)->GetPart(block)->GetHighlightItems();
        const XQIntArray* list = items ? items->GetItems(XQ_ITEM_ELEMENT) : nullptr;
        for (int i = 0; list && i < list->GetNumItems(); ++i) {
            elements.push_back((*list)[i]);
        }
        return elements;
    };
    // Cell (i, j) of the 10 x 4 block is element i + 10 j; picked from above in one frame, it is
    // highlighted in both.
    auto pick = [&](int frame, double x, double y) {
        XQPickResult result;
        EXPECT_TRUE(frameSet->PickAndUpdateSelectionManager(DisplayRoadRay(XQVector(x, y, 5), XQVector(0, 0, -1), 2), frame,
                                                            &result));
    };
    XQSelectionManager* selection = frameSet->GetSelectionManager();
    pick(0, 3.5, 1.5);
    ASSERT_EQ(1, selection->GetNumItems());
    EXPECT_EQ(13, selection->GetItem(0)->GetElement().GetIndex());
    EXPECT_EQ(std::vector<int>({13}), highlighted(0));
    EXPECT_EQ(std::vector<int>({13}), highlighted(1));
    // A pick in the second frame replaces the selection in both.
    pick(1, 7.5, 2.5);
    EXPECT_EQ(std::vector<int>({27}), highlighted(0));
    EXPECT_EQ(std::vector<int>({27}), highlighted(1));
    // Picked again with toggling on, it leaves both frames.
    selection->EnableToggleSelect(true);
    pick(0, 7.5, 2.5);
    EXPECT_EQ(0, selection->GetNumItems());
    EXPECT_TRUE(highlighted(0).empty());
    EXPECT_TRUE(highlighted(1).empty());
}

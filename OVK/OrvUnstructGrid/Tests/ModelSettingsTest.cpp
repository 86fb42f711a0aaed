// Model settings and the rendering capabilities of a grid model: where the settings live, the factories
// chosen for the view's capabilities and when frames are dropped, the information text and the debug hook.

#include "OrvUnstructGrid/ModelSettings.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "GridModelTestSupport.h"
#include "UgTestSupport.h"

#include "OrvCore/Color3f.h"
#include "OrvVisualization/Font.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniformSet.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOZrfEffectFactorySoftware.h"
#include "LibUnstructDisplay/XQOZrfEffectFactoryStandard.h"
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataInterface.h"
#include "LibUnstructGrid/Data/XQDataInterfaceInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionCylinder.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using orv::PtrRef;
using namespace orv::ug;

namespace {

// Checks that ModelSettings is a front for state kept in the model's frame set, its attributes and
// its generator: the tests write through one side and read through the other. The helpers build
// OpenGL capabilities, collect the factories the frame set hands out, and read the ambient
// intensity out of a built shader program. Capabilities go into the model before its factories are
// read, and frames are generated before a test can see them dropped. A small in-memory reader and
// data source supply the beam parts for the debug hook, so that test needs no file.
zrf::OpenGLCapabilities modelSettingsCapabilities(unsigned int major, unsigned int minor, bool fixedFunction)
{
    zrf::OpenGLCapabilities capabilities;
    capabilities.configureDesktopOpenGLSupport(major, minor, fixedFunction);
    return capabilities;
}

// The four effect factories the frame set chooses from, by (clipping, mode shape).
struct ModelSettingsFactories
{
    // Indexed as [clipping][modeShape], 0 for off and 1 for on. The pointers are borrowed from the
    // frame set and nothing here releases them, so they are read while the model is alive.
    XQZrfEffectFactory* effects[2][2] = {};
    XQZrfShaderProgramFactory* programs[2][2] = {};
};

// Puts the frame set into each of the four combinations in turn and asks it which factories it
// would hand out. It changes the model's frame set on the way and leaves clipping and mode shape
// off, whatever they were before.
ModelSettingsFactories modelSettingsFactoriesOf(UnstructGridModel& model)
{
    XQFrameSet* frameSet = model.internal_xqFrameSet();
    ModelSettingsFactories factories;
    for (int clipping = 0; clipping < 2; ++clipping)
    {
        frameSet->SetViewClippingActive(clipping == 1, false);
        for (int modeShape = 0; modeShape < 2; ++modeShape)
        {
            // The frame set is switched to mode shape by the generator's frame count: 5 turns it
            // on for this round, 0 turns it off.
            frameSet->GetGenerator()->SetNumModeShapeFrames(modeShape == 1 ? 5 : 0);
            factories.effects[clipping][modeShape] = frameSet->GetEffectFactory();
            factories.programs[clipping][modeShape] = frameSet->GetShaderProgramFactory();
        }
    }
    // Without this reset the model would stay in the last combination, clipped and with five mode
    // shape frames.
    frameSet->SetViewClippingActive(false, false);
    frameSet->GetGenerator()->SetNumModeShapeFrames(0);
    return factories;
}

// Builds or fetches the program for triangles with normals and reads the value its default uniform
// set starts with. A missing uniform gives -1, which equals none of the intensities the tests set,
// so it shows up as a failed comparison. The factory must not be null.
float modelSettingsAmbientOf(XQZrfShaderProgramFactory* factory)
{
    // The reference keeps the program alive while the raw uniform pointer into its uniform set is
    // read.
    zrf::ref<zrf::ShaderProgram> program = factory->gocNormalTriangles();
    const zrf::Uniform* uniform = program->defaultUniformSet()->uniformByName("u_ambientIntensity");
    return uniform ? uniform->floatPtr()[0] : -1.0f;
}

// One FEM model of nine parts, ids 1 to 9: two-node beams except part 3, a quad.
class ModelSettingsBeamReader : public XQDataInterface
{
public:
    ModelSettingsBeamReader() : XQDataInterface(0) {}

    XQDataInterfaceInfo GetInfo() const override { return XQDataInterfaceInfo(); }
    bool IsDatabase(const XQStringArray&) const override { return false; }
    XQDataInterface* CreateInterface() const override { return new ModelSettingsBeamReader; }
    // The file names are ignored and nothing is read from disk; the database's content comes from
    // GetMetaData() and GetGeometry().
    bool Open(const XQStringArray&, XQProgress*, XQError*) override { return XQDataInterface::Open(); }

    // Announces what GetGeometry() later delivers. The ids tie the entries together: state 1 lists
    // FEM model 0 and geometry 10, and the geometry info carries the same 10.
    bool GetMetaData(XQDatabaseMetaData* metaData, XQProgress*, XQError*) override
    {
        auto* model = new XQDataFEMModelInfo;
        model->m_id = 0;
        model->m_name = XQString(L"Frame");
        model->m_loadable = true;
        metaData->m_femModelInfos.Add(model);
        auto* state = new XQDataStateInfo;
        state->m_id = 1;
        state->m_name = XQString(L"State");
        state->m_femModelIDs.AddGrow(0);
        state->m_femGeometryIDs.AddGrow(10);
        metaData->m_stateInfos.Add(state);
        auto* geometry = new XQDataFEMGeometryInfo;
        geometry->m_ids.AddGrow(10);
        // These part ids must agree with the loop in GetGeometry(), which sets the same 1 to 9 on
        // the parts it builds.
        for (int id = 1; id <= 9; ++id)
        {
            auto* part = new XQDataFEMPartInfo;
            part->m_id = id;
            part->m_name = XQString::MakeForm("Part %d", id);
            geometry->m_partInfos.Add(part);
        }
        metaData->m_femGeometryInfos.Add(geometry);
        return true;
    }

    // Builds the nine parts afresh on each call, under the geometry id asked for, with four nodes
    // of its own for each part.
    bool GetGeometry(const XQFEMGeometrySpec& spec, XQDataFEMGeometry* geometry, XQProgress*, XQError*) override
    {
        geometry->SetID(spec.m_geometryID);
        for (int id = 1; id <= 9; ++id)
        {
            auto* positions = new XQVectorArray;
            // Nodes 0 to 3 are the corners (0,0), (1,0), (0,1) and (1,1) of a unit square, at a
            // height equal to the part id, so no two parts share a plane.
            for (int n = 0; n < 4; ++n) positions->AddGrow(XQVector(n % 2, n / 2, id));
            zrf::ref<XQNodes> nodes = new XQNodes(positions, nullptr, nullptr);
            zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements(true, true, false, 0);
            if (id == 3)
            {
                // The order walks round the square: (0,0), (1,0), (1,1), (0,1). Taking the nodes
                // as 0, 1, 2, 3 would cross the quad over itself.
                const int quad[] = {0, 1, 3, 2};
                elements->AddElement(XQFEM_QUADS, quad, 4, 1);
            }
            else
            {
                // Two separate beams along x: from (0,0) to (1,0), and from (0,1) to (1,1).
                const int first[] = {0, 1};
                const int second[] = {2, 3};
                elements->AddElement(XQFEM_BEAMS, first, 2, 1);
                elements->AddElement(XQFEM_BEAMS, second, 2, 2);
            }
            zrf::ref<XQDataFEMPart> part = new XQDataFEMPart;
            part->SetID(id);
            part->SetNodes(nodes.p());
            part->SetElements(elements.p());
            geometry->AddPart(part.p());
        }
        return true;
    }
};

// Wraps the reader in an opened database. A constructor cannot end the test with an assertion, so
// the outcome of the open is kept in a member that the test asserts before it uses the source.
class ModelSettingsBeamSource : public DataSource
{
public:
    ModelSettingsBeamSource() : DataSource(5)
    {
        zrf::ref<XQDatabase> database = new XQDatabase(new ModelSettingsBeamReader);
        opened = database->Open(nullptr, nullptr);
        internal_setDatabase(database.p());
        // One geometry, matching the single FEM model and geometry info the reader announces.
        internal_setGeometryCount(1);
    }
    // The reader offers no results, so there is nothing to load and the answer is success.
    bool loadCustomResultBaseDependencies(int, const DataStateSpec&) override { return true; }

    bool opened = false;
};

} // namespace

TEST(ModelSettings, DefaultsAndWhereTheValuesLive)
{
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    // A reference into the model, so it is good only while the model lives.
    ModelSettings& settings = model->modelSettings();
    XQFrameSet* frameSet = model->internal_xqFrameSet();
    EXPECT_EQ(orv::Color3f(0.0f, 0.0f, 0.0f), settings.meshColor());
    EXPECT_EQ(orv::Color3f(1.0f, 1.0f, 1.0f), settings.highlightColor());
    EXPECT_EQ(0.2f, settings.ambientIntensity());
    EXPECT_EQ(orv::Color3f(0.0f, 0.0f, 1.0f), settings.undeformedModelColor());
    EXPECT_EQ(ModelSettings::UNDEFORMED_LINES, settings.undeformedModelDrawStyle());
    EXPECT_EQ(60.0, settings.outlineMeshCreaseAngleDegrees());
    // The largest finite double, so by default no real crease angle goes beyond the maximum.
    EXPECT_EQ(1.7976931348623157e308, settings.maximumOutlineMeshCreaseAngleDegrees());
    EXPECT_EQ(60.0, settings.smoothSurfaceNormalsCreaseAngleDegrees());
    EXPECT_TRUE(settings.removeInternalSurfaces());
    EXPECT_TRUE(settings.useVertexBufferObjects());
    EXPECT_TRUE(settings.useShaderBasedModeShapeAnimation());
    EXPECT_FALSE(settings.optimizePartRendering());
    EXPECT_FALSE(settings.useShaderPrograms());
    EXPECT_NE(nullptr, settings.colorLegendTitleFont());
    // Both legend fonts start as the same object. Setting the details font further down must
    // replace one pointer and leave the title's alone.
    EXPECT_EQ(settings.colorLegendTitleFont(), settings.colorLegendDetailsFont());
    EXPECT_TRUE(settings.colorLegendNoResultOverrideTickMarksText().isEmpty());

    // The value 5, forced in by a cast, is not stored as it is: the attribute reads 0 afterwards.
    settings.setSimpleTransparencyCullMode(static_cast<ModelSettings::SimpleTransparencyCullMode>(5));
    EXPECT_EQ(0, frameSet->GetAttributes().m_simpleTransparencyCullMode);
    settings.setSimpleTransparencyCullMode(ModelSettings::ALWAYS_CULL_BACK_FACES);
    EXPECT_EQ(2, frameSet->GetAttributes().m_simpleTransparencyCullMode);
    // Written past the setter, so here it is the getter that must cope with a number it does not
    // know, by answering with a proper enumerator.
    frameSet->GetAttributes().m_simpleTransparencyCullMode = 9;
    EXPECT_EQ(ModelSettings::CULL_BACK_FACES_OF_CLOSED_GEOMETRY, settings.simpleTransparencyCullMode());

    settings.setUndeformedModelDrawStyle(ModelSettings::UNDEFORMED_OUTLINE);
    EXPECT_EQ(ModelSettings::UNDEFORMED_OUTLINE, settings.undeformedModelDrawStyle());
    EXPECT_EQ(3, frameSet->GetAttributes().m_undeformedModelDrawStyle);
    // The fallback is written, not just reported: the attribute goes from 3 for the outline to 1
    // for lines, instead of keeping the earlier style.
    settings.setUndeformedModelDrawStyle(static_cast<ModelSettings::UndeformedDrawStyle>(7));
    EXPECT_EQ(ModelSettings::UNDEFORMED_LINES, settings.undeformedModelDrawStyle());
    EXPECT_EQ(1, frameSet->GetAttributes().m_undeformedModelDrawStyle);

    // These settings land in different places: the surface options in the generator, the ignored
    // view clipping in the frame set, and the crease angle in the attributes. The value passed is
    // the opposite of the default where that default was checked above, so a setter that did
    // nothing would fail.
    settings.setRemoveInternalSurfaces(false);
    settings.setUseFirstOrderElementNodesOnly(true);
    settings.setMustBeBehindAllCuttingPlanesToClip(true);
    settings.setIgnoreViewClipping(true);
    settings.setSmoothSurfaceNormalsCreaseAngleDegrees(30.0);
    EXPECT_FALSE(frameSet->GetGenerator()->m_removeInnerSurfaces);
    EXPECT_TRUE(frameSet->GetGenerator()->m_useFirstOrderSurfaces);
    EXPECT_TRUE(settings.mustBeBehindAllCuttingPlanesToClip());
    EXPECT_TRUE(frameSet->IsExplicitViewClippingIgnored());
    EXPECT_EQ(30.0, frameSet->GetAttributes().GetNormalEdgeThresholdDegrees());

    PtrRef<orv::vis::Font> font = orv::vis::Font::createNormalFont();
    settings.setColorLegendDetailsFont(font.get());
    EXPECT_EQ(font.get(), settings.colorLegendDetailsFont());
    EXPECT_NE(font.get(), settings.colorLegendTitleFont());

    // An invalid mesh colour is refused after its assertion.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    // The capture has to be in place before the refused call. The continue action above lets the
    // code after a failed assertion run, which is where the old value is kept.
    zrf::LogCaptureScope capture;
    // The green component, 1.5, is out of range, and the whole colour is turned down, so red does
    // not change to 0.5 either.
    settings.setMeshColor(orv::Color3f(0.5f, 1.5f, 0.0f));
    EXPECT_TRUE(ugLogged(capture, "(meshColor.isValid()) 'Invalid color specified. All components must be in the 0.0 to 1.0 range.'"));
    EXPECT_EQ(orv::Color3f(0.0f, 0.0f, 0.0f), settings.meshColor());

    // Settings that no model owns answer the defaults after their assertion and store nothing.
    ModelSettings freeStanding;
    freeStanding.setAmbientIntensity(0.9f);
    EXPECT_EQ(0.2f, freeStanding.ambientIntensity());
    EXPECT_TRUE(freeStanding.useVertexBufferObjects());
    // Settings owned by a model start with a font; these have no model to take one from and answer
    // null.
    EXPECT_EQ(nullptr, freeStanding.colorLegendTitleFont());
    EXPECT_TRUE(ugLogged(capture, "(m_pimpl->m_unstructModelPrivate)"));
}

// Goes through three situations in order: no capabilities set, shaders without fixed function, and
// both. The choice is free only in the last.
TEST(ModelSettings, ShaderProgramsNeedCapabilitiesThatOfferThem)
{
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    ModelSettings& settings = model->modelSettings();
    zrf::LogCaptureScope capture;
    // The return value tells whether the request was accepted, not which mode is now on. That is
    // why switching off returns true further down, where both modes are available.
    EXPECT_FALSE(settings.setUseShaderPrograms(true));
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(std::string("setUseShaderPrograms(): Cannot use shader programs, the OpenGL context does not support shaders."),
              capture.messages()[0].toStdString());
    EXPECT_FALSE(settings.useShaderPrograms());

    // No setter is called here: the capabilities alone turn shader programs on when the context
    // has no fixed function to fall back on.
    model->internal_setViewCapabilities(modelSettingsCapabilities(3, 3, false), true);
    EXPECT_TRUE(settings.useShaderPrograms());
    EXPECT_FALSE(settings.setUseShaderPrograms(false));
    // The last message is taken because the capture still holds the one from the first refusal.
    EXPECT_EQ(std::string("setUseShaderPrograms(): Cannot disable shader programs, as the OpenGL context does not support fixed function."),
              capture.messages().back().toStdString());
    EXPECT_TRUE(settings.useShaderPrograms());

    model->internal_setViewCapabilities(modelSettingsCapabilities(3, 3, true), true);
    EXPECT_TRUE(settings.setUseShaderPrograms(false));
    EXPECT_FALSE(settings.useShaderPrograms());
    // With shader programs off the frame set has no program factory at all, so callers must expect
    // null.
    EXPECT_EQ(nullptr, model->internal_xqFrameSet()->GetShaderProgramFactory());
}

// Capabilities and framebuffer flag, and the factories the frame set gets for them.
struct ModelSettingsCapabilityCase
{
    const char* name;
    unsigned int major;
    unsigned int minor;
    // Passed on as the second argument of internal_setViewCapabilities(). Without framebuffer
    // objects the standard effects are expected to use the basic highlight.
    bool framebufferObjects;
};

class ModelSettingsCapabilities : public testing::TestWithParam<ModelSettingsCapabilityCase>
{
};

TEST_P(ModelSettingsCapabilities, ChooseTheFactories)
{
    const ModelSettingsCapabilityCase& c = GetParam();
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    // Set before the capabilities on purpose: the factories chosen by the next call must pick up
    // 0.35 from the settings, not start from the default 0.2.
    model->modelSettings().setAmbientIntensity(0.35f);
    model->internal_setViewCapabilities(modelSettingsCapabilities(c.major, c.minor, true), c.framebufferObjects);
    const ModelSettingsFactories f = modelSettingsFactoriesOf(*model);
    // OpenGL 1.1 has no shaders, so the software effects are expected and no program factory.
    // Clipping still selects a different factory, while mode shape makes no difference.
    if (c.major < 2)
    {
        for (int clipping = 0; clipping < 2; ++clipping)
        {
            EXPECT_NE(nullptr, dynamic_cast<XQZrfEffectFactorySoftware*>(f.effects[clipping][0]));
            EXPECT_EQ(nullptr, f.programs[clipping][0]);
            EXPECT_EQ(f.effects[clipping][0], f.effects[clipping][1]);
        }
        EXPECT_NE(f.effects[0][0], f.effects[1][0]);
        // The remaining checks dereference a program factory, which is null in this case.
        return;
    }
    for (int clipping = 0; clipping < 2; ++clipping)
    {
        for (int modeShape = 0; modeShape < 2; ++modeShape)
        {
            auto* standard = dynamic_cast<XQZrfEffectFactoryStandard*>(f.effects[clipping][modeShape]);
            ASSERT_NE(nullptr, standard);
            XQZrfShaderProgramFactory* programs = f.programs[clipping][modeShape];
            ASSERT_NE(nullptr, programs);
            // Both routes must lead to the same object. Otherwise the flags and the intensity
            // checked below would belong to programs the effects do not draw with.
            EXPECT_EQ(programs, standard->shaderProgramFactory());
            EXPECT_EQ(clipping == 1, programs->clipping());
            EXPECT_EQ(modeShape == 1, programs->modeShape());
            EXPECT_EQ(0.35f, modelSettingsAmbientOf(programs));
            EXPECT_EQ(!c.framebufferObjects, standard->basicHighlightEnabled());
        }
    }
}

// The case name becomes part of the test name, so it must be unique in the list and made of
// letters and digits, without spaces.
INSTANTIATE_TEST_SUITE_P(Views, ModelSettingsCapabilities,
                         testing::Values(ModelSettingsCapabilityCase{"Desktop33WithFramebuffers", 3, 3, true},
                                         ModelSettingsCapabilityCase{"Desktop33WithoutFramebuffers", 3, 3, false},
                                         ModelSettingsCapabilityCase{"FixedFunction11", 1, 1, false}),
                         [](const testing::TestParamInfo<ModelSettingsCapabilityCase>& info) { return std::string(info.param.name); });

TEST(ModelSettings, ReconfiguringDropsTheFrames)
{
    PtrRef<DataSourceXQF> source = gridmodeltest::openFirstPictureSource();
    ASSERT_TRUE(source.notNull());
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.get());
    // Kept in a variable so that the later calls pass equal capabilities, and the framebuffer flag
    // is the only thing that differs.
    const zrf::OpenGLCapabilities desktop = modelSettingsCapabilities(3, 3, true);
    model->internal_setViewCapabilities(desktop, true);
    ASSERT_TRUE(gridmodeltest::generateFrames(*model));
    ASSERT_EQ(2u, model->frameCount());

    // The same capabilities and flag keep the frames; the other flag alone drops them.
    model->internal_setViewCapabilities(desktop, true);
    EXPECT_EQ(2u, model->frameCount());
    model->internal_setViewCapabilities(desktop, false);
    EXPECT_EQ(0u, model->frameCount());

    // The frames must be made again before each further step; with none left, the count of 0 would
    // hold even if the setter dropped nothing.
    ASSERT_TRUE(gridmodeltest::generateFrames(*model));
    model->modelSettings().setAmbientIntensity(0.3f);
    EXPECT_EQ(0u, model->frameCount());
    EXPECT_EQ(0.3f, model->modelSettings().ambientIntensity());
    // The intensity must reach the shader programs as well as the getter, so it is read back from
    // a program.
    EXPECT_EQ(0.3f, modelSettingsAmbientOf(model->internal_xqFrameSet()->GetShaderProgramFactory()));

    ASSERT_TRUE(gridmodeltest::generateFrames(*model));
    // A made-up batch size, so that the 21485 read below can only have been written by the setter.
    model->internal_xqFrameSet()->SetOptimizeZrfPartsBatchSize(7);
    // Optimization is already off by default, yet setting it to false again still drops the frames
    // and writes the batch size. The setter does not stop early on an unchanged value.
    model->modelSettings().setOptimizePartRendering(false);
    EXPECT_EQ(0u, model->frameCount());
    EXPECT_EQ(21485, model->internal_xqFrameSet()->GetOptimizeZrfPartsBatchSize());
    model->modelSettings().setOptimizePartRendering(true);
    EXPECT_TRUE(model->modelSettings().optimizePartRendering());
    EXPECT_EQ(21485, model->internal_xqFrameSet()->GetOptimizeZrfPartsBatchSize());
}

// Without frames both the frame index and the state id are given as -1, and the text ends in a
// line break.
TEST(ModelSettings, ModelInfoWithoutFramesIsTwoLines)
{
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setName("Case");
    EXPECT_EQ(std::string("UnstructGridModel - name: Case\nCurrent frame: -1 (stateId: -1) of 0 frames\n"),
              model->modelInfo().toStdString());
}

TEST(ModelSettings, DebugModeOneGivesBeamPartsCylinderSections)
{
    PtrRef<ModelSettingsBeamSource> source = new ModelSettingsBeamSource;
    ASSERT_TRUE(source->opened);
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.get());
    // The reader has just state 1 and no results, so the helper's choices are replaced: -1 asks
    // for no fringes and no displacement.
    gridmodeltest::Generation beams;
    beams.stateIds = {1};
    beams.fringesResultId = -1;
    beams.displacementResultId = -1;
    ASSERT_TRUE(gridmodeltest::generateFrames(*model, beams));
    // Mode 2 serves as the control: it must leave the parts without an expansion manager, so what
    // is found later comes from mode 1.
    model->internal_debug(2);
    // The pointer is used again after internal_debug(1), so the hook has to change the parts of
    // this frame in place and must not drop or rebuild it.
    const XQFrame* frame = model->internal_xqFrameSet()->GetFrame(0);
    ASSERT_EQ(9, frame->GetNumParts());
    for (int p = 0; p < frame->GetNumParts(); ++p)
    {
        EXPECT_EQ(nullptr, frame->GetPart(p)->GetDataPart()->GetElements()->GetExpansionManager());
    }

    model->internal_debug(1);
    // Collected by part id and compared as a whole at the end, so the order of the parts in the
    // frame does not matter and a part left out shows.
    std::map<int, float> radii;
    for (int p = 0; p < frame->GetNumParts(); ++p)
    {
        const XQPart* part = frame->GetPart(p);
        const XQElementExpansionManager* manager = part->GetDataPart()->GetElements()->GetExpansionManager();
        const int id = part->GetID().GetPartID();
        // Part 3 is the quad and has no beams. Part 8 has the same beams as its neighbours and is
        // still left out, so the choice does not rest on the element type alone.
        if (id == 3 || id == 8)
        {
            EXPECT_EQ(nullptr, manager) << id;
            continue;
        }
        ASSERT_NE(nullptr, manager) << id;
        EXPECT_TRUE(manager->GetMapAllElementsToSingleExpansion());
        ASSERT_EQ(1, manager->GetNumExpansions(true));
        auto* cylinder = dynamic_cast<const XQBeamCrossSectionCylinder*>(manager->GetElementExpansion(1));
        ASSERT_NE(nullptr, cylinder) << id;
        EXPECT_EQ(30u, cylinder->GetNumSlices());
        radii[id] = cylinder->GetRadius();
    }
    // Parts 1 and 9 get radius 0.75 and the other beam parts 1.6. The floats are compared exactly,
    // and 3 and 8 must be absent from the map.
    EXPECT_EQ((std::map<int, float>{{1, 0.75f}, {2, 1.6f}, {4, 1.6f}, {5, 1.6f}, {6, 1.6f}, {7, 1.6f}, {9, 0.75f}}), radii);
}

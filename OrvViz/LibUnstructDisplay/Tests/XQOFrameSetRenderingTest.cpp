/*
 * Exercises how a frame set picks its effect and shader program factories from the OpenGL
 * capabilities, clipping and mode-shape animation, and how it gathers clip planes. Cutting planes
 * are retrieved for one frame into a plane set, stored in the clipping data, and joined with the
 * view planes and an extra plane when these are applied. The outcome is read from the uniform set
 * controller and from the shared fixed-function state, whose plane counts are expected to agree. A
 * changed cutting plane setting is therefore retrieved and stored again before planes are applied.
 */
#include "LibUnstructDisplay/XQOFrameSet.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibCore/zrfPlane.h"
#include "LibRender/zrfClipPlaneSet.h"
#include "LibRender/zrfClippingUniformSetController.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOZrfEffectFactorySoftware.h"
#include "LibUnstructDisplay/XQOZrfEffectFactoryStandard.h"
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"
#include "LibUnstructGrid/Base/XQMatrix4Array.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"

#include <gtest/gtest.h>

namespace {

// OpenGL 3.3 has programmable shaders and 1.1 has only the fixed-function pipeline. The versions
// are set by hand, so the tests create no OpenGL context of their own.
zrf::OpenGLCapabilities RenderingTestCaps(bool shaders)
{
    zrf::OpenGLCapabilities caps;
    if (shaders) {
        caps.configureDesktopOpenGLSupport(3, 3, true);
    } else {
        caps.configureDesktopOpenGLSupport(1, 1, true);
    }
    return caps;
}

// Adds a clipping cutting plane through the point with the normal; its index.
int AddClippingPlane(XQFrameSet* frameSet, const XQVector& point, const XQVector& normal)
{
    XQCutPlaneManager* manager = frameSet->GetCutPlaneManager();
    const int index = manager->Add(-1, false);
    manager->SetPos(index, point);
    manager->SetNormal(index, normal);
    // A plane that was only added does not clip; this flag is what makes the frame set count it as
    // active clipping.
    manager->GetAttributes(index)->clipping = true;
    return index;
}

// Counts messages containing the text, not occurrences, so a message holding it twice adds one.
int CountRenderingMessages(zrf::LogCaptureScope& capture, const char* text)
{
    int count = 0;
    for (const zrf::String& message : capture.messages()) {
        count += message.find(zrf::String(text)) != zrf::String::npos ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(XQFrameSetRendering, FixedFunctionCapabilitiesGiveSoftwareFactories)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    // No factory exists before the capabilities are configured, so configuration has to come
    // first.
    EXPECT_EQ(nullptr, frameSet->GetEffectFactory());
    frameSet->ConfigureRenderingCapabilities(RenderingTestCaps(false));
    XQZrfEffectFactory* plain = frameSet->GetEffectFactory();
    EXPECT_NE(nullptr, dynamic_cast<XQZrfEffectFactorySoftware*>(plain));
    EXPECT_EQ(nullptr, frameSet->GetShaderProgramFactory());
    // Adding the plane is enough to switch to the second software factory, with no new
    // configuration call. The two are told apart by address, as both have the same type, and fixed
    // function has no shader program factory in either state.
    AddClippingPlane(frameSet.p(), XQVector(0, 0, 0), XQVector(1, 0, 0));
    EXPECT_TRUE(frameSet->IsAnyClippingActive());
    XQZrfEffectFactory* clipped = frameSet->GetEffectFactory();
    EXPECT_NE(nullptr, dynamic_cast<XQZrfEffectFactorySoftware*>(clipped));
    EXPECT_NE(plain, clipped);
    EXPECT_EQ(nullptr, frameSet->GetShaderProgramFactory());
}

TEST(XQFrameSetRendering, ShaderCapabilitiesGiveFourFactoryPairs)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    frameSet->ConfigureRenderingCapabilities(RenderingTestCaps(true));

    struct Choice
    {
        bool clipping;
        bool modeShape;
    };
    // Covers the four combinations of clipping and mode shape. Each pass sets both switches anew,
    // so nothing carries over from the pass before.
    for (const Choice& c : {Choice{false, false}, Choice{true, false}, Choice{false, true}, Choice{true, true}}) {
        frameSet->GetGenerator()->SetNumModeShapeFrames(c.modeShape ? 4 : 0);
        frameSet->SetViewClippingActive(c.clipping, false);
        ASSERT_EQ(c.modeShape, frameSet->GetShaderBasedModeShapeAnimationActive());
        ASSERT_EQ(c.clipping, frameSet->IsAnyClippingActive());
        XQZrfShaderProgramFactory* programs = frameSet->GetShaderProgramFactory();
        ASSERT_NE(nullptr, programs);
        EXPECT_EQ(c.clipping, programs->clipping());
        EXPECT_EQ(c.modeShape, programs->modeShape());
        auto* effects = dynamic_cast<XQZrfEffectFactoryStandard*>(frameSet->GetEffectFactory());
        ASSERT_NE(nullptr, effects);
        // Effects must build on the very program factory the frame set hands out; otherwise they
        // would draw with programs made for another clipping or mode-shape setting.
        EXPECT_EQ(programs, effects->shaderProgramFactory());
        // Mode-shape effects hold the frame set's own uniform objects, compared by address; the
        // other effects hold none.
        EXPECT_EQ(c.modeShape ? frameSet->GetModeShapeUniform() : nullptr, effects->modeShapeFactorUniform());
        EXPECT_EQ(c.modeShape ? frameSet->GetModeShapeScalarUniform() : nullptr, effects->modeShapeFactorScalarUniform());
        // The two accessors with "No" in their name must keep their switch off in all four passes,
        // also while the frame set itself clips or animates.
        EXPECT_FALSE(frameSet->GetShaderProgramFactoryNoClipping()->clipping());
        auto* noModeShape = dynamic_cast<XQZrfEffectFactoryStandard*>(frameSet->GetEffectFactoryNoShaderModeShape());
        ASSERT_NE(nullptr, noModeShape);
        EXPECT_FALSE(noModeShape->shaderProgramFactory()->modeShape());
    }

    // One mode-shape frame and one (non-clipping) cutting plane: the plain factories.
    frameSet->SetViewClippingActive(false, false);
    frameSet->GetGenerator()->SetNumModeShapeFrames(1);
    // A single mode-shape frame is enough for shader-based animation. Adding a cutting plane ends
    // it even though that plane does not clip, and the program factory falls back to the one
    // without mode shape.
    EXPECT_TRUE(frameSet->GetShaderBasedModeShapeAnimationActive());
    frameSet->GetCutPlaneManager()->Add(-1, false);
    EXPECT_FALSE(frameSet->GetShaderBasedModeShapeAnimationActive());
    EXPECT_FALSE(frameSet->GetShaderProgramFactory()->modeShape());
    EXPECT_FALSE(frameSet->GetShaderProgramFactory()->clipping());
}

TEST(XQFrameSetRendering, OwnerFactoriesKeepFramesWhenOnlyModeShapeFactoriesChange)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    const zrf::OpenGLCapabilities caps = RenderingTestCaps(true);
    zrf::ShaderSourceProvider* provider = zrf::ShaderSourceProvider::instance();
    zrf::ref<XQZrfShaderProgramFactory> plain = new XQZrfShaderProgramFactory(provider, false, false, 0.2f, caps);
    zrf::ref<XQZrfShaderProgramFactory> clip = new XQZrfShaderProgramFactory(provider, true, false, 0.2f, caps);
    zrf::ref<XQZrfEffectFactory> plainEffects = new XQZrfEffectFactoryStandard(plain.p());
    zrf::ref<XQZrfEffectFactory> clipEffects = new XQZrfEffectFactoryStandard(clip.p());
    // Only the mode-shape effect factory varies, filling both the unclipped and the clipped slot.
    // The other seven arguments stay the same, so a difference between two calls can come from
    // nothing else.
    auto configure = [&](XQZrfEffectFactory* modeShape) {
        frameSet->ConfigureRenderingCapabilities(caps, plainEffects.p(), plain.p(), clipEffects.p(), clip.p(), modeShape,
                                                 plain.p(), modeShape, clip.p());
    };
    zrf::ref<XQZrfEffectFactoryStandard> modeShapeA = new XQZrfEffectFactoryStandard(plain.p());
    configure(modeShapeA.p());
    // Configuring hands the frame set's uniform to an effect factory that was created outside it.
    EXPECT_EQ(frameSet->GetModeShapeUniform(), modeShapeA->modeShapeFactorUniform());
    // The two frames and the cleared dirty flag act as markers: if a later configuration discards
    // generated content, the count falls to 0 and the flag is set again.
    frameSet->SetNumFrames(2);
    frameSet->SetFrame(0, new XQFrame);
    frameSet->GetGenerator()->SetModeShapeAnimationParamsDirty(false);

    zrf::ref<XQZrfEffectFactoryStandard> modeShapeB = new XQZrfEffectFactoryStandard(clip.p());
    configure(modeShapeB.p());
    // Replacing only the mode-shape effects must leave both markers untouched.
    EXPECT_EQ(2, frameSet->GetNumFrames());
    EXPECT_FALSE(frameSet->GetGenerator()->GetModeShapeAnimationParamsDirty());

    // Now the plain effect factory is a new object as well, and the frames made with the old one
    // have to go.
    zrf::ref<XQZrfEffectFactory> otherEffects = new XQZrfEffectFactoryStandard(plain.p());
    frameSet->ConfigureRenderingCapabilities(caps, otherEffects.p(), plain.p(), clipEffects.p(), clip.p(), nullptr,
                                             nullptr, nullptr, nullptr);
    EXPECT_EQ(0, frameSet->GetNumFrames());
    EXPECT_TRUE(frameSet->GetGenerator()->GetModeShapeAnimationParamsDirty());

    // Program factories with fixed-function capabilities are reported (and stored).
    zrf::Assert::ScopedFailedAction keepGoing(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    frameSet->ConfigureRenderingCapabilities(RenderingTestCaps(false), otherEffects.p(), plain.p(), clipEffects.p(),
                                             nullptr, nullptr, nullptr, nullptr, nullptr);
    // The text looked for is the asserted condition itself, so renaming either parameter means
    // changing it here too.
    EXPECT_EQ(1, CountRenderingMessages(capture, "pShaderProgramFactoryNoClip == NULL && pShaderProgramFactoryClip == NULL"));
}

TEST(XQFrameSetRendering, ClippingSwitches)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    // The return value tells whether the state changed: off to off is false, off to on is true, on
    // to on is false.
    EXPECT_FALSE(frameSet->SetViewClippingActive(false, false));
    EXPECT_TRUE(frameSet->SetViewClippingActive(true, false));
    EXPECT_FALSE(frameSet->SetViewClippingActive(true, false));
    EXPECT_TRUE(frameSet->IsAnyClippingActive());

    // View clipping is still switched on from above, but while it is ignored it neither counts as
    // active nor lets its planes through.
    frameSet->SetIgnoreExplicitViewClipping(true);
    EXPECT_FALSE(frameSet->IsAnyClippingActive());
    zrf::ref<zrf::ClipPlaneSet> view = new zrf::ClipPlaneSet;
    view->addPlane(zrf::Plane(0, 1, 0, 0));
    frameSet->ApplyViewClippingPlanes(view.p(), nullptr);
    EXPECT_EQ(0u, frameSet->GetClippingData().clippingUniformSetController()->planeCount());

    // With the second argument true, clipping is active in spite of the ignore switch. Only the
    // extra floor plane gets through then, so the count is 1 and not 2.
    frameSet->SetViewClippingActive(true, true);
    EXPECT_TRUE(frameSet->IsAnyClippingActive());
    const zrf::Plane floor(0, 0, 1, 5);
    frameSet->ApplyViewClippingPlanes(view.p(), &floor);
    ASSERT_EQ(1u, frameSet->GetClippingData().clippingUniformSetController()->planeCount());
    EXPECT_EQ(floor, frameSet->GetClippingData().clippingUniformSetController()->plane(0));

    // With view clipping off, the cutting plane is the only source left, and clearing its flag
    // takes effect without any update call.
    frameSet->SetViewClippingActive(false, false);
    const int plane = AddClippingPlane(frameSet.p(), XQVector(0, 0, 0), XQVector(1, 0, 0));
    EXPECT_TRUE(frameSet->IsAnyClippingActive());
    frameSet->GetCutPlaneManager()->GetAttributes(plane)->clipping = false;
    EXPECT_FALSE(frameSet->IsAnyClippingActive());
}

TEST(XQFrameSetRendering, BoundedCuttingPlanesAreReplacedByViewPlanes)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    AddClippingPlane(frameSet.p(), XQVector(0, 0, 0), XQVector(1, 0, 0));
    AddClippingPlane(frameSet.p(), XQVector(0, 0, 0), XQVector(0, 1, 0));
    frameSet->GetCutPlaneManager()->SetMustBeBehindAllCuttingPlanesToClip(true);
    zrf::ref<zrf::ClipPlaneSet> stored = new zrf::ClipPlaneSet;
    frameSet->RetrieveCuttingPlaneClipPlaneSetForFrame(0, stored.p());
    ASSERT_EQ(2u, stored->planeCount());
    // The bounded flag travels with the retrieved set, which is how the clipping data learns about
    // it when the set is stored.
    EXPECT_TRUE(stored->mustBeBehindAllPlanesToClip());
    frameSet->GetClippingData().storeCuttingPlaneClipPlanes(*stored);
    EXPECT_TRUE(frameSet->GetClippingData().isStoredCuttingPlaneClippingBounded());

    frameSet->SetViewClippingActive(true, true);
    zrf::ref<zrf::ClipPlaneSet> view = new zrf::ClipPlaneSet;
    view->addPlane(zrf::Plane(0, 0, 1, 0));
    const zrf::Plane shadow(0, 0, -1, 3);
    frameSet->ApplyViewClippingPlanes(view.p(), &shadow);
    zrf::ClippingUniformSetController* controller = frameSet->GetClippingData().clippingUniformSetController();
    // The controller has one bounded flag for all its planes, so bounded cutting planes cannot be
    // mixed with planes that clip on their own. The two stored planes give way to the view plane,
    // and the shadow plane is left out as well.
    ASSERT_EQ(1u, controller->planeCount());
    EXPECT_EQ(zrf::Plane(0, 0, 1, 0), controller->plane(0));
    EXPECT_FALSE(controller->mustBeBehindAllPlanesToClip());
    EXPECT_EQ(1u, frameSet->GetSharedRenderStateClipPlanes_FF()->planeCount());

    // Unbounded stored planes: the view planes and the drop shadow follow them.
    frameSet->GetCutPlaneManager()->SetMustBeBehindAllCuttingPlanesToClip(false);
    frameSet->RetrieveCuttingPlaneClipPlaneSetForFrame(0, stored.p());
    frameSet->GetClippingData().storeCuttingPlaneClipPlanes(*stored);
    frameSet->ApplyViewClippingPlanes(view.p(), &shadow);
    // Two stored planes, one view plane and the shadow make 4, with the shadow last at index 3.
    EXPECT_EQ(4u, controller->planeCount());
    EXPECT_EQ(shadow, controller->plane(3));
    EXPECT_EQ(4u, frameSet->GetSharedRenderStateClipPlanes_FF()->planeCount());
    frameSet->SetViewClippingActive(false, false);
    frameSet->ApplyViewClippingPlanes(view.p(), &shadow);
    // With view clipping off, the planes passed in are ignored and the two stored ones remain.
    EXPECT_EQ(2u, controller->planeCount());
}

TEST(XQFrameSetRendering, CuttingPlanesPerFrame)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    // The plane lies at x = 1. The matrix for frame 0 moves it by 2, so the point (3, 0, 0) must
    // lie on it.
    const int index = AddClippingPlane(frameSet.p(), XQVector(1, 0, 0), XQVector(1, 0, 0));
    XQMatrix4 shift;
    shift.Translate(2.0, 0.0, 0.0);
    XQMatrix4Array matrices;
    matrices.AddGrow(shift);
    frameSet->GetCutPlaneManager()->GetParameters(index)->SetPerFrameTransformationMatrices(matrices);

    zrf::ref<zrf::ClipPlaneSet> planes = new zrf::ClipPlaneSet;
    frameSet->RetrieveCuttingPlaneClipPlaneSetForFrame(0, planes.p());
    ASSERT_EQ(1u, planes->planeCount());
    EXPECT_NEAR(0.0, planes->plane(0).distance(zrf::Vec3d(3, 0, 0)), 1e-12);
    // The array holds a matrix for frame 0 only. Index 1 just past its end, -1 and 7 all fall back
    // to the plane at x = 1. The output set is reused, so a count of 1 also shows that retrieval
    // replaces the old contents.
    for (int frame : {1, -1, 7}) {
        frameSet->RetrieveCuttingPlaneClipPlaneSetForFrame(frame, planes.p());
        ASSERT_EQ(1u, planes->planeCount());
        EXPECT_NEAR(0.0, planes->plane(0).distance(zrf::Vec3d(1, 0, 0)), 1e-12) << frame;
    }
}

TEST(XQFrameSetRendering, ExcessAndDegenerateClipPlanesAreDroppedWithWarnings)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    // One plane more than the 12 that can be applied, each at its own x so that they can be told
    // apart.
    for (int i = 0; i < 13; ++i) {
        AddClippingPlane(frameSet.p(), XQVector(i, 0, 0), XQVector(1, 0, 0));
    }
    const int flat = AddClippingPlane(frameSet.p(), XQVector(0, 0, 0), XQVector(0, 0, 0));
    frameSet->GetCutPlaneManager()->SetNormal(flat, XQVector(0, 0, 0));

    zrf::LogCaptureScope capture;
    zrf::ref<zrf::ClipPlaneSet> planes = new zrf::ClipPlaneSet;
    frameSet->RetrieveCuttingPlaneClipPlaneSetForFrame(0, planes.p());
    // Of 14 planes only the one without a normal is dropped here; the limit of 12 takes effect
    // later, when planes are applied.
    EXPECT_EQ(13u, planes->planeCount());
    EXPECT_EQ(1, CountRenderingMessages(capture, "has no normal and does not clip"));

    frameSet->GetClippingData().storeCuttingPlaneClipPlanes(*planes);
    frameSet->ApplyViewClippingPlanes(nullptr, nullptr);
    EXPECT_EQ(12u, frameSet->GetClippingData().clippingUniformSetController()->planeCount());
    EXPECT_EQ(12u, frameSet->GetSharedRenderStateClipPlanes_FF()->planeCount());
    EXPECT_EQ(1, CountRenderingMessages(capture, "Too many clip planes (13), only the first 12 are used"));

    // Planes are applied before every frame: the cut is told once for each count offered, not at every frame.
    frameSet->ApplyViewClippingPlanes(nullptr, nullptr);
    EXPECT_EQ(1, CountRenderingMessages(capture, "Too many clip planes (13), only the first 12 are used"));
    frameSet->SetViewClippingActive(true, false);
    zrf::ref<zrf::ClipPlaneSet> view = new zrf::ClipPlaneSet;
    // With the 13 stored planes this offers 10013, a new count, so three frames give one new
    // warning.
    for (int i = 0; i < 10000; ++i) {
        view->addPlane(zrf::Plane(0, 0, 1, i));
    }
    for (int frame = 0; frame < 3; ++frame) {
        frameSet->ApplyViewClippingPlanes(view.p(), nullptr);
    }
    EXPECT_EQ(1, CountRenderingMessages(capture, "Too many clip planes (10013), only the first 12 are used"));
    EXPECT_EQ(12u, frameSet->GetClippingData().clippingUniformSetController()->planeCount());
    // Stored cutting planes come before view planes, so index 11 is still a cutting plane and all
    // view planes are cut off.
    EXPECT_EQ(planes->plane(11), frameSet->GetSharedRenderStateClipPlanes_FF()->plane(11));
    // Going back to 13 warns again: only a repeat of the count offered last is silent, not every
    // count seen before.
    frameSet->ApplyViewClippingPlanes(nullptr, nullptr);
    EXPECT_EQ(2, CountRenderingMessages(capture, "Too many clip planes (13), only the first 12 are used"));
}

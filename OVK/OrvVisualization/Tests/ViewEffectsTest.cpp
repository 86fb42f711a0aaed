/*
 * Renders small scenes through a view, reads the picture back and compares single pixels with
 * values worked out from the camera and the colours, while also looking into ViewPrivate for the
 * composer, highlighter or shadow objects behind the picture. The fixture owns the viewers and
 * views, and its frame() draws one view and returns the pixels. Free helper functions build the
 * effects, transparent quads and boxes and collect log messages. Parts are often changed after
 * their model was added to a view, so several cases call notifyObservingViews() before the next
 * frame. Attached views must be detached before their viewer is destroyed.
 */
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/Overlay_p.h"
#include "OrvVisualization/TransparencyMode.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/View_p.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "Support/TestQuadModel.h"
#include "Support/TestViewer.h"
#include "Support/ViewTestFixture.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/Image.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfMatrix4.h"
#include "LibGeometry/zrfGeometryUtils.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfDrawableVectors.h"
#include "LibRender/zrfGeometryBuilderDrawableGeo.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOverlayTextBox.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfShaderSourceRepository.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibViewing/zrfDepthPeeler.h"
#include "LibViewing/zrfDepthPeelerFront.h"
#include "LibViewing/zrfDropShadow.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfPartHighlighter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfTransform.h"
#include "LibViewing/zrfTransparentWeightedAverage.h"

#include "Support/zrfImageCompare.h"

#include <gtest/gtest.h>

#include <QOpenGLFramebufferObject>

#include <memory>
#include <string>
#include <vector>

// Transparent parts through the view's composers, halos of highlighted parts and the drop shadow,
// read back from 128 x 128 test viewers. Every case runs in a process of its own (see
// OrvCoreTestMain.cpp).

using orv::vis::test::TestQuadModel;
using orv::vis::test::TestViewer;
using orv::vis::test::VisualizationGroupTest;

namespace {

// The bytes are the clear colour times 255, rounded: 0.69 gives 175.95 and so 176, 0.77 gives
// 196.35 and so 196, 0.87 gives 221.85 and so 222. The halo thresholds below are chosen around
// these three values.
const zrf::ImageCompare::Rgba VIEW_EFFECTS_BACKGROUND = {176, 196, 222, 255};  // (0.69, 0.77, 0.87)

// A test viewer whose window is a 4x multisampled framebuffer.
class ViewEffectsMultisampleViewer : public TestViewer
{
public:
    ViewEffectsMultisampleViewer(orv::vis::OpenGLContextGroup* group, int width, int height) : TestViewer(group, width, height) {}
    ~ViewEffectsMultisampleViewer() override
    {
        // Deleting the framebuffer needs a current context, and the context belongs to the base
        // class, which is still whole while this destructor runs. The base version is called on
        // purpose: the override would bind the framebuffer again, or create one if there were
        // none, just before it goes.
        if (TestViewer::doMakeCurrent()) m_framebuffer.reset();
    }

protected:
    // Replaces the window as the drawing target: whenever the context becomes current through this
    // method, the multisampled framebuffer is bound as well, so drawing that follows lands in it.
    bool doMakeCurrent() override
    {
        if (!TestViewer::doMakeCurrent()) return false;
        // Created on the first successful call and not in the constructor, because a framebuffer
        // object can only be made with a current context. Later calls reuse it, so its size stays
        // that of the first call.
        if (!m_framebuffer)
        {
            QOpenGLFramebufferObjectFormat format;
            format.setSamples(4);
            // The format has no depth or stencil attachment unless one is asked for, and without
            // depth the nearer quad would not reliably hide the farther one.
            format.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
            m_framebuffer = std::make_unique<QOpenGLFramebufferObject>(width(), height(), format);
        }
        m_framebuffer->bind();
        return true;
    }
    unsigned int doGetDefaultFramebufferObject() override
    {
        // Until the first successful doMakeCurrent() there is no framebuffer of its own, so the
        // base class answers. Afterwards this handle must be the one bound in doMakeCurrent(), or
        // code that returns to the default framebuffer would leave the multisampled one.
        return m_framebuffer ? m_framebuffer->handle() : TestViewer::doGetDefaultFramebufferObject();
    }

private:
    std::unique_ptr<QOpenGLFramebufferObject> m_framebuffer;
};

// Keeps viewers and views in two vectors where the same index means a pair; viewerOf() depends on
// that. Views made by a test itself are not in them and have to be detached by that test.
class ViewEffectsTest : public VisualizationGroupTest
{
protected:
    void TearDown() override
    {
        for (orv::PtrRef<orv::vis::View>& view : m_views)
        {
            // A test may have detached its view already, so only views that still have a viewer
            // are detached. This happens before the vectors are cleared because the viewers die
            // with m_viewers.
            if (view->attachedViewer()) view->detachFromViewer();
        }
        m_views.clear();
        m_viewers.clear();
    }

    // A view looking at the origin from (0, 0, 10), attached to a new 128 x 128 viewer.
    orv::vis::View* makeAttachedView(bool multisampled = false)
    {
        std::unique_ptr<TestViewer> viewer(multisampled ? new ViewEffectsMultisampleViewer(group(), 128, 128)
                                                        : new TestViewer(group(), 128, 128));
        // EXPECT and not ASSERT, since the ASSERT macros return without a value and cannot be used
        // in a function that returns a pointer. A failure here is recorded and the function
        // carries on.
        EXPECT_TRUE(viewer->isNativeValid());
        EXPECT_TRUE(viewer->makeCurrentAndInitialize());
        orv::PtrRef<orv::vis::View> view = attachedViewLookingAtOrigin(viewer.get(), 128, 128);
        // Both vectors grow together, one entry each per call, which keeps the indices paired. The
        // returned raw pointer stays usable until TearDown() because m_views holds a reference.
        m_viewers.push_back(std::move(viewer));
        m_views.push_back(view);
        return view.get();
    }

    TestViewer* viewerOf(orv::vis::View* view)
    {
        for (size_t i = 0; i < m_views.size(); ++i)
        {
            if (m_views[i].get() == view) return m_viewers[i].get();
        }
        // Reached for a view that makeAttachedView() did not create. frame() uses the result
        // without a check, so it must only be given views of this fixture.
        return nullptr;
    }

    zrf::TestImage frame(orv::vis::View* view)
    {
        view->renderViewInAttachedViewer();
        return viewerOf(view)->readBack();
    }

    zrf::OpenGLContextGroup* zrfGroup() { return group()->internal_zrfOpenGLContextGroup(); }

private:
    std::vector<std::unique_ptr<TestViewer>> m_viewers;
    std::vector<orv::PtrRef<orv::vis::View>> m_views;
};

// An unlit colour program under the given name, the colour also in the effect's own uniforms (which
// the transparency composers copy).
zrf::ref<zrf::Effect> viewEffectsColorEffect(const zrf::OpenGLCapabilities& capabilities, const zrf::Color4f& color,
                                             const char* programName)
{
    zrf::ShaderProgramGenerator generator(programName, zrf::ShaderSourceProvider::instance(), capabilities);
    generator.addVertexCode(zrf::ShaderSourceRepository::vs_Minimal);
    generator.addFragmentCode(zrf::ShaderSourceRepository::src_Color);
    generator.addFragmentCode(zrf::ShaderSourceRepository::fs_Unlit);
    zrf::ref<zrf::ShaderProgram> program = generator.generate();
    program->setDefaultUniform(new zrf::UniformFloat("u_color", color));
    zrf::ref<zrf::Effect> effect = new zrf::Effect;
    effect->setShaderProgram(program.p());
    effect->setUniform(new zrf::UniformFloat("u_color", color));
    return effect;
}

// Turns a quad of the test model into a transparent one as the display layers do: hint bit 1, alpha
// in its colour, blending for the simple mode and drawn after the opaque parts.
void viewEffectsMakeTransparent(zrf::Part* part, const zrf::OpenGLCapabilities& capabilities, const zrf::Color4f& color)
{
    zrf::ref<zrf::Effect> effect = viewEffectsColorEffect(capabilities, color, "NormalTrianglesUnlit");
    zrf::ref<zrf::RenderStateBlending> blending = new zrf::RenderStateBlending;
    blending->configureTransparencyBlending();
    effect->setRenderState(blending.p());
    part->setEffect(effect.p());
    part->setPriority(100);
    part->setVisualHintFlags(1);
    // Normals exist only for geometry drawables; with another kind of drawable the cast gives null
    // and the step is skipped.
    if (zrf::DrawableGeo* geo = dynamic_cast<zrf::DrawableGeo*>(part->drawable())) geo->computeNormals();
}

// A box part in the model's framework list, drawn unlit in the colour.
zrf::Part* viewEffectsAddBox(TestQuadModel* model, const zrf::OpenGLCapabilities& capabilities, const zrf::Vector3<float>& min,
                             const zrf::Vector3<float>& max, const zrf::Color4f& color)
{
    zrf::GeometryBuilderDrawableGeo builder;
    zrf::GeometryUtils::createBox(min, max, &builder);
    zrf::ref<zrf::Part> part = new zrf::Part(-1, "Box");
    part->setDrawable(builder.drawableGeo().p());
    part->setEffect(viewEffectsColorEffect(capabilities, color, "BoxColor").p());
    // The part's own box comes first, since the list's boxes are updated from its parts further
    // down. The cast of the framework model is not checked, so the model has to be backed by a
    // ModelBasicList.
    part->updateBoundingBox();
    zrf::ModelBasicList* list = dynamic_cast<zrf::ModelBasicList*>(model->internal_zrfModel());
    list->addPart(part.p());
    list->updateBoundingBoxesRecursive();
    // The local reference ends with this function and the caller gets a plain pointer, so the part
    // lives on through the list it was added to.
    return part.p();
}

std::string viewEffectsComposerKind(zrf::RenderSequenceComposer* composer)
{
    // Null has to be handled before the casts: a dynamic_cast of null gives null, so a view
    // without a composer would otherwise be reported as "other". After that the first matching
    // type decides the name.
    if (!composer) return "none";
    if (dynamic_cast<zrf::DepthPeelerFront*>(composer)) return "front peeling";
    if (dynamic_cast<zrf::DepthPeeler*>(composer)) return "dual peeling";
    if (dynamic_cast<zrf::TransparentWeightedAverage*>(composer)) return "weighted average";
    return "other";
}

// The messages logged on the view's logger during the call.
template <typename Call>
std::vector<std::string> viewEffectsLoggedDuring(Call call)
{
    // The scope must exist before the call so that it sees the messages, and it ends with this
    // function, which is why the texts are copied into std::string first.
    zrf::LogCaptureScope scope(zrf::String("orv.comp.Visualization"), 2);
    call();
    std::vector<std::string> messages;
    for (const zrf::String& message : scope.messages()) messages.push_back(message.toStdString());
    return messages;
}

} // namespace

//--------------------------------------------------------------------------------------------------
// Transparency
//--------------------------------------------------------------------------------------------------
TEST_F(ViewEffectsTest, TransparentQuadBlendsOverTheOpaqueOneInEveryMode)
{
    orv::vis::View* view = makeAttachedView();
    orv::vis::ViewPrivate* p = view->internal_viewPrivate();
    const zrf::OpenGLCapabilities capabilities = p->m_viewerCapabilities;

    struct Case
    {
        orv::vis::TransparencyMode mode;
        const char* composer;
        // Puts the red quad into the model before the green one. The picture and the split into
        // opaque and transparent parts must not depend on the order in which parts were added.
        bool transparentFirst;
    };
    // The simple mode runs once; the three composer modes run with both part orders. All cases
    // share one view, so each of them also checks the change from the mode before it.
    const std::vector<Case> cases = {
        {orv::vis::TransparencyMode::createSimple(), "none", false},
        {orv::vis::TransparencyMode::createWeightedAverage(), "weighted average", false},
        {orv::vis::TransparencyMode::createWeightedAverage(), "weighted average", true},
        {orv::vis::TransparencyMode::createDepthPeeling(4), "dual peeling", false},
        {orv::vis::TransparencyMode::createDepthPeeling(4), "dual peeling", true},
        {orv::vis::TransparencyMode::createDepthPeelingFront(4), "front peeling", false},
        {orv::vis::TransparencyMode::createDepthPeelingFront(4), "front peeling", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.composer) + (c.transparentFirst ? ", transparent part first" : ", opaque part first"));
        orv::PtrRef<TestQuadModel> model = new TestQuadModel;
        view->removeAllModels();
        view->addModel(model.get());
        zrf::Part* red = nullptr;
        if (c.transparentFirst) red = model->addQuad(-0.5, -0.5, 0.5, 0.5, 0.0, orv::Color3f(1, 0, 0));
        model->addQuad(-2, -2, 2, 2, -1.0, orv::Color3f(0, 1, 0));
        if (!c.transparentFirst) red = model->addQuad(-0.5, -0.5, 0.5, 0.5, 0.0, orv::Color3f(1, 0, 0));
        viewEffectsMakeTransparent(red, capabilities, zrf::Color4f(1, 0, 0, 0.5f));
        // The effect, priority and hint flags were set after the quad had been added to a model
        // the view already shows, so the view is told before the frame.
        model->notifyObservingViews(orv::vis::Model::MODEL_CHANGED, nullptr);
        view->setTransparencyMode(c.mode);

        // At z = 0 the picture shows 10 * tan(20) = 3.64 units above and below the centre, about
        // 17.6 pixels per unit, so the red quad spans about pixels 55 to 73. Pixel (64, 64) is
        // inside it. Pixel (64, 40) lies about 1.4 units below the centre, outside the red quad
        // but still on the green one, which spans about 32 to 96 at its greater distance. Pixel
        // (1, 126) is outside both.
        const zrf::TestImage image = frame(view);
        EXPECT_EQ(c.composer, viewEffectsComposerKind(p->m_transparencyComposer.p()));
        EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, 64, 64, {128, 128, 0, -1}, 3)) << "half red over green";
        EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, 64, 40, {0, 255, 0, 255}, 1)) << "green beside it";
        EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, 1, 126, VIEW_EFFECTS_BACKGROUND, 1)) << "background";
        if (p->m_transparentPartsModel.notNull())
        {
            // ASSERT, because part(0) is read next and needs a part to be there. One part in each
            // model means that neither quad was lost or put into both.
            ASSERT_EQ(1u, p->m_transparentPartsModel->partCount());
            EXPECT_EQ(red, p->m_transparentPartsModel->part(0));
            EXPECT_EQ(1u, p->m_opaquePartsModel->partCount());
        }
    }
}

TEST_F(ViewEffectsTest, AutoChoosesFrontPeelingWithFivePassesWhileTheDebugTextNamesAuto)
{
    orv::vis::View* view = makeAttachedView();
    orv::vis::ViewPrivate* p = view->internal_viewPrivate();
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    view->addModel(model.get());
    model->addQuad(-2, -2, 2, 2, -1.0, orv::Color3f(0, 1, 0));
    viewEffectsMakeTransparent(model->addQuad(-0.5, -0.5, 0.5, 0.5, 0.0, orv::Color3f(1, 0, 0)), p->m_viewerCapabilities,
                               zrf::Color4f(1, 0, 0, 0.5f));
    view->setTransparencyMode(orv::vis::TransparencyMode::createAuto());

    const zrf::TestImage image = frame(view);
    auto* front = dynamic_cast<zrf::DepthPeelerFront*>(p->m_transparencyComposer.p());
    ASSERT_NE(nullptr, front);
    // The pass count shows in the number of renderings the composer makes.
    zrf::ref<zrf::DepthPeelerFront> fivePasses =
        new zrf::DepthPeelerFront(p->m_opaquePartsModel.p(), p->m_transparentPartsModel.p(), p->zrfCamera(), 5, p->m_viewerCapabilities);
    // A counter-check: if the rendering count did not depend on the number of passes, the
    // comparison with five passes would succeed for any number. Differing from the four-pass
    // peeler shows that the count tells them apart.
    zrf::ref<zrf::DepthPeelerFront> fourPasses =
        new zrf::DepthPeelerFront(p->m_opaquePartsModel.p(), p->m_transparentPartsModel.p(), p->zrfCamera(), 4, p->m_viewerCapabilities);
    EXPECT_EQ(fivePasses->renderingCount(), front->renderingCount());
    EXPECT_NE(fourPasses->renderingCount(), front->renderingCount());
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, 64, 64, {128, 128, 0, -1}, 3));

    view->overlay()->setShowDebugInfo(true);
    view->renderViewInAttachedViewer();
    // The mode is unchanged, so the second frame must keep the same composer object. The debug
    // text still names the mode that was set and not the peeling that was chosen for it.
    EXPECT_EQ(front, p->m_transparencyComposer.p());
    const std::string text = p->m_overlay->internal_private()->debugTextBox()->text().toStdString();
    EXPECT_NE(std::string::npos, text.find("TransparencyMode: AUTO\n")) << text;
}

TEST_F(ViewEffectsTest, AutoOnDesktop30WithoutRectangleTexturesDependsOnMultisampling)
{
    zrf::OpenGLCapabilities capabilities;
    capabilities.configureDesktopOpenGLSupport(3, 0, false);
    capabilities.addCapability(zrf::OpenGLCapabilities::FRAMEBUFFER_OBJECT);
    capabilities.addCapability(zrf::OpenGLCapabilities::TEXTURE_FLOAT);
    capabilities.addCapability(zrf::OpenGLCapabilities::TEXTURE_RG);
    capabilities.addCapability(zrf::OpenGLCapabilities::FRAMEBUFFER_BLIT);
    // Set on the group that both viewers share, and before they are made, so both views are
    // attached under the reduced capabilities.
    zrfGroup()->setOverriddenCapabilities(capabilities);

    orv::vis::View* multisampled = makeAttachedView(true);
    orv::vis::View* single = makeAttachedView(false);
    // Each viewer is made current before its view is asked for the sample count, so that the
    // answer belongs to its own framebuffer. The expected 4 comes from setSamples(4) in
    // ViewEffectsMultisampleViewer.
    ASSERT_TRUE(viewerOf(multisampled)->internal_makeOpenGLContextCurrent());
    EXPECT_EQ(4u, multisampled->internal_viewPrivate()->numSamplesInUse());
    ASSERT_TRUE(viewerOf(single)->internal_makeOpenGLContextCurrent());
    EXPECT_EQ(1u, single->internal_viewPrivate()->numSamplesInUse());

    // Both views get the same scene and the same mode, so a different composer can only come from
    // the number of samples.
    for (orv::vis::View* view : {multisampled, single})
    {
        orv::PtrRef<TestQuadModel> model = new TestQuadModel;
        view->addModel(model.get());
        model->addQuad(-2, -2, 2, 2, -1.0, orv::Color3f(0, 1, 0));
        viewEffectsMakeTransparent(model->addQuad(-0.5, -0.5, 0.5, 0.5, 0.0, orv::Color3f(1, 0, 0)), capabilities,
                                   zrf::Color4f(1, 0, 0, 0.5f));
        view->setTransparencyMode(orv::vis::TransparencyMode::createAuto());
        view->renderViewInAttachedViewer();
    }
    // Depth peeling needs 3.1 and rectangle textures, weighted average 3.2 when multisampled.
    EXPECT_FALSE(single->internal_viewPrivate()->canAttachedViewerSupportDepthPeeling());
    // Version 3.0 is below the 3.1 of depth peeling for both views. It is also below the 3.2 that
    // weighted average needs with four samples, so the multisampled view ends without a composer,
    // while the single-sampled one gets weighted average.
    EXPECT_EQ("none", viewEffectsComposerKind(multisampled->internal_viewPrivate()->m_transparencyComposer.p()));
    EXPECT_EQ("weighted average", viewEffectsComposerKind(single->internal_viewPrivate()->m_transparencyComposer.p()));

    // An unsupported explicit mode keeps the composer there is.
    zrf::RenderSequenceComposer* weightedAverage = single->internal_viewPrivate()->m_transparencyComposer.p();
    single->setTransparencyMode(orv::vis::TransparencyMode::createDepthPeeling(5));
    // The whole list is compared, so the frame has to log this message exactly once and nothing
    // else that the scope captures.
    EXPECT_EQ(std::vector<std::string>{"Depth peeling not supported."},
              viewEffectsLoggedDuring([&] { single->renderViewInAttachedViewer(); }));
    EXPECT_EQ(weightedAverage, single->internal_viewPrivate()->m_transparencyComposer.p());
    single->setTransparencyMode(orv::vis::TransparencyMode::createDepthPeelingFront(5));
    EXPECT_EQ(std::vector<std::string>{"Depth peeling front not supported."},
              viewEffectsLoggedDuring([&] { single->renderViewInAttachedViewer(); }));
    EXPECT_EQ(weightedAverage, single->internal_viewPrivate()->m_transparencyComposer.p());

    // A multisampled window that is an application framebuffer cannot be read.
    orv::PtrRef<orv::Image> image = new orv::Image;
    // The capability is taken away for this one capture and put back right after it, because the
    // weighted average check at the end must fail over the sample count and not over a missing
    // framebuffer object.
    capabilities.removeCapability(zrf::OpenGLCapabilities::FRAMEBUFFER_OBJECT);
    zrfGroup()->setOverriddenCapabilities(capabilities);
    // Starts as true so that the EXPECT_FALSE below proves that renderToImage() ran and returned
    // false.
    bool captured = true;
    EXPECT_EQ(std::vector<std::string>{"Image capture of multisampled non window-system-provided framebuffer is not supported"},
              viewEffectsLoggedDuring([&] { captured = multisampled->renderToImage(image.get()); }));
    EXPECT_FALSE(captured);
    capabilities.addCapability(zrf::OpenGLCapabilities::FRAMEBUFFER_OBJECT);
    zrfGroup()->setOverriddenCapabilities(capabilities);

    // This view never had a composer, so keeping the one there is means staying at "none" here.
    multisampled->setTransparencyMode(orv::vis::TransparencyMode::createWeightedAverage());
    EXPECT_EQ(std::vector<std::string>{"Transparent weighted average not supported."},
              viewEffectsLoggedDuring([&] { multisampled->renderViewInAttachedViewer(); }));
    EXPECT_EQ("none", viewEffectsComposerKind(multisampled->internal_viewPrivate()->m_transparencyComposer.p()));
}

TEST_F(ViewEffectsTest, PartsUnderTheComposerKeepTheTransformsAboveTheirOwn)
{
    orv::vis::View* view = makeAttachedView();
    orv::vis::ViewPrivate* p = view->internal_viewPrivate();
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    view->addModel(model.get());
    // Larger than in the other cases so that green lies behind both pixels read below. At z = -1
    // one unit is about 16 pixels, so 4 units reach the picture's edge, while 2 units would end
    // near pixel 96, short of 99.
    model->addQuad(-4, -4, 4, 4, -1.0, orv::Color3f(0, 1, 0));
    // Gives the composer a transparent part to work on. It spans about pixels 55 to 73 and so
    // stays clear of the two pixels that are read.
    viewEffectsMakeTransparent(model->addQuad(-0.5, -0.5, 0.5, 0.5, 0.0, orv::Color3f(1, 0, 0)), p->m_viewerCapabilities,
                               zrf::Color4f(1, 0, 0, 0.5f));

    // A blue quad moved by its own transform (2 up) under the model's root transform (2 right).
    zrf::Part* moved = model->addQuad(-0.5, -0.5, 0.5, 0.5, 0.0, orv::Color3f(0, 0, 1));
    zrf::Matrix4<double> right;
    right.setTranslation(zrf::Vector3<double>(2, 0, 0));
    zrf::Matrix4<double> up;
    up.setTranslation(zrf::Vector3<double>(0, 2, 0));
    zrf::ref<zrf::Transform> root = new zrf::Transform;
    root->setLocalTransform(right);
    zrf::ref<zrf::Transform> own = new zrf::Transform;
    own->setLocalTransform(up);
    // The quad refers only to its own transform and gets the move to the right through the parent.
    // If a composer dropped the parent, the blue quad would appear at (0, 2, 0), which is the
    // second pixel checked below.
    root->addChild(own.p());
    moved->setTransform(own.p());
    zrf::ModelBasicList* list = dynamic_cast<zrf::ModelBasicList*>(model->internal_zrfModel());
    list->setTransformTree(root.p());
    model->notifyObservingViews(orv::vis::Model::MODEL_CHANGED, nullptr);

    // (2, 2, 0) is pixel (99, 99); (0, 2, 0) is pixel (64, 99).
    for (const orv::vis::TransparencyMode& mode :
         {orv::vis::TransparencyMode::createDepthPeelingFront(4), orv::vis::TransparencyMode::createSimple()})
    {
        // The order of the two modes matters: peeling comes first and builds a composer, then the
        // simple mode removes it, and only then can the check after the loop expect the root to
        // have no parent. The model's own tree must be intact in both modes.
        view->setTransparencyMode(mode);
        const zrf::TestImage image = frame(view);
        EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, 99, 99, {0, 0, 255, -1}, 1)) << mode.mode();
        EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, 64, 99, {0, 255, 0, -1}, 1)) << mode.mode();
        EXPECT_EQ(root.p(), own->getParent());
        EXPECT_EQ(root.p(), list->transformTree());
    }
    EXPECT_EQ(nullptr, root->getParent()) << "free again once the composer is gone";
}

//--------------------------------------------------------------------------------------------------
// Halo
//--------------------------------------------------------------------------------------------------
TEST_F(ViewEffectsTest, HighlightedQuadGetsARingInTheHaloColourAndKeepsItsInside)
{
    orv::vis::View* view = makeAttachedView();
    orv::vis::ViewPrivate* p = view->internal_viewPrivate();
    ASSERT_TRUE(p->m_partHighlighter.notNull());
    EXPECT_TRUE(p->additionalHighlightOfSlenderParts());

    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    view->addModel(model.get());
    // Seen from 10 away at 40 degrees, the quad covers about pixels 47..81.
    zrf::Part* quad = model->addQuad(-1, -1, 1, 1, 0.0, orv::Color3f(1, 0, 0));
    const zrf::TestImage plain = frame(view);
    // The quad's left edge is at 64 - 17.6, about pixel 46, so pixel 44 is just outside it, where
    // the ring will appear. The exact match here shows that later changes at this pixel come from
    // the halo.
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(plain, 44, 64, VIEW_EFFECTS_BACKGROUND, 0)) << "no halo without the hint";

    quad->setVisualHintFlags(2);
    model->notifyObservingViews(orv::vis::Model::MODEL_CHANGED, nullptr);
    view->setHaloColor(orv::Color3f(1, 1, 0));
    const zrf::TestImage yellow = frame(view);
    ASSERT_EQ(1u, p->m_partHighlighter->highlightModel()->partCount());
    const uint8_t* ring = yellow.pixel(44, 64);
    // The background is (176, 196, 222). Mixing in yellow (255, 255, 0) can only raise red and
    // lower blue; an even mix would give about 215 red and 111 blue. The limits ask for a clear
    // change without fixing the halo's strength.
    EXPECT_LT(ring[2], 200) << "towards yellow: less blue";
    EXPECT_GE(ring[0], 176);
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(yellow, 64, 64, {255, 0, 0, 255}, 0)) << "inside unchanged";
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(yellow, 10, 64, VIEW_EFFECTS_BACKGROUND, 0)) << "far outside unchanged";

    // A new colour shows in the next frame.
    view->setHaloColor(orv::Color3f(0, 0, 1));
    const zrf::TestImage blue = frame(view);
    // The opposite of the yellow case: blue (0, 0, 255) pulls red down from 176 and lifts blue
    // from 222. The limit of 221 leaves one step for rounding.
    EXPECT_LT(blue.pixel(44, 64)[0], 150) << "towards blue: less red";
    EXPECT_GE(blue.pixel(44, 64)[2], 221);
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(blue, 64, 64, {255, 0, 0, 255}, 0));

    // A captured picture leaves the halo out; afterwards the halo is back in its place, before the
    // overlay.
    std::vector<zrf::Rendering*> sequence;
    // Pointers are recorded in drawing order, so the comparison after the capture demands the same
    // rendering objects in the same places, not just the same number.
    for (unsigned int i = 0; i < p->m_renderSequence->renderingCount(); ++i) sequence.push_back(p->m_renderSequence->rendering(i));
    orv::PtrRef<orv::Image> image = new orv::Image;
    ASSERT_TRUE(view->renderToImage(128, 128, image.get()));
    std::vector<zrf::Rendering*> after;
    for (unsigned int i = 0; i < p->m_renderSequence->renderingCount(); ++i) after.push_back(p->m_renderSequence->rendering(i));
    EXPECT_EQ(sequence, after);
    // Row 64, column 44 with four bytes per pixel: (64 * 128 + 44) * 4 = 32944. This is the ring
    // pixel from above, and in the captured picture it has to be plain background.
    const unsigned char* captured = image->rawPointer() + (64 * 128 + 44) * 4;
    EXPECT_EQ((std::vector<int>{176, 196, 222}), (std::vector<int>{captured[0], captured[1], captured[2]}));
    // A frame drawn after the capture must equal the earlier blue one, which shows that taking the
    // halo out for the capture had no lasting effect.
    EXPECT_TRUE(zrf::ImageCompare::imagesNear(frame(view), blue, 0, 0));

    // A new flag makes a new highlighter.
    zrf::PartHighlighter* before = p->m_partHighlighter.p();
    p->setAdditionalHighlightOfSlenderParts(false);
    EXPECT_FALSE(p->additionalHighlightOfSlenderParts());
    EXPECT_NE(before, p->m_partHighlighter.p());
    // The separate rendering for lines serves the extra highlight of slender parts, so it is null
    // once that flag is off.
    EXPECT_EQ(nullptr, p->m_partHighlighter->drawRenderingLines());
}

// A case's settings reach a view before it has a viewer: the halo drawn once it is attached has the
// colour set before.
TEST_F(ViewEffectsTest, HaloColorSetBeforeAttachingIsKept)
{
    // A local viewer instead of makeAttachedView(), because that helper returns a view which is
    // already attached and the colour has to be set before that.
    TestViewer viewer(group(), 128, 128);
    ASSERT_TRUE(viewer.isNativeValid());
    ASSERT_TRUE(viewer.makeCurrentAndInitialize());
    orv::PtrRef<orv::vis::View> view = new orv::vis::View;
    view->setHaloColor(orv::Color3f(0, 0, 1));
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    view->addModel(model.get());
    model->addQuad(-1, -1, 1, 1, 0.0, orv::Color3f(1, 0, 0))->setVisualHintFlags(2);

    view->attachToViewer(&viewer);
    view->camera()->setViewport(0, 0, 128, 128);
    view->camera()->setFromLookAt(orv::Vec3d(0, 0, 10), orv::Vec3d(0, 0, 0), orv::Vec3d(0, 1, 0));
    view->renderViewInAttachedViewer();
    const zrf::TestImage picture = viewer.readBack();
    // This view is not in the fixture's vectors, so TearDown() will not detach it, and the viewer
    // is a local that dies at the end of the test.
    view->detachFromViewer();
    // The ring beside the quad's left edge leans to blue (the default white would keep the red channel up).
    const uint8_t* ring = picture.pixel(44, 64);
    EXPECT_LT(ring[0], 150) << "towards blue: less red";
    EXPECT_GE(ring[2], 221);
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(picture, 64, 64, {255, 0, 0, 255}, 0)) << "inside unchanged";
}

//--------------------------------------------------------------------------------------------------
// Drop shadow
//--------------------------------------------------------------------------------------------------
TEST_F(ViewEffectsTest, DropShadowDarkensTheGroundAndTellsTheModelsItsPlane)
{
    orv::PtrRef<orv::vis::View> unattached = new orv::vis::View;
    // Without a viewer the call is refused, and the state stays off instead of being remembered
    // for a later attach.
    EXPECT_FALSE(unattached->enableDropShadow(true));
    EXPECT_FALSE(unattached->isDropShadowEnabled());

    orv::vis::View* view = makeAttachedView();
    orv::vis::ViewPrivate* p = view->internal_viewPrivate();
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    view->addModel(model.get());
    // A slab seen edge-on through a wide view: the shadow falls on the ground below it, in the
    // lower half of the picture.
    viewEffectsAddBox(model.get(), p->m_viewerCapabilities, zrf::Vector3<float>(-2.0f, -0.2f, -2.0f), zrf::Vector3<float>(2.0f, 0.2f, 2.0f),
                      zrf::Color4f(0.3f, 0.3f, 0.3f, 1.0f));
    // From 6 away at 90 degrees, the slab's front face at z = 2 is 4 units off, where one unit is
    // 16 pixels. Its height of 0.4 covers only about six rows around the middle, which leaves the
    // lower half free for the shadow.
    view->camera()->setFromLookAt(orv::Vec3d(0, 0, 6), orv::Vec3d(0, 0, 0), orv::Vec3d(0, 1, 0));
    view->camera()->setProjectionAsPerspective(90.0, 0.05, 100.0);

    const zrf::TestImage plain = frame(view);
    EXPECT_EQ(orv::vis::ViewPrivate::VIEW_CLIPPING_NONE, p->m_viewClippingState);

    // Taken after the plain frame, so the counts below are relative: one more call after switching
    // the shadow on and drawing, and a second one after switching it off and drawing.
    const int detectCalls = model->detectClippingCalls;
    EXPECT_TRUE(view->enableDropShadow(true));
    EXPECT_TRUE(view->isDropShadowEnabled());
    const zrf::TestImage shadowed = frame(view);
    int darker = 0;
    for (int y = 0; y < 64; ++y)
    {
        for (int x = 0; x < 128; ++x)
        {
            const uint8_t* before = plain.pixel(x, y);
            const uint8_t* after = shadowed.pixel(x, y);
            // A pixel counts only if all three channels fall by more than 40; over plain
            // background that means red below 136, green below 156 and blue below 182. The sums
            // are computed as int, so adding 40 to a byte cannot wrap. The loops cover rows 0 to
            // 63, the lower half, as rows count upwards in these pictures.
            if (after[0] + 40 < before[0] && after[1] + 40 < before[1] && after[2] + 40 < before[2]) ++darker;
        }
    }
    EXPECT_GT(darker, 200) << "the ground under the box";
    EXPECT_EQ(orv::vis::ViewPrivate::VIEW_CLIPPING_ACTIVE, p->m_viewClippingState);
    EXPECT_EQ(detectCalls + 1, model->detectClippingCalls);
    ASSERT_FALSE(model->receivedClipping.empty());
    EXPECT_TRUE(model->receivedClipping.back().planeSetGiven);
    // There are no clipping planes in this view, yet a plane set is passed along, empty, together
    // with the shadow's plane. The shadow alone is therefore enough to make the clipping state
    // active.
    EXPECT_TRUE(model->receivedClipping.back().planes.empty());
    EXPECT_TRUE(model->receivedClipping.back().shadowPlaneGiven);

    EXPECT_TRUE(view->enableDropShadow(false));
    EXPECT_FALSE(view->isDropShadowEnabled());
    EXPECT_TRUE(zrf::ImageCompare::imagesNear(frame(view), plain, 0, 0));
    EXPECT_EQ(orv::vis::ViewPrivate::VIEW_CLIPPING_NONE, p->m_viewClippingState);
    // Switching off also reaches the model, once, with neither a plane set nor a shadow plane, so
    // that it can drop what it was told before.
    EXPECT_EQ(detectCalls + 2, model->detectClippingCalls);
    EXPECT_FALSE(model->receivedClipping.back().planeSetGiven);
    EXPECT_FALSE(model->receivedClipping.back().shadowPlaneGiven);
}

// The arrows part sits between two quads in the list, so the test shows both that it is left out
// and that the remaining parts keep their order.
TEST_F(ViewEffectsTest, OnlyDrawableGeometryCastsTheShadow)
{
    orv::vis::View* view = makeAttachedView();
    orv::vis::ViewPrivate* p = view->internal_viewPrivate();
    orv::PtrRef<TestQuadModel> model = new TestQuadModel;
    view->addModel(model.get());
    zrf::Part* quad = model->addQuad(-1, -1, 1, 1, 0.0, orv::Color3f(1, 0, 0));
    zrf::ref<zrf::Part> arrows = new zrf::Part(-1, "Arrows");
    arrows->setDrawable(new zrf::DrawableVectors);
    dynamic_cast<zrf::ModelBasicList*>(model->internal_zrfModel())->addPart(arrows.p());
    zrf::Part* second = model->addQuad(1, 1, 2, 2, 0.0, orv::Color3f(0, 1, 0));

    ASSERT_TRUE(view->enableDropShadow(true));
    ASSERT_TRUE(p->m_dropShadowModel.notNull());
    // No frame is drawn in this test: enabling the shadow is enough to fill its model from the
    // parts the view has at that moment.
    ASSERT_EQ(2u, p->m_dropShadowModel->partCount());
    EXPECT_EQ(quad, p->m_dropShadowModel->part(0));
    EXPECT_EQ(second, p->m_dropShadowModel->part(1));

    // Enabling again builds a new shadow.
    zrf::DropShadow* first = p->m_dropShadow.p();
    ASSERT_TRUE(view->enableDropShadow(true));
    EXPECT_NE(first, p->m_dropShadow.p());
}

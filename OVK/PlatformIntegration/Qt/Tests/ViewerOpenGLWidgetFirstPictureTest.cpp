#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"
#include "PlatformIntegration/Qt/Tests/Support/FrameSetViewModel.h"
#include "PlatformIntegration/Qt/Tests/Support/WidgetTestSupport.h"

#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfColor4f.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/Tests/Support/zrfTestOpenGLContext.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfViewport.h"
#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOZrfFrameSetModel.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

// The first picture of the display library (its block file with the node scalar as fringes in 5 levels, the
// vectors, and mesh lines on the block, looking down -z with an orthographic camera fitted to the model) in the
// widget, through a view model over the frame-set model, against the same frame set drawn by a bare rendering
// and read back from a test context, as the display library's own picture test does. The case runs in a
// process of its own (see OrvCoreTestMain.cpp).

namespace {

const int FIRST_PICTURE_SIZE = 256;

// Loads the fixture and generates its frames for the capabilities: states 1 and 2, fringes of the node scalar
// in 5 levels over [0, 10], unlit, the shell hidden and mesh lines on the block. Null on failure.
zrf::ref<XQFrameSet> firstPictureFrameSet(const zrf::OpenGLCapabilities& capabilities, zrf::ref<XQDatabase>* database)
{
    const std::string& path = first_picture::ModelFile(XqfTestFiles::BINARY);
    *database = new XQDatabase(new XqfResultTestFiles::Reader());
    (*database)->SetFilename(XQString(path.c_str()));
    if (!(*database)->Open(nullptr, nullptr)) return nullptr;
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    frameSet->ConfigureRenderingCapabilities(capabilities);
    frameSet->SetDatabase(database->p());
    XQFrameGenerator* generator = frameSet->GetGenerator();
    XQIntArray states;
    states.AddGrow(1);
    states.AddGrow(2);
    generator->SetStateIDs(states);
    XQIntArray models;
    (*database)->GetMetaData()->GetAllFEMModelIDs(&models);
    generator->SetFEMModelIDs(models);
    generator->SetFringeResultID(XQResultID(first_picture::NODE_SCALAR, -1));
    generator->m_displacementResultID = first_picture::DISPLACEMENT;
    generator->SetVectorResultID(XQResultID(first_picture::VECTOR, -1));
    if (!generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr) || frameSet->GetNumFrames() != 2) return nullptr;
    frameSet->UpdatePartAttributes();
    XQIntArray partIDs;
    XQIntArray femModelIDs;
    if (frameSet->GetNumParts() != 2 || !frameSet->GetPartIDs(0, -1, &partIDs, &femModelIDs)) return nullptr;
    const int shell = partIDs[0] == first_picture::SHELL_PART ? 0 : 1;
    const int block = 1 - shell;
    frameSet->SetPartAttributeBool(XQ_PA_LIGHTING, false, 0, 1);
    frameSet->SetPartAttributeBool(XQ_PA_VISIBLE, false, shell, shell);
    XQColorLegend* legend = frameSet->GetLegendHandler()->Find(XQ_LEGEND_TYPE_RESULT, XQResultID(first_picture::NODE_SCALAR, -1));
    if (!legend) return nullptr;
    legend->SetMode(XQ_LEGEND_LEVELS);
    legend->SetNumLevels(5, true);
    legend->SetRange(XQRealRange(0, 10), true);
    legend->Generate();
    if (!generator->UpdateVizModel(-1, nullptr, false)) return nullptr;
    frameSet->SetPartAttributeBool(XQ_PA_MESH, true, block, block);
    frameSet->QuickUpdate(XQ_QUT_RENDER_PARTS);
    return frameSet;
}

// The picture as the display library's test draws and reads it: its own context group and test context, a
// rendering over the frame-set model, an orthographic camera looking down -z fitted to the model, grey clear.
zrf::TestImage firstPictureReference()
{
    zrf::TestImage image(FIRST_PICTURE_SIZE, FIRST_PICTURE_SIZE);
    zrf::ref<zrf::OpenGLContextGroup> group = new zrf::OpenGLContextGroup;
    zrf::ref<zrf::TestOpenGLContext> context = new zrf::TestOpenGLContext(group.p(), FIRST_PICTURE_SIZE, FIRST_PICTURE_SIZE);
    EXPECT_TRUE(context->isNativeValid());
    if (!context->isNativeValid() || !context->makeCurrent() || !group->initializeContextGroup(context.p())) return image;
    {
        zrf::ref<XQDatabase> database;
        zrf::ref<XQFrameSet> frameSet = firstPictureFrameSet(*group->capabilities(), &database);
        EXPECT_TRUE(frameSet.notNull());
        if (frameSet.notNull())
        {
            zrf::ref<XQZrfFrameSetModel> model = new XQZrfFrameSetModel(frameSet.p());
            model->setFrameIndex(0);
            model->updateBoundingBoxesRecursive();
            zrf::ref<zrf::Camera> camera = new zrf::Camera;
            camera->setViewport(0, 0, FIRST_PICTURE_SIZE, FIRST_PICTURE_SIZE);
            camera->setProjectionAsOrtho(1.0, 0.1, 1000.0);
            camera->fitViewOrtho(model->boundingBox(), 50.0, zrf::Vector3<double>(0, 0, -1), zrf::Vector3<double>(0, 1, 0), 0.75);
            camera->setProjectionAsOrtho(camera->frontPlaneFrustumHeight(), 0.1, 1000.0);
            camera->viewport()->setClearColor(zrf::Color4f(0.5f, 0.5f, 0.5f, 1));
            zrf::ref<zrf::Scene> scene = new zrf::Scene;
            scene->addModel(model.p());
            zrf::ref<zrf::Rendering> rendering = new zrf::Rendering("first picture");
            rendering->setScene(scene.p());
            rendering->setCamera(camera.p());
            rendering->setRenderQueueSorter(new zrf::RenderQueueSorterBasic(zrf::RenderQueueSorterBasic::STANDARD));
            zrf::RenderSequence::preRenderApplyExpectedOpenGLState(context.p());
            rendering->render(context.p());
            QOpenGLFunctions* gl = context->nativeContext()->functions();
            gl->glBindFramebuffer(GL_FRAMEBUFFER, context->defaultFramebufferObject());
            gl->glPixelStorei(GL_PACK_ALIGNMENT, 1);
            gl->glReadPixels(0, 0, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE, image.data());
            frameSet->GetFrame(0)->GetZrfModel()->deleteOrReleaseOpenGLResources(context.p());
        }
    }
    group->contextAboutToBeShutdown(context.p());
    return image;
}

// A grabbed widget picture with row 0 at the bottom, as read back from OpenGL.
zrf::TestImage firstPictureFromGrab(const QImage& grabbed)
{
    const QImage rgba = grabbed.convertToFormat(QImage::Format_RGBA8888);
    zrf::TestImage image(rgba.width(), rgba.height());
    for (int y = 0; y < rgba.height(); ++y)
    {
        const uchar* row = rgba.constScanLine(rgba.height() - 1 - y);
        std::copy(row, row + 4 * rgba.width(), image.pixel(0, y));
    }
    return image;
}

} // namespace

TEST(ViewerOpenGLWidgetFirstPictureTest, FringesAndMeshLinesAppearInTheWidgetAsTheDisplayLibraryReadsThem)
{
    orv::PtrRef<orv::Instance> instance = orv::qt::test::startWidgetTestComponents();
    const zrf::TestImage reference = firstPictureReference();

    orv::qt::OpenGLFunctionsBackend_qt5 backend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&backend);
    std::unique_ptr<QWidget> window(new QWidget);
    new QVBoxLayout(window.get());
    window->layout()->setContentsMargins(0, 0, 0, 0);
    auto* widget = new orv::qt::test::InputTestWidget(group.get(), window.get());
    widget->setFixedSize(FIRST_PICTURE_SIZE, FIRST_PICTURE_SIZE);
    window->layout()->addWidget(widget);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    widget->grabFramebuffer();
    ASSERT_TRUE(widget->isViewerInitialized());

    zrf::ref<XQDatabase> database;
    zrf::ref<XQFrameSet> frameSet = firstPictureFrameSet(*group->internal_zrfOpenGLContextGroup()->capabilities(), &database);
    ASSERT_TRUE(frameSet.notNull());
    orv::PtrRef<orv::vis::View> view = new orv::vis::View;
    view->setBackground(orv::vis::Background::createSingleColor(orv::Color3f(0.5f, 0.5f, 0.5f)));
    orv::PtrRef<orv::qt::test::FrameSetViewModel> model = new orv::qt::test::FrameSetViewModel(frameSet.p());
    view->addModel(model.get());
    orv::vis::Camera* camera = view->camera();
    camera->setProjectionAsOrtho(1.0, 0.1, 1000.0);
    camera->fitViewOrtho(model->boundingBox(), 50.0, orv::Vec3d(0, 0, -1), orv::Vec3d(0, 1, 0), 0.75);
    camera->setProjectionAsOrtho(camera->frontPlaneFrustumHeight(), 0.1, 1000.0);
    widget->setView(view.get());

    const zrf::TestImage picture = firstPictureFromGrab(widget->grabFramebuffer());
    ASSERT_EQ(reference.width(), picture.width());
    ASSERT_EQ(reference.height(), picture.height());
    // Not a blank match: the block's fringes fill much of the picture and the mesh lines ink some of it black.
    int inked = 0;
    int black = 0;
    for (int y = 0; y < picture.height(); ++y)
    {
        for (int x = 0; x < picture.width(); ++x)
        {
            const uint8_t* p = picture.pixel(x, y);
            inked += std::abs(p[0] - 128) > 20 || std::abs(p[1] - 128) > 20 || std::abs(p[2] - 128) > 20 ? 1 : 0;
            black += p[0] < 20 && p[1] < 20 && p[2] < 20 ? 1 : 0;
        }
    }
    EXPECT_GT(inked, FIRST_PICTURE_SIZE * FIRST_PICTURE_SIZE / 3);
    EXPECT_GT(black, 1000);
    EXPECT_TRUE(zrf::ImageCompare::imagesNear(picture, reference, 3, FIRST_PICTURE_SIZE * FIRST_PICTURE_SIZE / 200));

    // The last widget frees the group's resources with its context current.
    widget->setView(nullptr);
    window.reset();
    EXPECT_FALSE(group->internal_zrfOpenGLContextGroup()->resourceManager()->hasAnyOpenGLResources());
}

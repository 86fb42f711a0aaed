/*
 * Exercises the viewer widget with real windows and contexts and checks three things after each
 * step: whether its view is attached, what the shared context group counts, and which pixels end
 * up in the framebuffer. The fixture starts the components, then the group, and its helpers build
 * windows, widgets and a cube view with a known picture. The cases then show, move, redraw or
 * delete widgets. Steps without an accessor are proved by captured log lines, so the exact wording
 * of those messages is part of what is tested. Widgets have to go before the group, and the group
 * before the backend it was created with.
 */
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"
#include "PlatformIntegration/Qt/Tests/Support/WidgetTestSupport.h"
#include "PlatformIntegration/Qt/ViewerOpenGLWidget.h"

#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/OpenGLInfo.h"
#include "OrvVisualization/View.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "OrvCore/Instance.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLResourceManager.h"

#include <QHBoxLayout>
#include <QMetaEnum>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The widget's life in shown top-level windows under Xvfb. Every case runs in a process of its own (see
// OrvCoreTestMain.cpp): each makes the process's one context group, and the widgets' instance numbers start
// at 0.

using orv::qt::test::InputTestWidget;
using orv::qt::test::TestCubeModel;

namespace {

// Two widgets side by side make a 256 x 128 window; three narrower ones 240 x 128.
const int LIFECYCLE_WIDGET_WIDTH = 128;
const int LIFECYCLE_WIDGET_HEIGHT = 128;
const int LIFECYCLE_NARROW_WIDTH = 80;
// newCubeView() sets no background, so this has to match what a new View draws behind its models.
const orv::Color3f LIFECYCLE_BACKGROUND(0.69f, 0.77f, 0.87f);
// paintGL() clears to 0.5, which is 127.5 of 255, so a channel may be stored as 127 or 128.
const orv::Color3f LIFECYCLE_GREY(128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f);

// The components, the context group over the Qt backend, and the windows of a case (destroyed first).
class ViewerOpenGLWidgetTest : public ::testing::Test
{
protected:
    // The components must be started before the group is made. A fatal failure here makes gtest
    // skip the test body, so the cases can use m_group unchecked.
    void SetUp() override
    {
        m_instance = orv::qt::test::startWidgetTestComponents();
        m_group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&m_backend);
        ASSERT_TRUE(m_group.notNull());
    }

    // Deleting the windows runs the widget destructors, which detach views and shut down through
    // the group, so the group is released only afterwards.
    void TearDown() override
    {
        m_windows.clear();
        m_group = nullptr;
    }

    // A top-level window holding widgets side by side.
    QWidget* newWindow()
    {
        // The fixture owns the top-level windows only; the widgets inside belong to their window
        // through Qt's parent link.
        m_windows.emplace_back(new QWidget);
        QWidget* window = m_windows.back().get();
        new QHBoxLayout(window);
        window->layout()->setContentsMargins(0, 0, 0, 0);
        return window;
    }

    // The window owns the result. A case may still delete it earlier, since a deleted QWidget
    // removes itself from its parent.
    InputTestWidget* newWidget(QWidget* window, int width = LIFECYCLE_WIDGET_WIDTH)
    {
        auto* widget = new InputTestWidget(m_group.get(), window);
        // A fixed size keeps the layout from stretching the widget, so viewport and image sizes
        // can be compared exactly.
        widget->setFixedSize(width, LIFECYCLE_WIDGET_HEIGHT);
        window->layout()->addWidget(widget);
        return widget;
    }

    // Gives false if the window is not exposed within Qt's default timeout, so callers assert on
    // it before looking at paints.
    static bool showAndWait(QWidget* window)
    {
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }

    // A view of the cube, its red +z face seen face-on and filling half the height.
    static orv::PtrRef<orv::vis::View> newCubeView()
    {
        orv::PtrRef<orv::vis::View> view = new orv::vis::View;
        view->addModel(new TestCubeModel);
        // The eye sits on the +z axis looking at the origin with y up, which turns the +z face
        // straight to the viewer.
        view->camera()->setFromLookAt(orv::Vec3d(0, 0, 10), orv::Vec3d(0, 0, 0), orv::Vec3d(0, 1, 0));
        view->camera()->setProjectionAsOrtho(4.0, 0.1, 100.0);
        return view;
    }

    // The cube's face colour in the centre, the background in the corners.
    static void expectCubePicture(const QImage& image)
    {
        // A fatal failure leaves only this helper, not the calling test; it keeps the pixel reads
        // below within the image.
        ASSERT_EQ(QSize(LIFECYCLE_WIDGET_WIDTH, LIFECYCLE_WIDGET_HEIGHT), image.size());
        EXPECT_TRUE(orv::qt::test::pixelNear(image, LIFECYCLE_WIDGET_WIDTH / 2, LIFECYCLE_WIDGET_HEIGHT / 2, orv::qt::test::CUBE_FACE_COLORS[4]));
        // The cube takes half of 128 pixels, roughly 32 to 96 each way, so the samples at 1 and
        // 126 lie well outside it.
        for (int x : {1, LIFECYCLE_WIDGET_WIDTH - 2})
            for (int y : {1, LIFECYCLE_WIDGET_HEIGHT - 2}) EXPECT_TRUE(orv::qt::test::pixelNear(image, x, y, LIFECYCLE_BACKGROUND)) << x << ", " << y;
    }

    // Gives access to the initialized flag and the resource manager. The pointer is not owned and
    // is for use while m_group is held.
    zrf::OpenGLContextGroup* zrfGroup() { return m_group->internal_zrfOpenGLContextGroup(); }

    // Members are destroyed in reverse order: windows, group, backend, then this. Keep the
    // declarations in this order.
    orv::PtrRef<orv::Instance> m_instance;
    // The group is created with the address of this member, so it is declared before m_group and
    // outlives it.
    orv::qt::OpenGLFunctionsBackend_qt5 m_backend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> m_group;
    std::vector<std::unique_ptr<QWidget>> m_windows;
};

// Compares whole messages, not parts of them, so a trailing space in the expected text counts.
bool hasMessage(const std::vector<zrf::String>& messages, const std::string& text)
{
    return std::find(messages.begin(), messages.end(), zrf::String(text.c_str())) != messages.end();
}

// Whole-message match as well; tells a step logged once per widget from one that was repeated.
size_t countMessage(const std::vector<zrf::String>& messages, const std::string& text)
{
    return static_cast<size_t>(std::count(messages.begin(), messages.end(), zrf::String(text.c_str())));
}

} // namespace

// Constructing a widget registers it with the group, but OpenGL starts only when the widget is
// first initialized.
TEST_F(ViewerOpenGLWidgetTest, FirstInitializationStartsTheGroupOnceAndInstancesAreNumbered)
{
    // Opened before the widgets are made, because their constructors already log, and at debug
    // level.
    zrf::LogCaptureScope capture("orv.comp.qt", zrf::Logger::LEVEL_DEBUG);
    QWidget* window = newWindow();
    // A braced list is evaluated left to right, so widgets[i] carries instance number i.
    InputTestWidget* widgets[3] = {newWidget(window, LIFECYCLE_NARROW_WIDTH), newWidget(window, LIFECYCLE_NARROW_WIDTH),
                                   newWidget(window, LIFECYCLE_NARROW_WIDTH)};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(hasMessage(capture.messages(), "ViewerOpenGLWidget[" + std::to_string(i) + "]::ViewerOpenGLWidget()")) << i;
    EXPECT_FALSE(zrfGroup()->isContextGroupInitialized());
    EXPECT_FALSE(widgets[0]->isViewerInitialized());
    EXPECT_EQ(3u, m_group->contextCount());

    ASSERT_TRUE(showAndWait(window));
    // Grabbing renders the widget, so each one has certainly been through initializeGL() and a
    // paint before the checks.
    for (InputTestWidget* widget : widgets) widget->grabFramebuffer();
    EXPECT_TRUE(zrfGroup()->isContextGroupInitialized());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(widgets[i]->isViewerInitialized()) << i;
        // initializeGL() calls onViewerOpenGLReady() only when it comes from state 0, so one call
        // per widget is expected.
        EXPECT_EQ(1, widgets[i]->readyCount) << i;
        EXPECT_TRUE(hasMessage(capture.messages(), "ViewerOpenGLWidget[" + std::to_string(i) + "]::initializeGL()")) << i;
        EXPECT_TRUE(hasMessage(capture.messages(),
                               "ViewerOpenGLWidget[" + std::to_string(i) + "]::resizeGL(" + std::to_string(LIFECYCLE_NARROW_WIDTH) + ", " +
                                   std::to_string(LIFECYCLE_WIDGET_HEIGHT) + ")"))
            << i;
    }
    // Each widget logs this before it asks for the shared initialization, hence three lines for
    // one group.
    EXPECT_EQ(3u, countMessage(capture.messages(), "Starting component internal initialization"));
    EXPECT_EQ(3u, m_group->contextCount());

    // Again on the same context: the log line and nothing else.
    const size_t before = capture.messages().size();
    // In state 2 initializeGL() returns right after its first log line, before the "Starting"
    // message and the ready call.
    widgets[1]->callInitializeGL();
    const std::vector<zrf::String> after = capture.messages();
    ASSERT_EQ(before + 1, after.size());
    EXPECT_EQ(zrf::String("ViewerOpenGLWidget[1]::initializeGL()"), after.back());
    EXPECT_EQ(1, widgets[1]->readyCount);
    EXPECT_TRUE(widgets[1]->isViewerInitialized());
}

// Follows one view from being set on an uninitialized widget, through attachment at
// initialization, to its removal.
TEST_F(ViewerOpenGLWidgetTest, ViewSetBeforeShowingIsDrawnAtTheWidgetSizeAndNoViewPaintsGrey)
{
    QWidget* window = newWindow();
    InputTestWidget* widget = newWidget(window);
    orv::PtrRef<orv::vis::View> view = newCubeView();
    widget->setView(view.get());
    EXPECT_EQ(view.get(), widget->view());
    // Before initialization setView() only stores the view; initializeGL() attaches it later.
    EXPECT_EQ(nullptr, view->attachedViewer());

    ASSERT_TRUE(showAndWait(window));
    // The first paint happened with the view attached and the viewport at the widget size.
    EXPECT_GE(widget->paintCount, 1);
    // The widget has several base classes; the cast picks the Viewer part, which is the pointer
    // the view holds.
    EXPECT_EQ(static_cast<orv::vis::Viewer*>(widget), view->attachedViewer());
    EXPECT_EQ(0, view->camera()->viewportPositionX());
    EXPECT_EQ(0, view->camera()->viewportPositionY());
    EXPECT_EQ(static_cast<unsigned int>(LIFECYCLE_WIDGET_WIDTH), view->camera()->viewportWidth());
    EXPECT_EQ(static_cast<unsigned int>(LIFECYCLE_WIDGET_HEIGHT), view->camera()->viewportHeight());
    // The framework draws into the widget's framebuffer object.
    expectCubePicture(widget->grabFramebuffer());

    // Setting the same view again keeps it attached.
    widget->setView(view.get());
    // setView() detaches the old view first, so setting the same one again finds no attached
    // viewer and simply attaches it anew.
    EXPECT_EQ(static_cast<orv::vis::Viewer*>(widget), view->attachedViewer());

    widget->setView(nullptr);
    EXPECT_EQ(nullptr, widget->view());
    EXPECT_EQ(nullptr, view->attachedViewer());
    // With no view, paintGL() takes its fallback path and only clears the colour buffer.
    const QImage grey = widget->grabFramebuffer();
    for (int x : {1, LIFECYCLE_WIDGET_WIDTH / 2, LIFECYCLE_WIDGET_WIDTH - 2})
        for (int y : {1, LIFECYCLE_WIDGET_HEIGHT / 2, LIFECYCLE_WIDGET_HEIGHT - 2})
            EXPECT_TRUE(orv::qt::test::pixelNear(grey, x, y, LIFECYCLE_GREY, 1)) << x << ", " << y;

    // A resize reaches the camera of a view that is not attached (Qt itself resizes only initialised widgets).
    InputTestWidget* hidden = new InputTestWidget(m_group.get(), nullptr);
    // Without a parent nothing in Qt would delete this widget, so the fixture's list takes
    // ownership.
    m_windows.emplace_back(hidden);
    orv::PtrRef<orv::vis::View> unattached = newCubeView();
    hidden->setView(unattached.get());
    // resizeGL() sets the camera viewport whenever a view is stored, whether or not the widget is
    // initialized.
    hidden->callResizeGL(90, 70);
    EXPECT_EQ(nullptr, unattached->attachedViewer());
    EXPECT_EQ(90u, unattached->camera()->viewportWidth());
    EXPECT_EQ(70u, unattached->camera()->viewportHeight());
}

// An immediate redraw paints the view there and then, and does nothing else: an event posted before it (a click,
// a timer) waits for the event loop. Asked for inside a paint, it is left for the next paint: no paint runs inside
// another.
TEST_F(ViewerOpenGLWidgetTest, ImmediateRedrawPaintsAtOnceAndLetsNoEventIn)
{
    QWidget* window = newWindow();
    InputTestWidget* widget = newWidget(window);
    orv::PtrRef<orv::vis::View> view = newCubeView();
    widget->setView(view.get());
    ASSERT_TRUE(showAndWait(window));
    // Lets paints still pending from showing the window finish, so that the count taken below
    // stays steady.
    QTest::qWait(20);

    int posted = 0;
    // A zero timer fires only when the event loop runs, so it reveals any event processing inside
    // the redraw.
    QTimer::singleShot(0, [&posted] { ++posted; });
    const int paints = widget->paintCount;
    view->requestImmediateRedraw();
    // Checked before the grab below, since a grab renders too.
    EXPECT_EQ(paints + 1, widget->paintCount);
    EXPECT_EQ(0, posted) << "an event was let in by the immediate redraw";
    expectCubePicture(widget->grabFramebuffer());
    QTest::qWait(20);
    EXPECT_EQ(1, posted);

    const int before = widget->paintCount;
    // During a paint m_painting is true, so this request becomes an update() instead of a nested
    // repaint().
    widget->duringNextPaint = [&view] { view->requestImmediateRedraw(); };
    view->requestImmediateRedraw();
    EXPECT_EQ(1, widget->deepestPaint) << "a paint ran inside a paint";
    QTest::qWait(50);
    // One paint for the outer request and one for the update() it left behind; the window system
    // may add more.
    EXPECT_GE(widget->paintCount, before + 2) << "the redraw asked for inside the paint was dropped";
    EXPECT_EQ(1, widget->deepestPaint);
    expectCubePicture(widget->grabFramebuffer());
}

// A view has one attached viewer. Setting it on a second widget reports a failed assertion, then
// carries on and moves the view.
TEST_F(ViewerOpenGLWidgetTest, SettingAViewAttachedElsewhereIsReportedAndTakesIt)
{
    QWidget* window = newWindow();
    InputTestWidget* first = newWidget(window);
    InputTestWidget* second = newWidget(window);
    ASSERT_TRUE(showAndWait(window));
    orv::PtrRef<orv::vis::View> view = newCubeView();
    first->setView(view.get());
    EXPECT_EQ(static_cast<orv::vis::Viewer*>(first), view->attachedViewer());

    // Not limited to the widget's logger, because the report is made through AssertHelper.
    zrf::LogCaptureScope capture;
    second->setView(view.get());
    bool reported = false;
    // Searches for the condition inside the line, as the report may carry other text around it.
    for (const zrf::String& line : capture.messages()) reported = reported || line.find("!aView->attachedViewer()") != zrf::String::npos;
    EXPECT_TRUE(reported);
    EXPECT_EQ(static_cast<orv::vis::Viewer*>(second), view->attachedViewer());
    expectCubePicture(second->grabFramebuffer());
    // The first widget still stores the view, and clearing it detaches that view, so this waits
    // until the second one's picture has been checked.
    first->setView(nullptr);
}

// Changing the top-level window makes Qt replace the context; the widget must drop its OpenGL
// state and rebuild it without losing the view.
TEST_F(ViewerOpenGLWidgetTest, MovedToAnotherWindowDetachesAndAttachesAgainWithTheSamePicture)
{
    QWidget* firstWindow = newWindow();
    InputTestWidget* widget = newWidget(firstWindow);
    // Multisampled: the new context must draw with the samples of the first.
    QSurfaceFormat format = widget->format();
    format.setSamples(4);
    // Set before the window is shown, because the format has to be known when the context is made.
    widget->setFormat(format);
    // makeCurrent() also binds the widget's framebuffer object, so GL_SAMPLES describes the
    // surface really drawn into. The -1 remains if the query writes nothing.
    const auto framebufferSamples = [widget]() {
        widget->makeCurrent();
        GLint samples = -1;
        widget->context()->functions()->glGetIntegerv(GL_SAMPLES, &samples);
        return samples;
    };
    orv::PtrRef<orv::vis::View> view = newCubeView();
    widget->setView(view.get());
    ASSERT_TRUE(showAndWait(firstWindow));
    const QImage before = widget->grabFramebuffer();
    expectCubePicture(before);
    EXPECT_EQ(1u, m_group->contextCount());
    const GLint samplesBefore = framebufferSamples();
    // Only more than one is required, as a driver may choose another count than the 4 asked for.
    EXPECT_GT(samplesBefore, 1);

    zrf::LogCaptureScope capture("orv.comp.qt", zrf::Logger::LEVEL_DEBUG);
    QWidget* secondWindow = newWindow();
    widget->setParent(secondWindow);
    // Qt destroyed the old context at the change of window.
    EXPECT_TRUE(hasMessage(capture.messages(), "ViewerOpenGLWidget[0]::qtOpenGLContextAboutToBeDestroyed()"));
    EXPECT_EQ(nullptr, view->attachedViewer());
    // The context handler detaches the view but keeps it stored, which lets initializeGL() attach
    // it again.
    EXPECT_EQ(view.get(), widget->view());
    EXPECT_FALSE(widget->isViewerInitialized());
    // This was the group's only context, so its shutdown also ends the group's initialized state.
    EXPECT_EQ(0u, m_group->contextCount());
    EXPECT_FALSE(zrfGroup()->isContextGroupInitialized());

    // A deliberately wrong viewport: finding 128 x 128 later proves that the new initialization
    // set it again.
    view->camera()->setViewport(0, 0, 10, 10);
    secondWindow->layout()->addWidget(widget);
    // setParent() hides a widget, so it has to be shown explicitly.
    widget->show();
    ASSERT_TRUE(showAndWait(secondWindow));
    const int paintsAfterExpose = widget->paintCount;
    QTest::qWait(50);
    EXPECT_TRUE(widget->isViewerInitialized());
    // Coming back from state 1, initializeGL() calls update() rather than onViewerOpenGLReady(),
    // so the count stays at 1.
    EXPECT_EQ(1, widget->readyCount);
    EXPECT_EQ(static_cast<orv::vis::Viewer*>(widget), view->attachedViewer());
    EXPECT_EQ(static_cast<unsigned int>(LIFECYCLE_WIDGET_WIDTH), view->camera()->viewportWidth());
    EXPECT_EQ(static_cast<unsigned int>(LIFECYCLE_WIDGET_HEIGHT), view->camera()->viewportHeight());
    EXPECT_EQ(1u, m_group->contextCount());
    EXPECT_GE(widget->paintCount, std::max(paintsAfterExpose, 1));

    const QImage after = widget->grabFramebuffer();
    ASSERT_EQ(before.size(), after.size());
    // RGB32 drops the alpha channel, so only the visible colours are compared.
    EXPECT_EQ(before.convertToFormat(QImage::Format_RGB32), after.convertToFormat(QImage::Format_RGB32));
    // Holds because event() asks for the remembered sample count again before a later context is
    // made.
    EXPECT_EQ(samplesBefore, framebufferSamples());
}

// Resources are shared by the group: they must survive the first widget's end and be freed with
// the last.
TEST_F(ViewerOpenGLWidgetTest, DestroyingTheFirstOfTwoKeepsTheSecondDrawingAndTheLastEmptiesTheResources)
{
    QWidget* window = newWindow();
    InputTestWidget* first = newWidget(window);
    InputTestWidget* second = newWidget(window);
    {
        // These references end with the block, so from then on the widgets' own references keep
        // the views alive.
        orv::PtrRef<orv::vis::View> firstView = newCubeView();
        orv::PtrRef<orv::vis::View> secondView = newCubeView();
        first->setView(firstView.get());
        second->setView(secondView.get());
    }
    ASSERT_TRUE(showAndWait(window));
    expectCubePicture(first->grabFramebuffer());
    const QImage before = second->grabFramebuffer();
    expectCubePicture(before);
    EXPECT_TRUE(zrfGroup()->resourceManager()->hasAnyOpenGLResources());

    delete first;
    EXPECT_EQ(1u, m_group->contextCount());
    EXPECT_TRUE(zrfGroup()->isContextGroupInitialized());
    // Drawn after the first widget's context is gone, so it would differ if shared objects had
    // been lost with it.
    const QImage after = second->grabFramebuffer();
    expectCubePicture(after);
    EXPECT_EQ(before.convertToFormat(QImage::Format_RGB32), after.convertToFormat(QImage::Format_RGB32));

    // The last destructor shuts the group down with its own context current, so the resources can
    // really be deleted.
    delete second;
    EXPECT_EQ(0u, m_group->contextCount());
    EXPECT_FALSE(zrfGroup()->isContextGroupInitialized());
    EXPECT_FALSE(zrfGroup()->resourceManager()->hasAnyOpenGLResources());
}

// Here the last member of the group never had a context, so the bookkeeping must be emptied
// without any OpenGL call succeeding.
TEST_F(ViewerOpenGLWidgetTest, NeverShownWidgetDestroyedLastLetsGoOfTheResourcesWithoutOpenGL)
{
    QWidget* window = newWindow();
    InputTestWidget* shown = newWidget(window);
    orv::PtrRef<orv::vis::View> view = newCubeView();
    shown->setView(view.get());
    // Kept out of m_windows, because clearing that list must destroy the shown widget while this
    // one lives on.
    auto* neverShown = new InputTestWidget(m_group.get(), nullptr);
    ASSERT_TRUE(showAndWait(window));
    expectCubePicture(shown->grabFramebuffer());
    shown->setView(nullptr);
    // Detaching the view does not empty the resource manager; without this the final check would
    // prove nothing.
    ASSERT_TRUE(zrfGroup()->resourceManager()->hasAnyOpenGLResources());

    // The shown widget's context goes with its window; the group's objects went with it.
    m_windows.clear();
    // The never shown widget has counted since its construction and keeps the group from shutting
    // down.
    EXPECT_EQ(1u, m_group->contextCount());
    zrf::LogCaptureScope capture;
    delete neverShown;
    EXPECT_EQ(0u, m_group->contextCount());
    EXPECT_FALSE(zrfGroup()->isContextGroupInitialized());
    EXPECT_FALSE(zrfGroup()->resourceManager()->hasAnyOpenGLResources());
    bool refused = false;
    // The cleanup is tried, refused for want of a current context and logged, yet the manager must
    // end up empty.
    for (const zrf::String& line : capture.messages()) refused = refused || line.startsWith("Cleanup of OpenGL resources failed: Context is not current.");
    EXPECT_TRUE(refused);
}

// Compares the report line by line with Qt's format and the group's info, then checks which
// context is left current.
TEST_F(ViewerOpenGLWidgetTest, OpenGLInfoOfAShownWidget)
{
    QWidget* window = newWindow();
    InputTestWidget* widget = newWidget(window);
    ASSERT_TRUE(showAndWait(window));
    widget->grabFramebuffer();

    // The report still arrives at this level because it is written with logInfoForced().
    zrf::LogCaptureScope capture("orv.comp.qt", zrf::Logger::LEVEL_ERROR);
    widget->logOpenGLInfo();
    const std::vector<zrf::String> messages = capture.messages();
    const QSurfaceFormat format = widget->format();
    const orv::vis::OpenGLInfo info = m_group->info();
    // Version 4.5 and 8-bit colours are fixed expectations of the test environment; the rest
    // follows the actual format. The final space belongs to the message.
    const std::string infoLine = "  info: version 4.5, rgbSize: (8 8 8), alphaSize: " + std::to_string(format.alphaBufferSize()) +
                                 ", depthSize: " + std::to_string(format.depthBufferSize()) +
                                 ", stencilSize: " + std::to_string(format.stencilBufferSize()) +
                                 ", samples: " + std::to_string(format.samples()) + " ";
    const std::vector<std::string> expected = {
        "Starting OpenGL info (ViewerOpenGLWidget)...",
        "Qt OpenGL surface format info:",
        infoLine,
        "  renderable type: OpenGL",
        std::string("  context profile: ") + QMetaEnum::fromType<QSurfaceFormat::OpenGLContextProfile>().valueToKey(format.profile()),
        "OpenGL info:",
        std::string("  version:  ") + info.version().toStdString(),
        std::string("  vendor:   ") + info.vendor().toStdString(),
        std::string("  renderer: ") + info.renderer().toStdString(),
        std::string("  backend:  ") + info.backendDetails().toStdString()};
    // Ten expected lines plus the two range lines, whose values depend on the driver and are
    // checked apart.
    ASSERT_EQ(expected.size() + 2, messages.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(zrf::String(expected[i].c_str()), messages[i]) << i;
    EXPECT_FALSE(info.version().isEmpty());
    // Logging leaves the caller's context current: another widget's, or none.
    InputTestWidget* other = newWidget(window);
    other->show();
    other->grabFramebuffer();
    other->makeCurrent();
    widget->logOpenGLInfo();
    // The widget's context differs from the caller's, so logOpenGLInfo() makes the caller's
    // current again on its surface.
    EXPECT_EQ(other->context(), QOpenGLContext::currentContext());
    other->doneCurrent();
    // With no caller context there is nothing to restore, and doneCurrent() is used instead.
    widget->logOpenGLInfo();
    EXPECT_EQ(nullptr, QOpenGLContext::currentContext());
    // Both ranges were read: no -1 is left.
    for (size_t i : {expected.size(), expected.size() + 1})
    {
        // The messages were copied after the first report, so indices 10 and 11 are its range
        // lines despite the later calls.
        const std::string line = messages[i].toStdString();
        // The fixed prefixes are 40 and 41 characters long; the driver's numbers follow.
        EXPECT_EQ(std::string(i == expected.size() ? "OpenGL line width range: aliased lines: " : "OpenGL point size range: aliased points: "),
                  line.substr(0, i == expected.size() ? 40 : 41));
        EXPECT_EQ(std::string::npos, line.find("-1")) << line;
    }
}

// Without a context the report must still be complete, with a warning and placeholder values.
TEST_F(ViewerOpenGLWidgetTest, OpenGLInfoOfANeverShownWidgetWarnsAndLeavesTheRangesUnread)
{
    InputTestWidget* widget = new InputTestWidget(m_group.get(), nullptr);
    m_windows.emplace_back(widget);
    zrf::LogCaptureScope capture("orv.comp.qt", zrf::Logger::LEVEL_ERROR);
    widget->logOpenGLInfo();
    const std::vector<zrf::String> messages = capture.messages();
    // Guards the indexing below; the later lines are searched for instead of counted.
    ASSERT_GE(messages.size(), 3u);
    EXPECT_EQ(zrf::String("Starting OpenGL info (ViewerOpenGLWidget)..."), messages[0]);
    EXPECT_EQ(zrf::String("Warning: OpenGL widget and resources have not been initialized, reported info will not be correct!"), messages[1]);
    // Before initialization format() returns the requested format, not that of a real context.
    const QSurfaceFormat requested = widget->format();
    EXPECT_TRUE(hasMessage(messages, "  info: version " + std::to_string(requested.majorVersion()) + "." + std::to_string(requested.minorVersion()) +
                                         ", rgbSize: (" + std::to_string(requested.redBufferSize()) + " " + std::to_string(requested.greenBufferSize()) +
                                         " " + std::to_string(requested.blueBufferSize()) + "), alphaSize: " +
                                         std::to_string(requested.alphaBufferSize()) + ", depthSize: " + std::to_string(requested.depthBufferSize()) +
                                         ", stencilSize: " + std::to_string(requested.stencilBufferSize()) +
                                         ", samples: " + std::to_string(requested.samples()) + " "));
    EXPECT_TRUE(hasMessage(messages, "  version:  "));
    // The queries are skipped without a context, so the initial -1 values reach the log.
    EXPECT_TRUE(hasMessage(messages, "OpenGL line width range: aliased lines: -1 to -1, smooth lines: -1 to -1"));
    EXPECT_TRUE(hasMessage(messages, "OpenGL point size range: aliased points: -1 to -1, smooth points: -1 to -1"));
}

/*
 * Runs the Qt backend on real contexts, mostly through viewers of one context group, and checks
 * both what the backend reports and what ends up in the framebuffer. A test creates the core, the
 * backend, the group and then its viewers; the first viewer made current and initialised also
 * initialises the group through the backend. Later steps call the backend directly, draw a test
 * triangle or destroy a viewer, and then look at log lines, counts, pixels or the function objects
 * the backend holds. Those objects follow the current context only when a backend call is made, so
 * the order of calls matters in the tests with two viewers.
 */
#include "PlatformIntegration/Qt/OpenGLFunctionsBackend_qt5.h"

#include "OrvVisualization/OpenGLBackendInfo.h"
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/OpenGLInfo.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "OrvVisualization/Tests/Support/TestTriangle.h"
#include "OrvVisualization/Tests/Support/TestViewer.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFunctions_glew.h"
#include "LibRender/zrfOpenGLResourceManager.h"

#include "Support/zrfImageCompare.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Every case runs in a process of its own (see OrvCoreTestMain.cpp): each makes the process's one
// context group.

using orv::qt::OpenGLFunctionsBackend_qt5;
using orv::vis::test::TestTriangleColors;
using orv::vis::test::TestViewer;

namespace {

const int QT_BACKEND_TEST_SIZE = 64;

// Starts the core (failed assertions log and continue) and the component.
orv::PtrRef<orv::Instance> startQtBackendTestComponents()
{
    orv::InitializationOptions options;
    // ViewersShareTheGroupUntilTheLastShutsDown depends on this: it provokes a failed assertion
    // and goes on to check the null result and the logged text.
    options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
    orv::PtrRef<orv::Instance> instance = orv::CoreComponent::initialize(options);
    EXPECT_TRUE(orv::vis::VisualizationComponent::initialize(instance.get()));
    return instance;
}

// The Qt backend, counting its initialisations.
class CountingQtBackend : public OpenGLFunctionsBackend_qt5
{
public:
    bool initializeBackend(orv::vis::OpenGLBackendInfo* info) override
    {
        // Counted before delegating, so an attempt that fails is counted as well.
        ++initializeCount;
        return OpenGLFunctionsBackend_qt5::initializeBackend(info);
    }
    int initializeCount = 0;
};

bool containsLine(const std::vector<zrf::String>& messages, const std::string& line)
{
    // Compares whole messages; a line that merely contains the text does not match.
    return std::find(messages.begin(), messages.end(), zrf::String(line.c_str())) != messages.end();
}

// Centre in the triangle's colour, corners in the clear colour.
void expectTriangleImage(const zrf::TestImage& image)
{
    const unsigned char* t = TestTriangleColors::TRIANGLE;
    const unsigned char* c = TestTriangleColors::CLEAR;
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, 32, 32, {t[0], t[1], t[2], t[3]}, 2));
    // With a size of 64 the probed corners are at 1 and 62, one pixel in from the border.
    for (int x : {1, QT_BACKEND_TEST_SIZE - 2})
        for (int y : {1, QT_BACKEND_TEST_SIZE - 2}) EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, x, y, {c[0], c[1], c[2], c[3]}, 1));
}

} // namespace

// Initialises on a compatibility context and checks the description that is logged, the optional
// calls and capabilities found, and the info strings given out by the group and the viewer.
TEST(OpenGLFunctionsBackendQt5Test, CompatibilityContextIsDescribedAndFullyServed)
{
    orv::PtrRef<orv::Instance> instance = startQtBackendTestComponents();
    OpenGLFunctionsBackend_qt5 backend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&backend);
    TestViewer viewer(group.get(), QT_BACKEND_TEST_SIZE, QT_BACKEND_TEST_SIZE);
    ASSERT_TRUE(viewer.isNativeValid());

    // The capture must start before the viewer is initialised, since the description is logged
    // during that step, and at debug level so that no line is filtered out.
    zrf::LogCaptureScope capture("orv.comp.qt", zrf::Logger::LEVEL_DEBUG);
    ASSERT_TRUE(viewer.makeCurrentAndInitialize());
    const std::vector<zrf::String> messages = capture.messages();
    // The expected version comes from the context actually obtained, so the test is not tied to
    // one driver. A 4.6 context, for example, must log "  qt.OpenGL version 4.6".
    const QSurfaceFormat format = viewer.nativeContext()->format();
    // Guards the indexing of messages 0 to 8 below; further lines may follow them.
    ASSERT_GE(messages.size(), 9u);
    EXPECT_EQ(zrf::String("Using OpenGLFunctionsBackend_qt5"), messages[0]);
    EXPECT_EQ(zrf::String(("  qt.OpenGL version " + std::to_string(format.majorVersion()) + "." + std::to_string(format.minorVersion())).c_str()),
              messages[1]);
    EXPECT_EQ(zrf::String("  qt.RenderableType: OpenGL"), messages[2]);
    EXPECT_EQ(zrf::String("  qt.Profile: CompatibilityProfile"), messages[3]);
    EXPECT_EQ(zrf::String("  qt.OpenGLModuleType: LibGL"), messages[4]);
    // Only the prefixes are checked, because the rest of these four lines is the driver's own
    // text.
    EXPECT_TRUE(messages[5].startsWith("  GL_VENDOR: "));
    EXPECT_TRUE(messages[6].startsWith("  GL_RENDERER: "));
    EXPECT_TRUE(messages[7].startsWith("  GL_VERSION: "));
    EXPECT_TRUE(messages[8].startsWith("  GL_SHADING_LANGUAGE_VERSION: "));

    // 0x1F is 1 + 2 + 4 + 8 + 16, that is, all five availability flags set.
    EXPECT_EQ(0x1F, backend.availabilityFlags());
    EXPECT_NE(nullptr, backend.functions_2_1());
    EXPECT_NE(nullptr, backend.functions_3_2_Core());
    const zrf::OpenGLCapabilities* capabilities = group->internal_zrfOpenGLContextGroup()->capabilities();
    for (zrf::OpenGLCapabilities::Capability capability :
         {zrf::OpenGLCapabilities::FRAMEBUFFER_OBJECT, zrf::OpenGLCapabilities::TEXTURE_FLOAT, zrf::OpenGLCapabilities::TEXTURE_RG,
          zrf::OpenGLCapabilities::TEXTURE_RECTANGLE, zrf::OpenGLCapabilities::GPU_SHADER4, zrf::OpenGLCapabilities::FRAMEBUFFER_BLIT})
        EXPECT_TRUE(capabilities->hasCapability(capability)) << capability;
    EXPECT_TRUE(capabilities->supportsDesktopOpenGLVer(static_cast<unsigned int>(format.majorVersion()), static_cast<unsigned int>(format.minorVersion())));
    // Expected to be false even though this is a compatibility context.
    EXPECT_FALSE(capabilities->supportsFixedFunction());

    const orv::vis::OpenGLInfo info = group->info();
    EXPECT_EQ(orv::Str("Qt backed, OpenGL, CompatibilityProfile, orvqt_5 (Qt ver: ") + QT_VERSION_STR + ")", info.backendDetails());
    // Asks the driver directly through Qt for a reference value that has not passed through the
    // backend. This needs the viewer's context to be current, which it still is from the
    // initialisation.
    const orv::Str glVersion(reinterpret_cast<const char*>(viewer.nativeContext()->functions()->glGetString(GL_VERSION)));
    EXPECT_EQ(glVersion, info.version());
    EXPECT_FALSE(info.vendor().isEmpty());
    EXPECT_FALSE(info.renderer().isEmpty());
    const orv::vis::OpenGLInfo viewerInfo = viewer.openGLInfo();
    EXPECT_EQ(info.version(), viewerInfo.version());
    EXPECT_EQ(info.vendor(), viewerInfo.vendor());
    EXPECT_EQ(info.renderer(), viewerInfo.renderer());
    EXPECT_EQ(info.backendDetails(), viewerInfo.backendDetails());
}

// In a core profile context Qt has no 2.1 function object to give, so the calls tested here must
// be logged and skipped rather than crash on a null object.
TEST(OpenGLFunctionsBackendQt5Test, CoreProfileLacksTheLegacyCalls)
{
    orv::PtrRef<orv::Instance> instance = startQtBackendTestComponents();
    OpenGLFunctionsBackend_qt5 backend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&backend);
    TestViewer viewer(group.get(), QT_BACKEND_TEST_SIZE, QT_BACKEND_TEST_SIZE, true);
    ASSERT_TRUE(viewer.isNativeValid());
    ASSERT_TRUE(viewer.makeCurrentAndInitialize());
    EXPECT_EQ(nullptr, backend.functions_2_1());
    EXPECT_NE(nullptr, backend.functions_3_2_Core());
    EXPECT_TRUE(group->info().backendDetails().startsWith("Qt backed, OpenGL, CoreProfile, orvqt_5"));

    // Started after the initialisation, so the capture holds just the messages of the four calls
    // below and their exact count can be asserted.
    zrf::LogCaptureScope capture("orv.comp.qt", zrf::Logger::LEVEL_DEBUG);
    backend.glDrawBuffer(GL_BACK);
    backend.glPointSize(3.0f);
    backend.glPointParameteri(0x8CA0, 0x8CA1);
    backend.glPolygonMode(GL_FRONT_AND_BACK, 0x1B01);
    const std::vector<zrf::String> messages = capture.messages();
    ASSERT_EQ(4u, messages.size());
    EXPECT_EQ(zrf::String("OpenGL function not available: glDrawBuffer()"), messages[0]);
    EXPECT_EQ(zrf::String("OpenGL function not available: glPointSize()"), messages[1]);
    EXPECT_EQ(zrf::String("OpenGL function not available: glPointParameteri()"), messages[2]);
    EXPECT_EQ(zrf::String("OpenGL function not available: glPolygonMode()"), messages[3]);
    // The skipped calls must leave no OpenGL error behind either.
    EXPECT_EQ(static_cast<unsigned int>(GL_NO_ERROR), backend.glGetError());
}

// Clears the depth buffer through the backend and reads one pixel back through Qt's own functions,
// so a mistake in the backend cannot hide itself in the reading.
TEST(OpenGLFunctionsBackendQt5Test, ClearDepthClearsToTheGivenDepth)
{
    orv::PtrRef<orv::Instance> instance = startQtBackendTestComponents();
    OpenGLFunctionsBackend_qt5 backend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&backend);
    TestViewer viewer(group.get(), QT_BACKEND_TEST_SIZE, QT_BACKEND_TEST_SIZE);
    ASSERT_TRUE(viewer.makeCurrentAndInitialize());

    QOpenGLFunctions* qt = viewer.nativeContext()->functions();
    const unsigned int target = viewer.internal_zrfOpenGLContext()->defaultFramebufferObject();
    // 1.0 is OpenGL's initial clear depth and would pass even if the call did nothing; 0.25 shows
    // that the value arrives. Ending with 1.0 leaves the usual value set.
    for (double depth : {0.25, 1.0})
    {
        backend.glBindFramebuffer(GL_FRAMEBUFFER, target);
        // glClear leaves the depth buffer untouched while depth writes are masked off.
        backend.glDepthMask(GL_TRUE);
        backend.glClearDepth(depth);
        backend.glClear(GL_DEPTH_BUFFER_BIT);
        // Lies outside the depth range 0 to 1, so a read that writes nothing cannot pass.
        float cleared = -1.0f;
        qt->glReadPixels(5, 5, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &cleared);
        EXPECT_FLOAT_EQ(static_cast<float>(depth), cleared);
    }
    // Framebuffer 0 is the Qt context's default framebuffer (0 itself for an offscreen surface).
    backend.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint bound = -1;
    backend.glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLint>(viewer.nativeContext()->defaultFramebufferObject()), bound);
}

// Follows the group's lifetime: viewers count as contexts from their construction, the first
// initialisation sets up the group, the second reuses it, and only the last shutdown releases the
// OpenGL resources. Afterwards a viewer can be initialised again.
TEST(OpenGLFunctionsBackendQt5Test, ViewersShareTheGroupUntilTheLastShutsDown)
{
    orv::PtrRef<orv::Instance> instance = startQtBackendTestComponents();
    CountingQtBackend backend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&backend);
    zrf::OpenGLContextGroup* zrfGroup = group->internal_zrfOpenGLContextGroup();
    TestViewer first(group.get(), QT_BACKEND_TEST_SIZE, QT_BACKEND_TEST_SIZE);
    // The last argument makes this viewer share the first one's objects.
    TestViewer second(group.get(), QT_BACKEND_TEST_SIZE, QT_BACKEND_TEST_SIZE, false, &first);
    EXPECT_EQ(2u, group->contextCount());
    // Constructing viewers does not touch the backend; initialisation waits for
    // makeCurrentAndInitialize().
    EXPECT_EQ(0, backend.initializeCount);

    {
        zrf::LogCaptureScope capture("orv.zrf.OpenGL", zrf::Logger::LEVEL_DEBUG);
        ASSERT_TRUE(first.makeCurrentAndInitialize());
        EXPECT_TRUE(containsLine(capture.messages(), "OpenGL functions initialized in context group"));
    }
    ASSERT_TRUE(second.makeCurrentAndInitialize());
    EXPECT_EQ(1, backend.initializeCount);
    ASSERT_TRUE(orv::vis::test::drawTestTriangle(&first));
    EXPECT_TRUE(zrfGroup->resourceManager()->hasAnyOpenGLResources());

    // Shutting down makes OpenGL calls, so the viewer's own context has to be current first.
    ASSERT_TRUE(first.internal_makeOpenGLContextCurrent());
    first.shutdownComponentInternalOpenGL();
    EXPECT_TRUE(zrfGroup->isContextGroupInitialized());
    EXPECT_EQ(1u, group->contextCount());
    {
        zrf::LogCaptureScope capture;
        // After its shutdown the viewer has no context to forward to: the getter fails its
        // assertion, which is logged as the single captured message, and returns null because
        // failed assertions continue.
        EXPECT_EQ(nullptr, first.internal_zrfOpenGLContext());
        ASSERT_EQ(1u, capture.messages().size());
        EXPECT_EQ(zrf::String("ASSERT:  (m_pimpl->m_forwardingZrfOGLContext)"), capture.messages()[0]);
    }

    ASSERT_TRUE(second.internal_makeOpenGLContextCurrent());
    second.shutdownComponentInternalOpenGL();
    EXPECT_FALSE(zrfGroup->isContextGroupInitialized());
    // The triangle's resources outlived the first viewer's shutdown and must be gone with the last
    // one.
    EXPECT_FALSE(zrfGroup->resourceManager()->hasAnyOpenGLResources());
    EXPECT_EQ(0u, group->contextCount());

    // Taken as a base so that the check below measures just the one new initialisation.
    const int initializationsBefore = backend.initializeCount;
    ASSERT_TRUE(second.makeCurrentAndInitialize());
    EXPECT_EQ(initializationsBefore + 1, backend.initializeCount);
    EXPECT_EQ(1u, group->contextCount());
    EXPECT_NE(nullptr, second.internal_zrfOpenGLContext());
}

// Draws the same triangle through the Qt backend and through the GLEW function table and compares
// the results.
TEST(OpenGLFunctionsBackendQt5Test, DrawingThroughQtMatchesTheGlewTable)
{
    orv::PtrRef<orv::Instance> instance = startQtBackendTestComponents();
    zrf::TestImage qtImage;
    {
        // The inner scope destroys the viewer, the group and the backend, in that order, before
        // the second group is created; only the image is kept.
        OpenGLFunctionsBackend_qt5 backend;
        orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&backend);
        TestViewer viewer(group.get(), QT_BACKEND_TEST_SIZE, QT_BACKEND_TEST_SIZE);
        ASSERT_TRUE(viewer.makeCurrentAndInitialize());
        ASSERT_TRUE(orv::vis::test::drawTestTriangle(&viewer));
        qtImage = viewer.readBack();
    }
    // Checked against the known colours first: otherwise two equally blank images would count as a
    // match.
    expectTriangleImage(qtImage);

    zrf::TestImage glewImage;
    {
        orv::PtrRef<orv::vis::OpenGLContextGroup> group =
            orv::vis::VisualizationComponent::internal_createOpenGLContextGroupUsingZrfOpenGLFunctions(new zrf::OpenGLFunctions_glew);
        TestViewer viewer(group.get(), QT_BACKEND_TEST_SIZE, QT_BACKEND_TEST_SIZE);
        ASSERT_TRUE(viewer.makeCurrentAndInitialize());
        ASSERT_TRUE(orv::vis::test::drawTestTriangle(&viewer));
        glewImage = viewer.readBack();
    }
    // Both allowances are zero, so the two images have to agree exactly.
    EXPECT_TRUE(zrf::ImageCompare::imagesNear(qtImage, glewImage, 0, 0));
}

namespace {

// The components on the Qt backend, and two viewers of one group; the second shares the first's
// objects, and the first can go alone.
struct QtBackendTwoViewers
{
    // The order of the members matters. Each initialiser uses members above it, and destruction
    // runs in reverse, so the viewers go before the group, the group before the backend, and the
    // instance last.
    orv::PtrRef<orv::Instance> instance = startQtBackendTestComponents();
    OpenGLFunctionsBackend_qt5 backend;
    orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup(&backend);
    // Held by pointer so that a test can destroy this viewer and its context while the second one
    // lives on.
    std::unique_ptr<TestViewer> first = std::make_unique<TestViewer>(group.get(), QT_BACKEND_TEST_SIZE, QT_BACKEND_TEST_SIZE);
    TestViewer second{group.get(), QT_BACKEND_TEST_SIZE, QT_BACKEND_TEST_SIZE, false, first.get()};
};

} // namespace

// The function objects belong to the context they came from: after the context that initialised the
// group is gone, the other viewer's calls use its own context's objects.
TEST(OpenGLFunctionsBackendQt5Test, SecondViewerDrawsAfterTheFirstContextIsDestroyed)
{
    QtBackendTwoViewers v;
    ASSERT_TRUE(v.first->makeCurrentAndInitialize());
    ASSERT_TRUE(orv::vis::test::drawTestTriangle(v.first.get()));
    ASSERT_TRUE(v.second.makeCurrentAndInitialize());
    const QOpenGLFunctions* firstFunctions = v.first->nativeContext()->functions();
    // The second viewer was made current last, yet the backend is expected to hold the first
    // context's objects still: they are exchanged when a backend call is made, not when the
    // context changes.
    EXPECT_EQ(firstFunctions, v.backend.basicFunctions());

    v.first.reset();
    // The second viewer keeps the group initialised, so no new initialisation takes place that
    // could refresh the function objects.
    EXPECT_TRUE(v.group->internal_zrfOpenGLContextGroup()->isContextGroupInitialized());
    EXPECT_EQ(1u, v.group->contextCount());

    // A call straight to the backend, before the group looks at its table again, already goes
    // through the second context's objects.
    ASSERT_TRUE(v.second.internal_makeOpenGLContextCurrent());
    // This call makes the backend take the second context's objects, so it has to come before the
    // check of basicFunctions().
    v.backend.glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(v.second.nativeContext()->functions(), v.backend.basicFunctions());
    EXPECT_EQ(static_cast<unsigned int>(GL_NO_ERROR), v.backend.glGetError());

    ASSERT_TRUE(orv::vis::test::drawTestTriangle(&v.second));
    EXPECT_EQ(v.second.nativeContext()->functions(), v.backend.basicFunctions());
    expectTriangleImage(v.second.readBack());
}

// A context announced by the caller is used without asking Qt; once it is destroyed the announcement
// is forgotten, and the next call takes the context Qt has current.
TEST(OpenGLFunctionsBackendQt5Test, AnnouncedContextServesCallsUntilItIsDestroyed)
{
    QtBackendTwoViewers v;
    ASSERT_TRUE(v.first->makeCurrentAndInitialize());
    ASSERT_TRUE(v.second.makeCurrentAndInitialize());

    // Qt's current context is the second viewer's at this point. Announcing the first one makes
    // the two sources disagree, so the check below shows which one the backend followed. The
    // announcement itself does not make a context current.
    OpenGLFunctionsBackend_qt5::announceCurrentContext(v.first->nativeContext());
    // Here and below glGetError() serves as a harmless call that makes the backend bind a context.
    EXPECT_EQ(static_cast<unsigned int>(GL_NO_ERROR), v.backend.glGetError());
    EXPECT_EQ(v.first->nativeContext()->functions(), v.backend.basicFunctions());

    // Destroys the announced context, after which the backend must not use the function objects
    // taken from it.
    v.first.reset();
    ASSERT_TRUE(v.second.internal_makeOpenGLContextCurrent());
    EXPECT_EQ(static_cast<unsigned int>(GL_NO_ERROR), v.backend.glGetError());
    EXPECT_EQ(v.second.nativeContext()->functions(), v.backend.basicFunctions());
    ASSERT_TRUE(orv::vis::test::drawTestTriangle(&v.second));
    expectTriangleImage(v.second.readBack());
    // The announcement is shared by all backends of the process, so it is reset to unknown before
    // the second viewer is destroyed.
    OpenGLFunctionsBackend_qt5::announceCurrentContext(nullptr);
}

/*
 * Wraps a Qt context, an offscreen surface and a framebuffer object so that rendering code can run
 * without a window. The constructor builds them in that order and returns early on failure, which
 * leaves the validity flag false and the later members null; the other methods test for those
 * nulls. The framebuffer object stands in for the window, so it is bound again whenever the
 * context is made current through this class.
 */
#include "zrfTestOpenGLContext.h"

#include "LibRender/zrfOpenGLError.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QSurfaceFormat>

namespace zrf {

namespace {

// The framework's name of an error code, and the name of the one it prints as a number.
String testErrorName(GLenum error)
{
    if (error == GL_INVALID_FRAMEBUFFER_OPERATION) return "GL_INVALID_FRAMEBUFFER_OPERATION";
    return OpenGLError::mapOpenGLErrorToString(error);
}

void ensureGuiApplication()
{
    // Static because QGuiApplication keeps references to argc and argv for as long as it lives.
    static int argc = 1;
    static char arg0[] = "LibRenderTests";
    static char* argv[] = { arg0, nullptr };
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}
} // namespace

TestOpenGLContext::TestOpenGLContext(OpenGLContextGroup* group, int width, int height, bool coreProfile, TestOpenGLContext* shareWith)
    : OpenGLContext(group), m_width(width), m_height(height), m_valid(false)
{
    // Qt needs the application object before a context or an offscreen surface can be made.
    ensureGuiApplication();

    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    // A compatibility context is asked for without a version: the driver then gives its highest one
    // (4.5 on llvmpipe), where asking for 4.5 explicitly ends up with a core context.
    if (coreProfile)
    {
        format.setVersion(4, 5);
        format.setProfile(QSurfaceFormat::CoreProfile);
    }
    else
    {
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
    }
    format.setDepthBufferSize(24);

    m_context = std::make_unique<QOpenGLContext>();
    m_context->setFormat(format);
    // Sharing takes effect only in create(), so it has to be set before that call.
    if (shareWith) m_context->setShareContext(shareWith->m_context.get());
    if (!m_context->create()) return;

    m_surface = std::make_unique<QOffscreenSurface>();
    // The surface takes the format the context really got, which may differ from the one asked
    // for.
    m_surface->setFormat(m_context->format());
    m_surface->create();
    if (!m_surface->isValid() || !m_context->makeCurrent(m_surface.get())) return;

    QOpenGLFramebufferObjectFormat fboFormat;
    fboFormat.setAttachment(QOpenGLFramebufferObject::Depth);
    fboFormat.setInternalTextureFormat(0x8058); // GL_RGBA8
    m_fbo = std::make_unique<QOpenGLFramebufferObject>(width, height, fboFormat);
    m_valid = m_fbo->isValid();
    if (m_valid) m_fbo->bind();
}

TestOpenGLContext::~TestOpenGLContext()
{
    checkOpenGLErrors();
    if (m_context && m_surface && m_surface->isValid())
    {
        // Deleting the framebuffer object needs its context current, so it is released here and
        // not left to the member destructors. Afterwards no context is current, even if another
        // one was before.
        m_context->makeCurrent(m_surface.get());
        m_fbo.reset();
        m_context->doneCurrent();
    }
}

bool TestOpenGLContext::makeCurrent()
{
    if (!m_context || !m_surface) return false;
    const bool ok = m_context->makeCurrent(m_surface.get());
    // Other code may have left another framebuffer bound in this context.
    if (ok && m_fbo) m_fbo->bind();
    return ok;
}

bool TestOpenGLContext::isCurrent() const
{
    return m_context && QOpenGLContext::currentContext() == m_context.get();
}

unsigned int TestOpenGLContext::defaultFramebufferObject() const
{
    return m_fbo ? m_fbo->handle() : 0;
}

void TestOpenGLContext::doneCurrent()
{
    if (m_context) m_context->doneCurrent();
}

void TestOpenGLContext::checkOpenGLErrors()
{
    if (!m_context || !m_context->isValid() || !m_surface || !m_surface->isValid()) return;
    // The check can run while another context is current, so that one is remembered and put back
    // at the end.
    QOpenGLContext* previous = QOpenGLContext::currentContext();
    QSurface* previousSurface = previous ? previous->surface() : nullptr;
    if (previous != m_context.get() && !m_context->makeCurrent(m_surface.get())) return;

    // A lost context answers with an error on every call: read a bounded number.
    QOpenGLFunctions* gl = m_context->functions();
    for (int i = 0; i < 32; ++i)
    {
        const GLenum error = gl->glGetError();
        if (error == GL_NO_ERROR) break;
        orv::test::OpenGLErrorCheck::reportError(testErrorName(error).toUtf8String().c_str(), "a test OpenGL context");
    }

    if (previous == m_context.get()) return;
    if (previous && previousSurface)
        previous->makeCurrent(previousSurface);
    else
        m_context->doneCurrent();
}

} // namespace zrf

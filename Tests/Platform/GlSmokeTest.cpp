// Proves that this machine renders through OpenGL: creates a context through Qt,
// clears to a known colour, draws one triangle with a small shader and reads the pixels back.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>
#include <QSurfaceFormat>

#include <memory>
#include <vector>

namespace glsmoke
{

// Gives each test its own current OpenGL context on an offscreen surface, while the Qt application
// object is shared by the whole process.
struct GlFixture : public ::testing::Test
{
    static void SetUpTestSuite()
    {
        // Static because QGuiApplication keeps referring to argc and argv for as long as it lives.
        static int argc = 1;
        static char arg0[] = "PlatformTests";
        static char* argv[] = { arg0, nullptr };
        if (!QGuiApplication::instance())
            s_app = new QGuiApplication(argc, argv);
    }

    void SetUp() override
    {
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setVersion(2, 1);
        m_context = std::make_unique<QOpenGLContext>();
        m_context->setFormat(format);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the test never runs
        // without a context.
        ASSERT_TRUE(m_context->create()) << "no OpenGL context: is an X server (Xvfb) running?";
        m_surface = std::make_unique<QOffscreenSurface>();
        // Uses the format the context really received, which may differ from the requested one, so
        // that the two are compatible in makeCurrent.
        m_surface->setFormat(m_context->format());
        m_surface->create();
        ASSERT_TRUE(m_surface->isValid());
        ASSERT_TRUE(m_context->makeCurrent(m_surface.get()));
    }

    void TearDown() override
    {
        if (m_context)
            m_context->doneCurrent();
    }

    static QGuiApplication* s_app;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOffscreenSurface> m_surface;
};

QGuiApplication* GlFixture::s_app = nullptr;

} // namespace glsmoke

using glsmoke::GlFixture;

TEST_F(GlFixture, ClearsAndDrawsTriangleReadBack)
{
    const int size = 64;
    QOpenGLFramebufferObject fbo(size, size);
    ASSERT_TRUE(fbo.isValid());
    ASSERT_TRUE(fbo.bind());

    QOpenGLFunctions* gl = m_context->functions();
    gl->glViewport(0, 0, size, size);
    // Blue background against a red triangle: the colour of a pixel tells which step wrote it.
    gl->glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    gl->glClear(GL_COLOR_BUFFER_BIT);

    QOpenGLShaderProgram program;
    ASSERT_TRUE(program.addShaderFromSourceCode(QOpenGLShader::Vertex,
        "attribute vec2 zrfa_vertex;\n"
        "void main() { gl_Position = vec4(zrfa_vertex, 0.0, 1.0); }\n"));
    ASSERT_TRUE(program.addShaderFromSourceCode(QOpenGLShader::Fragment,
        "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n"));
    // A location binding takes effect at the next link, so it has to precede link().
    program.bindAttributeLocation("zrfa_vertex", 0);
    ASSERT_TRUE(program.link()) << program.log().toStdString();
    ASSERT_TRUE(program.bind());

    // A triangle covering the lower-left half of the viewport.
    const GLfloat vertices[] = { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f };
    program.enableAttributeArray(0);
    // Passes a pointer to client memory, two floats per vertex, so the array must stay alive until
    // the draw call.
    program.setAttributeArray(0, GL_FLOAT, vertices, 2);
    gl->glDrawArrays(GL_TRIANGLES, 0, 3);
    program.disableAttributeArray(0);
    gl->glFinish();

    // 64 * 64 * 4 = 16384 bytes. A row takes 256 bytes, a multiple of the default pack alignment
    // of 4, so rows have no padding.
    std::vector<unsigned char> pixels(size * size * 4);
    gl->glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    ASSERT_EQ(GL_NO_ERROR, gl->glGetError());

    // Row 0 is the bottom row, as glReadPixels delivers it; pixel(8, 8) starts at byte (8 * 64 +
    // 8) * 4 = 2080.
    auto pixel = [&](int x, int y) { return &pixels[(y * size + x) * 4]; };
    // The slanted edge runs where x + y = 64. The sums 16 and 112 lie far to either side, so edge
    // rasterization cannot affect the result.
    const unsigned char* inside = pixel(8, 8);      // below the diagonal: triangle
    const unsigned char* outside = pixel(56, 56);   // above the diagonal: clear colour
    EXPECT_EQ(255, inside[0]);
    EXPECT_EQ(0, inside[1]);
    EXPECT_EQ(0, inside[2]);
    EXPECT_EQ(0, outside[0]);
    EXPECT_EQ(0, outside[1]);
    EXPECT_EQ(255, outside[2]);
    fbo.release();
}

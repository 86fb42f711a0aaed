/*
 * Checks how framebuffer and renderbuffer objects turn their settings into OpenGL calls, and that
 * a draw reaches the attached textures. The usual pattern is to attach images, clear the
 * recording, call applyOpenGL and then look at the recorded calls, the object names or the pixels.
 * Attaching takes no context, so textures and renderbuffers get their OpenGL names when the
 * framebuffer is applied. The recording table notes selected arguments and hands the call on to
 * its base class, which keeps the call counts.
 */
#include "LibRender/zrfFramebufferObject.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfRenderbufferObject.h"
#include "LibRender/zrfShader.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfTexture.h"
#include "Support/zrfRecordingGLTestFixture.h"
#include "Support/zrfImageCompare.h"
#include "Support/zrfRecordingOpenGLFunctions.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace zrf;

namespace {

// Colour attachment i has the value kAttachment0 + i, so slot 2 is 0x8CE2.
const unsigned int kAttachment0 = 0x8CE0;
// GL_NONE, which fills a draw-buffer position that has no attachment.
const unsigned int kNone = 0;

// Recording table that keeps the draw-buffer lists and the sizes of texture uploads.
class FramebufferRecording : public RecordingOpenGLFunctions
{
public:
    void glDrawBuffers(int n, const unsigned int* bufs) override
    {
        // The list is copied because the caller's array need not outlive the call. A null pointer
        // is recorded as an empty list, whatever n is.
        m_drawBufferLists.emplace_back(bufs ? std::vector<unsigned int>(bufs, bufs + n) : std::vector<unsigned int>());
        RecordingOpenGLFunctions::glDrawBuffers(n, bufs);
    }
    void glDrawBuffer(unsigned int buf) override
    {
        // Kept apart from the lists above, so a test can tell the single-buffer call from the list
        // call.
        m_drawBuffer.push_back(buf);
        RecordingOpenGLFunctions::glDrawBuffer(buf);
    }
    void glTexImage2D(unsigned int target, int level, int internalformat, int width, int height, int border, unsigned int format,
                      unsigned int type, const void* pixels) override
    {
        // Holds the latest upload only; an earlier size is overwritten.
        m_lastTexSize = { width, height };
        RecordingOpenGLFunctions::glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
    }
    void glFramebufferTexture2D(unsigned int target, unsigned int attachment, unsigned int textarget, unsigned int texture, int level) override
    {
        // Keeps the attachment point and the texture target, in call order. The texture name and
        // level are passed on but not recorded.
        m_textureAttachments.emplace_back(attachment, textarget);
        RecordingOpenGLFunctions::glFramebufferTexture2D(target, attachment, textarget, texture, level);
    }
    // Starts a new measuring window before the step under test. m_lastTexSize is left as it is, so
    // a size check must expect a value that differs from the previous upload.
    void clearAll()
    {
        clearCalls();
        m_textureAttachments.clear();
        m_drawBufferLists.clear();
        m_drawBuffer.clear();
    }
    std::vector<std::vector<unsigned int>> m_drawBufferLists;
    std::vector<unsigned int> m_drawBuffer;
    std::vector<int> m_lastTexSize;
    std::vector<std::pair<unsigned int, unsigned int>> m_textureAttachments;
};

// Sets format and size without touching OpenGL; the texture gets its name when a framebuffer using
// it is applied.
ref<Texture> colorTexture(unsigned int width, unsigned int height)
{
    ref<Texture> texture = new Texture(Texture::TEXTURE_2D, Texture::RGBA);
    texture->setSize(width, height);
    return texture;
}

} // namespace

class FramebufferGL : public RecordingGLTestFixture<FramebufferRecording>
{
protected:
    // The framebuffers are released before the base class runs its own TearDown, because releasing
    // them needs the context.
    void TearDown() override
    {
        for (const ref<FramebufferObject>& fbo : m_fbos) fbo->deleteOrReleaseOpenGLResources(context());
        m_fbos.clear();
        GLTestFixture::TearDown();
    }
    // The returned pointer is borrowed: m_fbos holds the reference and keeps the object alive
    // until TearDown. Further calls may grow the vector, but that moves the references and not the
    // framebuffers.
    FramebufferObject* makeFbo()
    {
        m_fbos.push_back(new FramebufferObject);
        return m_fbos.back().p();
    }
    std::vector<ref<FramebufferObject>> m_fbos;
};

// Follows one framebuffer through first use, reuse, resize and deletion. Every stage clears the
// recording first, so the counts belong to a single applyOpenGL call.
TEST_F(FramebufferGL, FirstApplicationAttachesLaterOnlyBinds)
{
    FramebufferObject* fbo = makeFbo();
    ref<Texture> color = colorTexture(32, 16);
    ref<RenderbufferObject> depth = new RenderbufferObject(RenderbufferObject::DEPTH24, 32, 16, 0);
    fbo->attachColorTexture2d(0, color.p());
    fbo->attachDepthRenderbuffer(depth.p());

    m_recording->clearAll();
    fbo->applyOpenGL(context());
    EXPECT_NE(0u, fbo->framebufferOglId());
    EXPECT_NE(0u, color->textureOglId());
    EXPECT_NE(0u, depth->renderbufferOglId());
    EXPECT_EQ(1, m_recording->callCount("glFramebufferTexture2D"));
    EXPECT_EQ(1, m_recording->callCount("glFramebufferRenderbuffer"));
    EXPECT_EQ(1, m_recording->callCount("glRenderbufferStorage"));
    ASSERT_EQ(1u, m_recording->m_drawBufferLists.size());
    EXPECT_EQ(std::vector<unsigned int>({ kAttachment0 }), m_recording->m_drawBufferLists[0]);

    // A complete framebuffer must leave the caller's text alone, which the preset word makes
    // visible.
    String reason = "unchanged";
    EXPECT_TRUE(fbo->isFramebufferComplete(context(), &reason));
    EXPECT_EQ(String("unchanged"), reason);

    m_recording->clearAll();
    fbo->applyOpenGL(context());
    EXPECT_EQ(1, m_recording->callCount("glBindFramebuffer"));
    EXPECT_EQ(0, m_recording->callCount("glFramebufferTexture2D"));
    EXPECT_EQ(0, m_recording->callCount("glFramebufferRenderbuffer"));
    EXPECT_EQ(0, m_recording->callCount("glDrawBuffers"));
    // Counts cannot be negative, so a sum of 0 means that neither textures nor renderbuffers were
    // generated.
    EXPECT_EQ(0, m_recording->callCount("glGenTextures") + m_recording->callCount("glGenRenderbuffers"));

    // Resizing re-creates and re-attaches everything at the new size.
    fbo->resizeAttachedBuffers(640, 480);
    m_recording->clearAll();
    fbo->applyOpenGL(context());
    EXPECT_EQ(1, m_recording->callCount("glFramebufferTexture2D"));
    EXPECT_EQ(1, m_recording->callCount("glFramebufferRenderbuffer"));
    EXPECT_EQ(1, m_recording->callCount("glRenderbufferStorage"));
    // The first upload was 32 x 16, so 640 x 480 can only come from a new upload after the resize.
    EXPECT_EQ(std::vector<int>({ 640, 480 }), m_recording->m_lastTexSize);
    EXPECT_EQ(1u, m_recording->m_drawBufferLists.size());
    EXPECT_EQ(640u, depth->width());
    EXPECT_TRUE(fbo->isFramebufferComplete(context(), &reason));

    // A new name after deletion attaches everything again.
    fbo->deleteFramebuffer(context());
    // Deleting resets the name to 0 but keeps the attachments, which is why the next apply can
    // attach both again without new attach calls.
    EXPECT_EQ(0u, fbo->framebufferOglId());
    m_recording->clearAll();
    fbo->applyOpenGL(context());
    EXPECT_EQ(1, m_recording->callCount("glFramebufferTexture2D"));
    EXPECT_EQ(1, m_recording->callCount("glFramebufferRenderbuffer"));
    EXPECT_EQ(1u, m_recording->m_drawBufferLists.size());
    FramebufferObject::useDefaultWindowFramebuffer(context());
}

// The position in a draw-buffer list is the number of the fragment output, so gaps have to stay in
// the list.
TEST_F(FramebufferGL, DrawBufferLists)
{
    FramebufferObject* gapped = makeFbo();
    ref<Texture> t0 = colorTexture(8, 8);
    ref<Texture> t2 = colorTexture(8, 8);
    gapped->attachColorTexture2d(0, t0.p());
    gapped->attachColorTexture2d(2, t2.p());
    m_recording->clearAll();
    gapped->applyOpenGL(context());
    ASSERT_EQ(1u, m_recording->m_drawBufferLists.size());
    // Slots 0 and 2 give three entries: 0x8CE0, 0, 0x8CE2. Without the middle entry, output 1
    // would land in attachment 2.
    EXPECT_EQ(std::vector<unsigned int>({ kAttachment0, kNone, kAttachment0 + 2 }), m_recording->m_drawBufferLists[0]);

    FramebufferObject* depthOnly = makeFbo();
    ref<Texture> depth = new Texture(Texture::TEXTURE_2D, Texture::DEPTH24);
    depth->setSize(8, 8);
    depthOnly->attachDepthTexture2d(depth.p());
    m_recording->clearAll();
    depthOnly->applyOpenGL(context());
    ASSERT_EQ(1u, m_recording->m_drawBufferLists.size());
    // With depth alone there is no colour target: the list is empty and the single draw buffer is
    // set to GL_NONE as well.
    EXPECT_TRUE(m_recording->m_drawBufferLists[0].empty());
    EXPECT_EQ(std::vector<unsigned int>({ kNone }), m_recording->m_drawBuffer);
    EXPECT_EQ(1, m_recording->callCount("glFramebufferTexture2D"));
    String reason;
    EXPECT_TRUE(depthOnly->isFramebufferComplete(context(), &reason)) << reason.toStdString();
    FramebufferObject::useDefaultWindowFramebuffer(context());
}

// With nothing attached, applying still works and the completeness check fails. The whole message
// is compared, so changing its wording in the library breaks this test.
TEST_F(FramebufferGL, MissingAttachmentIsReported)
{
    FramebufferObject* fbo = makeFbo();
    fbo->applyOpenGL(context());
    String reason;
    EXPECT_FALSE(fbo->isFramebufferComplete(context(), &reason));
    EXPECT_EQ(String("GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT is returned if the framebuffer does not have at least one image attached "
                     "to it."),
              reason);
    FramebufferObject::useDefaultWindowFramebuffer(context());
}

// The fourth constructor argument is the sample count: 4 selects multisample storage, while 1
// takes the plain call.
TEST_F(FramebufferGL, RenderbufferStorageAndTicks)
{
    ref<RenderbufferObject> multi = new RenderbufferObject(RenderbufferObject::RGBA8, 16, 16, 4);
    m_recording->clearAll();
    ASSERT_TRUE(multi->create(context()));
    EXPECT_EQ(1, m_recording->callCount("glRenderbufferStorageMultisample"));
    EXPECT_EQ(0, m_recording->callCount("glRenderbufferStorage"));
    // Renderbuffers made here are not in m_fbos, so TearDown does not release them.
    multi->deleteRenderbuffer(context());

    ref<RenderbufferObject> single = new RenderbufferObject(RenderbufferObject::RGBA8, 16, 16, 1);
    m_recording->clearAll();
    ASSERT_TRUE(single->create(context()));
    EXPECT_EQ(1, m_recording->callCount("glRenderbufferStorage"));
    const unsigned int tick = single->versionTick();
    // The size is the same 16 x 16, yet the call counts as a change: the tick rises by exactly one
    // and the OpenGL name drops back to 0.
    single->setSize(16, 16);
    EXPECT_EQ(tick + 1, single->versionTick());
    EXPECT_EQ(0u, single->renderbufferOglId());
}

// Draws once into two textures and reads them separately, so swapped or duplicated outputs would
// show as wrong colours.
TEST_F(FramebufferGL, OneDrawWritesEachColourTextureItsOwnColour)
{
    const unsigned int size = 16;
    ref<Texture> first = colorTexture(size, size);
    ref<Texture> second = colorTexture(size, size);
    FramebufferObject* fbo = makeFbo();
    fbo->attachColorTexture2d(0, first.p());
    fbo->attachColorTexture2d(1, second.p());
    fbo->applyOpenGL(context());
    String reason;
    ASSERT_TRUE(fbo->isFramebufferComplete(context(), &reason)) << reason.toStdString();

    // The vertex shader passes positions through unchanged, so the quad is given directly in clip
    // coordinates. The two gl_FragData outputs go to attachments 0 and 1.
    ref<ShaderProgram> program = makeProgram("#version 120\nattribute vec4 zrfa_vertex;\nvoid main() { gl_Position = zrfa_vertex; }\n",
                                             "#version 120\nvoid main() { gl_FragData[0] = vec4(1.0, 0.0, 0.0, 1.0);"
                                             " gl_FragData[1] = vec4(0.0, 0.0, 1.0, 1.0); }\n",
                                             "mrt");
    ASSERT_TRUE(program->linkProgram(context()));
    ASSERT_TRUE(program->useProgram(context()));

    OpenGLFunctions* gl = context()->functions();
    gl->glViewport(0, 0, static_cast<int>(size), static_cast<int>(size));
    // Two triangles covering -1 to 1 in x and y, which fills the whole 16 x 16 viewport.
    const float quad[] = { -1, -1, 0, 1, -1, 0, 1, 1, 0, -1, -1, 0, 1, 1, 0, -1, 1, 0 };
    // With no buffer bound, the last argument of glVertexAttribPointer is read as a client memory
    // address. With a buffer bound it would be taken as an offset.
    gl->glBindBuffer(0x8892, 0); // GL_ARRAY_BUFFER
    gl->glVertexAttribPointer(0, 3, 0x1406, 0, 0, quad);
    gl->glEnableVertexAttribArray(0);
    gl->glDrawArrays(0x0004, 0, 6); // GL_TRIANGLES
    // The attribute points at the local array quad, so it is disabled before that array goes out
    // of scope.
    gl->glDisableVertexAttribArray(0);
    gl->glUseProgram(0);

    // Each texture read back through a framebuffer of its own.
    const ImageCompare::Rgba expected[2] = { { 255, 0, 0, 255 }, { 0, 0, 255, 255 } };
    Texture* textures[2] = { first.p(), second.p() };
    for (int i = 0; i < 2; ++i)
    {
        // Attached at slot 0 and applied, the texture becomes the bound framebuffer that readBound
        // reads.
        FramebufferObject* reader = makeFbo();
        reader->attachColorTexture2d(0, textures[i]);
        reader->applyOpenGL(context());
        TestImage image = readBound(static_cast<int>(size), static_cast<int>(size));
        EXPECT_TRUE(ImageCompare::pixelNear(image, 8, 8, expected[i], 2));
        EXPECT_TRUE(ImageCompare::pixelNear(image, 0, 15, expected[i], 2));
    }
    FramebufferObject::useDefaultWindowFramebuffer(context());
    // The front entry is the framebuffer drawn into, as makeFbo appends. The default framebuffer
    // is bound first so that it is no longer in use.
    m_fbos.front()->deleteFramebuffer(context());
    program->deleteProgram(context());
}

// Checks the target passed for each kind of texture, and that a depth texture attached after a
// depth renderbuffer takes its place.
TEST_F(FramebufferGL, AttachmentTargetsAndDepthReplacement)
{
    FramebufferObject* fbo = makeFbo();
    ref<Texture> rect = new Texture(Texture::TEXTURE_RECTANGLE, Texture::RGBA);
    rect->setSize(8, 8);
    ref<Texture> cube = new Texture(Texture::TEXTURE_CUBE_MAP, Texture::RGBA);
    cube->setSize(8, 8);
    fbo->attachColorTexture2d(0, rect.p());
    fbo->attachColorTexture2dCubeMap(1, Texture::NEGATIVE_Y, cube.p());
    ref<RenderbufferObject> depthRb = new RenderbufferObject(RenderbufferObject::DEPTH24, 8, 8, 0);
    ref<Texture> depthTex = new Texture(Texture::TEXTURE_2D, Texture::DEPTH24);
    depthTex->setSize(8, 8);
    fbo->attachDepthRenderbuffer(depthRb.p());
    fbo->attachDepthTexture2d(depthTex.p());

    m_recording->clearAll();
    fbo->applyOpenGL(context());
    // Two colour textures and one depth texture. The replaced renderbuffer is neither attached nor
    // created, so its name stays 0.
    EXPECT_EQ(3, m_recording->callCount("glFramebufferTexture2D"));
    EXPECT_EQ(0, m_recording->callCount("glFramebufferRenderbuffer"));
    EXPECT_EQ(0u, depthRb->renderbufferOglId());
    // The comparison includes order: colour slots by index, then depth. For a cube map the target
    // is the chosen face and not the cube map itself.
    const std::vector<std::pair<unsigned int, unsigned int>> expected = {
        { kAttachment0, 0x84F5 },     // GL_TEXTURE_RECTANGLE
        { kAttachment0 + 1, 0x8518 }, // GL_TEXTURE_CUBE_MAP_NEGATIVE_Y
        { 0x8D00, 0x0DE1 },           // GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D
    };
    EXPECT_EQ(expected, m_recording->m_textureAttachments);
    String reason;
    EXPECT_TRUE(fbo->isFramebufferComplete(context(), &reason)) << reason.toStdString();
    FramebufferObject::useDefaultWindowFramebuffer(context());
}

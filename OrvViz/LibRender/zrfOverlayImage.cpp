/*
 * Draws an image as a textured rectangle over the scene, through shaders or through the
 * fixed-function pipeline. Both public drawing calls end in one private method, which builds the
 * texture state, the enlarged copy and the shader program when first needed and keeps them for
 * later frames. What is kept is dropped again once the image, the pipeline or the blending mode no
 * longer fits it. Depth and blending state are set for the drawing and put back afterwards, so the
 * items drawn next start from the usual state.
 */
#include "LibRender/zrfOverlayImage.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfColor4ub.h"
#include "LibCore/zrfMath.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfVector3.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfTextDrawingUtils.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfTexture2D_FF.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfViewport.h"

namespace zrf {

namespace {

const unsigned int kOverlayImageGlArrayBuffer = 0x8892; // GL_ARRAY_BUFFER
const unsigned int kOverlayImageGlFloat = 0x1406;       // GL_FLOAT
const unsigned int kOverlayImageGlTriangleFan = 0x0006; // GL_TRIANGLE_FAN

} // namespace

// With a null image the members stay empty and the size 0 x 0, so drawing returns early until
// setImage() is called.
OverlayImage::OverlayImage(TextureImage* image)
    : m_size(0, 0),
      m_sampler(new Sampler),
      m_blending(NO_BLENDING),
      m_globalAlpha(1.0f),
      m_textureStateBlending(NO_BLENDING),
      m_shaderProgramBlending(NO_BLENDING)
{
    ZRF_ASSERT(image);
    m_sampler->setWrapMode(Sampler::CLAMP_TO_EDGE);
    m_sampler->setMinFilter(Sampler::LINEAR);
    m_sampler->setMagFilter(Sampler::LINEAR);
    if (image) setImage(image);
    // Above the default priority of 10, so images are drawn after items that keep the default.
    setPriority(15);
}

OverlayImage::~OverlayImage() = default;

// The enlarged copy and the texture state are made from the old image's pixels and must go with
// it. The shader program stays, as it depends on the blending mode alone. Since m_size is
// overwritten here, a size of the caller's own has to be set after the image.
void OverlayImage::setImage(TextureImage* image)
{
    ZRF_ASSERT_RETURN(image);
    m_image = image;
    m_pow2Image = nullptr;
    m_size = Vector2<unsigned int>(image->width(), image->height());
    m_texture = new Texture(image);
    m_textureState = nullptr;
}

void OverlayImage::clearImage()
{
    m_image = nullptr;
    m_pow2Image = nullptr;
    m_size = Vector2<unsigned int>(0, 0);
    m_texture = nullptr;
    m_textureState = nullptr;
}

Vector2<unsigned int> OverlayImage::sizeHint()
{
    return m_size;
}

Vector2<unsigned int> OverlayImage::maximumSize()
{
    return sizeHint();
}

Vector2<unsigned int> OverlayImage::minimumSize()
{
    return sizeHint();
}

void OverlayImage::render(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size, LayoutCorner)
{
    render(oglContext, position, size, false);
}

void OverlayImage::renderSoftware(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size, LayoutCorner)
{
    render(oglContext, position, size, true);
}

void OverlayImage::render(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size, bool software)
{
    ZRF_ASSERT_RETURN(oglContext);
    OpenGLFunctions* glf = oglContext->functions();
    OpenGLFixedFunctions* glff = glf->fixedFunctions();
    if (software) ZRF_ASSERT_RETURN(glff);
    // An image without pixels (one there was no memory for) draws nothing.
    if (m_image.isNull() || !m_image->ptr()) return;

    // The fixed-function road draws a copy enlarged to powers of two, made once. Without memory for it (logged by
    // the image) the overlay is left out of this frame, before any state is set; the next frame tries again.
    const unsigned int width = m_image->width();
    const unsigned int height = m_image->height();
    // For example, a 100 x 60 image needs a 128 x 64 copy, while a 128 x 64 image is used as it
    // is.
    if (software && m_pow2Image.isNull() && (width != Math::roundUpPow2(width) || height != Math::roundUpPow2(height)))
    {
        ref<TextureImage> pow2Image = new TextureImage;
        if (!pow2Image->allocate(Math::roundUpPow2(width), Math::roundUpPow2(height))) return;
        // Pixels right of and above the image are opaque black. The texture coordinates set
        // further down end at the image's border, so this margin stays out of the rectangle.
        pow2Image->fill(Color4ub(0, 0, 0, 255));
        for (unsigned int y = 0; y < height; ++y)
            for (unsigned int x = 0; x < width; ++x) pow2Image->setPixel(x, y, m_image->pixel(x, y));
        m_pow2Image = pow2Image;
        // A texture state made earlier does not refer to the new copy.
        m_textureState = nullptr;
    }

    ref<Camera> camera = text_drawing::pixelExactCamera(position, size);

    RenderStateDepth(false, RenderStateDepth::LESS, false).applyOpenGL(oglContext);

    // One (u, v) pair per corner, in the same order as the vertices: lower left, lower right,
    // upper right, upper left.
    float textureCoords[8] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f};
    // The scene behind the rectangle must survive, as blending mixes with it.
    camera->viewport()->applyOpenGL(oglContext, Viewport::DO_NOT_CLEAR);

    // A texture state or program made for another blending mode, or for the other path, is made anew.
    if (m_textureState.notNull())
    {
        const bool fixedFunctionState = m_textureState->type() == RenderState::TEXTURE_MAPPING_FF;
        // The blending mode matters here for fixed function only, because the texture function is
        // chosen from it when the state is made. The shader bindings are the same for each mode.
        if (fixedFunctionState != software || (software && m_textureStateBlending != m_blending)) m_textureState = nullptr;
    }
    // Only GLOBAL_ALPHA has a fragment source of its own, so a change between NO_BLENDING and
    // TEXTURE_ALPHA keeps the program.
    if (m_shaderProgram.notNull() && (m_shaderProgramBlending == GLOBAL_ALPHA) != (m_blending == GLOBAL_ALPHA)) m_shaderProgram = nullptr;

    float vertices[12] = {0.0f, 0.0f, 0.0f, static_cast<float>(size.x()), 0.0f, 0.0f,
                          static_cast<float>(size.x()), static_cast<float>(size.y()), 0.0f, 0.0f, static_cast<float>(size.y()), 0.0f};

    if (software)
    {
        text_drawing::beginUnlitFixedFunction(oglContext);

        if (m_textureState.isNull())
        {
            ref<Texture2D_FF> texture = new Texture2D_FF(m_pow2Image.notNull() ? m_pow2Image.p() : m_image.p(), Texture2D_FF::MIPMAP_NEVER);
            texture->setWrapMode(Texture2D_FF::CLAMP);
            texture->setMinFilter(Texture2D_FF::NEAREST);
            texture->setMagFilter(Texture2D_FF::NEAREST);
            ref<RenderStateTextureMapping_FF> mapping = new RenderStateTextureMapping_FF(texture.p());
            // MODULATE multiplies the texture's alpha into the result. DECAL leaves the alpha of
            // the current colour, which is how the global alpha given to glColor4f below reaches
            // the blending.
            mapping->setTextureFunction(m_blending == TEXTURE_ALPHA ? RenderStateTextureMapping_FF::MODULATE : RenderStateTextureMapping_FF::DECAL);
            mapping->setupTexture(oglContext);
            m_textureState = mapping.p();
            m_textureStateBlending = m_blending;
        }
        if (m_pow2Image.notNull() && m_pow2Image->width() > 0 && m_pow2Image->height() > 0)
        {
            // The image fills only part of the enlarged copy: 100 x 60 in 128 x 64 gives s =
            // 0.78125 and t = 0.9375. They replace the ones among the coordinates; the zeros stay.
            const float s = static_cast<float>(width) / static_cast<float>(m_pow2Image->width());
            const float t = static_cast<float>(height) / static_cast<float>(m_pow2Image->height());
            textureCoords[2] = s;
            textureCoords[4] = s;
            textureCoords[5] = t;
            textureCoords[7] = t;
        }
        camera->applyOpenGL(oglContext);
    }
    else
    {
        // With no buffer bound, the attribute pointers are addresses in client memory. Both local
        // arrays are therefore read at glDrawArrays() and must live until then.
        glf->glBindBuffer(kOverlayImageGlArrayBuffer, 0);
        glf->glEnableVertexAttribArray(0);
        glf->glEnableVertexAttribArray(8);
        glf->glVertexAttribPointer(0, 3, kOverlayImageGlFloat, false, 0, vertices);
        glf->glVertexAttribPointer(8, 2, kOverlayImageGlFloat, false, 0, textureCoords);

        if (m_shaderProgram.isNull())
        {
            ShaderProgramGenerator generator("OverlayImage_Shader", ShaderSourceProvider::instance(), *oglContext->capabilities());
            generator.addVertexCode(ShaderSourceRepository::vs_MinimalTexture);
            generator.addFragmentCode(m_blending == GLOBAL_ALPHA ? ShaderSourceRepository::src_TextureGlobalAlpha : ShaderSourceRepository::src_Texture);
            generator.addFragmentCode(ShaderSourceRepository::fs_Unlit);
            m_shaderProgram = generator.generate();
            m_shaderProgramBlending = m_blending;
        }
        // Linked on first use, and again in the next context after the group deleted its resources.
        m_shaderProgram->linkProgram(oglContext);
        if (m_shaderProgram->useProgram(oglContext))
        {
            const MatrixState matrixState(*camera);
            m_shaderProgram->clearUniformApplyTracking();
            m_shaderProgram->applyFixedUniforms(oglContext, matrixState);
        }
        if (m_textureState.isNull())
        {
            m_textureState = new RenderStateTextureBindings(m_texture.p(), m_sampler.p(), "u_texture2D");
            m_textureStateBlending = m_blending;
        }
        // The cast holds because a fixed-function state was dropped above, which leaves only
        // bindings made by this branch.
        static_cast<RenderStateTextureBindings*>(m_textureState.p())->applySamplerTextureUnitUniforms(oglContext, m_shaderProgram.p());
    }

    if (m_blending != NO_BLENDING)
    {
        RenderStateBlending blending;
        blending.configureTransparencyBlending();
        blending.applyOpenGL(oglContext);
    }
    m_textureState->applyOpenGL(oglContext);

    if (software)
    {
        // White leaves the texture's colours unchanged under MODULATE. The alpha is below 1 only
        // when a global alpha asks for it.
        glff->glColor4f(1.0f, 1.0f, 1.0f, m_blending == GLOBAL_ALPHA ? m_globalAlpha : 1.0f);
        // The fan makes the triangles 0-1-2 and 0-2-3.
        glff->glBegin(kOverlayImageGlTriangleFan);
        for (int i = 0; i < 4; ++i)
        {
            glff->glTexCoord2fv(textureCoords + 2 * i);
            glff->glVertex3fv(vertices + 3 * i);
        }
        glff->glEnd();
    }
    else
    {
        // Sent on each draw, so setGlobalAlpha() takes effect without a new program. The uniform
        // belongs to the global alpha source only.
        if (m_blending == GLOBAL_ALPHA) m_shaderProgram->applyUniform(oglContext, UniformFloat("u_alpha", m_globalAlpha));
        glf->glDrawArrays(kOverlayImageGlTriangleFan, 0, 4);
    }

    if (m_blending != NO_BLENDING) RenderStateBlending().applyOpenGL(oglContext);
    RenderStateDepth(true, RenderStateDepth::LESS, true).applyOpenGL(oglContext);

    if (software)
    {
        RenderStateTextureMapping_FF().applyOpenGL(oglContext);
    }
    else
    {
        // The arrays point at locals of this call. Left enabled, a later draw could read them
        // after they are gone.
        glf->glDisableVertexAttribArray(0);
        glf->glDisableVertexAttribArray(8);
    }
}

} // namespace zrf

/*
 * Holds one character's bitmap and metrics and makes the texture that draws it, on first use.
 * setupAndBindTexture() keeps the result as a render state whose type tells which pipeline it was
 * made for; a call for the same pipeline reuses it, a call for the other one rebuilds it. Building
 * replaces the bitmap with a copy padded to powers of two and shrinks the texture coordinates to
 * the used part, so image and coordinates change together.
 */
#include "LibRender/zrfGlyph.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfColor4ub.h"
#include "LibCore/zrfMath.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfTexture2D_FF.h"

#include <algorithm>

namespace zrf {

namespace {

// Overwrites the eight floats in place, so the array must already have that size.
void setGlyphTextureCoordinates(Array<float>* coords, float s, float t)
{
    const float values[8] = {0.0f, 0.0f, s, 0.0f, s, t, 0.0f, t};
    for (size_t i = 0; i < 8; ++i) (*coords)[i] = values[i];
}

} // namespace

Glyph::Glyph(wchar_t character)
    : m_character(character),
      m_width(0),
      m_height(0),
      m_horizontalBearingX(0),
      m_horizontalBearingY(0),
      m_horizontalAdvance(0),
      m_textureImage(new TextureImage),
      m_textureCoordinates(new Array<float>(8))
{
    // Until the bitmap is padded, the coordinates span the whole image.
    setGlyphTextureCoordinates(m_textureCoordinates.p(), 1.0f, 1.0f);
}

Glyph::~Glyph() = default;

// Set the image before the first setupAndBindTexture(): a texture state that already exists is
// kept here and goes on being used for its pipeline.
void Glyph::setTextureImage(TextureImage* image)
{
    m_textureImage = image;
}

void Glyph::setupAndBindTexture(OpenGLContext* oglContext, bool software, bool mipmapping)
{
    ZRF_ASSERT_RETURN(oglContext);

    if (m_textureState.notNull())
    {
        // The type check is what makes the downcast valid, as both pipelines keep their state in
        // the same base class reference.
        if (software && m_textureState->type() == RenderState::TEXTURE_MAPPING_FF)
        {
            RenderStateTextureMapping_FF* mapping = static_cast<RenderStateTextureMapping_FF*>(m_textureState.p());
            mapping->setupTexture(oglContext);
            mapping->applyOpenGL(oglContext);
            return;
        }
        if (!software && m_textureState->type() == RenderState::TEXTURE_BINDINGS)
        {
            RenderStateTextureBindings* bindings = static_cast<RenderStateTextureBindings*>(m_textureState.p());
            bindings->setupTextures(oglContext);
            bindings->applyOpenGL(oglContext);
            return;
        }
        // The pipeline changed: make the texture anew.
        m_textureState = nullptr;
    }

    // Pad to powers of two; the metrics keep the unpadded size. The image may already be a padded
    // copy from an earlier pipeline, whose extra pixels are transparent, so copying stays exact. A
    // bitmap smaller than the metrics (an invisible glyph's) is stretched over the glyph's quad.
    const unsigned int usedWidth = std::min(m_width, m_textureImage->width());
    const unsigned int usedHeight = std::min(m_height, m_textureImage->height());
    const unsigned int paddedWidth = Math::roundUpPow2(usedWidth);
    const unsigned int paddedHeight = Math::roundUpPow2(usedHeight);
    // With nothing to show, no texture is made or bound, and the state stays null, so the next
    // call tries again.
    if (paddedWidth == 0 || paddedHeight == 0) return;
    ref<TextureImage> padded = new TextureImage;
    if (!padded->allocate(paddedWidth, paddedHeight)) return;
    // The padding is white like the ink and differs only in alpha, so linear filtering at the
    // glyph's edge blends the coverage without darkening the colour.
    padded->fill(Color4ub(255, 255, 255, 0));
    for (unsigned int y = 0; y < usedHeight; ++y)
    {
        for (unsigned int x = 0; x < usedWidth; ++x) padded->setPixel(x, y, m_textureImage->pixel(x, y));
    }
    m_textureImage = padded;
    // A 5 x 9 bitmap is padded to 8 x 16, which gives s = 5/8 = 0.625 and t = 9/16 = 0.5625.
    setGlyphTextureCoordinates(m_textureCoordinates.p(), static_cast<float>(usedWidth) / static_cast<float>(paddedWidth),
                               static_cast<float>(usedHeight) / static_cast<float>(paddedHeight));

    if (software)
    {
        // The mipmapping argument has no effect in this branch.
        ref<Texture2D_FF> texture = new Texture2D_FF(m_textureImage.p(), Texture2D_FF::MIPMAP_NEVER);
        texture->setWrapMode(Texture2D_FF::CLAMP);
        texture->setMinFilter(Texture2D_FF::NEAREST);
        texture->setMagFilter(Texture2D_FF::NEAREST);
        ref<RenderStateTextureMapping_FF> mapping = new RenderStateTextureMapping_FF(texture.p());
        mapping->setTextureFunction(RenderStateTextureMapping_FF::MODULATE);
        mapping->setupTexture(oglContext);
        m_textureState = mapping.p();
    }
    else
    {
        ref<Sampler> sampler = new Sampler;
        if (mipmapping)
        {
            sampler->setWrapMode(Sampler::CLAMP_TO_EDGE);
            sampler->setMinFilter(Sampler::LINEAR_MIPMAP_LINEAR);
            sampler->setMagFilter(Sampler::LINEAR);
        }
        else
        {
            const OpenGLCapabilities* caps = oglContext->capabilities();
            // Border clamping is not part of every OpenGL ES version, so it is used only when the
            // capabilities report desktop OpenGL; without capabilities the edge mode is taken.
            sampler->setWrapMode(caps && caps->isDesktopOpenGL() ? Sampler::CLAMP_TO_BORDER : Sampler::CLAMP_TO_EDGE);
            sampler->setMinFilter(Sampler::NEAREST);
            sampler->setMagFilter(Sampler::NEAREST);
        }
        ref<Texture> texture = new Texture(m_textureImage.p());
        if (mipmapping) texture->enableMipmapGeneration(true);
        ref<RenderStateTextureBindings> bindings = new RenderStateTextureBindings(texture.p(), sampler.p(), "dummy");
        bindings->setupTextures(oglContext);
        m_textureState = bindings.p();
    }
    // Both branches only set the texture up, so the new state still has to be applied here; the
    // reuse paths above apply theirs and return.
    m_textureState->applyOpenGL(oglContext);
}

} // namespace zrf

#pragma once

#include "LibCore/zrfRef.h"
#include "LibCore/zrfTextureImage.h"
#include "LibCore/zrfVector2.h"
#include "LibRender/zrfOverlayItem.h"

namespace zrf {

class RenderState;
class Sampler;
class ShaderProgram;
class Texture;

// Overlay item showing an RGBA image in its rectangle, optionally blended with the scene behind it
// by the image's alpha or by one global opacity.
class OverlayImage : public OverlayItem
{
public:
    enum Blending
    {
        NO_BLENDING = 0,
        GLOBAL_ALPHA = 1,  // one opacity for the whole image (times the image's alpha on the shader path)
        TEXTURE_ALPHA = 2  // the image's own alpha
    };

    explicit OverlayImage(TextureImage* image);
    ~OverlayImage() override;

    // Also resets the size to the image's.
    void setImage(TextureImage* image);
    // No image: nothing is drawn and the size is 0 x 0 until an image is set. Takes no memory.
    void clearImage();
    const TextureImage* image() const { return m_image.p(); }
    // The image is stretched to this size.
    void setSize(const Vector2<unsigned int>& size) { m_size = size; }
    void setGlobalAlpha(float alpha) { m_globalAlpha = alpha; }
    float globalAlpha() const { return m_globalAlpha; }
    void setBlending(Blending blending) { m_blending = blending; }
    Blending blending() const { return m_blending; }

    Vector2<unsigned int> sizeHint() override;
    Vector2<unsigned int> maximumSize() override;
    Vector2<unsigned int> minimumSize() override;

    void render(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size, LayoutCorner corner) override;
    void renderSoftware(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size, LayoutCorner corner) override;

private:
    void render(OpenGLContext* oglContext, const Vector2<int>& position, const Vector2<unsigned int>& size, bool software);

    Vector2<unsigned int> m_size;
    ref<TextureImage> m_image;
    ref<TextureImage> m_pow2Image;
    ref<Sampler> m_sampler;
    ref<RenderState> m_textureState;
    ref<Texture> m_texture;
    ref<ShaderProgram> m_shaderProgram;
    Blending m_blending;
    float m_globalAlpha;
    // The blending mode the texture state and the program were made for.
    Blending m_textureStateBlending;
    Blending m_shaderProgramBlending;
};

} // namespace zrf

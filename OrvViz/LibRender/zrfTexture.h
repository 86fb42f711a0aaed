#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfTextureImage.h"

namespace zrf {

// Texture of the shader pipeline, described in client memory: type, internal format, image and size.
// The OpenGL texture object is created later, when a renderer first needs it; nothing here calls OpenGL.
class Texture : public Object
{
public:
    // Texture targets.
    enum TextureType : int
    {
        TEXTURE_2D = 0,
        TEXTURE_RECTANGLE = 1,
        TEXTURE_2D_MULTISAMPLE = 2,
        TEXTURE_CUBE_MAP = 3
    };

    // Internal formats; 3 to 6 are depth formats.
    enum InternalFormat : int
    {
        RGBA = 0,
        RGBA32F = 1,
        R32F = 2,
        DEPTH16 = 3,
        DEPTH24 = 4,
        DEPTH32 = 5,
        DEPTH32F = 6,
        DEPTH24_STENCIL8 = 7
    };

    // A texture of a type and format without image, size 0 x 0.
    Texture(TextureType type, InternalFormat format);
    // A TEXTURE_2D texture of format RGBA showing the image (a reference is kept); the size is the
    // image size. Requires an image (asserted; a null image gives size 0 x 0).
    explicit Texture(TextureImage* image);
    ~Texture() override;

    // The image, or null.
    TextureImage* image() { return m_image.p(); }
    const TextureImage* image() const { return m_image.p(); }
    // Size in pixels.
    unsigned int width() const { return m_width; }
    unsigned int height() const { return m_height; }
    TextureType textureType() const { return m_textureType; }
    InternalFormat internalFormat() const { return m_internalFormat; }
    // Whether mipmaps are to be generated (false at construction).
    bool isMipmapGenerationEnabled() const { return m_enableMipmapGeneration; }
    // Samples per pixel of a multisample texture (1 at construction).
    unsigned int numSamples() const { return m_numSamples; }
    // Version tick, 1 after construction; it only ever grows.
    unsigned int versionTick() const { return m_versionTick; }

private:
    TextureType m_textureType;
    InternalFormat m_internalFormat;
    ref<TextureImage> m_image;
    bool m_enableMipmapGeneration;
    bool m_hasMipmap;
    unsigned int m_width;
    unsigned int m_height;
    unsigned int m_numSamples;
    unsigned int m_versionTick;
};

} // namespace zrf

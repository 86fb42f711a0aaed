#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfTextureImage.h"

namespace zrf {

// 2D texture of the fixed-function path, described in client memory: image, mipmap mode, wrap mode and
// filters. The OpenGL texture object is created later, when a renderer first needs it; nothing here
// calls OpenGL.
class Texture2D_FF : public Object
{
public:
    // Filters (their own order: values 3 and 4 differ from the sampler's).
    enum Filter : int
    {
        NEAREST = 0,
        LINEAR = 1,
        NEAREST_MIPMAP_NEAREST = 2,
        NEAREST_MIPMAP_LINEAR = 3,
        LINEAR_MIPMAP_NEAREST = 4,
        LINEAR_MIPMAP_LINEAR = 5
    };

    // Wrap modes.
    enum WrapMode : int
    {
        REPEAT = 0,
        CLAMP = 1
    };

    // When mipmaps are built.
    enum MipmapGeneration : int
    {
        MIPMAP_BY_FILTER = 0, // when the minification filter needs them
        MIPMAP_ALWAYS = 1,
        MIPMAP_NEVER = 2
    };

    // Keeps a reference to the image; wrap REPEAT, minification NEAREST_MIPMAP_LINEAR, magnification LINEAR.
    Texture2D_FF(TextureImage* image, MipmapGeneration mipmapGeneration);
    ~Texture2D_FF() override;

    // The image (may be null).
    TextureImage* image() { return m_image.p(); }
    const TextureImage* image() const { return m_image.p(); }
    MipmapGeneration mipmapGeneration() const { return m_mipmapGeneration; }
    WrapMode wrapMode() const { return m_wrapMode; }
    Filter minFilter() const { return m_minFilter; }
    Filter magFilter() const { return m_magFilter; }

private:
    ref<TextureImage> m_image;
    MipmapGeneration m_mipmapGeneration;
    WrapMode m_wrapMode;
    Filter m_minFilter;
    Filter m_magFilter;
};

} // namespace zrf

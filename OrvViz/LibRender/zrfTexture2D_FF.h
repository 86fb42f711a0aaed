#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfTextureImage.h"

namespace zrf {

class OglRc;
class OpenGLContext;

// 2D texture of the fixed-function path: image, mipmap mode, wrap mode and filters. The OpenGL texture
// object is created lazily by setupTexture(); changes that invalidate it drop it.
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

    // Requires an image; drops the OpenGL texture.
    void setImage(TextureImage* image);
    // MIPMAP_ALWAYS (true) or MIPMAP_NEVER (false); a change of mode drops the OpenGL texture.
    void enableMipmapGeneration(bool enable);
    void setWrapMode(WrapMode wrapMode) { m_wrapMode = wrapMode; }
    // In MIPMAP_BY_FILTER mode a change in the need for mipmaps drops the OpenGL texture.
    void setMinFilter(Filter minFilter);
    // NEAREST or LINEAR only.
    void setMagFilter(Filter magFilter);

    // Creates and fills the OpenGL texture (no parameters); false on failure (texture deleted).
    bool setupTexture(OpenGLContext* oglContext);
    void bind(OpenGLContext* oglContext) const;
    bool isBound(OpenGLContext* oglContext) const;
    // Applies wrap mode and filters to the bound texture.
    void setupTextureParams(OpenGLContext* oglContext) const;
    void deleteTexture(OpenGLContext* oglContext);
    // OpenGL name, or 0.
    unsigned int textureOglId() const;
    // Set up once and since deleted with its context group's resources (a name to make again).
    bool isDeletedWithContextGroup() const;

    unsigned int filterTypeOpenGL(Filter filter) const;
    static bool doesFilterRequireMipmapping(Filter filter);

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
    ref<OglRc> m_oglRcTexture;
    // Whether the upload of the image was refused and logged, so that a texture asked for at every frame logs its
    // refusal once; a new image is checked and logged anew.
    bool m_refusalLogged = false;

    void dropOglTexture();
};

} // namespace zrf

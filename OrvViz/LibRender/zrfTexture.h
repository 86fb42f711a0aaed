#pragma once

#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfTextureImage.h"

#include <vector>

namespace zrf {

class OglRc;
class OpenGLContext;
class Sampler;

// Texture of the shader pipeline, described in client memory: type, internal format, image and size.
// The OpenGL texture object is created lazily by setupTexture(); a change that invalidates it drops it
// and raises the version tick, which framebuffer objects compare to re-attach.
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

    // Cube map faces in OpenGL's face-target order.
    enum CubeMapFace : int
    {
        POSITIVE_X = 0,
        NEGATIVE_X = 1,
        POSITIVE_Y = 2,
        NEGATIVE_Y = 3,
        POSITIVE_Z = 4,
        NEGATIVE_Z = 5
    };

    // A texture of a type and format without image, size 0 x 0.
    Texture(TextureType type, InternalFormat format);
    // A TEXTURE_2D texture of format RGBA showing the image (a reference is kept); the size is the
    // image size. Requires an image (asserted; a null image gives size 0 x 0).
    explicit Texture(TextureImage* image);
    ~Texture() override;

    // Replaces the image of a 2D or rectangle texture and takes its size; drops the OpenGL texture.
    void setFromImage(TextureImage* image);
    // Sets one face of a cube map; the first face fixes the size. Drops the OpenGL texture.
    void setCubeMapImage(CubeMapFace face, TextureImage* cubeMapImage);
    TextureImage* cubeMapImage(CubeMapFace face);
    // Size (and sample count) of textures without images; drop the OpenGL texture.
    void setSize(unsigned int width, unsigned int height);
    void setNumSamples(unsigned int numSamples);
    // Releases all images and raises the tick; the OpenGL texture stays.
    void clearImages();
    // Only for 2D and cube maps; a change drops the OpenGL texture.
    void enableMipmapGeneration(bool enable);
    bool hasMipmap() const { return m_hasMipmap; }
    void removeMipmap() { m_hasMipmap = false; }

    // OpenGL name, or 0.
    unsigned int textureOglId() const;
    // Releases the OpenGL texture without calling OpenGL (the resource manager deletes it later).
    void forgetCurrentOglTexture();

    // Creates the OpenGL texture and allocates or uploads level 0. False (texture deleted) on an OpenGL error, and
    // false without an OpenGL texture when the driver could not have it (a side above its largest texture, or no
    // memory for its copy of the pixels), refused with its reason in the context group's log.
    bool setupTexture(OpenGLContext* oglContext);
    // Binds to the type's target on the active unit.
    void bind(OpenGLContext* oglContext) const;
    bool isBound(OpenGLContext* oglContext) const;
    // Applies wrap modes, filters and border colour to the bound texture.
    void setupTextureParamsFromSampler(OpenGLContext* oglContext, const Sampler& sampler) const;
    void generateMipmap(OpenGLContext* oglContext);
    // Deletes the OpenGL texture now (if any) and raises the tick.
    void deleteTexture(OpenGLContext* oglContext);

    unsigned int internalFormatOpenGL() const;
    unsigned int textureTypeOpenGL() const;
    static bool supportedOpenGL(OpenGLContext* oglContext);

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
    // The version whose upload was refused and logged (0: none), so that a texture asked for at every frame
    // logs its refusal once.
    mutable unsigned int m_refusedTick;
    ref<OglRc> m_oglRcTexture;
    std::vector<ref<TextureImage>> m_cubeMapImages;

    void dropOglTexture();
    // Whether the driver can have this texture now; otherwise refused with its reason (TextureUploadCheck).
    bool uploadCanBeHad(OpenGLContext* oglContext) const;
    bool isDepthFormat() const { return m_internalFormat >= DEPTH16 && m_internalFormat <= DEPTH32F; }
};

} // namespace zrf

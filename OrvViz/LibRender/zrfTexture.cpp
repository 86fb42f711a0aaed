/*
 * Describes a texture by type, format, size, sample count and optional images in main memory, and
 * makes the GL texture from that description when asked. Changes to the description mostly drop
 * the GL texture through dropOglTexture, so setupTexture has to run again before bind,
 * setupTextureParamsFromSampler or generateMipmap can work. m_versionTick grows with changes to
 * the contents or the GL texture, and uploadCanBeHad uses it to recognise a state it has already
 * refused. Deleting the GL texture needs a context and is therefore left to deleteTexture, not to
 * the destructor.
 */
#include "LibRender/zrfTexture.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibRender/zrfOglRc.h"
#include "LibRender/zrfOglRcTexture.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfTextureUploadCheck.h"

#include <algorithm>
#include <cstdint>

namespace zrf {

namespace texgl {
// These share names with enumerators of Texture, such as TEXTURE_2D. Inside member functions the
// plain name means the enumerator, so GL calls need the texgl prefix.
const unsigned int TEXTURE_2D = 0x0DE1;
const unsigned int TEXTURE_RECTANGLE = 0x84F5;
const unsigned int TEXTURE_2D_MULTISAMPLE = 0x9100;
const unsigned int TEXTURE_CUBE_MAP = 0x8513;
// The six faces have consecutive values from here on, so setupTexture adds the face index 0 to 5.
const unsigned int TEXTURE_CUBE_MAP_POSITIVE_X = 0x8515;
const unsigned int BINDING_2D = 0x8069;
const unsigned int BINDING_RECTANGLE = 0x84F6;
const unsigned int BINDING_2D_MULTISAMPLE = 0x9104;
const unsigned int BINDING_CUBE_MAP = 0x8514;
const unsigned int RGBA = 0x1908;
const unsigned int RGBA32F = 0x8814;
const unsigned int R32F = 0x822E;
const unsigned int DEPTH_COMPONENT16 = 0x81A5;
const unsigned int DEPTH_COMPONENT24 = 0x81A6;
const unsigned int DEPTH_COMPONENT32 = 0x81A7;
const unsigned int DEPTH_COMPONENT32F = 0x8CAC;
const unsigned int DEPTH24_STENCIL8 = 0x88F0;
const unsigned int DEPTH_COMPONENT = 0x1902;
const unsigned int DEPTH_STENCIL = 0x84F9;
const unsigned int UNSIGNED_BYTE = 0x1401;
const unsigned int FLOAT = 0x1406;
const unsigned int UNSIGNED_INT_24_8 = 0x84FA;
// Texture parameter of older desktop GL: while it is on, GL rebuilds the smaller levels whenever
// the base level is uploaded.
const unsigned int GENERATE_MIPMAP = 0x8191;
const unsigned int WRAP_S = 0x2802;
const unsigned int WRAP_T = 0x2803;
const unsigned int MIN_FILTER = 0x2801;
const unsigned int MAG_FILTER = 0x2800;
// With COMPARE_REF_TO_TEXTURE and LEQUAL a shadow lookup gives 1 where the reference depth is not
// greater than the stored one and 0 elsewhere, before filtering.
const unsigned int COMPARE_MODE = 0x884C;
const unsigned int COMPARE_FUNC = 0x884D;
const unsigned int COMPARE_REF_TO_TEXTURE = 0x884E;
const unsigned int LEQUAL = 0x0203;
const unsigned int BORDER_COLOR = 0x1004;
} // namespace texgl

// The version tick starts at 1 and the refused tick at 0, which means that no upload has been
// refused, so the two differ at first.
Texture::Texture(TextureType type, InternalFormat format)
    : m_textureType(type),
      m_internalFormat(format),
      m_enableMipmapGeneration(false),
      m_hasMipmap(false),
      m_width(0),
      m_height(0),
      m_numSamples(1),
      m_versionTick(1),
      m_refusedTick(0)
{
}

// The size is taken from the image; a null image asserts and leaves it at 0 x 0.
Texture::Texture(TextureImage* image)
    : m_textureType(TEXTURE_2D),
      m_internalFormat(RGBA),
      m_image(image),
      m_enableMipmapGeneration(false),
      m_hasMipmap(false),
      m_width(0),
      m_height(0),
      m_numSamples(1),
      m_versionTick(1),
      m_refusedTick(0)
{
    ZRF_ASSERT(image);
    if (image)
    {
        m_width = image->width();
        m_height = image->height();
    }
}

// No GL call is made here, as there is no context to make it with; the assertion catches a GL
// texture that still has to be deleted.
Texture::~Texture()
{
    ZRF_ASSERT(OglRc::isSafeToRelease(m_oglRcTexture.p()));
}

// Gives up the reference without deleting anything in GL, hence the assertion before it. The new
// tick also lets uploadCanBeHad treat the changed texture as not yet refused.
void Texture::dropOglTexture()
{
    ZRF_ASSERT(OglRc::isSafeToRelease(m_oglRcTexture.p()));
    m_oglRcTexture = nullptr;
    m_hasMipmap = false;
    ++m_versionTick;
}

void Texture::setFromImage(TextureImage* image)
{
    ZRF_ASSERT(textureType() == TEXTURE_2D || textureType() == TEXTURE_RECTANGLE);
    ZRF_ASSERT(m_cubeMapImages.size() == 0);
    // A null image returns before dropOglTexture, so the present image and GL texture stay in use.
    ZRF_ASSERT_RETURN(image);
    dropOglTexture();
    m_image = image;
    m_width = image->width();
    m_height = image->height();
}

// Faces are set one at a time, and all six are expected before setupTexture.
void Texture::setCubeMapImage(CubeMapFace face, TextureImage* cubeMapImage)
{
    ZRF_ASSERT(textureType() == TEXTURE_CUBE_MAP);
    ZRF_ASSERT(m_image.isNull());
    ZRF_ASSERT_RETURN(cubeMapImage);
    ZRF_ASSERT_RETURN(face >= POSITIVE_X && face <= NEGATIVE_Z);
    dropOglTexture();
    // The first face makes all six slots and fixes the size for the others. To change to another
    // size, call clearImages first, so that the next face comes through here again.
    if (m_cubeMapImages.empty())
    {
        m_cubeMapImages.resize(6);
        m_width = cubeMapImage->width();
        m_height = cubeMapImage->height();
    }
    ZRF_ASSERT(m_width == cubeMapImage->width() && m_height == cubeMapImage->height());
    m_cubeMapImages[static_cast<size_t>(face)] = cubeMapImage;
}

// Null with an assertion before the first face is set, and null without one for a face that is
// still missing.
TextureImage* Texture::cubeMapImage(CubeMapFace face)
{
    ZRF_ASSERT_RETURN_VALUE(m_cubeMapImages.size() == 6, nullptr);
    ZRF_ASSERT_RETURN_VALUE(face >= POSITIVE_X && face <= NEGATIVE_Z, nullptr);
    return m_cubeMapImages[static_cast<size_t>(face)].p();
}

// For textures without images, whose storage is allocated with undefined contents, for instance to
// render into.
void Texture::setSize(unsigned int width, unsigned int height)
{
    ZRF_ASSERT(m_image.isNull());
    ZRF_ASSERT(m_cubeMapImages.size() == 0);
    dropOglTexture();
    m_image = nullptr;
    m_cubeMapImages.clear();
    m_width = width;
    m_height = height;
}

// The count matters only for TEXTURE_2D_MULTISAMPLE, in the memory estimate and in the allocation.
void Texture::setNumSamples(unsigned int numSamples)
{
    ZRF_ASSERT(m_image.isNull());
    ZRF_ASSERT(m_cubeMapImages.size() == 0);
    dropOglTexture();
    m_image = nullptr;
    m_cubeMapImages.clear();
    m_numSamples = numSamples;
}

// Frees the pixels in main memory but keeps the size and the GL texture, so an uploaded texture
// can still be bound. A later setupTexture would allocate storage without pixels.
void Texture::clearImages()
{
    m_image = nullptr;
    m_cubeMapImages.clear();
    ++m_versionTick;
}

void Texture::enableMipmapGeneration(bool enable)
{
    ZRF_ASSERT(m_textureType == TEXTURE_2D || m_textureType == TEXTURE_CUBE_MAP);
    // Levels are made during setupTexture, so a real change needs a new GL texture; an unchanged
    // value must not cost one.
    if (enable == m_enableMipmapGeneration) return;
    m_enableMipmapGeneration = enable;
    dropOglTexture();
}

unsigned int Texture::textureOglId() const
{
    return OglRc::safeOglId(m_oglRcTexture.p());
}

// Makes no GL call; use deleteTexture to free the texture in GL.
void Texture::forgetCurrentOglTexture()
{
    dropOglTexture();
}

unsigned int Texture::internalFormatOpenGL() const
{
    switch (m_internalFormat)
    {
        case RGBA: return texgl::RGBA;
        case RGBA32F: return texgl::RGBA32F;
        case R32F: return texgl::R32F;
        case DEPTH16: return texgl::DEPTH_COMPONENT16;
        case DEPTH24: return texgl::DEPTH_COMPONENT24;
        case DEPTH32: return texgl::DEPTH_COMPONENT32;
        case DEPTH32F: return texgl::DEPTH_COMPONENT32F;
        case DEPTH24_STENCIL8: return texgl::DEPTH24_STENCIL8;
    }
    ZRF_FAIL_MSG("Illegal texture internal format");
    return texgl::RGBA;
}

unsigned int Texture::textureTypeOpenGL() const
{
    switch (m_textureType)
    {
        case TEXTURE_2D: return texgl::TEXTURE_2D;
        case TEXTURE_RECTANGLE: return texgl::TEXTURE_RECTANGLE;
        case TEXTURE_2D_MULTISAMPLE: return texgl::TEXTURE_2D_MULTISAMPLE;
        case TEXTURE_CUBE_MAP: return texgl::TEXTURE_CUBE_MAP;
    }
    ZRF_FAIL_MSG("Illegal texture type");
    return texgl::TEXTURE_2D;
}

bool Texture::supportedOpenGL(OpenGLContext* oglContext)
{
    return oglContext && oglContext->capabilities()->supportsShaderBasedPipeline();
}

// Asks whether the texture's size and memory fit before anything is created in GL, and remembers a
// refusal.
bool Texture::uploadCanBeHad(OpenGLContext* oglContext) const
{
    // Four bytes fit the formats not named below, including R32F and DEPTH24_STENCIL8. RGBA32F
    // with 4 samples comes to 16 * 4 = 64 bytes per pixel, and a sample count of 0 is reckoned as
    // 1.
    uint64_t bytesPerPixel = 4;
    if (m_internalFormat == RGBA32F) bytesPerPixel = 16;
    if (m_internalFormat == DEPTH16) bytesPerPixel = 2;
    if (m_textureType == TEXTURE_2D_MULTISAMPLE) bytesPerPixel *= std::max(m_numSamples, 1u);
    const bool cubeMap = m_textureType == TEXTURE_CUBE_MAP;
    unsigned int maxSizeQuery = TextureUploadCheck::MAX_TEXTURE_SIZE;
    if (cubeMap) maxSizeQuery = TextureUploadCheck::MAX_CUBE_MAP_TEXTURE_SIZE;
    if (m_textureType == TEXTURE_RECTANGLE) maxSizeQuery = TextureUploadCheck::MAX_RECTANGLE_TEXTURE_SIZE;
    // Cube maps count six faces. Rectangle textures have no smaller levels in GL, so the mipmap
    // flag is masked out for them.
    const bool can = TextureUploadCheck::canUpload(oglContext, m_width, m_height, bytesPerPixel, cubeMap ? 6 : 1,
                                                   m_enableMipmapGeneration && m_textureType != TEXTURE_RECTANGLE, maxSizeQuery,
                                                   m_refusedTick != m_versionTick);
    // A refusal at tick 5 stores 5, so a retry in the same state passes false as the last argument
    // above. After setSize the tick is 6 and true is passed again.
    m_refusedTick = can ? 0 : m_versionTick;
    return can;
}

// Checks, creates, binds, uploads and then tests for errors. It expects no GL texture to exist
// yet; on success the new one stays bound, on failure there is none.
bool Texture::setupTexture(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN_VALUE(oglContext, false);
    ZRF_ASSERT(OglRc::safeOglId(m_oglRcTexture.p()) == 0);
    OpenGLFunctions* gl = oglContext->functions();
    const OpenGLCapabilities* oglCaps = oglContext->capabilities();
    ZRF_ASSERT(oglCaps->supportsShaderBasedPipeline());
    // Errors left by earlier calls would otherwise be blamed on this set-up by the test at the
    // end.
    OpenGLError::clearOpenGLError(oglContext);
    // glGenerateMipmap came with framebuffer objects, so this capability decides how levels are
    // made. A legacy context that is not desktop runs neither step below, and m_hasMipmap stays
    // false.
    const bool legacy = !oglCaps->hasCapability(OpenGLCapabilities::FRAMEBUFFER_OBJECT);
    const bool legacyDesktop = legacy && !oglCaps->isOpenGLES();

    m_hasMipmap = false;
    if (!uploadCanBeHad(oglContext)) return false;
    // Made only after the check, so a refusal leaves no GL object behind. It must be bound next,
    // because the glTex calls work on whatever is bound to the target.
    m_oglRcTexture = oglContext->resourceManager()->createOglRcTexture(oglContext).p();
    bind(oglContext);

    // GL reads m_width * m_height pixels from the image's memory; an image resized since it was
    // set could make it read past the end.
    ZRF_ASSERT(m_image.isNull() || (m_image->width() == m_width && m_image->height() == m_height));

    const unsigned int target = textureTypeOpenGL();
    const int format = static_cast<int>(internalFormatOpenGL());
    const int w = static_cast<int>(m_width);
    const int h = static_cast<int>(m_height);
    const bool depth = isDepthFormat();
    const bool depthStencil = m_internalFormat == DEPTH24_STENCIL8;

    // Before the upload on legacy desktop contexts; after it where glGenerateMipmap exists.
    auto mipmapStepA = [&](bool generate) {
        if (!legacyDesktop) return;
        gl->glTexParameteri(target, texgl::GENERATE_MIPMAP, generate ? 1 : 0);
        if (generate) m_hasMipmap = true;
    };
    auto mipmapStepB = [&](bool generate) {
        if (legacy || !generate) return;
        gl->glGenerateMipmap(target);
        m_hasMipmap = true;
    };

    if (m_textureType == TEXTURE_2D || m_textureType == TEXTURE_RECTANGLE)
    {
        const bool rectangle = m_textureType == TEXTURE_RECTANGLE;
        if (rectangle) ZRF_ASSERT(!m_enableMipmapGeneration);
        // GL refuses a depth format combined with a colour transfer format even when no pixels are
        // passed, so these formats need calls of their own.
        if (depth || depthStencil)
        {
            ZRF_ASSERT(m_image.isNull());
            if (!rectangle) ZRF_ASSERT(!m_enableMipmapGeneration);
            if (depthStencil)
                gl->glTexImage2D(target, 0, format, w, h, 0, texgl::DEPTH_STENCIL, texgl::UNSIGNED_INT_24_8, nullptr);
            else
                gl->glTexImage2D(target, 0, format, w, h, 0, texgl::DEPTH_COMPONENT, texgl::FLOAT, nullptr);
        }
        else if (rectangle)
        {
            gl->glTexImage2D(target, 0, format, w, h, 0, texgl::RGBA, texgl::UNSIGNED_BYTE, m_image.notNull() ? m_image->ptr() : nullptr);
        }
        else if (m_image.notNull())
        {
            mipmapStepA(m_enableMipmapGeneration);
            gl->glTexImage2D(target, 0, format, w, h, 0, texgl::RGBA, texgl::UNSIGNED_BYTE, m_image->ptr());
            mipmapStepB(m_enableMipmapGeneration);
        }
        else
        {
            // There is nothing to build levels from yet, so generation is off even if it is
            // enabled for the texture. Call generateMipmap once the base level has been filled.
            mipmapStepA(false);
            const unsigned int pixelType = (m_internalFormat == RGBA32F || m_internalFormat == R32F) ? texgl::FLOAT : texgl::UNSIGNED_BYTE;
            gl->glTexImage2D(target, 0, format, w, h, 0, texgl::RGBA, pixelType, nullptr);
        }
    }
    else if (m_textureType == TEXTURE_2D_MULTISAMPLE)
    {
        // The last argument asks for fixed sample locations, which GL requires when the texture
        // shares a framebuffer with multisample renderbuffers.
        gl->glTexImage2DMultisample(target, static_cast<int>(m_numSamples), static_cast<unsigned int>(format), w, h, 1);
    }
    else if (m_textureType == TEXTURE_CUBE_MAP)
    {
        const bool hasFaces = !m_cubeMapImages.empty();
        if (hasFaces)
        {
            ZRF_ASSERT(m_cubeMapImages.size() == 6);
            mipmapStepA(m_enableMipmapGeneration);
        }
        // All six faces are specified even without images, since a cube map is complete only when
        // every face has the same size and format.
        for (unsigned int face = 0; face < 6; ++face)
        {
            const void* pixels = nullptr;
            if (hasFaces)
            {
                const ref<TextureImage>& img = m_cubeMapImages[face];
                ZRF_ASSERT(img.notNull());
                if (img.notNull()) pixels = img->ptr();
            }
            gl->glTexImage2D(texgl::TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, format, w, h, 0, texgl::RGBA, texgl::UNSIGNED_BYTE, pixels);
        }
        // Has to follow the loop: glGenerateMipmap fails on a cube map whose faces are not all
        // there.
        if (hasFaces) mipmapStepB(m_enableMipmapGeneration);
    }

    // The half-made texture is deleted again, so textureOglId gives 0 and setupTexture may be
    // called once more.
    if (OpenGLError::testAndReportOpenGLError(oglContext, "Setup texture", ZRF_CODE_LOCATION))
    {
        deleteTexture(oglContext);
        return false;
    }
    ZRF_CHECK_OGL(oglContext);
    ++m_versionTick;
    return true;
}

// Needs a successful setupTexture before it; without one it asserts and leaves the current binding
// alone.
void Texture::bind(OpenGLContext* oglContext) const
{
    ZRF_ASSERT_RETURN(OglRc::safeOglId(m_oglRcTexture.p()) != 0);
    oglContext->functions()->glBindTexture(textureTypeOpenGL(), m_oglRcTexture->oglId());
    ZRF_CHECK_OGL(oglContext);
}

// Looks only at the texture unit that is active now.
bool Texture::isBound(OpenGLContext* oglContext) const
{
    unsigned int query = 0;
    switch (m_textureType)
    {
        case TEXTURE_2D: query = texgl::BINDING_2D; break;
        case TEXTURE_RECTANGLE: query = texgl::BINDING_RECTANGLE; break;
        case TEXTURE_2D_MULTISAMPLE: query = texgl::BINDING_2D_MULTISAMPLE; break;
        case TEXTURE_CUBE_MAP: query = texgl::BINDING_CUBE_MAP; break;
        default: ZRF_FAIL_MSG("Illegal texture type"); return false;
    }
    int bound = 0;
    oglContext->functions()->glGetIntegerv(query, &bound);
    // Zero is ruled out first: with nothing bound and no GL texture both ids are 0 and would
    // compare equal.
    return bound != 0 && static_cast<unsigned int>(bound) == textureOglId();
}

// Writes the sampler's settings into the texture object itself, where they stay until the next
// call, so the texture has to be bound first.
void Texture::setupTextureParamsFromSampler(OpenGLContext* oglContext, const Sampler& sampler) const
{
    ZRF_ASSERT_RETURN(oglContext);
    ZRF_ASSERT(isBound(oglContext));
    OpenGLFunctions* gl = oglContext->functions();
    const bool desktop = !oglContext->capabilities()->isOpenGLES();
    const unsigned int wrapS = Sampler::wrapModeOpenGL(sampler.wrapModeS());
    const unsigned int wrapT = Sampler::wrapModeOpenGL(sampler.wrapModeT());
    const unsigned int minFilter = Sampler::minFilterOpenGL(sampler.minFilter());
    const unsigned int magFilter = Sampler::magFilterOpenGL(sampler.magFilter());
    const unsigned int target = textureTypeOpenGL();

    // Multisample textures are read sample by sample without filtering or wrapping, and GL raises
    // an error if these parameters are set on them.
    if (m_textureType != TEXTURE_2D_MULTISAMPLE)
    {
        ZRF_CHECK_OGL(oglContext);
        gl->glTexParameteri(target, texgl::WRAP_S, static_cast<int>(wrapS));
        gl->glTexParameteri(target, texgl::WRAP_T, static_cast<int>(wrapT));
        ZRF_CHECK_OGL(oglContext);
        gl->glTexParameteri(target, texgl::MIN_FILTER, static_cast<int>(minFilter));
        gl->glTexParameteri(target, texgl::MAG_FILTER, static_cast<int>(magFilter));
        ZRF_CHECK_OGL(oglContext);
        // Named on GL_TEXTURE_2D on purpose: rectangle depth textures keep comparison off.
        if (desktop && isDepthFormat())
        {
            gl->glTexParameteri(texgl::TEXTURE_2D, texgl::COMPARE_MODE, static_cast<int>(texgl::COMPARE_REF_TO_TEXTURE));
            gl->glTexParameteri(texgl::TEXTURE_2D, texgl::COMPARE_FUNC, static_cast<int>(texgl::LEQUAL));
        }
    }
    if (desktop)
    {
        const Color4f& c = sampler.borderColor();
        const float border[4] = { c.r(), c.g(), c.b(), c.a() };
        gl->glTexParameterfv(texgl::TEXTURE_2D, texgl::BORDER_COLOR, border);
    }
    ZRF_CHECK_OGL(oglContext);
}

// Builds the levels from the current base level, so call it again after each change to that level.
// The texture stays bound and the version tick does not change.
void Texture::generateMipmap(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN(oglContext);
    ZRF_ASSERT(oglContext->capabilities()->hasCapability(OpenGLCapabilities::FRAMEBUFFER_OBJECT));
    bind(oglContext);
    if (m_textureType == TEXTURE_2D || m_textureType == TEXTURE_CUBE_MAP)
    {
        oglContext->functions()->glGenerateMipmap(textureTypeOpenGL());
        m_hasMipmap = true;
    }
    else
    {
        ZRF_FAIL_MSG("Mipmap generation not supported for this texture type");
    }
    ZRF_CHECK_OGL(oglContext);
}

// Frees the GL texture with the given context but keeps the images and the size, so setupTexture
// can make it anew. The tick grows even if there was nothing to delete.
void Texture::deleteTexture(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN(oglContext);
    if (m_oglRcTexture.notNull())
    {
        m_oglRcTexture->deleteResource(oglContext);
        // The reference may be released only after deleteResource, the same condition that the
        // destructor checks.
        ZRF_ASSERT(OglRc::isSafeToRelease(m_oglRcTexture.p()));
        m_oglRcTexture = nullptr;
    }
    m_hasMipmap = false;
    ++m_versionTick;
}

} // namespace zrf

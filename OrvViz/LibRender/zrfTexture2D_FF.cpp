/*
 * Keeps the OpenGL side of a fixed-function 2D texture in step with its client-side image and
 * settings. The setters only change client state and, when the uploaded content no longer fits,
 * let go of the OpenGL object, so setupTexture() must run again. After that comes bind() and then
 * setupTextureParams(), which writes to the texture bound at that moment. A failed check or
 * reported OpenGL error in setupTexture() leaves no texture, and a refused upload is logged once
 * until a new image or a passed check resets the flag.
 */
#include "LibRender/zrfTexture2D_FF.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfMath.h"
#include "LibRender/zrfOglRc.h"
#include "LibRender/zrfOglRcTexture.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfTextureUploadCheck.h"

namespace zrf {

namespace texffgl {
const unsigned int TEXTURE_2D = 0x0DE1;
const unsigned int BINDING_2D = 0x8069;
const unsigned int RGBA = 0x1908;
const unsigned int UNSIGNED_BYTE = 0x1401;
const unsigned int GENERATE_MIPMAP = 0x8191;
const unsigned int WRAP_S = 0x2802;
const unsigned int WRAP_T = 0x2803;
const unsigned int MIN_FILTER = 0x2801;
const unsigned int MAG_FILTER = 0x2800;
const unsigned int REPEAT = 0x2901;
const unsigned int CLAMP = 0x2900;
// Indexed by Filter, whose order differs from OpenGL's numbering: value 3, NEAREST_MIPMAP_LINEAR,
// must give 0x2702, so 0x2702 stands before 0x2701.
const unsigned int FILTERS[6] = { 0x2600, 0x2601, 0x2700, 0x2702, 0x2701, 0x2703 };
} // namespace texffgl

Texture2D_FF::Texture2D_FF(TextureImage* image, MipmapGeneration mipmapGeneration)
    : m_image(image),
      m_mipmapGeneration(mipmapGeneration),
      m_wrapMode(REPEAT),
      m_minFilter(NEAREST_MIPMAP_LINEAR),
      m_magFilter(LINEAR)
{
}

Texture2D_FF::~Texture2D_FF()
{
    // No context is at hand here to delete the OpenGL object, so its resource must already be
    // releasable.
    ZRF_ASSERT(OglRc::isSafeToRelease(m_oglRcTexture.p()));
}

// Makes no OpenGL call, so the setters can use it without a context; it only gives up this
// object's reference.
void Texture2D_FF::dropOglTexture()
{
    ZRF_ASSERT(OglRc::isSafeToRelease(m_oglRcTexture.p()));
    m_oglRcTexture = nullptr;
}

void Texture2D_FF::setImage(TextureImage* image)
{
    // Checked before anything is dropped, so a null argument leaves the current image and texture
    // as they were.
    ZRF_ASSERT_RETURN(image);
    dropOglTexture();
    m_image = image;
    m_refusalLogged = false;
}

void Texture2D_FF::enableMipmapGeneration(bool enable)
{
    // From MIPMAP_BY_FILTER either argument is a change of mode, and this setter cannot lead back
    // to it.
    const MipmapGeneration mode = enable ? MIPMAP_ALWAYS : MIPMAP_NEVER;
    if (mode == m_mipmapGeneration) return;
    m_mipmapGeneration = mode;
    dropOglTexture();
}

void Texture2D_FF::setMinFilter(Filter minFilter)
{
    // Only MIPMAP_BY_FILTER ties the uploaded levels to the filter. LINEAR to LINEAR_MIPMAP_LINEAR
    // drops the texture; LINEAR to NEAREST keeps it, and the next setupTextureParams() applies the
    // new filter. The comparison needs the old m_minFilter, so it comes before the assignment.
    if (minFilter != m_minFilter && m_mipmapGeneration == MIPMAP_BY_FILTER && m_oglRcTexture.notNull() &&
        doesFilterRequireMipmapping(minFilter) != doesFilterRequireMipmapping(m_minFilter))
    {
        dropOglTexture();
    }
    m_minFilter = minFilter;
}

void Texture2D_FF::setMagFilter(Filter magFilter)
{
    // Magnification never reads smaller levels, so OpenGL accepts no mipmap filter for it.
    ZRF_ASSERT(magFilter == NEAREST || magFilter == LINEAR);
    m_magFilter = magFilter;
}

unsigned int Texture2D_FF::filterTypeOpenGL(Filter filter) const
{
    const int value = static_cast<int>(filter);
    if (value >= 0 && value <= 5) return texffgl::FILTERS[value];
    // A value outside the enum falls back to LINEAR, which needs no mipmap levels.
    ZRF_FAIL_MSG("Unhandled filter enum");
    return texffgl::FILTERS[LINEAR];
}

bool Texture2D_FF::doesFilterRequireMipmapping(Filter filter)
{
    // Relies on the enum order: the four mipmap filters are the contiguous values 2 to 5.
    return filter >= NEAREST_MIPMAP_NEAREST && filter <= LINEAR_MIPMAP_LINEAR;
}

unsigned int Texture2D_FF::textureOglId() const
{
    return OglRc::safeOglId(m_oglRcTexture.p());
}

bool Texture2D_FF::isDeletedWithContextGroup() const
{
    // deleteTexture() and dropOglTexture() null the reference, so a resource still held with name
    // 0 lost its name by another route.
    return m_oglRcTexture.notNull() && m_oglRcTexture->oglId() == 0;
}

bool Texture2D_FF::setupTexture(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN_VALUE(oglContext, false);
    ZRF_ASSERT(OglRc::safeOglId(m_oglRcTexture.p()) == 0);
    OpenGLFunctions* gl = oglContext->functions();
    const OpenGLCapabilities* oglCaps = oglContext->capabilities();
    // Clears errors left by earlier calls, so that the test at the end reports only those raised
    // here.
    OpenGLError::clearOpenGLError(oglContext);
    ZRF_ASSERT_RETURN_VALUE(m_image.notNull(), false);
    // Counts 4 bytes per pixel in one layer. Mipmap levels are included unless the mode is
    // MIPMAP_NEVER, so MIPMAP_BY_FILTER with a LINEAR filter is estimated on the high side.
    if (!TextureUploadCheck::canUpload(oglContext, m_image->width(), m_image->height(), 4, 1, m_mipmapGeneration != MIPMAP_NEVER,
                                       TextureUploadCheck::MAX_TEXTURE_SIZE, !m_refusalLogged))
    {
        m_refusalLogged = true;
        return false;
    }
    // A passed check rearms the log, so a later refusal of the same image is reported again.
    m_refusalLogged = false;
    m_oglRcTexture = oglContext->resourceManager()->createOglRcTexture(oglContext).p();
    gl->glBindTexture(texffgl::TEXTURE_2D, textureOglId());
    ZRF_CHECK_OGL(oglContext);

    const unsigned int width = m_image->width();
    const unsigned int height = m_image->height();
    ZRF_ASSERT_RETURN_VALUE(height > 0 && width > 0, false);
    // One side is enough: 640 x 512 counts as not a power of two because of 640.
    const bool npot = !Math::isPow2(width) || !Math::isPow2(height);
    const bool legacy = !oglCaps->supportsShaderBasedPipeline();

    bool useGlu = false;
    if (npot && legacy)
    {
        // GLU scales the image to powers of two.
        useGlu = true;
    }
    else if (m_mipmapGeneration == MIPMAP_ALWAYS || (m_mipmapGeneration == MIPMAP_BY_FILTER && doesFilterRequireMipmapping(m_minFilter)))
    {
        // Must be set before the upload, because the driver builds the smaller levels when level 0
        // is specified.
        if (oglCaps->isDesktopOpenGL() && oglCaps->supportsDesktopOpenGLVer(1, 4))
            gl->glTexParameteri(texffgl::TEXTURE_2D, texffgl::GENERATE_MIPMAP, 1);
        else
            useGlu = true;
    }

    if (!useGlu)
    {
        gl->glTexImage2D(texffgl::TEXTURE_2D, 0, static_cast<int>(texffgl::RGBA), static_cast<int>(width), static_cast<int>(height), 0,
                         texffgl::RGBA, texffgl::UNSIGNED_BYTE, m_image->ptr());
    }
    else
    {
        if (oglCaps->isOpenGLES())
        {
            // GLU is not available on OpenGL ES. The texture object already exists by now, so it
            // is deleted before returning and textureOglId() is 0 again.
            Logger* logger = oglContext->group() ? oglContext->group()->logger() : nullptr;
            if (logger && logger->level() >= Logger::LEVEL_ERROR)
                logger->error("gluBuild2DMipmaps() not supported on this platform", ZRF_CODE_LOCATION);
            deleteTexture(oglContext);
            return false;
        }
        OpenGLFixedFunctions* glff = gl->fixedFunctions();
        ZRF_ASSERT(glff);
        if (glff)
        {
            // Scales the image where needed and uploads all levels itself; the 4 is the number of
            // colour components.
            glff->gluBuild2DMipmaps(texffgl::TEXTURE_2D, 4, static_cast<int>(width), static_cast<int>(height), texffgl::RGBA,
                                    texffgl::UNSIGNED_BYTE, m_image->ptr());
        }
    }

    // Catches errors of either upload path, so that a texture without valid content is not kept
    // for bind().
    if (OpenGLError::testAndReportOpenGLError(oglContext, "Setup texture", ZRF_CODE_LOCATION))
    {
        deleteTexture(oglContext);
        return false;
    }
    return true;
}

void Texture2D_FF::bind(OpenGLContext* oglContext) const
{
    ZRF_ASSERT_RETURN(OglRc::safeOglId(m_oglRcTexture.p()) != 0);
    oglContext->functions()->glBindTexture(texffgl::TEXTURE_2D, textureOglId());
}

bool Texture2D_FF::isBound(OpenGLContext* oglContext) const
{
    // Starts at 0, so a query that writes nothing reads as not bound. The test against 0 below is
    // needed because textureOglId() is also 0 without a texture, and the two would then match.
    int bound = 0;
    oglContext->functions()->glGetIntegerv(texffgl::BINDING_2D, &bound);
    return bound != 0 && static_cast<unsigned int>(bound) == textureOglId();
}

void Texture2D_FF::setupTextureParams(OpenGLContext* oglContext) const
{
    ZRF_ASSERT_RETURN(oglContext);
    // glTexParameteri changes whichever texture is bound to the target, so another one would
    // silently receive these settings.
    ZRF_ASSERT(isBound(oglContext));
    OpenGLFunctions* gl = oglContext->functions();
    const int wrap = static_cast<int>(m_wrapMode == CLAMP ? texffgl::CLAMP : texffgl::REPEAT);
    gl->glTexParameteri(texffgl::TEXTURE_2D, texffgl::WRAP_S, wrap);
    gl->glTexParameteri(texffgl::TEXTURE_2D, texffgl::WRAP_T, wrap);
    gl->glTexParameteri(texffgl::TEXTURE_2D, texffgl::MIN_FILTER, static_cast<int>(filterTypeOpenGL(m_minFilter)));
    gl->glTexParameteri(texffgl::TEXTURE_2D, texffgl::MAG_FILTER, static_cast<int>(filterTypeOpenGL(m_magFilter)));
    ZRF_CHECK_OGL(oglContext);
}

// Unlike dropOglTexture(), deletes the OpenGL object at once through the context, and only then
// releases the reference. Does nothing when there is no texture.
void Texture2D_FF::deleteTexture(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN(oglContext);
    if (m_oglRcTexture.notNull())
    {
        m_oglRcTexture->deleteResource(oglContext);
        ZRF_CHECK_OGL(oglContext);
        ZRF_ASSERT(OglRc::isSafeToRelease(m_oglRcTexture.p()));
        m_oglRcTexture = nullptr;
    }
}

} // namespace zrf

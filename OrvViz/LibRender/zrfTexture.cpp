#include "LibRender/zrfTexture.h"

#include "LibCore/zrfAssert.h"

namespace zrf {

Texture::Texture(TextureType type, InternalFormat format)
    : m_textureType(type),
      m_internalFormat(format),
      m_enableMipmapGeneration(false),
      m_hasMipmap(false),
      m_width(0),
      m_height(0),
      m_numSamples(1),
      m_versionTick(1)
{
}

Texture::Texture(TextureImage* image)
    : m_textureType(TEXTURE_2D),
      m_internalFormat(RGBA),
      m_image(image),
      m_enableMipmapGeneration(false),
      m_hasMipmap(false),
      m_width(0),
      m_height(0),
      m_numSamples(1),
      m_versionTick(1)
{
    ZRF_ASSERT(image);
    if (image)
    {
        m_width = image->width();
        m_height = image->height();
    }
}

Texture::~Texture() = default;

} // namespace zrf

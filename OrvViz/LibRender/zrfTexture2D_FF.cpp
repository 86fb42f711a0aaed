#include "LibRender/zrfTexture2D_FF.h"

namespace zrf {

Texture2D_FF::Texture2D_FF(TextureImage* image, MipmapGeneration mipmapGeneration)
    : m_image(image),
      m_mipmapGeneration(mipmapGeneration),
      m_wrapMode(REPEAT),
      m_minFilter(NEAREST_MIPMAP_LINEAR),
      m_magFilter(LINEAR)
{
}

Texture2D_FF::~Texture2D_FF() = default;

} // namespace zrf

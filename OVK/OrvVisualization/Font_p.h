#pragma once

#include "LibCore/zrfRef.h"
#include "LibRender/zrfFont.h"

namespace orv {
namespace vis {

// Private part of orv::vis::Font.
class FontPrivate
{
public:
    FontPrivate();

    zrf::ref<zrf::Font> m_font;
    unsigned int m_pointSize;
};

} // namespace vis
} // namespace orv

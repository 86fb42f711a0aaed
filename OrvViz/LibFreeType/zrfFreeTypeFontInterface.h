#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfObject.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace zrf {

// Everything FreeType-specific of one font: its library instance, the open face and, for faces opened
// from memory, the bytes FreeType reads.
class FreeTypeFontInterface : public Object
{
public:
    FreeTypeFontInterface();
    ~FreeTypeFontInterface() override;

    FT_Library m_library;
    FT_Face m_ftFace;
    Array<unsigned char> m_fontData;
    unsigned int m_horizontalResolution;
    unsigned int m_verticalResolution;
};

} // namespace zrf

#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/RefCountedObject.h"

namespace zrf {
class Font;
}

namespace orv {
class Str;

namespace vis {

class FontPrivate;

// A font for texts in views and overlays: the normal or large built-in font, or a TrueType font.
class Font : public RefCountedObject
{
public:
    ~Font() override;

    // The point size the creating factory set.
    virtual unsigned int pointSize() const;

    Str name() const;
    float lineSpacing() const;
    void setLineSpacing(float lineSpacing);

    // The built-in fonts, point sizes 8 and 16.
    static PtrRef<Font> createNormalFont();
    static PtrRef<Font> createLargeFont();
    // Null when the file cannot be loaded as a font.
    static PtrRef<Font> createTrueTypeFont(const Str& fileName, unsigned int pointSize);

    zrf::Font* internal_zrfFont();
    const zrf::Font* internal_zrfFont() const;

protected:
    Font();

    internal::PimplPointerHolder<FontPrivate> m_pimpl;
};

} // namespace vis
} // namespace orv

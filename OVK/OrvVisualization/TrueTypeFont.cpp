/*
 * Loads a FreeType font into the private data shared with the Font base class; a non-null font
 * there is what marks this object as loaded.
 */
#include "OrvVisualization/TrueTypeFont.h"

#include "OrvVisualization/Font_p.h"

#include "OrvCore/Convert.h"
#include "OrvCore/Str.h"

#include "LibFreeType/zrfFreeTypeFont.h"

namespace orv {
namespace vis {

namespace {
const unsigned int TRUE_TYPE_FONT_DOTS_PER_INCH = 96;
} // namespace

TrueTypeFont::TrueTypeFont()
{
}

TrueTypeFont::TrueTypeFont(const Str& fileName, unsigned int pointSize)
{
    zrf::ref<zrf::FreeTypeFont> font = new zrf::FreeTypeFont(TRUE_TYPE_FONT_DOTS_PER_INCH, TRUE_TYPE_FONT_DOTS_PER_INCH);
    // Leaving here keeps m_font null, which isLoaded() reports as a failure.
    if (!font->load(Convert::toZrfString(fileName))) return;
    font->setSize(pointSize);
    m_pimpl->m_font = font.p();
    m_pimpl->m_pointSize = pointSize;
}

TrueTypeFont::~TrueTypeFont()
{
}

unsigned int TrueTypeFont::pointSize() const
{
    return m_pimpl->m_pointSize;
}

bool TrueTypeFont::isLoaded() const
{
    return m_pimpl->m_font.notNull();
}

void TrueTypeFont::setPointSize(unsigned int pointSize)
{
    // The cast gives null for a null font too, so this one test also covers a font that was not
    // loaded.
    zrf::FreeTypeFont* font = dynamic_cast<zrf::FreeTypeFont*>(m_pimpl->m_font.p());
    if (!font) return;
    font->setSize(pointSize);
    m_pimpl->m_pointSize = pointSize;
}

} // namespace vis
} // namespace orv

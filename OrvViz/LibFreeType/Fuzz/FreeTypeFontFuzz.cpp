// libFuzzer target of the TrueType font: the input is loaded as a font from memory, sized, asked for
// the glyphs of codes 0 to 255 and for the extent of a two-line text.

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibFreeType/zrfFreeTypeFont.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        zrf::LogManager::instance()->logger("orv.zrf")->setLevel(0);
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;

    zrf::ref<zrf::Array<unsigned char>> bytes = new zrf::Array<unsigned char>(data, size);
    zrf::ref<zrf::FreeTypeFont> font = new zrf::FreeTypeFont(96, 96);
    if (!font->load(bytes.p())) return 0;
    font->setSize(10);
    for (unsigned int code = 0; code < 256; ++code) font->getGlyph(static_cast<wchar_t>(code));
    font->textExtent("Hello, fuzz\nWorld \xe4\xf6");
    font->advance(L'A', L'V');
    font->unload();
    return 0;
}

#pragma once

#include "OrvVisualization/Font.h"

namespace orv {
namespace vis {

// A font rasterised from a TrueType file at 96 dots per inch.
class TrueTypeFont : public Font
{
public:
    // Not loaded.
    TrueTypeFont();
    // Loads the file; isLoaded() tells whether it succeeded. A font that failed keeps point size 0.
    TrueTypeFont(const Str& fileName, unsigned int pointSize);
    ~TrueTypeFont() override;

    unsigned int pointSize() const override;

    bool isLoaded() const;
    // Resizes the loaded font; a font that is not loaded stays as it is.
    void setPointSize(unsigned int pointSize);
};

} // namespace vis
} // namespace orv

#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfTextureImage.h"

namespace zrf {

class OpenGLContext;
class RenderState;

// One rendered character: metrics in whole pixels (y up, origin at the pen position on the baseline)
// and its bitmap, RGBA with row 0 at the bottom, white ink and coverage in alpha. The bitmap covers
// x from bearing X to bearing X + width and y from bearing Y - height to bearing Y.
class Glyph : public Object
{
public:
    explicit Glyph(wchar_t character);
    ~Glyph() override;

    wchar_t character() const { return m_character; }

    unsigned int width() const { return m_width; }
    void setWidth(unsigned int width) { m_width = width; }
    unsigned int height() const { return m_height; }
    void setHeight(unsigned int height) { m_height = height; }
    short horizontalBearingX() const { return m_horizontalBearingX; }
    void setHorizontalBearingX(short bearingX) { m_horizontalBearingX = bearingX; }
    short horizontalBearingY() const { return m_horizontalBearingY; }
    void setHorizontalBearingY(short bearingY) { m_horizontalBearingY = bearingY; }
    unsigned int horizontalAdvance() const { return m_horizontalAdvance; }
    void setHorizontalAdvance(unsigned int advance) { m_horizontalAdvance = advance; }

    const TextureImage* textureImage() const { return m_textureImage.p(); }
    TextureImage* textureImage() { return m_textureImage.p(); }
    void setTextureImage(TextureImage* image);
    // The part of the texture that holds the bitmap: four (s, t) pairs, lower left first, counter-clockwise.
    const Array<float>* textureCoordinates() const { return m_textureCoordinates.p(); }

    // Makes sure a texture of the bitmap exists for the pipeline (software: fixed-function) and binds it
    // on unit 0. The texture is made once per pipeline; the first shader-pipeline call decides mipmapping.
    void setupAndBindTexture(OpenGLContext* oglContext, bool software, bool mipmapping);

private:
    wchar_t m_character;
    unsigned int m_width;
    unsigned int m_height;
    short m_horizontalBearingX;
    short m_horizontalBearingY;
    unsigned int m_horizontalAdvance;
    ref<TextureImage> m_textureImage;
    ref<Array<float>> m_textureCoordinates;
    ref<RenderState> m_textureState;
};

} // namespace zrf

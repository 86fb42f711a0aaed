#pragma once

#include "LibCore/zrfObject.h"
#include "LibRender/zrfOpenGLCapabilities.h"

namespace zrf {

class RenderSequence;
class Rendering;
class Texture;
class UniformFloat;

// Blurs a 2D or rectangle texture in place with a separable Gaussian filter: a vertical pass into an
// intermediate texture of the same size, then a horizontal pass back into the texture. The owner adds
// both renderings to its sequence right after the rendering that fills the texture, and calls
// resizeFromTextureSize() whenever the texture changes size.
class GaussianBlur : public Object
{
public:
    // kernelSize: taps of each one-dimensional pass (at least 3; an even size acts as the next lower odd
    // one); sigma: standard deviation in texels (above 0). Both checked by assertions.
    GaussianBlur(Texture* textureToBlur, unsigned int kernelSize, double sigma, const OpenGLCapabilities& capabilities);
    ~GaussianBlur() override;

    double sigma() const { return m_sigma; }
    unsigned int kernelSize() const { return m_kernelSize; }
    // Changes "u_sigma" of both passes at once; the kernel size is fixed.
    void setSigma(double sigma);

    // Appends the vertical, then the horizontal pass.
    void addRenderingsToSequence(RenderSequence* renderSequence);
    void removeRenderingsFromSequence(RenderSequence* renderSequence);

    // Sizes the intermediate texture and both viewports to the texture's size and, for 2D textures, sets
    // the texel steps "u_blurSize" (1/height vertically, 1/width horizontally).
    void resizeFromTextureSize();

    Texture* textureToBlur() { return m_textureToBlur.p(); }
    Texture* intermediateTexture() { return m_intermediateTexture.p(); }
    Rendering* verticalBlurRendering() { return m_vertBlurRendering.p(); }
    Rendering* horizontalBlurRendering() { return m_horBlurRendering.p(); }

private:
    void createRenderings();

    ref<Texture> m_textureToBlur;
    unsigned int m_kernelSize;
    double m_sigma;
    ref<Texture> m_intermediateTexture;
    ref<Rendering> m_vertBlurRendering;
    ref<Rendering> m_horBlurRendering;
    ref<UniformFloat> m_uniformSigma;
    ref<UniformFloat> m_uniformVertBlurSize;
    ref<UniformFloat> m_uniformHorBlurSize;
    OpenGLCapabilities m_capabilities;
};

} // namespace zrf

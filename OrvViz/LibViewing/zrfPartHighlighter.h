#pragma once

#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfObject.h"
#include "LibRender/zrfOpenGLCapabilities.h"

namespace zrf {

class Camera;
class Effect;
class FramebufferObject;
class GaussianBlur;
class Model;
class ModelBasicList;
class Part;
class RenderSequence;
class Rendering;
class ShaderProgram;
class Texture;
class UniformFloat;

// A soft halo of the highlight colour around selected parts, over a view that has already been drawn:
// shallow copies of the parts are drawn as a mask, the mask is blurred and a quad mixes the halo over
// the view. The copies share drawables, transforms, clipping and mode-shape uniforms with the parts,
// so the halo follows clip planes and animation. The owner adds the renderings after the view's main
// renderings, calls resize() on viewport changes and prepareForRedraw() before every frame.
class PartHighlighter : public Object
{
public:
    // lineFlag: also draw every highlighted part as 3-pixel lines, so that slender parts get a halo.
    PartHighlighter(Camera* camera, bool lineFlag, const OpenGLCapabilities& capabilities);
    ~PartHighlighter() override;

    // Adds a mask copy of the part (not null); the part itself is not changed.
    void addPart(Part* part);
    void removeAllParts();
    // To be called after the parts were added.
    void updateBoundingBoxesRecursive();

    // Takes effect at the next frame.
    void setHighlightColor(const Color3f& color);
    const Color3f& hightlightColor() const { return m_highlightColor; }

    // Solid mask, line mask (with the line flag), blur passes, mix quad.
    void addRenderingsToSequence(RenderSequence* renderSequence);
    void removeRenderingsFromSequence(RenderSequence* renderSequence);
    // The view's viewport: the mask is width x height, the mix quad covers (x, y, width, height).
    void resize(int x, int y, unsigned int width, unsigned int height);
    // Follows the main camera's projection and view matrix.
    void prepareForRedraw();

    GaussianBlur* gaussianBlur() { return m_blur.p(); }
    // Replaces the blur (not null) that the sequence operations and resize() use.
    void setGaussianBlur(GaussianBlur* blur);

    // The mask program of the variant, cached.
    ShaderProgram* gocDrawHighlightGeoShader(bool clipping, bool modeShape);

    Texture* maskTexture() { return m_maskTexture.p(); }
    Camera* highlightCamera() { return m_highlightCamera.p(); }
    Rendering* drawRendering() { return m_drawRendering.p(); }
    // Null without the line flag.
    Rendering* drawRenderingLines() { return m_drawRenderingLines.p(); }
    Rendering* mixRendering() { return m_mixRendering.p(); }
    ModelBasicList* highlightModel() { return m_highlightModel.p(); }
    // Null without the line flag.
    ModelBasicList* lineModel() { return m_lineModel.p(); }

private:
    ref<ModelBasicList> m_highlightModel;
    ref<ModelBasicList> m_lineModel;
    ref<Camera> m_highlightCamera;
    ref<Camera> m_mainCamera;
    Color3f m_highlightColor;
    OpenGLCapabilities m_capabilities;
    ref<ShaderProgram> m_maskShaders[4];
    ref<FramebufferObject> m_framebuffer;
    ref<Texture> m_maskTexture;
    ref<Rendering> m_drawRendering;
    ref<Rendering> m_drawRenderingLines;
    ref<Rendering> m_mixRendering;
    ref<UniformFloat> m_highlightColorUniform;
    ref<GaussianBlur> m_blur;
};

// A hard outline two pixels wide around the parts of a model, over a view that has already been drawn:
// the parts are drawn in the highlight colour while marking the stencil, the colour is spread two pixels
// into the unmarked pixels, and the spread pixels are copied over the view. Driven like PartHighlighter.
class PartHighlighterStencil : public Object
{
public:
    PartHighlighterStencil(Model* model, Camera* camera, const OpenGLCapabilities& capabilities);
    ~PartHighlighterStencil() override;

    void setHighlightColor(const Color3f& color);
    const Color3f& highlightColor() const { return m_highlightColor; }
    // Puts "u_color" = (highlight colour, 1) into the draw rendering's override effect.
    void applyHighlightColor();

    // Draw, spread and mix rendering.
    void addRenderingsToSequence(RenderSequence* renderSequence);
    void removeRenderingsFromSequence(RenderSequence* renderSequence);
    // The view size; the textures are addressed by window position, so every viewport starts at (0, 0).
    void resize(unsigned int width, unsigned int height);
    void prepareForRedraw();

    Camera* highlightCamera() { return m_highlightCamera.p(); }
    Rendering* drawRendering() { return m_drawRendering.p(); }
    Rendering* spreadRendering() { return m_spreadRendering.p(); }
    Rendering* mixRendering() { return m_mixRendering.p(); }

private:
    ref<Model> m_model;
    ref<Camera> m_highlightCamera;
    ref<Camera> m_mainCamera;
    Color3f m_highlightColor;
    OpenGLCapabilities m_capabilities;
    ref<FramebufferObject> m_drawFramebuffer;
    ref<FramebufferObject> m_spreadFramebuffer;
    ref<Rendering> m_drawRendering;
    ref<Rendering> m_spreadRendering;
    ref<Rendering> m_mixRendering;
};

} // namespace zrf

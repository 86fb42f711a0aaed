/*
 * Describes fixed-function OpenGL settings as small state objects: lighting, material, normals,
 * texturing, clip planes, shading and line stipple. The inline setters only change members and
 * make no OpenGL call, so a change cannot reach the pipeline until a method that takes a context,
 * normally applyOpenGL(), runs. Each class derives from RenderState and answers true from
 * isFixedFunction(), so code that holds only a base pointer can tell these states from others. The
 * texture state is the one with a second method that takes a context, setupTexture(), which is
 * separate because it is not const while applyOpenGL() is.
 */
#pragma once

#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfColor4f.h"
#include "LibCore/zrfPlane.h"
#include "LibCore/zrfRef.h"
#include "LibRender/zrfRenderState.h"
#include "LibRender/zrfTexture2D_FF.h"

#include <vector>

namespace zrf {

// Fixed-function lighting model.
class RenderStateLighting_FF : public RenderState
{
public:
    explicit RenderStateLighting_FF(bool enableLighting = true);

    void enable(bool enableLighting) { m_enableLighting = enableLighting; }
    void enableTwoSided(bool enableTwoSided) { m_twoSided = enableTwoSided; }
    void enableLocalViewer(bool enableLocalViewer) { m_localViewer = enableLocalViewer; }
    // Callers pass three components but four are stored, so alpha is fixed at 1 here: (0.2, 0.2,
    // 0.2) is kept as (0.2, 0.2, 0.2, 1). ambientIntensity() converts back to three components.
    void setAmbientIntensity(const Color3f& ambientIntensity) { m_ambientIntensity = Color4f(ambientIntensity, 1.0f); }
    bool isEnabled() const { return m_enableLighting; }
    bool isTwoSidedEnabled() const { return m_twoSided; }
    bool isLocalViewerEnabled() const { return m_localViewer; }
    Color3f ambientIntensity() const { return m_ambientIntensity.toColor3f(); }

    void applyOpenGL(OpenGLContext* oglContext) const override;
    bool isFixedFunction() const override { return true; }

private:
    bool m_enableLighting;
    bool m_twoSided;
    bool m_localViewer;
    Color4f m_ambientIntensity;
};

// Fixed-function material.
class RenderStateMaterial_FF : public RenderState
{
public:
    enum MaterialIdent : int
    {
        // The values run from 0 to 36 without gaps, so a constant inserted in the middle renumbers
        // those after it. BRASS is 8, for example, and would become 9 if another entry were put
        // before it.
        PURE_WHITE = 0,
        PURE_BLACK,
        PURE_RED,
        PURE_GREEN,
        PURE_BLUE,
        PURE_YELLOW,
        PURE_MAGENTA,
        PURE_CYAN,
        BRASS,
        BRONZE,
        BRONZE_POLISHED,
        CHROME,
        COPPER,
        COPPER_POLISHED,
        GOLD,
        GOLD_POLISHED,
        PEWTER,
        SILVER,
        SILVER_POLISHED,
        EMERALD,
        JADE,
        OBSIDIAN,
        PEARL,
        RUBY,
        TURQUOISE,
        BLACK_PLASTIC,
        CYAN_PLASTIC,
        GREEN_PLASTIC,
        RED_PLASTIC,
        WHITE_PLASTIC,
        YELLOW_PLASTIC,
        BLACK_RUBBER,
        CYAN_RUBBER,
        GREEN_RUBBER,
        RED_RUBBER,
        WHITE_RUBBER,
        YELLOW_RUBBER
    };

    RenderStateMaterial_FF();
    explicit RenderStateMaterial_FF(const Color3f& ambientAndDiffuse);
    explicit RenderStateMaterial_FF(MaterialIdent materialIdent);

    void setAmbientAndDiffuse(const Color3f& color);
    void setDiffuse(const Color3f& color);
    void setSpecular(const Color3f& color);
    void setEmission(const Color3f& color);
    void setAlpha(float alpha);
    void setShininess(float shininess) { m_shininess = shininess; }
    // In OpenGL, colour material makes the tracked material colours follow the current vertex
    // colour, so with it on the colours stored here need not be the ones drawn.
    void enableColorMaterial(bool enableColorMaterial) { m_enableColorMaterial = enableColorMaterial; }
    void setFrontAndBackAmbientAndDiffuse(const Color3f& front, const Color3f& back);
    void setFrontAndBackAlpha(float front, float back);

    // These getters report the front face. The class has no getters for the back values, so a
    // caller that needs them later must remember what it passed in.
    Color3f frontAmbient() const { return m_ambient; }
    Color3f frontDiffuse() const { return m_diffuse; }
    Color3f frontSpecular() const { return m_specular; }
    Color3f frontEmission() const { return m_emission; }
    float frontAlpha() const { return m_alpha; }
    float frontShininess() const { return m_shininess; }
    bool isColorMaterialEnabled() const { return m_enableColorMaterial; }

    void applyOpenGL(OpenGLContext* oglContext) const override;
    bool isFixedFunction() const override { return true; }

private:
    Color3f m_ambient;
    Color3f m_diffuse;
    Color3f m_specular;
    Color3f m_emission;
    // Alpha is held apart because the Color3f members have no fourth component, so one value
    // serves the whole front material.
    float m_alpha;
    float m_shininess;
    bool m_enableColorMaterial;
    // A flag is needed because any back colour, black included, is a valid choice and could not
    // also mean "not set". Colour and alpha have separate flags, so one can differ between the
    // faces while the other is shared.
    bool m_useSeparateBackAmbientAndDiffuse;
    Color3f m_backAmbient;
    Color3f m_backDiffuse;
    bool m_useSeparateBackAlpha;
    float m_backAlpha;
};

// Renormalisation of normals.
class RenderStateNormalize_FF : public RenderState
{
public:
    explicit RenderStateNormalize_FF(bool enableNormalization = true);

    void enable(bool enableNormalization) { m_enable = enableNormalization; }
    bool isEnabled() const { return m_enable; }

    void applyOpenGL(OpenGLContext* oglContext) const override;
    bool isFixedFunction() const override { return true; }

private:
    bool m_enable;
};

// Fixed-function 2D texture mapping on unit 0.
class RenderStateTextureMapping_FF : public RenderState
{
public:
    enum TextureFunction : int
    {
        // These are the class's own numbers, not OpenGL enum values (GL_MODULATE is 0x2100), so
        // they must be translated before they are passed to OpenGL.
        MODULATE = 0,
        DECAL
    };

    explicit RenderStateTextureMapping_FF(Texture2D_FF* texture = nullptr);
    ~RenderStateTextureMapping_FF() override;

    // Only swaps the reference. The new texture may not have an OpenGL object yet, in which case
    // setupTexture() has to be called with a context.
    void setTexture(Texture2D_FF* texture) { m_texture = texture; }
    // Null is a legal texture here, as the constructor's default argument shows, so callers must
    // check the result.
    Texture2D_FF* texture() { return m_texture.p(); }
    const Texture2D_FF* texture() const { return m_texture.p(); }
    void setTextureFunction(TextureFunction texFunc) { m_textureFunction = texFunc; }
    TextureFunction textureFunction() const { return m_textureFunction; }
    void setEnvironmentMapping(bool environmentMapping) { m_environmentMapping = environmentMapping; }
    bool environmentMapping() const { return m_environmentMapping; }
    // Creates the OpenGL texture when it has none yet.
    void setupTexture(OpenGLContext* oglContext);

    void applyOpenGL(OpenGLContext* oglContext) const override;
    bool isFixedFunction() const override { return true; }

private:
    ref<Texture2D_FF> m_texture;
    TextureFunction m_textureFunction;
    bool m_environmentMapping;
};

// User clip planes 0 to 5 of the fixed-function pipeline.
class RenderStateClipPlanes_FF : public RenderState
{
public:
    RenderStateClipPlanes_FF();

    void addPlane(const Plane& plane);
    void removeAllPlanes() { m_clipPlanes.clear(); }
    size_t planeCount() const { return m_clipPlanes.size(); }
    const Plane& plane(size_t index) const;

    void applyOpenGL(OpenGLContext* oglContext) const override;
    bool isFixedFunction() const override { return true; }

private:
    // Because the planes sit in a vector, a reference obtained from plane() may become invalid
    // once planes are added or removed.
    std::vector<Plane> m_clipPlanes;
};

// Smooth or flat shading.
class RenderStateShadeModel_FF : public RenderState
{
public:
    enum ShadeModel : int
    {
        // Own numbering again, to be translated for OpenGL. SMOOTH is also the constructor's
        // default argument.
        SMOOTH = 0,
        FLAT
    };

    explicit RenderStateShadeModel_FF(ShadeModel shadeModel = SMOOTH);

    void setShadeModel(ShadeModel shadeModel) { m_shadeModel = shadeModel; }
    ShadeModel shadeModel() const { return m_shadeModel; }

    void applyOpenGL(OpenGLContext* oglContext) const override;
    bool isFixedFunction() const override { return true; }

private:
    ShadeModel m_shadeModel;
};

// Line stipple pattern.
class RenderStateLineStipple_FF : public RenderState
{
public:
    // The default argument is false, unlike that of the lighting and normalization states, so
    // stippling has to be asked for.
    explicit RenderStateLineStipple_FF(bool enableStipple = false);

    void enable(bool enableStipple) { m_enable = enableStipple; }
    // In OpenGL the factor stretches the 16-bit pattern: with pattern 0x00FF and factor 2, 16
    // fragments are drawn and the next 16 are skipped. The value is stored here without a range
    // check.
    void setFactor(int factor) { m_factor = factor; }
    void setPattern(unsigned short pattern) { m_pattern = pattern; }
    bool isEnabled() const { return m_enable; }
    int factor() const { return m_factor; }
    unsigned short pattern() const { return m_pattern; }

    void applyOpenGL(OpenGLContext* oglContext) const override;
    bool isFixedFunction() const override { return true; }

private:
    bool m_enable;
    int m_factor;
    unsigned short m_pattern;
};

} // namespace zrf

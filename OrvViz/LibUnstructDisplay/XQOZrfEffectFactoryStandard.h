/*
 * Declares a factory that turns colours, legends, textures and options into shader-based effects.
 * The public create methods select programs and hand most of the assembly to private const
 * helpers, which lets const and non-const callers share it. State kept between calls is the
 * program factory, the highlight settings and two optional mode-shape uniforms. Changing a setting
 * affects effects created afterwards, while changing the value inside an attached uniform also
 * affects existing ones.
 */
#pragma once

#include "LibCore/zrfColor3f.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibUnstructDisplay/XQOZrfEffectFactory.h"

class XQZrfShaderProgramFactory;

namespace zrf {
class ShaderProgram;
}

/// The shader-based effect factory: programs from a shader program factory, colours, alpha, lighting and
/// highlight as uniforms. With the frame set's mode-shape uniforms set, every effect shares them.
class XQZrfEffectFactoryStandard : public XQZrfEffectFactory
{
public:
    // The program factory must not be null; it is held by reference count for the lifetime of this
    // object.
    explicit XQZrfEffectFactoryStandard(XQZrfShaderProgramFactory* shaderProgramFactory);
    ~XQZrfEffectFactoryStandard() override;

    /// Whether highlighted effects get the emissive highlight colour (default on).
    void enableBasicHighlight(bool on) { m_basicHighlight = on; }
    bool basicHighlightEnabled() const { return m_basicHighlight; }
    // Call this before creating effects, because those already built are not updated. Null turns
    // the mode-shape uniforms off for later effects.
    void setModeShapeFactorUniform(zrf::UniformFloat* uniform) { m_modeShapeFactorUniform = uniform; }
    zrf::UniformFloat* modeShapeFactorUniform() const { return m_modeShapeFactorUniform.p(); }
    // Takes effect only together with a factor uniform, and only for legends without category
    // levels, as those get a constant 1 instead.
    void setModeShapeFactorScalarUniform(zrf::UniformFloat* uniform) { m_modeShapeFactorScalarUniform = uniform; }
    zrf::UniformFloat* modeShapeFactorScalarUniform() const { return m_modeShapeFactorScalarUniform.p(); }
    XQZrfShaderProgramFactory* shaderProgramFactory() const { return m_shaderProgramFactory.p(); }

    /// Blending and a depth test without depth writes.
    static void addRenderStatesForTransparent(zrf::Effect* eff);

    zrf::ref<zrf::Effect> createNormalTriangles(const XQRGBColor& color, float specularIntensity,
                                                const XQZrfEffectOptions& options) override;
    zrf::ref<zrf::Effect> createTwoSidedNormalTriangles(const XQRGBColor& frontColor, const XQRGBColor& backColor,
                                                        float specularIntensity, const XQZrfEffectOptions& options) override;
    zrf::ref<zrf::Effect> createScalarFringesTriangles(XQColorLegend* legend, const XQZrfEffectOptions& options) override;
    // The one create method here that can return a null reference, when the image gives no
    // texture.
    zrf::ref<zrf::Effect> createTexturedTriangles(const XQRGBColor& color, XQTextureAttributes* textureAttributes,
                                                  const XQZrfEffectOptions& options) override;
    zrf::ref<zrf::Effect> createZBufferOnlyTriangles() override;
    zrf::ref<zrf::Effect> createNormalLines(const XQRGBColor& color, int lineWidth) override;
    zrf::ref<zrf::Effect> createScalarFringesLines(XQColorLegend* legend, int lineWidth) override;
    zrf::ref<zrf::Effect> createNormalPoints(const XQRGBColor& color, int pointSize) override;
    zrf::ref<zrf::Effect> createScalarFringesPoints(XQColorLegend* legend, int pointSize) override;
    zrf::ref<zrf::Effect> createNormalTrianglesConst(const XQRGBColor& color, float specularIntensity,
                                                     const XQZrfEffectOptions& options) const override;
    zrf::ref<zrf::Effect> createScalarFringesTrianglesConst(const XQColorLegend* legend,
                                                            const XQZrfEffectOptions& options) const override;
    zrf::ref<zrf::Effect> createNormalLinesConst(const XQRGBColor& color, int lineWidth) const override;
    zrf::ref<zrf::Effect> createScalarFringesLinesConst(const XQColorLegend* legend, int lineWidth) const override;

private:
    // The helpers accept a null program and then leave it unset. The lit flag must describe the
    // program passed.
    zrf::ref<zrf::Effect> normalTrianglesEffect(zrf::ShaderProgram* program, bool lit, const XQRGBColor& color,
                                                float specularIntensity, const XQZrfEffectOptions& options) const;
    zrf::ref<zrf::Effect> fringeTrianglesEffect(zrf::ShaderProgram* program, bool lit, const XQColorLegend* legend,
                                                zrf::RenderState* textureBindings, const XQZrfEffectOptions& options) const;
    zrf::ref<zrf::Effect> fringeLinesEffect(zrf::ShaderProgram* program, const XQColorLegend* legend,
                                            zrf::RenderState* textureBindings, int lineWidth) const;
    zrf::ref<zrf::Effect> normalLinesEffect(zrf::ShaderProgram* program, const XQRGBColor& color, int lineWidth) const;
    void addHighlight(zrf::Effect* eff, bool lit, const XQZrfEffectOptions& options) const;
    // Pass null for effects that are not coloured by a legend.
    void addModeShapeUniforms(zrf::Effect* eff, const XQColorLegend* fringeLegend) const;

    zrf::ref<XQZrfShaderProgramFactory> m_shaderProgramFactory;
    bool m_basicHighlight = true;
    // Used as the emissive colour of lit, highlighted effects; set in the constructor and not
    // changed afterwards.
    zrf::Color3f m_highlightColor;
    // While this is null, no mode-shape uniform at all is attached, including the scalar one
    // below.
    zrf::ref<zrf::UniformFloat> m_modeShapeFactorUniform;
    zrf::ref<zrf::UniformFloat> m_modeShapeFactorScalarUniform;
};

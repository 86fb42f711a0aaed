#pragma once

#include "LibCore/zrfColor3f.h"
#include "LibUnstructDisplay/XQOZrfEffectFactory.h"

/// The fixed-function effect factory: lighting, material, shade-model and texture render states for contexts
/// without the shader-based pipeline. The specular intensity is not used; highlighted requests always get
/// the emission colour.
class XQZrfEffectFactorySoftware : public XQZrfEffectFactory
{
public:
    XQZrfEffectFactorySoftware();
    ~XQZrfEffectFactorySoftware() override;

    /// Blending and a depth test without depth writes.
    static void addRenderStatesForTransparent(zrf::Effect* eff);
    /// Lighting as the options say, with two-sided lighting on.
    static void addRenderStatesForTwoSidedLighting(zrf::Effect* eff, const XQZrfEffectOptions& options);

    zrf::ref<zrf::Effect> createNormalTriangles(const XQRGBColor& color, float specularIntensity,
                                                const XQZrfEffectOptions& options) override;
    zrf::ref<zrf::Effect> createTwoSidedNormalTriangles(const XQRGBColor& frontColor, const XQRGBColor& backColor,
                                                        float specularIntensity, const XQZrfEffectOptions& options) override;
    zrf::ref<zrf::Effect> createScalarFringesTriangles(XQColorLegend* legend, const XQZrfEffectOptions& options) override;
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
    // Material alpha, emission and shade model of a triangle effect.
    void finishTriangles(zrf::Effect* eff, zrf::RenderState* material, const XQZrfEffectOptions& options) const;
    zrf::ref<zrf::Effect> fringeTrianglesEffect(zrf::RenderState* textureMapping, const XQZrfEffectOptions& options) const;
    zrf::ref<zrf::Effect> fringeLinesEffect(zrf::RenderState* textureMapping, int lineWidth) const;

    zrf::Color3f m_highlightEmission;
};

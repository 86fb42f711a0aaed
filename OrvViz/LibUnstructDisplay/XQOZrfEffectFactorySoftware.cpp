/*
 * Builds effects for triangles, lines and points purely from render states, attaching no shader
 * program. Triangle requests share one path: two-sided lighting goes on first, then an optional
 * texture mapping, and finishTriangles adds the material with transparency, highlight and flat
 * shading. Lines and points switch lighting off instead and take a width or size. Const and
 * non-const fringe requests differ in how they fetch the legend's mapping, then meet in a common
 * helper. The only state of the factory's own is the highlight emission, set at construction.
 */
#include "LibUnstructDisplay/XQOZrfEffectFactorySoftware.h"

#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateColorMask.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateLine.h"
#include "LibRender/zrfRenderStatePoint.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfTexture2D_FF.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"

namespace {

// OpenGL's numeric wrap modes, spelled out here so that the mode stored in the texture attributes
// can be compared without a GL header.
const int SOFTWARE_GL_REPEAT = 0x2901;
const int SOFTWARE_GL_CLAMP_TO_EDGE = 0x812F;
const int SOFTWARE_GL_CLAMP = 0x2900;

} // namespace

// Equal parts of red, green and blue make a highlighted surface brighter without shifting its hue
// towards another colour.
XQZrfEffectFactorySoftware::XQZrfEffectFactorySoftware() : m_highlightEmission(0.3f, 0.3f, 0.3f) {}

XQZrfEffectFactorySoftware::~XQZrfEffectFactorySoftware() = default;

void XQZrfEffectFactorySoftware::addRenderStatesForTransparent(zrf::Effect* eff)
{
    addTransparencyRenderStates(eff);
}

// Two-sided lighting is switched on even when the options turn lighting off; the flag given to the
// constructor alone decides whether the surface is lit. Back faces need it to be shaded by their
// own side, and createTwoSidedNormalTriangles relies on it to show its back colour.
void XQZrfEffectFactorySoftware::addRenderStatesForTwoSidedLighting(zrf::Effect* eff, const XQZrfEffectOptions& options)
{
    XQ_ASSERT_TEXT_RETURN(eff, "eff");
    zrf::ref<zrf::RenderStateLighting_FF> lighting = new zrf::RenderStateLighting_FF(options.lighting());
    lighting->enableTwoSided(true);
    eff->setRenderState(lighting.p());
}

// Last step of every triangle effect that has a material. The caller must pass a
// RenderStateMaterial_FF, since the cast is unchecked, and the material should be a fresh one
// because alpha and emission are written into it. Example: transparent with alpha 0.4 and
// highlight on gives blending, depth test without writes, material alpha 0.4 and emission 0.3 per
// channel.
void XQZrfEffectFactorySoftware::finishTriangles(zrf::Effect* eff, zrf::RenderState* materialState,
                                                 const XQZrfEffectOptions& options) const
{
    auto* material = static_cast<zrf::RenderStateMaterial_FF*>(materialState);
    if (options.transparent()) {
        addRenderStatesForTransparent(eff);
        material->setAlpha(options.alpha());
    }
    if (options.highlight()) {
        material->setEmission(m_highlightEmission);
    }
    eff->setRenderState(material);
    // Only this mode adds a shade model state; the other two modes leave the effect without one.
    if (options.triangleNormalMode() == XQZrfEffectOptions::FLAT_NORMAL_INTERPOLATION) {
        eff->setRenderState(new zrf::RenderStateShadeModel_FF(zrf::RenderStateShadeModel_FF::FLAT));
    }
}

zrf::ref<zrf::Effect> XQZrfEffectFactorySoftware::createNormalTriangles(const XQRGBColor& color, float specularIntensity,
                                                                         const XQZrfEffectOptions& options)
{
    return createNormalTrianglesConst(color, specularIntensity, options);
}

// The specular intensity is left unnamed because this factory does not use it: two calls that
// differ only in that value give equal effects.
zrf::ref<zrf::Effect> XQZrfEffectFactorySoftware::createNormalTrianglesConst(const XQRGBColor& color, float,
                                                                              const XQZrfEffectOptions& options) const
{
    zrf::ref<zrf::Effect> eff = new zrf::Effect;
    addRenderStatesForTwoSidedLighting(eff.p(), options);
    zrf::ref<zrf::RenderStateMaterial_FF> material = new zrf::RenderStateMaterial_FF(XQZrfConvertApi::toColor3f(color));
    finishTriangles(eff.p(), material.p(), options);
    return eff;
}

// Starts from a default material and gives each side its own colour for ambient and diffuse light;
// as in the one-colour form, the specular intensity is ignored.
zrf::ref<zrf::Effect> XQZrfEffectFactorySoftware::createTwoSidedNormalTriangles(const XQRGBColor& frontColor,
                                                                                 const XQRGBColor& backColor, float,
                                                                                 const XQZrfEffectOptions& options)
{
    zrf::ref<zrf::Effect> eff = new zrf::Effect;
    addRenderStatesForTwoSidedLighting(eff.p(), options);
    zrf::ref<zrf::RenderStateMaterial_FF> material = new zrf::RenderStateMaterial_FF;
    material->setFrontAndBackAmbientAndDiffuse(XQZrfConvertApi::toColor3f(frontColor),
                                               XQZrfConvertApi::toColor3f(backColor));
    finishTriangles(eff.p(), material.p(), options);
    return eff;
}

// A null mapping is accepted: the triangles then come out plain white, still lit and finished by
// the options.
zrf::ref<zrf::Effect> XQZrfEffectFactorySoftware::fringeTrianglesEffect(zrf::RenderState* textureMapping,
                                                                         const XQZrfEffectOptions& options) const
{
    zrf::ref<zrf::Effect> eff = new zrf::Effect;
    addRenderStatesForTwoSidedLighting(eff.p(), options);
    if (textureMapping) {
        eff->setRenderState(textureMapping);
    }
    // White leaves the legend's texture colours untinted where the texture is multiplied by the
    // lit surface colour.
    zrf::ref<zrf::RenderStateMaterial_FF> material = new zrf::RenderStateMaterial_FF(zrf::Color3f(1.0f, 1.0f, 1.0f));
    finishTriangles(eff.p(), material.p(), options);
    return eff;
}

zrf::ref<zrf::Effect> XQZrfEffectFactorySoftware::createScalarFringesTriangles(XQColorLegend* legend,
                                                                                const XQZrfEffectOptions& options)
{
    // A missing legend yields an empty effect instead of null, so the caller can go on adding
    // states to the result.
    XQ_ASSERT_TEXT_RETURN_VALUE(legend, "pLegend", new zrf::Effect);
    return fringeTrianglesEffect(legend->gocLegendTextureMappingFF(), options);
}

zrf::ref<zrf::Effect> XQZrfEffectFactorySoftware::createScalarFringesTrianglesConst(const XQColorLegend* legend,
                                                                                     const XQZrfEffectOptions& options) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(legend, "pLegend", new zrf::Effect);
    return fringeTrianglesEffect(legend->GetLegendTextureMappingFF(), options);
}

// Two failures end differently: without attributes or image the result is an empty effect, while
// an image that gives no texture returns null, which callers must test before use.
zrf::ref<zrf::Effect> XQZrfEffectFactorySoftware::createTexturedTriangles(const XQRGBColor& color,
                                                                           XQTextureAttributes* textureAttributes,
                                                                           const XQZrfEffectOptions& options)
{
    zrf::ref<zrf::Effect> eff = new zrf::Effect;
    XQRGBImage* rgbImage = textureImage(textureAttributes);
    if (!rgbImage) {
        return eff;
    }
    // An image without pixels, or without memory for its texture (logged), is left out: the caller draws the
    // triangles without it.
    zrf::Texture2D_FF* texture = rgbImage->GetImageDataPtr() ? rgbImage->gocTexture2dFF() : nullptr;
    if (!texture) {
        return nullptr;
    }

    addRenderStatesForTwoSidedLighting(eff.p(), options);
    // Both filters are set in either branch, so whatever the texture held before does not carry
    // over.
    if (textureAttributes->GetFilterNearest()) {
        texture->setMinFilter(zrf::Texture2D_FF::NEAREST);
        texture->setMagFilter(zrf::Texture2D_FF::NEAREST);
    } else {
        texture->setMinFilter(zrf::Texture2D_FF::LINEAR);
        texture->setMagFilter(zrf::Texture2D_FF::LINEAR);
    }
    const int wrapMode = textureAttributes->GetTextureWrapMode();
    // Both clamp modes map to the one CLAMP the framework texture is given; any other value, known
    // or not, repeats. For example, 0x812F clamps, while 0x2901 and 0 repeat.
    const bool clamp = wrapMode == SOFTWARE_GL_CLAMP_TO_EDGE || wrapMode == SOFTWARE_GL_CLAMP;
    texture->setWrapMode(clamp && wrapMode != SOFTWARE_GL_REPEAT ? zrf::Texture2D_FF::CLAMP : zrf::Texture2D_FF::REPEAT);

    zrf::ref<zrf::RenderStateTextureMapping_FF> mapping = new zrf::RenderStateTextureMapping_FF(texture);
    const bool environment = textureAttributes->GetEnvironmentMapping();
    const bool decal = textureAttributes->GetDecal();
    // Environment mapping takes precedence: when it is on, the decal flag no longer selects a
    // texture function.
    if (environment) {
        mapping->setEnvironmentMapping(true);
    } else {
        mapping->setTextureFunction(decal ? zrf::RenderStateTextureMapping_FF::DECAL
                                          : zrf::RenderStateTextureMapping_FF::MODULATE);
    }
    eff->setRenderState(mapping.p());
    // The requested colour tints the image only in the MODULATE case; environment and decal
    // textures get a white material, so the colour argument has no effect there.
    const zrf::Color3f materialColor =
        (environment || decal) ? zrf::Color3f(1.0f, 1.0f, 1.0f) : XQZrfConvertApi::toColor3f(color);
    zrf::ref<zrf::RenderStateMaterial_FF> material = new zrf::RenderStateMaterial_FF(materialColor);
    finishTriangles(eff.p(), material.p(), options);
    return eff;
}

zrf::ref<zrf::Effect> XQZrfEffectFactorySoftware::createZBufferOnlyTriangles()
{
    zrf::ref<zrf::Effect> eff = new zrf::Effect;
    // Masking colour writes leaves depth as the only thing drawn; no depth state is set, so the
    // depth behaviour in force elsewhere applies.
    eff->setRenderState(new zrf::RenderStateColorMask(false));
    return eff;
}

zrf::ref<zrf::Effect> XQZrfEffectFactorySoftware::createNormalLines(const XQRGBColor& color, int lineWidth)
{
    return createNormalLinesConst(color, lineWidth);
}

zrf::ref<zrf::Effect> XQZrfEffectFactorySoftware::createNormalLinesConst(const XQRGBColor& color, int lineWidth) const
{
    zrf::ref<zrf::Effect> eff = new zrf::Effect;
    // Lines are drawn unlit, so their colour stays the same whatever the direction of the light or
    // view.
    eff->setRenderState(new zrf::RenderStateLighting_FF(false));
    eff->setRenderState(new zrf::RenderStateMaterial_FF(XQZrfConvertApi::toColor3f(color)));
    eff->setRenderState(new zrf::RenderStateLine(static_cast<float>(lineWidth)));
    return eff;
}

// Sets no material, unlike the fringe triangles. With a null mapping the effect still carries the
// width and the unlit state.
zrf::ref<zrf::Effect> XQZrfEffectFactorySoftware::fringeLinesEffect(zrf::RenderState* textureMapping, int lineWidth) const
{
    zrf::ref<zrf::Effect> eff = new zrf::Effect;
    if (textureMapping) {
        eff->setRenderState(textureMapping);
    }
    eff->setRenderState(new zrf::RenderStateLighting_FF(false));
    eff->setRenderState(new zrf::RenderStateLine(static_cast<float>(lineWidth)));
    return eff;
}

zrf::ref<zrf::Effect> XQZrfEffectFactorySoftware::createScalarFringesLines(XQColorLegend* legend, int lineWidth)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(legend, "pLegend", new zrf::Effect);
    return fringeLinesEffect(legend->gocLegendTextureMappingFF(), lineWidth);
}

zrf::ref<zrf::Effect> XQZrfEffectFactorySoftware::createScalarFringesLinesConst(const XQColorLegend* legend,
                                                                                 int lineWidth) const
{
    // The const path only reads the mapping the legend already has; if that is null,
    // fringeLinesEffect leaves the texture out.
    XQ_ASSERT_TEXT_RETURN_VALUE(legend, "pLegend", new zrf::Effect);
    return fringeLinesEffect(legend->GetLegendTextureMappingFF(), lineWidth);
}

zrf::ref<zrf::Effect> XQZrfEffectFactorySoftware::createNormalPoints(const XQRGBColor& color, int pointSize)
{
    zrf::ref<zrf::Effect> eff = new zrf::Effect;
    eff->setRenderState(new zrf::RenderStateLighting_FF(false));
    eff->setRenderState(new zrf::RenderStateMaterial_FF(XQZrfConvertApi::toColor3f(color)));
    // FIXED_SIZE keeps the points at the requested size instead of scaling them with distance from
    // the viewer.
    zrf::ref<zrf::RenderStatePoint> point = new zrf::RenderStatePoint(zrf::RenderStatePoint::FIXED_SIZE);
    point->setSize(static_cast<float>(pointSize));
    eff->setRenderState(point.p());
    return eff;
}

zrf::ref<zrf::Effect> XQZrfEffectFactorySoftware::createScalarFringesPoints(XQColorLegend* legend, int pointSize)
{
    zrf::ref<zrf::Effect> eff = new zrf::Effect;
    XQ_ASSERT_TEXT_RETURN_VALUE(legend, "pLegend", eff);
    // Tested for null here because points have no shared helper to do it; without a mapping the
    // points keep their size and unlit state but show no legend colours.
    if (zrf::RenderState* mapping = legend->gocLegendTextureMappingFF()) {
        eff->setRenderState(mapping);
    }
    eff->setRenderState(new zrf::RenderStateLighting_FF(false));
    zrf::ref<zrf::RenderStatePoint> point = new zrf::RenderStatePoint(zrf::RenderStatePoint::FIXED_SIZE);
    point->setSize(static_cast<float>(pointSize));
    eff->setRenderState(point.p());
    return eff;
}

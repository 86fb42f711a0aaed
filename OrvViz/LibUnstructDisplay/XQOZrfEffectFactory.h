#pragma once

#include "LibCore/zrfObject.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibViewing/zrfEffect.h"

class XQColorLegend;
class XQRGBImage;
class XQTextureAttributes;

/// Per-request switches of an effect: highlight, transparency, lighting and how triangle normals shade.
class XQZrfEffectOptions
{
public:
    enum TriangleNormalMode : int
    {
        SMOOTH = 0,                    ///< normals interpolated per vertex
        FLAT_NORMAL_INTERPOLATION = 1, ///< flat by non-interpolated vertex normals
        FLAT_SHADER_COMPUTED = 2       ///< flat by normals the fragment stage derives from the eye position
    };

    /// Opaque, lit, smooth, not highlighted.
    XQZrfEffectOptions() = default;

    void setHighlight(bool on) { m_highlight = on; }
    bool highlight() const { return m_highlight; }
    /// Sets the flag and the alpha used while it is on.
    void setTransparent(bool on, float alpha)
    {
        m_transparent = on;
        m_alpha = alpha;
    }
    bool transparent() const { return m_transparent; }
    float alpha() const { return m_alpha; }
    void setLighting(bool on) { m_lighting = on; }
    bool lighting() const { return m_lighting; }
    void setTriangleNormalMode(TriangleNormalMode mode) { m_triangleNormalMode = mode; }
    TriangleNormalMode triangleNormalMode() const { return m_triangleNormalMode; }

private:
    bool m_highlight = false;
    bool m_transparent = false;
    float m_alpha = 1.0f;
    bool m_lighting = true;
    TriangleNormalMode m_triangleNormalMode = SMOOTH;
};

/// Turns display requests into framework effects. Every request returns a new effect owned by the caller;
/// nothing is cached. The factories set no polygon offset, culling, front-face or clip-plane state.
class XQZrfEffectFactory : public zrf::Object
{
public:
    XQZrfEffectFactory() = default;
    ~XQZrfEffectFactory() override = default;

    virtual zrf::ref<zrf::Effect> createNormalTriangles(const XQRGBColor& color, float specularIntensity,
                                                        const XQZrfEffectOptions& options) = 0;
    virtual zrf::ref<zrf::Effect> createTwoSidedNormalTriangles(const XQRGBColor& frontColor, const XQRGBColor& backColor,
                                                                float specularIntensity,
                                                                const XQZrfEffectOptions& options) = 0;
    virtual zrf::ref<zrf::Effect> createScalarFringesTriangles(XQColorLegend* legend, const XQZrfEffectOptions& options) = 0;
    /// Triangles showing the texture attributes' image. Null when the image has no pixels or there is no memory for
    /// its texture (logged at error level): the caller draws the triangles without the texture.
    virtual zrf::ref<zrf::Effect> createTexturedTriangles(const XQRGBColor& color, XQTextureAttributes* textureAttributes,
                                                          const XQZrfEffectOptions& options) = 0;
    /// Writes depth only.
    virtual zrf::ref<zrf::Effect> createZBufferOnlyTriangles() = 0;
    virtual zrf::ref<zrf::Effect> createNormalLines(const XQRGBColor& color, int lineWidth) = 0;
    virtual zrf::ref<zrf::Effect> createScalarFringesLines(XQColorLegend* legend, int lineWidth) = 0;
    virtual zrf::ref<zrf::Effect> createNormalPoints(const XQRGBColor& color, int pointSize) = 0;
    virtual zrf::ref<zrf::Effect> createScalarFringesPoints(XQColorLegend* legend, int pointSize) = 0;

    /// Const forms for callers holding the frame set and legend as const: they use only programs and
    /// legend texture states that exist already.
    virtual zrf::ref<zrf::Effect> createNormalTrianglesConst(const XQRGBColor& color, float specularIntensity,
                                                             const XQZrfEffectOptions& options) const = 0;
    virtual zrf::ref<zrf::Effect> createScalarFringesTrianglesConst(const XQColorLegend* legend,
                                                                    const XQZrfEffectOptions& options) const = 0;
    virtual zrf::ref<zrf::Effect> createNormalLinesConst(const XQRGBColor& color, int lineWidth) const = 0;
    virtual zrf::ref<zrf::Effect> createScalarFringesLinesConst(const XQColorLegend* legend, int lineWidth) const = 0;

protected:
    /// Blending and a depth test without depth writes on the effect.
    static void addTransparencyRenderStates(zrf::Effect* eff);
    /// The image of the texture attributes, asserting that they are enabled; null without attributes or image.
    static XQRGBImage* textureImage(XQTextureAttributes* textureAttributes);
};

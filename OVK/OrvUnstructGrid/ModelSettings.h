#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class Color3f;
class Str;

namespace vis {
class Font;
}

namespace ug {

class ModelSettingsPrivate;
class UnstructGridModelPrivate;

// The model-wide display options of a grid model: colours, lighting, crease angles, surface
// extraction, clipping rules, rendering techniques, legend fonts and the culling of transparent parts.
// The values live in the model's display model; a change shows at the model's next update of the
// visualization. Only the settings a model owns are usable.
class ModelSettings
{
public:
    enum UndeformedDrawStyle : int
    {
        UNDEFORMED_LINES = 0,
        UNDEFORMED_OUTLINE = 1
    };
    // How a transparent part drawn by simple blending is face-culled.
    enum SimpleTransparencyCullMode : int
    {
        // Back faces culled for closed geometry only.
        CULL_BACK_FACES_OF_CLOSED_GEOMETRY = 0,
        NO_CULLING = 1,
        ALWAYS_CULL_BACK_FACES = 2
    };

    ModelSettings();
    virtual ~ModelSettings();
    ModelSettings(const ModelSettings&) = delete;
    ModelSettings& operator=(const ModelSettings&) = delete;

    // Black by default. The colour must be valid.
    Color3f meshColor() const;
    void setMeshColor(const Color3f& meshColor);
    // White by default.
    Color3f highlightColor() const;
    void setHighlightColor(const Color3f& color);
    // 0.2 by default. Reconfigures the rendering, which drops every frame.
    float ambientIntensity() const;
    void setAmbientIntensity(float intensity);

    bool showUndeformedModel() const;
    void setShowUndeformedModel(bool show);
    // Lines by default; any value other than outline is stored as lines.
    UndeformedDrawStyle undeformedModelDrawStyle() const;
    void setUndeformedModelDrawStyle(UndeformedDrawStyle style);
    // Blue by default.
    Color3f undeformedModelColor() const;
    void setUndeformedModelColor(const Color3f& color);
    bool undeformedModelUsePartColor() const;
    void setUndeformedModelUsePartColor(bool usePartColor);

    // Requested (true by default) and supported by the view's capabilities.
    bool useShaderPrograms() const;
    // False, with the reason logged, when the view's capabilities cannot follow; otherwise
    // reconfigures the rendering (every frame is dropped).
    bool setUseShaderPrograms(bool use);
    // Batching of render parts; off by default. Either way every frame is dropped.
    bool optimizePartRendering() const;
    void setOptimizePartRendering(bool optimize);

    // The normal font by default; the details (tick-mark) font starts as the same object.
    vis::Font* colorLegendTitleFont();
    const vis::Font* colorLegendTitleFont() const;
    void setColorLegendTitleFont(vis::Font* font);
    vis::Font* colorLegendDetailsFont();
    const vis::Font* colorLegendDetailsFont() const;
    void setColorLegendDetailsFont(vis::Font* font);

    // 60 by default.
    double outlineMeshCreaseAngleDegrees() const;
    void setOutlineMeshCreaseAngleDegrees(double angle);
    // The largest double by default.
    double maximumOutlineMeshCreaseAngleDegrees() const;
    void setMaximumOutlineMeshCreaseAngleDegrees(double angle);
    // 60 by default.
    double smoothSurfaceNormalsCreaseAngleDegrees() const;
    void setSmoothSurfaceNormalsCreaseAngleDegrees(double angle);
    // True by default.
    bool removeInternalSurfaces() const;
    void setRemoveInternalSurfaces(bool remove);
    bool mustBeBehindAllCuttingPlanesToClip() const;
    void setMustBeBehindAllCuttingPlanesToClip(bool mustBeBehindAll);
    bool isViewClippingIgnored() const;
    void setIgnoreViewClipping(bool ignore);
    bool useFirstOrderElementNodesOnly() const;
    void setUseFirstOrderElementNodesOnly(bool firstOrderOnly);
    // True by default.
    bool useVertexBufferObjects() const;
    void setUseVertexBufferObjects(bool use);
    bool useShaderComputedFlatNormals() const;
    void setUseShaderComputedFlatNormals(bool use);
    // True by default.
    bool useShaderBasedModeShapeAnimation() const;
    void setUseShaderBasedModeShapeAnimation(bool use);
    // Empty by default.
    Str colorLegendNoResultOverrideTickMarksText() const;
    void setColorLegendNoResultOverrideTickMarksText(const Str& text);
    // A value outside the enumeration is stored as the first mode.
    SimpleTransparencyCullMode simpleTransparencyCullMode() const;
    void setSimpleTransparencyCullMode(SimpleTransparencyCullMode mode);

private:
    friend class UnstructGridModelPrivate;
    internal::PimplPointerHolder<ModelSettingsPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv

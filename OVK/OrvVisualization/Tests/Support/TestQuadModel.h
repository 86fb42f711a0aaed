#pragma once

// A small model for tests that draw through a view: flat-coloured quads in a framework list model,
// optional overlay-part and detect-visible lists, and hooks that record what the view hands them.

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/PtrRef.h"
#include "OrvVisualization/Model.h"
#include "OrvVisualization/OverlayItem.h"

#include "LibCore/zrfPlane.h"
#include "LibCore/zrfRef.h"
#include "LibRender/zrfOpenGLCapabilities.h"

#include <vector>

namespace zrf {
class Effect;
class ModelBasicList;
class Part;
} // namespace zrf

namespace orv {
namespace vis {
namespace test {

class TestQuadModel : public Model
{
public:
    // The framework lists a quad can go to.
    enum QuadList
    {
        MAIN_LIST,            // internal_zrfModel()
        OVERLAY_PARTS_LIST,   // internal_zrfModelForOverlayParts()
        DETECT_VISIBLE_LIST   // internal_zrfModelForOverlayDetectVisibleParts()
    };

    // What one internal_applyViewClippingPlanesBeforeRendering() call received.
    struct ReceivedClipping
    {
        bool planeSetGiven = false;
        std::vector<zrf::Plane> planes;
        bool mustBeBehindAll = false;
        bool shadowPlaneGiven = false;
    };

    TestQuadModel();
    ~TestQuadModel() override;

    // An axis-aligned quad over [x0, x1] x [y0, y1] at depth z, drawn unlit in the colour (two
    // triangles, counter-clockwise seen from +z). The overlay and detect-visible lists exist once a
    // quad was added to them. Returns the framework part.
    zrf::Part* addQuad(double x0, double y0, double x1, double y1, double z, const Color3f& color, QuadList list = MAIN_LIST);
    // The union of the main list's quads (invalid without quads), or the box set below.
    BoundingBox boundingBox() override;
    // Replaces the computed box (an invalid box restores it).
    void setBoundingBoxOverride(const BoundingBox& box);

    zrf::Model* internal_zrfModel() override;
    zrf::Model* internal_zrfModelForOverlayParts() override;
    zrf::Model* internal_zrfModelForOverlayDetectVisibleParts() override;

    // Items returned by internal_overlayItems() (the model holds references).
    void addOverlayItem(OverlayItem* item);
    void removeAllOverlayItems();
    std::vector<OverlayItem*> internal_overlayItems() override;

    // Records the capabilities; quads are drawn with programs made for them once they offer shaders.
    void internal_setViewCapabilities(const zrf::OpenGLCapabilities& capabilities, bool flag) override;
    // True unless refused by one of the two setters below.
    bool internal_canAddToViewWithCapabilities(const zrf::OpenGLCapabilities& capabilities) const override;
    // Refuses capabilities that have the bit (0 refuses nothing).
    void setRefuseCapabilityBit(unsigned int bit);
    void setRefuseAllCapabilities(bool refuse);

    // Record their calls. The two bool hooks return true (after notifying the other observing
    // views, as a real model does) as often as set below, then false.
    bool internal_detectAndConfigureViewClippingInModel(const View& view, zrf::OpenGLContext* oglContext) override;
    void internal_applyViewClippingPlanesBeforeRendering(const zrf::ClipPlaneSet* clipPlanes, const zrf::Plane* shadowPlane) override;
    void internal_applyCameraTransformationToClippingPlanes(const zrf::Camera& camera) override;
    bool internal_preRenderUpdateModel(const View& view, zrf::OpenGLContext* oglContext) override;
    void setDetectClippingChanges(int count) { m_detectClippingChangesLeft = count; }
    void setPreRenderUpdateChanges(int count) { m_preRenderChangesLeft = count; }

    int setViewCapabilitiesCalls = 0;
    zrf::OpenGLCapabilities lastViewCapabilities;
    bool lastViewCapabilitiesFlag = false;
    // Whether internal_applyViewClippingPlanesBeforeRendering() appends to receivedClipping.
    bool recordClipping = true;
    int detectClippingCalls = 0;
    int applyCameraCalls = 0;
    int preRenderUpdateCalls = 0;
    std::vector<ReceivedClipping> receivedClipping;

    // An effect that draws in the colour, unlit: on the shader path a program of the name, made for
    // the capabilities; without shaders the fixed-function state alone.
    static zrf::ref<zrf::Effect> unlitColorEffect(const char* programName, const zrf::OpenGLCapabilities& capabilities, const Color3f& color);

private:
    zrf::ref<zrf::ModelBasicList> listFor(QuadList list);
    void makeEffect(zrf::Part* part, const Color3f& color);

    zrf::ref<zrf::ModelBasicList> m_mainList;
    zrf::ref<zrf::ModelBasicList> m_overlayPartsList;
    zrf::ref<zrf::ModelBasicList> m_detectVisibleList;
    // Every quad's part and colour, for making its program again for new capabilities.
    std::vector<zrf::ref<zrf::Part>> m_parts;
    std::vector<Color3f> m_colors;
    zrf::OpenGLCapabilities m_capabilities;
    std::vector<PtrRef<OverlayItem>> m_overlayItems;
    BoundingBox m_boundingBoxOverride;
    unsigned int m_refusedCapabilityBit = 0;
    bool m_refuseAllCapabilities = false;
    int m_detectClippingChangesLeft = 0;
    int m_preRenderChangesLeft = 0;
};

} // namespace test
} // namespace vis
} // namespace orv

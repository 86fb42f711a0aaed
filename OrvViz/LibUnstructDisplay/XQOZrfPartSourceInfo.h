#pragma once

#include "LibCore/zrfObject.h"

/// Kind of display entity that produced a render part.
enum XQEntityType : int
{
    XQ_ENTITY_PART = 0,
    XQ_ENTITY_ISOSURFACE = 1,
    XQ_ENTITY_CUTTING_PLANE = 2,
    XQ_ENTITY_CUT_SURFACE = 3,
    XQ_ENTITY_ISOVOLUME = 4
};

/// Where a render part came from: the display entity, its FEM model, the display part its geometry was taken from,
/// a clip plane that must leave it alone and whether the part optimizer split it off a larger batch. Attached to
/// the render part's source-info slot; written only through XQZrfPartSourceInfoWriter.
class XQZrfPartSourceInfo : public zrf::Object
{
public:
    XQZrfPartSourceInfo() = default;
    ~XQZrfPartSourceInfo() override;

    XQEntityType entityType() const { return m_entityType; }
    int entityId() const { return m_entityId; }
    int femModelId() const { return m_femModelId; }
    /// Index in the frame set of the display part the geometry comes from; -1 where there is none.
    int masterPartFrameSetIndex() const { return m_masterPartFrameSetIndex; }
    /// Index of the clip plane that must not clip the render part; -1 for none.
    int disableClippingAgainstPlaneIndex() const { return m_disableClippingAgainstPlaneIndex; }
    bool isPartOptimizerSplittingArtifact() const { return m_isPartOptimizerSplittingArtifact; }

private:
    friend class XQZrfPartSourceInfoWriter;

    XQEntityType m_entityType = XQ_ENTITY_PART;
    int m_entityId = -1;
    int m_femModelId = -1;
    int m_masterPartFrameSetIndex = -1;
    int m_disableClippingAgainstPlaneIndex = -1;
    bool m_isPartOptimizerSplittingArtifact = false;
};

#pragma once

#include "LibCore/zrfRef.h"
#include "LibViewing/zrfModel.h"

class XQFrame;
class XQFrameSet;

namespace zrf {
class ModelBasicList;
}

/// The model a view renders and picks for a frame set: the current frame with its particle traces at the
/// current particle-trace time. Setting the frame index brings that frame up to date.
class XQZrfFrameSetModel : public zrf::Model
{
public:
    /// Holds a reference on the frame set, which must not be null.
    explicit XQZrfFrameSetModel(XQFrameSet* frameSet);
    ~XQZrfFrameSetModel() override;
    XQZrfFrameSetModel(const XQZrfFrameSetModel&) = delete;
    XQZrfFrameSetModel& operator=(const XQZrfFrameSetModel&) = delete;

    zrf::String name() const override;
    void findVisibleParts(zrf::PartRenderHintCollection* hints, const zrf::Camera& camera,
                          const zrf::CullSettings& cullSettings, unsigned int enableMask) override;
    void allParts(zrf::Collection<zrf::Part>* parts) override;
    void updateBoundingBoxesRecursive() override;
    /// The frame set's box over all frames, or a box of zero extent at the origin.
    zrf::BoundingBox boundingBox() const override;
    /// Hits of the current frame's render model only; particle traces are not hit.
    bool rayIntersect(const zrf::RayIntersectSpec& spec, zrf::HitItemCollection* hitItems) override;

    /// Stores the index and updates that frame: derived objects, mode-shape uniforms and the model transform.
    /// An index outside the frames (negative or too large) shows nothing.
    void setFrameIndex(int index);
    int frameIndex() const { return m_frameIndex; }
    void setParticleTraceTime(double time) { m_particleTraceTime = time; }
    double particleTraceTime() const { return m_particleTraceTime; }

    /// Gives every part of the list a transform when it has none and hangs it under the given transform.
    static void addPartsToTransformTree(zrf::Transform* transform, zrf::ModelBasicList* parts);

private:
    XQFrame* CurrentFrame() const;

    zrf::ref<XQFrameSet> m_frameSet;
    int m_frameIndex = 0;
    double m_particleTraceTime = 1.7976931348623157e308;
};

/*
 * Presents one frame of a frame set at a time to a view. setFrameIndex does the main work: it
 * stores the index, has the frame set update that frame, sets the mode-shape uniforms and refills
 * the model transform. The per-frame queries look the frame up again through CurrentFrame and
 * forward to its render model and, except for picking, to its particle traces at the stored time.
 * Without a frame they do nothing or report no hit, while the bounding box comes from the whole
 * frame set.
 */
#include "LibUnstructDisplay/XQOZrfFrameSetModel.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfTransform.h"

#include <cmath>

XQZrfFrameSetModel::XQZrfFrameSetModel(XQFrameSet* frameSet) : m_frameSet(frameSet)
{
    XQ_ASSERT_TEXT(frameSet, "frameSet");
}

XQZrfFrameSetModel::~XQZrfFrameSetModel() = default;

zrf::String XQZrfFrameSetModel::name() const
{
    return zrf::String("FrameSet: %1").arg(m_frameSet.notNull() ? m_frameSet->GetID() : -1);
}

XQFrame* XQZrfFrameSetModel::CurrentFrame() const
{
    // The index is checked here, so the queries below need only test for null. With 5 frames, 0 to
    // 4 give a frame, while -1 and 5 give null.
    if (m_frameSet.isNull() || m_frameIndex < 0 || m_frameIndex >= m_frameSet->GetNumFrames()) {
        return nullptr;
    }
    return m_frameSet->GetFrame(m_frameIndex);
}

void XQZrfFrameSetModel::setFrameIndex(int index)
{
    // Stored before CurrentFrame is called, because that reads the member and not the argument. An
    // index out of range is kept too and is what frameIndex() then returns.
    m_frameIndex = index;
    if (m_frameSet.isNull()) {
        return;
    }
    const bool inRange = index >= 0 && index < m_frameSet->GetNumFrames();
    XQFrame* frame = CurrentFrame();
    if (inRange) {
        // Runs before the factor is read and the frame's models are fetched below, so that both
        // come from the updated frame.
        m_frameSet->UpdateCutIsoParticle(index);
        if (frame && m_frameSet->GetModeShapeUniform()) {
            const float factor = frame->GetModeShapeInterpolationFactor();
            m_frameSet->GetModeShapeUniform()->set(factor);
            const XQFrameGenerator* generator = m_frameSet->GetGenerator();
            // Fringes keep their values unless they follow the mode shape: a factor left from an animation that
            // did would go on scaling them.
            if (m_frameSet->GetModeShapeScalarUniform()) {
                const bool interpolate = generator && generator->GetModeShapeInterpolateScalars();
                // The scalars take the size of the factor without its sign: -0.5 and 0.5 both give
                // 0.5, whereas the uniform set above keeps the sign. A value of 1 leaves them
                // unscaled.
                m_frameSet->GetModeShapeScalarUniform()->set(interpolate ? std::fabs(factor) : 1.0f);
            }
        }
    }
    if (zrf::Transform* modelTransform = m_frameSet->GetModelTransform()) {
        // Cleared even when there is no frame, so an index out of range leaves no parts of the
        // previous frame behind.
        modelTransform->removeAllChildren();
        if (frame) {
            addPartsToTransformTree(modelTransform, frame->GetZrfModel());
            // The trace time is read here, so changing it alone leaves this tree as it is until
            // setFrameIndex runs again.
            addPartsToTransformTree(modelTransform, frame->GetParticleTraceZrfModel(m_particleTraceTime));
        }
    }
}

void XQZrfFrameSetModel::addPartsToTransformTree(zrf::Transform* transform, zrf::ModelBasicList* parts)
{
    if (!transform || !parts) {
        return;
    }
    for (size_t i = 0; i < parts->partCount(); ++i) {
        zrf::Part* part = parts->part(i);
        if (!part->transform()) {
            // The local reference keeps the new transform alive until the part holds it.
            zrf::ref<zrf::Transform> created = new zrf::Transform;
            part->setTransform(created.p());
        }
        transform->addChild(part->transform());
    }
}

void XQZrfFrameSetModel::findVisibleParts(zrf::PartRenderHintCollection* hints, const zrf::Camera& camera,
                                          const zrf::CullSettings& cullSettings, unsigned int enableMask)
{
    XQFrame* frame = CurrentFrame();
    if (!frame) {
        return;
    }
    if (zrf::ModelBasicList* model = frame->GetZrfModel()) {
        model->findVisibleParts(hints, camera, cullSettings, enableMask);
    }
    if (zrf::ModelBasicList* traces = frame->GetParticleTraceZrfModel(m_particleTraceTime)) {
        traces->findVisibleParts(hints, camera, cullSettings, enableMask);
    }
}

void XQZrfFrameSetModel::allParts(zrf::Collection<zrf::Part>* parts)
{
    XQFrame* frame = CurrentFrame();
    if (!frame) {
        return;
    }
    if (zrf::ModelBasicList* model = frame->GetZrfModel()) {
        model->allParts(parts);
    }
    if (zrf::ModelBasicList* traces = frame->GetParticleTraceZrfModel(m_particleTraceTime)) {
        traces->allParts(parts);
    }
}

void XQZrfFrameSetModel::updateBoundingBoxesRecursive()
{
    XQFrame* frame = CurrentFrame();
    if (!frame) {
        return;
    }
    if (zrf::ModelBasicList* model = frame->GetZrfModel()) {
        model->updateBoundingBoxesRecursive();
    }
    if (zrf::ModelBasicList* traces = frame->GetParticleTraceZrfModel(m_particleTraceTime)) {
        traces->updateBoundingBoxesRecursive();
    }
}

zrf::BoundingBox XQZrfFrameSetModel::boundingBox() const
{
    XQBox box;
    if (m_frameSet.notNull() && m_frameSet->GetBoundingBox(&box, false, true, true) && box.IsValid()) {
        return XQZrfConvertApi::toBoundingBox(box);
    }
    zrf::BoundingBox origin;
    origin.add(zrf::Vector3<double>(0.0, 0.0, 0.0));
    return origin;
}

bool XQZrfFrameSetModel::rayIntersect(const zrf::RayIntersectSpec& spec, zrf::HitItemCollection* hitItems)
{
    XQFrame* frame = CurrentFrame();
    zrf::ModelBasicList* model = frame ? frame->GetZrfModel() : nullptr;
    return model ? model->rayIntersect(spec, hitItems) : false;
}

#pragma once

#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector3.h"
#include "LibRender/zrfClipPlaneSet.h"
#include "LibRender/zrfDrawable.h"
#include "LibRender/zrfLabelVisibilityQuery.h"

#include <vector>

namespace zrf {

class Frustum;

// Drawable that draws nothing visible: for each label anchor it probes the frame buffer with one faint,
// depth-tested point and records whether the point survived. Drawn before the labels it answers for.
class DrawableTextDetectVisible : public Drawable, public LabelVisibilityQuery
{
public:
    // maxNumLabelsToDraw: 0 for no limit; otherwise probing stops after that many visible anchors and
    // anchors beyond the (max+1)-th nearest in the frustum are not probed.
    DrawableTextDetectVisible(const std::vector<Vector3<float>>& positions, size_t maxNumLabelsToDraw);
    ~DrawableTextDetectVisible() override;

    void setClipPlaneSet(const ClipPlaneSet* clipPlaneSet);

    void render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState) override;
    void renderFixedFunction(OpenGLContext* oglContext, const MatrixState& matrixState) override;
    void renderImmediateMode(OpenGLContext* oglContext, const MatrixState& matrixState) override;
    void createUploadBufferObjectsGPU(OpenGLContext*) override {}
    void releaseBufferObjectsGPU() override {}
    uint64_t vertexCount() const override { return 0; }
    uint64_t triangleCount() const override { return 0; }
    uint64_t faceCount() const override { return 0; }
    BoundingBox boundingBox() const override { return m_boundingBox; }
    bool rayIntersectCreateDetail(const Ray&, Vector3<double>*, ref<HitDetail>*) const override { return false; }

    // False before the first probe and for an index beyond the anchors.
    bool isLabelVisible(size_t index) const override;

    bool isPointClipped(const Vector3<float>& point, const MatrixState& matrixState) const;
    bool labelAnchorVisible(OpenGLContext* oglContext, Vector3<double> windowCoord, const Vector3<float>& position, bool software) const;

    // Helpers shared with the label drawable.
    // Probe of one anchor: reads 3 x 3 pixels, draws a faint point at the anchor, reads again.
    static bool probeLabelAnchor(OpenGLContext* oglContext, const Vector3<double>& windowCoord, const Vector3<float>& position, bool software);
    // Depth LEQUAL without writes, points offset towards the eye, additive blending.
    static void applyLabelProbeStates(OpenGLContext* oglContext);
    static void restoreLabelProbeStates(OpenGLContext* oglContext, bool software);
    // Eye position and frustum in model coordinates, and the squared distance beyond which anchors are
    // dropped (the largest float when there is no limit or no more anchors than the limit).
    static float labelDistanceThreshold(const std::vector<Vector3<float>>& positions, size_t maxNumLabels, const MatrixState& matrixState,
                                        Vector3<float>* eye, Frustum* frustum);
    // With a label limit, true for an anchor outside the frustum or farther than the threshold.
    static bool isBeyondLabelLimit(const Vector3<float>& anchor, size_t maxNumLabels, const Vector3<float>& eye, const Frustum& frustum, float threshold);
    static bool isLabelPointClipped(const ClipPlaneSet* clipPlaneSet, const Vector3<float>& point, const MatrixState& matrixState);

private:
    void findVisiblePositions(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState);

    std::vector<Vector3<float>> m_positionArr;
    std::vector<bool> m_positionVisibleArr;
    size_t m_maxNumLabelsToDraw;
    BoundingBox m_boundingBox;
    cref<ClipPlaneSet> m_clipPlaneSet;
};

} // namespace zrf

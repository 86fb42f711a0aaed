#pragma once

#include "OrvCore/RefCountedObject.h"

#include <cstddef>
#include <vector>

namespace cmx {

// How a built case animates: its state ids with the default state, frame rate and delays, particle traces,
// mode shapes, an animated cutting plane and whether the animation starts at once. Created by the case
// manager when it builds the case. The largest double marks a frame rate that is not given.
class AnimationSettings : public orv::RefCountedObject
{
public:
    // Nothing animated: no states (default state -1), no frame rate, delays 0, cutting-plane index -1 with
    // 30 frames of distance 2.0.
    AnimationSettings();
    ~AnimationSettings() override;

    std::vector<int> animationStateIds() const;
    // Stores the list; the default state becomes its first id, or -1 for an empty list.
    void setAnimationStateIds(const std::vector<int>& stateIds);
    int defaultStateId() const;
    // -1 without state ids; otherwise the last position of the default state id in the list (0 when the
    // default id is negative or not in the list).
    int defaultFrameIndex() const;

    double defaultFramesPerSecond() const;
    void setDefaultFramesPerSecond(double framesPerSecond);
    // Milliseconds; -1 when the case gives none.
    double firstFrameDelay() const;
    void setFirstFrameDelay(double milliseconds);
    double lastFrameDelay() const;
    void setLastFrameDelay(double milliseconds);

    bool particleTraceAnimation() const;
    void setParticleTraceAnimation(bool on);
    int numParticleTraceSteps() const;
    void setNumParticleTraceSteps(int count);

    // True when the mode-shape frame count is not 0.
    bool modeShapeAnimation() const;
    size_t modeShapeAnimationFrameCount() const;
    void setModeShapeAnimation(size_t frameCount);

    // True when the animated cutting-plane index is not -1.
    bool cuttingPlaneAnimation() const;
    int animatedCuttingPlaneIndex() const;
    void setAnimatedCuttingPlaneIndex(int index);
    int animatedCuttingPlaneFrameCount() const;
    void setAnimatedCuttingPlaneFrameCount(int count);
    double animatedCuttingPlaneFrameDistance() const;
    void setAnimatedCuttingPlaneFrameDistance(double distance);

    bool hasStartAnimation() const;
    void setStartAnimation(bool on);

private:
    std::vector<int> m_stateIds;
    int m_defaultStateId;
    double m_defaultFramesPerSecond;
    double m_firstFrameDelay;
    double m_lastFrameDelay;
    bool m_particleTraceAnimation;
    int m_numParticleTraceSteps;
    size_t m_modeShapeFrameCount;
    int m_cuttingPlaneIndex;
    int m_cuttingPlaneFrameCount;
    double m_cuttingPlaneFrameDistance;
    bool m_startAnimation;
};

} // namespace cmx

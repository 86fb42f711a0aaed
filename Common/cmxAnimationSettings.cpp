/*
 * Holds the playback choices of one case as plain values; nothing here builds frames or checks a
 * value against a model. The state list and its default id change together through one setter, and
 * the default frame is searched for on request. Mode shapes and the cutting plane have no on/off
 * flag of their own: their count and index double as the switch, while particle traces and the
 * immediate start use separate flags.
 */
#include "cmxAnimationSettings.h"

#include <limits>

namespace cmx {

AnimationSettings::AnimationSettings()
    : m_defaultStateId(-1), m_defaultFramesPerSecond(std::numeric_limits<double>::max()), m_firstFrameDelay(0.0),
      m_lastFrameDelay(0.0), m_particleTraceAnimation(false), m_numParticleTraceSteps(0), m_modeShapeFrameCount(0),
      m_cuttingPlaneIndex(-1), m_cuttingPlaneFrameCount(30), m_cuttingPlaneFrameDistance(2.0), m_startAnimation(false)
{
}

AnimationSettings::~AnimationSettings() {}

// Returns a copy, so editing the result changes nothing here; a new list has to go through the
// setter, which also renews the default state.
std::vector<int> AnimationSettings::animationStateIds() const { return m_stateIds; }

void AnimationSettings::setAnimationStateIds(const std::vector<int>& stateIds)
{
    m_stateIds = stateIds;
    m_defaultStateId = stateIds.empty() ? -1 : stateIds.front();
}

int AnimationSettings::defaultStateId() const { return m_defaultStateId; }

// The search runs from the back, so a repeated id gives its last place: for ids 3, 1, 3 the
// default is 3 and the result is 2, not 0.
int AnimationSettings::defaultFrameIndex() const
{
    if (m_stateIds.empty()) return -1;
    if (m_defaultStateId < 0) return 0;
    // i stays one above the index it tests, so the unsigned counter ends at 0 without wrapping.
    for (size_t i = m_stateIds.size(); i > 0; --i)
    {
        if (m_stateIds[i - 1] == m_defaultStateId) return static_cast<int>(i - 1);
    }
    return 0;
}

double AnimationSettings::defaultFramesPerSecond() const { return m_defaultFramesPerSecond; }
void AnimationSettings::setDefaultFramesPerSecond(double framesPerSecond) { m_defaultFramesPerSecond = framesPerSecond; }
double AnimationSettings::firstFrameDelay() const { return m_firstFrameDelay; }
void AnimationSettings::setFirstFrameDelay(double milliseconds) { m_firstFrameDelay = milliseconds; }
double AnimationSettings::lastFrameDelay() const { return m_lastFrameDelay; }
void AnimationSettings::setLastFrameDelay(double milliseconds) { m_lastFrameDelay = milliseconds; }
bool AnimationSettings::particleTraceAnimation() const { return m_particleTraceAnimation; }
void AnimationSettings::setParticleTraceAnimation(bool on) { m_particleTraceAnimation = on; }
int AnimationSettings::numParticleTraceSteps() const { return m_numParticleTraceSteps; }
// Stored unchecked, so readers must cope with zero and negative counts.
void AnimationSettings::setNumParticleTraceSteps(int count) { m_numParticleTraceSteps = count; }
bool AnimationSettings::modeShapeAnimation() const { return m_modeShapeFrameCount != 0; }
size_t AnimationSettings::modeShapeAnimationFrameCount() const { return m_modeShapeFrameCount; }
void AnimationSettings::setModeShapeAnimation(size_t frameCount) { m_modeShapeFrameCount = frameCount; }
bool AnimationSettings::cuttingPlaneAnimation() const { return m_cuttingPlaneIndex != -1; }
int AnimationSettings::animatedCuttingPlaneIndex() const { return m_cuttingPlaneIndex; }
// Only -1 switches the animation off; another negative index still counts as on.
void AnimationSettings::setAnimatedCuttingPlaneIndex(int index) { m_cuttingPlaneIndex = index; }
int AnimationSettings::animatedCuttingPlaneFrameCount() const { return m_cuttingPlaneFrameCount; }
void AnimationSettings::setAnimatedCuttingPlaneFrameCount(int count) { m_cuttingPlaneFrameCount = count; }
double AnimationSettings::animatedCuttingPlaneFrameDistance() const { return m_cuttingPlaneFrameDistance; }
void AnimationSettings::setAnimatedCuttingPlaneFrameDistance(double distance) { m_cuttingPlaneFrameDistance = distance; }
bool AnimationSettings::hasStartAnimation() const { return m_startAnimation; }
void AnimationSettings::setStartAnimation(bool on) { m_startAnimation = on; }

} // namespace cmx

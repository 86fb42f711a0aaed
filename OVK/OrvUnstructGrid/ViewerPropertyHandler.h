#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {

class Color3f;

namespace ug {

class ViewerPropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct ViewerPropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        ANIMATION_FRAMES_PER_SECOND = 0,
        ANIMATION_FIRST_FRAME_DELAY,
        ANIMATION_LAST_FRAME_DELAY,
        NUM_PARTICLE_TRACE_STEPS,
        START_ANIMATION,
        HALO_COLOR,
        CUTTING_PLANE_INDEX_TO_ANIMATE,
        CUTTING_PLANE_NUM_ANIM_FRAMES,
        CUTTING_PLANE_ANIM_PER_FRAME_DISTANCE,
        VIEW_TITLE
    };
};

// The property set of class type "viewer": the defaults a viewer takes when it opens a case (animation
// speed and pauses, trace steps, halo colour, the animated cutting plane, a view title). One getter and one
// setter per key. A getter returns its fallback when the key is absent, and also, with a warning, when the
// stored value has another type than the key's or cannot be used (a number that is not finite, a colour
// with a component outside 0 to 1). A setter stores a value of the key's type. The largest double marks a
// value that is not set.
class ViewerPropertyHandler : public PropertyHandlerBase<ViewerPropertyHandlerKeys, ViewerPropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit ViewerPropertyHandler(PropertySet* propSet);

    // Fallback: the largest double.
    double defaultFramesPerSecond() const;
    void setDefaultFramesPerSecond(double framesPerSecond);
    // Milliseconds; fallback 0.
    int firstFrameDelay() const;
    void setFirstFrameDelay(int milliseconds);
    // Milliseconds; fallback 0.
    int lastFrameDelay() const;
    void setLastFrameDelay(int milliseconds);
    // Fallback -1.
    int numberOfParticleTraceAnimationSteps() const;
    void setNumberOfParticleTraceAnimationSteps(int steps);
    // Fallback false.
    bool hasStartAnimation() const;
    void setStartAnimation(bool start);
    // Fallback: the invalid colour (-1, 0, 0).
    Color3f haloColor() const;
    void setHaloColor(const Color3f& color);
    // Fallback -1.
    int animatedCuttingPlaneIndex() const;
    void setAnimatedCuttingPlaneIndex(int index);
    // Fallback 0.
    int animatedCuttingPlaneNumberOfFrames() const;
    void setAnimatedCuttingPlaneNumberOfFrames(int frames);
    // Fallback: the largest double.
    double animatedCuttingPlaneDistancePerFrame() const;
    void setAnimatedCuttingPlaneDistancePerFrame(double distance);
    // Fallback: the empty string.
    Str viewTitle() const;
    void setViewTitle(const Str& title);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<ViewerPropertyHandlerKeys, ViewerPropertyHandlerPrivate>;

} // namespace ug
} // namespace orv

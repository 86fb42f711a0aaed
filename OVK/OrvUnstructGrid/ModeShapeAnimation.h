#pragma once

#include "OrvCore/PimplPointerHolder.h"

#include <cstddef>

namespace orv {
namespace ug {

class ModeShapeAnimationPrivate;

// How a mode shape is animated: the number of frames, how the displacement factor runs over them and
// whether scalars follow it.
class ModeShapeAnimation
{
public:
    enum InterpolationType : int
    {
        LINEAR = 0,
        SINE = 1
    };
    enum AnimationType : int
    {
        // Zero to the positive peak.
        QUARTER = 0,
        // Zero to the positive peak and back.
        HALF = 1,
        // Through the positive and the negative peak.
        FULL = 2
    };

    // No frames (animation off), scalars interpolated, sine interpolation, full animation.
    ModeShapeAnimation();
    ModeShapeAnimation(const ModeShapeAnimation& other);
    ModeShapeAnimation& operator=(const ModeShapeAnimation& other);
    virtual ~ModeShapeAnimation();

    // 0 switches mode-shape animation off.
    size_t frameCount() const;
    void setFrameCount(size_t frameCount);
    bool interpolateScalars() const;
    void setInterpolateScalars(bool interpolate);
    InterpolationType interpolationMode() const;
    void setInterpolationMode(InterpolationType mode);
    AnimationType animationMode() const;
    void setAnimationMode(AnimationType mode);
    // Back to the four defaults.
    void clear();

private:
    internal::PimplPointerHolder<ModeShapeAnimationPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv

/*
 * Holds the four values that describe a mode shape animation in a private part, which is copied by
 * value. The setters store what they are given without checking it.
 */
#include "OrvUnstructGrid/ModeShapeAnimation.h"

#include "OrvUnstructGrid/ModelSpec_p.h"

namespace orv {
namespace ug {

ModeShapeAnimation::ModeShapeAnimation() : m_pimpl(new ModeShapeAnimationPrivate)
{
}

// Gives the copy a private part of its own, so later changes to one animation do not reach the
// other.
ModeShapeAnimation::ModeShapeAnimation(const ModeShapeAnimation& other) : m_pimpl(new ModeShapeAnimationPrivate(*other.m_pimpl))
{
}

// Copies the values into the existing private part instead of replacing it; assigning an animation
// to itself changes nothing.
ModeShapeAnimation& ModeShapeAnimation::operator=(const ModeShapeAnimation& other)
{
    *m_pimpl = *other.m_pimpl;
    return *this;
}

ModeShapeAnimation::~ModeShapeAnimation()
{
}

size_t ModeShapeAnimation::frameCount() const
{
    return m_pimpl->m_frameCount;
}

void ModeShapeAnimation::setFrameCount(size_t frameCount)
{
    m_pimpl->m_frameCount = frameCount;
}

bool ModeShapeAnimation::interpolateScalars() const
{
    return m_pimpl->m_interpolateScalars;
}

void ModeShapeAnimation::setInterpolateScalars(bool interpolate)
{
    m_pimpl->m_interpolateScalars = interpolate;
}

ModeShapeAnimation::InterpolationType ModeShapeAnimation::interpolationMode() const
{
    return m_pimpl->m_interpolationMode;
}

void ModeShapeAnimation::setInterpolationMode(InterpolationType mode)
{
    m_pimpl->m_interpolationMode = mode;
}

ModeShapeAnimation::AnimationType ModeShapeAnimation::animationMode() const
{
    return m_pimpl->m_animationMode;
}

void ModeShapeAnimation::setAnimationMode(AnimationType mode)
{
    m_pimpl->m_animationMode = mode;
}

// Assigns a freshly made private part, so the defaults are defined in one place and match a new
// object's.
void ModeShapeAnimation::clear()
{
    *m_pimpl = ModeShapeAnimationPrivate();
}

} // namespace ug
} // namespace orv

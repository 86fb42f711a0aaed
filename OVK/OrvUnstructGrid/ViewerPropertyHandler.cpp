/*
 * Gives typed access to the viewer's animation, halo, cutting plane and title properties, which
 * live in a property set. The handler keeps no copies: a getter reads the set anew on each call
 * through valueOr, and a setter writes straight to it through setPropertyValue. Getters do not
 * fail; they return a fallback when there is no usable value. Several fallbacks are chosen to
 * stand apart from ordinary values, so callers have to recognise them before using the result.
 */
#include "OrvUnstructGrid/ViewerPropertyHandler.h"

#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_ViewerProperties.h"

#include <functional>
#include <limits>

namespace orv {
namespace ug {

// The 10 matches the number of cases in the switch below; a new key has to change both.
class ViewerPropertyHandlerPrivate : public PropertyHandlerRecord<ViewerPropertyHandlerPrivate, 10>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = ViewerPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_ViewerProperties::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = ViewerPropertyHandler;
        switch (key)
        {
        case Keys::ANIMATION_FRAMES_PER_SECOND: return XQFxPC_ViewerProperties::ANIMATION_FRAMES_PER_SECOND;
        case Keys::ANIMATION_FIRST_FRAME_DELAY: return XQFxPC_ViewerProperties::ANIMATION_FIRST_FRAME_DELAY;
        case Keys::ANIMATION_LAST_FRAME_DELAY: return XQFxPC_ViewerProperties::ANIMATION_LAST_FRAME_DELAY;
        case Keys::NUM_PARTICLE_TRACE_STEPS: return XQFxPC_ViewerProperties::NUM_PARTICLE_TRACE_STEPS;
        case Keys::START_ANIMATION: return XQFxPC_ViewerProperties::START_ANIMATION;
        case Keys::HALO_COLOR: return XQFxPC_ViewerProperties::HALO_COLOR;
        case Keys::CUTTING_PLANE_INDEX_TO_ANIMATE: return XQFxPC_ViewerProperties::CUTTING_PLANE_INDEX_TO_ANIMATE;
        case Keys::CUTTING_PLANE_NUM_ANIM_FRAMES: return XQFxPC_ViewerProperties::CUTTING_PLANE_NUM_ANIM_FRAMES;
        case Keys::CUTTING_PLANE_ANIM_PER_FRAME_DISTANCE:
            return XQFxPC_ViewerProperties::CUTTING_PLANE_ANIM_PER_FRAME_DISTANCE;
        case Keys::VIEW_TITLE: return XQFxPC_ViewerProperties::VIEW_TITLE;
        // A value without a case asserts and gets the empty definition.
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }

    // The value of key through the reader's read, or fallback when the key is absent, or (with the reader's
    // warning) when its value has another type or is refused: a number that is not finite, a colour with a
    // component outside 0 to 1.
    template <class T, class Read>
    T valueOr(PropertyKey key, T fallback, Read read) const
    {
        // A fresh reader serves each call, so a refusal met for one key does not carry over to the
        // next getter.
        PropertyHandlerReader reader(propertySet());
        T value = fallback;
        // T is deduced from the fallback alone, and the read must accept a pointer to it: -1 gives
        // an int for readInt, whereas a plain 0 with readDouble would not compile. On failure the
        // fallback itself is returned, so whatever a failed read left in value does not matter.
        return std::invoke(read, reader, keys()[key], &value) ? value : fallback;
    }
};

template class PropertyHandlerBase<ViewerPropertyHandlerKeys, ViewerPropertyHandlerPrivate>;

ViewerPropertyHandler::ViewerPropertyHandler(PropertySet* propSet)
    : PropertyHandlerBase(new ViewerPropertyHandlerPrivate(propSet))
{
}

// Without a usable rate the result is the largest finite double, which a caller can tell from a
// stored rate of 0.
double ViewerPropertyHandler::defaultFramesPerSecond() const
{
    return m_pimpl->valueOr(ANIMATION_FRAMES_PER_SECOND, std::numeric_limits<double>::max(),
                            &PropertyHandlerReader::readDouble);
}

// Stored without a check here. As the getter's read refuses numbers that are not finite, an
// infinite rate written here reads back as the getter's fallback.
void ViewerPropertyHandler::setDefaultFramesPerSecond(double framesPerSecond)
{
    setPropertyValue(ANIMATION_FRAMES_PER_SECOND, Variant(framesPerSecond));
}

// A missing delay reads as 0, the same as a stored delay of 0 milliseconds.
int ViewerPropertyHandler::firstFrameDelay() const
{
    return m_pimpl->valueOr(ANIMATION_FIRST_FRAME_DELAY, 0, &PropertyHandlerReader::readInt);
}

void ViewerPropertyHandler::setFirstFrameDelay(int milliseconds)
{
    setPropertyValue(ANIMATION_FIRST_FRAME_DELAY, Variant(milliseconds));
}

int ViewerPropertyHandler::lastFrameDelay() const
{
    return m_pimpl->valueOr(ANIMATION_LAST_FRAME_DELAY, 0, &PropertyHandlerReader::readInt);
}

void ViewerPropertyHandler::setLastFrameDelay(int milliseconds)
{
    setPropertyValue(ANIMATION_LAST_FRAME_DELAY, Variant(milliseconds));
}

// The fallback is -1 and not 0, so that a missing count differs from a stored count of zero steps.
int ViewerPropertyHandler::numberOfParticleTraceAnimationSteps() const
{
    return m_pimpl->valueOr(NUM_PARTICLE_TRACE_STEPS, -1, &PropertyHandlerReader::readInt);
}

void ViewerPropertyHandler::setNumberOfParticleTraceAnimationSteps(int steps)
{
    setPropertyValue(NUM_PARTICLE_TRACE_STEPS, Variant(steps));
}

// False covers both a stored false and a missing or unusable value; the two cannot be told apart
// here.
bool ViewerPropertyHandler::hasStartAnimation() const
{
    return m_pimpl->valueOr(START_ANIMATION, false, &PropertyHandlerReader::readBool);
}

void ViewerPropertyHandler::setStartAnimation(bool start)
{
    setPropertyValue(START_ANIMATION, Variant(start));
}

Color3f ViewerPropertyHandler::haloColor() const
{
    // A red of -1 lies outside the 0 to 1 that the read accepts, so no stored colour can be
    // mistaken for this fallback. Black would not do, as it is a valid halo colour. Callers must
    // test for it before drawing with the result.
    Color3f invalid;
    invalid.r() = -1.0f;
    return m_pimpl->valueOr(HALO_COLOR, invalid, &PropertyHandlerReader::readColor);
}

void ViewerPropertyHandler::setHaloColor(const Color3f& color)
{
    setPropertyValue(HALO_COLOR, Variant(color));
}

// A result of -1 means that no index could be read; 0 would be mistaken for a stored index of 0.
int ViewerPropertyHandler::animatedCuttingPlaneIndex() const
{
    return m_pimpl->valueOr(CUTTING_PLANE_INDEX_TO_ANIMATE, -1, &PropertyHandlerReader::readInt);
}

void ViewerPropertyHandler::setAnimatedCuttingPlaneIndex(int index)
{
    setPropertyValue(CUTTING_PLANE_INDEX_TO_ANIMATE, Variant(index));
}

int ViewerPropertyHandler::animatedCuttingPlaneNumberOfFrames() const
{
    // The frames a count asks for are bounded by the animation that builds them, on the model at hand.
    return m_pimpl->valueOr(CUTTING_PLANE_NUM_ANIM_FRAMES, 0, &PropertyHandlerReader::readInt);
}

void ViewerPropertyHandler::setAnimatedCuttingPlaneNumberOfFrames(int frames)
{
    setPropertyValue(CUTTING_PLANE_NUM_ANIM_FRAMES, Variant(frames));
}

// The largest finite double marks a missing distance, which keeps it apart from a stored 0.0. It
// must be tested for before any arithmetic, since doubling it already overflows to infinity.
double ViewerPropertyHandler::animatedCuttingPlaneDistancePerFrame() const
{
    return m_pimpl->valueOr(CUTTING_PLANE_ANIM_PER_FRAME_DISTANCE, std::numeric_limits<double>::max(),
                            &PropertyHandlerReader::readDouble);
}

void ViewerPropertyHandler::setAnimatedCuttingPlaneDistancePerFrame(double distance)
{
    setPropertyValue(CUTTING_PLANE_ANIM_PER_FRAME_DISTANCE, Variant(distance));
}

// A missing title gives a default-constructed Str, with no warning unless the stored value has
// another type.
Str ViewerPropertyHandler::viewTitle() const
{
    return m_pimpl->valueOr(VIEW_TITLE, Str(), &PropertyHandlerReader::readString);
}

void ViewerPropertyHandler::setViewTitle(const Str& title)
{
    setPropertyValue(VIEW_TITLE, Variant(title));
}

} // namespace ug
} // namespace orv

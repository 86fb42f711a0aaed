/*
 * Carries the state ids and the mode-shape animation between a model specification and a property
 * set. Reading applies each key on its own, so an absent key leaves the matching setting as it
 * was. The animation and interpolation modes are stored as texts, and both directions use the same
 * two text tables, so what is written can be read back. Writing leaves out the animation keys when
 * there are no animation frames.
 */
#include "OrvUnstructGrid/StateSelectionPropertyHandler.h"

#include "OrvUnstructGrid/ModeShapeAnimation.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_StateSelection.h"

#include <algorithm>
#include <array>
#include <limits>

namespace orv {
namespace ug {

// The 5 is the number of PropertyKey values and has to grow with the enum and with the cases in
// keyEnumToPropDef.
class StateSelectionPropertyHandlerPrivate : public PropertyHandlerRecord<StateSelectionPropertyHandlerPrivate, 5>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = StateSelectionPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_StateSelection::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = StateSelectionPropertyHandler;
        switch (key)
        {
        case Keys::STATE_IDS: return XQFxPC_StateSelection::STATE_IDS;
        case Keys::MODE_SHAPE_NUM_FRAMES: return XQFxPC_StateSelection::MODE_SHAPE_NUM_FRAMES;
        case Keys::MODE_SHAPE_ANIMATION_TYPE: return XQFxPC_StateSelection::MODE_SHAPE_ANIMATION_TYPE;
        case Keys::MODE_SHAPE_INTERPOLATION_TYPE: return XQFxPC_StateSelection::MODE_SHAPE_INTERPOLATION_TYPE;
        case Keys::MODE_SHAPE_INTERPOLATE_SCALARS: return XQFxPC_StateSelection::MODE_SHAPE_INTERPOLATE_SCALARS;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

// Placed after the private class because instantiating the base's members needs its full
// definition.
template class PropertyHandlerBase<StateSelectionPropertyHandlerKeys, StateSelectionPropertyHandlerPrivate>;

StateSelectionPropertyHandler::StateSelectionPropertyHandler(PropertySet* propSet)
    : PropertyHandlerBase(new StateSelectionPropertyHandlerPrivate(propSet))
{
}


namespace {

// Texts of ModeShapeAnimation::AnimationType and InterpolationType, by value.
// The texts as values, so that a stored text is compared where the set stores it.
const std::array<Variant, 3>& stateSelectionHandlerAnimationTexts()
{
    // The order is fixed by the enum: applyToModelSpec casts the index found here straight to
    // AnimationType. The last entry also serves as the fallback for unknown texts.
    static const std::array<Variant, 3> texts = {Variant(Str("quarter")), Variant(Str("half")), Variant(Str("full"))};
    return texts;
}

const std::array<Variant, 2>& stateSelectionHandlerInterpolationTexts()
{
    // Indexed like InterpolationType, with "sine" last as the fallback.
    static const std::array<Variant, 2> texts = {Variant(Str("linear")), Variant(Str("sine"))};
    return texts;
}

// The index of the text equal to text (exact comparison, letter case included); the last index, with
// warning logged, when none is.
template <size_t Count>
int stateSelectionHandlerTextIndex(const std::array<Variant, Count>& texts, const Variant& text, const char* warning)
{
    for (size_t i = 0; i < Count; ++i)
    {
        if (texts[i] == text) return static_cast<int>(i);
    }
    // Reached only when no text matched. With the animation texts, "half" returns 1 above, while
    // "Half" comes here and gives 2, which is "full".
    ORV_UG_PROPERTY_HANDLER_WARNING(warning);
    return static_cast<int>(Count - 1);
}

} // namespace

void StateSelectionPropertyHandler::applyToModelSpec(ModelSpec* modelSpec) const
{
    ZRF_ASSERT_RETURN(modelSpec);
    const StateSelectionPropertyHandlerPrivate::KeyTable& keys = m_pimpl->keys();
    PropertyHandlerReader reader(m_pimpl->propertySet());
    // A reference into the specification, so the setters below act on the model's own animation
    // and nothing has to be stored back.
    ModeShapeAnimation& animation = modelSpec->modeShapeAnimation();

    std::vector<int> stateIds;
    // The whole list is replaced, not merged with the earlier ids.
    if (reader.readIntArray(keys[STATE_IDS], &stateIds)) modelSpec->setStateIds(stateIds);
    // A negative count would become a huge unsigned frame count. The frames a count asks for are bounded by
    // the update that builds them, by the memory a frame of the model at hand holds.
    int frameCount = 0;
    if (reader.readIntAtLeast(keys[MODE_SHAPE_NUM_FRAMES], 0, &frameCount))
    {
        // The cast keeps the value, since the read above accepts only counts of 0 or more.
        animation.setFrameCount(static_cast<size_t>(frameCount));
    }
    // A null pointer means there is no text to apply, and the current mode stays. This differs
    // from an unknown text, which does change the mode, to the fallback.
    if (const Variant* text = reader.stored(keys[MODE_SHAPE_ANIMATION_TYPE]))
    {
        animation.setAnimationMode(static_cast<ModeShapeAnimation::AnimationType>(stateSelectionHandlerTextIndex(
            stateSelectionHandlerAnimationTexts(), *text, "Unknown value for MODE_SHAPE_ANIMATION_TYPE.")));
    }
    if (const Variant* text = reader.stored(keys[MODE_SHAPE_INTERPOLATION_TYPE]))
    {
        animation.setInterpolationMode(static_cast<ModeShapeAnimation::InterpolationType>(
            stateSelectionHandlerTextIndex(stateSelectionHandlerInterpolationTexts(), *text,
                                           "Unknown value for MODE_SHAPE_INTERPOLATION_TYPE.")));
    }
    bool interpolateScalars = false;
    // The local false is only a placeholder and is not applied unless the read succeeds.
    if (reader.readBool(keys[MODE_SHAPE_INTERPOLATE_SCALARS], &interpolateScalars))
    {
        animation.setInterpolateScalars(interpolateScalars);
    }
}

void StateSelectionPropertyHandler::buildProperties(const ModelSpec& modelSpec)
{
    // Written before the frame count is tested, so the state ids are stored even without an
    // animation.
    setPropertyValue(STATE_IDS, propertyHandlerIntArray(modelSpec.stateIds()));
    const ModeShapeAnimation& animation = modelSpec.modeShapeAnimation();
    // No frames means no mode-shape animation, so its other settings are not written either.
    if (animation.frameCount() == 0) return;

    const size_t largest = static_cast<size_t>(std::numeric_limits<int>::max());
    // The frame count is a size_t but the property is an int, so it is capped first: 3,000,000,000
    // is written as 2,147,483,647. A bare cast could give a negative number, which
    // applyToModelSpec would skip.
    setPropertyValue(MODE_SHAPE_NUM_FRAMES, Variant(static_cast<int>(std::min(animation.frameCount(), largest))));
    const ModeShapeAnimation::AnimationType animationMode = animation.animationMode();
    // Maps the mode to its place in the text table. A mode that is neither QUARTER nor HALF is
    // written as "full", the same choice that reading makes for an unknown text.
    const size_t animationIndex = animationMode == ModeShapeAnimation::QUARTER ? 0
                                  : animationMode == ModeShapeAnimation::HALF  ? 1
                                                                               : 2;
    setPropertyValue(MODE_SHAPE_ANIMATION_TYPE, stateSelectionHandlerAnimationTexts()[animationIndex]);
    // Everything but LINEAR is written as "sine", again in line with the fallback on reading.
    const size_t interpolationIndex = animation.interpolationMode() == ModeShapeAnimation::LINEAR ? 0 : 1;
    setPropertyValue(MODE_SHAPE_INTERPOLATION_TYPE,
                     stateSelectionHandlerInterpolationTexts()[interpolationIndex]);
    setPropertyValue(MODE_SHAPE_INTERPOLATE_SCALARS, Variant(animation.interpolateScalars()));
}

} // namespace ug
} // namespace orv

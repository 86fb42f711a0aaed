/*
 * Carries mirror settings to and from a property set, with a plane spread over four number keys.
 * Applying first decides from the pass count and the master plane whether mirroring is on at all,
 * and only then reads the rest. Building writes nothing while mirroring is off, then stores the
 * count, the reflection flag and the planes that are valid. Both directions find a plane's
 * coefficients by counting up from its A key, so the order of the key enumeration matters.
 */
#include "OrvUnstructGrid/MirrorSettingsPropertyHandler.h"

#include "OrvUnstructGrid/MirrorSettings.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "OrvCore/Plane.h"

#include "LibUnstructXQFx/Properties/XQFxPC_MirrorSettings.h"

#include <climits>

namespace orv {
namespace ug {

// The 14 matches the enumerators of PropertyKey: one count, three planes of four coefficients and
// the reflection flag.
class MirrorSettingsPropertyHandlerPrivate : public PropertyHandlerRecord<MirrorSettingsPropertyHandlerPrivate, 14>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = MirrorSettingsPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_MirrorSettings::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = MirrorSettingsPropertyHandler;
        switch (key)
        {
        case Keys::NUM_MIRROR_PASSES: return XQFxPC_MirrorSettings::NUM_MIRROR_PASSES;
        case Keys::PLANE_FIRST_A: return XQFxPC_MirrorSettings::PLANE_FIRST_A;
        case Keys::PLANE_FIRST_B: return XQFxPC_MirrorSettings::PLANE_FIRST_B;
        case Keys::PLANE_FIRST_C: return XQFxPC_MirrorSettings::PLANE_FIRST_C;
        case Keys::PLANE_FIRST_D: return XQFxPC_MirrorSettings::PLANE_FIRST_D;
        case Keys::PLANE_SECOND_A: return XQFxPC_MirrorSettings::PLANE_SECOND_A;
        case Keys::PLANE_SECOND_B: return XQFxPC_MirrorSettings::PLANE_SECOND_B;
        case Keys::PLANE_SECOND_C: return XQFxPC_MirrorSettings::PLANE_SECOND_C;
        case Keys::PLANE_SECOND_D: return XQFxPC_MirrorSettings::PLANE_SECOND_D;
        case Keys::PLANE_MASTER_A: return XQFxPC_MirrorSettings::PLANE_MASTER_A;
        case Keys::PLANE_MASTER_B: return XQFxPC_MirrorSettings::PLANE_MASTER_B;
        case Keys::PLANE_MASTER_C: return XQFxPC_MirrorSettings::PLANE_MASTER_C;
        case Keys::PLANE_MASTER_D: return XQFxPC_MirrorSettings::PLANE_MASTER_D;
        case Keys::REFLECTIVE: return XQFxPC_MirrorSettings::REFLECTIVE;
        // Reached only by a value outside the enumeration; after the failed assertion the empty
        // definition is returned.
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

// The one instantiation behind the extern declaration in the header; it has to follow the private
// class, which the base's members use.
template class PropertyHandlerBase<MirrorSettingsPropertyHandlerKeys, MirrorSettingsPropertyHandlerPrivate>;

MirrorSettingsPropertyHandler::MirrorSettingsPropertyHandler(PropertySet* propSet)
    : PropertyHandlerBase(new MirrorSettingsPropertyHandlerPrivate(propSet))
{
}

namespace {

// The plane of the four keys from firstKey on (A, B, C, D) into *plane; false when one of them is absent or
// was skipped.
bool mirrorHandlerReadPlane(PropertyHandlerReader& reader, const MirrorSettingsPropertyHandlerPrivate::KeyTable& keys,
                            int firstKey, Plane* plane)
{
    double coefficients[4] = {0.0, 0.0, 0.0, 0.0};
    bool complete = true;
    // The loop goes on after a missing coefficient, so the remaining keys are still read and
    // checked.
    for (int i = 0; i < 4; ++i)
    {
        // Needs A, B, C and D next to each other in the key table: from PLANE_SECOND_A = 5 the
        // loop reads keys 5 to 8, ending at PLANE_SECOND_D.
        if (!reader.readDouble(keys[firstKey + i], &coefficients[i])) complete = false;
    }
    // The target is written only when complete, so a partial plane never mixes read coefficients
    // with the zeros above.
    if (complete) *plane = Plane(coefficients[0], coefficients[1], coefficients[2], coefficients[3]);
    return complete;
}

} // namespace

void MirrorSettingsPropertyHandler::applyToMirrorSettings(MirrorSettings* mirrorSettings) const
{
    ZRF_ASSERT_RETURN(mirrorSettings);
    const MirrorSettingsPropertyHandlerPrivate::KeyTable& keys = m_pimpl->keys();
    PropertyHandlerReader reader(m_pimpl->propertySet());

    // A negative count is skipped (the settings hold an unsigned count) and does not switch mirroring on. The
    // copies a count asks for are bounded where they are drawn, by what each copy of the model at hand costs.
    int passes = 0;
    // Keeps "absent or skipped" apart from a count of 0, because a present 0 is still stored below
    // when the master plane switches mirroring on.
    const bool hasPasses = reader.readIntAtLeast(keys[NUM_MIRROR_PASSES], 0, &passes);
    Plane master;
    const bool hasMaster = mirrorHandlerReadPlane(reader, keys, PLANE_MASTER_A, &master);
    // D does not count: a master plane switches mirroring on when its normal is not zero.
    const bool masterSwitchesOn = hasMaster && master.isValid();
    // With 2 passes and no master plane mirroring goes on; with 0 passes it takes a master plane
    // such as (1, 0, 0, 5). A master plane (0, 0, 0, 5) has no normal and is not enough.
    if (!(hasPasses && passes > 0) && !masterSwitchesOn)
    {
        // Only the switch changes here; the planes, count and reflection flag in the settings keep
        // their values.
        mirrorSettings->enableMirroring(false);
        return;
    }
    mirrorSettings->enableMirroring(true);

    bool reflective = true;
    // An absent key leaves the current flag alone; the local true is never applied by itself.
    if (reader.readBool(keys[REFLECTIVE], &reflective)) mirrorSettings->setReflective(reflective);
    if (hasPasses) mirrorSettings->setNumberOfMirrorPasses(static_cast<unsigned int>(passes));
    Plane plane;
    // The variable serves both planes, which works because each setter runs only after its own
    // complete read. A complete plane is set even if its normal is zero.
    if (mirrorHandlerReadPlane(reader, keys, PLANE_FIRST_A, &plane)) mirrorSettings->setFirstPlane(plane);
    if (mirrorHandlerReadPlane(reader, keys, PLANE_SECOND_A, &plane)) mirrorSettings->setSecondPlane(plane);
    // Tests hasMaster and not masterSwitchesOn: when passes switched mirroring on, a complete
    // all-zero plane is passed on too, which sets "no master plane".
    if (hasMaster) mirrorSettings->setMasterPlane(master);
}

void MirrorSettingsPropertyHandler::buildProperties(const MirrorSettings& mirrorSettings)
{
    if (!mirrorSettings.isMirrorEnabled()) return;
    const unsigned int passes = mirrorSettings.numberOfMirrorPasses();
    // The key holds an int, so larger unsigned counts are written as INT_MAX.
    setPropertyValue(NUM_MIRROR_PASSES, Variant(passes > static_cast<unsigned int>(INT_MAX) ? INT_MAX
                                                                                            : static_cast<int>(passes)));
    setPropertyValue(REFLECTIVE, Variant(mirrorSettings.isReflective()));
    const Plane planes[] = {mirrorSettings.firstPlane(), mirrorSettings.secondPlane(), mirrorSettings.masterPlane()};
    // Same order as the planes array; index i pairs a plane with its A key.
    const PropertyKey firstKeys[] = {PLANE_FIRST_A, PLANE_SECOND_A, PLANE_MASTER_A};
    for (size_t i = 0; i < 3; ++i)
    {
        // Skips a plane without a normal, such as the default master plane (0, 0, 0, 0), so its
        // four keys are not written.
        if (!planes[i].isValid()) continue;
        const double coefficients[] = {planes[i].A(), planes[i].B(), planes[i].C(), planes[i].D()};
        for (int k = 0; k < 4; ++k)
            setPropertyValue(static_cast<PropertyKey>(firstKeys[i] + k), Variant(coefficients[k]));
    }
}

} // namespace ug
} // namespace orv

#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {
namespace ug {

class MirrorSettings;
class MirrorSettingsPropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct MirrorSettingsPropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        NUM_MIRROR_PASSES = 0,
        PLANE_FIRST_A,
        PLANE_FIRST_B,
        PLANE_FIRST_C,
        PLANE_FIRST_D,
        PLANE_SECOND_A,
        PLANE_SECOND_B,
        PLANE_SECOND_C,
        PLANE_SECOND_D,
        PLANE_MASTER_A,
        PLANE_MASTER_B,
        PLANE_MASTER_C,
        PLANE_MASTER_D,
        REFLECTIVE
    };
};

// The property set of class type "mirror_settings": whether a model is mirrored, the number of passes,
// reflection, and the first, second and master planes, each as the four coefficients of Ax + By + Cz + D = 0.
// A plane is taken only when all four of its keys are present. The handler works on the very set it is given
// and keeps it alive.
class MirrorSettingsPropertyHandler
    : public PropertyHandlerBase<MirrorSettingsPropertyHandlerKeys, MirrorSettingsPropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit MirrorSettingsPropertyHandler(PropertySet* propSet);

    // Applies the set to mirrorSettings (not null, asserted). Mirroring is switched on by a pass count above 0
    // or by a complete master plane whose normal is not zero; otherwise it is switched off and nothing else is
    // read. A negative pass count, values of another type than their key's and coefficients that are not
    // finite are skipped with a warning (a plane missing a coefficient is then not set).
    void applyToMirrorSettings(MirrorSettings* mirrorSettings) const;
    // Writes the settings into the set when mirroring is on, with the valid planes only; otherwise the set is
    // left untouched.
    void buildProperties(const MirrorSettings& mirrorSettings);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<MirrorSettingsPropertyHandlerKeys, MirrorSettingsPropertyHandlerPrivate>;

} // namespace ug
} // namespace orv

#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {
namespace ug {

class ParticleTraceGroup;
class ParticleTraceGroupPropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct ParticleTraceGroupPropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        VISIBLE = 0,
        SEED_POINTS,
        VECTOR_RESULT_ID,
        MAP_SCALAR_RESULT_ID,
        VISUALIZATION_STYLE,
        COLOR,
        RADIUS_SCALE_MODE,
        RADIUS_SCALE_FACTOR,
        POINT_SAMPLING_NUM_PULSES,
        COMET_LENGTH,
        RIBBON_RELATIVE_WIDTH,
        RIBBON_RELATIVE_THICKNESS,
        ARROW_LENGTH
    };
};

// The property set of class type "particle_trace_group": one trace group of a model, its seed points, the
// results it follows and maps, and how its traces are drawn. The handler works on the very set it is given
// and keeps it alive. The class's "id", "description", "show_fringes", "trace_forward" and "trace_backward"
// are never read or written.
class ParticleTraceGroupPropertyHandler
    : public PropertyHandlerBase<ParticleTraceGroupPropertyHandlerKeys, ParticleTraceGroupPropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit ParticleTraceGroupPropertyHandler(PropertySet* propSet);

    // Applies the keys present to group (not null). Texts are compared lower-cased; "arrows" is written by
    // build only and is not read back. Values of another type than their key's (a seed-point array with
    // one element that is not a vector is skipped whole) and values the group refuses are skipped with a
    // warning; the rest applies.
    void applyToParticleTraceGroup(ParticleTraceGroup* group) const;
    // Writes the group's settings into the set.
    void buildProperties(const ParticleTraceGroup& group);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<ParticleTraceGroupPropertyHandlerKeys,
    ParticleTraceGroupPropertyHandlerPrivate>;

} // namespace ug
} // namespace orv

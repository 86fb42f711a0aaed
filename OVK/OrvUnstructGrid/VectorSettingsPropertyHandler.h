#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {
namespace ug {

class VectorSettings;
class VectorSettingsPropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct VectorSettingsPropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        CONTEXT_RESULT_ID = 0,
        SCALE_MODE,
        SCALE_FACTOR,
        COLOR_MODE,
        SINGLE_COLOR,
        CLAMP_MIN_LENGTH,
        CLAMP_MAX_LENGTH,
        FILTER_MIN_LENGTH,
        FILTER_MAX_LENGTH,
        ARROW_SHAFT_RELATIVE_RADIUS,
        ARROW_HEAD_RELATIVE_RADIUS,
        ARROW_HEAD_RELATIVE_LENGTH,
        LOCAL_COORDINATES,
        SHOW_ON_REFERENCED_NODES_ONLY,
        SIMPLE_VECTOR_LINE_WIDTH,
        DRAW_MODE,
        DRAW_SKIPBY,
        DRAW_MAX_COUNT
    };
};

// The property set of class type "vector_settings" of one vector result: scaling, colouring, clamping and
// filtering of the lengths, arrow proportions and drawing. The handler works on the very set it is given and
// keeps it alive; the set is bound to its result by "context_result_id".
class VectorSettingsPropertyHandler
    : public ResultPropertyHandlerBase<VectorSettingsPropertyHandlerKeys, VectorSettingsPropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit VectorSettingsPropertyHandler(PropertySet* propSet);

    // Applies the keys present to settings (not null, asserted). Values of another type than their key's
    // and values the settings refuse are skipped with a warning; the rest applies.
    void applyToVectorSettings(VectorSettings* settings) const;
    // Writes the settings into the set (not the context).
    void buildProperties(const VectorSettings& settings);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<VectorSettingsPropertyHandlerKeys, VectorSettingsPropertyHandlerPrivate>;
extern template class ResultPropertyHandlerBase<VectorSettingsPropertyHandlerKeys,
    VectorSettingsPropertyHandlerPrivate>;

} // namespace ug
} // namespace orv

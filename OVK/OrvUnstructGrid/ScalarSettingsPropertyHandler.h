#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {
namespace ug {

class ScalarSettings;
class ScalarSettingsPropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct ScalarSettingsPropertyHandlerKeys
{
    // Keys of the set, in the order of the container property definitions.
    enum PropertyKey
    {
        CONTEXT_RESULT_ID = 0,
        FILTER_MIN,
        FILTER_MAX,
        NODE_AVERAGE,
        AUTO_RANGE_MODE,
        NUM_CONTOUR_LEVELS,
        CONTOUR_LINES_WIDTH,
        CONTOUR_LINES_COLOR_MODE,
        CONTOUR_LINES_SINGLE_COLOR
    };
};

// The property set of class type "scalar_settings" of one scalar result: filtering, node averaging, the
// automatic range mode and the contour lines. The handler works on the very set it is given and keeps it
// alive; the set is bound to its result by "context_result_id".
class ScalarSettingsPropertyHandler
    : public ResultPropertyHandlerBase<ScalarSettingsPropertyHandlerKeys, ScalarSettingsPropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit ScalarSettingsPropertyHandler(PropertySet* propSet);

    // Applies the keys present to settings (not null, asserted). Values of another type than their key's
    // and values the settings refuse are skipped with a warning; the rest applies.
    void applyToScalarSettings(ScalarSettings* settings) const;
    // Writes the settings into the set (not the context).
    void buildProperties(const ScalarSettings& settings);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<ScalarSettingsPropertyHandlerKeys, ScalarSettingsPropertyHandlerPrivate>;
extern template class ResultPropertyHandlerBase<ScalarSettingsPropertyHandlerKeys,
    ScalarSettingsPropertyHandlerPrivate>;

} // namespace ug
} // namespace orv

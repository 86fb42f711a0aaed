#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {
namespace ug {

class ScalarSettings;
class ColorMapperFilledContoursUniformPropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct ColorMapperFilledContoursUniformPropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        CONTEXT_RESULT_ID = 0,
        RANGE_MIN,
        RANGE_MAX,
        COLOR_SCHEME,
        LOGARITHMIC_SCALE,
        NUM_COLORS,
        LEVEL_COLORS,
        ABOVE_RANGE_COLOR,
        BELOW_RANGE_COLOR,
        UNDEFINED_COLOR,
        UNDEFINED_OPACITY
    };
};

// The property set of class type "color_mapper_filled_contours_uniform": a colour mapper of uniform filled
// contours for one scalar result. The handler works on the very set it is given and keeps it alive; the set
// is bound to its result by "context_result_id".
class ColorMapperFilledContoursUniformPropertyHandler
    : public ResultPropertyHandlerBase<ColorMapperFilledContoursUniformPropertyHandlerKeys,
                                       ColorMapperFilledContoursUniformPropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit ColorMapperFilledContoursUniformPropertyHandler(PropertySet* propSet);

    // Makes the mapper of settings (not null, asserted) uniform filled contours with "num_colors" levels (10
    // when absent or below 1) and applies the keys present: range, colour scheme or custom level colours,
    // logarithmic mapping, the range and undefined colours and the undefined masking. Values of another type
    // than their key's, and values the mapper would refuse (level colours of another count), are skipped
    // with a warning; the rest applies.
    void applyToScalarSettings(ScalarSettings* settings) const;
    // Writes the mapper of settings into the set (not the context): the range only while the automatic
    // range is off, the custom colours only while the scheme is custom.
    void buildProperties(const ScalarSettings& settings);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<ColorMapperFilledContoursUniformPropertyHandlerKeys,
    ColorMapperFilledContoursUniformPropertyHandlerPrivate>;
extern template class ResultPropertyHandlerBase<ColorMapperFilledContoursUniformPropertyHandlerKeys,
    ColorMapperFilledContoursUniformPropertyHandlerPrivate>;

} // namespace ug
} // namespace orv

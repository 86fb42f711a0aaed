#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {
namespace ug {

class ScalarSettings;
class ColorMapperFilledContoursPropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct ColorMapperFilledContoursPropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        CONTEXT_RESULT_ID = 0,
        COLOR_SCHEME,
        LOGARITHMIC_SCALE,
        LEVEL_VALUES,
        LEVEL_COLORS,
        ABOVE_RANGE_COLOR,
        BELOW_RANGE_COLOR,
        UNDEFINED_COLOR,
        UNDEFINED_OPACITY
    };
};

// The property set of class type "color_mapper_filled_contours": a colour mapper of filled contours with
// given level values for one scalar result. The handler works on the very set it is given and keeps it
// alive; the set is bound to its result by "context_result_id".
class ColorMapperFilledContoursPropertyHandler
    : public ResultPropertyHandlerBase<ColorMapperFilledContoursPropertyHandlerKeys,
                                       ColorMapperFilledContoursPropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit ColorMapperFilledContoursPropertyHandler(PropertySet* propSet);

    // Applies the keys present to the mapper of settings (not null, asserted): logarithmic mapping, the
    // levels of "level_values" (at least two; without them the mapper keeps its type), the colour scheme or
    // custom level colours, the range and undefined colours and the undefined masking. Values of another
    // type than their key's, and values the mapper would refuse, are skipped with a warning; the rest
    // applies.
    void applyToScalarSettings(ScalarSettings* settings) const;
    // Writes the mapper of settings into the set (not the context): the level values always, the custom
    // colours only while the scheme is custom.
    void buildProperties(const ScalarSettings& settings);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<ColorMapperFilledContoursPropertyHandlerKeys,
    ColorMapperFilledContoursPropertyHandlerPrivate>;
extern template class ResultPropertyHandlerBase<ColorMapperFilledContoursPropertyHandlerKeys,
    ColorMapperFilledContoursPropertyHandlerPrivate>;

} // namespace ug
} // namespace orv

#include "OrvUnstructGrid/ColorMapperFilledContoursUniformPropertyHandler.h"

#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperFilledContoursUniform.h"

namespace orv {
namespace ug {

class ColorMapperFilledContoursUniformPropertyHandlerPrivate
    : public PropertyHandlerRecord<ColorMapperFilledContoursUniformPropertyHandlerPrivate, 11>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = ColorMapperFilledContoursUniformPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_ColorMapperFilledContoursUniform::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = ColorMapperFilledContoursUniformPropertyHandler;
        switch (key)
        {
        case Keys::CONTEXT_RESULT_ID: return XQFxPC_ColorMapperFilledContoursUniform::CONTEXT_RESULT_ID;
        case Keys::RANGE_MIN: return XQFxPC_ColorMapperFilledContoursUniform::RANGE_MIN;
        case Keys::RANGE_MAX: return XQFxPC_ColorMapperFilledContoursUniform::RANGE_MAX;
        case Keys::COLOR_SCHEME: return XQFxPC_ColorMapperFilledContoursUniform::COLOR_SCHEME;
        case Keys::LOGARITHMIC_SCALE: return XQFxPC_ColorMapperFilledContoursUniform::LOGARITHMIC_SCALE;
        case Keys::NUM_COLORS: return XQFxPC_ColorMapperFilledContoursUniform::NUM_COLORS;
        case Keys::LEVEL_COLORS: return XQFxPC_ColorMapperFilledContoursUniform::LEVEL_COLORS;
        case Keys::ABOVE_RANGE_COLOR: return XQFxPC_ColorMapperFilledContoursUniform::ABOVE_RANGE_COLOR;
        case Keys::BELOW_RANGE_COLOR: return XQFxPC_ColorMapperFilledContoursUniform::BELOW_RANGE_COLOR;
        case Keys::UNDEFINED_COLOR: return XQFxPC_ColorMapperFilledContoursUniform::UNDEFINED_COLOR;
        case Keys::UNDEFINED_OPACITY: return XQFxPC_ColorMapperFilledContoursUniform::UNDEFINED_OPACITY;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

template class PropertyHandlerBase<ColorMapperFilledContoursUniformPropertyHandlerKeys,
                                   ColorMapperFilledContoursUniformPropertyHandlerPrivate>;
template class ResultPropertyHandlerBase<ColorMapperFilledContoursUniformPropertyHandlerKeys,
                                         ColorMapperFilledContoursUniformPropertyHandlerPrivate>;

ColorMapperFilledContoursUniformPropertyHandler::ColorMapperFilledContoursUniformPropertyHandler(PropertySet* propSet)
    : ResultPropertyHandlerBase(new ColorMapperFilledContoursUniformPropertyHandlerPrivate(propSet))
{
}

} // namespace ug
} // namespace orv

#include "OrvUnstructGrid/StateSelectionPropertyHandler.h"

#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_StateSelection.h"

namespace orv {
namespace ug {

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

template class PropertyHandlerBase<StateSelectionPropertyHandlerKeys, StateSelectionPropertyHandlerPrivate>;

StateSelectionPropertyHandler::StateSelectionPropertyHandler(PropertySet* propSet)
    : PropertyHandlerBase(new StateSelectionPropertyHandlerPrivate(propSet))
{
}

} // namespace ug
} // namespace orv

#include "OrvUnstructGrid/ResultSelectionPropertyHandler.h"

#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_ResultSelection.h"

namespace orv {
namespace ug {

class ResultSelectionPropertyHandlerPrivate : public PropertyHandlerRecord<ResultSelectionPropertyHandlerPrivate, 7>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = ResultSelectionPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_ResultSelection::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = ResultSelectionPropertyHandler;
        switch (key)
        {
        case Keys::FRINGES_RESULT_ID: return XQFxPC_ResultSelection::FRINGES_RESULT_ID;
        case Keys::CONTOUR_LINES_RESULT_ID: return XQFxPC_ResultSelection::CONTOUR_LINES_RESULT_ID;
        case Keys::VECTOR_RESULT_IDS: return XQFxPC_ResultSelection::VECTOR_RESULT_IDS;
        case Keys::DISPLACEMENT_RESULT_ID: return XQFxPC_ResultSelection::DISPLACEMENT_RESULT_ID;
        case Keys::TRANSFORMATION_RESULT: return XQFxPC_ResultSelection::TRANSFORMATION_RESULT;
        case Keys::VISIBILITY_RESULT: return XQFxPC_ResultSelection::VISIBILITY_RESULT;
        case Keys::PER_PART_FRINGES_RESULT_IDS: return XQFxPC_ResultSelection::PER_PART_FRINGES_RESULT_IDS;
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

template class PropertyHandlerBase<ResultSelectionPropertyHandlerKeys, ResultSelectionPropertyHandlerPrivate>;

ResultSelectionPropertyHandler::ResultSelectionPropertyHandler(PropertySet* propSet)
    : PropertyHandlerBase(new ResultSelectionPropertyHandlerPrivate(propSet))
{
}

} // namespace ug
} // namespace orv

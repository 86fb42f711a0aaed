#pragma once

#include "OrvUnstructGrid/PropertyHandlerBase.h"

namespace orv {
namespace ug {

class ModelSpec;
class ResultSelectionPropertyHandlerPrivate;

// The key enumeration of the handler below, which names it its own PropertyKey.
struct ResultSelectionPropertyHandlerKeys
{
    // Keys of the set, in the order of the handler's key table.
    enum PropertyKey
    {
        FRINGES_RESULT_ID = 0,
        CONTOUR_LINES_RESULT_ID,
        VECTOR_RESULT_IDS,
        DISPLACEMENT_RESULT_ID,
        TRANSFORMATION_RESULT,
        VISIBILITY_RESULT,
        PER_PART_FRINGES_RESULT_IDS
    };
};

// The property set of class type "result_selection": which results a model shows. The handler works on
// the very set it is given and keeps it alive.
class ResultSelectionPropertyHandler
    : public PropertyHandlerBase<ResultSelectionPropertyHandlerKeys, ResultSelectionPropertyHandlerPrivate>
{
public:
    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit ResultSelectionPropertyHandler(PropertySet* propSet);

    // Applies the keys present to modelSpec (not null, asserted): fringes, contour lines, displacement, the
    // transformation and visibility flags, the vector list (an empty array clears it) and the per-part
    // fringes overrides ("geometry,part,result"; malformed entries are skipped, the others added to the
    // overrides already there). Values of another type than their key's are skipped with a warning.
    void applyToModelSpec(ModelSpec* modelSpec) const;
    // Writes every key from modelSpec, the overrides in ascending geometry index and part id.
    void buildProperties(const ModelSpec& modelSpec);
};

// The base's members are instantiated once, with the handler's private part, in the handler's source file.
extern template class PropertyHandlerBase<ResultSelectionPropertyHandlerKeys, ResultSelectionPropertyHandlerPrivate>;

} // namespace ug
} // namespace orv

#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class PropertySet;
class Str;
class Variant;

namespace ug {

class ResultSelectionPropertyHandlerPrivate;

// The property set of class type "result_selection": which results a model shows. The handler works on
// the very set it is given and keeps it alive.
class ResultSelectionPropertyHandler
{
public:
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

    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit ResultSelectionPropertyHandler(PropertySet* propSet);
    ~ResultSelectionPropertyHandler();
    ResultSelectionPropertyHandler(const ResultSelectionPropertyHandler&) = delete;
    ResultSelectionPropertyHandler& operator=(const ResultSelectionPropertyHandler&) = delete;

    // "result_selection".
    static Str propertySetClassType();
    // True when the set's class type equals propertySetClassType() exactly; no key is looked at.
    static bool isValidPropertySet(const PropertySet& propSet);

    // The value under the key's keyword; invalid when absent.
    Variant propertyValue(PropertyKey key) const;
    // Stores data (of the key's value type, asserted) under the key's keyword.
    void setPropertyValue(PropertyKey key, Variant data);

private:
    internal::PimplPointerHolder<ResultSelectionPropertyHandlerPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv

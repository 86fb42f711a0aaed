#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class PropertySet;
class Str;
class Variant;

namespace ug {

class ScalarSettings;
class ScalarSettingsPropertyHandlerPrivate;

// The property set of class type "scalar_settings" of one scalar result: filtering, node averaging, the
// automatic range mode and the contour lines. The handler works on the very set it is given and keeps it
// alive; the set is bound to its result by "context_result_id".
class ScalarSettingsPropertyHandler
{
public:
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

    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit ScalarSettingsPropertyHandler(PropertySet* propSet);
    ~ScalarSettingsPropertyHandler();
    ScalarSettingsPropertyHandler(const ScalarSettingsPropertyHandler&) = delete;
    ScalarSettingsPropertyHandler& operator=(const ScalarSettingsPropertyHandler&) = delete;

    // "scalar_settings".
    static Str propertySetClassType();
    // True when the set's class type equals propertySetClassType() exactly; no key is looked at.
    static bool isValidPropertySet(const PropertySet& propSet);

    // The value under the key's keyword; invalid when absent.
    Variant propertyValue(PropertyKey key) const;
    // Stores data (of the key's value type, asserted) under the key's keyword.
    void setPropertyValue(PropertyKey key, Variant data);

    // The result id of "context_result_id" into *resultId (not null, asserted); false, with *resultId
    // kept, when the key is absent or not an int.
    bool decodeContext(int* resultId) const;
    void encodeContext(int resultId);

    // Applies the keys present to settings (not null, asserted). Values of another type than their key's
    // and values the settings refuse are skipped with a warning; the rest applies.
    void applyToScalarSettings(ScalarSettings* settings) const;
    // Writes the settings into the set (not the context).
    void buildProperties(const ScalarSettings& settings);

private:
    internal::PimplPointerHolder<ScalarSettingsPropertyHandlerPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv

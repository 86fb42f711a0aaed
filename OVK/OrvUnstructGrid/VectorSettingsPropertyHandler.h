#pragma once

#include "OrvCore/PimplPointerHolder.h"

namespace orv {

class PropertySet;
class Str;
class Variant;

namespace ug {

class VectorSettings;
class VectorSettingsPropertyHandlerPrivate;

// The property set of class type "vector_settings" of one vector result: scaling, colouring, clamping and
// filtering of the lengths, arrow proportions and drawing. The handler works on the very set it is given and
// keeps it alive; the set is bound to its result by "context_result_id".
class VectorSettingsPropertyHandler
{
public:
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

    // propSet: a set of this class type (asserted; callers test isValidPropertySet first).
    explicit VectorSettingsPropertyHandler(PropertySet* propSet);
    ~VectorSettingsPropertyHandler();
    VectorSettingsPropertyHandler(const VectorSettingsPropertyHandler&) = delete;
    VectorSettingsPropertyHandler& operator=(const VectorSettingsPropertyHandler&) = delete;

    // "vector_settings".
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
    void applyToVectorSettings(VectorSettings* settings) const;
    // Writes the settings into the set (not the context).
    void buildProperties(const VectorSettings& settings);

private:
    internal::PimplPointerHolder<VectorSettingsPropertyHandlerPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv

#pragma once

#include "LibCore/zrfVariant.h"

/// Definition of one property of a container property class: the keyword under which a property set stores the
/// value, the value's kind, and the texts for documentation and validation.
///
/// A plain value record that does not own its texts: they are string literals that live for the whole run. Null
/// texts are accepted; null texts with the INVALID kind stand for "no definition".
class XQFxPropDef
{
public:
    /// Stores the six fields unchanged.
    constexpr XQFxPropDef(char const* keyword, zrf::Variant::Type valueType, char const* defaultString,
                          char const* legalValues, char const* description, bool internal)
        : m_keyword(keyword),
          m_valueType(valueType),
          m_defaultString(defaultString),
          m_legalValues(legalValues),
          m_description(description),
          m_internal(internal)
    {
    }

    /// Key of the value in a property set (compared exactly, case included).
    constexpr char const* keyword() const { return m_keyword; }
    /// The kind a property set must hold under the keyword.
    constexpr zrf::Variant::Type valueType() const { return m_valueType; }
    /// Default value as documentation text; empty when none is stated.
    constexpr char const* defaultString() const { return m_defaultString; }
    /// Allowed values separated by ", "; empty when every value of the kind is allowed.
    constexpr char const* legalValues() const { return m_legalValues; }
    /// One paragraph of documentation (may hold HTML markup).
    constexpr char const* description() const { return m_description; }
    /// True for a definition left out of the documentation.
    constexpr bool internal() const { return m_internal; }

private:
    char const* m_keyword;
    zrf::Variant::Type m_valueType;
    char const* m_defaultString;
    char const* m_legalValues;
    char const* m_description;
    bool m_internal;
};

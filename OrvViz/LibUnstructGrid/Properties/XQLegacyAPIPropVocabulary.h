#pragma once

// The fixed vocabulary of legacy properties: the documented class types and the documented properties that
// the documentation directory (XQLegacyAPIPropDocDirectory) is built from.

/// Documentation of one legacy class type. Each text is zero-terminated within its array.
struct XQAPIPropClassDoc
{
    /// Class type that legacy property groups carry.
    int classType;
    /// "XQ_CT_" and the upper-case class name.
    wchar_t token[41];
    /// The two-letter code of the class's property tokens.
    wchar_t classCode[41];
    /// What the group's context integers mean (HTML fragment).
    wchar_t context[401];
    /// What the class's properties are for.
    wchar_t description[501];
};

/// Number of documented class types.
inline constexpr int XQ_API_NUM_PROP_CLASS_DOCS = 27;
/// The documented class types in documentation order (106, the root group 100 and iso volumes 129 have no row).
extern XQAPIPropClassDoc const XQ_API_PROP_CLASS_DOC[XQ_API_NUM_PROP_CLASS_DOCS];

/// One documented legacy property as stored in the vocabulary; the value type follows from the token.
struct XQAPIPropDocEntry
{
    /// Property ID.
    int id;
    /// "XQ_", the type letters, "_", the class code, "_" and the upper-case property name.
    wchar_t const* token;
    /// Free text describing the default value (documentation only, never parsed).
    wchar_t const* defaultValue;
    /// HTML fragment describing the property ("<br>" separates lines).
    wchar_t const* description;
};

/// Number of documented properties.
inline constexpr int XQ_API_NUM_PROP_DOC_ENTRIES = 593;
/// The documented properties in the order the directory adds them.
extern XQAPIPropDocEntry const XQ_API_PROP_DOC_ENTRIES[XQ_API_NUM_PROP_DOC_ENTRIES];

#pragma once

#include "LibCore/zrfString.h"

class XQLegacyPropertyGroupAPI;

namespace zrf {
class XmlDocument;
class XmlElement;
} // namespace zrf

/// Reads the legacy property groups of an older container case: a document whose root
/// "XQPropertyGroupAPICollection" holds one "XQPropertyGroupAPI" element per group (attributes
/// "XQClassType" and "ID", an optional "Contextlist" and "Property" elements with "ID" and "Value").
/// Property tokens are resolved through the legacy property documentation directory. No state.
class XQXQFxLegacyProperties
{
public:
    /// Resets the root (no children or properties, ID 1, class type 100) and adds one child group per
    /// group element of the document. True also when the document holds no collection; false only for a
    /// null root.
    bool CreateProperties(zrf::XmlDocument const& doc, XQLegacyPropertyGroupAPI* root) const;
    /// Appends one value per "Property" child of the group element whose ID is a documented token or a user
    /// property ID (others are skipped). False when the group refuses a new value.
    bool GetPropertyGroup(zrf::XmlElement const* groupElement, XQLegacyPropertyGroupAPI* group) const;
    /// The class type of a name such as "XQ_CT_SCALAR_SETTINGS", else the text read as a decimal integer
    /// (0 when it is no number).
    static int GetClassTypeFromString(zrf::String const& text);
};

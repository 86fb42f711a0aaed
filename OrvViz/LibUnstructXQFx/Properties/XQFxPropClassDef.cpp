/*
 * Checks a property set against a table of definitions and describes each mismatch in words. For
 * every key the validator finds the definition by keyword, then compares the value type, then the
 * list of legal words if there is one. The helpers do the lookup, the list test and the message
 * text, and keep no state between calls.
 */
#include "LibUnstructXQFx/Properties/XQFxPropClassDef.h"

#include <initializer_list>
#include <string>

namespace
{

// Fills %1..%9 in one pass, so that a key or value holding "%n" comes out as it stands instead of taking the
// place of a later placeholder.
zrf::String FillValidationMessage(char const* pattern, std::initializer_list<zrf::String> values)
{
    zrf::String const text(pattern);
    std::wstring result;
    size_t const count = text.size();
    for (size_t i = 0; i < count; ++i)
    {
        wchar_t const unit = text[i];
        // A percent sign at the very end, or one followed by 0 or a non-digit, is ordinary text.
        // Only one digit is read, so %10 means %1 followed by a 0.
        if (unit == L'%' && i + 1 < count && text[i + 1] >= L'1' && text[i + 1] <= L'9')
        {
            size_t const index = static_cast<size_t>(text[i + 1] - L'1');
            // A placeholder without a matching value stays in the message as written.
            if (index < values.size())
            {
                result += (values.begin() + index)->toStdWString();
                // Steps over the digit; the loop's own increment then moves on to the next
                // character.
                ++i;
                continue;
            }
        }
        result.push_back(unit);
    }
    return zrf::String(result);
}

// Returns the first match, or null if there is none or count is 0. The result points into the
// caller's table and is not owned.
XQFxPropDef const* FindDefinitionByKeyword(zrf::String const& key, XQFxPropDef const* const* definitions, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        if (definitions[i] && key == zrf::String(definitions[i]->keyword()))
        {
            return definitions[i];
        }
    }
    return nullptr;
}

// Pieces are trimmed but the value is not, and a legal word cannot itself contain a comma.
bool IsListedLegalValue(zrf::String const& value, char const* legalValues)
{
    for (zrf::String const& piece : zrf::String(legalValues).split(","))
    {
        if (piece.trimmed() == value)
        {
            return true;
        }
    }
    return false;
}

} // namespace

// Returns true only if no key is at fault, so an empty set is valid and absent properties are not
// reported. New messages are appended to what the vector already holds, and a null messages
// pointer asks for the result alone.
bool XQFxValidatePropertySet(zrf::PropertySet const& set, char const* classTypeString,
                             XQFxPropDef const* const* definitions, size_t count,
                             std::vector<zrf::String>* messages)
{
    std::vector<zrf::String> const keys = set.allKeys();
    std::vector<zrf::Variant> const values = set.allValues();
    zrf::String const classType(classTypeString);

    bool valid = true;
    // Key and value are paired by index, and the second bound keeps the access in range if the
    // lists differ in length.
    for (size_t i = 0; i < keys.size() && i < values.size(); ++i)
    {
        zrf::String const& key = keys[i];
        zrf::Variant const& value = values[i];

        zrf::String message;
        XQFxPropDef const* definition = FindDefinitionByKeyword(key, definitions, count);
        // The checks run from unknown key to type to legal value, so a property gives at most one
        // message and the definition is not used while null.
        if (!definition)
        {
            message = FillValidationMessage("Property %1::%2 does not exist.", {classType, key});
        }
        else if (value.type() != definition->valueType())
        {
            message = FillValidationMessage("Property %1::%2 has illegal data type. Type is '%3' but should be '%4'.",
                                            {classType, key, zrf::Variant::typeName(value.type()),
                                             zrf::Variant::typeName(definition->valueType())});
        }
        else if (value.type() == zrf::Variant::STRING && definition->legalValues() &&
                 definition->legalValues()[0] != '\0' && !IsListedLegalValue(value.getString(), definition->legalValues()))
        {
            // The value is read as a string only after its type is known to be STRING. For
            // scale_mode set to abs, the message quotes 'abs' and the legal values 'absolute,
            // relative'.
            message = FillValidationMessage(
                "Property %1::%2 has illegal value. Value is '%3', but legal values are '%4'.",
                {classType, key, value.getString(), zrf::String(definition->legalValues())});
        }
        else
        {
            continue;
        }

        // Reached only by a failed property; the loop goes on, so one call reports every mismatch.
        valid = false;
        if (messages)
        {
            messages->push_back(message);
        }
    }
    return valid;
}

/*
 * Builds an in-memory directory of documentation records for legacy properties from a static entry
 * table and answers lookups on it. Construction runs in two steps: the entries are copied into
 * owned records, then each record's value type and hash key are derived from its token. Lookups
 * scan the records in order and return the first match. One shared constant instance, created on
 * first use, serves outside callers and also the lookup of a token by ID.
 */
#include "LibUnstructGrid/Properties/XQLegacyAPIPropDocDirectory.h"

#include "LibUnstructGrid/Base/XQUtils.h"
#include "LibUnstructGrid/Properties/XQLegacyAPIPropVocabulary.h"

#include <utility>

namespace
{

// Value type named by the type letters of a legacy property token.
XQPropertyType LegacyDocTypeOfLetters(XQString const& letters)
{
    struct LetterType
    {
        wchar_t const* letters;
        XQPropertyType type;
    };
    static constexpr LetterType TYPES[] = {
        {L"PI", XQ_PT_INT},       {L"PF", XQ_PT_FLOAT},      {L"PB", XQ_PT_BOOL},    {L"PV", XQ_PT_VECTOR},
        {L"PM", XQ_PT_MATRIX},    {L"PS", XQ_PT_STRING},     {L"PC", XQ_PT_COLOR},   {L"PR", XQ_PT_RESULT_ID},
        {L"PP", XQ_PT_POINTER},   {L"PN", XQ_PT_POINTER},    {L"PG", XQ_PT_POINTER}, {L"PT", XQ_PT_RGBA_COLOR},
        {L"PA", XQ_PT_PART_ITEM},
    };
    // A null string is answered here, before any comparison with the table's texts.
    if (letters.IsNull())
    {
        return XQ_PT_UNDEFINED;
    }
    for (LetterType const& entry : TYPES)
    {
        if (letters == entry.letters)
        {
            return entry.type;
        }
    }
    return XQ_PT_UNDEFINED;
}

} // namespace

// Init must come first: CreateLookupValues only works on records that are already in the array.
XQLegacyAPIPropDocDirectory::XQLegacyAPIPropDocDirectory()
{
    Init();
    CreateLookupValues();
}

// The array holds plain pointers, so the directory deletes its records itself.
XQLegacyAPIPropDocDirectory::~XQLegacyAPIPropDocDirectory()
{
    for (int i = 0; i < m_properties.GetSize(); ++i)
    {
        delete m_properties[i];
        m_properties[i] = nullptr;
    }
    m_properties.RemoveAll();
}

// The directory owns the new record. Its hash key stays 0 until CreateLookupValues runs, so
// GetPropertyObject cannot be relied on to find it before then.
void XQLegacyAPIPropDocDirectory::Add(int id, XQPropertyType type, XQString token, XQString defaultValue,
                                      XQString description)
{
    auto* record = new XQLegacyAPIPropDoc;
    record->id = id;
    record->type = type;
    record->token = std::move(token);
    record->defaultValue = std::move(defaultValue);
    record->description = std::move(description);
    m_properties.Add(record);
}

void XQLegacyAPIPropDocDirectory::Init()
{
    for (XQAPIPropDocEntry const& entry : XQ_API_PROP_DOC_ENTRIES)
    {
        // The type is left undefined because CreateLookupValues derives it from the token.
        Add(entry.id, XQ_PT_UNDEFINED, XQString(entry.token), XQString(entry.defaultValue),
            XQString(entry.description));
    }
}

void XQLegacyAPIPropDocDirectory::CreateLookupValues()
{
    for (int i = 0; i < m_properties.GetSize(); ++i)
    {
        XQLegacyAPIPropDoc* record = m_properties[i];
        // Starts the scan and drops the prefix; the next call continues from there. For
        // "XQ_PB_PA_VISIBLE" the first piece is "XQ" and the second "PB", which gives XQ_PT_BOOL.
        // Without a second piece the type is undefined.
        record->token.GetFirstToken(L'_');
        bool found = false;
        XQString const letters = record->token.GetNextToken(L'_', &found);
        record->type = found ? LegacyDocTypeOfLetters(letters) : XQ_PT_UNDEFINED;
        record->hashKey = static_cast<int>(XQCreateHashKey(record->token));
    }
}

XQLegacyAPIPropDoc const* XQLegacyAPIPropDocDirectory::GetPropertyObject(XQString const& token) const
{
    // The key must be made and cast exactly as in CreateLookupValues, or equal tokens would not
    // match. An unknown token gives null, and a returned record still belongs to the directory.
    int const hashKey = static_cast<int>(XQCreateHashKey(token));
    for (int i = 0; i < m_properties.GetSize(); ++i)
    {
        XQLegacyAPIPropDoc const* record = m_properties[i];
        // A colliding key alone does not name the property: the text decides.
        if (record->hashKey == hashKey && record->token == token)
        {
            return record;
        }
    }
    return nullptr;
}

XQString XQLegacyAPIPropDocDirectory::GetPropertyTypeAsString(XQPropertyType type) const
{
    switch (type)
    {
    case XQ_PT_INT:
        return XQString(L"Int");
    case XQ_PT_FLOAT:
        return XQString(L"Float");
    case XQ_PT_BOOL:
        return XQString(L"Bool");
    case XQ_PT_VECTOR:
        return XQString(L"Vector");
    case XQ_PT_MATRIX:
        return XQString(L"Matrix");
    case XQ_PT_STRING:
        return XQString(L"String");
    // Both colour types share one name, so the text cannot be turned back into a type.
    case XQ_PT_COLOR:
    case XQ_PT_RGBA_COLOR:
        return XQString(L"Color");
    case XQ_PT_RESULT_ID:
        return XQString(L"ResultID");
    case XQ_PT_POINTER:
        return XQString(L"Pointer");
    case XQ_PT_RAW:
        return XQString(L"Raw data");
    case XQ_PT_PART_ITEM:
        return XQString(L"PartItem");
    case XQ_PT_UNDEFINED:
        break;
    }
    return XQString(L"N/A");
}

// Searches the shared directory rather than this object's own records, and creates it if needed.
// An unknown ID gives "N/A", not an empty string.
XQString XQLegacyAPIPropDocDirectory::GetPropertyToken(int id)
{
    XQLegacyAPIPropDocArray const& records = XQAPIGetLegacyPropDocDirectory()->GetProperties();
    for (int i = 0; i < records.GetSize(); ++i)
    {
        if (records[i]->id == id)
        {
            return records[i]->token;
        }
    }
    return XQString(L"N/A");
}

XQString XQLegacyAPIPropDocDirectory::GetClassTypeToken(int classType)
{
    for (XQAPIPropClassDoc const& row : XQ_API_PROP_CLASS_DOC)
    {
        if (row.classType == classType)
        {
            return XQString(row.token);
        }
    }
    return XQString(L"N/A");
}

// Callers must not delete the returned object, which is static and shared.
XQLegacyAPIPropDocDirectory const* XQAPIGetLegacyPropDocDirectory()
{
    // Constructed once, under the guard of the language's one-time initialisation; a failed construction
    // leaves it unconstructed for the next call.
    static XQLegacyAPIPropDocDirectory const sl_apiProperties;
    return &sl_apiProperties;
}

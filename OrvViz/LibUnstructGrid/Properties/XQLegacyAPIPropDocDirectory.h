#pragma once

#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Properties/XQLegacyAPIPropDoc.h"
#include "LibUnstructGrid/Properties/XQPropertyType.h"

/// The records of a documentation directory, in the order they were added.
using XQLegacyAPIPropDocArray = XQOArray<XQLegacyAPIPropDoc*, XQLegacyAPIPropDoc*>;

/// Documentation directory of the legacy properties: for every documented property ID its token, value type,
/// default text and documentation text, and the tokens of the documented class types.
///
/// One directory exists per process (XQAPIGetLegacyPropDocDirectory); it is built completely on first use and
/// only read afterwards, so its queries are safe from any thread. Lookups are linear scans; token lookups
/// compare precomputed hash keys before the texts.
class XQLegacyAPIPropDocDirectory
{
public:
    /// A directory holding the whole vocabulary (Init, then CreateLookupValues). Prefer the process's directory.
    XQLegacyAPIPropDocDirectory();
    /// Deletes every record.
    ~XQLegacyAPIPropDocDirectory();
    XQLegacyAPIPropDocDirectory(XQLegacyAPIPropDocDirectory const&) = delete;
    XQLegacyAPIPropDocDirectory& operator=(XQLegacyAPIPropDocDirectory const&) = delete;

    /// Appends a record with copies of the texts; no check for a repeated ID or token. The record's type and
    /// hash key are set by the next CreateLookupValues.
    void Add(int id, XQPropertyType type, XQString token, XQString defaultValue, XQString description);
    /// Adds every record of the vocabulary in vocabulary order, each with type XQ_PT_UNDEFINED.
    void Init();
    /// Sets every record's type from the token's second underscore-separated field ("PI", "PF", ...;
    /// XQ_PT_UNDEFINED when it names no type or is missing) and its hash key from the whole token.
    void CreateLookupValues();

    /// Number of records (593 for the vocabulary).
    int GetNumProperties() const { return m_properties.GetSize(); }
    /// The records in the order of addition.
    XQLegacyAPIPropDocArray const& GetProperties() const { return m_properties; }
    /// The first record whose token equals the given one (hash key, then text); null when there is none.
    XQLegacyAPIPropDoc const* GetPropertyObject(XQString const& token) const;
    /// Name of a type code ("Int", "Float", ..., "Color" for both colour types, "Raw data"); "N/A" for others.
    XQString GetPropertyTypeAsString(XQPropertyType type) const;

    /// Token of the first record of the process's directory with the ID (building that directory first if
    /// need be); "N/A" when no record has it.
    static XQString GetPropertyToken(int id);
    /// Token of the documented class type; "N/A" for one without documentation (100, 106, 129, ...).
    static XQString GetClassTypeToken(int classType);

private:
    XQLegacyAPIPropDocArray m_properties;
};

/// The process's documentation directory, built on the first call (also when several threads make it at
/// once) and destroyed at process exit. Every call returns the same object.
XQLegacyAPIPropDocDirectory const* XQAPIGetLegacyPropDocDirectory();

#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Properties/XQPropertyValue.h"

#include <memory>

class XQPropertyGroupIPArray;
class XQPropertyValueIPArray;
class XQResultIDArray;
class XQStringArray;

/// Context integer that has not been set.
inline constexpr int XQ_UNDEFINED_CONTEXT_VALUE = 2147483646;

/// A group of legacy properties: a class type (which kind of settings), an ID that tells groups of one
/// class type apart, context integers naming the item the settings belong to, an ordered list of property
/// values and child groups. Groups form trees held by reference counting: a parent holds one reference
/// of each child.
///
/// Lookups by ID scan the list from its start and take the first match. The typed reads by ID return the
/// caller's default when the first value with the ID holds another type (or a byte count that does not
/// fit the type).
class XQLegacyPropertyGroupAPI : public XQRefCountClass
{
public:
    /// Class type -1, ID -1, no context, properties or children; reference count 0.
    XQLegacyPropertyGroupAPI();
    /// Releases the children in index order, then deletes the property values.
    ~XQLegacyPropertyGroupAPI() override;
    XQLegacyPropertyGroupAPI(XQLegacyPropertyGroupAPI const&) = delete;
    XQLegacyPropertyGroupAPI& operator=(XQLegacyPropertyGroupAPI const&) = delete;

    // ---- Identity ----

    /// The class type (-1 when unset).
    int GetClassType() const { return m_classType; }
    /// Sets the class type and sizes the context for it: 100..129 (not 106) get their count of undefined
    /// context integers; 500 and above an empty context; any other type logs "Unhandled class type" and
    /// gets an empty context.
    void SetClassType(int classType);
    /// The group ID (-1 when unset).
    int GetID() const { return m_id; }
    /// Sets the group ID.
    void SetID(int id) { m_id = id; }
    /// True when the group's ID equals id.
    bool FindID(int id) const { return m_id == id; }

    // ---- Context ----

    /// Number of context integers a class type needs; -1 for 500 and above (any number) and, after
    /// logging "Unhandled class type", for types the table does not cover.
    static int GetNumContextItems(int classType);
    /// Number of context integers the group holds.
    int GetNumContextItems() const { return m_context.GetNumItems(); }
    /// The context becomes count integers, all undefined (negative counts give none).
    void SetNumContextItems(int count);
    /// Sets one context integer; an index outside 0..count-1 changes nothing and gives false.
    bool SetContext(int index, int value);
    /// The context becomes a copy of the array.
    void SetContext(XQIntArray const& context);
    /// The context integers.
    XQIntArray const& GetContext() const { return m_context; }
    /// One context integer; XQ_UNDEFINED_CONTEXT_VALUE for an index outside 0..count-1.
    int GetContext(int index) const;
    /// True when (below class type 500) the count fits the class type and no integer is undefined.
    bool VerifyContext() const;

    // ---- Child groups ----

    /// Number of children.
    int GetNumGroups() const;
    /// The child at an index, or null outside 0..count-1.
    XQLegacyPropertyGroupAPI const* GetGroup(int index) const;
    /// The child at an index, or null outside 0..count-1.
    XQLegacyPropertyGroupAPI* GetGroup(int index);
    /// Appends a child and takes a reference of it; a negative child ID becomes one more than the highest
    /// child ID (0 for the first). False for null.
    bool AddGroup(XQLegacyPropertyGroupAPI* group);
    /// Index of the first child from start on whose ID and class type match (-1 matches any); -1 when
    /// none does or start is not below the count.
    int FindGroup(int id, int classType, int start = 0) const;
    /// Releases and removes every child of the class type; the others keep their order.
    void RemoveAllGroupsOfType(int classType);
    /// Releases every child.
    void DeleteAllGroups();
    /// One more than the highest child ID; 0 without children (or when all child IDs are negative).
    int GetUnusedGroupID() const;

    // ---- Properties ----

    /// Number of property values.
    int GetNumProperties() const;
    /// Number of property values with the ID.
    int GetNumProperties(int id) const;
    /// The value at an index, or null outside 0..count-1.
    XQPropertyValue const* GetProperty(int index) const;
    /// The value at an index, or null outside 0..count-1.
    XQPropertyValue* GetProperty(int index);
    /// The first value with the ID, or null.
    XQPropertyValue const* GetPropertyByID(int id) const;
    /// The first value with the ID, or null.
    XQPropertyValue* GetPropertyByID(int id);
    /// Index of the first value with the ID at or after start, or -1.
    int FindProperty(int id, int start = 0) const;
    /// With reuse and a value of that ID present, that value; otherwise a new untyped value appended.
    XQPropertyValue* AddCreateProperty(int id, bool reuse);
    /// Deletes every property value.
    void DeleteAllProperties();
    /// Prepares room for count more property values, so that adding them reallocates the list once.
    void ReserveProperties(int count);
    /// True for user property IDs: above 49999, and 15900..16000.
    static bool IsUserProperty(int id);

    // Typed adds: with overwrite and a value of the ID present, the first such value takes the new value
    // (and type); otherwise a new value is appended. True on success.
    bool AddInt(int id, int value, bool overwrite);
    bool AddFloat(int id, float value, bool overwrite);
    bool AddBool(int id, bool value, bool overwrite);
    bool AddVector(int id, XQVector const& value, bool overwrite);
    bool AddMatrix4(int id, XQMatrix4 const& value, bool overwrite);
    bool AddString(int id, XQString const& value, bool overwrite);
    bool AddByteColor(int id, XQByteColor const& value, bool overwrite);
    /// From three floats: each times 255 in single precision, truncated, keeping its low 8 bits.
    bool AddByteColor(int id, float const* rgb, bool overwrite);
    bool AddResultID(int id, XQResultID const& value, bool overwrite);
    bool AddPointer(int id, XQRefCountClass* value, bool overwrite);
    bool AddRGBAColor(int id, XQRGBAColor const& value, bool overwrite);
    bool AddPartItem(int id, XQPartItem const& value, bool overwrite);

    // Typed reads by ID: the first value with the ID when it holds the type, else the default.
    int GetIntByID(int id, int def) const;
    float GetFloatByID(int id, float def) const;
    bool GetBoolByID(int id, bool def) const;
    XQVector GetVectorByID(int id, XQVector const& def) const;
    XQMatrix4 GetMatrix4ByID(int id, XQMatrix4 const& def) const;
    XQString GetStringByID(int id, XQString const& def) const;
    XQByteColor GetByteColorByID(int id, XQByteColor const& def) const;
    XQResultID GetResultIDByID(int id, XQResultID def) const;
    XQPartItem GetPartItem(int id, XQPartItem def) const;

    /// Appends one integer value per element, all with the ID; false (nothing added) for null.
    bool AddIntArray(int id, XQIntArray const* values);
    /// Appends one result-ID value per element; false for null.
    bool AddResArray(int id, XQResultIDArray const* values);
    /// Appends one text value per element; false for null.
    bool AddStringArray(int id, XQStringArray const* values);
    /// Collects the values with the ID: integers, and the result ID of result-ID values; false at the
    /// first value of another type (values keeps what was collected). False for null.
    bool GetIntArray(int id, XQIntArray* values) const;
    /// Collects result IDs with the ID: result IDs, and (integer, -1) for integers; false at the first value
    /// of another type. False for null.
    bool GetResArray(int id, XQResultIDArray* values) const;

private:
    // The value that a typed add writes: the first one of the ID with overwrite, else a new one.
    XQPropertyValue* ValueForAdd(int id, bool overwrite);

    int m_classType;
    int m_id;
    std::unique_ptr<XQPropertyValueIPArray> m_properties;
    std::unique_ptr<XQPropertyGroupIPArray> m_groups;
    XQIntArray m_context;
};

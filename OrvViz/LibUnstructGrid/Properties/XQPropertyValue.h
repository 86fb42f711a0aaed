#pragma once

#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQPartItem.h"
#include "LibUnstructGrid/Base/XQRGBAColor.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Properties/XQPropertyType.h"

class XQRefCountClass;

/// One legacy property: a numeric ID, a type code and the value's bytes.
///
/// Every type is kept as a byte array read by the type code (layouts in XQPropertyType). The typed getters
/// check the type code and the byte count and return the type's default value when the value holds
/// something else, so a value read from a file can never be misread. A value of type XQ_PT_POINTER holds
/// one reference of the object it points at; only SetPointer (and copying such a value) creates one.
class XQPropertyValue
{
public:
    /// Value with the ID, type XQ_PT_UNDEFINED and no bytes.
    explicit XQPropertyValue(int id = -1);
    /// A copy (takes its own reference of a held object).
    XQPropertyValue(XQPropertyValue const& other);
    /// Releases a held object.
    virtual ~XQPropertyValue();
    /// Copies ID, type and bytes; a held object of the source gets a reference of the target, one the
    /// target held before is released. Self-assignment changes nothing.
    XQPropertyValue& operator=(XQPropertyValue const& other);
    /// Same ID, type and bytes (pointers: same address).
    bool operator==(XQPropertyValue const& other) const;
    /// Negation of operator==.
    bool operator!=(XQPropertyValue const& other) const { return !(*this == other); }

    /// The property ID.
    int GetID() const { return m_id; }
    /// Sets the property ID.
    void SetID(int id) { m_id = id; }
    /// True when the ID equals id.
    bool FindID(int id) const { return m_id == id; }
    /// The type code.
    XQPropertyType GetPropertyType() const { return m_type; }
    /// Number of value bytes.
    int GetNumDataBytes() const { return m_data.GetNumItems(); }

    /// Releases the object of a pointer value; type and bytes stay (a new value must follow).
    void ReleasePointerData();

    /// The byte buffer (null without bytes); *numBytes (optional) receives the count.
    unsigned char const* GetRawData(int* numBytes = nullptr) const;
    /// Replaces type and bytes with a copy of numBytes bytes. Refused (false, value unchanged) for the
    /// pointer type, whose bytes would stand for an object nobody holds, for a type code outside the table,
    /// a negative count and null data with a positive count.
    bool SetRawData(unsigned char const* data, int numBytes, XQPropertyType type);

    /// Stores an integer (type 1).
    bool SetInt(int value);
    /// Stores a float (type 2).
    bool SetFloat(float value);
    /// Stores a boolean as one byte (type 3).
    bool SetBool(bool value);
    /// Stores a vector (type 4).
    bool SetVector(XQVector const& value);
    /// Stores a matrix (type 5).
    bool SetMatrix4(XQMatrix4 const& value);
    /// Stores a text as 32-bit units with a zero unit (type 6).
    bool SetString(XQString const& value);
    /// Stores a byte colour (type 7).
    bool SetByteColor(XQByteColor const& value);
    /// Stores a result ID (type 8).
    bool SetResultID(XQResultID const& value);
    /// Stores an object pointer (type 9, may be null) and takes a reference of it; storing the pointer the
    /// value already holds changes nothing.
    bool SetPointer(XQRefCountClass* value);
    /// Stores a float colour (type 11).
    bool SetRGBAColor(XQRGBAColor const& value);
    /// Stores a part item (type 12).
    bool SetPartItem(XQPartItem const& value);

    /// The integer; 0 unless the value holds an integer.
    int GetInt() const;
    /// The float; 0 unless the value holds a float.
    float GetFloat() const;
    /// The boolean; false unless the value holds a boolean.
    bool GetBool() const;
    /// The vector; zero unless the value holds a vector.
    XQVector GetVector() const;
    /// The matrix; identity unless the value holds a matrix.
    XQMatrix4 GetMatrix4() const;
    /// The text; empty unless the value holds a text.
    XQString GetString() const;
    /// The byte colour; black unless the value holds one.
    XQByteColor GetByteColor() const;
    /// The result ID; (-1, -1) unless the value holds one.
    XQResultID GetResultID() const;
    /// The object pointer (no reference taken for the caller); null unless the value holds one.
    XQRefCountClass* GetPointer() const;
    /// The float colour; opaque black unless the value holds one.
    XQRGBAColor GetRGBAColor() const;
    /// The part item; the unset item unless the value holds one.
    XQPartItem GetPartItem() const;

    // Checked forms: true and the value when the type code and byte count match, else false and *value
    // unchanged. The plain getters and the groups' reads by ID are built on them.
    bool GetInt(int* value) const;
    bool GetFloat(float* value) const;
    bool GetBool(bool* value) const;
    bool GetVector(XQVector* value) const;
    bool GetMatrix4(XQMatrix4* value) const;
    bool GetString(XQString* value) const;
    bool GetByteColor(XQByteColor* value) const;
    bool GetResultID(XQResultID* value) const;
    bool GetRGBAColor(XQRGBAColor* value) const;
    bool GetPartItem(XQPartItem* value) const;

    /// The value as text for listings ("%d", "%g", "TRUE"/"FALSE", "%e %e %e", "Raw: %d bytes", ...);
    /// "Unknown datatype" for a type code outside the table, "Undefined" for type 0.
    XQString GetAsString() const;
    /// Parses the text form of the container XML for a type. A type outside 0..12 prints "Unknown
    /// property type" on the trace output and gives false; type 10 prints "Property XQ_PT_RAW not supported
    /// in Xml." and gives true; both leave the value unchanged. Type 9 stores an integer or a text.
    bool SetFromString(XQString text, XQPropertyType type);

    /// Number of bytes a value of the type holds; -1 for types of variable size and codes outside the table.
    static int GetFixedDataSize(XQPropertyType type);

private:
    // Releases a held object, then stores the bytes and the type.
    void Store(void const* bytes, int numBytes, XQPropertyType type);
    // True when the value holds the type with the byte count the type needs.
    bool Holds(XQPropertyType type) const;

    int m_id;
    XQPropertyType m_type;
    XQUbyteArray m_data;
};

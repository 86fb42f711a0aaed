/*
 * Keeps one typed value as raw bytes in m_data, with m_type telling how to read them. The typed
 * setters turn their argument into a fixed layout and pass it to Store, which first gives back a
 * held object and then replaces bytes and type. The checked getters test type and byte count
 * before copying bytes out, and the plain getters wrap them with a default. Pointer bytes stand
 * for one counted reference, so code that overwrites m_data has to go through ReleasePointerData
 * first. GetAsString and SetFromString convert between the bytes and blank-separated text.
 */
#include "LibUnstructGrid/Properties/XQPropertyValue.h"

#include "LibCore/zrfTrace.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{

// Fixed at 8 whatever the platform's pointer size, so the byte count of a pointer value is the
// same in 32-bit and 64-bit builds.
constexpr int POINTER_BYTES = 8;
// Five int32 fields take 20 bytes, the item type one and the filler three: 20 + 1 + 3 = 24.
constexpr int PART_ITEM_BYTES = 24;
static_assert(sizeof(void*) <= POINTER_BYTES, "pointer values hold 8 bytes");

// Part item bytes: geometry, part, state, FEM model IDs, item index (int32 each), item type, 3 zero bytes.
void EncodePartItem(XQPartItem const& item, unsigned char* bytes)
{
    int32_t const fields[5] = {item.GetGeometryID(), item.GetPartID(), item.GetStateID(), item.GetFEMModelID(),
                               item.GetItemIndex()};
    std::memcpy(bytes, fields, sizeof(fields));
    // The fields fill bytes 0 to 19, so the item type lands at offset 20.
    bytes[20] = item.GetSubIndex();
    // The filler is set explicitly because operator== compares bytes; leftover stack contents here
    // would make equal items compare unequal.
    bytes[21] = bytes[22] = bytes[23] = 0;
}

XQPartItem DecodePartItem(unsigned char const* bytes)
{
    int32_t fields[5];
    std::memcpy(fields, bytes, sizeof(fields));
    // The constructor takes state, FEM model, geometry, part, while the bytes hold geometry, part,
    // state, FEM model; hence the indices 2, 3, 0, 1.
    return XQPartItem(fields[2], fields[3], fields[0], fields[1], fields[4], bytes[20]);
}

// The tokens of a text split at single blanks: two blanks in a row give an empty token; tokens beyond
// the end are empty.
std::vector<XQString> SplitAtBlanks(XQString const& text, int count)
{
    // The result has exactly count entries, prefilled with empty text, so callers can index all of
    // them even when the text is short. With count 3, "1 2" gives "1", "2", "" and "1  2" gives
    // "1", "", "2".
    std::vector<XQString> tokens(static_cast<size_t>(count), XQString(L""));
    wchar_t const* p = ~text;
    // Stops after count tokens, so further text is ignored: "10 20 30 40" with count 3 yields 10,
    // 20 and 30.
    for (int k = 0; k < count && p; ++k)
    {
        wchar_t const* blank = std::wcschr(p, L' ');
        int const length = blank ? static_cast<int>(blank - p) : static_cast<int>(std::wcslen(p));
        XQString token;
        token.Assign(p, length);
        // A null string is replaced by an empty one, so callers can convert each token without a
        // null check.
        tokens[static_cast<size_t>(k)] = token.IsNull() ? XQString(L"") : token;
        // A null p marks the end of the text and ends the loop; a blank as the last character
        // still leaves one empty token to read.
        p = blank ? blank + 1 : nullptr;
    }
    return tokens;
}

} // namespace

XQPropertyValue::XQPropertyValue(int id)
    : m_id(id)
    , m_type(XQ_PT_UNDEFINED)
{
}

// Members start as an undefined value because the assignment operator calls ReleasePointerData,
// which reads m_type and must not find a pointer type there.
XQPropertyValue::XQPropertyValue(XQPropertyValue const& other)
    : m_id(other.m_id)
    , m_type(XQ_PT_UNDEFINED)
{
    *this = other;
}

XQPropertyValue::~XQPropertyValue()
{
    ReleasePointerData();
}

XQPropertyValue& XQPropertyValue::operator=(XQPropertyValue const& other)
{
    // Without this exit, m_data.Free() below would discard the very bytes that are to be copied.
    if (this == &other)
    {
        return *this;
    }
    // The new reference is taken before the old one is given back: both may name the same object.
    XQRefCountClass* const held = other.GetPointer();
    // The bytes are copied raw further down, without SetPointer, so the target's own reference has
    // to be counted here. For a source that is not a pointer value, held is null.
    XQRefCountClass::SafeAddRef(held);
    // Must run while m_type and m_data still describe the old value, since both decide whether
    // there is an object to release.
    ReleasePointerData();
    m_id = other.m_id;
    m_type = other.m_type;
    m_data.Free();
    if (other.m_data.GetNumItems() > 0)
    {
        m_data.CopyData(other.m_data.GetData(), other.m_data.GetNumItems(), 0);
    }
    return *this;
}

bool XQPropertyValue::operator==(XQPropertyValue const& other) const
{
    // The comparison is by bytes, not by number: float values 0.0 and -0.0 are unequal, and two
    // NaNs with the same bits are equal.
    return m_id == other.m_id && m_type == other.m_type && m_data == other.m_data;
}

void XQPropertyValue::ReleasePointerData()
{
    // A pointer value with any other byte count has no readable address, so there is nothing to
    // release.
    if (m_type != XQ_PT_POINTER || m_data.GetNumItems() != POINTER_BYTES)
    {
        return;
    }
    // Read before the bytes are cleared, as GetPointer takes the address from them. Clearing also
    // comes before the release, so code run by the release that looks at this value sees null.
    XQRefCountClass* const held = GetPointer();
    // The bytes are cleared so that a value left as it is never gives the reference back twice.
    std::memset(m_data.GetData(), 0, POINTER_BYTES);
    XQRefCountClass::SafeRelease(held);
}

// Common end of the setters. The source must not lie inside m_data: releasing a pointer value
// zeroes the buffer, and the buffer may be replaced before the copy. SetRawData makes a temporary
// copy for that reason. A caller storing a new pointer has to add its reference beforehand.
void XQPropertyValue::Store(void const* bytes, int numBytes, XQPropertyType type)
{
    ReleasePointerData();
    if (numBytes > 0)
    {
        // A buffer that is already large enough is reused, so setting values of the same type
        // repeatedly needs no new allocation.
        if (m_data.GetNumAllocated() < numBytes)
        {
            m_data.Alloc(numBytes, -1, true);
        }
        else
        {
            m_data.SetNumItems(numBytes);
        }
        std::memcpy(m_data.GetData(), bytes, static_cast<size_t>(numBytes));
    }
    else
    {
        m_data.Free();
    }
    // Set last, because ReleasePointerData above depends on the old type.
    m_type = type;
}

int XQPropertyValue::GetFixedDataSize(XQPropertyType type)
{
    switch (type)
    {
    case XQ_PT_UNDEFINED:
        return 0;
    case XQ_PT_INT:
    case XQ_PT_FLOAT:
        return 4;
    case XQ_PT_BOOL:
        return 1;
    case XQ_PT_VECTOR:
        return 24;
    case XQ_PT_MATRIX:
        return 128;
    case XQ_PT_COLOR:
        return 3;
    case XQ_PT_RESULT_ID:
        return 8;
    case XQ_PT_POINTER:
        return POINTER_BYTES;
    case XQ_PT_RGBA_COLOR:
        return 16;
    case XQ_PT_PART_ITEM:
        return PART_ITEM_BYTES;
    // Text and raw bytes have no fixed length and share the -1 result with codes outside the
    // table.
    case XQ_PT_STRING:
    case XQ_PT_RAW:
        break;
    }
    return -1;
}

bool XQPropertyValue::Holds(XQPropertyType type) const
{
    // For text and raw bytes the fixed size is -1, which no byte count equals, so this is false
    // for them; GetString therefore does its own check.
    return m_type == type && m_data.GetNumItems() == GetFixedDataSize(type);
}

unsigned char const* XQPropertyValue::GetRawData(int* numBytes) const
{
    if (numBytes)
    {
        *numBytes = m_data.GetNumItems();
    }
    return m_data.GetNumItems() > 0 ? m_data.GetData() : nullptr;
}

bool XQPropertyValue::SetRawData(unsigned char const* data, int numBytes, XQPropertyType type)
{
    // Only the type code and the arguments are checked here, not whether the count suits the type.
    // Three bytes stored as XQ_PT_INT are accepted, but Holds then fails and GetInt gives 0.
    if (type == XQ_PT_POINTER || type < XQ_PT_UNDEFINED || type > XQ_PT_LAST || numBytes < 0 ||
        (numBytes > 0 && !data))
    {
        return false;
    }
    if (numBytes > 0 && m_data.GetNumItems() > 0 && data >= m_data.GetData() && data < m_data.GetData() + m_data.GetNumItems())
    {
        // The source lies in this value's own buffer: copy it first.
        std::vector<unsigned char> copy(data, data + numBytes);
        // The copy also keeps the bytes intact when the old value is a pointer, whose buffer Store
        // zeroes on release.
        Store(copy.data(), numBytes, type);
        return true;
    }
    Store(data, numBytes, type);
    return true;
}

bool XQPropertyValue::SetInt(int value)
{
    Store(&value, 4, XQ_PT_INT);
    return true;
}

bool XQPropertyValue::SetFloat(float value)
{
    Store(&value, 4, XQ_PT_FLOAT);
    return true;
}

bool XQPropertyValue::SetBool(bool value)
{
    unsigned char const byte = value ? 1 : 0;
    Store(&byte, 1, XQ_PT_BOOL);
    return true;
}

bool XQPropertyValue::SetVector(XQVector const& value)
{
    double const xyz[3] = {value.x, value.y, value.z};
    Store(xyz, sizeof(xyz), XQ_PT_VECTOR);
    return true;
}

bool XQPropertyValue::SetMatrix4(XQMatrix4 const& value)
{
    double elements[16];
    // GetAsArray and SetFromArray in GetMatrix4 use the same element order, so the stored order
    // needs no conversion here.
    value.GetAsArray(elements);
    Store(elements, sizeof(elements), XQ_PT_MATRIX);
    return true;
}

bool XQPropertyValue::SetString(XQString const& value)
{
    int const length = value.Length();
    // One extra unit, already zero, becomes the terminator. "Ab" gives 3 units and 12 bytes; an
    // empty text still stores 4 bytes.
    std::vector<uint32_t> units(static_cast<size_t>(length) + 1, 0u);
    wchar_t const* text = ~value;
    for (int i = 0; i < length; ++i)
    {
        // Widening to 32 bits keeps the stored layout independent of the size of wchar_t, which
        // differs between platforms.
        units[static_cast<size_t>(i)] = static_cast<uint32_t>(text[i]);
    }
    Store(units.data(), 4 * (length + 1), XQ_PT_STRING);
    return true;
}

bool XQPropertyValue::SetByteColor(XQByteColor const& value)
{
    unsigned char const rgb[3] = {value.r, value.g, value.b};
    Store(rgb, 3, XQ_PT_COLOR);
    return true;
}

bool XQPropertyValue::SetResultID(XQResultID const& value)
{
    int32_t const ids[2] = {value.GetResultID(), value.GetSectionID()};
    Store(ids, sizeof(ids), XQ_PT_RESULT_ID);
    return true;
}

bool XQPropertyValue::SetPointer(XQRefCountClass* value)
{
    // The type test matters for null: GetPointer also gives null for an integer value, and without
    // the test SetPointer(nullptr) would leave that integer in place. After ReleasePointerData the
    // stored address is null, so setting the same object again does take a new reference.
    if (m_type == XQ_PT_POINTER && m_data.GetNumItems() == POINTER_BYTES && GetPointer() == value)
    {
        return true;
    }
    // Counted before Store releases the old object, so an object kept alive only through the old
    // one survives the switch.
    XQRefCountClass::SafeAddRef(value);
    // Zeroed first so that, where a pointer has 4 bytes, the other 4 are defined and equal
    // pointers compare equal byte by byte.
    unsigned char bytes[POINTER_BYTES] = {};
    std::memcpy(bytes, &value, sizeof(value));
    Store(bytes, POINTER_BYTES, XQ_PT_POINTER);
    return true;
}

bool XQPropertyValue::SetRGBAColor(XQRGBAColor const& value)
{
    float const rgba[4] = {value.r, value.g, value.b, value.a};
    Store(rgba, sizeof(rgba), XQ_PT_RGBA_COLOR);
    return true;
}

bool XQPropertyValue::SetPartItem(XQPartItem const& value)
{
    unsigned char bytes[PART_ITEM_BYTES];
    EncodePartItem(value, bytes);
    Store(bytes, PART_ITEM_BYTES, XQ_PT_PART_ITEM);
    return true;
}

bool XQPropertyValue::GetInt(int* value) const
{
    if (!value || !Holds(XQ_PT_INT))
    {
        return false;
    }
    std::memcpy(value, m_data.GetData(), 4);
    return true;
}

bool XQPropertyValue::GetFloat(float* value) const
{
    if (!value || !Holds(XQ_PT_FLOAT))
    {
        return false;
    }
    std::memcpy(value, m_data.GetData(), 4);
    return true;
}

bool XQPropertyValue::GetBool(bool* value) const
{
    if (!value || !Holds(XQ_PT_BOOL))
    {
        return false;
    }
    *value = m_data[0] != 0;
    return true;
}

bool XQPropertyValue::GetVector(XQVector* value) const
{
    if (!value || !Holds(XQ_PT_VECTOR))
    {
        return false;
    }
    double xyz[3];
    std::memcpy(xyz, m_data.GetData(), sizeof(xyz));
    value->Set(xyz[0], xyz[1], xyz[2]);
    return true;
}

bool XQPropertyValue::GetMatrix4(XQMatrix4* value) const
{
    if (!value || !Holds(XQ_PT_MATRIX))
    {
        return false;
    }
    double elements[16];
    std::memcpy(elements, m_data.GetData(), sizeof(elements));
    value->SetFromArray(elements);
    return true;
}

bool XQPropertyValue::GetString(XQString* value) const
{
    int const numBytes = m_data.GetNumItems();
    // The length varies, so only whole 4-byte units are required. A text value without bytes
    // passes and gives an empty text, as the loop below then reads nothing.
    if (!value || m_type != XQ_PT_STRING || numBytes % 4 != 0)
    {
        return false;
    }
    // The text ends at the first zero unit or with the bytes, whichever comes first.
    int const numUnits = numBytes / 4;
    // One unit longer than the stored text and filled with zeros, so the result is terminated even
    // when the bytes hold no zero unit.
    std::vector<wchar_t> text(static_cast<size_t>(numUnits) + 1, L'\0');
    unsigned char const* bytes = m_data.GetData();
    for (int i = 0; i < numUnits; ++i)
    {
        uint32_t unit;
        // Copied rather than read through a cast pointer, since the byte buffer promises no
        // alignment for 32-bit access.
        std::memcpy(&unit, bytes + 4 * i, 4);
        if (unit == 0)
        {
            break;
        }
        text[static_cast<size_t>(i)] = static_cast<wchar_t>(unit);
    }
    *value = XQString(text.data());
    return true;
}

bool XQPropertyValue::GetByteColor(XQByteColor* value) const
{
    if (!value || !Holds(XQ_PT_COLOR))
    {
        return false;
    }
    value->Set(m_data[0], m_data[1], m_data[2]);
    return true;
}

bool XQPropertyValue::GetResultID(XQResultID* value) const
{
    if (!value || !Holds(XQ_PT_RESULT_ID))
    {
        return false;
    }
    int32_t ids[2];
    std::memcpy(ids, m_data.GetData(), sizeof(ids));
    value->Set(ids[0], ids[1]);
    return true;
}

bool XQPropertyValue::GetRGBAColor(XQRGBAColor* value) const
{
    if (!value || !Holds(XQ_PT_RGBA_COLOR))
    {
        return false;
    }
    float rgba[4];
    std::memcpy(rgba, m_data.GetData(), sizeof(rgba));
    value->Set(rgba[0], rgba[1], rgba[2], rgba[3]);
    return true;
}

bool XQPropertyValue::GetPartItem(XQPartItem* value) const
{
    if (!value || !Holds(XQ_PT_PART_ITEM))
    {
        return false;
    }
    *value = DecodePartItem(m_data.GetData());
    return true;
}

// This and the plain getters below preset a default and ignore the result of the checked form,
// which leaves the variable untouched when the type or byte count does not match.
int XQPropertyValue::GetInt() const
{
    int value = 0;
    GetInt(&value);
    return value;
}

float XQPropertyValue::GetFloat() const
{
    float value = 0.0f;
    GetFloat(&value);
    return value;
}

bool XQPropertyValue::GetBool() const
{
    bool value = false;
    GetBool(&value);
    return value;
}

XQVector XQPropertyValue::GetVector() const
{
    XQVector value;
    GetVector(&value);
    return value;
}

XQMatrix4 XQPropertyValue::GetMatrix4() const
{
    XQMatrix4 value;
    GetMatrix4(&value);
    return value;
}

XQString XQPropertyValue::GetString() const
{
    XQString value(L"");
    GetString(&value);
    return value;
}

XQByteColor XQPropertyValue::GetByteColor() const
{
    XQByteColor value;
    GetByteColor(&value);
    return value;
}

XQResultID XQPropertyValue::GetResultID() const
{
    XQResultID value;
    GetResultID(&value);
    return value;
}

XQRefCountClass* XQPropertyValue::GetPointer() const
{
    if (!Holds(XQ_PT_POINTER))
    {
        return nullptr;
    }
    XQRefCountClass* value = nullptr;
    std::memcpy(&value, m_data.GetData(), sizeof(value));
    return value;
}

XQRGBAColor XQPropertyValue::GetRGBAColor() const
{
    XQRGBAColor value;
    GetRGBAColor(&value);
    return value;
}

XQPartItem XQPropertyValue::GetPartItem() const
{
    XQPartItem value;
    GetPartItem(&value);
    return value;
}

XQString XQPropertyValue::GetAsString() const
{
    // Values whose bytes do not fit their type code render through the checked getters' defaults.
    switch (m_type)
    {
    case XQ_PT_UNDEFINED:
        return XQString(L"Undefined");
    case XQ_PT_INT:
        return XQString::Make(GetInt());
    case XQ_PT_FLOAT:
        return XQString::Make(GetFloat());
    case XQ_PT_BOOL:
        return XQString(m_data.GetNumItems() > 0 && m_data[0] != 0 ? L"TRUE" : L"FALSE");
    case XQ_PT_VECTOR:
    {
        XQVector const v = GetVector();
        return XQString::MakeForm("%e %e %e", v.x, v.y, v.z);
    }
    case XQ_PT_MATRIX:
    {
        double e[16];
        GetMatrix4().GetAsArray(e);
        // The text ends in a blank. Reading it back is unaffected, since SplitAtBlanks stops after
        // 16 tokens.
        return XQString::MakeForm("%e %e %e %e %e %e %e %e %e %e %e %e %e %e %e %e ", e[0], e[1], e[2], e[3], e[4],
                                  e[5], e[6], e[7], e[8], e[9], e[10], e[11], e[12], e[13], e[14], e[15]);
    }
    case XQ_PT_STRING:
        return GetString();
    case XQ_PT_COLOR:
    {
        XQByteColor const c = GetByteColor();
        return XQString::MakeForm("%d %d %d", c.r, c.g, c.b);
    }
    case XQ_PT_RESULT_ID:
    {
        XQResultID const id = GetResultID();
        return XQString::MakeForm("%d %d", id.GetResultID(), id.GetSectionID());
    }
    case XQ_PT_POINTER:
    {
        uintptr_t const address = reinterpret_cast<uintptr_t>(GetPointer());
        // Only the low 32 bits of the address are printed, so on a 64-bit platform the text does
        // not identify the object uniquely.
        return XQString::MakeForm("%x", static_cast<unsigned int>(address & 0xFFFFFFFFu));
    }
    case XQ_PT_RAW:
        return XQString::MakeForm("Raw: %d bytes", m_data.GetNumItems());
    case XQ_PT_RGBA_COLOR:
    {
        XQRGBAColor const c = GetRGBAColor();
        return XQString::MakeForm("%f %f  %f %f", c.r, c.g, c.b, c.a);
    }
    case XQ_PT_PART_ITEM:
    {
        XQPartItem const item = GetPartItem();
        return XQString::MakeForm("%d %d %d %d %d %d", item.GetPartID(), item.GetGeometryID(), item.GetStateID(),
                                  item.GetFEMModelID(), item.GetItemIndex(), static_cast<int>(item.GetSubIndex()));
    }
    }
    return XQString(L"Unknown datatype");
}

bool XQPropertyValue::SetFromString(XQString text, XQPropertyType type)
{
    if (type < XQ_PT_UNDEFINED || type > XQ_PT_LAST)
    {
        zrf::Trace::show(zrf::String("Unknown property type"));
        return false;
    }
    switch (type)
    {
    case XQ_PT_UNDEFINED:
        // Succeeds without touching the value: a type or bytes held before the call stay as they
        // were.
        return true;
    case XQ_PT_RAW:
        zrf::Trace::show(zrf::String("Property XQ_PT_RAW not supported in Xml."));
        return true;
    case XQ_PT_INT:
        return SetInt(text.AsInt(0));
    case XQ_PT_FLOAT:
        return SetFloat(text.AsFloat(0.0f));
    case XQ_PT_BOOL:
        return SetBool(text.AsBool(false));
    case XQ_PT_VECTOR:
    {
        std::vector<XQString> const t = SplitAtBlanks(text, 3);
        return SetVector(XQVector(t[0].AsFloat(0.0f), t[1].AsFloat(0.0f), t[2].AsFloat(0.0f)));
    }
    case XQ_PT_MATRIX:
    {
        std::vector<XQString> const t = SplitAtBlanks(text, 16);
        double elements[16];
        for (int k = 0; k < 16; ++k)
        {
            elements[k] = t[static_cast<size_t>(k)].AsFloat(0.0f);
        }
        XQMatrix4 m;
        m.SetFromArray(elements);
        return SetMatrix4(m);
    }
    case XQ_PT_STRING:
        return SetString(text);
    case XQ_PT_COLOR:
    {
        std::vector<XQString> const t = SplitAtBlanks(text, 3);
        // Masking keeps the low byte, so components outside 0 to 255 wrap instead of saturating:
        // 300 becomes 44 and -1 becomes 255.
        return SetByteColor(XQByteColor(static_cast<unsigned char>(t[0].AsInt(0) & 0xFF),
                                        static_cast<unsigned char>(t[1].AsInt(0) & 0xFF),
                                        static_cast<unsigned char>(t[2].AsInt(0) & 0xFF)));
    }
    case XQ_PT_RESULT_ID:
    {
        std::vector<XQString> const t = SplitAtBlanks(text, 1);
        wchar_t const* blank = std::wcschr(~text, L' ');
        XQString const rest(blank ? blank + 1 : L"");
        // The section ID is read from everything after the first blank, with -1 as its fallback,
        // the section of an unset result ID. "7 3" gives (7, 3).
        return SetResultID(XQResultID(t[0].AsInt(0), rest.AsInt(-1)));
    }
    case XQ_PT_POINTER:
        // Pointers cannot be stored as text: a number comes back as an integer, anything else as a text.
        if (text.IsNumber(false))
        {
            return SetInt(text.AsInt(0));
        }
        return SetString(text);
    case XQ_PT_RGBA_COLOR:
    {
        std::vector<XQString> const t = SplitAtBlanks(text, 4);
        return SetRGBAColor(XQRGBAColor(t[0].AsFloat(0.0f), t[1].AsFloat(0.0f), t[2].AsFloat(0.0f), t[3].AsFloat(0.0f)));
    }
    case XQ_PT_PART_ITEM:
    {
        std::vector<XQString> const t = SplitAtBlanks(text, 6);
        // Text order: part, geometry, state, FEM model, item index, item type.
        return SetPartItem(XQPartItem(t[2].AsInt(0), t[3].AsInt(0), t[1].AsInt(0), t[0].AsInt(0), t[4].AsInt(0),
                                      static_cast<unsigned char>(t[5].AsInt(0) & 0xFF)));
    }
    }
    // Not reached for codes that passed the range check, since each of them returns inside the
    // switch.
    return false;
}

/*
 * Holds the settings of one item as a list of typed values with integer IDs, plus child groups and
 * context integers saying what the settings apply to. Typed adds go through ValueForAdd, which
 * picks or appends a value, and then through SetValue, which stores into it. Typed reads go
 * through GetPropertyByID and ValueOr, which falls back to the caller's default. An ID may occur
 * several times; that is how the array adds store lists and how CollectProperties gathers them
 * again. SetClassType resets the context, so it must come before SetContext and VerifyContext.
 */
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"

#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Properties/XQPropertyGroupIPArray.h"
#include "LibUnstructGrid/Properties/XQPropertyValueIPArray.h"

#include <cmath>

namespace
{

// The caller passes its own location, so the log entry points at the method that met the class
// type and not at this helper. The message text is built only when the logger exists and lets
// errors through.
void ReportUnhandledClassType(zrf::CodeLocation const& location)
{
    zrf::Logger* logger = ZRF_LOGGER("orv.zrf.unstruct");
    if (logger && logger->level() >= zrf::Logger::LEVEL_ERROR)
    {
        logger->error(zrf::String("Unhandled class type"), location);
    }
}

// One float channel as a byte: times 255 in single precision, truncated toward zero, low 8 bits.
unsigned char ChannelToByte(float channel)
{
    // Truncation and the low-8-bit mask mean that values outside 0..1 wrap and are not clamped:
    // 0.5 gives 127.5 and so 127, 1.1 gives 280 and so 24, and -0.1 gives -25 and so 231.
    float const scaled = channel * 255.0f;
    // Converting a NaN, an infinity or a float outside the int range to int is undefined in C++,
    // so these inputs end here with 0. The bound is written as 2147483648.0f because the largest
    // int has no exact float form.
    if (!std::isfinite(scaled) || scaled >= 2147483648.0f || scaled <= -2147483648.0f)
    {
        return 0;
    }
    return static_cast<unsigned char>(static_cast<int>(scaled) & 0xFF);
}

// Stores value in the property (when there is one) through the setter.
template <class Setter, class T>
bool SetValue(XQPropertyValue* target, Setter setter, T const& value)
{
    // The null test covers AddCreateProperty refusing to append to a full list; the add then
    // reports false and does not dereference null.
    return target && (target->*setter)(value);
}

// The property's value read through the getter, or def when there is no property or it holds another type.
template <class T>
T ValueOr(XQPropertyValue const* value, bool (XQPropertyValue::*getter)(T*) const, T const& def)
{
    // A failed getter leads to def and not to result, so anything the getter may have written
    // before failing does not reach the caller.
    T result = def;
    return value && (value->*getter)(&result) ? result : def;
}

// Adds the count items as properties of one ID through add(i); false at the first that fails.
template <class Add>
bool AddEach(int count, Add add)
{
    // Stops at the first failure without undoing earlier additions: if item 2 of 5 fails, items 0
    // and 1 stay in the list. A count of 0 succeeds.
    for (int i = 0; i < count; ++i)
    {
        if (!add(i))
        {
            return false;
        }
    }
    return true;
}

// Replaces values by the properties of the ID, each appended by append(property, values); false when one
// cannot be.
template <class Array, class Append>
bool CollectProperties(XQLegacyPropertyGroupAPI const& group, int id, Array* values, Append append)
{
    if (!values)
    {
        return false;
    }
    // Old contents go first, so a group without the ID gives an empty array and true.
    values->SetNumItems(0);
    // Each search resumes just after the last hit, which keeps list order and visits every value
    // once. With IDs 7, 9, 7 and a search for 7, i takes 0, then 2, then -1 and the loop ends.
    for (int i = group.FindProperty(id, 0); i >= 0; i = group.FindProperty(id, i + 1))
    {
        if (!append(*group.GetProperty(i), values))
        {
            return false;
        }
    }
    return true;
}

} // namespace

// Both lists exist from construction on, and the other methods dereference them without a null
// test. The starting -1 for class type and ID is also the wildcard in FindGroup, so unset groups
// cannot be singled out by searching for -1.
XQLegacyPropertyGroupAPI::XQLegacyPropertyGroupAPI()
    : m_classType(-1)
    , m_id(-1)
    , m_properties(std::make_unique<XQPropertyValueIPArray>())
    , m_groups(std::make_unique<XQPropertyGroupIPArray>())
{
}

// The explicit order releases children before the context and the values; by declaration order
// alone the context would go first. The body must stay in this source file, where the two list
// types, only forward-declared in the header, are complete.
XQLegacyPropertyGroupAPI::~XQLegacyPropertyGroupAPI()
{
    m_groups.reset();
    m_context.Free();
    m_properties.reset();
}

void XQLegacyPropertyGroupAPI::SetClassType(int classType)
{
    m_classType = classType;
    // Old context values are lost even when the type is set to the same number again. Type 111,
    // for example, leaves five undefined integers that SetContext must fill.
    if (classType >= 100 && classType <= 129 && classType != 106)
    {
        SetNumContextItems(GetNumContextItems(classType));
        return;
    }
    // Types from 500 up skip the log entry because they may carry any number of context integers;
    // the caller sizes the context itself.
    if (classType < 500)
    {
        ReportUnhandledClassType(ZRF_CODE_LOCATION);
    }
    m_context.Free();
}

int XQLegacyPropertyGroupAPI::GetNumContextItems(int classType)
{
    if (classType >= 500)
    {
        return -1;
    }
    switch (classType)
    {
    case 100:
    case 101:
    case 102:
    case 103:
    case 105:
    case 107:
    case 114:
    case 120:
    case 127:
    case 128:
        return 1;
    case 108:
    case 109:
    case 123:
    case 124:
    case 126:
        return 3;
    case 110:
    case 119:
        return 4;
    case 111:
        return 5;
    default:
        break;
    }
    // Covers the types in range that are not listed above, such as 104, 112 or 129, with two
    // integers. 106 fails this test and ends in the log entry and -1.
    if (classType >= 100 && classType <= 129 && classType != 106)
    {
        return 2;
    }
    ReportUnhandledClassType(ZRF_CODE_LOCATION);
    return -1;
}

void XQLegacyPropertyGroupAPI::SetNumContextItems(int count)
{
    if (count <= 0)
    {
        m_context.Free();
        return;
    }
    m_context.Alloc(count, -1, true);
    for (int i = 0; i < count; ++i)
    {
        // Filling all slots with the undefined marker makes VerifyContext fail until every one of
        // them has been set.
        m_context[i] = XQ_UNDEFINED_CONTEXT_VALUE;
    }
}

bool XQLegacyPropertyGroupAPI::SetContext(int index, int value)
{
    if (index < 0 || index >= m_context.GetNumItems())
    {
        return false;
    }
    m_context[index] = value;
    return true;
}

void XQLegacyPropertyGroupAPI::SetContext(XQIntArray const& context)
{
    // Without this test, passing the group's own GetContext() would free the array before it is
    // copied and lose the context.
    if (&context == &m_context)
    {
        return;
    }
    m_context.Free();
    if (context.GetNumItems() > 0)
    {
        m_context.CopyData(context.GetData(), context.GetNumItems(), 0);
    }
}

int XQLegacyPropertyGroupAPI::GetContext(int index) const
{
    if (index < 0 || index >= m_context.GetNumItems())
    {
        return XQ_UNDEFINED_CONTEXT_VALUE;
    }
    return m_context[index];
}

bool XQLegacyPropertyGroupAPI::VerifyContext() const
{
    // For an uncovered type below 500 the expected count is -1, which no array size equals, so the
    // result is false and the lookup logs an error. An empty context of a type from 500 up passes.
    if (m_classType < 500 && m_context.GetNumItems() != GetNumContextItems(m_classType))
    {
        return false;
    }
    for (int i = 0; i < m_context.GetNumItems(); ++i)
    {
        if (m_context[i] == XQ_UNDEFINED_CONTEXT_VALUE)
        {
            return false;
        }
    }
    return true;
}

int XQLegacyPropertyGroupAPI::GetNumGroups() const
{
    return m_groups->GetSize();
}

XQLegacyPropertyGroupAPI const* XQLegacyPropertyGroupAPI::GetGroup(int index) const
{
    return index >= 0 && index < m_groups->GetSize() ? m_groups->GetAt(index) : nullptr;
}

XQLegacyPropertyGroupAPI* XQLegacyPropertyGroupAPI::GetGroup(int index)
{
    return index >= 0 && index < m_groups->GetSize() ? m_groups->GetAt(index) : nullptr;
}

bool XQLegacyPropertyGroupAPI::AddGroup(XQLegacyPropertyGroupAPI* group)
{
    if (!group)
    {
        return false;
    }
    // The ID is chosen before the group joins the list, so only the existing children count: with
    // child IDs 0 and 4 the new one gets 5. A non-negative ID is kept as it is, even if another
    // child has it.
    if (group->GetID() < 0)
    {
        group->SetID(GetUnusedGroupID());
    }
    m_groups->Add(group);
    return true;
}

int XQLegacyPropertyGroupAPI::FindGroup(int id, int classType, int start) const
{
    int const count = m_groups->GetSize();
    if (start < 0)
    {
        start = 0;
    }
    for (int i = start; i < count; ++i)
    {
        XQLegacyPropertyGroupAPI const* group = m_groups->GetAt(i);
        // The two filters combine, so id 3 with classType -1 finds any child with ID 3. Passing
        // the last result plus 1 as start walks through all matches.
        if (group && (id == -1 || group->GetID() == id) && (classType == -1 || group->GetClassType() == classType))
        {
            return i;
        }
    }
    return -1;
}

void XQLegacyPropertyGroupAPI::RemoveAllGroupsOfType(int classType)
{
    // Going backwards keeps the indices still to be visited valid, since a removal shifts only the
    // entries behind it.
    for (int i = m_groups->GetSize() - 1; i >= 0; --i)
    {
        XQLegacyPropertyGroupAPI const* group = m_groups->GetAt(i);
        if (group && group->GetClassType() == classType)
        {
            m_groups->RemoveAt(i, 1, true);
        }
    }
}

void XQLegacyPropertyGroupAPI::DeleteAllGroups()
{
    m_groups->RemoveAll();
}

int XQLegacyPropertyGroupAPI::GetUnusedGroupID() const
{
    int highest = -1;
    for (int i = 0; i < m_groups->GetSize(); ++i)
    {
        XQLegacyPropertyGroupAPI const* group = m_groups->GetAt(i);
        if (group && group->GetID() > highest)
        {
            highest = group->GetID();
        }
    }
    // Adding 1 to the largest int would overflow, so in that case the highest ID itself is
    // returned, which a child already uses.
    return highest == 2147483647 ? highest : highest + 1;
}

int XQLegacyPropertyGroupAPI::GetNumProperties() const
{
    return m_properties->GetSize();
}

int XQLegacyPropertyGroupAPI::GetNumProperties(int id) const
{
    int count = 0;
    for (int i = 0; i < m_properties->GetSize(); ++i)
    {
        XQPropertyValue const* value = m_properties->GetAt(i);
        if (value && value->GetID() == id)
        {
            ++count;
        }
    }
    return count;
}

XQPropertyValue const* XQLegacyPropertyGroupAPI::GetProperty(int index) const
{
    return index >= 0 && index < m_properties->GetSize() ? m_properties->GetAt(index) : nullptr;
}

XQPropertyValue* XQLegacyPropertyGroupAPI::GetProperty(int index)
{
    return index >= 0 && index < m_properties->GetSize() ? m_properties->GetAt(index) : nullptr;
}

XQPropertyValue const* XQLegacyPropertyGroupAPI::GetPropertyByID(int id) const
{
    // FindProperty's -1 for a missing ID falls outside the range that GetProperty accepts and so
    // becomes null.
    return GetProperty(FindProperty(id, 0));
}

XQPropertyValue* XQLegacyPropertyGroupAPI::GetPropertyByID(int id)
{
    return GetProperty(FindProperty(id, 0));
}

int XQLegacyPropertyGroupAPI::FindProperty(int id, int start) const
{
    if (start < 0)
    {
        start = 0;
    }
    for (int i = start; i < m_properties->GetSize(); ++i)
    {
        XQPropertyValue const* value = m_properties->GetAt(i);
        if (value && value->GetID() == id)
        {
            return i;
        }
    }
    return -1;
}

XQPropertyValue* XQLegacyPropertyGroupAPI::AddCreateProperty(int id, bool reuse)
{
    if (reuse)
    {
        XQPropertyValue* existing = GetPropertyByID(id);
        if (existing)
        {
            return existing;
        }
    }
    if (m_properties->GetSize() == 2147483647)
    {
        return nullptr;
    }
    // The list takes the new value over and deletes it with the group or in DeleteAllProperties,
    // so callers must not delete the returned pointer or keep it beyond that.
    auto* value = new XQPropertyValue(id);
    m_properties->Add(value);
    return value;
}

void XQLegacyPropertyGroupAPI::DeleteAllProperties()
{
    m_properties->RemoveAll();
}

void XQLegacyPropertyGroupAPI::ReserveProperties(int count)
{
    // The list's growth step becomes the expected count: the next growth makes room for all of them.
    m_properties->SetSize(m_properties->GetSize(), count > 0 ? count : 0);
}

bool XQLegacyPropertyGroupAPI::IsUserProperty(int id)
{
    // Both ends of the low range belong to it: 15900 and 16000 are user IDs, 15899 and 16001 are
    // not. The high range begins at 50000.
    return id > 49999 || (id >= 15900 && id <= 16000);
}

XQPropertyValue* XQLegacyPropertyGroupAPI::ValueForAdd(int id, bool overwrite)
{
    return AddCreateProperty(id, overwrite);
}

bool XQLegacyPropertyGroupAPI::AddInt(int id, int value, bool overwrite)
{
    return SetValue(ValueForAdd(id, overwrite), &XQPropertyValue::SetInt, value);
}

bool XQLegacyPropertyGroupAPI::AddFloat(int id, float value, bool overwrite)
{
    return SetValue(ValueForAdd(id, overwrite), &XQPropertyValue::SetFloat, value);
}

bool XQLegacyPropertyGroupAPI::AddBool(int id, bool value, bool overwrite)
{
    return SetValue(ValueForAdd(id, overwrite), &XQPropertyValue::SetBool, value);
}

bool XQLegacyPropertyGroupAPI::AddVector(int id, XQVector const& value, bool overwrite)
{
    return SetValue(ValueForAdd(id, overwrite), &XQPropertyValue::SetVector, value);
}

bool XQLegacyPropertyGroupAPI::AddMatrix4(int id, XQMatrix4 const& value, bool overwrite)
{
    return SetValue(ValueForAdd(id, overwrite), &XQPropertyValue::SetMatrix4, value);
}

bool XQLegacyPropertyGroupAPI::AddString(int id, XQString const& value, bool overwrite)
{
    return SetValue(ValueForAdd(id, overwrite), &XQPropertyValue::SetString, value);
}

bool XQLegacyPropertyGroupAPI::AddByteColor(int id, XQByteColor const& value, bool overwrite)
{
    return SetValue(ValueForAdd(id, overwrite), &XQPropertyValue::SetByteColor, value);
}

bool XQLegacyPropertyGroupAPI::AddByteColor(int id, float const* rgb, bool overwrite)
{
    if (!rgb)
    {
        return false;
    }
    return AddByteColor(id, XQByteColor(ChannelToByte(rgb[0]), ChannelToByte(rgb[1]), ChannelToByte(rgb[2])), overwrite);
}

bool XQLegacyPropertyGroupAPI::AddResultID(int id, XQResultID const& value, bool overwrite)
{
    return SetValue(ValueForAdd(id, overwrite), &XQPropertyValue::SetResultID, value);
}

bool XQLegacyPropertyGroupAPI::AddPointer(int id, XQRefCountClass* value, bool overwrite)
{
    return SetValue(ValueForAdd(id, overwrite), &XQPropertyValue::SetPointer, value);
}

bool XQLegacyPropertyGroupAPI::AddRGBAColor(int id, XQRGBAColor const& value, bool overwrite)
{
    return SetValue(ValueForAdd(id, overwrite), &XQPropertyValue::SetRGBAColor, value);
}

bool XQLegacyPropertyGroupAPI::AddPartItem(int id, XQPartItem const& value, bool overwrite)
{
    return SetValue(ValueForAdd(id, overwrite), &XQPropertyValue::SetPartItem, value);
}

int XQLegacyPropertyGroupAPI::GetIntByID(int id, int def) const
{
    // Only the first value with the ID is tried, here and in the reads below. If it is a float,
    // the result is def even when an integer with the same ID follows.
    return ValueOr<int>(GetPropertyByID(id), &XQPropertyValue::GetInt, def);
}

float XQLegacyPropertyGroupAPI::GetFloatByID(int id, float def) const
{
    return ValueOr<float>(GetPropertyByID(id), &XQPropertyValue::GetFloat, def);
}

bool XQLegacyPropertyGroupAPI::GetBoolByID(int id, bool def) const
{
    return ValueOr<bool>(GetPropertyByID(id), &XQPropertyValue::GetBool, def);
}

XQVector XQLegacyPropertyGroupAPI::GetVectorByID(int id, XQVector const& def) const
{
    return ValueOr<XQVector>(GetPropertyByID(id), &XQPropertyValue::GetVector, def);
}

XQMatrix4 XQLegacyPropertyGroupAPI::GetMatrix4ByID(int id, XQMatrix4 const& def) const
{
    return ValueOr<XQMatrix4>(GetPropertyByID(id), &XQPropertyValue::GetMatrix4, def);
}

XQString XQLegacyPropertyGroupAPI::GetStringByID(int id, XQString const& def) const
{
    return ValueOr<XQString>(GetPropertyByID(id), &XQPropertyValue::GetString, def);
}

XQByteColor XQLegacyPropertyGroupAPI::GetByteColorByID(int id, XQByteColor const& def) const
{
    return ValueOr<XQByteColor>(GetPropertyByID(id), &XQPropertyValue::GetByteColor, def);
}

XQResultID XQLegacyPropertyGroupAPI::GetResultIDByID(int id, XQResultID def) const
{
    return ValueOr<XQResultID>(GetPropertyByID(id), &XQPropertyValue::GetResultID, def);
}

XQPartItem XQLegacyPropertyGroupAPI::GetPartItem(int id, XQPartItem def) const
{
    return ValueOr<XQPartItem>(GetPropertyByID(id), &XQPropertyValue::GetPartItem, def);
}

bool XQLegacyPropertyGroupAPI::AddIntArray(int id, XQIntArray const* values)
{
    // Overwrite must be false: with true, each element would replace the first value of the ID,
    // and 3, 5, 8 would end as a single 8. Values already stored under the ID stay in front of the
    // new ones.
    return values && AddEach(values->GetNumItems(), [&](int i) { return AddInt(id, (*values)[i], false); });
}

bool XQLegacyPropertyGroupAPI::AddResArray(int id, XQResultIDArray const* values)
{
    return values && AddEach(values->GetNumItems(), [&](int i) { return AddResultID(id, values->Get(i), false); });
}

bool XQLegacyPropertyGroupAPI::AddStringArray(int id, XQStringArray const* values)
{
    return values && AddEach(values->GetNumItems(), [&](int i) { return AddString(id, (*values)[i], false); });
}

bool XQLegacyPropertyGroupAPI::GetIntArray(int id, XQIntArray* values) const
{
    return CollectProperties(*this, id, values, [](XQPropertyValue const& value, XQIntArray* out) {
        int integer = 0;
        XQResultID resultID;
        // Integers are tried first, then result IDs, of which just the GetResultID() number is
        // kept.
        if (value.GetInt(&integer))
        {
            out->AddGrow(integer);
            return true;
        }
        if (value.GetResultID(&resultID))
        {
            out->AddGrow(resultID.GetResultID());
            return true;
        }
        return false;
    });
}

bool XQLegacyPropertyGroupAPI::GetResArray(int id, XQResultIDArray* values) const
{
    return CollectProperties(*this, id, values, [](XQPropertyValue const& value, XQResultIDArray* out) {
        int integer = 0;
        XQResultID resultID;
        if (value.GetResultID(&resultID))
        {
            out->AddGrow(resultID);
            return true;
        }
        if (value.GetInt(&integer))
        {
            // An integer 12 becomes (12, -1), so lists stored by AddIntArray can be read as result
            // IDs too; GetIntArray turns the pair back into 12.
            out->AddGrow(XQResultID(integer, -1));
            return true;
        }
        return false;
    });
}

/*
 * Checks a value that carries an ID, a type code and the bytes of its content. Setters replace
 * type and bytes together, and getters return a default unless both the type and the byte count
 * fit. Pointers are the special case: the value holds a reference to the object, which has to be
 * given back once on every change, copy or destruction. The remaining tests cover comparison and
 * the conversion to and from text, including odd input.
 */
#include "LibUnstructGrid/Properties/XQPropertyValue.h"

#include "LibUnstructGrid/Base/XQRefCountClass.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

// Counts destroyed Held objects, so a test can tell that the last release really deleted one.
int g_deletedObjects = 0;

class Held : public XQRefCountClass
{
public:
    ~Held() override { ++g_deletedObjects; }
};

// One value of every storable type, with the ID 10 + type code.
void FillAllTypes(std::vector<XQPropertyValue>* values)
{
    XQMatrix4 m;
    for (int k = 0; k < 16; ++k)
    {
        // Gives each element a different value, so that swapped positions show up; element 5 is
        // 2.5 - 3.0 = -0.5.
        m.GetData()[k] = 0.5 * k - 3.0;
    }
    values->clear();
    // The tests address the values by these positions, so a new type belongs at the end, along
    // with its byte count in the expected sizes.
    values->resize(11);
    (*values)[0].SetInt(-17);
    (*values)[1].SetFloat(2.5f);
    (*values)[2].SetBool(true);
    (*values)[3].SetVector(XQVector(1.0, -2.0, 3.25));
    (*values)[4].SetMatrix4(m);
    (*values)[5].SetString(XQString(L"text \u00e9\u4e2d"));
    (*values)[6].SetByteColor(XQByteColor(255, 128, 1));
    (*values)[7].SetResultID(XQResultID(7, 3));
    (*values)[8].SetRGBAColor(XQRGBAColor(0.25f, 0.5f, 0.75f, 1.0f));
    (*values)[9].SetPartItem(XQPartItem(3, 4, 1, 2, 5, 6));
    unsigned char const raw[5] = {1, 2, 3, 4, 5};
    (*values)[10].SetRawData(raw, 5, XQ_PT_RAW);
    for (XQPropertyValue& v : *values)
    {
        // Comes after the setters because the ID is derived from the type they set.
        v.SetID(10 + v.GetPropertyType());
    }
}

} // namespace

TEST(XQPropertyValue, NewValueIsUndefined)
{
    XQPropertyValue value(4);
    EXPECT_EQ(value.GetID(), 4);
    EXPECT_EQ(value.GetPropertyType(), XQ_PT_UNDEFINED);
    EXPECT_EQ(value.GetNumDataBytes(), 0);
    // Starts at -1 to show that the count is written even when there are no data.
    int n = -1;
    EXPECT_EQ(value.GetRawData(&n), nullptr);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(value.GetAsString(), XQString(L"Undefined"));
}

TEST(XQPropertyValue, EveryTypeStoresItsBytesAndReadsBack)
{
    std::vector<XQPropertyValue> values;
    FillAllTypes(&values);
    // The string has 7 characters plus a terminating zero, each stored in 4 bytes. The vector
    // takes 3 and the matrix 16 doubles, the result ID 2 and the part item 6 ints, the RGBA colour
    // 4 floats.
    int const expectedBytes[] = {4, 4, 1, 24, 128, 4 * 8, 3, 8, 16, 24, 5};
    for (size_t i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ(values[i].GetNumDataBytes(), expectedBytes[i]) << "type " << values[i].GetPropertyType();
    }
    EXPECT_EQ(values[0].GetInt(), -17);
    EXPECT_EQ(values[1].GetFloat(), 2.5f);
    EXPECT_TRUE(values[2].GetBool());
    EXPECT_EQ(values[3].GetVector(), XQVector(1.0, -2.0, 3.25));
    EXPECT_EQ(values[4].GetMatrix4().Get(5), -0.5);
    EXPECT_EQ(values[5].GetString(), XQString(L"text \u00e9\u4e2d"));
    EXPECT_EQ(values[6].GetByteColor(), XQByteColor(255, 128, 1));
    EXPECT_EQ(values[7].GetResultID(), XQResultID(7, 3));
    EXPECT_EQ(values[8].GetRGBAColor(), XQRGBAColor(0.25f, 0.5f, 0.75f, 1.0f));
    XQPartItem const item = values[9].GetPartItem();
    EXPECT_EQ(item.GetStateID(), 3);
    EXPECT_EQ(item.GetFEMModelID(), 4);
    EXPECT_EQ(item.GetGeometryID(), 1);
    EXPECT_EQ(item.GetPartID(), 2);
    EXPECT_EQ(item.GetItemIndex(), 5);
    EXPECT_EQ(item.GetSubIndex(), 6);
    // Stored order: geometry, part, state, FEM model, item index, item type.
    int fields[5];
    // Copies the bytes out, since the raw data need not be aligned for int. Five of the six stored
    // ints are read.
    std::memcpy(fields, values[9].GetRawData(), sizeof(fields));
    EXPECT_EQ(fields[0], 1);
    EXPECT_EQ(fields[1], 2);
    EXPECT_EQ(fields[2], 3);
    EXPECT_EQ(fields[3], 4);
    EXPECT_EQ(values[10].GetAsString(), XQString(L"Raw: 5 bytes"));

    XQPropertyValue empty(1);
    empty.SetString(XQString(L""));
    // An empty string still stores its terminating zero, which sets it apart from a value without
    // data.
    EXPECT_EQ(empty.GetNumDataBytes(), 4);
    EXPECT_EQ(empty.GetString(), XQString(L""));
    EXPECT_EQ(empty.GetAsString(), XQString(L""));
}

TEST(XQPropertyValue, MismatchedReadsGiveDefaults)
{
    std::vector<XQPropertyValue> values;
    FillAllTypes(&values);
    // Reads each value through the getters of the other types. Its own type is skipped, as it
    // would return the stored content.
    for (XQPropertyValue const& v : values)
    {
        XQPropertyType const t = v.GetPropertyType();
        if (t != XQ_PT_INT)
        {
            EXPECT_EQ(v.GetInt(), 0) << t;
        }
        if (t != XQ_PT_FLOAT)
        {
            EXPECT_EQ(v.GetFloat(), 0.0f) << t;
        }
        if (t != XQ_PT_BOOL)
        {
            EXPECT_FALSE(v.GetBool()) << t;
        }
        if (t != XQ_PT_VECTOR)
        {
            EXPECT_EQ(v.GetVector(), XQVector()) << t;
        }
        if (t != XQ_PT_MATRIX)
        {
            EXPECT_EQ(v.GetMatrix4(), XQMatrix4()) << t;
        }
        if (t != XQ_PT_STRING)
        {
            EXPECT_EQ(v.GetString(), XQString(L"")) << t;
        }
        if (t != XQ_PT_COLOR)
        {
            EXPECT_EQ(v.GetByteColor(), XQByteColor()) << t;
        }
        if (t != XQ_PT_RESULT_ID)
        {
            EXPECT_EQ(v.GetResultID(), XQResultID()) << t;
        }
        if (t != XQ_PT_RGBA_COLOR)
        {
            EXPECT_EQ(v.GetRGBAColor(), XQRGBAColor()) << t;
        }
        if (t != XQ_PT_PART_ITEM)
        {
            EXPECT_EQ(v.GetPartItem(), XQPartItem()) << t;
        }
        // Needs no type check, because FillAllTypes stores no pointer.
        EXPECT_EQ(v.GetPointer(), nullptr) << t;
    }

    // The right type with the wrong byte count is refused too.
    XQPropertyValue shortInt(1);
    unsigned char const two[2] = {7, 0};
    // SetRawData accepts a length that does not fit the type; the getter is what rejects it.
    ASSERT_TRUE(shortInt.SetRawData(two, 2, XQ_PT_INT));
    EXPECT_EQ(shortInt.GetInt(), 0);
    XQPropertyValue oddString(1);
    // Five bytes are no whole number of 4-byte characters, so the string is refused as a whole and
    // not cut to "a".
    unsigned char const five[5] = {'a', 0, 0, 0, 'b'};
    ASSERT_TRUE(oddString.SetRawData(five, 5, XQ_PT_STRING));
    EXPECT_EQ(oddString.GetString(), XQString(L""));
    // A string without its zero unit ends with its bytes.
    unsigned char const noZero[4] = {'z', 0, 0, 0};
    ASSERT_TRUE(oddString.SetRawData(noZero, 4, XQ_PT_STRING));
    EXPECT_EQ(oddString.GetString(), XQString(L"z"));
}

TEST(XQPropertyValue, RawPointerBytesAreRefused)
{
    XQPropertyValue value(1);
    value.SetInt(5);
    unsigned char const bytes[8] = {0x10, 0x20, 0x30, 0x40, 0, 0, 0, 0};
    // Plain bytes bring no reference with them, so a pointer made from them could later be
    // released without ever having been counted.
    EXPECT_FALSE(value.SetRawData(bytes, 8, XQ_PT_POINTER));
    EXPECT_FALSE(value.SetRawData(bytes, 8, static_cast<XQPropertyType>(13)));
    EXPECT_FALSE(value.SetRawData(nullptr, 3, XQ_PT_RAW));
    // A refused call must leave the earlier type and content in place.
    EXPECT_EQ(value.GetPropertyType(), XQ_PT_INT);
    EXPECT_EQ(value.GetInt(), 5);
    EXPECT_EQ(value.GetPointer(), nullptr);
}

TEST(XQPropertyValue, PointerReferencesAreBalanced)
{
    g_deletedObjects = 0;
    auto* object = new Held;
    object->addRef();  // the test's own reference
    {
        XQPropertyValue a(1);
        ASSERT_TRUE(a.SetPointer(object));
        EXPECT_EQ(object->refCount(), 2);
        // Setting the same object again must not add a second reference.
        EXPECT_TRUE(a.SetPointer(object));
        EXPECT_EQ(object->refCount(), 2);
        EXPECT_EQ(a.GetPointer(), object);

        XQPropertyValue b(2);
        b = a;
        EXPECT_EQ(object->refCount(), 3);
        // Assigning a value to itself must leave the count as it was; a reference dropped but not
        // retaken, or taken twice, would show here.
        b = b;
        EXPECT_EQ(object->refCount(), 3);
        // The temporary copy takes a reference and gives it back at the end of the statement, so
        // the count is 3 again afterwards.
        EXPECT_TRUE(a == XQPropertyValue(a));
        EXPECT_EQ(object->refCount(), 3);

        // Changing to another type gives back the reference that the pointer held.
        a.SetInt(4);
        EXPECT_EQ(object->refCount(), 2);
        a.ReleasePointerData();  // nothing held any more
        EXPECT_EQ(object->refCount(), 2);
        b.ReleasePointerData();
        EXPECT_EQ(object->refCount(), 1);
        b.SetFloat(1.0f);  // must not give the reference back twice
        EXPECT_EQ(object->refCount(), 1);
    }
    // Both values are gone and had already given up their references, so destroying them must not
    // release again.
    EXPECT_EQ(object->refCount(), 1);
    EXPECT_EQ(g_deletedObjects, 0);
    object->release();
    EXPECT_EQ(g_deletedObjects, 1);

    XQPropertyValue none(3);
    // A null pointer is valid content: the type becomes pointer although no object is referenced.
    EXPECT_TRUE(none.SetPointer(nullptr));
    EXPECT_EQ(none.GetPropertyType(), XQ_PT_POINTER);
    EXPECT_EQ(none.GetPointer(), nullptr);
}

TEST(XQPropertyValue, CompareByIdTypeAndBytes)
{
    XQPropertyValue i(5);
    XQPropertyValue f(5);
    // 1065353216 is 0x3F800000, the bit pattern of the float 1.0. ID and bytes are equal, so only
    // the type tells the two values apart.
    i.SetInt(1065353216);
    f.SetFloat(1.0f);  // the same four bytes
    EXPECT_FALSE(i == f);
    EXPECT_TRUE(i != f);
    XQPropertyValue i2(5);
    i2.SetInt(1065353216);
    EXPECT_TRUE(i == i2);
    i2.SetID(6);
    EXPECT_FALSE(i == i2);
}

TEST(XQPropertyValue, AsString)
{
    std::vector<XQPropertyValue> values;
    FillAllTypes(&values);
    EXPECT_EQ(values[0].GetAsString(), XQString(L"-17"));
    EXPECT_EQ(values[1].GetAsString(), XQString(L"2.5"));
    EXPECT_EQ(values[2].GetAsString(), XQString(L"TRUE"));
    EXPECT_EQ(values[3].GetAsString(), XQString(L"1.000000e+00 -2.000000e+00 3.250000e+00"));
    EXPECT_EQ(values[6].GetAsString(), XQString(L"255 128 1"));
    EXPECT_EQ(values[7].GetAsString(), XQString(L"7 3"));

    XQPropertyValue rgba(1);
    rgba.SetRGBAColor(XQRGBAColor(1, 0, 0, 1));
    // The two blanks before the third number are part of the expected text.
    EXPECT_EQ(rgba.GetAsString(), XQString(L"1.000000 0.000000  0.000000 1.000000"));
    XQPropertyValue item(1);
    item.SetPartItem(XQPartItem(3, 4, 1, 2, 5, 6));  // state 3, FEM model 4, geometry 1, part 2
    // The text starts with the part and then the geometry. The stored bytes have these two the
    // other way round, and the constructor takes state and FEM model first.
    EXPECT_EQ(item.GetAsString(), XQString(L"2 1 3 4 5 6"));
    XQPropertyValue matrix(1);
    matrix.SetMatrix4(XQMatrix4());
    XQString const m = matrix.GetAsString();
    EXPECT_TRUE(m.StartsWith(XQString(L"1.000000e+00 0.000000e+00 ")));
    // The matrix text ends with a blank after its last number.
    EXPECT_EQ((~m)[m.Length() - 1], L' ');
    XQPropertyValue unknown(1);
    unsigned char const b = 0;
    // Bytes may be stored under the undefined type, but the text still shows just the type.
    unknown.SetRawData(&b, 1, XQ_PT_UNDEFINED);
    EXPECT_EQ(unknown.GetAsString(), XQString(L"Undefined"));
    XQPropertyValue falseValue(1);
    falseValue.SetBool(false);
    EXPECT_EQ(falseValue.GetAsString(), XQString(L"FALSE"));
}

TEST(XQPropertyValue, FromString)
{
    XQPropertyValue v(1);

    ASSERT_TRUE(v.SetFromString(XQString(L"1.5 2 3"), XQ_PT_VECTOR));
    EXPECT_EQ(v.GetVector(), XQVector(1.5, 2.0, 3.0));
    // Each single blank separates, so two in a row enclose an empty component. It reads as 0, and
    // the 2 ends up in z.
    ASSERT_TRUE(v.SetFromString(XQString(L"1.5  2"), XQ_PT_VECTOR));
    EXPECT_EQ(v.GetVector(), XQVector(1.5, 0.0, 2.0));
    // Components missing at the end are read as 0.
    ASSERT_TRUE(v.SetFromString(XQString(L"4"), XQ_PT_VECTOR));
    EXPECT_EQ(v.GetVector(), XQVector(4.0, 0.0, 0.0));
    ASSERT_TRUE(v.SetFromString(XQString(L"0.1 0 0"), XQ_PT_VECTOR));
    // Numbers are parsed as float and then widened, so the result is the float nearest to 0.1 and
    // not the double.
    EXPECT_EQ(v.GetVector().x, static_cast<double>(0.1f));

    ASSERT_TRUE(v.SetFromString(XQString(L"7"), XQ_PT_RESULT_ID));
    // A missing second number becomes -1, not 0.
    EXPECT_EQ(v.GetResultID(), XQResultID(7, -1));
    ASSERT_TRUE(v.SetFromString(XQString(L"7 3"), XQ_PT_RESULT_ID));
    EXPECT_EQ(v.GetResultID(), XQResultID(7, 3));

    // Text cannot give a pointer. The call succeeds but picks another type: int for "42" and
    // string for "abc".
    ASSERT_TRUE(v.SetFromString(XQString(L"42"), XQ_PT_POINTER));
    EXPECT_EQ(v.GetPropertyType(), XQ_PT_INT);
    EXPECT_EQ(v.GetInt(), 42);
    ASSERT_TRUE(v.SetFromString(XQString(L"abc"), XQ_PT_POINTER));
    EXPECT_EQ(v.GetPropertyType(), XQ_PT_STRING);
    EXPECT_EQ(v.GetString(), XQString(L"abc"));

    ASSERT_TRUE(v.SetFromString(XQString(L"300 0 0"), XQ_PT_COLOR));
    // Each channel keeps its low 8 bits: 300 - 256 = 44.
    EXPECT_EQ(v.GetByteColor(), XQByteColor(44, 0, 0));

    // The same order that GetAsString writes, so the text can be read back.
    ASSERT_TRUE(v.SetFromString(XQString(L"2 1 3 4 5 6"), XQ_PT_PART_ITEM));
    EXPECT_EQ(v.GetPartItem(), XQPartItem(3, 4, 1, 2, 5, 6));
    ASSERT_TRUE(v.SetFromString(XQString(L"0.25 0.5 0.75 1"), XQ_PT_RGBA_COLOR));
    EXPECT_EQ(v.GetRGBAColor(), XQRGBAColor(0.25f, 0.5f, 0.75f, 1.0f));
    // Reading stops at the first character that does not belong to the number. Text without a
    // number gives 0, and the call still reports success.
    ASSERT_TRUE(v.SetFromString(XQString(L"12abc"), XQ_PT_INT));
    EXPECT_EQ(v.GetInt(), 12);
    ASSERT_TRUE(v.SetFromString(XQString(L"x"), XQ_PT_FLOAT));
    EXPECT_EQ(v.GetFloat(), 0.0f);
    ASSERT_TRUE(v.SetFromString(XQString(L"TRUE"), XQ_PT_BOOL));
    EXPECT_TRUE(v.GetBool());

    v.SetInt(9);
    // Type codes outside the known ones are refused.
    EXPECT_FALSE(v.SetFromString(XQString(L"1"), static_cast<XQPropertyType>(13)));
    EXPECT_FALSE(v.SetFromString(XQString(L"1"), static_cast<XQPropertyType>(-1)));
    // Raw and undefined report success without storing anything, so a true result does not prove
    // that the value has changed; the int 9 is still there.
    EXPECT_TRUE(v.SetFromString(XQString(L"1"), XQ_PT_RAW));
    EXPECT_TRUE(v.SetFromString(XQString(L"1"), XQ_PT_UNDEFINED));
    EXPECT_EQ(v.GetPropertyType(), XQ_PT_INT);
    EXPECT_EQ(v.GetInt(), 9);
}

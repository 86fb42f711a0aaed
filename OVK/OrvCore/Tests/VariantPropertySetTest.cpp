/*
 * Checks the value and ownership rules of variants, property sets and collections, and their round
 * trip through the framework's own types. Values are built on the orv side, turned into zrf
 * objects by PropertyConvert, and compared after coming back; one test also sends them through XML
 * text. Sets and collections are reference counted, so the tests hold them in PtrRef and read
 * refCount() to tell a shared set from a copied one. Tests that provoke failed assertions first
 * switch the action to CONTINUE and capture the log, then compare the messages in order.
 */
#include "OrvCore/PropertyConvert.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Variant.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfVariant.h"
#include "LibIo/zrfPropertyXmlSerializer.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using orv::PropertyConvert;
using orv::PropertySet;
using orv::PropertySetCollection;
using orv::PtrRef;
using orv::Str;
using orv::Variant;

namespace {

// (INT 1, STRING "x", ARRAY(BOOL true)).
Variant nestedArrayVariant()
{
    return Variant(std::vector<Variant>{Variant(1), Variant("x"), Variant(std::vector<Variant>{Variant(true)})});
}

} // namespace

TEST(VariantTest, TypesAreNeverEqualAcrossEachOther)
{
    EXPECT_EQ(Variant::INVALID, Variant().type());
    EXPECT_FALSE(Variant().isValid());
    EXPECT_EQ(Variant(), Variant());

    const Variant values[] = {Variant(1), Variant(1u), Variant(1.0), Variant(1.0f), Variant(true)};
    const Variant::Type types[] = {Variant::INT, Variant::UINT, Variant::DOUBLE, Variant::FLOAT, Variant::BOOL};
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(types[i], values[i].type());
        // The five values all stand for one, so equality must hold on the diagonal alone: INT 1
        // and UINT 1 differ although their numbers agree.
        for (size_t j = 0; j < 5; ++j) EXPECT_EQ(i == j, values[i] == values[j]) << i << " " << j;
    }

    EXPECT_EQ(Variant("abc"), Variant(Str("abc")));
    EXPECT_EQ(Variant::STRING, Variant("abc").type());
    EXPECT_EQ(Str(L"\u00e9"), Variant(Str(L"\u00e9")).getString());
    EXPECT_EQ(orv::Vec3d(1, 2, 3), Variant(orv::Vec3d(1, 2, 3)).getVec3d());
    EXPECT_EQ(orv::Color3f(0.5f, 0, 1), Variant(orv::Color3f(0.5f, 0, 1)).getColor3f());
    EXPECT_EQ(7u, Variant(7u).getUInt());
    EXPECT_EQ(-0.5f, Variant(-0.5f).getFloat());

    // Equality follows floating-point comparison, not bit patterns. A NaN therefore differs even
    // from itself, while 0.0 and -0.0, whose bits differ, are equal.
    const Variant nan(std::nan(""));
    EXPECT_FALSE(nan == nan);
    EXPECT_TRUE(nan != nan);
    EXPECT_EQ(Variant(0.0), Variant(-0.0));
}

TEST(VariantTest, NestedArraysSurviveCopiesAndConversions)
{
    const Variant array = nestedArrayVariant();
    ASSERT_EQ(Variant::ARRAY, array.type());

    const Variant copy(array);
    EXPECT_EQ(array, copy);
    Variant assigned;
    // Assignment starts from an invalid variant here, so both the type and the nested contents
    // have to come across.
    assigned = array;
    EXPECT_EQ(array, assigned);

    const std::vector<Variant> elements = array.getArray();
    ASSERT_EQ(3u, elements.size());
    EXPECT_EQ(1, elements[0].getInt());
    EXPECT_EQ(Str("x"), elements[1].getString());
    ASSERT_EQ(1u, elements[2].getArray().size());
    EXPECT_TRUE(elements[2].getArray()[0].getBool());
    EXPECT_EQ(array, Variant(elements));

    const zrf::Variant framework = PropertyConvert::toZrfVariant(array);
    ASSERT_EQ(zrf::Variant::ARRAY, framework.type());
    EXPECT_EQ(zrf::Variant::ARRAY, framework.getArray()[2].type());
    EXPECT_EQ(array, PropertyConvert::toVariant(framework));
    // The array helpers are checked without an enclosing variant as well; this is the path the
    // vector constructor and getArray() use.
    EXPECT_EQ(elements, PropertyConvert::toVariantArray(PropertyConvert::toZrfVariantArray(elements)));

    // Swapping the first two elements keeps the same contents but must break equality, because
    // arrays compare by position.
    const Variant reordered(std::vector<Variant>{elements[1], elements[0], elements[2]});
    EXPECT_NE(array, reordered);
}

TEST(VariantTest, WrongAccessorReportsAndGivesZero)
{
    // With CONTINUE a failed assertion is logged and execution goes on, so the fallback value that
    // follows it can be examined. Both scope objects must exist before the first wrong access.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    // An INT 1 read as a double gives 0.0 rather than 1.0, because the accessors never convert
    // between number types.
    EXPECT_EQ(0.0, Variant(1).getDouble());
    EXPECT_TRUE(Variant(1.0f).getArray().empty());
    EXPECT_EQ(Str(), Variant(1.0f).getString());
    // The type numbers end at ARRAY, which is 9, so 12 matches no type and has to be reported and
    // mapped to INVALID.
    EXPECT_EQ(Variant::INVALID, PropertyConvert::toVariantType(static_cast<zrf::Variant::Type>(12)));
    const std::vector<zrf::String> messages = capture.messages();
    ASSERT_EQ(4u, messages.size());
    EXPECT_EQ(zrf::String("ASSERT:  (type() == DOUBLE)"), messages[0]);
    EXPECT_EQ(zrf::String("ASSERT:  (type() == ARRAY)"), messages[1]);
    EXPECT_EQ(zrf::String("ASSERT:  (type() == STRING)"), messages[2]);
    EXPECT_EQ(zrf::String("ASSERT:  (0)"), messages[3]);
}

TEST(PropertySetTest, KeysAreOrderedAndEqualityIgnoresInsertionOrder)
{
    const PtrRef<PropertySet> held(new PropertySet("Camera"));
    PropertySet& set = *held;
    EXPECT_TRUE(set.allKeys().empty());
    EXPECT_FALSE(set.value("a").isValid());

    set.setValue("b", Variant(2));
    set.setValue("a", Variant(1));
    // Keys come back sorted although "b" was set first, and allValues() follows the same key
    // order, so the two lists can be paired by index.
    EXPECT_EQ(std::vector<Str>({"a", "b"}), set.allKeys());
    EXPECT_EQ(std::vector<Variant>({Variant(1), Variant(2)}), set.allValues());
    // Setting a key that exists replaces its value: the set still has two keys and "a" now gives
    // 3.
    set.setValue("a", Variant(3));
    EXPECT_EQ(2u, set.allKeys().size());
    EXPECT_EQ(Variant(3), set.value("a"));

    const PtrRef<PropertySet> heldCases(new PropertySet("X"));
    PropertySet& cases = *heldCases;
    cases.setValue("a", Variant(1));
    cases.setValue("B", Variant(1));
    cases.setValue("Color", Variant(1));
    cases.setValue("color", Variant(1));
    cases.setValue("", Variant(1));
    // Ordering is case-sensitive by character code: the empty key comes first, then capitals ('B'
    // is 66, 'C' is 67), then small letters ('a' is 97). "Color" and "color" are therefore
    // separate keys.
    EXPECT_EQ(std::vector<Str>({"", "B", "Color", "a", "color"}), cases.allKeys());

    const PtrRef<PropertySet> heldReversed(new PropertySet("Camera"));
    PropertySet& reversed = *heldReversed;
    reversed.setValue("b", Variant(2));
    reversed.setValue("a", Variant(3));
    const PtrRef<PropertySet> heldForward(new PropertySet("Camera"));
    PropertySet& forward = *heldForward;
    forward.setValue("a", Variant(3));
    forward.setValue("b", Variant(2));
    EXPECT_EQ(forward, reversed);
    EXPECT_EQ(set, forward);
    EXPECT_NE(*PtrRef<PropertySet>(new PropertySet("Other")), forward);
    // The number stays 2 but its type changes from INT to DOUBLE, which is enough to make the sets
    // unequal.
    forward.setValue("b", Variant(2.0));
    EXPECT_NE(forward, reversed);

    PropertySet* copyPointer = new PropertySet(reversed);
    // The copy starts with its own count of 0 instead of inheriting the count of the set it was
    // copied from, which is already held. The PtrRef on the next line then becomes its first
    // owner.
    EXPECT_EQ(0, copyPointer->refCount());
    const PtrRef<PropertySet> heldCopy(copyPointer);
    PropertySet& copy = *heldCopy;
    EXPECT_EQ(reversed, copy);
    copy.setValue("c", Variant(true));
    EXPECT_NE(reversed, copy);
    EXPECT_FALSE(reversed.value("c").isValid());
    // Assignment replaces the whole contents: "c", which the other set lacks, must disappear for
    // the two to be equal.
    copy = forward;
    EXPECT_EQ(forward, copy);
}

TEST(PropertySetCollectionTest, TypedLookupCopiesAndSharing)
{
    PtrRef<PropertySetCollection> collection(new PropertySetCollection);
    PtrRef<PropertySet> a1(new PropertySet("A"));
    PtrRef<PropertySet> b(new PropertySet("B"));
    PtrRef<PropertySet> a2(new PropertySet("A"));
    a2->setValue("n", Variant(2));
    collection->addPropertySet(a1.get());
    collection->addPropertySet(b.get());
    collection->addPropertySet(a2.get());

    EXPECT_EQ(3u, collection->count());
    EXPECT_EQ(2u, collection->countOfType("A"));
    EXPECT_EQ(0u, collection->countOfType("a"));
    // The index counts only sets of the requested type. The order is A, B, A, so index 1 of "A" is
    // the set at overall position 2, and index 2 finds nothing.
    EXPECT_EQ(a2.get(), collection->propertySetOfType("A", 1));
    EXPECT_EQ(nullptr, collection->propertySetOfType("A", 2));
    EXPECT_EQ(nullptr, collection->propertySetOfType("C", 0));
    EXPECT_EQ(b.get(), collection->propertySet(1));

    const PtrRef<PropertySetCollection> copy(new PropertySetCollection(*collection));
    ASSERT_EQ(3u, copy->count());
    for (size_t i = 0; i < 3; ++i)
    {
        // Copying a collection clones its sets: the pointers differ while the contents are equal.
        EXPECT_NE(collection->propertySet(i), copy->propertySet(i));
        EXPECT_EQ(*collection->propertySet(i), *copy->propertySet(i));
    }

    PtrRef<PropertySetCollection> other(new PropertySetCollection);
    other->addPropertySet(a1.get());
    EXPECT_EQ(collection->propertySet(0), other->propertySet(0));
    // Adding a set shares it instead of cloning it. The three references are the local a1, the
    // first collection and the second one.
    EXPECT_EQ(3, a1->refCount());

    *other = *other;
    // Self-assignment must leave the same object in place, neither released nor replaced by a
    // clone.
    EXPECT_EQ(a1.get(), other->propertySet(0));
    *other = *copy;
    // Taking over the contents of the copy releases the old entry, so the count drops from 3 to 2:
    // the local a1 and the first collection remain.
    EXPECT_EQ(2, a1->refCount());
    EXPECT_EQ(3u, other->count());
}

TEST(PropertySetCollectionTest, BadIndexAndNullSetAreRefused)
{
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    const PtrRef<PropertySetCollection> collection(new PropertySetCollection);
    collection->addPropertySet(nullptr);
    EXPECT_EQ(0u, collection->count());
    // The refused null left the collection empty, so index 0 is already out of range and produces
    // the second message.
    EXPECT_EQ(nullptr, collection->propertySet(0));
    const std::vector<zrf::String> messages = capture.messages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(zrf::String("ASSERT:  (propertySet)"), messages[0]);
    EXPECT_EQ(zrf::String("ASSERT:  (index < count())"), messages[1]);
}

TEST(PropertyConvertTest, EveryTypeSurvivesTheFrameworkAndItsXml)
{
    PtrRef<PropertySet> set(new PropertySet(L"Settings \u00e9"));
    set->setValue("int", Variant(-7));
    // This value is above 2147483647, the largest 32-bit signed int, so a conversion that went
    // through int would not preserve it.
    set->setValue("uint", Variant(4000000000u));
    set->setValue("double", Variant(0.1));
    set->setValue("float", Variant(0.1f));
    set->setValue("bool", Variant(false));
    // The tiny exponent and the repeating fraction survive only if the text form keeps full double
    // precision.
    set->setValue("vec", Variant(orv::Vec3d(1e-300, -2.5, 1.0 / 3.0)));
    set->setValue("color", Variant(orv::Color3f(0.25f, 0.5f, 1.0f)));
    // The euro sign needs an encoding beyond ASCII, and the characters <, & and > have to be
    // escaped in the XML.
    set->setValue("string", Variant(Str(L"a \u20ac <&>")));
    set->setValue("array", nestedArrayVariant());
    // Includes an empty array inside an array, which must come back as an empty ARRAY and not
    // vanish or turn invalid.
    set->setValue("arrayOfArrays", Variant(std::vector<Variant>{nestedArrayVariant(), Variant(std::vector<Variant>())}));

    const zrf::ref<zrf::PropertySet> framework = PropertyConvert::toZrfPropertySet(*set);
    EXPECT_EQ(*set, *PropertyConvert::toPropertySet(*framework));

    const PtrRef<PropertySetCollection> collection(new PropertySetCollection);
    collection->addPropertySet(set.get());
    collection->addPropertySet(new PropertySet("Empty"));
    const zrf::ref<zrf::PropertySetCollection> frameworkCollection = PropertyConvert::toZrfPropertySetCollection(*collection);
    ASSERT_EQ(2u, frameworkCollection->count());
    // The converted set belongs to its collection alone; a higher count would mean that the
    // conversion kept a reference of its own.
    EXPECT_EQ(1, frameworkCollection->propertySet(0)->refCount());

    // Written as XML text, parsed again and read back.
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::XmlElement* root = document->createRootElement(zrf::String("Properties"));
    zrf::PropertyXmlSerializer::toXml(*frameworkCollection, root);
    zrf::Array<unsigned char> bytes;
    document->getAsRawData(&bytes);
    // The size is passed explicitly because the bytes are raw data, not a terminated string.
    const std::string text(reinterpret_cast<const char*>(bytes.ptr()), bytes.size());
    EXPECT_NE(std::string::npos, text.find("PropertySetCollection"));

    zrf::ref<zrf::XmlDocument> parsed = zrf::XmlDocument::create();
    ASSERT_TRUE(parsed->setFromRawData(bytes));
    const zrf::XmlElement* element =
        parsed->getRootElement(zrf::String("Properties"))->firstChildElement(zrf::String("PropertySetCollection"));
    ASSERT_NE(nullptr, element);
    zrf::ref<zrf::PropertySetCollection> readBack(new zrf::PropertySetCollection);
    zrf::PropertyXmlSerializer::toPropertySetCollection(*element, readBack.p());
    ASSERT_EQ(2u, readBack->count());

    const PtrRef<PropertySetCollection> result(new PropertySetCollection);
    // The holder returned by each conversion lives until the end of its statement, which gives the
    // collection time to take its own reference.
    for (size_t i = 0; i < readBack->count(); ++i)
        result->addPropertySet(PropertyConvert::toPropertySet(*readBack->propertySet(i)).get());
    EXPECT_EQ(*set, *result->propertySet(0));
    EXPECT_EQ(*collection->propertySet(1), *result->propertySet(1));
}

// A set read from a file is converted once, its values moved out of it: an array of many entries or a long text is
// not copied before it is converted, and the set is left empty with its class type.
TEST(PropertyConvertTest, ASetTakenIsConvertedWithItsValuesMovedOutOfIt)
{
    std::vector<zrf::Variant> entries;
    for (int i = 0; i < 1000; ++i) entries.emplace_back(i);
    const zrf::ref<zrf::PropertySet> framework(new zrf::PropertySet("fringes"));
    framework->setValue("values", zrf::Variant(std::move(entries)));
    framework->setValue("title", zrf::Variant(zrf::String(std::wstring(4096, L't').c_str())));
    // This copy must be made before the set is taken, since the source is empty afterwards; it
    // supplies the expected values and must itself stay filled.
    const zrf::PropertySet kept(*framework);

    const PtrRef<PropertySet> taken = PropertyConvert::takePropertySet(framework.p());
    ASSERT_TRUE(taken.notNull());
    EXPECT_EQ(*PropertyConvert::toPropertySet(kept), *taken);
    EXPECT_TRUE(framework->isEmpty());
    EXPECT_EQ(zrf::String("fringes"), framework->classType());
    EXPECT_FALSE(kept.isEmpty());
}

/*
 * Checks the XML form of property sets in both directions. The tests build collections and compare
 * the printed text, or parse text and compare the values; roundTrip() does both in a row, while
 * read() starts from hand-written XML. Exact text is compared where the stored format matters,
 * single values where the reader is expected to be tolerant. The last test prints sample
 * collections by two routes, through a document and through appendDocumentText(), and requires
 * equal bytes.
 */
#include "LibCore/zrfPropertySetCollection.h"
#include "LibIo/zrfPropertyXmlSerializer.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using namespace zrf;

namespace {

std::string textOf(const XmlDocument& doc)
{
    Array<unsigned char> bytes;
    doc.getAsRawData(&bytes);
    // The length is passed along, so the text does not depend on a terminating zero and would keep
    // one in its middle.
    return std::string(reinterpret_cast<const char*>(bytes.ptr()), bytes.size());
}

// Writes the collection below a root element, prints the document, parses the text again and
// reads the collection back.
ref<PropertySetCollection> roundTrip(const PropertySetCollection& collection, std::string* xmlText = nullptr)
{
    ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("Properties"));
    PropertyXmlSerializer::toXml(collection, root);

    const std::string text = textOf(*doc);
    if (xmlText) *xmlText = text;

    ref<XmlDocument> parsed = XmlDocument::create();
    Array<unsigned char> bytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    // A null result tells the caller that the printed text did not parse. A missing collection
    // element gives an empty collection instead, which shows up in the count.
    if (!parsed->setFromRawData(bytes)) return ref<PropertySetCollection>();

    ref<PropertySetCollection> result = new PropertySetCollection;
    const XmlElement* element = parsed->getRootElement(String("Properties"))->firstChildElement(String("PropertySetCollection"));
    if (element) PropertyXmlSerializer::toPropertySetCollection(*element, result.p());
    return result;
}

// Reads a collection from the text of a "PropertySetCollection" element.
ref<PropertySetCollection> read(const std::string& text, PropertySetCollection* into = nullptr)
{
    ref<XmlDocument> doc = XmlDocument::create();
    Array<unsigned char> bytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    // GoogleTest's fatal assertions need a function returning void, so this one is non-fatal: bad
    // XML is reported with its text and the function goes on.
    EXPECT_TRUE(doc->setFromRawData(bytes)) << text;
    // When a collection is passed in, the sets are read into it, which lets a test check that
    // reading appends.
    ref<PropertySetCollection> result = into ? into : new PropertySetCollection;
    const XmlElement* root = doc->getRootElement(String("PropertySetCollection"));
    if (root) PropertyXmlSerializer::toPropertySetCollection(*root, result.p());
    return result;
}

} // namespace

TEST(PropertyXmlSerializerTest, EveryKindRoundTripsExactly)
{
    PropertySetCollection collection;
    ref<PropertySet> ps = new PropertySet(String("DisplaySettings"));
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so the
    // literal -2147483648 would have a wider type.
    ps->setValue(String("int"), Variant(-2147483647 - 1));
    // Above the largest int, so it would not survive a detour through a signed 32-bit value.
    ps->setValue(String("uint"), Variant(4294967295u));
    ps->setValue(String("double"), Variant(1.0 / 3.0));
    // The sum is not the double nearest to 0.3; it takes 17 digits to tell them apart
    // (0.30000000000000004). Printing only 15 would give 0.3 and read back as another value.
    ps->setValue(String("doubleSmall"), Variant(0.1 + 0.2));
    ps->setValue(String("doubleLarge"), Variant(DBL_MAX));
    ps->setValue(String("float"), Variant(1.0f / 3.0f));
    ps->setValue(String("floatLarge"), Variant(FLT_MAX));
    ps->setValue(String("bool"), Variant(true));
    ps->setValue(String("boolFalse"), Variant(false));
    ps->setValue(String("vec3d"), Variant(Vec3d(1.0 / 7.0, -2.5, 1e-300)));
    ps->setValue(String("color3f"), Variant(Color3f(0.1f, 2.0f / 3.0f, 1.0f)));
    // The three escaped bytes are one character in UTF-8. The rest has the characters that XML
    // markup uses, so both encoding and escaping must survive the trip.
    ps->setValue(String("string"), Variant(String::fromUtf8("Spannung \xE2\x82\xAC <&> \"q\"")));
    ps->setValue(String("emptyString"), Variant(String()));
    ps->setValue(String("array"), Variant(std::vector<Variant>{Variant(1), Variant(2.25), Variant(std::vector<Variant>{Variant("x"), Variant(std::vector<Variant>())})}));
    ps->setValue(String("emptyArray"), Variant(std::vector<Variant>()));
    collection.addPropertySet(ps.p());
    // Sets without values, one of them without a class type either, must still be written and read
    // back as sets of their own, in their places.
    collection.addPropertySet(new PropertySet(String()));
    collection.addPropertySet(new PropertySet(String("Empty")));

    std::string text;
    ref<PropertySetCollection> result = roundTrip(collection, &text);
    // Fatal, because the lines below dereference the result and index into it.
    ASSERT_TRUE(result.notNull()) << text;
    ASSERT_EQ(3u, result->count());
    EXPECT_EQ(*ps, *result->propertySet(0)) << text;
    EXPECT_EQ(PropertySet(String()), *result->propertySet(1));
    EXPECT_EQ(PropertySet(String("Empty")), *result->propertySet(2));

    // The element names and the class type attribute are those of the stored format.
    const char* expectedPieces[] = {
        "<PropertySetCollection>",
        "<PropertySet classType=\"DisplaySettings\">",
        "<Int key=\"int\">-2147483648</Int>",
        "<UInt key=\"uint\">4294967295</UInt>",
        "<Double key=\"double\">0.3333333333333333</Double>",
        "<Double key=\"doubleSmall\">0.30000000000000004</Double>",
        "<Float key=\"float\">0.33333334</Float>",
        "<Float key=\"floatLarge\">3.4028234663852886e+38</Float>",
        "<Bool key=\"bool\">true</Bool>",
        "<Bool key=\"boolFalse\">false</Bool>",
        "<Vec3d key=\"vec3d\">0.14285714285714285 -2.5 1e-300</Vec3d>",
        "<Color3f key=\"color3f\">0.1 0.6666667 1</Color3f>",
        "<String key=\"emptyString\" />",
        "<Array key=\"emptyArray\" />",
        "<Array key=\"array\">",
        "<Int>1</Int>",
        "<Double>2.25</Double>",
        "<String>x</String>",
        "<Array />",
        "<PropertySet classType=\"\" />",
        "<PropertySet classType=\"Empty\" />",
    };
    // Each piece is searched for on its own, so this loop checks neither order nor indentation;
    // the next test does that. A float is expected with the short digits of a float (0.33333334),
    // but the largest float with the digits of the same value as a double.
    for (const char* piece : expectedPieces) EXPECT_NE(std::string::npos, text.find(piece)) << piece << "\n" << text;
}

TEST(PropertyXmlSerializerTest, WritesValuesInKeyOrderAndSkipsInvalidOnes)
{
    PropertySetCollection collection;
    ref<PropertySet> ps = new PropertySet(String("T"));
    ps->setValue(String("v"), Variant(true));
    // The invalid item in the middle is not written, so the array shrinks from three items to two
    // and 1.5 moves from index 2 to index 1.
    ps->setValue(String("r"), Variant(std::vector<Variant>{Variant(0.0), Variant(), Variant(1.5)}));
    ps->setValue(String("invalid"), Variant());
    // Set last, yet expected first in the text: the empty key sorts before "r" and "v".
    ps->setValue(String(), Variant(3));
    collection.addPropertySet(ps.p());

    ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("Root"));
    PropertyXmlSerializer::toXml(collection, root);
    // The whole text is compared, so a change to the declaration, the tab indentation or the final
    // line break fails here too.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<Root>\n"
              "\t<PropertySetCollection>\n"
              "\t\t<PropertySet classType=\"T\">\n"
              "\t\t\t<Int key=\"\">3</Int>\n"
              "\t\t\t<Array key=\"r\">\n"
              "\t\t\t\t<Double>0</Double>\n"
              "\t\t\t\t<Double>1.5</Double>\n"
              "\t\t\t</Array>\n"
              "\t\t\t<Bool key=\"v\">true</Bool>\n"
              "\t\t</PropertySet>\n"
              "\t</PropertySetCollection>\n"
              "</Root>\n",
              textOf(*doc));

    // The value under the empty key is dropped on reading.
    ref<PropertySetCollection> result = roundTrip(collection);
    ASSERT_EQ(1u, result->count());
    // Four keys were set: "invalid" is lost in writing and the empty key in reading, which leaves
    // "r" and "v".
    EXPECT_EQ(2u, result->propertySet(0)->allKeys().size());
    EXPECT_FALSE(result->propertySet(0)->contains(String()));
}

TEST(PropertyXmlSerializerTest, ReadsLenientlyAndDropsBadValues)
{
    ref<PropertySetCollection> result = read(
        "<PropertySetCollection>"
        "<Other classType='X'><Int key='a'>1</Int></Other>"
        "<PropertySet classType='S'>"
        "<int key='lower'>5</int>"
        "<Uint key='uint'>7</Uint>"
        "<Bool key='TRUE'>TRUE</Bool>"
        "<Bool key='one'>1</Bool>"
        "<Bool key='yes'>yes</Bool>"
        "<Bool key='empty'/>"
        "<Vec3d key='two'>1 2</Vec3d>"
        "<Vec3d key='word'>1 x 3</Vec3d>"
        "<Vec3d key='spaced'>  1   2 3 </Vec3d>"
        "<Vec3d key='four'>1 2 3 4</Vec3d>"
        "<Vec3d key='tabs'>1\t2\t3</Vec3d>"
        "<Vec3d key='trailing'>1x 2 3</Vec3d>"
        "<Color3f key='beyondFloat'>0.5 1e39 0</Color3f>"
        "<COLOR3F key='upper'>1 0 0.5</COLOR3F>"
        "<ARRAY key='upperArray'><dOUBLE>1.5</dOUBLE></ARRAY>"
        "<Intx key='longer'>1</Intx>"
        "<In key='shorter'>1</In>"
        "<Color3f key='color'>0.5 0.25 1</Color3f>"
        "<Int key='notANumber'>abc</Int>"
        "<UInt key='negative'>-1</UInt>"
        "<Unknown key='unknown'>1</Unknown>"
        "<Double>2.5</Double>"
        "<String key='empty string'/>"
        "<Int key='dup'>1</Int><Int key='dup'>2</Int>"
        "<Array key='arr'><Int>1</Int><Int>bad</Int><Array><String>in</String></Array></Array>"
        "</PropertySet>"
        "</PropertySetCollection>");

    // The "Other" element is passed over although it has a class type and a value like a real set.
    ASSERT_EQ(1u, result->count());
    const PropertySet* ps = result->propertySet(0);
    EXPECT_EQ(String("S"), ps->classType());
    // Element names match in any letter case: "int", "Uint", "COLOR3F" and "dOUBLE" are all
    // accepted here.
    EXPECT_EQ(Variant(5), ps->value(String("lower")));
    EXPECT_EQ(Variant(7u), ps->value(String("uint")));
    EXPECT_EQ(Variant(true), ps->value(String("TRUE")));
    // A Bool with any text but "true" is kept as false, even "1", "yes" or no text. This differs
    // from the numbers below, where unreadable text drops the value.
    EXPECT_EQ(Variant(false), ps->value(String("one")));
    EXPECT_EQ(Variant(false), ps->value(String("yes")));
    EXPECT_EQ(Variant(false), ps->value(String("empty")));
    // A vector needs exactly three parts: two are too few, and the four further down are too many
    // rather than cut to three.
    EXPECT_FALSE(ps->contains(String("two")));
    EXPECT_FALSE(ps->contains(String("word")));
    // Leading, trailing and repeated spaces do not count as empty parts. Tabs are no substitute
    // for spaces, as the "tabs" case below shows.
    EXPECT_EQ(Variant(Vec3d(1, 2, 3)), ps->value(String("spaced")));
    EXPECT_FALSE(ps->contains(String("four")));
    EXPECT_FALSE(ps->contains(String("tabs")));
    // The part "1x" reads as 1, since the characters after a number are ignored; the "x" of the
    // "word" case has no number to begin with and drops the whole vector.
    EXPECT_EQ(Variant(Vec3d(1, 2, 3)), ps->value(String("trailing")));
    // 1e39 is a valid double but lies above the largest float, about 3.4e38, so the whole colour
    // is dropped instead of holding an infinity.
    EXPECT_FALSE(ps->contains(String("beyondFloat")));
    EXPECT_EQ(Variant(Color3f(1.0f, 0.0f, 0.5f)), ps->value(String("upper")));
    EXPECT_EQ(Variant(std::vector<Variant>{Variant(1.5)}), ps->value(String("upperArray")));
    // The name has to match over its full length; neither a longer name that begins with "Int" nor
    // a shortened one is taken for it.
    EXPECT_FALSE(ps->contains(String("longer")));
    EXPECT_FALSE(ps->contains(String("shorter")));
    EXPECT_EQ(Variant(Color3f(0.5f, 0.25f, 1.0f)), ps->value(String("color")));
    EXPECT_FALSE(ps->contains(String("notANumber")));
    // A negative number is refused and does not wrap round to 4294967295.
    EXPECT_FALSE(ps->contains(String("negative")));
    EXPECT_FALSE(ps->contains(String("unknown")));
    EXPECT_EQ(Variant(String()), ps->value(String("empty string")));
    // The later of two values with the same key replaces the earlier one.
    EXPECT_EQ(Variant(2), ps->value(String("dup")));
    // The unreadable item is left out and the nested array moves up to index 1; the rest of the
    // array is kept.
    EXPECT_EQ(Variant(std::vector<Variant>{Variant(1), Variant(std::vector<Variant>{Variant("in")})}), ps->value(String("arr")));
    // The total also catches what no single check above looks for: the Double without a key would
    // make it 15 if it were stored under some key.
    EXPECT_EQ(14u, ps->allKeys().size());

    // Reading appends to the sets already held.
    ref<PropertySetCollection> again = read("<PropertySetCollection><PropertySet classType='Z'/></PropertySetCollection>", result.p());
    ASSERT_EQ(2u, result->count());
    EXPECT_EQ(String("Z"), result->propertySet(1)->classType());
    EXPECT_TRUE(result->propertySet(1)->isEmpty());
}

TEST(PropertyXmlSerializerTest, OldShortNumberTextsStillRead)
{
    ref<PropertySetCollection> result = read(
        "<PropertySetCollection><PropertySet classType='S'>"
        "<Double key='d'>0.333333333333333</Double><Float key='f'>0.333333</Float>"
        "<Vec3d key='v'>1e-05 -0 12345.6789012345</Vec3d>"
        "</PropertySet></PropertySetCollection>");
    ASSERT_EQ(1u, result->count());
    // The text has 15 digits and is not the double 1.0/3.0, so the expected value is the one
    // nearest to the text, not a third.
    EXPECT_EQ(Variant(0.333333333333333), result->propertySet(0)->value(String("d")));
    EXPECT_EQ(Variant(0.333333f), result->propertySet(0)->value(String("f")));
    // The text holds -0 and the expected vector 0.0; in floating-point comparison the two zeros
    // are equal.
    EXPECT_EQ(Variant(Vec3d(1e-05, 0.0, 12345.6789012345)), result->propertySet(0)->value(String("v")));
}

namespace {

// The text a document of the collection prints, below a root of the name with an "xmlns" attribute when one is
// given.
std::string documentText(const PropertySetCollection& collection, const char* rootName, const String& namespaceText)
{
    // This is the reference text for the last test: the collection becomes a tree of elements
    // first and is printed from there.
    ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String(rootName), -1, namespaceText);
    PropertyXmlSerializer::toXml(collection, root);
    return textOf(*doc);
}

// One sample for the text comparison, with a name that shows up in failure messages. The sets are
// held by reference, so the same set can serve in several samples.
struct TextCase
{
    const char* name;
    std::vector<ref<PropertySet>> sets;
};

// A two-item array, used to build an array whose items are arrays of mixed kinds.
Variant pair(int index, const Color3f& color)
{
    return Variant(std::vector<Variant>{Variant(index), Variant(color)});
}

std::vector<TextCase> textCases()
{
    std::vector<TextCase> cases;
    cases.push_back({"empty collection", {}});

    ref<PropertySet> empty = new PropertySet(String());
    cases.push_back({"empty sets", {empty, new PropertySet(String("Empty"))}});

    ref<PropertySet> kinds = new PropertySet(String("Every \"kind\" <&>"));
    kinds->setValue(String("int"), Variant(-2147483647 - 1));
    kinds->setValue(String("uint"), Variant(4294967295u));
    kinds->setValue(String("double"), Variant(1.0 / 3.0));
    kinds->setValue(String("doubleLarge"), Variant(-DBL_MAX));
    kinds->setValue(String("doubleTiny"), Variant(4.9e-324));
    // Infinity and NaN can be included because only texts are compared; a check by value would
    // fail on NaN, which is unequal to itself.
    kinds->setValue(String("doubleInf"), Variant(HUGE_VAL));
    kinds->setValue(String("doubleNan"), Variant(std::nan("")));
    kinds->setValue(String("float"), Variant(1.0f / 3.0f));
    kinds->setValue(String("floatLarge"), Variant(FLT_MAX));
    kinds->setValue(String("bool"), Variant(true));
    kinds->setValue(String("boolFalse"), Variant(false));
    kinds->setValue(String("vec3d"), Variant(Vec3d(1.0 / 7.0, -2.5, 1e-300)));
    kinds->setValue(String("color3f"), Variant(Color3f(0.1f, 2.0f / 3.0f, 1.0f)));
    kinds->setValue(String("invalid"), Variant());
    kinds->setValue(String(), Variant(3));
    cases.push_back({"every kind", {kinds}});

    ref<PropertySet> texts = new PropertySet(String("Texts"));
    texts->setValue(String("markup"), Variant(String::fromUtf8("a<b>&c\"d'e")));
    // The space after \x1f ends the escape; without it the "e" of "end" would be read as another
    // hexadecimal digit.
    texts->setValue(String("controls"), Variant(String::fromUtf8("line\nbreak\ttab\x01\x1f end")));
    // The text already looks like character references, so an ampersand passed through unescaped
    // would change its meaning: &#x41; would be read as the letter A.
    texts->setValue(String("reference"), Variant(String::fromUtf8("&#x41; &#65; &amp; &")));
    // Holds UTF-8 sequences of three, two and four bytes, in that order.
    texts->setValue(String("utf8"), Variant(String::fromUtf8("Spannung \xE2\x82\xAC \xC3\xA9 \xF0\x9F\x98\x80")));
    texts->setValue(String("empty"), Variant(String()));
    texts->setValue(String("spaces"), Variant(String("  both ends  ")));
    // Keys are printed as attribute values, where quotes matter. One key has both kinds of quote
    // and the next only single ones.
    texts->setValue(String::fromUtf8("key \"quoted\" <&> 'single'"), Variant(1));
    texts->setValue(String::fromUtf8("key 'single'"), Variant(2));
    cases.push_back({"texts to escape", {texts}});

    ref<PropertySet> arrays = new PropertySet(String("Arrays"));
    arrays->setValue(String("ints"), Variant(std::vector<Variant>{Variant(1), Variant(-2), Variant(3u)}));
    arrays->setValue(String("pairs"), Variant(std::vector<Variant>{pair(0, Color3f(1.0f, 0.0f, 0.0f)), pair(7, Color3f(0.1f, 0.2f, 0.3f))}));
    // Three levels deep: the outer array holds an array and 2.5, and the inner one holds an array
    // with a text next to an empty array.
    arrays->setValue(String("nested"),
                     Variant(std::vector<Variant>{Variant(std::vector<Variant>{Variant(std::vector<Variant>{Variant(String("<deep>"))}),
                                                                              Variant(std::vector<Variant>())}),
                                                  Variant(2.5)}));
    arrays->setValue(String("empty"), Variant(std::vector<Variant>()));
    // Not empty, but with nothing to print once the invalid item is skipped. Both routes have to
    // agree on how such an array is written, as with the truly empty one above.
    arrays->setValue(String("onlyInvalid"), Variant(std::vector<Variant>{Variant()}));
    arrays->setValue(String("someInvalid"), Variant(std::vector<Variant>{Variant(), Variant(false), Variant(), Variant(String())}));
    // The two sets from earlier samples follow here, so text after the end of a set with arrays is
    // compared as well.
    cases.push_back({"arrays", {arrays, empty, kinds}});
    return cases;
}

} // namespace

// The text printed straight from the collection is the document's, byte for byte, whatever it holds.
TEST(PropertyXmlSerializerTest, DocumentTextIsWhatTheDocumentPrints)
{
    for (const TextCase& c : textCases())
    {
        SCOPED_TRACE(c.name);
        PropertySetCollection collection;
        for (const ref<PropertySet>& set : c.sets) collection.addPropertySet(set.p());
        // The second namespace text holds an ampersand and quotes, so the escaping in the root
        // element's attribute is compared too. With five samples this makes ten comparisons.
        for (const String& namespaceText : {String(), String("urn:a&b:\"1\"")})
        {
            // The text starts out non-empty to show that the output is appended and what was there
            // before is left alone.
            std::string text = "kept";
            PropertyXmlSerializer::appendDocumentText(collection, "XQFxProperties", namespaceText, &text);
            EXPECT_EQ("kept" + documentText(collection, "XQFxProperties", namespaceText), text);
        }
    }
}

/*
 * Checks the stream reader of property XML against reading the same text through a whole
 * XmlDocument, and bounds the memory a read takes. streamCases supplies texts with the outcome
 * each must give; the first test sends each through readWhole and readStream into collections that
 * start alike, then compares the outcomes and the collections' serialized text. Further tests
 * cover the logged messages and the limit at which a read stops with nothing appended. The last
 * test measures the heap through hooks that update shared atomic counters, so the hooks have to be
 * installed before its first measure.
 */
#include "LibCore/Tests/Support/zrfAllocationHook.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibIo/zrfPropertyXmlSerializer.h"
#include "LibIo/zrfPropertyXmlStreamReader.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace zrf;

namespace {

using Reader = PropertyXmlStreamReader;

// The collection as the serializer writes it, for a comparison that tells every kind and value apart (a NaN too).
std::string collectionText(const PropertySetCollection& collection)
{
    ref<XmlDocument> doc = XmlDocument::create();
    PropertyXmlSerializer::toXml(collection, doc->createRootElement(String("Sets")));
    Array<unsigned char> bytes;
    doc->getAsRawData(&bytes);
    // Built from pointer and size, so a NUL byte inside the data would not end the text early.
    return std::string(reinterpret_cast<const char*>(bytes.ptr()), bytes.size());
}

// The text read as a document and converted, as a container read its properties before: the outcome in the
// stream reader's terms, the sets appended to collection.
Reader::Result readWhole(const std::string& text, const char* rootName, PropertySetCollection* collection)
{
    // An empty text is answered before a document is made. It counts as a missing root, while a
    // text of white space alone goes on to the parser and comes back as DAMAGED.
    if (text.empty()) return Reader::NO_ROOT;
    ref<XmlDocument> doc = XmlDocument::create();
    Array<unsigned char> bytes(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    if (!doc->setFromRawData(bytes)) return Reader::DAMAGED;
    // Without a root name the collection itself has to be the root; with one, the named element is
    // the root and the collection is looked for among its children.
    const XmlElement* root = doc->getRootElement(String(rootName ? rootName : "PropertySetCollection"));
    if (!root) return Reader::NO_ROOT;
    // Takes the first collection below the named root. With two collections there, the second is
    // not converted, which the case of the two collections relies on.
    const XmlElement* element = rootName ? root->firstChildElement(String("PropertySetCollection")) : root;
    if (!element) return Reader::NO_COLLECTION;
    PropertyXmlSerializer::toPropertySetCollection(*element, collection);
    return Reader::READ;
}

// Runs the stream reader on a copy of text, so a caller can read the same text again. By default
// the limit is the largest uint64_t, which amounts to none; held, when given, receives the
// reader's count of what it holds.
Reader::Result readStream(const std::string& text, const char* rootName, PropertySetCollection* collection,
                          uint64_t limit = UINT64_MAX, uint64_t* held = nullptr)
{
    std::string taken;
    // Room is reserved before the text is assigned, so the block already has TEXT_PADDING bytes to
    // spare beyond the text when it is moved into the reader. Constructing the string straight
    // from text would not ensure that room.
    taken.reserve(text.size() + Reader::TEXT_PADDING);
    taken.assign(text);
    return Reader::read(std::move(taken), rootName, limit, collection, held);
}

// Builds a well-formed text whose deepest element lies at the given depth, which has to be at
// least 3. The collection, the set and the innermost Int take three levels and arrays fill the
// rest: depth 256 gives 253 arrays, 257 gives 254.
std::string nestedArrays(int depth)
{
    std::string text = "<PropertySetCollection><PropertySet classType='N'>";
    // The outermost array alone carries a key, as it is the one stored in the set; those inside it
    // are entries of an array and have none.
    for (int i = 0; i < depth - 3; ++i) text += i == 0 ? "<Array key='deep'>" : "<Array>";
    text += "<Int>1</Int>";
    for (int i = 0; i < depth - 3; ++i) text += "</Array>";
    return text + "</PropertySet></PropertySetCollection>";
}

// Serializes a collection with a value of every kind the reader is compared on, at awkward values:
// the ends of the integer ranges, fractions without a finite binary form, markup characters,
// trailing white space and empty arrays. The collection goes below a root called XQFxProperties,
// so a case that uses this text has to pass that root name.
std::string everyKindText()
{
    PropertySetCollection collection;
    ref<PropertySet> ps = new PropertySet(String("DisplaySettings"));
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so the
    // plain negated literal would have a wider type and could pick another Variant constructor.
    ps->setValue(String("int"), Variant(-2147483647 - 1));
    ps->setValue(String("uint"), Variant(4294967295u));
    ps->setValue(String("double"), Variant(1.0 / 3.0));
    ps->setValue(String("doubleLarge"), Variant(DBL_MAX));
    ps->setValue(String("float"), Variant(1.0f / 3.0f));
    ps->setValue(String("bool"), Variant(true));
    ps->setValue(String("vec3d"), Variant(Vec3d(1.0 / 7.0, -2.5, 1e-300)));
    ps->setValue(String("color3f"), Variant(Color3f(0.1f, 2.0f / 3.0f, 1.0f)));
    ps->setValue(String("string"), Variant(String::fromUtf8("Spannung \xE2\x82\xAC <&> \"q\" \t  ")));
    ps->setValue(String("emptyString"), Variant(String()));
    // An array of two pairs, each itself an array of a colour and a number, so entries of
    // different kinds and a second array level have to come back in their order.
    ps->setValue(String("pairs"), Variant(std::vector<Variant>{Variant(std::vector<Variant>{Variant(Color3f(1, 0, 0)), Variant(0.5)}),
                                                                Variant(std::vector<Variant>{Variant(Color3f(0, 1, 0)), Variant(1.5)})}));
    // Three levels deep with an empty array innermost: 1, then an array of "x" and an array
    // without entries.
    ps->setValue(String("nested"), Variant(std::vector<Variant>{Variant(1), Variant(std::vector<Variant>{Variant("x"), Variant(std::vector<Variant>())})}));
    ps->setValue(String("emptyArray"), Variant(std::vector<Variant>()));
    collection.addPropertySet(ps.p());
    // One set without a class name and one without values, so that sets with nothing in them have
    // to be kept too.
    collection.addPropertySet(new PropertySet(String()));
    collection.addPropertySet(new PropertySet(String("Empty")));
    ref<XmlDocument> doc = XmlDocument::create();
    PropertyXmlSerializer::toXml(collection, doc->createRootElement(String("XQFxProperties")));
    Array<unsigned char> bytes;
    doc->getAsRawData(&bytes);
    return std::string(reinterpret_cast<const char*>(bytes.ptr()), bytes.size());
}

// One text to read, with the root to ask for and the outcome both ways of reading have to give.
// The name labels a failure in the test's trace.
struct StreamCase
{
    const char* name;
    const char* rootName; // null: the collection is the root
    std::string text;
    Reader::Result expected;
};

// Builds the table of texts. The expected outcome is that of the whole document read, which the
// stream reader then has to match, so a new case needs an outcome that holds for both.
std::vector<StreamCase> streamCases()
{
    const std::string everyKind = everyKindText();
    // Values that are odd but do not make the text damaged: tag names in other letter case or one
    // letter too long or short, numbers that do not parse or fit, missing, empty and repeated
    // keys, and unknown elements. What each turns into is not spelled out here; the test demands
    // that both readers make the same of it.
    const std::string lenient =
        "<PropertySetCollection>"
        "<Other classType='X'><Int key='a'>1</Int></Other>"
        "<PropertySet classType='S'>"
        "<int key='lower'>5</int><Uint key='uint'>7</Uint><Bool key='TRUE'>TRUE</Bool><Bool key='one'>1</Bool>"
        "<Bool key='empty'/><Vec3d key='two'>1 2</Vec3d><Vec3d key='spaced'>  1   2 3 </Vec3d><Vec3d key='tabs'>1\t2\t3</Vec3d>"
        "<Color3f key='beyondFloat'>0.5 1e39 0</Color3f><COLOR3F key='upper'>1 0 0.5</COLOR3F>"
        "<ARRAY key='upperArray'><dOUBLE>1.5</dOUBLE></ARRAY><Intx key='longer'>1</Intx><In key='shorter'>1</In>"
        "<Int key='notANumber'>abc</Int><UInt key='negative'>-1</UInt><Unknown key='unknown'>1</Unknown>"
        "<Double>2.5</Double><Double key=''>2.5</Double><String key='empty string'/>"
        "<Int key='dup'>1</Int><Int key='dup'>2</Int>"
        "<Array key='arr'><Int>1</Int><Int>bad</Int><Unknown>3</Unknown><Array><String>in</String></Array></Array>"
        "<\xC3\x84rray key='umlaut'><Int>1</Int></\xC3\x84rray><\xC4\xB0nt key='dotted'>4</\xC4\xB0nt>"
        "</PropertySet>"
        "</PropertySetCollection>";
    // Everything around and inside values that a parser treats specially: entities, CDATA,
    // comments, processing instructions, line ends and unquoted attributes. An unknown entity and
    // a lone ampersand are among what is accepted, and so are a second root and loose text after
    // the first.
    const std::string texts =
        "<?xml version='1.0' encoding='UTF-8'?><!-- before --><!DOCTYPE sets>"
        "<PropertySetCollection><PropertySet classType='T &amp; &#x41;&#66;'>"
        "<String key='entities'>a &amp; b &lt; &gt; &quot; &apos; &#x20AC; &#65; &unknown; &</String>"
        "<String key='&quot;quoted&quot;'>k</String>"
        "<String key='cdata'><![CDATA[<x> & y]]></String>"
        "<Int key='cdataNumber'><![CDATA[ 5 ]]></Int>"
        "<String key='blankCdata'><![CDATA[  ]]>after</String>"
        "<String key='spaced'>  spaced\n\tline  </String>"
        "<String key='blank'>   \n  </String>"
        "<String key='blankEntities'>&#x20;&#9;<!-- c -->kept</String>"
        "<Int key='afterChild'><Child a='1'>9</Child>7</Int>"
        "<String key='split'>a<!-- c -->b</String>"
        "<String key='pi'><?pi x?>text</String>"
        "<Array key='mixed'>text<Int>1</Int>more<!-- c --><Int> 2</Int></Array>"
        "<Int key = \"spacedAttribute\" other=unquoted >3</Int >"
        "<Float key='crlf'>\r\n1.5\r\n</Float>"
        "</PropertySet></PropertySetCollection>"
        "<PropertySetCollection><PropertySet classType='SecondRoot'/></PropertySetCollection>trailing text";
    // Unknown elements stand before the collection and between its sets, and one set has no class
    // name. Only the sets of the first collection are to arrive, without the one called Second.
    const std::string twoCollections =
        "<XQFxProperties><Other/><PropertySetCollection><PropertySet classType='First'/><Unknown/>"
        "<PropertySet><Int key='i'>1</Int></PropertySet></PropertySetCollection>"
        "<PropertySetCollection><PropertySet classType='Second'/></PropertySetCollection></XQFxProperties>";

    // Tags of many attributes, each name once, and the same with one repeated far from its first.
    std::string manyAttributes;
    // Gives a0='0' to a39='39', each with a space before it so the run can be put behind any
    // attribute of a tag.
    for (int i = 0; i < 40; ++i) manyAttributes += " a" + std::to_string(i) + "='" + std::to_string(i) + "'";
    const std::string manyText = "<PropertySetCollection><PropertySet classType='M'" + manyAttributes + "><Int key='k'" + manyAttributes +
                                 ">1</Int></PropertySet><PropertySet" + manyAttributes + "/></PropertySetCollection>";
    // The second a25 comes at the end of the Int tag, with a26 to a39 between it and the first, so
    // a check that compares neighbours alone would miss it.
    const std::string repeatedText = "<PropertySetCollection><PropertySet classType='M'" + manyAttributes +
                                     "><Int key='k'" + manyAttributes + " a25='x'>1</Int></PropertySet></PropertySetCollection>";

    // The two nested cases sit on either side of the depth limit: 256 levels are read and 257
    // refused. The length 25 passed for the text with a NUL first is needed because a string made
    // from the bare literal would end at that NUL; it is one NUL and the 24 characters of the tag.
    // Of the two open constructs after a root, the element makes the text damaged and the
    // declaration does not.
    std::vector<StreamCase> cases = {
        {"tags of many attributes", nullptr, manyText, Reader::READ},
        {"an attribute repeated among many", nullptr, repeatedText, Reader::DAMAGED},
        {"every kind as the serializer writes it", "XQFxProperties", everyKind, Reader::READ},
        {"every kind, a byte order mark before it", "XQFxProperties", "\xEF\xBB\xBF" + everyKind, Reader::READ},
        {"every kind, a NUL after it", "XQFxProperties", everyKind + std::string(1, '\0'), Reader::READ},
        {"every kind, bytes after a NUL", "XQFxProperties", everyKind + std::string(1, '\0') + "<broken", Reader::READ},
        {"lenient values", nullptr, lenient, Reader::READ},
        {"entities, CDATA, white space, other nodes", nullptr, texts, Reader::READ},
        {"the first collection of the root", "XQFxProperties", twoCollections, Reader::READ},
        {"a legacy declaration", nullptr, "<?xml version='1.0' encoding='ISO-8859-1'?><PropertySetCollection><PropertySet classType='\xE4'><String key='\xFC'>\xF6</String></PropertySet></PropertySetCollection>", Reader::READ},
        {"nested as deep as a document takes", nullptr, nestedArrays(256), Reader::READ},
        {"nested deeper than a document takes", nullptr, nestedArrays(257), Reader::DAMAGED},
        {"cut short", "XQFxProperties", everyKind.substr(0, everyKind.size() / 2), Reader::DAMAGED},
        {"cut inside a UTF-8 sequence", nullptr, "<PropertySetCollection><PropertySet><String key='s'>\xE2\x82", Reader::DAMAGED},
        {"an end tag of another element", nullptr, "<PropertySetCollection><PropertySet></PropertySe></PropertySetCollection>", Reader::DAMAGED},
        {"an end tag longer than the name", nullptr, "<PropertySetCollection><PropertySet><Int key='a'>1</Intx></PropertySet></PropertySetCollection>", Reader::DAMAGED},
        {"a repeated attribute", nullptr, "<PropertySetCollection><PropertySet><Int key='a' key='b'>1</Int></PropertySet></PropertySetCollection>", Reader::DAMAGED},
        {"an attribute without a value", nullptr, "<PropertySetCollection><PropertySet classType></PropertySet></PropertySetCollection>", Reader::DAMAGED},
        {"an open CDATA section", nullptr, "<PropertySetCollection><PropertySet><String key='a'><![CDATA[x</String></PropertySet></PropertySetCollection>", Reader::DAMAGED},
        {"a damaged element after the root", nullptr, "<PropertySetCollection/><Broken", Reader::DAMAGED},
        {"an open declaration after the root", nullptr, "<PropertySetCollection><PropertySet classType='A'/></PropertySetCollection><?xml version='1.0'", Reader::READ},
        {"white space only", nullptr, "  \n ", Reader::DAMAGED},
        {"a NUL first", nullptr, std::string("\0<PropertySetCollection/>", 25), Reader::DAMAGED},
        {"a comment only", nullptr, "<!-- none -->", Reader::DAMAGED},
        {"empty", nullptr, "", Reader::NO_ROOT},
        {"another root", "XQFxProperties", "<Other><PropertySetCollection/></Other>", Reader::NO_ROOT},
        {"a root of another letter case", "XQFxProperties", "<xqfxproperties><PropertySetCollection/></xqfxproperties>", Reader::NO_ROOT},
        {"no collection", "XQFxProperties", "<XQFxProperties><Other><PropertySetCollection/></Other></XQFxProperties>", Reader::NO_COLLECTION},
    };
    return cases;
}

// Every block the program holds, and the most it held since the mark.
std::atomic<int64_t> g_heldBytes{0};
// The highest value g_heldBytes has reached since a test last stored a starting mark here.
std::atomic<int64_t> g_peakBytes{0};
// Counts allocations and is not lowered when a block is freed, so the difference of two readings
// is the number of blocks taken between them, not of those still held.
std::atomic<int64_t> g_blocks{0};

// Called with the change in held bytes, negative when memory is given back. It works on atomics
// alone and allocates nothing, so it does not add to what it measures. Relaxed order is enough
// because the counters guard no other data.
void onHeld(std::ptrdiff_t change)
{
    // fetch_add returns the value before the change, so the change is added once more to get the
    // total after it.
    const int64_t now = g_heldBytes.fetch_add(change, std::memory_order_relaxed) + change;
    int64_t peak = g_peakBytes.load(std::memory_order_relaxed);
    // Raises the peak without a lock. A failed exchange loads the current peak into peak, so the
    // loop tries again only while now is still higher: with now at 120 and a peak another thread
    // has just moved from 100 to 130, it ends and leaves 130.
    while (now > peak && !g_peakBytes.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {}
}

void onAllocated(const volatile void*, std::size_t)
{
    g_blocks.fetch_add(1, std::memory_order_relaxed);
}

// Installs both hooks on the first call; later calls return that first result, since the static is
// initialized once. If the first hook cannot be installed, the second is not tried.
bool installHooks()
{
    static const bool installed = zrftest::installHeldBytesHook(&onHeld) && zrftest::installAllocationHook(&onAllocated);
    return installed;
}

// A property document whose one set holds an array of that many entries, each an element of its own.
std::string arrayDocument(size_t entries)
{
    std::string text = "<XQFxProperties><PropertySetCollection><PropertySet classType='Big'><Array key='values'>";
    // An entry takes at most 14 characters, as in <Int>999</Int>, and the closing tags take 63, so
    // 18 an entry and 64 more cover the text and the loop does not have to grow it.
    text.reserve(text.size() + entries * 18 + 64);
    // Values run from 0 to 999 and start over, so the entry at index 999999 is 999, which the test
    // checks as the last one.
    for (size_t i = 0; i < entries; ++i) text += "<Int>" + std::to_string(i % 1000) + "</Int>";
    return text + "</Array></PropertySet></PropertySetCollection></XQFxProperties>";
}

} // namespace

TEST(PropertyXmlStreamReaderTest, ReadsWhatTheDocumentReadsOfEveryText)
{
    for (const StreamCase& c : streamCases())
    {
        SCOPED_TRACE(c.name);
        PropertySetCollection whole;
        // Both collections begin with one set, so a read that replaced the sets rather than
        // appending to them would show, as would a failed read that left something behind.
        whole.addPropertySet(new PropertySet(String("Before")));
        PropertySetCollection streamed;
        streamed.addPropertySet(new PropertySet(String("Before")));
        LogCaptureScope log;
        const Reader::Result wholeResult = readWhole(c.text, c.rootName, &whole);
        const Reader::Result streamResult = readStream(c.text, c.rootName, &streamed);
        // Checking the document's outcome against the table keeps the reference itself fixed; the
        // next check then ties the stream reader to it.
        EXPECT_EQ(c.expected, wholeResult);
        EXPECT_EQ(wholeResult, streamResult);
        // The sets are appended to those held, and only by a read that succeeds.
        EXPECT_EQ(collectionText(whole), collectionText(streamed));
        // With the set called Before already there, a count above one means that sets arrived,
        // which has to be so for READ and for no other outcome.
        EXPECT_EQ(c.expected == Reader::READ, streamed.count() > 1u);
    }
}

TEST(PropertyXmlStreamReaderTest, DamagedTextIsLoggedAsADocumentLogsIt)
{
    LogCaptureScope log;
    PropertySetCollection sets;
    // 300 levels are past the 256 allowed, so the depth is reported. The text further down is
    // shallow but left open and gets the general message, so the two causes stay apart in the log.
    EXPECT_EQ(Reader::DAMAGED, readStream(nestedArrays(300), nullptr, &sets));
    EXPECT_TRUE(log.capture()->containsMessage(String("Cannot read XML data: elements nest deeper than 256 levels")));
    EXPECT_EQ(Reader::DAMAGED, readStream("<PropertySetCollection><PropertySet>", nullptr, &sets));
    EXPECT_TRUE(log.capture()->containsMessage(String("Cannot read XML data: the text does not parse")));
    EXPECT_EQ(0u, sets.count());
}

TEST(PropertyXmlStreamReaderTest, AReadStoppedAtItsLimitAppendsNothing)
{
    // The first set is read whole within the limit, the long text of the second passes it.
    const std::string text = "<PropertySetCollection><PropertySet classType='A'><Int key='a'>1</Int></PropertySet>"
                             "<PropertySet classType='B'><String key='s'>" + std::string(10000, 'x') +
                             "</String></PropertySet></PropertySetCollection>";
    PropertySetCollection sets;
    sets.addPropertySet(new PropertySet(String("Before")));
    uint64_t held = 0;
    EXPECT_EQ(Reader::READ, readStream(text, nullptr, &sets, UINT64_MAX, &held));
    EXPECT_EQ(3u, sets.count());
    // The 10000 letters alone must weigh more than four bytes each in the count, so a count of the
    // text's length would not do.
    EXPECT_GT(held, 40000u);
    // The text is 10174 bytes long, which puts the limit at 12174, well below the more than 40000
    // just counted.
    const uint64_t limit = text.size() + 2000;
    uint64_t passed = 0;
    EXPECT_EQ(Reader::BEYOND_LIMIT, readStream(text, nullptr, &sets, limit, &passed));
    // On a stop the count is the one that went past the limit, not the limit itself.
    EXPECT_GT(passed, limit);
    // Still the set called Before and the two from the first read. Set A was complete when the
    // read stopped and is held back all the same.
    EXPECT_EQ(3u, sets.count());
}

// What the read holds is counted as it is built: a read stops before it passes its limit, leaving the
// collection as it was, and the count of what it holds covers what the heap holds for it, and not much more.
TEST(PropertyXmlStreamReaderTest, AMillionEntriesCostTheirValuesAndStopAtTheLimit)
{
    // Without the hooks the counters would stay at zero and the bounds below would say nothing, so
    // the test ends here if they are not in place.
    ASSERT_TRUE(installHooks());
    const size_t entries = 1000000;
    const std::string text = arrayDocument(entries);

    uint64_t held = 0;
    int64_t peak = 0;
    int64_t kept = 0;
    int64_t blocks = 0;
    {
        ref<PropertySetCollection> sets = new PropertySetCollection;
        const int64_t before = g_heldBytes.load();
        // The peak is put back to the present level, so what earlier tests or the building of the
        // text needed does not count as the read's.
        g_peakBytes.store(before);
        const int64_t blocksBefore = g_blocks.load();
        ASSERT_EQ(Reader::READ, readStream(text, "XQFxProperties", sets.p(), UINT64_MAX, &held));
        // The three measures are taken straight after the read, while the sets are alive and
        // before the lookups below allocate anything. The copy made in readStream lies inside the
        // measured span, the text itself outside it.
        peak = g_peakBytes.load() - before;
        kept = g_heldBytes.load() - before;
        blocks = g_blocks.load() - blocksBefore;
        ASSERT_EQ(1u, sets->count());
        const Variant* values = sets->propertySet(0)->storedValue(String("values"));
        ASSERT_TRUE(values);
        ASSERT_EQ(entries, values->arrayElements().size());
        EXPECT_EQ(Variant(999), values->arrayElements()[999999]);
    }
    // A value and its block of data each, an array's room taken once: the count covers what the sets keep, within
    // a tenth, and the peak holds the text's copy beside them.
    const int64_t perEntry = static_cast<int64_t>(sizeof(Variant)) + 32;
    EXPECT_GE(static_cast<int64_t>(held), kept);
    EXPECT_LE(static_cast<int64_t>(held), kept + kept / 10);
    EXPECT_LE(kept, static_cast<int64_t>(entries) * perEntry * 11 / 10);
    EXPECT_LE(peak, kept + static_cast<int64_t>(text.size()) * 11 / 10);
    // A million entries may take at most 1.1 million blocks, so a second block for each entry
    // would fail here.
    EXPECT_LE(blocks, static_cast<int64_t>(entries) * 11 / 10);

    // The same read within what it holds at its peak, and stopped short of it; nothing is appended then.
    const uint64_t enough = held + text.size() + 4096;
    ref<PropertySetCollection> sets = new PropertySetCollection;
    uint64_t counted = 0;
    EXPECT_EQ(Reader::READ, readStream(text, "XQFxProperties", sets.p(), enough, &counted));
    // The count of a finished read does not depend on the limit it was given.
    EXPECT_EQ(held, counted);
    sets = new PropertySetCollection;
    // Takes half of the values' count away from a limit known to be enough, so the read has to
    // stop part of the way through the array.
    const uint64_t shortOf = enough - held / 2;
    EXPECT_EQ(Reader::BEYOND_LIMIT, readStream(text, "XQFxProperties", sets.p(), shortOf, &counted));
    EXPECT_GT(counted, shortOf);
    EXPECT_EQ(0u, sets->count());
}

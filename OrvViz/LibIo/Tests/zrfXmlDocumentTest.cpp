/*
 * Exercises XmlDocument and XmlElement from building a tree through printing, parsing, saving and
 * loading to the refusal of texts that are malformed or nested too deep. Most tests go through the
 * same small helpers: parse turns a text into a document or a null reference, documentText prints
 * one back, and TempFile puts a text on disk for the file functions. Results are compared as exact
 * printed text or exact values, so a change in formatting shows up as a failure. The last test
 * registers an observer for reads and unsets it again, since that setting is not tied to one
 * document.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlDocumentImpl.h"
#include "LibIo/zrfXmlAttributeUtf8.h"
#include "LibIo/zrfXmlElement.h"
#include "LibIo/zrfXmlReadObserver.h"

#include <tinyxml.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zrf;

namespace {

// An empty text gives an array without elements, and assign is not called for it.
Array<unsigned char> bytesOf(const std::string& text)
{
    Array<unsigned char> bytes;
    if (!text.empty()) bytes.assign(reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return bytes;
}

std::string documentText(const XmlDocument& doc)
{
    Array<unsigned char> bytes;
    doc.getAsRawData(&bytes);
    return std::string(reinterpret_cast<const char*>(bytes.ptr()), bytes.size());
}

// Gives a null reference when the text is refused, so callers check it before use. The document
// goes with it, so a test that looks at the error text has to create its document itself.
ref<XmlDocument> parse(const std::string& text)
{
    ref<XmlDocument> doc = XmlDocument::create();
    if (!doc->setFromRawData(bytesOf(text))) return ref<XmlDocument>();
    return doc;
}

// A file in the temporary folder, removed at the end of the scope.
class TempFile
{
public:
    // Creates the file under a unique name and closes it at once, so the code under test can open
    // it by name. Without content the file exists and is empty, ready to be written over by a
    // save.
    explicit TempFile(const std::string& content = std::string())
    {
        // A writable array and not a pointer to a literal, because mkstemp puts the unique name in
        // place of the six X characters.
        char name[] = "/tmp/zrfXmlDocumentTestXXXXXX";
        const int fd = mkstemp(name);
        // If no file could be created the name stays empty, and the destructor then has nothing to
        // remove.
        if (fd >= 0)
        {
            if (!content.empty() && write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) m_name.clear();
            close(fd);
            m_name = name;
        }
    }
    ~TempFile()
    {
        if (!m_name.empty()) unlink(m_name.c_str());
    }
    String name() const { return String::fromUtf8(m_name); }

private:
    std::string m_name;
};

// Well-formed text of that many elements, one in the other: 2 gives <e><e></e></e>, and 0 an empty
// text.
std::string nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<e>";
    for (int i = 0; i < depth; ++i) text += "</e>";
    return text;
}

} // namespace

TEST(XmlDocumentTest, NewDocumentHoldsTheDeclaration)
{
    ref<XmlDocument> doc = XmlDocument::create();
    // The declaration is there before any root exists, and a document without a root gives null
    // for it.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n", documentText(*doc));
    EXPECT_EQ(nullptr, doc->getRootElement(String()));

    // The namespace is printed before the ID, whatever the order of the arguments, and a child
    // without text is printed as an empty tag.
    XmlElement* root = doc->createRootElement(String("Root"), 7, String("urn:test"));
    root->addChildElement(String("Child"), String("text"));
    root->addChildElement(String("Empty"));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<Root xmlns=\"urn:test\" ID=\"7\">\n"
              "\t<Child>text</Child>\n"
              "\t<Empty />\n"
              "</Root>\n",
              documentText(*doc));

    // An empty name accepts the root whatever it is called; another name has to match it.
    EXPECT_EQ(root, doc->getRootElement(String("Root")));
    EXPECT_EQ(root, doc->getRootElement(String()));
    EXPECT_EQ(nullptr, doc->getRootElement(String("B")));
    EXPECT_FALSE(doc->error());

    // Clearing takes the declaration as well, so the document prints as nothing, unlike a newly
    // created one.
    doc->clear();
    EXPECT_EQ("", documentText(*doc));
    EXPECT_EQ(nullptr, doc->getRootElement(String()));
}

// Writes one attribute of each type, prints the document, parses the print and reads the values
// from the copy. Comparing with == is intended: the printed digits have to be enough to give back
// the same bits.
TEST(XmlDocumentTest, TypedAttributesAreReadAsWritten)
{
    ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* e = doc->createRootElement(String("e"));

    e->setAttributeBool(String("b"), true);
    // The smallest int and, below, the smallest 64-bit value are written as subtractions because
    // their positive counterparts do not fit the type.
    e->setAttributeInt(String("i"), -2147483647 - 1);
    e->setAttributeInt64(String("l"), -9223372036854775807LL - 1);
    // The literal is split before the e because it is a hexadecimal digit and would otherwise be
    // read as part of the escape for the byte 9F.
    e->setAttributeString(String("s"), String::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e & <tags>"));
    e->setAttributeDouble(String("d"), 1.0 / 3.0);
    e->setAttributeFloat(String("f"), 1.0f / 3.0f);
    e->setAttributeVector(String("v"), Vec3d(0.1, 1.0 / 7.0, -1e-300));
    e->setAttributeColor(String("c"), Color3f(0.1f, 2.0f / 3.0f, 1.0f));
    // The largest double and float stand for an undefined value. The float is stored as the word
    // Undefined, not as digits, and both come back as the same maximum with found set.
    e->setAttributeDouble(String("ud"), DBL_MAX);
    e->setAttributeFloat(String("uf"), FLT_MAX);

    // Reading back the printed text gives exactly the written values.
    ref<XmlDocument> copy = parse(documentText(*doc));
    // Ends the test here, since everything below would go through a null reference.
    ASSERT_TRUE(copy.notNull());
    const XmlElement* r = copy->getRootElement(String("e"));
    ASSERT_NE(nullptr, r);
    bool found = false;
    EXPECT_TRUE(r->getAttributeBool(String("b"), false, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(-2147483647 - 1, r->getAttributeInt(String("i"), 0));
    EXPECT_EQ(-9223372036854775807LL - 1, r->getAttributeInt64(String("l"), 0));
    EXPECT_EQ(String::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e & <tags>"), r->getAttributeString(String("s"), String()));
    EXPECT_EQ(1.0 / 3.0, r->getAttributeDouble(String("d"), 0.0));
    EXPECT_EQ(1.0f / 3.0f, r->getAttributeFloat(String("f"), 0.0f));
    EXPECT_EQ(Vec3d(0.1, 1.0 / 7.0, -1e-300), r->getAttributeVector(String("v"), Vec3d::ZERO));
    EXPECT_TRUE(Color3f(0.1f, 2.0f / 3.0f, 1.0f) == r->getAttributeColor(String("c"), Color3f()));
    EXPECT_EQ(DBL_MAX, r->getAttributeDouble(String("ud"), 0.0, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(FLT_MAX, r->getAttributeFloat(String("uf"), 0.0f, &found));
    EXPECT_TRUE(found);

    // Texts: short where the value allows it, round-trip precision where it needs it.
    EXPECT_EQ(String("Undefined"), r->getAttributeString(String("uf"), String()));
    // As a float, two thirds needs the seven digits 0.6666667 to be read back unchanged, while 0.1
    // and 1 stay short.
    EXPECT_EQ(String("0.1 0.6666667 1"), r->getAttributeString(String("c"), String()));
    // Sets the attribute on the first document, not on the copy: 0.5 prints as it is and one third
    // with sixteen digits.
    e->setAttributeDouble(String("d"), 0.5);
    EXPECT_EQ(String("0.5"), e->getAttributeString(String("d"), String()));
    e->setAttributeDouble(String("d"), 1.0 / 3.0);
    EXPECT_EQ(String("0.3333333333333333"), e->getAttributeString(String("d"), String()));
}

// Pins down what the getters make of text that does not fit their type. The result and the found
// flag are separate answers, and the types differ: an integer that cannot be used counts as not
// found, while a bool, a double or a vector gives the default and still counts as found.
TEST(XmlDocumentTest, AttributeGettersHandleMissingAndBadValues)
{
    ref<XmlDocument> doc = parse("<e b1='1x' b2='YES' b3='On' b4='0.5' b5='False' b6='maybe' empty=''"
                                 " i1='12abc' i2='abc' i3=' -7' i4='2147483648' i5='-2147483649'"
                                 " l1='9223372036854775807' l2='9223372036854775808' l3='x'"
                                 " d1='2.5e3xyz' d2='Undefined' d3='none'"
                                 " f1='3e38' f2='1e39' f3='-1e39' f4='1e400'"
                                 " v1='1  2 3' v2='1 x 3' v3='1 2' c1='0.5 0.25 1'/>");
    ASSERT_TRUE(doc.notNull());
    const XmlElement* e = doc->getRootElement(String("e"));
    ASSERT_NE(nullptr, e);
    bool found = false;

    // The defaults are chosen to differ from the expected value where the text decides, so a
    // getter that just returned its default would fail. The word maybe is asked for with both
    // defaults, because there the default is what comes back, with found set. An empty text counts
    // as not found.
    const struct
    {
        const char* name;
        bool defaultValue;
        bool value;
        bool found;
    } bools[] = {
        {"b1", false, true, true}, {"b2", false, true, true},  {"b3", false, true, true},   {"b4", true, false, true},
        {"b5", true, false, true}, {"b6", true, true, true},   {"b6", false, false, true}, {"empty", true, true, false},
        {"missing", true, true, false},
    };
    for (const auto& c : bools)
    {
        EXPECT_EQ(c.value, e->getAttributeBool(String(c.name), c.defaultValue, &found)) << c.name;
        EXPECT_EQ(c.found, found) << c.name;
    }

    // Digits up to the first other character are enough, so 12abc gives 12, and leading blanks are
    // skipped. 2147483648 and -2147483649 each lie one past the int range and give the default 99,
    // not a wrapped or clamped number.
    const struct
    {
        const char* name;
        int value;
        bool found;
    } ints[] = {
        {"i1", 12, true}, {"i2", 99, false}, {"i3", -7, true}, {"i4", 99, false}, {"i5", 99, false}, {"empty", 99, false}, {"missing", 99, false},
    };
    for (const auto& c : ints)
    {
        EXPECT_EQ(c.value, e->getAttributeInt(String(c.name), 99, &found)) << c.name;
        EXPECT_EQ(c.found, found) << c.name;
    }

    // The largest 64-bit value is read, and one more than it falls back to the default as not
    // found.
    EXPECT_EQ(9223372036854775807LL, e->getAttributeInt64(String("l1"), 5, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(5, e->getAttributeInt64(String("l2"), 5, &found));
    EXPECT_FALSE(found);
    EXPECT_EQ(5, e->getAttributeInt64(String("l3"), 5, &found));
    EXPECT_FALSE(found);

    // Trailing letters are ignored, so 2.5e3xyz is 2500. The word Undefined gives the maximum of
    // the type that is asked for, though the default is 1.
    EXPECT_EQ(2500.0, e->getAttributeDouble(String("d1"), 1.0, &found));
    EXPECT_EQ(DBL_MAX, e->getAttributeDouble(String("d2"), 1.0));
    EXPECT_EQ(FLT_MAX, e->getAttributeFloat(String("d2"), 1.0f));
    // Outside the float range is unusable: the default, found.
    EXPECT_EQ(3e38f, e->getAttributeFloat(String("f1"), 1.0f, &found));
    // Too large, too far below zero, and too large even for a double.
    for (const char* name : {"f2", "f3", "f4"})
    {
        // Reset each time, because the flag is expected to be true and a value left from the read
        // before would hide a getter that does not set it.
        found = false;
        EXPECT_EQ(1.0f, e->getAttributeFloat(String(name), 1.0f, &found)) << name;
        EXPECT_TRUE(found) << name;
    }
    // A word that is no number gives the default with found set, while an empty attribute gives
    // the same default with found unset.
    EXPECT_EQ(1.0, e->getAttributeDouble(String("d3"), 1.0, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(1.0, e->getAttributeDouble(String("empty"), 1.0, &found));
    EXPECT_FALSE(found);

    const Vec3d def(9, 9, 9);
    // Repeated blanks between the parts do not matter. A part that is no number becomes 0, so 1 x
    // 3 gives 1, 0, 3, but with a part missing the whole default is returned, still as found.
    EXPECT_EQ(Vec3d(1, 2, 3), e->getAttributeVector(String("v1"), def, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(Vec3d(1, 0, 3), e->getAttributeVector(String("v2"), def));
    EXPECT_EQ(def, e->getAttributeVector(String("v3"), def, &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(def, e->getAttributeVector(String("missing"), def, &found));
    EXPECT_FALSE(found);
    EXPECT_TRUE(Color3f(0.5f, 0.25f, 1.0f) == e->getAttributeColor(String("c1"), Color3f()));

    // For a string, empty text is a proper value: it is returned in place of the default and
    // counts as found, unlike for the bool, int and double getters above.
    EXPECT_EQ(String(), e->getAttributeString(String("empty"), String("d"), &found));
    EXPECT_TRUE(found);
    EXPECT_EQ(String("d"), e->getAttributeString(String("missing"), String("d"), &found));
    EXPECT_FALSE(found);
}

TEST(XmlDocumentTest, ReplacedAttributeKeepsItsPosition)
{
    ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* e = doc->createRootElement(String("e"));
    e->setAttributeInt(String("a"), 1);
    e->setAttributeInt(String("b"), 2);
    // Setting a again, now as a string, has to replace the value in its place and not add a second
    // a behind b.
    e->setAttributeString(String("a"), String("x"));

    std::vector<String> names;
    std::vector<String> values;
    e->getAttributes(&names, &values);
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ(String("a"), names[0]);
    EXPECT_EQ(String("x"), values[0]);
    EXPECT_EQ(String("b"), names[1]);
    EXPECT_EQ(String("2"), values[1]);
}

TEST(XmlDocumentTest, ChildrenAndText)
{
    ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("r"));
    // Given an empty text, the element is made without any, so valueText is empty and the element
    // can still take children.
    XmlElement* a = root->addChildElement(String("a"), String());
    XmlElement* b = root->addChildElement(String("b"), String("bee"));
    XmlElement* a2 = root->addChildElement(String("a"), String("second"));
    XmlElement* grandchild = a->addChildElement(String("g"));

    EXPECT_EQ(String(), a->valueText());
    EXPECT_EQ(nullptr, grandchild->firstChildElement());
    EXPECT_EQ(a, root->firstChildElement());
    EXPECT_EQ(b, root->firstChildElement(String("b")));
    EXPECT_EQ(b, a->nextSiblingElement());
    // Asked for by name, the next sibling may lie further on: b stands between the two elements
    // called a and is passed over.
    EXPECT_EQ(a2, a->nextSiblingElement(String("a")));
    EXPECT_EQ(nullptr, a2->nextSiblingElement());

    // A text added to an element with children goes after them; a second call replaces it.
    a->setValueText(String("one"));
    a->setValueText(String("two"));
    EXPECT_EQ(String("two"), a->valueText());
    EXPECT_NE(std::string::npos, documentText(*doc).find("<a>\n\t\t<g />\n\t\ttwo\n\t</a>")) << documentText(*doc);

    // Only a direct child can be removed. The grandchild is refused and stays where it is, and
    // null is refused as well.
    EXPECT_FALSE(root->removeChildElement(grandchild));
    EXPECT_FALSE(root->removeChildElement(nullptr));
    EXPECT_EQ(grandchild, a->firstChildElement());
    // The pointers a and grandchild are not used after this, as the element has left the tree
    // together with what is below it.
    EXPECT_TRUE(root->removeChildElement(a));
    EXPECT_EQ(b, root->firstChildElement());
}

TEST(XmlDocumentTest, ParsedTreeIsTakenOver)
{
    ref<XmlDocument> doc = parse("<?xml version='1.0'?><!-- c --><a k='1'>x<b/>  y  </a>");
    ASSERT_TRUE(doc.notNull());
    XmlElement* a = doc->getRootElement(String("a"));
    ASSERT_NE(nullptr, a);
    // With two pieces of text around the child element, the value is the first one.
    EXPECT_EQ(String("x"), a->valueText());

    std::vector<String> names;
    std::vector<String> values;
    a->getAttributes(&names, &values);
    // A root that states no namespace gets the default one, placed before its own attributes.
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ(String("xmlns"), names[0]);
    EXPECT_EQ(String(XmlDocumentImpl::NAMESPACE_URI), values[0]);
    EXPECT_EQ(String("k"), names[1]);
    EXPECT_EQ(String("1"), values[1]);

    // Text children come first (white space kept), then the elements; the declaration stays ours.
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
              "<a xmlns=\"" + std::string(XmlDocumentImpl::NAMESPACE_URI) + "\" k=\"1\">\n\tx\n\t  y  \n\t<b />\n</a>\n",
              documentText(*doc));

    // A root with its own namespace keeps it, and xmlns is moved to the front though the text has
    // it after k.
    ref<XmlDocument> own = parse("<a k='1' xmlns='urn:own'/>");
    ASSERT_TRUE(own.notNull());
    names.clear();
    values.clear();
    own->getRootElement(String())->getAttributes(&names, &values);
    ASSERT_EQ(2u, names.size());
    EXPECT_EQ(String("xmlns"), names[0]);
    EXPECT_EQ(String("urn:own"), values[0]);
    EXPECT_EQ(String("k"), names[1]);
    EXPECT_EQ(String("1"), values[1]);
}

TEST(XmlDocumentTest, RawDataEdgeCases)
{
    // A document's end may be marked in different ways: a line feed or a NUL after the last tag
    // gives the same tree as neither.
    LogCaptureScope log;
    const std::string text = "<r><v>1</v></r>";
    ref<XmlDocument> plain = parse(text);
    ref<XmlDocument> withLineFeed = parse(text + "\n");
    ref<XmlDocument> withNul = parse(text + std::string(1, '\0'));
    ASSERT_TRUE(plain.notNull());
    ASSERT_TRUE(withLineFeed.notNull());
    ASSERT_TRUE(withNul.notNull());
    EXPECT_EQ(documentText(*plain), documentText(*withLineFeed));
    EXPECT_EQ(documentText(*plain), documentText(*withNul));

    ref<XmlDocument> doc = XmlDocument::create();
    // Empty data is accepted and leaves the document blank, without even the declaration it was
    // created with. An empty file, by contrast, is refused by loadFile.
    EXPECT_TRUE(doc->setFromRawData(Array<unsigned char>()));
    EXPECT_EQ("", documentText(*doc));

    // Data that is not empty needs an element: a declaration with a comment, or white space alone,
    // is an error.
    EXPECT_FALSE(XmlDocument::create()->setFromRawData(bytesOf("<?xml version='1.0'?><!-- nothing -->")));
    EXPECT_FALSE(XmlDocument::create()->setFromRawData(bytesOf("   ")));

    // The last byte is part of the text: a document cut inside its last tag is an error, not a
    // silently shortened document.
    EXPECT_FALSE(XmlDocument::create()->setFromRawData(bytesOf("<a/><b")));
}

TEST(XmlDocumentTest, FilesRoundTripAndWriteFailuresAreReported)
{
    ref<XmlDocument> doc = XmlDocument::create();
    XmlElement* root = doc->createRootElement(String("r"), 3);
    // The sum 0.1 + 0.2 is not the double nearest to 0.3 and takes seventeen digits to write
    // exactly, so it shows whether files keep full precision. The text beside it is outside ASCII.
    root->addChildElement(String("v"), String::fromUtf8("\xE2\x82\xAC 1"))->setAttributeDouble(String("x"), 0.1 + 0.2);

    // The first pass saves in the normal layout, the second in the compact one; both have to load
    // as the same content.
    for (int compact = 0; compact < 2; ++compact)
    {
        TempFile file;
        ASSERT_TRUE(compact ? doc->saveCompactFile(file.name()) : doc->saveFile(file.name()));
        ref<XmlDocument> loaded = XmlDocument::create();
        ASSERT_TRUE(loaded->loadFile(file.name())) << loaded->errorText();
        const XmlElement* v = loaded->getRootElement(String("r"))->firstChildElement(String("v"));
        ASSERT_NE(nullptr, v);
        EXPECT_EQ(String::fromUtf8("\xE2\x82\xAC 1"), v->valueText());
        EXPECT_EQ(0.1 + 0.2, v->getAttributeDouble(String("x"), 0.0));
        EXPECT_EQ(3, loaded->getRootElement(String("r"))->getAttributeInt(String("ID"), -1));
    }

    LogCaptureScope log;
    // On Linux this device can be opened but every write to it fails for lack of space, so the
    // failure comes up while writing or flushing and not on opening.
    EXPECT_FALSE(doc->saveFile(String("/dev/full")));
    EXPECT_FALSE(doc->saveCompactFile(String("/dev/full")));
    // Here the folder does not exist, so opening the file already fails.
    EXPECT_FALSE(doc->saveFile(String("/nonexistent-folder/x.xml")));
    EXPECT_FALSE(doc->errorText().isEmpty());
}

TEST(XmlDocumentTest, MalformedFilesGiveAClearError)
{
    LogCaptureScope log;

    ref<XmlDocument> doc = XmlDocument::create();
    EXPECT_FALSE(doc->loadFile(String("/nonexistent-folder/missing.xml")));
    // A file that cannot be opened is reported differently from one that was opened and could not
    // be parsed, which is what the texts below check.
    EXPECT_NE(String::npos, doc->errorText().find(String("Cannot open XML file")));

    // In order: an empty file, a wrong end tag, a repeated attribute, a character reference
    // without digits, an unfinished tag, no markup at all and a text cut inside a UTF-8 sequence.
    const char* malformed[] = {
        "",
        "<a><b></a>",
        "<a x='1' x='2'/>",
        "<a>&#xZZ;</a>",
        "<a",
        "not xml at all",
        "<a>\xEF\xBB",
    };
    for (const char* text : malformed)
    {
        TempFile file(text);
        ref<XmlDocument> bad = XmlDocument::create();
        EXPECT_FALSE(bad->loadFile(file.name())) << text;
        EXPECT_NE(String::npos, bad->errorText().find(String("Cannot read XML file"))) << bad->errorText();
        // No part of the tree is left to be found after a failed load.
        EXPECT_EQ(nullptr, bad->getRootElement(String()));
    }

    // The end tag on the third line does not match the open element, so the parser has a place to
    // point to, and the message has to name a line. The same message has to reach the log.
    TempFile file("<root>\n  <open>\n</root>\n");
    ref<XmlDocument> bad = XmlDocument::create();
    EXPECT_FALSE(bad->loadFile(file.name()));
    EXPECT_NE(String::npos, bad->errorText().find(String("(line ")));
    EXPECT_TRUE(log.capture()->containsMessage(bad->errorText()));
}

TEST(XmlDocumentTest, FilesAndDataOfTheSameTextParseAlike)
{
    // A file's line ends reach the parser as LF, whether written CR LF or a lone CR; data is taken as it is.
    const char* texts[] = {"<r>\r\n<v>a\r\nb</v>\r\n</r>\r\n", "<r>\r<v>a\rb</v>\r</r>", "<r>\n<v>a\nb</v>\n</r>"};
    for (const char* text : texts)
    {
        TempFile file(text);
        ref<XmlDocument> loaded = XmlDocument::create();
        ASSERT_TRUE(loaded->loadFile(file.name())) << loaded->errorText();
        const XmlElement* v = loaded->getRootElement(String("r"))->firstChildElement(String("v"));
        ASSERT_NE(nullptr, v);
        // All three spellings of the line end give the same value, a and b with one LF between
        // them.
        EXPECT_EQ(String("a\nb"), v->valueText());
    }

    // A text that ends inside a UTF-8 sequence, at every cut of a four-byte character, is refused cleanly
    // as a file and as data, after the nesting check and the parser have read the same bytes.
    LogCaptureScope log;
    const std::string character = "\xF0\x9F\x98\x80";
    // The cuts at 1, 2 and 3 leave one, two and three of the character's four bytes at the very
    // end of the text.
    for (size_t cut = 1; cut < character.size(); ++cut)
    {
        const std::string text = "<a>" + character.substr(0, cut);
        TempFile file(text);
        ref<XmlDocument> doc = XmlDocument::create();
        EXPECT_FALSE(doc->loadFile(file.name())) << cut;
        EXPECT_FALSE(doc->setFromRawData(bytesOf(text))) << cut;
    }
}

TEST(XmlDocumentTest, DeeplyNestedTextIsRefusedBeforeParsing)
{
    LogCaptureScope log;
    // Taken from the class, so the texts on either side of the limit follow if it changes.
    const int limit = XmlDocument::maxElementDepth();

    ref<XmlDocument> atLimit = parse(nested(limit));
    ASSERT_TRUE(atLimit.notNull());

    ref<XmlDocument> doc = XmlDocument::create();
    EXPECT_FALSE(doc->setFromRawData(bytesOf(nested(limit + 1))));
    EXPECT_NE(String::npos, doc->errorText().find(String("nest deeper")));
    // One opening more than the levels allowed, never closed, is still too deep.
    std::string unclosed;
    // Running to i <= limit gives limit + 1 openings, one more than allowed.
    for (int i = 0; i <= limit; ++i) unclosed += "<e>";
    EXPECT_FALSE(doc->setFromRawData(bytesOf(unclosed)));
    EXPECT_NE(String::npos, doc->errorText().find(String("nest deeper")));

    // Far deeper than any stack could take, as a file and as data, well-formed or not.
    std::string hostile;
    // Two hundred thousand openings of nine characters each, 1.8 million bytes, with an attribute
    // in each so that the depth check has to step over quoted values too.
    for (int i = 0; i < 200000; ++i) hostile += "<a x='1'>";
    EXPECT_FALSE(doc->setFromRawData(bytesOf(hostile)));
    EXPECT_NE(String::npos, doc->errorText().find(String("nest deeper")));
    TempFile file(hostile);
    EXPECT_FALSE(doc->loadFile(file.name()));
    EXPECT_NE(String::npos, doc->errorText().find(String("nest deeper")));

    // Markup inside comments, CDATA and attribute values is not nesting.
    std::string quiet = "<r a='" + std::string(2000, '<') + "'><!--";
    for (int i = 0; i < 2000; ++i) quiet += "<b>";
    quiet += "--><![CDATA[";
    for (int i = 0; i < 2000; ++i) quiet += "<c>";
    quiet += "]]></r>";
    EXPECT_TRUE(XmlDocument::create()->setFromRawData(bytesOf(quiet)));

    // A declaration whose quoted value holds markup does not hide nesting that follows it.
    std::string tricky = "<?xml version='><!--' ?>";
    for (int i = 0; i < 100000; ++i) tricky += "<d>";
    tricky += "-->";
    EXPECT_FALSE(doc->setFromRawData(bytesOf(tricky)));
    EXPECT_NE(String::npos, doc->errorText().find(String("nest deeper")));
}

namespace {

// Records each read as "element@attribute", "element#text" or "element/child".
class RecordingReadObserver : public XmlReadObserver
{
public:
    // Each callback adds one entry, so the list keeps the order of the reads as well as their
    // number.
    void attributeRead(const TiXmlElement& element, const std::string& name) override { reads.push_back(element.ValueStr() + "@" + name); }
    void textRead(const TiXmlElement& element) override { reads.push_back(element.ValueStr() + "#text"); }
    void childRead(const TiXmlElement& parent, const std::string& name) override { reads.push_back(parent.ValueStr() + "/" + name); }
    std::vector<std::string> reads;
};

} // namespace

// Every attribute asked for (found or not, by every getter and by its stored bytes), every text and every child
// asked for by name is told to the observer while one is set, and nothing once it is unset.
TEST(XmlDocumentTest, ReadObserverIsToldOfEveryReadWhileSet)
{
    const ref<XmlDocument> doc = parse("<root a=\"1\"><child b=\"x\">text</child></root>");
    ASSERT_TRUE(doc.notNull());
    const XmlElement* root = doc->getRootElement(String());
    RecordingReadObserver observer;
    // The observer is passed by address and lives in this function, so it has to be unset before
    // the function ends.
    setXmlReadObserver(&observer);
    EXPECT_EQ(1, root->getAttributeInt("a", 0));
    // An attribute that does not exist is reported like one that does: what counts is that it was
    // asked for.
    EXPECT_FALSE(root->getAttributeBool("missing", false));
    const XmlElement* child = root->firstChildElement("child");
    ASSERT_NE(nullptr, child);
    EXPECT_EQ(String("x"), child->getAttributeString("b", String()));
    // Fetching the stored bytes is a read of its own, which is why child@b stands twice in the
    // expected list.
    EXPECT_NE(nullptr, xmlAttributeUtf8(*child, "b"));
    EXPECT_EQ(String("text"), child->valueText());
    EXPECT_EQ(nullptr, root->firstChildElement("absent"));
    setXmlReadObserver(nullptr);
    // Read again without an observer: the list below has root@a once, from the first read.
    EXPECT_EQ(1, root->getAttributeInt("a", 0));
    EXPECT_EQ((std::vector<std::string>{"root@a", "root@missing", "root/child", "child@b", "child@b", "child#text", "root/absent"}), observer.reads);
}

/*
 * Checks how XQDataXQFxInterface reads the properties of a case from an XQFx container, both as
 * property sets with their textures (GetCaseProperties) and as the older tree of property groups
 * (GetLegacyCaseProperties). A test typically builds a container in memory or takes a ready
 * fixture, opens a reader on it, reads one case and compares the sets or groups, the image
 * collection and the log. The test class captures the log, and taking its text empties it, so each
 * check of messages covers what was logged since the one before. The later tests refuse one
 * picture or block at a time and expect the rest of the case to come through unchanged.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Properties/XQLegacyAPIPropVocabulary.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructGrid/Properties/XQPropertyValue.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructXQFx/Properties/XQOXQFxLegacyPropertyConverter.h"
#include "LibUnstructXQFx/Tests/XQDataXQFxReaderTestContainers.h"
#include "LibUnstructXQFx/Tests/XQFxJpegTestStreams.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

using xqfxreadertest::CaseSpec;
using xqfxreadertest::ContainerBuilder;

namespace {

using PropTestProperties = std::vector<std::pair<char const*, std::string>>;

// One group to be written into a legacy document. The class type and the property names are
// borrowed pointers, so text that is not a literal must outlive the group, while the property
// values are owned copies. Class types and property names are given as the document's text tokens,
// not as numeric IDs.
struct PropTestGroup
{
    char const* classType;
    int id;
    std::vector<int> context;
    PropTestProperties properties;
};

// Writes a legacy property document (the collection of groups) as an entry.
void propTestLegacyDocument(XQFxAccess* access, char const* entry, std::vector<PropTestGroup> const& groups)
{
    // The assertion at the end sits in a void helper, so a failed write ends this function only.
    // The calling test goes on unless it wraps the call in ASSERT_NO_FATAL_FAILURE, and is then
    // still reported as failed.
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::XmlElement* collection = document->createRootElement("XQPropertyGroupAPICollection", -1, XQString(XQFX_NAMESPACE_URI));
    for (PropTestGroup const& g : groups)
    {
        zrf::XmlElement* group = collection->addChildElement("XQPropertyGroupAPI");
        group->setAttributeString("XQClassType", g.classType);
        group->setAttributeInt("ID", g.id);
        // A group with an empty context gets no context element at all, rather than an element
        // with an empty list.
        if (!g.context.empty())
        {
            XQIntArray values;
            for (int v : g.context) values.AddGrow(v);
            XQFxAccess::SetIntArray(group->addChildElement("Contextlist"), values);
        }
        for (auto const& p : g.properties)
        {
            zrf::XmlElement* property = group->addChildElement("Property");
            property->setAttributeString("ID", p.first);
            property->setAttributeString("Value", p.second.c_str());
        }
    }
    ASSERT_TRUE(access->WriteXmlFile(entry, document.p(), true));
}

// Keeps the order of the collection, so comparing the result with a list also checks the order in
// which the reader hands out its images, which the tests expect to be ascending by name.
std::vector<std::string> propTestImageNames(XQImageCollection const& images)
{
    std::vector<std::string> names;
    for (int i = 0; i < images.GetNumImages(); ++i) names.push_back(zrf::String(images.GetImage(i)->GetName()).toUtf8String());
    return names;
}

// A missing property gives a marker text instead of an empty string, so a comparison can tell a
// property that is absent from one that is there with a blank value.
std::string propTestString(XQLegacyPropertyGroupAPI const* group, int id)
{
    XQPropertyValue const* value = group->GetPropertyByID(id);
    return value ? zrf::String(value->GetAsString()).toUtf8String() : std::string("<none>");
}

// Searches only the direct children of the root and returns the first match, or null when the
// class type is absent. The group still belongs to the root, so the pointer is good only as long
// as the root is held.
XQLegacyPropertyGroupAPI* propTestGroup(XQLegacyPropertyGroupAPI* root, int classType)
{
    for (int g = 0; g < root->GetNumGroups(); ++g)
        if (root->GetGroup(g)->GetClassType() == classType) return root->GetGroup(g);
    return nullptr;
}

// GoogleTest makes a new object of this class for each test, so the capture starts before the test
// body and no test sees the messages of another. Messages() takes the text out of the capture:
// calling it as a statement discards what was logged so far, and using it in a failure text
// empties the log too.
class XQDataXQFxInterfacePropertiesTest : public ::testing::Test
{
protected:
    std::string Messages() { return xqfxtest::TakeMessageText(capture); }

    zrf::LogCaptureScope capture{"orv.zrf.unstruct.xqfx"};
};

// The token a legacy document names a property by, and a class type by.
std::string propTestToken(int id)
{
    // Looks the ID up in the same table of tokens the property library publishes, so documents
    // built from numeric IDs need no second list here. An ID without a token gives an empty
    // string, which the caller has to check for.
    for (XQAPIPropDocEntry const& entry : XQ_API_PROP_DOC_ENTRIES)
        if (entry.id == id) return zrf::String(entry.token).toUtf8String();
    return std::string();
}

std::string propTestClassToken(int classType)
{
    for (XQAPIPropClassDoc const& doc : XQ_API_PROP_CLASS_DOC)
        if (doc.classType == classType) return zrf::String(doc.token).toUtf8String();
    return std::string();
}

// How a stored picture or block is refused: not at all, by a check (its entry or block is missing), or by the
// container's account (a JPEG picture of 16 x 16 pixels whose header states 16,384 x 16,384, far more than the
// account of a small container holds).
enum class PropTestRefusal
{
    None,
    Missing,
    Account
};

char const* propTestRefusalName(PropTestRefusal refusal)
{
    return refusal == PropTestRefusal::None ? "none" : refusal == PropTestRefusal::Missing ? "missing" : "account";
}

// Writes a picture entry refused as asked (nothing for a missing one).
void propTestPicture(ContainerBuilder* builder, std::string const& entry, PropTestRefusal refusal)
{
    // A missing picture matches neither branch, so no entry is written and the reader finds
    // nothing under the name the document gives.
    if (refusal == PropTestRefusal::None)
    {
        builder->WriteImage(entry);
    }
    else if (refusal == PropTestRefusal::Account)
    {
        // Only the header is changed, the data stays that of a 16 x 16 picture. The stated size is
        // 268,435,456 pixels against 256 encoded ones, about a million times as many, so the
        // refusal has to come from the stated size and not from the size of the entry.
        std::vector<unsigned char> const jpeg = xqfxtest::JpegWithStatedSize(
            xqfxtest::EncodeJpeg(16, 16, 3, xqfxtest::JpegCoding::Sequential, false), 16384, 16384);
        builder->WriteEntry(entry, std::string(jpeg.begin(), jpeg.end()));
    }
}

// Whether each item of the reader's list came through: its picture or geometry in place.
std::vector<bool> propTestItemsRead(XQLegacyPropertyGroupAPI* root)
{
    // The result runs parallel to GetLegacyReadItems(), one flag for each item in the list's
    // order, so a test can compare it with a vector of the same length. A group or property that
    // is absent counts as not read.
    std::vector<bool> read;
    for (XQDataXQFxInterface::LegacyReadItem const& item : XQDataXQFxInterface::GetLegacyReadItems())
    {
        XQLegacyPropertyGroupAPI* group = propTestGroup(root, item.classType);
        XQPropertyValue const* value = group ? group->GetPropertyByID(item.propertyID) : nullptr;
        // Each kind of item shows success in its own way. A part texture leaves a text that must
        // not be blank, a logo needs its image property and the flag that shows it, and the rest
        // must have become pointer properties that are not null. A property still holding its
        // stored text therefore counts as not read.
        if (item.kind == XQDataXQFxInterface::LEGACY_PART_TEXTURE)
            read.push_back(value && !value->GetAsString().IsBlank());
        else if (item.kind == XQDataXQFxInterface::LEGACY_LOGO)
            read.push_back(value && group->GetBoolByID(XQ_PB_VS_LO_LOGO_SHOW, false));
        else
            read.push_back(value && value->GetPropertyType() == XQ_PT_POINTER && value->GetPointer() != nullptr);
    }
    return read;
}

std::vector<std::string> propTestClassTypes(zrf::PropertySetCollection const& sets)
{
    std::vector<std::string> types;
    for (size_t i = 0; i < sets.count(); ++i) types.push_back(sets.propertySet(i)->classType().toUtf8String());
    return types;
}

// Node block 5 with three nodes and face set block 6 with one triangle on them, for cut surface groups.
void propTestWriteTriangle(XQFxDatabase* db)
{
    // The blocks are local objects that are also reference counted. The reference added here is
    // held for the whole function, so references that the calls take and drop again cannot bring
    // the count down to zero.
    XQFxNodeBlock nodes(db, 5);
    nodes.addRef();
    float const xyz[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    ASSERT_TRUE(nodes.SetNodes(xyz, 3, nullptr));
    ASSERT_TRUE(nodes.WriteBlock());
    XQFxIndexedFaceSetBlock faces(db, 6);
    faces.addRef();
    // The face set refers to its nodes by block ID, so this number has to match the node block
    // written above. The triangle's indices 0, 1 and 2 count the nodes within that block.
    faces.SetNodeBlockID(5);
    int const triangle[] = {0, 1, 2};
    ASSERT_TRUE(faces.Allocate(1, 3, false));
    ASSERT_TRUE(faces.AddPolygon(triangle, 3, -1));
    ASSERT_TRUE(faces.WriteBlock());
}

// Holds a fixture container in memory.
struct PropTestMemory
{
    // Holds one reference to the file and drops it in the destructor. An object of this type stays
    // in the scope that made it and is not copied, since each copy would drop the same reference
    // again.
    explicit PropTestMemory(std::vector<unsigned char> const& bytes) : file(xqfxfixture::NewFixtureMemFile(bytes)) {}
    ~PropTestMemory() { file->release(); }
    XQFxZipMemFile* file;
};

} // namespace

// Runs the same checks on an open and on a password protected container, so protection must change
// nothing in the result or the log.
TEST_F(XQDataXQFxInterfacePropertiesTest, PropertySetsAndTheirTextures)
{
    for (bool protect : {false, true})
    {
        SCOPED_TRACE(protect);
        xqfxfixture::FixtureOptions options;
        options.protect = protect;
        // Declared before the reader, so it is destroyed after it and the file's reference is held
        // for as long as the reader exists.
        PropTestMemory memory(xqfxfixture::WriteFixtureA(options));
        XQDataXQFxInterface reader;
        reader.SetPassword(protect ? xqfxfixture::kFixturePassword : "");
        ASSERT_TRUE(reader.Open(memory.file, -1, nullptr, nullptr)) << Messages();
        zrf::PropertySetCollection sets;
        zrf::ref<XQImageCollection> images(new XQImageCollection);
        ASSERT_TRUE(reader.GetCaseProperties(xqfxfixture::A_CASE_ID, &sets, images.p()));
        EXPECT_EQ(sets.count(), 3u);
        // "wood" is named twice and read once; "stone" exists only as ".jpg".
        EXPECT_EQ(propTestImageNames(*images), std::vector<std::string>({"stone", "wood"}));
        // The images are sorted by name, so index 0 is "stone" and index 1 is "wood". Their
        // different widths, 4 and 2, show that each name carries its own picture.
        EXPECT_EQ(images->GetImage(0)->GetSize().width, 4);
        EXPECT_EQ(images->GetImage(1)->GetSize().width, 2);
        EXPECT_TRUE(reader.HasProperties(xqfxfixture::A_CASE_ID));
        // An ID without properties is answered with false and no message, which the empty log
        // below confirms.
        EXPECT_FALSE(reader.HasProperties(9));
        EXPECT_EQ(Messages(), "");
    }
}

// One picture that cannot be found costs only that picture: the call still succeeds, all sets are
// returned and the other textures are read. The second half separates a case that names no
// properties, which is a success with nothing in it, from a case that does not exist, which is a
// failure with a message.
TEST_F(XQDataXQFxInterfacePropertiesTest, UnreadableTextureIsSkipped)
{
    ContainerBuilder builder(true);
    ContainerBuilder::WriteMinimalModel(builder.Db());
    CaseSpec spec;
    spec.xqfxProperties = "XQFxProperties.xml";
    builder.AddCase(spec);
    CaseSpec bare;
    bare.id = 2;
    bare.folder = "Case002";
    builder.AddCase(bare);
    zrf::PropertySetCollection written;
    // Four sets cover four outcomes. "gone" has no picture, "wood" is stored as .jpg, and "badge"
    // is named under a different key and stored as .raw. "ignored" has a picture and a key that
    // counts in other sets, but its class type is not one the reader takes textures from, so class
    // type and key decide together.
    char const* const sets[][3] = {{"part_settings", "texture_image_name", "gone"},
                                   {"isovolume", "texture_image_name", "wood"},
                                   {"overlay_image", "image_name", "badge"},
                                   {"scalar_settings", "texture_image_name", "ignored"}};
    for (auto const& s : sets)
    {
        zrf::ref<zrf::PropertySet> set = new zrf::PropertySet(s[0]);
        set->setValue(s[1], zrf::Variant(s[2]));
        written.addPropertySet(set.p());
    }
    ASSERT_TRUE(builder.Access()->WriteProperties("Case001\\XQFxProperties.xml", written));
    builder.WriteImage("Case001\\Textures\\PartTexture_wood.jpg", 8, 8);
    builder.WriteImage("Case001\\Textures\\PartTexture_badge.raw");
    builder.WriteImage("Case001\\Textures\\PartTexture_ignored.raw");
    XQDataXQFxInterface reader;
    ASSERT_TRUE(reader.Open(builder.Finish(), 1, nullptr, nullptr)) << Messages();

    zrf::PropertySetCollection read;
    zrf::ref<XQImageCollection> images(new XQImageCollection);
    EXPECT_TRUE(reader.GetCaseProperties(1, &read, images.p()));
    EXPECT_EQ(read.count(), 4u);
    EXPECT_EQ(propTestImageNames(*images), std::vector<std::string>({"badge", "wood"}));
    std::string const log = Messages();
    // When neither form of the picture is found, the message names the .jpg entry. The name of the
    // .raw entry does not have to appear.
    EXPECT_NE(log.find("Error reading texture 'Case001\\Textures\\PartTexture_gone.jpg'\n"), std::string::npos) << log;

    // A case document without "XQFxProperties": no sets, no images, success.
    zrf::PropertySetCollection none;
    zrf::ref<XQImageCollection> noImages(new XQImageCollection);
    EXPECT_TRUE(reader.GetCaseProperties(2, &none, noImages.p()));
    EXPECT_EQ(none.count(), 0u);
    EXPECT_EQ(noImages->GetNumImages(), 0);
    EXPECT_FALSE(reader.HasProperties(2));
    // A case ID that is not in the container fails. The exact text below also shows that reading
    // case 2 and asking whether it has properties logged nothing, since the log was last emptied
    // before them.
    EXPECT_FALSE(reader.GetCaseProperties(5, &none, noImages.p()));
    EXPECT_EQ(Messages(), "The specified case does not exist (case ID 5)\n");
}

// Property sets that would hold more than the container's allowance leaves (an array of two million entries, in
// 24 MB of text that deflate to almost nothing) are refused whole, and the rest of the case is read as before.
TEST_F(XQDataXQFxInterfacePropertiesTest, PropertiesBeyondTheAllowanceAreRefusedAndTheCaseStays)
{
    ContainerBuilder builder;
    ContainerBuilder::WriteMinimalModel(builder.Db());
    CaseSpec spec;
    spec.xqfxProperties = "XQFxProperties.xml";
    builder.AddCase(spec);
    std::string text = "<XQFxProperties><PropertySetCollection><PropertySet classType=\"camera\"><Array key=\"values\">";
    // Each entry is 12 characters long, so two million of them give the 24,000,000 characters that
    // make the text too large. The repetition is what lets the stored entry stay small.
    for (int i = 0; i < 2000000; ++i) text += "<Int>1</Int>";
    builder.WriteEntry("Case001\\XQFxProperties.xml", text + "</Array></PropertySet></PropertySetCollection></XQFxProperties>");
    XQDataXQFxInterface reader;
    ASSERT_TRUE(reader.Open(builder.Finish(), 1, nullptr, nullptr)) << Messages();
    // Drops whatever opening the container logged, so the text examined below comes from reading
    // the properties.
    Messages();

    zrf::PropertySetCollection sets;
    zrf::ref<XQImageCollection> images(new XQImageCollection);
    EXPECT_FALSE(reader.GetCaseProperties(1, &sets, images.p()));
    // The refusal leaves the caller's collection empty, not filled with the entries that would
    // still have fitted.
    EXPECT_EQ(sets.count(), 0u);
    std::string const log = Messages();
    EXPECT_NE(log.find("The text of 'Case001\\XQFxProperties.xml' ("), std::string::npos) << log;
    EXPECT_NE(log.find("Unable to read properties Xml from archive\nCannot read properties file for case ID 1.\n"), std::string::npos) << log;
    zrf::ref<XQDatabaseMetaData> meta = new XQDatabaseMetaData;
    EXPECT_TRUE(reader.GetMetaData(meta.p(), nullptr, nullptr)) << Messages();
    // Still true although the read failed, because the named entry is in the container. Where the
    // named entry is missing, as in the rows of the test on entry names further down, the answer
    // is false.
    EXPECT_TRUE(reader.HasProperties(1));
}

// A texture name longer than any entry's name can be names no texture: it is refused with its first line quoted,
// without being copied into entry names to look for, while the other sets' textures are read. The long name read
// under a key that names no texture is the control: the texture's road adds at most the one copy its message
// quotes from.
TEST_F(XQDataXQFxInterfacePropertiesTest, ATextureNameLongerThanAnyEntrysIsRefusedWithoutCopies)
{
    // The name is 8 + 1,048,576 = 1,048,584 bytes long. A ZIP archive stores the length of an
    // entry's name in 16 bits, so 65,535 bytes is the most a name can have. The line break after
    // "granite" sets the part that the message may quote apart from the rest.
    std::string const longName = "granite\n" + std::string(size_t(1) << 20, 'g');
    // Indexed by the loop's flag: element 0 is the control, with the long text under "note", and
    // element 1 is the run with the text as a texture name. Both runs must finish before the
    // comparison after the loop means anything.
    int64_t peak[2] = {};
    for (bool texture : {false, true})
    {
        SCOPED_TRACE(texture);
        ContainerBuilder builder(true);
        ContainerBuilder::WriteMinimalModel(builder.Db());
        CaseSpec spec;
        spec.xqfxProperties = "XQFxProperties.xml";
        builder.AddCase(spec);
        zrf::PropertySetCollection written;
        zrf::ref<zrf::PropertySet> named = new zrf::PropertySet("part_settings");
        named->setValue(texture ? "texture_image_name" : "note", zrf::Variant(zrf::String::fromUtf8(longName)));
        written.addPropertySet(named.p());
        zrf::ref<zrf::PropertySet> wood = new zrf::PropertySet("isovolume");
        wood->setValue("texture_image_name", zrf::Variant("wood"));
        written.addPropertySet(wood.p());
        ASSERT_TRUE(builder.Access()->WriteProperties("Case001\\XQFxProperties.xml", written));
        builder.WriteImage("Case001\\Textures\\PartTexture_wood.jpg", 8, 8);
        XQDataXQFxInterface reader;
        ASSERT_TRUE(reader.Open(builder.Finish(), 1, nullptr, nullptr)) << Messages();

        zrf::PropertySetCollection read;
        zrf::ref<XQImageCollection> images(new XQImageCollection);
        bool ok = false;
        {
            // The scope surrounds the read alone. Building the container before it and comparing
            // the results after it also allocate, and would hide the difference being measured.
            XQHeapCounter::Scope held;
            ok = reader.GetCaseProperties(1, &read, images.p());
            peak[texture] = held.PeakBytes();
        }
        EXPECT_EQ(ok, true);
        EXPECT_EQ(read.count(), 2u);
        EXPECT_EQ(propTestImageNames(*images), std::vector<std::string>({"wood"}));
        std::string const log = Messages();
        // The three escaped bytes are the UTF-8 form of the ellipsis character. The message thus
        // quotes "granite", marks the cut and leaves out the million letters that follow. The
        // control run must log nothing.
        std::string const expected = texture ? "Error reading texture 'granite\xE2\x80\xA6'\n" : "";
        // Compared as a condition so that a failure prints at most 200 characters. EXPECT_EQ would
        // print both texts whole, and a wrong message could hold the entire long name.
        EXPECT_TRUE(log == expected) << log.substr(0, 200);
    }
    // The size of one copy as wide characters: 2,097,168 bytes where wchar_t has two bytes,
    // 4,194,336 where it has four. The limit allows one such copy over the control and 64 KB for
    // small differences, so a second full copy would exceed it.
    int64_t const copy = static_cast<int64_t>(longName.size() * sizeof(wchar_t));
    EXPECT_LE(peak[1], peak[0] + copy + (int64_t(64) << 10)) << peak[0] << " " << peak[1];
}

// A property document named by a case document with a name longer than any entry's name can be is refused as a
// missing one is, without its name being decoded or looked for: what reading the properties holds at its peak
// is what it holds for a short missing name. A legacy document the case also names is still found.
TEST_F(XQDataXQFxInterfacePropertiesTest, AnEntryNameLongerThanAnyEntrysNamesNone)
{
    // Exactly 1,048,576 bytes, the number the messages below state. No such entry is ever written,
    // as a ZIP archive could not hold the name.
    std::string const longName(size_t(1) << 20, 'p');
    // A row names the entry for the property sets and the one for the legacy document, where empty
    // means that the case names none. The flag says whether the legacy entry is really written,
    // and the messages are the whole log expected from GetCaseProperties. The first two rows must
    // stay first, because their peaks are the ones compared at the end.
    struct Row
    {
        char const* label;
        std::string xqfxProperties;
        std::string properties;
        bool legacyFound;
        char const* messages;
    } const rows[] = {
        {"short missing", "Gone.xml", "", false,
         "Unable to read raw data from 'Case001\\Gone.xml', file not found.\nUnable to read properties Xml from archive\n"
         "Cannot read properties file for case ID 1.\n"},
        {"long", longName, "", false,
         "The entry named by XQFxProperties of <Case> (1048576 bytes) is longer than any entry's name can be\n"
         "Cannot read properties file for case ID 1.\n"},
        {"long beside a legacy document", longName, "Properties.xml", true,
         "The entry named by XQFxProperties of <Case> (1048576 bytes) is longer than any entry's name can be\n"
         "Cannot read properties file for case ID 1.\n"},
        {"long legacy", "", longName, false, ""},
    };
    int64_t peak[2] = {};
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.label);
        ContainerBuilder builder(true);
        ContainerBuilder::WriteMinimalModel(builder.Db());
        CaseSpec spec;
        spec.xqfxProperties = row.xqfxProperties;
        spec.properties = row.properties;
        builder.AddCase(spec);
        if (row.legacyFound) propTestLegacyDocument(builder.Access(), "Case001\\Properties.xml", {});
        XQDataXQFxInterface reader;
        ASSERT_TRUE(reader.Open(builder.Finish(), 1, nullptr, nullptr)) << Messages();
        Messages();
        // The case document is parsed before the reading is measured.
        EXPECT_EQ(row.legacyFound, reader.HasProperties(1));
        // Asking for HasProperties just above also checks the third row: a legacy document that
        // exists makes the answer true, even though the other name is refused.
        zrf::PropertySetCollection sets;
        zrf::ref<XQImageCollection> images(new XQImageCollection);
        bool read = false;
        {
            XQHeapCounter::Scope held;
            read = reader.GetCaseProperties(1, &sets, images.p());
            // Taking the row by reference makes the pointer difference its index. Only index 0,
            // the short missing name, and index 1, the long one, store a peak; the rows with a
            // legacy document are not measured.
            if (&row - rows < 2) peak[&row - rows] = held.PeakBytes();
        }
        // Reading succeeds only where the case names no property set document. For the last row
        // this gives success with an empty log, since GetCaseProperties does not complain about
        // the legacy name.
        EXPECT_EQ(row.xqfxProperties.empty(), read);
        EXPECT_EQ(Messages(), row.messages);
        // Only the last row gets here. Its long name is reported when the legacy properties are
        // asked for, and there the call fails too.
        if (!row.properties.empty() && !row.legacyFound)
        {
            zrf::ref<XQLegacyPropertyGroupAPI> root(new XQLegacyPropertyGroupAPI);
            EXPECT_FALSE(reader.GetLegacyCaseProperties(1, root.p(), images.p()));
            EXPECT_EQ(Messages(), "The entry named by Properties of <Case> (1048576 bytes) is longer than any entry's name can be\n"
                                  "Cannot read Properties.xml file for case ID 1\n");
        }
    }
    // The allowance of 65,536 bytes is a sixteenth of the long name, so even one narrow copy of it
    // made during the read would break the limit.
    EXPECT_LE(peak[1], peak[0] + (int64_t(64) << 10)) << peak[0] << " " << peak[1];
}

// A logo is made at the size it is shown: no view shows more than 8192 pixels of it across, so a picture of
// 1024 x 512 drawn 64 times enlarged is averaged over blocks of 8 x 8 as it is read, never held whole, and its
// scale grows eight times, so that it is drawn as large as before.
TEST_F(XQDataXQFxInterfacePropertiesTest, ALogoIsMadeAtTheSizeItIsShown)
{
    // The numbers follow from the width: 1024 x 64 is 65,536 pixels on screen, eight times the
    // 8192 allowed. Dividing by 8 gives an image of 128 x 64, and the scale becomes 64 x 8 = 512.
    // The drawn width is unchanged, as 128 x 512 is again 65,536.
    ContainerBuilder builder;
    ContainerBuilder::WriteMinimalModel(builder.Db());
    CaseSpec logoCase;
    logoCase.properties = "Legacy.xml";
    logoCase.logo = true;
    logoCase.logoImage = "Case001\\Logo.raw";
    logoCase.logoScaleX = 64.0f;
    logoCase.logoScaleY = 64.0f;
    builder.AddCase(logoCase);
    // The document has no group for view settings, yet one is looked up below: reading the logo
    // adds that group when the document lacks it.
    propTestLegacyDocument(builder.Access(), "Case001\\Legacy.xml", {{"XQ_CT_FRAME_GENERATOR_SETTINGS", 1, {}, {}}});
    builder.WriteImage("Case001\\Logo.raw", 1024, 512);
    XQDataXQFxInterface reader;
    ASSERT_TRUE(reader.Open(builder.Finish(), 1, nullptr, nullptr)) << Messages();

    zrf::ref<XQLegacyPropertyGroupAPI> root(new XQLegacyPropertyGroupAPI);
    zrf::ref<XQImageCollection> images(new XQImageCollection);
    {
        xqfxtest::LargestAllocation largest;
        ASSERT_TRUE(reader.GetLegacyCaseProperties(1, root.p(), images.p())) << Messages();
        // The bound is 393,216 bytes, a quarter of the 1,572,864 that the whole picture takes at
        // three bytes a pixel. The finished image needs only 128 x 64 x 3 = 24,576 bytes, so the
        // bound leaves room for working buffers but not for the full picture.
        EXPECT_LT(largest.Bytes(), size_t(1024) * 512 * 3 / 4);
    }
    ASSERT_EQ(images->GetNumImages(), 1);
    EXPECT_EQ(images->GetImage(0)->GetSize(), XQIntSize2D(128, 64));
    XQLegacyPropertyGroupAPI* view = propTestGroup(root.p(), XQ_CT_VIEW_SETTINGS);
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->GetFloatByID(XQ_PF_VS_LO_LOGO_XSCALE, 0.0f), 512.0f);
    EXPECT_FLOAT_EQ(view->GetFloatByID(XQ_PF_VS_LO_LOGO_YSCALE, 0.0f), 512.0f);
    EXPECT_EQ(Messages(), "");
}

// Reads the same case twice from a container on disk, first as stored and then prepared for
// display, to show what the preparation changes. The binary fixture is open and the text fixture
// is protected, so the two passes cover both storage forms and both ways of opening.
TEST_F(XQDataXQFxInterfacePropertiesTest, LegacyGroupsOfFixtureB)
{
    xqfxtest::TempFolder folder;
    for (bool ascii : {false, true})
    {
        SCOPED_TRACE(ascii);
        xqfxfixture::FixtureOptions options;
        options.ascii = ascii;
        options.protect = ascii;
        // This form of Open takes names and not a file in memory, so the fixture is saved first.
        // The path is kept because it comes back as part of the logo's name.
        std::string const path = folder.File(ascii ? "b-text.xqfx" : "b-binary.xqfx");
        ASSERT_TRUE(xqfxfixture::SaveFixture(xqfxfixture::WriteFixtureB(options), path));
        XQDataXQFxInterface reader;
        reader.SetPassword(ascii ? xqfxfixture::kFixturePassword : "");
        XQStringArray names;
        names.AddGrow(XQString((path + "|2").c_str()));
        ASSERT_TRUE(reader.Open(names, nullptr, nullptr)) << Messages();

        // As stored.
        zrf::ref<XQLegacyPropertyGroupAPI> stored(new XQLegacyPropertyGroupAPI);
        // The plain read returns three groups and keeps the texture's name as a property.
        // Preparation adds a fourth group for the logo and replaces the name by the property for
        // the texture itself.
        ASSERT_TRUE(reader.ReadLegacyPropertiesFromArchive(xqfxfixture::B_SECOND_CASE_ID, stored.p()));
        ASSERT_EQ(stored->GetNumGroups(), 3);
        EXPECT_NE(stored->GetGroup(0)->GetPropertyByID(XQ_PS_PA_TX_TEXTURE_IMAGE_NAME), nullptr);

        // Prepared for display.
        zrf::ref<XQLegacyPropertyGroupAPI> root(new XQLegacyPropertyGroupAPI);
        zrf::ref<XQImageCollection> images(new XQImageCollection);
        ASSERT_TRUE(reader.GetLegacyCaseProperties(xqfxfixture::B_SECOND_CASE_ID, root.p(), images.p())) << Messages();
        ASSERT_EQ(root->GetNumGroups(), 4);
        XQLegacyPropertyGroupAPI* part = propTestGroup(root.p(), XQ_CT_PART_ATTRIBUTES);
        ASSERT_NE(part, nullptr);
        // Preparation also sets the group's context, which is why items 1 and 2 are checked. The
        // texture's name must be gone, so that a group does not carry both the stored name and the
        // prepared value.
        EXPECT_EQ(part->GetContext(2), 0);
        EXPECT_EQ(part->GetContext(1), 1);
        EXPECT_EQ(part->GetPropertyByID(XQ_PS_PA_TX_TEXTURE_IMAGE_NAME), nullptr);
        EXPECT_EQ(propTestString(part, XQ_PS_PA_TX_TEXTURE_IMAGE_PTR), "Case002\\Tex.raw");
        ASSERT_NE(part->GetPropertyByID(XQ_PC_PA_PART_COLOR), nullptr);
        EXPECT_EQ(part->GetByteColorByID(XQ_PC_PA_PART_COLOR, XQByteColor(0, 0, 0)), XQByteColor(10, 20, 30));
        EXPECT_EQ(part->GetPropertyByID(XQ_PC_PA_PART_COLOR_BACK), nullptr);
        // The default passed here is -1 and the expected value is 0, so a property that was never
        // set fails the check. The other reads with a default follow the same rule.
        EXPECT_EQ(propTestGroup(root.p(), XQ_CT_FRAME_GENERATOR_SETTINGS)->GetIntByID(XQ_PI_FG_FEM_MODEL_IDS, -1), 0);

        XQLegacyPropertyGroupAPI* cube = propTestGroup(root.p(), XQ_CT_NAVIGATION_CUBE);
        ASSERT_NE(cube, nullptr);
        // The property holds an untyped pointer to a shared base, so the cast checks that it is an
        // image. A null pointer and an object of another type both give null here.
        auto* posX = dynamic_cast<XQRGBImage*>(cube->GetPropertyByID(XQ_PG_NC_POS_X_IMAGE)->GetPointer());
        ASSERT_NE(posX, nullptr);
        EXPECT_EQ(posX->GetName(), XQString("2_Case002\\Cube\\PosX.raw"));

        XQLegacyPropertyGroupAPI* view = propTestGroup(root.p(), XQ_CT_VIEW_SETTINGS);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetID(), 4);
        // The logo is named by the container's path, a bar and the entry, while the cube faces
        // carry the case ID in front of the entry and the part texture has the entry's name alone.
        // The group stores the logo as this text, which must equal the image's name for the two to
        // be matched.
        std::string const logoName = path + "|Case002\\Logo.raw";
        EXPECT_TRUE(view->GetBoolByID(XQ_PB_VS_LO_LOGO_SHOW, false));
        EXPECT_EQ(propTestString(view, XQ_PG_VS_LO_LOGO_IMAGE), logoName);
        EXPECT_EQ(view->GetIntByID(XQ_PI_VS_LO_LOGO_POSITION, 0), 3);
        // The scales stay as stored here, in contrast to the strongly enlarged logo of the test
        // before, whose picture is reduced as it is read.
        EXPECT_FLOAT_EQ(view->GetFloatByID(XQ_PF_VS_LO_LOGO_XSCALE, 0.0f), 0.5f);
        EXPECT_FLOAT_EQ(view->GetFloatByID(XQ_PF_VS_LO_LOGO_YSCALE, 0.0f), 0.25f);
        EXPECT_EQ(view->GetIntByID(XQ_PI_VS_LO_LOGO_XOFFSET, 0), 7);
        EXPECT_EQ(view->GetIntByID(XQ_PI_VS_LO_LOGO_YOFFSET, 0), 9);

        // Ascending order of name (the logo's starts with the container's path).
        std::vector<std::string> const expected = {
            logoName, "2_Case002\\Cube\\NegX.raw", "2_Case002\\Cube\\NegY.raw", "2_Case002\\Cube\\NegZ.raw",
            "2_Case002\\Cube\\PosX.raw", "2_Case002\\Cube\\PosY.raw", "2_Case002\\Cube\\PosZ.raw", "Case002\\Tex.raw"};
        EXPECT_EQ(propTestImageNames(*images), expected);
        EXPECT_TRUE(reader.HasProperties(xqfxfixture::B_SECOND_CASE_ID));
        EXPECT_FALSE(reader.HasProperties(xqfxfixture::B_FIRST_CASE_ID));

        // The first case has no legacy document: true, the root untouched, no images.
        zrf::ref<XQLegacyPropertyGroupAPI> untouched(new XQLegacyPropertyGroupAPI);
        zrf::ref<XQImageCollection> noImages(new XQImageCollection);
        EXPECT_TRUE(reader.GetLegacyCaseProperties(xqfxfixture::B_FIRST_CASE_ID, untouched.p(), noImages.p()));
        EXPECT_EQ(untouched->GetNumGroups(), 0);
        EXPECT_EQ(noImages->GetNumImages(), 0);
        EXPECT_EQ(Messages(), "");
    }
}

TEST_F(XQDataXQFxInterfacePropertiesTest, LegacyGroupsPreparedForDisplay)
{
    // Case 1: precomputed blocks exist, so cut plane, isosurface and isovolume groups go; a part attributes
    // group with a short context stays as it is; a cut surface group gets its face set and nodes.
    // Case 2: a blank "Properties" with a logo. Case 3: the fourth navigation-cube face is missing.
    ContainerBuilder builder;
    ContainerBuilder::WriteMinimalModel(builder.Db());
    // One precomputed block of any extent is enough: a single cutting plane makes the reader drop
    // the cut plane group and the isosurface and isovolume groups as well. Of the five groups
    // written for case 1, two remain.
    XQFxPrecomputedCuttingPlaneBlock plane(builder.Db(), 1);
    plane.addRef();
    ASSERT_TRUE(plane.WriteBlock());
    CaseSpec first;
    first.properties = "Legacy.xml";
    builder.AddCase(first);
    CaseSpec second;
    second.id = 2;
    second.folder = "Case002";
    second.logo = true;
    second.logoImage = "Case002\\Logo.raw";
    builder.AddCase(second);
    CaseSpec third;
    third.id = 3;
    third.folder = "Case003";
    third.properties = "Legacy.xml";
    builder.AddCase(third);
    propTestLegacyDocument(builder.Access(), "Case001\\Legacy.xml",
                           {{"XQ_CT_CUTPLANE", 1, {}, {}},
                            {"XQ_CT_ISO_SURFACE", 2, {}, {}},
                            {"XQ_CT_ISO_VOLUME", 3, {}, {}},
                            {"XQ_CT_PART_ATTRIBUTES", 4, {1, 2}, {{"XQ_PS_PA_TX_TEXTURE_IMAGE_NAME", "Nowhere.raw"}}},
                            {"XQ_CT_FRAME_GENERATOR_SETTINGS", 6, {}, {}}});
    builder.WriteImage("Case002\\Logo.raw");
    // The five faces cover three situations: three have a picture, one is blank and one names an
    // entry that is not written. The sixth face is not mentioned in the document at all.
    PropTestProperties faces = {{"XQ_PG_NC_POS_X_IMAGE", "Case003/Cube/PosX.raw"},
                                {"XQ_PG_NC_NEG_X_IMAGE", "Case003/Cube/NegX.raw"},
                                {"XQ_PG_NC_POS_Y_IMAGE", ""},
                                {"XQ_PG_NC_NEG_Y_IMAGE", "Case003/Cube/NegY.raw"},
                                {"XQ_PG_NC_POS_Z_IMAGE", "Case003/Cube/PosZ.raw"}};
    propTestLegacyDocument(builder.Access(), "Case003\\Legacy.xml", {{"XQ_CT_NAVIGATION_CUBE", 1, {}, faces}});
    builder.WriteImage("Case003/Cube/PosX.raw");
    builder.WriteImage("Case003/Cube/NegX.raw");
    builder.WriteImage("Case003/Cube/PosZ.raw");
    XQDataXQFxInterface reader;
    ASSERT_TRUE(reader.Open(builder.Finish(), 1, nullptr, nullptr)) << Messages();

    zrf::ref<XQLegacyPropertyGroupAPI> root(new XQLegacyPropertyGroupAPI);
    // The images are optional, and null is passed for the first two cases. The part group has only
    // two context items, so it is left unprepared and its texture name stays, without an attempt
    // to find the picture.
    ASSERT_TRUE(reader.GetLegacyCaseProperties(1, root.p(), nullptr)) << Messages();
    ASSERT_EQ(root->GetNumGroups(), 2);
    XQLegacyPropertyGroupAPI* part = propTestGroup(root.p(), XQ_CT_PART_ATTRIBUTES);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetNumContextItems(), 2);
    EXPECT_NE(part->GetPropertyByID(XQ_PS_PA_TX_TEXTURE_IMAGE_NAME), nullptr);
    EXPECT_EQ(propTestGroup(root.p(), XQ_CT_FRAME_GENERATOR_SETTINGS)->GetIntByID(XQ_PI_FG_FEM_MODEL_IDS, -1), 0);

    zrf::ref<XQLegacyPropertyGroupAPI> blank(new XQLegacyPropertyGroupAPI);
    ASSERT_TRUE(reader.GetLegacyCaseProperties(2, blank.p(), nullptr));
    // A logo alone does not create anything: without a legacy document the root stays empty,
    // although the picture is in the container.
    EXPECT_EQ(blank->GetNumGroups(), 0);
    EXPECT_EQ(blank->GetNumProperties(), 0);

    // The missing fourth face is left out alone: the faces after it are read too.
    zrf::ref<XQLegacyPropertyGroupAPI> cubeRoot(new XQLegacyPropertyGroupAPI);
    zrf::ref<XQImageCollection> images(new XQImageCollection);
    EXPECT_TRUE(reader.GetLegacyCaseProperties(3, cubeRoot.p(), images.p()));
    std::string const log = Messages();
    EXPECT_NE(log.find("Case003/Cube/NegY.raw"), std::string::npos) << log;
    // Nothing has emptied the log since the container was opened, so it covers all three cases.
    // Skipping one line and comparing the rest exactly leaves room for one message of free wording
    // from the lower level, and shows that cases 1 and 2 and the blank face logged nothing.
    EXPECT_EQ(log.substr(log.find('\n') + 1),
              "Unable to read texture image\nThe navigation cube face 'Case003/Cube/NegY.raw' is left out (case ID 3)\n");
    // These entries are written with forward slashes, and the folders in front of the last one are
    // dropped: "Case003/Cube/PosX.raw" in case 3 becomes "3_PosX.raw". In the test of fixture B,
    // names with backslashes keep their folders.
    EXPECT_EQ(propTestImageNames(*images), std::vector<std::string>({"3_NegX.raw", "3_PosX.raw", "3_PosZ.raw"}));
    XQLegacyPropertyGroupAPI* cube = propTestGroup(cubeRoot.p(), XQ_CT_NAVIGATION_CUBE);
    ASSERT_NE(cube, nullptr);
    auto* negX = dynamic_cast<XQRGBImage*>(cube->GetPropertyByID(XQ_PG_NC_NEG_X_IMAGE)->GetPointer());
    ASSERT_NE(negX, nullptr);
    EXPECT_EQ(negX->GetName(), XQString("3_NegX.raw"));
    // A blank face and an unreadable one end up alike, as a pointer property holding null in place
    // of the stored text. Code that draws the cube can then ask for the pointer without checking
    // the type first, but has to expect null.
    EXPECT_EQ(cube->GetPropertyByID(XQ_PG_NC_POS_Y_IMAGE)->GetPropertyType(), XQ_PT_POINTER);
    EXPECT_EQ(cube->GetPropertyByID(XQ_PG_NC_POS_Y_IMAGE)->GetPointer(), nullptr);
    EXPECT_EQ(cube->GetPropertyByID(XQ_PG_NC_NEG_Y_IMAGE)->GetPropertyType(), XQ_PT_POINTER);
    EXPECT_EQ(cube->GetPropertyByID(XQ_PG_NC_NEG_Y_IMAGE)->GetPointer(), nullptr);
    EXPECT_NE(cube->GetPropertyByID(XQ_PG_NC_POS_Z_IMAGE)->GetPointer(), nullptr);
}

TEST_F(XQDataXQFxInterfacePropertiesTest, CutSurfaceGroupsGetTheirFaceSetAndNodes)
{
    ContainerBuilder builder(true);
    ContainerBuilder::WriteMinimalModel(builder.Db());
    // The helper's assertions end only the helper, so this wrapper is what stops the test when the
    // blocks could not be written.
    ASSERT_NO_FATAL_FAILURE(propTestWriteTriangle(builder.Db()));
    for (int c : {1, 2})
    {
        CaseSpec spec;
        spec.id = c;
        spec.folder = "Case00" + std::to_string(c);
        spec.properties = "Legacy.xml";
        builder.AddCase(spec);
        // Both cases name node block 5, which exists. Case 1 names face set 6 and case 2 names 9,
        // which no block has. The second context item, 4, is the number by which the messages
        // below call the cut surface.
        propTestLegacyDocument(builder.Access(), ("Case00" + std::to_string(c) + "\\Legacy.xml").c_str(),
                               {{"XQ_CT_CUT_SURFACE", 1, {0, 4},
                                 {{"XQ_PP_CU_PART_IFS_PTR", c == 1 ? "6" : "9"}, {"XQ_PN_CU_NODES_PTR", "5"}}}});
    }
    XQDataXQFxInterface reader;
    ASSERT_TRUE(reader.Open(builder.Finish(), 1, nullptr, nullptr)) << Messages();

    zrf::ref<XQLegacyPropertyGroupAPI> root(new XQLegacyPropertyGroupAPI);
    ASSERT_TRUE(reader.GetLegacyCaseProperties(1, root.p(), nullptr)) << Messages();
    XQLegacyPropertyGroupAPI* cut = propTestGroup(root.p(), XQ_CT_CUT_SURFACE);
    ASSERT_NE(cut, nullptr);
    auto* ifs = dynamic_cast<XQIFS*>(cut->GetPropertyByID(XQ_PP_CU_PART_IFS_PTR)->GetPointer());
    auto* nodeSet = dynamic_cast<XQNodes*>(cut->GetPropertyByID(XQ_PN_CU_NODES_PTR)->GetPointer());
    ASSERT_NE(ifs, nullptr);
    ASSERT_NE(nodeSet, nullptr);
    EXPECT_EQ(ifs->GetNumPolygons(), 1);
    ASSERT_EQ(nodeSet->GetNumNodes(), 3);
    // Node 1 was written as (1, 0, 0), so its x value tells it from the other two nodes, whose x
    // is 0.
    EXPECT_EQ(nodeSet->GetNodeCoordinates(1).x, 1.0);

    // A cut surface whose block is missing keeps its group, without geometry.
    zrf::ref<XQLegacyPropertyGroupAPI> missing(new XQLegacyPropertyGroupAPI);
    EXPECT_TRUE(reader.GetLegacyCaseProperties(2, missing.p(), nullptr));
    EXPECT_EQ(Messages(), "Cannot find IFS block 9 for cut surface 4. (case ID 2) (DB ID 1)\n"
                          "Cut surface 4 is left out (case ID 2)\n");
    XQLegacyPropertyGroupAPI* bare = propTestGroup(missing.p(), XQ_CT_CUT_SURFACE);
    ASSERT_NE(bare, nullptr);
    // Both pointers are null, although node block 5 could have been read: nodes and face set are
    // placed together or not at all.
    EXPECT_EQ(bare->GetPropertyByID(XQ_PP_CU_PART_IFS_PTR)->GetPointer(), nullptr);
    EXPECT_EQ(bare->GetPropertyByID(XQ_PN_CU_NODES_PTR)->GetPointer(), nullptr);
}

// Every item a legacy case reads besides its documents, as the reader lists them, is refused in turn (by a check
// and, for pictures, by the container's account): the case's properties read, every group stays with its other
// settings, every other item is read, the converted property sets are all there but the refused logo's, and the
// log names what was left out.
TEST_F(XQDataXQFxInterfacePropertiesTest, EachRefusedLegacyItemIsLeftOutAlone)
{
    std::vector<XQDataXQFxInterface::LegacyReadItem> const& items = XQDataXQFxInterface::GetLegacyReadItems();
    ASSERT_FALSE(items.empty());
    struct Row
    {
        int item;
        PropTestRefusal refusal;
    };
    // The row with item -1 refuses nothing and must come first, because it records the images,
    // sets and groups that later rows are compared with.
    std::vector<Row> rows = {{-1, PropTestRefusal::None}};
    for (size_t i = 0; i < items.size(); ++i)
    {
        rows.push_back({static_cast<int>(i), PropTestRefusal::Missing});
        // Cut surface items are blocks and not pictures, so the oversized JPEG does not apply to
        // them and they are only tried as missing.
        if (items[i].kind != XQDataXQFxInterface::LEGACY_CUT_SURFACE) rows.push_back({static_cast<int>(i), PropTestRefusal::Account});
    }
    std::vector<std::string> allImages;
    std::vector<std::string> allSets;
    std::vector<int> allGroups;
    for (Row const& row : rows)
    {
        SCOPED_TRACE(std::to_string(row.item) + " " + propTestRefusalName(row.refusal));
        ContainerBuilder builder;
        ContainerBuilder::WriteMinimalModel(builder.Db());
        ASSERT_NO_FATAL_FAILURE(propTestWriteTriangle(builder.Db()));

        // One group of each class type the list names (in its order), with each item's property, beside a
        // group that reads nothing; the part's colour and the view's description are other settings to keep.
        CaseSpec spec;
        spec.properties = "Legacy.xml";
        std::vector<PropTestGroup> groups;
        std::string leftOut;
        // Returns the group for a class type and makes it on first use, with the ID following from
        // its position. The reference points into the vector, so it is good only until the next
        // group is added; each use below is finished before the next call.
        auto groupOf = [&](int classType) -> PropTestGroup& {
            std::string const token = propTestClassToken(classType);
            for (PropTestGroup& g : groups)
                if (token == g.classType) return g;
            // The groups name their class by pointer: the tokens are kept for the whole run.
            static std::map<std::string, std::string> tokens;
            // The map never moves its entries, so the text stays where it is while the map grows,
            // and a token seen before returns the text already stored.
            char const* stored = tokens.emplace(token, token).first->second.c_str();
            std::vector<int> context;
            // These groups need a context to be prepared: a part group needs more than two items,
            // as the test above shows, and the cut surface takes its number 4 from the second
            // item.
            if (classType == XQ_CT_PART_ATTRIBUTES) context = {0, 1, 7};
            if (classType == XQ_CT_CUT_SURFACE) context = {0, 4};
            groups.push_back({stored, static_cast<int>(groups.size()) + 1, context, {}});
            return groups.back();
        };
        for (size_t i = 0; i < items.size(); ++i)
        {
            PropTestRefusal const refusal = row.item == static_cast<int>(i) ? row.refusal : PropTestRefusal::None;
            PropTestGroup& group = groupOf(items[i].classType);
            std::string value;
            if (items[i].kind == XQDataXQFxInterface::LEGACY_CUT_SURFACE)
            {
                // Block 9 does not exist, so it stands for a refused item of either property.
                // Otherwise the face set property gets 6 and the node property gets 5, the blocks
                // written by the helper.
                value = refusal != PropTestRefusal::None ? "9" : items[i].propertyID == XQ_PP_CU_PART_IFS_PTR ? "6" : "5";
                if (refusal != PropTestRefusal::None) leftOut = "Cut surface 4 is left out (case ID 1)\n";
            }
            else
            {
                value = "Case001\\Item" + std::to_string(i) + (refusal == PropTestRefusal::Account ? ".jpg" : ".raw");
                propTestPicture(&builder, value, refusal);
                // Only the end of the message is kept, since its beginning depends on the kind of
                // item.
                if (refusal != PropTestRefusal::None) leftOut = "'" + value + "' is left out (case ID 1)\n";
            }
            // The logo is named by the case document and not by a property of the legacy document,
            // so it goes into the case's description and adds nothing to the group.
            if (items[i].kind == XQDataXQFxInterface::LEGACY_LOGO)
            {
                spec.logo = true;
                spec.logoImage = value;
            }
            else
            {
                // The groups keep pointers to the property names as well, so the texts live in a
                // static map. An ID without a token would write a property the reader cannot
                // recognise, hence the check.
                static std::map<int, std::string> propertyTokens;
                auto const found = propertyTokens.emplace(items[i].propertyID, propTestToken(items[i].propertyID)).first;
                ASSERT_FALSE(found->second.empty()) << items[i].propertyID;
                group.properties.push_back({found->second.c_str(), value});
            }
        }
        // The colour is written under the token for the diffuse front colour and checked below
        // through XQ_PC_PA_PART_COLOR, so it also passes through the reader's preparation.
        groupOf(XQ_CT_PART_ATTRIBUTES).properties.push_back({"XQ_PC_PA_DIFFUSE_FRONT", "10 20 30"});
        groupOf(XQ_CT_VIEW_SETTINGS).properties.push_back({"XQ_PS_VS_VIEW_DESCRIPTION", "kept"});
        groups.push_back({"XQ_CT_FRAME_GENERATOR_SETTINGS", static_cast<int>(groups.size()) + 1, {}, {}});
        builder.AddCase(spec);
        propTestLegacyDocument(builder.Access(), "Case001\\Legacy.xml", groups);
        XQDataXQFxInterface reader;
        ASSERT_TRUE(reader.Open(builder.Finish(), 1, nullptr, nullptr)) << Messages();
        // The converter below needs the meta data beside the group tree. Reading it here, and then
        // emptying the log, keeps its messages out of the log that is compared.
        zrf::ref<XQDatabaseMetaData> meta = new XQDatabaseMetaData;
        ASSERT_TRUE(reader.GetMetaData(meta.p(), nullptr, nullptr));
        Messages();

        zrf::ref<XQLegacyPropertyGroupAPI> root(new XQLegacyPropertyGroupAPI);
        zrf::ref<XQImageCollection> images(new XQImageCollection);
        ASSERT_TRUE(reader.GetLegacyCaseProperties(1, root.p(), images.p())) << Messages();
        std::string const log = Messages();

        std::vector<bool> expected(items.size(), true);
        // For the row that refuses nothing the loop does not run, so every item is expected.
        // Otherwise the refused item is expected to be absent, and if it is one of the cut
        // surface's blocks, so is the other, since the two stand or fall together.
        for (size_t i = 0; i < items.size() && row.item >= 0; ++i)
        {
            bool const sameGeometry = items[i].kind == XQDataXQFxInterface::LEGACY_CUT_SURFACE &&
                                      items[row.item].kind == XQDataXQFxInterface::LEGACY_CUT_SURFACE;
            if (static_cast<int>(i) == row.item || sameGeometry) expected[i] = false;
        }
        EXPECT_EQ(propTestItemsRead(root.p()), expected);
        std::vector<int> groupTypes;
        for (int g = 0; g < root->GetNumGroups(); ++g) groupTypes.push_back(root->GetGroup(g)->GetClassType());
        XQLegacyPropertyGroupAPI* part = propTestGroup(root.p(), XQ_CT_PART_ATTRIBUTES);
        ASSERT_NE(part, nullptr);
        EXPECT_EQ(part->GetByteColorByID(XQ_PC_PA_PART_COLOR, XQByteColor(0, 0, 0)), XQByteColor(10, 20, 30));
        EXPECT_EQ(propTestString(propTestGroup(root.p(), XQ_CT_VIEW_SETTINGS), XQ_PS_VS_VIEW_DESCRIPTION), "kept");
        zrf::ref<zrf::PropertySetCollection> sets = XQFxLegacyPropertyConverter(*root, *meta).convertToXQFx3Properties();
        ASSERT_FALSE(sets.isNull());
        if (row.item < 0)
        {
            allImages = propTestImageNames(*images);
            allSets = propTestClassTypes(*sets);
            allGroups = groupTypes;
            EXPECT_EQ(allImages.size(), items.size() - 2); // every picture; the cut surface's are blocks
            // Exactly one overlay image set comes from the logo. The rows that refuse the logo
            // rely on this when they remove one such set from the expected list.
            EXPECT_EQ(std::count(allSets.begin(), allSets.end(), "overlay_image"), 1);
            EXPECT_EQ(log, "");
            continue;
        }
        EXPECT_EQ(groupTypes, allGroups);
        std::vector<std::string> expectedImages;
        // The dot ends the number, so that "Item1." does not also match "Item10.raw". For a
        // refused cut surface block no image has the name, and the full list is expected.
        std::string const refusedStem = "Item" + std::to_string(row.item) + ".";
        for (std::string const& name : allImages)
            if (name.find(refusedStem) == std::string::npos) expectedImages.push_back(name);
        EXPECT_EQ(propTestImageNames(*images), expectedImages);
        std::vector<std::string> expectedSets = allSets;
        // The logo is the only item whose absence costs a whole set, because its set exists just
        // to show the picture. Other sets stay with their remaining settings.
        if (items[row.item].kind == XQDataXQFxInterface::LEGACY_LOGO)
            expectedSets.erase(std::find(expectedSets.begin(), expectedSets.end(), "overlay_image"));
        EXPECT_EQ(propTestClassTypes(*sets), expectedSets);
        EXPECT_NE(log.find(leftOut), std::string::npos) << log;
        // Makes sure the refusal came from the account. A picture that failed to decode for
        // another reason would also be left out and would pass the checks above.
        if (row.refusal == PropTestRefusal::Account)
            EXPECT_NE(log.find("bytes decoded and converted for drawing) needs more than"), std::string::npos) << log;
    }
}

// Every picture the property sets name, as the reader lists them, is refused in turn (by a check and by the
// container's account): every set stays, the other pictures are read, and the log names the one left out.
TEST_F(XQDataXQFxInterfacePropertiesTest, EachRefusedPictureOfThePropertySetsIsLeftOutAlone)
{
    std::vector<XQDataXQFxInterface::PictureKey> const& keys = XQDataXQFxInterface::GetPictureKeys();
    ASSERT_FALSE(keys.empty());
    // Index -1 is the run in which nothing is refused. It needs only one pass, so the second kind
    // of refusal is skipped for it.
    for (int refusedKey = -1; refusedKey < static_cast<int>(keys.size()); ++refusedKey)
    {
        for (PropTestRefusal refusal : {PropTestRefusal::Missing, PropTestRefusal::Account})
        {
            if (refusedKey < 0 && refusal == PropTestRefusal::Account) continue;
            SCOPED_TRACE(std::to_string(refusedKey) + " " + propTestRefusalName(refusal));
            ContainerBuilder builder;
            ContainerBuilder::WriteMinimalModel(builder.Db());
            CaseSpec spec;
            spec.xqfxProperties = "XQFxProperties.xml";
            builder.AddCase(spec);
            zrf::PropertySetCollection written;
            std::vector<std::string> expectedImages;
            std::string refusedEntry;
            for (size_t k = 0; k < keys.size(); ++k)
            {
                // The expected images are collected in the order of the keys, while the reader
                // returns them sorted by name. The two orders agree as long as the index has a
                // single digit, since "pic10" would sort before "pic2".
                std::string const name = "pic" + std::to_string(k);
                zrf::ref<zrf::PropertySet> set = new zrf::PropertySet(keys[k].classType);
                set->setValue(keys[k].key, zrf::Variant(name.c_str()));
                // An extra setting with the set's index, which no picture depends on. Reading it
                // back shows that the sets keep their order and that a refused picture leaves the
                // other settings of its set alone.
                set->setValue("kept", zrf::Variant(static_cast<int>(k)));
                written.addPropertySet(set.p());
                bool const refused = static_cast<int>(k) == refusedKey;
                std::string const entry = "Case001\\Textures\\PartTexture_" + name + (refused && refusal == PropTestRefusal::Account ? ".jpg" : ".raw");
                propTestPicture(&builder, entry, refused ? refusal : PropTestRefusal::None);
                if (refused)
                    refusedEntry = refusal == PropTestRefusal::Account ? entry : "Case001\\Textures\\PartTexture_" + name + ".jpg";
                else
                    expectedImages.push_back(name);
            }
            // A set without any picture, which must come through as well. This is why the count
            // below is one more than the number of keys.
            zrf::ref<zrf::PropertySet> other = new zrf::PropertySet("camera");
            written.addPropertySet(other.p());
            ASSERT_TRUE(builder.Access()->WriteProperties("Case001\\XQFxProperties.xml", written));
            XQDataXQFxInterface reader;
            ASSERT_TRUE(reader.Open(builder.Finish(), 1, nullptr, nullptr)) << Messages();
            Messages();

            zrf::PropertySetCollection read;
            zrf::ref<XQImageCollection> images(new XQImageCollection);
            EXPECT_TRUE(reader.GetCaseProperties(1, &read, images.p()));
            EXPECT_EQ(read.count(), keys.size() + 1);
            // The second bound keeps the loop inside the collection if fewer sets came back, so
            // the test reports the wrong count instead of reaching past the end.
            for (size_t k = 0; k < keys.size() && k < read.count(); ++k)
                EXPECT_EQ(read.propertySet(k)->storedValue("kept")->getInt(), static_cast<int>(k));
            EXPECT_EQ(propTestImageNames(*images), expectedImages);
            std::string const log = Messages();
            if (refusedKey < 0)
                EXPECT_EQ(log, "");
            else
                EXPECT_NE(log.find("Error reading texture '" + refusedEntry + "'\n"), std::string::npos) << log;
        }
    }
}

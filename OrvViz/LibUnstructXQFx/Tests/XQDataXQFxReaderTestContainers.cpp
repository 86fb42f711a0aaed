/*
 * Builds containers for the reader tests, with control over cases, raw entries, images and further
 * databases. The first database belongs to the test writer; further ones are created on the same
 * access object and kept here until Finish. Finish writes their tables of contents, reopens the
 * writer, drops the further databases and closes the archive, so everything has to be added before
 * it. SaveTo goes through Finish as well. Failed writes show up as test failures rather than
 * return values.
 */
#include "LibUnstructXQFx/Tests/XQDataXQFxReaderTestContainers.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include <gtest/gtest.h>

namespace xqfxreadertest {

namespace {

xqfxtest::DatabaseWriterOptions readerTestOptions(bool ascii, std::string const& password, int databaseId)
{
    xqfxtest::DatabaseWriterOptions options;
    options.ascii = ascii;
    options.password = password;
    options.databaseId = databaseId;
    return options;
}

} // namespace

ContainerBuilder::ContainerBuilder(bool ascii, std::string const& password, int databaseId)
    : m_writer(readerTestOptions(ascii, password, databaseId))
{
}

ContainerBuilder::ContainerBuilder(xqfxtest::DatabaseWriterOptions const& options) : m_writer(options)
{
}

// Defined here because destroying the vector of unique pointers needs the complete XQFxDatabase,
// which the header itself only forward-declares.
ContainerBuilder::~ContainerBuilder() = default;

// The returned pointer is owned by the builder and dangles once Finish has cleared the list. It is
// returned even when Create fails, which is recorded as a test failure.
XQFxDatabase* ContainerBuilder::AddDatabase(int id)
{
    m_moreDatabases.push_back(std::make_unique<XQFxDatabase>(Access()));
    XQFxDatabase* db = m_moreDatabases.back().get();
    // Takes over the data mode of the first database, so that both write text or both write binary
    // entries.
    db->SetWriteASCIIDataFiles(Db()->GetWriteASCIIDataFiles());
    EXPECT_TRUE(db->Create("Other", id, "second source", XQ_SIMULATION_THERMAL, XQ_SOLUTION_VIBRATION, "Another database"));
    return db;
}

// Optional attributes and children are left out altogether when their field is empty, so a test
// can cover an absent attribute. The name follows the ID (2 gives "Case 2"), but the folder does
// not: a second case keeps "Case001" unless spec.folder is set.
void ContainerBuilder::AddCase(CaseSpec const& spec)
{
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::XmlElement* root = document->createRootElement("Case", spec.id, XQString(XQFX_NAMESPACE_URI));
    root->setAttributeString("Name", zrf::String("Case %1").arg(spec.id));
    root->setAttributeInt("DatabaseID", spec.databaseId);
    root->setAttributeString("Folder", spec.folder.c_str());
    root->setAttributeString("FullDatabase", spec.fullDatabase ? "true" : "false");
    if (!spec.xqfxProperties.empty()) root->setAttributeString("XQFxProperties", spec.xqfxProperties.c_str());
    if (!spec.properties.empty()) root->setAttributeString("Properties", spec.properties.c_str());
    if (spec.logo)
    {
        zrf::XmlElement* logo = root->addChildElement("Logo");
        logo->setAttributeString("ImageFilename", spec.logoImage.c_str());
        logo->setAttributeInt("Position", 3);
        logo->setAttributeFloat("ScaleX", spec.logoScaleX);
        // Zero means the attribute is absent, not a scale of 0; ScaleX has no such rule and is
        // written for every logo.
        if (spec.logoScaleY != 0.0f) logo->setAttributeFloat("ScaleY", spec.logoScaleY);
    }
    if (!spec.description.empty()) root->addChildElement("Description", spec.description.c_str());
    EXPECT_TRUE(Access()->AddCase(document.p(), false));
}

void ContainerBuilder::WriteEntry(std::string const& name, std::string const& bytes)
{
    EXPECT_TRUE(Access()->WriteDataRaw(name.c_str(), bytes.data(), static_cast<unsigned int>(bytes.size()), true));
}

void ContainerBuilder::WriteImage(std::string const& name, int width, int height)
{
    XQRGBImage image;
    ASSERT_TRUE(image.Alloc(width, height, true));
    // Gives neighbouring pixels different colours, so that swapped axes or channels show: pixel
    // (3, 1) is (120, 90, 7). The casts wrap in wider images, where x = 7 gives 280 - 256 = 24.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, XQByteColor(static_cast<unsigned char>(40 * x), static_cast<unsigned char>(90 * y), 7));
    EXPECT_TRUE(Access()->WriteImage(name.c_str(), image));
}

XQFxZipMemFile* ContainerBuilder::Finish()
{
    // Makes repeated calls harmless: the closing steps run once, and later calls just return the
    // same memory file.
    if (!m_finished)
    {
        // The order matters: these tables are written while the archive is still open, and the
        // databases, which were built on the access object, are destroyed before it is closed.
        for (auto& db : m_moreDatabases) EXPECT_TRUE(db->WriteTOC());
        m_writer.Reopen();
        m_moreDatabases.clear();
        Access()->Close();
        m_finished = true;
    }
    return m_writer.MemFile();
}

void ContainerBuilder::SaveTo(std::string const& path)
{
    ASSERT_TRUE(Finish()->Save(path.c_str()));
}

// Static, so it serves the first database as well as one from AddDatabase. A failed assertion
// leaves only this function: the blocks after it are not written, while the calling test runs on.
void ContainerBuilder::WriteMinimalModel(XQFxDatabase* db, std::vector<int> const& stateIDs)
{
    XQFxStateInfoBlock states(db, 1);
    states.addRef();
    for (int id : stateIDs)
    {
        auto* info = new XQFxStateInfo;
        info->m_stateID = id;
        info->m_name = zrf::String("State %1").arg(id);
        // The reference value differs from the ID, so that a mix-up of the two shows: state 3 gets
        // 1.5.
        info->m_refValue = static_cast<float>(id) * 0.5f;
        states.AddStateInfo(info);
    }
    ASSERT_TRUE(states.WriteBlock());

    XQFxGeometryInfoBlock infos(db, 1);
    infos.addRef();
    infos.SetGeometryCountPerState(1);
    XQFxGeometryInfo info;
    // Part ID 1 is the one the geometry state below refers to; the two must stay equal.
    info.AddPartInfo(1, -1, "Body", false);
    infos.SetGeometryInfo(0, info);
    ASSERT_TRUE(infos.WriteBlock());

    XQFxGeometryBlock geometry(db, 1);
    geometry.addRef();
    geometry.SetGeometryCountPerState(1);
    // The single geometry state is stored under ID -1 whatever stateIDs lists. Its part names
    // element block 1, which is not written here, so a test that needs the mesh has to add that
    // block.
    auto* state = new XQFxGeometryState(-1, 1);
    state->AddGeometryPart(0, XQFxGeometryPart(1, 1, XQFX_BLOCK_ELEMENTS));
    geometry.AddState(state);
    ASSERT_TRUE(geometry.WriteBlock());

    // One data entry, so that the data mode shows in the archive.
    XQFxResultValuesBlock values(db, 1);
    values.addRef();
    values.SetDimension(1);
    values.SetMapToBlockID(1);
    XQFloatArray numbers;
    numbers.AddGrow(1.5f);
    ASSERT_TRUE(values.SetResults(numbers, nullptr));
    ASSERT_TRUE(values.WriteBlock());
}

} // namespace xqfxreadertest

// Whole containers written from one frame set of a 10 x 10 x 2 hexahedron block with every kind of derived
// object and a part texture: as element model and as polygon model, to a file and to memory, without and with a
// password, listed by libzip directly and read back through the container's blocks.
//
// The block file: nodes at integer x, y in [0, 10], z in [0, 2] (node block 1, user IDs 1..363, element block 1,
// part 1), one state with the node scalar s = x (the four top nodes of the cell at column 6, row 6 undefined) and
// the node vector (1, 0, 0).
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQVectorFloat.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsosurfaceBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsovolumeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedParticleTraceGroupBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cstdio>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kXqfxContCells = XQFxExpTestHexBlockFile::CELLS;
constexpr int kXqfxContLayers = XQFxExpTestHexBlockFile::LAYERS;
constexpr int kXqfxContScalar = 1;
constexpr int kXqfxContVector = 1;
// Searched for in the raw bytes of the containers and in the log, so it must not be a text that
// occurs there for another reason, such as part of an entry name.
constexpr char kXqfxContPassword[] = "Gr4nite-Vault-71";
// One name in three roles: the name of the image, the texture property of the isovolume and the
// file name of the stored part texture. They have to agree for the block to refer to the stored
// image.
constexpr char kXqfxContTexture[] = "Granite";

// Writes the block file on the first call and returns the same path afterwards, so both tests
// share one file. After a failed write the path becomes a non-empty dummy: there is no second
// attempt, and opening the source fails with that name in the assertion message.
std::string const& xqfxContModelFile()
{
    static std::string path;
    if (path.empty())
    {
        path = XqfTestFiles::TempPath("xqfx-export-containers");
        if (!XQFxExpTestHexBlockFile::Write(path, true)) path = "unwritten";
    }
    return path;
}

// Makes a square RGB image of size x size pixels with three bytes each, so size 4 takes 48 bytes.
zrf::ref<XQRGBImage> xqfxContImage(char const* name, int size)
{
    zrf::ref<XQRGBImage> image(new XQRGBImage);
    std::vector<unsigned char> pixels(static_cast<size_t>(size * size * 3));
    // A repeatable pattern that varies from byte to byte: index 1 gives 37, index 7 gives 259 %
    // 251 = 8. The remainder is at most 250 and fits a byte.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 37 % 251);
    image->SetRGBData(pixels.data(), size, size);
    image->SetName(XQString(name));
    return image;
}

// The source, its single-frame set with node fringes and vectors, and the derived objects and texture of the case.
struct XQFxContainersCase
{
    // Opens the source, generates the frame and only then adds the derived objects, which refer to
    // the results of that frame set. ASSERT macros cannot be used in a constructor, so a failure
    // returns early and leaves opened or generated false; a test must check both flags before it
    // uses the members.
    XQFxContainersCase()
    {
        source = new XQDatabase(new XqfResultTestFiles::Reader);
        source->SetFilename(XQString(xqfxContModelFile().c_str()));
        opened = source->Open(nullptr, nullptr);
        if (!opened) return;
        frameSet = XQFxExpTestEmptyFrameSet(source.p());
        XQIntArray states;
        states.AddGrow(1);
        XQFrameGenerator* generator = frameSet->GetGenerator();
        generator->SetStateIDs(states);
        generator->SetFEMModelID(0);
        generator->SetFringeResultID(XQResultID(kXqfxContScalar, -1));
        generator->SetVectorResultID(XQResultID(kXqfxContVector, -1));
        generated = generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr);
        if (!generated) return;
        XQResultID const scalar(kXqfxContScalar, -1);

        // A cutting plane across x with a grid.
        int const plane = XQFxExpTestAddPlane(frameSet.p(), XQVector(5.5, 5.0, 1.0), XQVector(1, 0, 0), scalar);
        XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
        // The parameters are copied, changed and set back as a whole, so the plane's position and
        // scalar from the call above are kept while the grid is switched on. The first test later
        // looks for this grid in the written state.
        XQCutPlaneParameters withGrid = *planes->GetParameters(plane);
        withGrid.SetComputeGrid(true);
        withGrid.SetGridSpacing(1.0, true);
        planes->SetParameters(plane, withGrid);

        XQIsoSurfaceManager* surfaces = frameSet->GetIsoSurfaceManager();
        int const surface = surfaces->Add(-1, false);
        surfaces->SetIsoScalarID(surface, scalar);
        surfaces->SetMapScalarID(surface, scalar);
        // Since the scalar equals x, the isosurface is the plane x = 4.5, halfway between two node
        // columns, so it cuts through cells instead of running along their faces.
        surfaces->SetIsoScalarValue(surface, 4.5);

        // An isovolume with the texture that the case also stores as a part texture.
        texture = xqfxContImage(kXqfxContTexture, 4);
        XQIsoVolumeManager* volumes = frameSet->GetIsoVolumeManager();
        int const volume = volumes->Add(-1, false);
        volumes->SetIsoScalarID(volume, scalar);
        volumes->SetMapScalarID(volume, scalar);
        // With the scalar equal to x the volume is the slab from x = 2 to x = 4, two cell columns
        // thick.
        volumes->SetMinIsoScalarValue(volume, 2.0);
        volumes->SetMaxIsoScalarValue(volume, 4.0);
        volumes->GetAttributes(volume)->SetTextureImage(texture.p());
        properties = new zrf::PropertySetCollection;
        zrf::ref<zrf::PropertySet> volumeSet(new zrf::PropertySet("isovolume"));
        // The property set is tied to the isovolume by this ID. It carries the texture by name
        // only; the pixels go to the export through the image collection.
        volumeSet->setValue("id", zrf::Variant(volumes->GetID(volume)));
        volumeSet->setValue("texture_image_name", zrf::Variant(zrf::String(kXqfxContTexture)));
        properties->addPropertySet(volumeSet.p());
        // A second property set of another class and without values, so the collection does not
        // consist of the isovolume's set alone.
        properties->addPropertySet(zrf::ref<zrf::PropertySet>(new zrf::PropertySet("camera")).p());
        images = new XQImageCollection;
        images->AddImage(texture.p());
        snapshot = xqfxContImage("Snapshot", 8);

        // A quad at mid-height across the block.
        XQFxExpTestAddQuadCut(frameSet.p(), XQVector(0.5, 0.5, 1.0), XQVector(9.5, 0.5, 1.0), XQVector(9.5, 9.5, 1.0),
                              XQVector(0.5, 9.5, 1.0), scalar);

        // Two traces along the vector field.
        XQVectorArray seeds;
        // Both seeds start at x = 0.5 inside the block, and the field (1, 0, 0) carries them along
        // x. The number of seeds is the number of traces expected in the written block.
        seeds.AddGrow(XQVector(0.5, 2.5, 1.0));
        seeds.AddGrow(XQVector(0.5, 7.5, 0.5));
        XQFxExpTestAddTraceGroup(frameSet.p(), 1, seeds, true, scalar, XQResultID(kXqfxContVector, -1));
    }

    zrf::ref<XQDatabase> source;
    zrf::ref<XQFrameSet> frameSet;
    zrf::ref<zrf::PropertySetCollection> properties;
    zrf::ref<XQImageCollection> images;
    zrf::ref<XQRGBImage> texture;
    zrf::ref<XQRGBImage> snapshot;
    bool opened = false;
    bool generated = false;
};

// The first database of a container in a file or in memory, opened read-only with the password (when given).
struct XQFxContainersRead
{
    XQFxContainersRead(std::string const& path, XQFxZipMemFile* file, char const* password)
        : database(&access)
    {
        // The order matters and each step runs only if the one before succeeded. The password has
        // to be set before the first entry is read, and the lookup of database 1 supplies the
        // descriptor path that Parse needs. A non-null memory file takes precedence over the path;
        // a null password skips that step.
        opened = (file ? access.Open(file, XQ_ZIP_READ_ONLY) : access.Open(XQString(path.c_str()), XQ_ZIP_READ_ONLY)) &&
                 (!password || access.SetPassword(XQString(password))) && access.GetDatabaseByID(1, &info) &&
                 database.Parse(info.m_xmlFile, nullptr);
    }

    // Returns the model kind recorded in the container's main document. A document that cannot be
    // read or a missing element at some level gives an empty string, which then fails the
    // comparison in the test instead of crashing it.
    XQString ExportType()
    {
        zrf::ref<zrf::XmlDocument> main = zrf::XmlDocument::create();
        if (!access.ReadXmlFile(XQString(L"XQF.xml"), main.p()) || !main->getRootElement("XQF")) return XQString();
        zrf::XmlElement const* info = main->getRootElement("XQF")->firstChildElement("FileInfo");
        zrf::XmlElement const* type = info ? info->firstChildElement("ExportType") : nullptr;
        return type ? XQString(type->valueText()) : XQString();
    }

    // Has to stay in front of the database member: members are constructed in the order of
    // declaration and destroyed in reverse, and the database is given the address of this object.
    XQFxAccess access;
    XQFxInfoDatabase info;
    XQFxDatabase database;
    bool opened = false;
};

// Builds the archive name of a block in the first database, as libzip lists it, with forward
// slashes where the container's own calls take backslashes. Node block 1 becomes
// Database001/Nodes/Nodes0001.xml.
std::string xqfxContBlockEntry(XQFxBlockType type, int id)
{
    std::string const name = zrf::String(XQFxDatabase::GetBlockElementName(type)).toUtf8String();
    char number[16];
    // At least four digits, matching the names the blocks give themselves. Sixteen characters hold
    // any 32-bit number with its sign and terminator.
    std::snprintf(number, sizeof(number), "%.4d", id);
    return "Database001/" + name + "/" + name + number + ".xml";
}

std::string xqfxContBytes(XQFxZipMemFile const& file)
{
    // The length is passed along because the data holds zero bytes. Without it the string would
    // end at the first one and a search would miss the rest.
    return std::string(reinterpret_cast<char const*>(file.Bytes()), file.Length());
}

// Pieces of the single state of the first derived block of a kind; -1 without a readable single-state block.
template <typename Block>
int xqfxContPieces(XQFxDatabase& database, XQFxBlockType type)
{
    // The cast is unchecked, so the template argument has to be the class that belongs to the
    // block type passed in.
    auto* block = static_cast<Block*>(database.GetBlockByIndex(type, 0));
    // The block has to be read before its states can be counted. The result -1 makes an absent or
    // unreadable block fail the same greater-than-zero check as an empty one.
    if (!block || !block->ReadBlock() || block->GetNumStates() != 1) return -1;
    return block->GetState(0)->m_parts.GetSize();
}

// The kinds that are written for the polygon model only; the test expects one block of each there
// and none in the element model.
XQFxBlockType const kXqfxContDerivedTypes[] = {XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, XQFX_BLOCK_PRECOMPUTED_ISOSURFACE,
                                               XQFX_BLOCK_PRECOMPUTED_ISOVOLUME, XQFX_BLOCK_PRECOMPUTED_ITEM,
                                               XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP};

} // namespace

// Exports the same case for each combination of model kind, target and password, then looks at
// every container in two ways: as a plain archive through libzip, for entry names and encryption,
// and through the container reader, for the blocks and their contents.
TEST(XQFxExportContainersTest, EveryModelTargetAndPasswordListsTheCaseEntriesAndEncryptsThemAll)
{
    XQFxContainersCase source;
    ASSERT_TRUE(source.opened) << xqfxContModelFile();
    ASSERT_TRUE(source.generated);
    ASSERT_EQ(1, source.frameSet->GetNumFrames());

    struct Combination
    {
        bool polygonModel;
        bool toFile;
        bool password;
    };
    std::vector<Combination> combinations;
    // Three nested choices of two give the eight combinations.
    for (bool polygonModel : {false, true})
        for (bool toFile : {false, true})
            for (bool password : {false, true}) combinations.push_back({polygonModel, toFile, password});

    // Everything logged while writing and reading all eight containers.
    zrf::LogCaptureScope capture(zrf::String(), zrf::Logger::LEVEL_DEBUG);
    // The capture opened above spans all rounds, so the password search after the loop covers
    // writing as well as reading.
    for (Combination const& c : combinations)
    {
        SCOPED_TRACE(::testing::Message() << (c.polygonModel ? "DisplayModelOnly" : "FullElementModel") << (c.toFile ? " file" : " memory")
                                          << (c.password ? " password" : ""));
        std::string const path = XqfTestFiles::TempPath("xqfx-export-container", ".xqfx");
        zrf::ref<XQFxZipMemFile> memory(new XQFxZipMemFile);
        {
            // The exporter lives in its own scope, so it is closed and destroyed before the
            // container is loaded and listed.
            XQFxExport exporter;
            exporter.m_settings.exportPolygonModel = c.polygonModel;
            exporter.m_settings.passwordEnabled = c.password;
            if (c.password) exporter.m_settings.password = XQString(kXqfxContPassword);
            ASSERT_TRUE(c.toFile ? exporter.Create(XQString(path.c_str())) : exporter.Create(memory.p()));
            ASSERT_EQ(1, exporter.AddCase(source.frameSet.p(), source.properties.p(), source.images.p(), source.snapshot.p(), nullptr));
            ASSERT_TRUE(exporter.Close());
        }
        if (c.toFile)
        {
            // The file is loaded into the memory object so that the byte search below works alike
            // for both targets.
            ASSERT_TRUE(memory->Load(XQString(path.c_str())));
        }
        // No copy of the password is stored in clear.
        EXPECT_EQ(std::string::npos, xqfxContBytes(*memory).find(kXqfxContPassword));

        std::map<std::string, XQFxExpTestZipEntry> const entries = c.toFile ? XQFxExpTestZipEntries(path) : XQFxExpTestZipEntries(*memory);
        // The entries both model kinds have in common, thirteen in all. Derived blocks are left
        // out, as they depend on the model and are counted further down.
        std::vector<std::string> expected = {"XQF.xml",
                                             "Database001/Database.xml",
                                             "Database001/Database-TOC.xml",
                                             "Case001/Case.xml",
                                             "Case001/XQFxProperties.xml",
                                             "Case001/Snapshot.jpeg",
                                             std::string("Case001/Textures/PartTexture_") + kXqfxContTexture + ".raw",
                                             xqfxContBlockEntry(XQFX_BLOCK_GEOMETRY, 1),
                                             xqfxContBlockEntry(XQFX_BLOCK_NODES, 1),
                                             xqfxContBlockEntry(XQFX_BLOCK_ELEMENTS, 1),
                                             xqfxContBlockEntry(XQFX_BLOCK_RESULTS, 1),
                                             xqfxContBlockEntry(XQFX_BLOCK_RESULT_VALUES, 1),
                                             xqfxContBlockEntry(XQFX_BLOCK_STATE_INFO, 1)};
        for (std::string const& name : expected) EXPECT_EQ(1u, entries.count(name)) << name;
        // All blocks of the case belong to one database, the polygon model's derived ones
        // included.
        EXPECT_EQ(0u, entries.count("Database002/Database.xml"));
        int nonEmpty = 0;
        for (auto const& entry : entries)
        {
            // Entries without content are left out of the encryption check, which applies to
            // stored data.
            if (entry.second.size == 0) continue;
            ++nonEmpty;
            EXPECT_EQ(c.password ? ZIP_EM_AES_256 : ZIP_EM_NONE, entry.second.encryption) << entry.first;
        }
        // Greater than 13 - 1 means at least 13 entries with content. Without this the loop above
        // would also pass for an archive whose entries were all skipped as empty.
        EXPECT_GT(nonEmpty, static_cast<int>(expected.size()) - 1);

        // The element model holds no derived blocks; the polygon model one of each kind, the isovolume with its texture.
        XQFxContainersRead read(path, c.toFile ? nullptr : memory.p(), c.password ? kXqfxContPassword : nullptr);
        ASSERT_TRUE(read.opened);
        EXPECT_EQ(XQString(c.polygonModel ? L"DisplayModelOnly" : L"FullElementModel"), read.ExportType());
        for (XQFxBlockType type : kXqfxContDerivedTypes)
            EXPECT_EQ(c.polygonModel ? 1 : 0, read.database.GetNumBlocks(type)) << zrf::String(XQFxDatabase::GetBlockElementName(type)).toUtf8String();
        // Every block the table of contents names is an entry of the archive.
        int blocks = 0;
        // Walks each type's list by index and counts the blocks on the way. The count is checked
        // afterwards, since empty lists would pass the loop without a single comparison.
        for (int t = 0; t < XQFX_NUM_BLOCK_TYPES; ++t)
            for (int b = 0; b < read.database.GetNumBlocks(static_cast<XQFxBlockType>(t)); ++b, ++blocks)
            {
                XQFxBlock const* block = read.database.GetBlockByIndex(static_cast<XQFxBlockType>(t), b);
                ASSERT_NE(nullptr, block);
                EXPECT_EQ(1u, entries.count(xqfxContBlockEntry(static_cast<XQFxBlockType>(t), block->GetID())))
                    << xqfxContBlockEntry(static_cast<XQFxBlockType>(t), block->GetID());
            }
        // Six is one block each for geometry, nodes, elements, results, result values and state
        // info. The polygon model adds the five derived kinds, giving at least 11; derived
        // geometry may bring more node and element blocks.
        EXPECT_GE(blocks, c.polygonModel ? 11 : 6);
        if (c.polygonModel)
        {
            auto* volume = XQFxExpTestBlockAt<XQFxPrecomputedIsovolumeBlock>(read.database, XQFX_BLOCK_PRECOMPUTED_ISOVOLUME, 0);
            ASSERT_NE(nullptr, volume);
            EXPECT_EQ(XQString(kXqfxContTexture), volume->GetTextureImageName());
            // Each derived object was written with geometry, the traces with both seeds.
            EXPECT_GT(xqfxContPieces<XQFxPrecomputedCuttingPlaneBlock>(read.database, XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE), 0);
            EXPECT_GT(xqfxContPieces<XQFxPrecomputedIsosurfaceBlock>(read.database, XQFX_BLOCK_PRECOMPUTED_ISOSURFACE), 0);
            EXPECT_GT(xqfxContPieces<XQFxPrecomputedIsovolumeBlock>(read.database, XQFX_BLOCK_PRECOMPUTED_ISOVOLUME), 0);
            EXPECT_GT(xqfxContPieces<XQFxPrecomputedItemBlock>(read.database, XQFX_BLOCK_PRECOMPUTED_ITEM), 0);
            auto* plane = static_cast<XQFxPrecomputedCuttingPlaneBlock*>(read.database.GetBlockByIndex(XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 0));
            // Relies on the piece count above having read this block: the lookup returns the same
            // object, whose state is filled by then. An ID of zero or more means that the plane's
            // grid was written with nodes of its own.
            EXPECT_GE(plane->GetState(0)->m_gridNodeBlockID, 0);
            auto* traces =
                XQFxExpTestBlockAt<XQFxPrecomputedParticleTraceGroupBlock>(read.database, XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP, 0);
            ASSERT_NE(nullptr, traces);
            EXPECT_EQ(2, traces->GetNumTraces());
        }
        // For the memory target no file exists under this path, and the failed removal is ignored.
        std::remove(path.c_str());
    }
    EXPECT_EQ(std::string::npos, XQFxExpTestLog(capture).find(kXqfxContPassword));
}

// Compares the polygon model with its source node by node and face by face. Written nodes are
// matched to source nodes by position, since their order may differ; the quads are then translated
// through that match and checked against the box.
TEST(XQFxExportContainersTest, DisplayModelOnlyBlockHoldsOneQuadPerOuterFaceWithTheSourceNodeValues)
{
    XQFxContainersCase source;
    ASSERT_TRUE(source.opened) << xqfxContModelFile();
    ASSERT_TRUE(source.generated);
    // The block has a single part, so frame 0, part 0 is the whole geometry.
    XQPart const* part = source.frameSet->GetFrame(0)->GetPart(0);
    ASSERT_NE(nullptr, part);
    // Smooth node fringes: the display triangles are the polygon model's faces.
    ASSERT_EQ(XQFEM_RESMAPPING_NODES, part->GetFringesResultMapping());
    // The counts below hold for this kind of display only, so the conditions are asserted rather
    // than assumed: values at nodes and smooth shading.
    ASSERT_TRUE(part->GetPartAttributes()->GetPartAttributes().GetSmooth());
    XQNodes const* femNodes = part->GetDataPart() ? part->GetDataPart()->GetNodes() : nullptr;
    XQDataPartScalarResult const* femValues = part->GetScalarResult() ? part->GetScalarResult()->GetDataScalarPart() : nullptr;
    ASSERT_NE(nullptr, femNodes);
    ASSERT_TRUE(femValues && femValues->GetResults());
    ASSERT_EQ(femNodes->GetNumNodes(), femValues->GetResults()->GetNumItems());
    // Source nodes by position.
    std::map<std::array<int, 3>, int> femNodeAt;
    for (int n = 0; n < femNodes->GetNumNodes(); ++n)
    {
        XQVector const& p = femNodes->GetNodeCoordinates(n);
        // All nodes lie at integer coordinates, so rounding only removes floating-point noise and
        // each node gets a key of its own, 11 x 11 x 3 = 363 in total.
        femNodeAt[{static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)), static_cast<int>(std::lround(p.z))}] = n;
    }

    zrf::LogCaptureScope capture(zrf::String(), zrf::Logger::LEVEL_DEBUG);
    zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
    {
        XQFxExport exporter;
        exporter.m_settings.passwordEnabled = true;
        exporter.m_settings.password = XQString(kXqfxContPassword);
        // The setting is left untouched here, so this also pins the polygon model as the
        // exporter's default.
        ASSERT_TRUE(exporter.m_settings.exportPolygonModel);
        ASSERT_TRUE(exporter.Create(file.p()));
        ASSERT_EQ(1, exporter.AddCase(source.frameSet.p(), source.properties.p(), source.images.p(), source.snapshot.p(), nullptr));
        ASSERT_TRUE(exporter.Close());
    }
    XQFxContainersRead read(std::string(), file.p(), kXqfxContPassword);
    ASSERT_TRUE(read.opened);
    // The way to the geometry starts at the scalar result: its only state names one value block,
    // and that block names the ID it maps to. Node and element block are both looked up under this
    // one ID.
    XQFxResultBlock* scalars = XQFxExpTestResultBlock(read.database, XQ_RESTYPE_SCALAR, XQResultID(kXqfxContScalar, -1));
    ASSERT_NE(nullptr, scalars);
    ASSERT_EQ(1, scalars->GetNumStates());
    ASSERT_EQ(1, scalars->GetState(0)->m_valueBlockIDs.GetNumItems());
    auto* values =
        XQFxExpTestBlock<XQFxResultValuesBlock>(read.database, XQFX_BLOCK_RESULT_VALUES, scalars->GetState(0)->m_valueBlockIDs[0]);
    ASSERT_NE(nullptr, values);
    ASSERT_NE(nullptr, values->Get1DValues());
    auto* nodes = static_cast<XQFxNodeBlock*>(read.database.GetBlockByID(XQFX_BLOCK_NODES, values->GetMapToBlockID()));
    auto* elements = static_cast<XQFxElementBlock*>(read.database.GetBlockByID(XQFX_BLOCK_ELEMENTS, values->GetMapToBlockID()));
    ASSERT_NE(nullptr, nodes);
    ASSERT_NE(nullptr, elements);
    ASSERT_TRUE(nodes->ReadBlock());
    ASSERT_TRUE(elements->ReadBlock());

    // One node per display vertex, each at a source node, with the source value there (undefined as the largest float).
    ASSERT_EQ(static_cast<int>(part->GetVizDataVertices()->totalVertexCount()), nodes->GetNumNodes());
    ASSERT_EQ(nodes->GetNumNodes(), values->Get1DValues()->GetNumItems());
    // The written node IDs are the source's user IDs.
    ASSERT_TRUE(nodes->WithID());
    // Maps a written node to its source node. It is filled in the next loop and read when the
    // quads are checked, so that loop has to come first.
    std::vector<int> femOf(static_cast<size_t>(nodes->GetNumNodes()), -1);
    // Sets of source nodes, so a node written more than once counts once in the totals below.
    std::set<int> shown;
    std::set<int> undefinedShown;
    for (int i = 0; i < nodes->GetNumNodes(); ++i)
    {
        XQVectorFloat const& p = nodes->GetNodes()[i];
        std::array<int, 3> const at = {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)), static_cast<int>(std::lround(p.z))};
        auto const found = femNodeAt.find(at);
        ASSERT_NE(femNodeAt.end(), found) << i;
        int const k = found->second;
        EXPECT_FLOAT_EQ(static_cast<float>(femNodes->GetNodeCoordinates(k).x), p.x) << i;
        EXPECT_FLOAT_EQ(static_cast<float>(femNodes->GetNodeCoordinates(k).y), p.y) << i;
        EXPECT_FLOAT_EQ(static_cast<float>(femNodes->GetNodeCoordinates(k).z), p.z) << i;
        // User IDs run from 1 along x, then y, then z, with 11 nodes per row. The last node (10,
        // 10, 2) gives 1 + 10 + 11 * (10 + 22) = 363.
        EXPECT_EQ(1 + at[0] + 11 * (at[1] + 11 * at[2]), (*nodes->GetIDs())[i]) << i;
        femOf[static_cast<size_t>(i)] = k;
        shown.insert(k);
        double const expected = (*femValues->GetResults())[k];
        float const written = (*values->Get1DValues())[i];
        // Undefined values need a branch of their own: the marker used in the source is recognised
        // by XQIsUndefined, while the container stores FLT_MAX, which is compared exactly.
        if (XQIsUndefined(expected))
        {
            EXPECT_EQ(FLT_MAX, written) << i;
            undefinedShown.insert(k);
        }
        else
        {
            EXPECT_FLOAT_EQ(static_cast<float>(expected), written) << i;
            // The second comparison does not depend on the source's result array: the scalar was
            // defined as x, so the value must equal the node's own column.
            EXPECT_FLOAT_EQ(static_cast<float>(at[0]), written) << i;
        }
    }
    // Every outer node is shown, the four undefined top nodes among them; the 81 inner nodes are not.
    EXPECT_EQ(363u - 81u, shown.size());
    EXPECT_EQ(4u, undefinedShown.size());

    // 10 x 10 x 2 hexahedra: 2 x 100 top and bottom faces and 4 x 20 side faces, each one Quad on the box's surface.
    ASSERT_EQ(1, elements->GetNumElementGroups());
    XQFxElementBlockGroup const* quads = elements->GetElementGroup(0);
    EXPECT_EQ(XQFEM_QUADS, quads->m_elementType);
    ASSERT_EQ(280, quads->m_numElements);
    ASSERT_EQ(4 * 280, quads->m_connects.GetNumItems());
    // Each face is kept as the set of its source nodes, so two quads over the same four corners
    // collapse into one whatever their starting corner or direction.
    std::set<std::set<int>> faces;
    for (int q = 0; q < 280; ++q)
    {
        std::set<int> corners;
        std::array<int, 3> lowest = {INT_MAX, INT_MAX, INT_MAX};
        std::array<int, 3> highest = {INT_MIN, INT_MIN, INT_MIN};
        for (int c = 0; c < 4; ++c)
        {
            // Connectivity holds zero-based positions in the node block, not user IDs, so it has
            // to lie below the number of nodes before it is used as an index.
            int const node = quads->m_connects[4 * q + c];
            ASSERT_GE(node, 0);
            ASSERT_LT(node, nodes->GetNumNodes());
            // Corners are compared as source nodes, because separate written nodes may stand for
            // the same position.
            int const k = femOf[static_cast<size_t>(node)];
            corners.insert(k);
            XQVector const& p = femNodes->GetNodeCoordinates(k);
            for (int a = 0; a < 3; ++a)
            {
                int const v = static_cast<int>(std::lround(a == 0 ? p.x : a == 1 ? p.y : p.z));
                lowest[static_cast<size_t>(a)] = std::min(lowest[static_cast<size_t>(a)], v);
                highest[static_cast<size_t>(a)] = std::max(highest[static_cast<size_t>(a)], v);
            }
        }
        EXPECT_EQ(4u, corners.size()) << q;
        // A unit face lying on one of the box's six sides.
        int flat = -1;
        // Finds the axis on which all four corners share one coordinate. A quad collapsed to a
        // line would have two such axes; the last one wins here, and the other then fails the unit
        // length check below.
        for (int a = 0; a < 3; ++a)
            if (lowest[static_cast<size_t>(a)] == highest[static_cast<size_t>(a)]) flat = a;
        ASSERT_GE(flat, 0) << q;
        // The far side is at 2 along z and at 10 along x and y; the near side is at 0 on each
        // axis.
        int const side = flat == 2 ? kXqfxContLayers : kXqfxContCells;
        EXPECT_TRUE(lowest[static_cast<size_t>(flat)] == 0 || lowest[static_cast<size_t>(flat)] == side) << q;
        for (int a = 0; a < 3; ++a)
        {
            if (a != flat)
            {
                // Along the two remaining axes the face spans exactly one cell, so a quad merged
                // from several cell faces would fail.
                EXPECT_EQ(1, highest[static_cast<size_t>(a)] - lowest[static_cast<size_t>(a)]) << q;
            }
        }
        faces.insert(corners);
    }
    // There are 280 different unit faces on the box's surface, and the surface has exactly 280. So
    // each outer face is covered once, with no gap and no duplicate.
    EXPECT_EQ(280u, faces.size());
    // The password was set for writing and for reading, so the log of both is searched, even at
    // debug level.
    EXPECT_EQ(std::string::npos, XQFxExpTestLog(capture).find(kXqfxContPassword));
}

// libFuzzer target of the container archive layer: the input is opened read-only as an in-memory
// container, once without and once with a fixed password; every folder and file is listed, every entry is
// read raw and as XML, images and property sets are read, the main document and case operations run, and
// every database is parsed and every block read, freed and read again.
//
// XQFX_FUZZ_WRITE_SEEDS=<folder> makes the target write its seed containers into the folder and exit: the
// ones made by the project's own writer, and hand-made archives (the zip tests' crafting helper) that lie
// about their sizes, hold a second directory, share bytes between entries or compress with bzip2.

#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Base/XQUtils.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructXQFx/Properties/XQXQFxLegacyProperties.h"
#include "LibUnstructXQFx/Tests/XQFxZipCraft.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFx2DPlotDataBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedParticleTraceGroupBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxTransformationResultsBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoCase.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipRawData.h"
#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"

#include <bzlib.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// Treats each input as a complete container file held in memory and drives the reading layers over
// it. LLVMFuzzerTestOneInput puts the bytes into one memory file and runs FuzzPass on it twice, so
// the passes differ only in whether the password below is set. Most read results are ignored,
// because a refused entry is a normal outcome; a pass stops early only when the container cannot
// be opened. LLVMFuzzerInitialize runs first and either returns to let fuzzing start or calls the
// seed writers and exits. Those writers protect with this same password, so the second pass has
// the matching key for their protected seeds.
const wchar_t kFuzzPassword[] = L"fuzz-password";
// Entries declaring more are listed but not read (a bzip2 entry may legitimately expand that far).
const uint64_t kFuzzMaxEntryRead = 16u << 20;

// Owns one reference to a counted memory file for the length of a scope. Keep it as a local and do
// not copy it, since a copy would release the same reference a second time.
struct FuzzMemFile
{
    FuzzMemFile() : p(new XQFxZipMemFile) { p->addRef(); }
    ~FuzzMemFile() { p->release(); }
    XQFxZipMemFile* p;
};

// Compares the end of the name without regard to case, but lowers only the name, so the suffix
// must be given in lower case: "A.DAT" matches ".dat" but would not match ".DAT". A name shorter
// than the suffix gives false.
bool FuzzEndsWith(std::string const& name, char const* suffix)
{
    const size_t n = std::strlen(suffix);
    if (name.size() < n) return false;
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which bytes of non-ASCII names can be where char is signed.
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(name[name.size() - n + i])) != suffix[i]) return false;
    return true;
}

// Works in two stages: the zip layer alone picks the entries small enough to read, then one
// XQFxAccess goes through folders, entries, databases and cases. The memory file is opened
// read-only both times, and the caller keeps its reference throughout.
void FuzzPass(XQFxZipMemFile* mem, bool withPassword)
{
    // Sizes first, straight from the zip layer.
    std::vector<std::string> readable;
    {
        XQFxZipArchive archive;
        if (!archive.Open(mem, XQFxZipArchive::Mode::ReadOnly)) return;
        XQFxZipArchive::EntryInfo info;
        // The limit is 16,777,216 bytes and applies to the size the entry declares, not to what it
        // expands to. An entry at exactly the limit is kept; one whose information cannot be read
        // is dropped. Only the loop over readable obeys this list; the database and case reads
        // further down do not consult it.
        for (int64_t i = 0; i < archive.GetNumEntries(); ++i)
            if (archive.GetEntryInfo(i, &info) && info.size <= kFuzzMaxEntryRead) readable.push_back(info.name);
        archive.Discard();
    }
    XQFxAccess access;
    // Called before most groups of reads so that one which left access closed does not turn the
    // rest into calls on a closed container. It does nothing while access is open; otherwise it
    // reopens the file and sets the password again. False ends the pass.
    auto open = [&] {
        if (!access.IsClosed()) return true;
        if (!access.Open(mem, XQ_ZIP_READ_ONLY)) return false;
        return !withPassword || access.SetPassword(kFuzzPassword);
    };
    if (!open()) return;
    access.IsEncrypted();
    bool compressed = false, encrypted = false, binary = false;
    access.GetFileDetails(&compressed, &encrypted, &binary);
    XQStringArray folders;
    access.FindSubFolders(XQString(L""), true, &folders);
    for (int i = 0; i < folders.GetNumItems(); ++i)
    {
        XQStringArray files;
        access.FindFiles(folders[i], false, &files);
        // Adds to the same array as the line before. Its contents are not used, as only running
        // the lookups matters here.
        access.FindSubFolders(folders[i], false, &files);
        access.GetNextFolderIdx(folders[i], XQString(L"Case"));
    }
    access.GetNextFolderIdx(XQString(L""), XQString(L"Database"));
    // Each listed entry goes through the raw reader and the XML reader whatever its name; the
    // suffix only selects further typed readers. This way a wrongly named entry still reaches the
    // XML parser.
    for (std::string const& name : readable)
    {
        if (!open()) return;
        const XQString entry(zrf::String::fromUtf8(name));
        XQFxZipRawData raw;
        access.ReadDataRaw(entry, &raw);
        if (!open()) return;
        zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
        if (access.ReadXmlFile(entry, document.p()))
        {
            // The group is counted by hand: the reference taken here keeps it alive through
            // CreateProperties, and release then gives it up. This runs only for entries that
            // ReadXmlFile accepted.
            XQLegacyPropertyGroupAPI* root = new XQLegacyPropertyGroupAPI;
            root->addRef();
            XQXQFxLegacyProperties().CreateProperties(*document, root);
            root->release();
        }
        if (FuzzEndsWith(name, ".html") || FuzzEndsWith(name, ".txt"))
        {
            if (!open()) return;
            XQString text;
            access.ReadDataString(entry, &text);
        }
        else if (FuzzEndsWith(name, ".dat"))
        {
            if (!open()) return;
            XQFloatArray floats;
            access.ReadDataFloat(entry, &floats);
        }
        if (FuzzEndsWith(name, ".raw") || FuzzEndsWith(name, ".jpg") || FuzzEndsWith(name, ".jpeg"))
        {
            if (!open()) return;
            XQRGBImage image;
            access.ReadImage(entry, &image);
        }
        // Matches the end of the name only, so the seed's Case001 entry XQFxProperties.xml is
        // covered although its P is upper case.
        if (FuzzEndsWith(name, "properties.xml"))
        {
            if (!open()) return;
            zrf::ref<zrf::PropertySetCollection> properties = new zrf::PropertySetCollection;
            access.ReadProperties(entry, properties.p());
        }
    }
    if (!open()) return;
    access.IsPasswordValid();
    if (!open()) return;
    int databases = 0, cases = 0;
    access.GetNumDatabases(&databases);
    access.GetNumCases(&cases);
    // Starts with three fixed IDs so that the snapshot and description lookups run even when no
    // case can be read. IDs found later are appended without removing duplicates: a readable case
    // 1 gives 0, 1, 2, 1 and is simply looked up twice.
    std::vector<int> caseIds = {0, 1, 2};
    // The count comes from the input, so the loop is capped at 64 to bound the time of one run. It
    // starts from 0, so a count that was never filled in means no iterations.
    for (int i = 0; i < databases && i < 64; ++i)
    {
        if (!open()) return;
        XQFxInfoDatabase database;
        if (!access.GetDatabase(i, &database)) continue;
        // Looks the same database up by ID into the same struct, so Parse below uses the m_xmlFile
        // that is there after this call.
        access.GetDatabaseByID(database.m_id, &database);
        // Every block of the database: read, freed and read again.
        XQFxDatabase parsed(&access);
        if (!parsed.Parse(database.m_xmlFile, nullptr)) continue;
        for (int type = 0; type < XQFX_NUM_BLOCK_TYPES; ++type)
        {
            const auto blockType = static_cast<XQFxBlockType>(type);
            // At most 256 blocks of each type are visited, which again keeps a very long table of
            // contents from dominating the run.
            for (int b = 0; b < parsed.GetNumBlocks(blockType) && b < 256; ++b)
            {
                XQFxBlock* block = parsed.GetBlockByIndex(blockType, b);
                // A block that fails its first read is skipped, so the free and second read are
                // tried only on blocks that loaded once.
                if (!block || !block->ReadBlock()) continue;
                block->FreeBlock();
                block->ReadBlock();
            }
        }
    }
    for (int i = 0; i < cases && i < 64; ++i)
    {
        if (!open()) return;
        XQFxInfoCase info;
        if (access.GetCase(i, &info))
        {
            access.GetCaseByID(info.m_id, &info);
            caseIds.push_back(info.m_id);
        }
    }
    int vendorId = 0;
    XQString vendorName, application;
    access.GetVendorInfo(&vendorId, &vendorName, &application);
    XQSystemTime time;
    bool valid = false;
    access.GetExportDate(&time, &valid);
    bool displayOnly = false;
    access.IsDisplayModelOnly(&displayOnly);
    for (int id : caseIds)
    {
        if (!open()) return;
        XQRGBImage image;
        access.GetCaseSnapshot(id, &image);
        // Checked again between the two lookups, since the snapshot read may have left access
        // closed.
        if (!open()) return;
        XQString description;
        access.GetCaseDescription(id, &description);
    }
}

// A child element holding the attributes.
void FuzzAddElement(zrf::XmlElement* parent, char const* name, std::initializer_list<std::pair<char const*, char const*>> attributes)
{
    zrf::XmlElement* element = parent->addChildElement(name);
    for (auto const& attribute : attributes) element->setAttributeString(attribute.first, attribute.second);
}

// Seed containers, written by the project's own writer.
void FuzzWriteSeed(std::string const& path, bool protect, bool many)
{
    // Declared before access, so it is destroyed after it and the memory file still has its
    // reference while access exists.
    FuzzMemFile mem;
    XQFxAccess access;
    if (!access.Open(mem.p, XQ_ZIP_CREATE)) return;
    // The password is set before the first write, so no entry of a protected seed is written
    // without it.
    if (protect) access.SetPassword(kFuzzPassword);
    zrf::ref<zrf::XmlDocument> main = zrf::XmlDocument::create();
    zrf::XmlElement* root = main->createRootElement("XQF", -1, XQString(XQFX_NAMESPACE_URI));
    zrf::XmlElement* info = root->addChildElement("FileInfo");
    info->addChildElement("ExportDate", "2026-12-13");
    info->addChildElement("ExportTime", "19:30:00");
    info->addChildElement("ExportApplication", "Fuzz");
    info->addChildElement("VendorName", "Orv");
    info->addChildElement("VendorID", "7");
    // The values have to agree with the rest of the seed: DatabaseID 1 is the ID of the Database
    // element below, and the Folder values are the folders the later writes use.
    FuzzAddElement(root->addChildElement("Cases"), "Case",
                   {{"ID", "1"}, {"Name", "Case 1"}, {"DatabaseID", "1"}, {"Folder", "Case001"}, {"FullDatabase", "True"}});
    FuzzAddElement(root->addChildElement("Databases"), "Database", {{"ID", "1"}, {"Name", "Db"}, {"Folder", "Database001"}});
    access.WriteXmlFile(XQString(L"XQF.xml"), main.p(), true);

    zrf::ref<zrf::XmlDocument> caseDoc = zrf::XmlDocument::create();
    zrf::XmlElement* caseRoot = caseDoc->createRootElement("Case", 1, XQString(XQFX_NAMESPACE_URI));
    caseRoot->setAttributeString("Folder", "Case001");
    // Snapshot and Description name entries inside the case's own folder; both are written below
    // under Case001, so the lookups by case ID have something to find.
    caseRoot->addChildElement("Snapshot", "Snapshot.raw");
    caseRoot->addChildElement("Description", "Description.html");
    access.WriteXmlFile(XQString(L"Case001\\Case.xml"), caseDoc.p(), true);
    access.WriteDataString(XQString(L"Case001\\Description.html"), XQString(L"<p>Case</p>"));
    const int raw[2 + 3] = {2, 1, 0x00ff00ff, 0x0000ff00, 0};
    // Writes 14 of the array's 20 bytes: the two leading ints take 8, and the next 6 bytes are
    // room for 2 x 1 pixels of three bytes each.
    access.WriteDataRaw(XQString(L"Case001\\Snapshot.raw"), raw, 8 + 6, true);

    zrf::ref<zrf::XmlDocument> props = zrf::XmlDocument::create();
    // The collection is left empty on purpose of size; the entry's name still sends it to
    // ReadProperties in FuzzPass.
    props->createRootElement("XQFxProperties", -1, XQString(XQFX_NAMESPACE_URI))->addChildElement("PropertySetCollection");
    access.WriteXmlFile(XQString(L"Case001\\XQFxProperties.xml"), props.p(), true);

    zrf::ref<zrf::XmlDocument> dbDoc = zrf::XmlDocument::create();
    dbDoc->createRootElement("Database", 1, XQString(XQFX_NAMESPACE_URI))->setAttributeString("Folder", "Database001");
    access.WriteXmlFile(XQString(L"Database001\\Database.xml"), dbDoc.p(), true);
    XQFloatArray floats;
    // Twelve values end at 2.75, five thousand at 1249.75; this array is all that differs between
    // the plain and the larger seed.
    for (int i = 0; i < (many ? 5000 : 12); ++i) floats.AddGrow(0.25f * static_cast<float>(i));
    access.WriteDataFloat(XQString(L"Database001\\Values.dat"), floats);
    XQIntArray ints;
    ints.AddGrow(1);
    ints.AddGrow(-2);
    access.WriteDataInt(XQString(L"Database001\\Ids.dat"), ints);
    // Takes the piecewise route of open, write and close, in that order, in contrast to the
    // single-call writes around it.
    access.OpenNewFile(XQString(L"Database001\\Values.txt"));
    access.WriteNewFile(XQString(L"0 0.25 0.5\n"));
    access.CloseNewFile();
    // A null pointer with length 0 makes an entry without content, and its .txt name leads
    // FuzzPass to read it as a string too.
    access.WriteDataRaw(XQString(L"UserData\\Empty.txt"), nullptr, 0, false);
    // The file is saved only after Close has succeeded, so a container that could not be finished
    // leaves no seed behind.
    if (!access.Close()) return;
    mem.p->Save(XQString(zrf::String::fromUtf8(path)));
}

// A seed database holding a block of every kind, written through the blocks' own writers.
void FuzzWriteDatabaseSeed(std::string const& path, bool protect, bool ascii)
{
    FuzzMemFile mem;
    XQFxAccess access;
    if (!access.Open(mem.p, XQ_ZIP_CREATE)) return;
    if (protect) access.SetPassword(kFuzzPassword);
    zrf::ref<zrf::XmlDocument> main = access.CreateMainDocument("Fuzz", "Orv", 7);
    access.WriteMainDocumentFile(main.p());
    {
        // The inner scope ends db, which was given a pointer to access, before access is closed
        // below.
        XQFxDatabase db(&access);
        db.SetWriteASCIIDataFiles(ascii);
        db.Create("Model", 1, "seed", XQ_SIMULATION_STRUCTURAL, XQ_SOLUTION_STATIC, "Seed database");
        for (int type = 0; type < XQFX_NUM_BLOCK_TYPES; ++type)
        {
            // Every block gets ID 1 within its own type, which is why the references filled in
            // below, such as value block, set and grid node IDs, are all 1. Types for which no
            // block is created are skipped.
            zrf::ref<XQFxBlock> block = XQFxBlock::CreateBlock(static_cast<XQFxBlockType>(type), &db, 1);
            if (!block.p()) continue;
            // Gives the listed kinds one item, state or trace each, so their readers have an
            // element to parse. Other kinds are written just as CreateBlock made them.
            switch (type)
            {
            case XQFX_BLOCK_STATE_INFO:
            {
                auto* info = new XQFxStateInfo;
                info->m_stateID = 1;
                info->m_visibleSetIDs.AddGrow(1);
                static_cast<XQFxStateInfoBlock*>(block.p())->AddStateInfo(info);
                break;
            }
            case XQFX_BLOCK_GEOMETRY_INFO:
            {
                auto* geometryInfo = static_cast<XQFxGeometryInfoBlock*>(block.p());
                // The count of one geometry is set first, then index 0, the only one within that
                // count, is filled.
                geometryInfo->SetGeometryCountPerState(1);
                XQFxGeometryInfo parts;
                parts.AddPartInfo(1, -1, "Part", false);
                geometryInfo->SetGeometryInfo(0, parts);
                break;
            }
            case XQFX_BLOCK_SET:
                static_cast<XQFxSetBlock*>(block.p())->AddItem(3, 1);
                break;
            case XQFX_BLOCK_PLOT_2D:
            {
                auto* variable = new XQFx2DPlotVariable;
                variable->m_values.AddGrow(1.5f);
                static_cast<XQFx2DPlotDataBlock*>(block.p())->AddVariable(variable);
                break;
            }
            case XQFX_BLOCK_TRANSFORMATION_RESULTS:
            {
                auto* state = new XQFxResultState(1);
                state->m_valueBlockIDs.AddGrow(1);
                static_cast<XQFxTransformationResultsBlock*>(block.p())->AddState(state);
                break;
            }
            case XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE:
            {
                auto* state = new XQFxPrecomputedCuttingPlaneState;
                state->m_gridNodeBlockID = 1;
                state->m_parts.Add(new XQFxPrecomputedItemPart);
                static_cast<XQFxPrecomputedCuttingPlaneBlock*>(block.p())->AddState(state);
                break;
            }
            case XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP:
                static_cast<XQFxPrecomputedParticleTraceGroupBlock*>(block.p())->AddTrace(new XQFxPrecomputedParticleTraceGroupTrace);
                break;
            case XQFX_BLOCK_PRECOMPUTED_ITEM:
            {
                auto* item = static_cast<XQFxPrecomputedItemBlock*>(block.p());
                item->SetItemType(XQFX_PRECOMPUTED_PARTICLETRACE);
                item->AddState(new XQFxPrecomputedItemState);
                break;
            }
            default: break;
            }
            // The result is ignored so that one kind failing to write does not keep the others out
            // of the seed.
            block->WriteBlock();
        }
        // Comes after the loop, once every created block has been through WriteBlock.
        db.WriteTOC();
    }
    if (!access.Close()) return;
    mem.p->Save(XQString(zrf::String::fromUtf8(path)));
}

// Writes the bytes unchanged, with binary mode preventing line-end translation, and replaces an
// existing file. If the file cannot be opened, nothing is written and nothing is reported.
void FuzzSaveBytes(std::string const& path, std::vector<unsigned char> const& bytes)
{
    if (FILE* file = std::fopen(path.c_str(), "wb"))
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

// Hand-made seeds: archives the zip layer refuses at opening or fails to read, and honest bzip2 and deflate
// entries of a main document so that both decompressors are reached.
void FuzzWriteCraftedSeeds(std::string const& base)
{
    using namespace xqfxtest;
    const std::string xml = "<?xml version=\"1.0\"?>\n<XQF><FileInfo/><Cases/><Databases/></XQF>\n";
    const std::vector<unsigned char> text(xml.begin(), xml.end());
    // Zip checksums cover the uncompressed content, so this one value also serves the deflated and
    // bzip2 copies of the text below.
    const uint32_t crc = Crc32(text);
    const std::vector<RawZipEntry> main = SplitZip(CraftZip({{"XQF.xml", text, 0, crc}}));
    // Shares no name with the set above, so an archive joined from both lists different entries
    // depending on which directory a reader follows.
    const std::vector<RawZipEntry> evil = SplitZip(CraftZip({{"../evil", text, 0, crc}, {"/etc/evil", text, 0, crc}}));
    FuzzSaveBytes(base + "/crafted-two-end-records.xqfx", JoinTwoDirectories(main, evil, SecondDirectory::EndRecord));
    FuzzSaveBytes(base + "/crafted-zip64-record.xqfx", JoinTwoDirectories(main, evil, SecondDirectory::Zip64Record));
    std::vector<RawZipEntry> shared = SplitZip(CraftZip({{"XQF.xml", text, 0, crc}, {"Case001/Case.xml", text, 0, crc}}));
    // Emptying the local part leaves the second entry listed in the directory without bytes of its
    // own.
    shared[1].local.clear();
    FuzzSaveBytes(base + "/crafted-shared-bytes.xqfx", JoinZip(shared));

    // An AES entry of the project's writer beside a copy with one encrypted byte flipped.
    FuzzMemFile mem;
    {
        XQFxAccess access;
        if (!access.Open(mem.p, XQ_ZIP_CREATE) || !access.SetPassword(kFuzzPassword)) return;
        access.WriteDataRaw(XQString(L"XQF.xml"), text.data(), static_cast<unsigned int>(text.size()), true);
        if (!access.Close()) return;
    }
    const std::vector<RawZipEntry> intact = SplitZip(std::vector<unsigned char>(mem.p->Bytes(), mem.p->Bytes() + mem.p->Length()));
    // Goes on only with exactly one entry that is long enough for the offset from the end used
    // below to fall inside it.
    if (intact.size() == 1 && intact[0].local.size() > 60)
    {
        std::vector<RawZipEntry> tampered = intact;
        // An AES zip entry ends with a 10-byte authentication code, so the twelfth byte from the
        // end is still encrypted data. Flipping one bit keeps the length, so the sizes stay right
        // and only the authentication can tell the copies apart.
        tampered[0].local[tampered[0].local.size() - 12] ^= 0x08;
        FuzzSaveBytes(base + "/crafted-tampered-aes-copy.xqfx", JoinTwoDirectories(intact, tampered, SecondDirectory::EndRecord));
    }

    // 2,000,000,000 bytes declared in 1,700 bytes, by method; a stored entry lying about its size.
    const std::vector<unsigned char> bomb(1700, 'b');
    // The fields after the data are method, checksum, declared size and packed size; zip method 12
    // is bzip2, 8 is deflate and 0 is stored. The declared size is far above kFuzzMaxEntryRead, so
    // FuzzPass leaves this entry out of its read loop, while XQF.xml beside it stays readable.
    FuzzSaveBytes(base + "/crafted-bzip2-bomb.xqfx", CraftZip({{"XQF.xml", text, 0, crc}, {"bomb.dat", bomb, 12, 0, 2000000000, 1700}}));
    FuzzSaveBytes(base + "/crafted-deflate-bomb.xqfx", CraftZip({{"XQF.xml", text, 0, crc}, {"bomb.dat", bomb, 8, 0, 2000000000, 1700}}));
    FuzzSaveBytes(base + "/crafted-stored-lie.xqfx", CraftZip({{"XQF.xml", text, 0, crc}, {"lie.dat", bomb, 0, 0, 2000000000, 1700}}));

    // Honest compressed main documents, and a bzip2 entry whose 1 MiB of zeros is declared as 1,000 bytes.
    std::vector<unsigned char> deflated(compressBound(static_cast<uLong>(text.size())));
    // Used both ways by compress2: it passes in the room available and comes back as the number of
    // bytes written.
    uLongf deflatedSize = static_cast<uLongf>(deflated.size());
    if (compress2(deflated.data(), &deflatedSize, text.data(), static_cast<uLong>(text.size()), 9) == Z_OK && deflatedSize > 6)
    {
        // Zip stores a bare deflate stream, but compress2 wraps it in a 2-byte header and a 4-byte
        // checksum, hence the test for more than 6. The tail goes first, then the head: 100 bytes
        // become 96, then 94.
        deflated.resize(deflatedSize - 4);
        deflated.erase(deflated.begin(), deflated.begin() + 2);
        FuzzSaveBytes(base + "/crafted-deflate.xqfx", CraftZip({{"XQF.xml", deflated, 8, crc, text.size()}}));
    }
    auto bzip2 = [](std::vector<unsigned char> const& in) {
        // bzip2 can enlarge its input, so the buffer allows one percent and 600 bytes more:
        // 1,048,576 bytes in gives 1,059,661 of room. On failure the lambda returns an empty
        // vector.
        std::vector<unsigned char> out(in.size() + in.size() / 100 + 600);
        unsigned int outSize = static_cast<unsigned int>(out.size());
        // The const_cast is there because the bzip2 interface takes a non-const source pointer,
        // though it only reads from it.
        if (BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &outSize, const_cast<char*>(reinterpret_cast<char const*>(in.data())),
                                     static_cast<unsigned int>(in.size()), 9, 0, 0) != BZ_OK)
            outSize = 0;
        out.resize(outSize);
        return out;
    };
    const std::vector<unsigned char> zeros(1u << 20, 0);
    // The zeros entry declares 1,000 bytes, so it passes the size limit in FuzzPass and is really
    // read, and the decompressor then has 1,048,576 bytes to deliver. Its checksum is that of the
    // full data.
    FuzzSaveBytes(base + "/crafted-bzip2.xqfx",
                  CraftZip({{"XQF.xml", bzip2(text), 12, crc, text.size()}, {"zeros.dat", bzip2(zeros), 12, Crc32(zeros), 1000}}));
}

} // namespace

// libFuzzer calls this once before the first input, which makes it the place for process-wide
// setup. The arguments are not used.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Bad input is logged by design; the fuzzer only looks for crashes, hangs and excessive memory.
    zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqfx");
    zrf::LogManager::instance()->setLevelRecursive("", 0);
    if (char const* folder = std::getenv("XQFX_FUZZ_WRITE_SEEDS"))
    {
        // The folder must already exist, because fopen in FuzzSaveBytes creates files but not
        // folders.
        const std::string base(folder);
        FuzzWriteSeed(base + "/plain.xqfx", false, false);
        FuzzWriteSeed(base + "/protected.xqfx", true, false);
        FuzzWriteSeed(base + "/plain-larger.xqfx", false, true);
        FuzzWriteDatabaseSeed(base + "/blocks.xqfx", false, false);
        FuzzWriteDatabaseSeed(base + "/blocks-text-protected.xqfx", true, true);
        FuzzMemFile empty;
        XQFxAccess access;
        // A container opened and closed with nothing written to it, saved only if both steps
        // succeed.
        if (access.Open(empty.p, XQ_ZIP_CREATE) && access.Close()) empty.p->Save(XQString(zrf::String::fromUtf8(base + "/empty.xqfx")));
        FuzzWriteCraftedSeeds(base);
        // Ends the process before fuzzing starts. The status is 0 even if a seed is missing, as
        // the seed writers return nothing.
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    // Inputs above 67,108,864 bytes are ignored, which also keeps the size within the int that
    // SetData is given.
    if (size > (64u << 20)) return 0;
    // libFuzzer does not allow its buffer to be changed, so the passes work from a copy. It is
    // declared before mem and therefore outlives it.
    std::vector<unsigned char> bytes(data, data + size);
    FuzzMemFile mem;
    mem.p->SetData(bytes.data(), static_cast<int>(bytes.size()));
    FuzzPass(mem.p, false);
    FuzzPass(mem.p, true);
    return 0;
}

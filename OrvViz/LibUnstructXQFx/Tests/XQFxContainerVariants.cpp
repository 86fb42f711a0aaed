/*
 * Makes altered copies of a zip container in memory, each with one declared number or one piece of
 * XML changed. SplitZip gives the raw local and central records, a change is applied to one entry,
 * and JoinZip turns the records back into bytes. variantsOf drives this for a whole container,
 * reading the records and an opened archive by the same index and handing each variant to a
 * callback. All variants of a run share one set of records, so a change must be undone before the
 * next is made. The last functions build a container with long position arrays, make its variants,
 * and load a state from such a file.
 */
#include "LibUnstructXQFx/Tests/XQFxContainerVariants.h"

#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxZipCraft.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"
#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace xqfxtest {

namespace {

// Offsets of the size once extracted in a local and a central record.
constexpr size_t kVariantLocalSize = 22;
// Central records carry one more two-byte version field ahead of the sizes than local ones, so the
// same field lies two bytes further on.
constexpr size_t kVariantCentralSize = 24;
// Entries longer than this are not rewritten as text (a document of the writers is far shorter).
constexpr uint64_t kVariantLongestDocument = uint64_t(1) << 20;

// Reads four bytes, least significant first: 00 01 00 00 gives 256. There is no range check, so
// the caller must know that at + 4 lies within the record.
uint32_t variantLe32(std::vector<unsigned char> const& bytes, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | bytes[at + static_cast<size_t>(i)];
    return v;
}

// Overwrites four bytes in place, least significant first: 100000000 (0x05F5E100) is stored as 00
// E1 F5 05. The record keeps its length, and the same precondition on at holds as for variantLe32.
void variantPut32(std::vector<unsigned char>* bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) (*bytes)[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

// The entry's name with its digits taken out: the kind of block or document it holds.
std::string variantKind(std::string const& name)
{
    std::string kind;
    // Digits in folder names go too, so entries of differently numbered folders fall into one
    // kind. The cast is needed because isdigit is undefined for negative char values.
    for (char c : name)
        if (!std::isdigit(static_cast<unsigned char>(c))) kind.push_back(c);
    return kind;
}

// The test is case-sensitive, and a name that is nothing but ".xml" does not count.
bool variantIsXml(std::string const& name)
{
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0;
}

// The archive with the entry at index replaced by a stored entry of the text. The entry is swapped in and out
// again rather than the records copied: a container's entries may hold megabytes, and a variant set makes
// hundreds of archives of them.
std::vector<unsigned char> variantReplaced(std::vector<RawZipEntry>* entries, size_t index, std::string const& name, std::string const& text)
{
    // A one-entry archive is crafted and split again so that the new entry has the same record
    // form as its neighbours and JoinZip can treat them alike.
    std::vector<CraftedEntry> crafted(1);
    crafted[0].name = name;
    crafted[0].data.assign(text.begin(), text.end());
    // The checksum is taken from the new text, so the variant differs by its content and not by a
    // checksum mismatch.
    crafted[0].crc = Crc32(crafted[0].data);
    std::vector<RawZipEntry> single = SplitZip(CraftZip(crafted));
    if (single.size() != 1) return {};
    // The original entry waits in single[0] while the archive is joined. The second swap must
    // follow the join, since callers go on to make further variants from the same entries.
    std::swap((*entries)[index], single[0]);
    std::vector<unsigned char> joined = JoinZip(*entries);
    std::swap((*entries)[index], single[0]);
    return joined;
}

// Each integer attribute (name="digits") of the text at its first place, one per attribute name.
std::vector<std::pair<size_t, size_t>> variantIntegerAttributes(std::string const& text, std::vector<std::string>* names)
{
    // Ranges are half-open offsets into text and include a leading minus; found[k] belongs to the
    // k-th name added to names.
    std::vector<std::pair<size_t, size_t>> found;
    std::set<std::string> seen;
    for (size_t at = text.find("=\""); at != std::string::npos; at = text.find("=\"", at + 2))
    {
        // Walks back over letters, digits and underscores, so a prefix before a colon or hyphen is
        // not part of the name.
        size_t nameStart = at;
        while (nameStart > 0 && (std::isalnum(static_cast<unsigned char>(text[nameStart - 1])) || text[nameStart - 1] == '_')) --nameStart;
        size_t const valueStart = at + 2;
        size_t valueEnd = valueStart;
        if (valueEnd < text.size() && text[valueEnd] == '-') ++valueEnd;
        size_t const digits = valueEnd;
        while (valueEnd < text.size() && std::isdigit(static_cast<unsigned char>(text[valueEnd]))) ++valueEnd;
        // The digits must run right up to the closing quote. version="1.0" stops at the point and
        // is passed over, as are file names and empty values, while "-1" is accepted.
        if (valueEnd == digits || valueEnd >= text.size() || text[valueEnd] != '"' || nameStart == at) continue;
        std::string const name = text.substr(nameStart, at - nameStart);
        // Later uses of a name are dropped. In a document with three NumItems attributes only the
        // first one is varied here.
        if (!seen.insert(name).second) continue;
        found.emplace_back(valueStart, valueEnd);
        names->push_back(name);
    }
    return found;
}

// The text of the root's children (from the end of the root's start tag to its end tag), or false.
bool variantRootChildren(std::string const& text, size_t* begin, size_t* end)
{
    // Skips the XML declaration and other markup starting with "<?" or "<!" to reach the root's
    // start tag.
    size_t root = text.find('<');
    while (root != std::string::npos && root + 1 < text.size() && (text[root + 1] == '?' || text[root + 1] == '!')) root = text.find('<', root + 1);
    if (root == std::string::npos) return false;
    size_t const startEnd = text.find('>', root);
    size_t const close = text.rfind("</");
    // A root closed in its own start tag, such as <A/>, has no range to cut or repeat. The last
    // "</" in the text is taken as the root's end tag, so it has to lie after the start tag.
    if (startEnd == std::string::npos || close == std::string::npos || close <= startEnd || text[startEnd - 1] == '/') return false;
    *begin = startEnd + 1;
    *end = close;
    // At least one tag must begin before the end tag. For <A>text</A> the next '<' is the end tag
    // itself, which gives false.
    return text.find('<', *begin) < *end;
}

} // namespace

std::string ContainerEntryText(std::vector<unsigned char> const& container, std::string const& name)
{
    // Reference counted: the addRef here is paired with the release at the end, which is reached
    // on failure as well.
    XQFxZipMemFile* mem = new XQFxZipMemFile;
    mem->addRef();
    XQFxZipArchive archive;
    std::string text;
    if (mem->ReplaceContent(container.data(), container.size()) && archive.Open(mem, XQFxZipArchive::Mode::ReadOnly))
    {
        unsigned char* data = nullptr;
        size_t numBytes = 0;
        int64_t const index = archive.Find(name);
        if (index >= 0 && archive.Extract(index, &data, &numBytes)) text.assign(reinterpret_cast<char const*>(data), numBytes);
        // Runs whether or not the extraction succeeded; data starts as null, and free accepts
        // null.
        std::free(data);
    }
    mem->release();
    return text;
}

namespace {

// The name an entry's directory record holds (empty when the record is too short for it).
std::string variantEntryName(RawZipEntry const& e)
{
    // The fixed part of a central record is 46 bytes, with the name's length in two bytes at 28
    // and the name right behind it. A shorter record leaves the length at 0 and is then caught by
    // the next test.
    size_t const nameLength = e.central.size() >= 46 ? static_cast<size_t>(e.central[28] | (e.central[29] << 8)) : 0;
    if (e.central.size() < 46 + nameLength) return {};
    return std::string(e.central.begin() + 46, e.central.begin() + 46 + static_cast<long>(nameLength));
}

// The index of the entry of that name in the records, or entries.size().
size_t variantEntryIndex(std::vector<RawZipEntry> const& entries, std::string const& name)
{
    // With duplicate names the first entry wins.
    for (size_t i = 0; i < entries.size(); ++i)
        if (variantEntryName(entries[i]) == name) return i;
    return entries.size();
}

} // namespace

std::vector<unsigned char> ContainerWithEntryText(std::vector<unsigned char> const& container, std::string const& name, std::string const& text)
{
    std::vector<RawZipEntry> entries = SplitZip(container);
    size_t const i = variantEntryIndex(entries, name);
    return i == entries.size() ? std::vector<unsigned char>() : variantReplaced(&entries, i, name, text);
}

std::vector<unsigned char> ContainerWithEntrySize(std::vector<unsigned char> const& container, std::string const& name, uint32_t size)
{
    std::vector<RawZipEntry> entries = SplitZip(container);
    size_t const i = variantEntryIndex(entries, name);
    if (i == entries.size()) return {};
    RawZipEntry& e = entries[i];
    // A match on a nonempty name proves that the central record has its 46 fixed bytes, but says
    // nothing of the local one, hence the check for 30. The local size is rewritten only where it
    // agrees with the directory: a zip written as a stream may hold 0 there and give the real size
    // after the data.
    if (e.local.size() >= 30 && variantLe32(e.local, kVariantLocalSize) == variantLe32(e.central, kVariantCentralSize))
        variantPut32(&e.local, kVariantLocalSize, size);
    variantPut32(&e.central, kVariantCentralSize, size);
    return JoinZip(entries);
}

std::vector<std::string> ContainerEntryNames(std::vector<unsigned char> const& container)
{
    std::vector<std::string> names;
    // An entry whose record is too short still adds an empty name, so positions in the list stay
    // those of the directory.
    for (RawZipEntry const& e : SplitZip(container)) names.push_back(variantEntryName(e));
    return names;
}

std::vector<std::string> const& BoundaryValues()
{
    // Kept as text because the values are pasted between an attribute's quotes. The list is
    // static, so the returned reference stays valid.
    static std::vector<std::string> const values = {"0", "-1", "987654", "100000000", "2147483647"};
    return values;
}

namespace {

// Offsets of the compressed size in a local and a central record.
constexpr size_t kVariantLocalCompressedSize = 18;
constexpr size_t kVariantCentralCompressedSize = 20;

// Hands the variants of a container to visit one by one: the first set (further false) or what it leaves out
// (further true). A variant whose key wanted refuses is not made; visit gets it with its bytes empty.
void variantsOf(std::vector<unsigned char> const& container, bool further, std::string const& only, VariantWanted const& wanted,
                VariantVisit const& visit)
{
    std::vector<RawZipEntry> entries = SplitZip(container);
    XQFxZipMemFile* mem = new XQFxZipMemFile;
    mem->addRef();
    XQFxZipArchive archive;
    // The loop below uses one index for both the split records and the archive, so the two must
    // agree on the number of entries. If they do not, or the archive does not open, visit is not
    // called at all.
    bool const opened = !entries.empty() && mem->ReplaceContent(container.data(), container.size()) &&
                        archive.Open(mem, XQFxZipArchive::Mode::ReadOnly) && archive.GetNumEntries() == static_cast<int64_t>(entries.size());
    // The archive is still read below, so from here on it has to keep the memory file alive by
    // itself.
    mem->release();
    if (!opened) return;
    // Calls make before it returns, which is why the lambdas passed in may capture loop variables
    // by reference. An empty wanted is tested first, because calling an empty std::function
    // throws.
    auto const emit = [&](std::string const& label, std::string const& key, std::function<std::vector<unsigned char>()> const& make) {
        ContainerVariant variant{label, {}, key};
        if (!wanted || wanted(key)) variant.bytes = make();
        visit(std::move(variant));
    };
    std::map<std::string, int> kinds;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        XQFxZipArchive::EntryInfo info;
        if (!archive.GetEntryInfo(static_cast<int64_t>(i), &info)) continue;
        // Counted before the filter on only, so a named entry keeps its rank: the second of its
        // kind has rank 1 even when the first is then skipped.
        int const ofKind = kinds[variantKind(info.name)]++;
        bool const firstOfKind = ofKind == 0;
        if (!only.empty() && info.name != only) continue;
        // Built from the local record alone. The directory record also holds the entry's offset in
        // the archive, which would give equal entries different keys in different containers.
        std::string const entryKey = ":" + std::to_string(Crc32(entries[i].local)) + ":" + std::to_string(entries[i].local.size());

        // The sizes the entry declares, in its directory record and its local record alike: once extracted
        // (the first set, for the first entry of each kind) and as stored (further, for every entry). The
        // records are changed in place and put back after the join.
        auto sizeVariants = [&](size_t localAt, size_t centralAt, char const* what) {
            for (uint32_t size : {0u, 0xffffffffu, 100000000u, 2147483647u})
            {
                // The size is shown as a signed number, so 0xffffffff appears as -1.
                std::string const label = info.name + " " + what + " " + std::to_string(static_cast<int64_t>(static_cast<int32_t>(size)));
                emit(label, label + entryKey, [&] {
                    RawZipEntry& e = entries[i];
                    // Both old values are read, and both is decided, before anything is written;
                    // the restore after the join depends on them. A short local record counts as
                    // not matching and is left alone.
                    uint32_t const local = e.local.size() >= 30 ? variantLe32(e.local, localAt) : 0;
                    uint32_t const central = variantLe32(e.central, centralAt);
                    bool const both = e.local.size() >= 30 && local == central;
                    if (both) variantPut32(&e.local, localAt, size);
                    variantPut32(&e.central, centralAt, size);
                    std::vector<unsigned char> joined = JoinZip(entries);
                    if (both) variantPut32(&e.local, localAt, local);
                    variantPut32(&e.central, centralAt, central);
                    return joined;
                });
            }
        };
        if (further)
            sizeVariants(kVariantLocalCompressedSize, kVariantCentralCompressedSize, "compressed size");
        // True for the first of a kind in the first set and for later ones in the further set, so
        // each entry gets its extracted-size variants in exactly one of the two.
        if (firstOfKind != further) sizeVariants(kVariantLocalSize, kVariantCentralSize, "size");

        // The documents: the first of each kind up to 1 MiB in the first set; further, those over 1 MiB and the
        // second of each kind (the later ones of a kind are read by the same code as the second).
        if (!variantIsXml(info.name)) continue;
        bool const small = info.size <= kVariantLongestDocument;
        // A first document of 3 MiB is left to the further set, and a second one is taken there
        // whatever its size. A third or later document of a kind is in neither set.
        if (further ? !(ofKind == 1 || (firstOfKind && !small)) : !(firstOfKind && small)) continue;
        unsigned char* data = nullptr;
        size_t numBytes = 0;
        if (!archive.Extract(static_cast<int64_t>(i), &data, &numBytes)) continue;
        std::string const text(reinterpret_cast<char const*>(data), numBytes);
        std::free(data);
        std::vector<std::string> names;
        auto const attributes = variantIntegerAttributes(text, &names);
        for (size_t a = 0; a < attributes.size(); ++a)
        {
            for (std::string const& value : BoundaryValues())
            {
                std::string const label = info.name + " " + names[a] + "=" + value;
                emit(label, label + entryKey, [&] {
                    // Starts from a fresh copy for each value, since the offsets are those of the
                    // unchanged text. Putting 2147483647 in place of a single digit moves
                    // everything behind it by nine characters.
                    std::string changed = text;
                    changed.replace(attributes[a].first, attributes[a].second - attributes[a].first, value);
                    return variantReplaced(&entries, i, info.name, changed);
                });
            }
        }
        size_t begin = 0, end = 0;
        // For <R><a/></R> the range is 3 to 7, which gives <R></R> without children and
        // <R><a/><a/></R> with them twice.
        if (variantRootChildren(text, &begin, &end))
        {
            emit(info.name + " no children", info.name + " no children" + entryKey,
                 [&] { return variantReplaced(&entries, i, info.name, text.substr(0, begin) + text.substr(end)); });
            emit(info.name + " children twice", info.name + " children twice" + entryKey, [&] {
                return variantReplaced(&entries, i, info.name, text.substr(0, end) + text.substr(begin, end - begin) + text.substr(end));
            });
        }
    }
}

// Collects the variants in a list, passing an empty VariantWanted so that none is refused. All
// their bytes are held at once, which the visiting form avoids.
std::vector<ContainerVariant> variantsOf(std::vector<unsigned char> const& container, bool further, std::string const& only)
{
    std::vector<ContainerVariant> variants;
    variantsOf(container, further, only, VariantWanted(), [&](ContainerVariant&& v) { variants.push_back(std::move(v)); });
    return variants;
}

} // namespace

std::vector<ContainerVariant> ContainerVariants(std::vector<unsigned char> const& container)
{
    return variantsOf(container, false, std::string());
}

std::vector<ContainerVariant> FurtherContainerVariants(std::vector<unsigned char> const& container, std::string const& only)
{
    return variantsOf(container, true, only);
}

void VisitContainerVariants(std::vector<unsigned char> const& container, bool further, std::string const& only, VariantWanted const& wanted,
                            VariantVisit const& visit)
{
    variantsOf(container, further, only, wanted, visit);
}

PositionResultContainer LargePositionResultContainer(int numItems)
{
    xqfxfixture::FixtureOptions options;
    // Writes three arrays of equal length under the names that the document below refers to. Items
    // alternate between indices 0 and 1 with x at 0.5 or 1.5 to match, and y runs through 977
    // steps from 0 to just under 1. A failed write makes the callback return false.
    options.extra = [numItems](XQFxDatabase* db, XQFxAccess*) {
        XQIntArray indices;
        XQVectorFloatArray positions;
        XQFloatArray values;
        for (int i = 0; i < numItems; ++i)
        {
            indices.AddGrow(i % 2);
            positions.AddGrow(XQVectorFloat(0.5f + static_cast<float>(i % 2), static_cast<float>(i % 977) / 977.0f, 0.0f));
            values.AddGrow(static_cast<float>(i));
        }
        return db->WriteDataInt("Big-PositionIDs", indices, 1) && db->WriteDataVector("Big-Positions", positions) &&
               db->WriteDataFloat("Big-ScalarResult", values);
    };
    PositionResultContainer container;
    container.documentName = "Database001/PositionResultValues/PositionResultValues1110.xml";
    std::string const count = "NumItems=\"" + std::to_string(numItems) + "\"";
    // PositionResultVariants searches this text for MapToBlockID="1", Dimension="1" and each
    // child's name followed by a space, so its spelling and attribute order must be changed
    // together with the searches there.
    container.document = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n"
                         "<PositionResultValues xmlns=\"urn:orv-viewer:xqfx:1.0\" ID=\"1110\" Dimension=\"1\" MapToBlockID=\"1\">\n"
                         "\t<Positions Filename=\"Big-Positions.dat\" " + count + " />\n"
                         "\t<ElementIndices Filename=\"Big-PositionIDs.dat\" " + count + " />\n"
                         "\t<ScalarResult Filename=\"Big-ScalarResult.dat\" " + count + " />\n"
                         "</PositionResultValues>\n";
    // Only replaces an entry: the fixture must already hold a document of this name, otherwise
    // bytes comes back empty.
    container.bytes = ContainerWithEntryText(xqfxfixture::WriteFixtureA(options), container.documentName, container.document);
    return container;
}

bool LoadPositionResultState(std::string const& path)
{
    zrf::ref<XQDatabase> database(new XQDatabase(new XQDataXQFxInterface));
    database->SetFilename(XQString(path.c_str()));
    XQError error;
    if (!database->Open(nullptr, &error)) return false;
    XQResultIDArray elementResults;
    elementResults.AddGrow(XQResultID(1, -1));
    XQStateSpec spec;
    // The spec keeps a plain pointer to the local array, which therefore has to live until
    // AddState has returned.
    spec.m_pElementResultIDs = &elementResults;
    // The result is kept in a variable so that the database is closed whether or not the state
    // loaded.
    bool const loaded = database->AddState(1, spec, false, nullptr, &error);
    database->Close();
    return loaded;
}

std::vector<ContainerVariant> PositionResultVariants(PositionResultContainer const& container)
{
    std::vector<ContainerVariant> variants;
    // Each call starts from the unchanged document and replaces the first match only, so a variant
    // carries a single change. When the text sought is absent, no variant is added.
    auto const document = [&](std::string const& label, std::string const& from, std::string const& to) {
        std::string text = container.document;
        size_t const at = text.find(from);
        if (at == std::string::npos) return;
        text.replace(at, from.size(), to);
        variants.push_back({label, ContainerWithEntryText(container.bytes, container.documentName, text), "document"});
    };
    char const* const children[] = {"Positions", "ElementIndices", "ScalarResult"};
    for (std::string const& value : BoundaryValues())
    {
        document("MapToBlockID=" + value, "MapToBlockID=\"1\"", "MapToBlockID=\"" + value + "\"");
        document("Dimension=" + value, "Dimension=\"1\"", "Dimension=\"" + value + "\"");
        for (char const* child : children)
        {
            // The child's count: the first "NumItems" after its name.
            size_t const at = container.document.find(std::string("<") + child + " ");
            // The count is searched from the child's own start, and the 10 is the length of
            // NumItems=" so that the next quote found is the closing one. Replacing the whole
            // stretch from the child's name on keeps the change from landing on an earlier child's
            // count. Each child must be present in the document.
            size_t const count = container.document.find("NumItems=\"", at);
            size_t const end = container.document.find('"', count + 10);
            std::string const from = container.document.substr(at, end + 1 - at);
            document(std::string(child) + " NumItems=" + value, from, from.substr(0, count - at) + "NumItems=\"" + value + "\"");
        }
    }
    // Renaming the start tag is enough to take the child away: the children close themselves, so
    // there is no end tag to match and the document stays well formed.
    for (char const* child : children) document(std::string("no ") + child, std::string("<") + child + " ", "<Unused ");
    // These are the arrays written by LargePositionResultContainer, with the folder and extension
    // they have in the archive. Their bytes stay as written; only the declared size changes.
    for (char const* entry : {"Database001/Big-Positions.dat", "Database001/Big-PositionIDs.dat", "Database001/Big-ScalarResult.dat"})
    {
        for (uint32_t size : {0u, 0xffffffffu, 100000000u, 2147483647u})
        {
            variants.push_back({std::string(entry) + " size " + std::to_string(static_cast<int32_t>(size)),
                                ContainerWithEntrySize(container.bytes, entry, size), "size"});
        }
    }
    return variants;
}

} // namespace xqfxtest

/*
 * Keeps the blocks of one database in a sorted list per type and builds lazily registered ones on
 * first use. Registration puts a record either straight into its list or among the pending ones,
 * which Settle later merges in, so Settle has to run after lazy registration before lookups,
 * counts and insertion indexes see everything. Lookups find a record by position or binary search
 * and pass it to Made, which creates the block once and stores it in the record. Records are plain
 * values: copying or dropping one leaves the reference count alone, and only Release gives the
 * reference back.
 */
#include "LibUnstructXQFx/Xqfx/XQFxBlockDB.h"

#include "LibUnstructGrid/Base/XQStringUtf8.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"

#include <algorithm>
#include <climits>
#include <cstdio>

XQFxBlockDB::XQFxBlockDB(XQFxDatabase* database) : m_database(database) {}

XQFxBlockDB::~XQFxBlockDB()
{
    Reset();
}

void XQFxBlockDB::Release(Record const& record)
{
    // The pointer is cleared so that a second call on the same record releases nothing; this works
    // on a const record because the field is mutable.
    if (record.block) record.block->release();
    record.block = nullptr;
}

void XQFxBlockDB::Reset()
{
    for (int type = 0; type < XQFX_NUM_BLOCK_TYPES; ++type)
    {
        for (Record const& record : m_blocks[type]) Release(record);
        // Swapping with an empty vector also gives the memory back, which clear() would not do.
        std::vector<Record>().swap(m_blocks[type]);
        std::vector<Record>().swap(m_pending[type]);
    }
    // Records refer to their names by offset into this string, so it can go only once every record
    // is gone. Until then the name of a replaced record stays in it.
    std::string().swap(m_names);
    m_made = 0;
}

bool XQFxBlockDB::MayBeLazy(XQFxBlockType type)
{
    switch (type)
    {
    case XQFX_BLOCK_NODES:
    case XQFX_BLOCK_INDEXED_FACE_SET:
    case XQFX_BLOCK_ELEMENTS:
    case XQFX_BLOCK_RESULT_VALUES:
    case XQFX_BLOCK_POSITION_RESULT_VALUES:
    case XQFX_BLOCK_TRANSFORMATION_RESULT_VALUES:
    case XQFX_BLOCK_CROSS_SECTIONS:
    case XQFX_BLOCK_PLOT_2D: return true;
    default: return false;
    }
}

bool XQFxBlockDB::AddBlock(XQFxBlock* block, bool* replaced)
{
    // The type indexes the list arrays, so a block whose type is out of range is turned away like
    // a null one.
    if (!block || !IsValidType(block->GetType())) return false;
    const XQFxBlockType type = block->GetType();
    // Pending records must be merged first: one with the same ID would otherwise be sorted in
    // later and displace this newer block.
    Settle();
    // The new reference is taken before the old record is released, so that adding a block that is
    // already listed cannot destroy it in between.
    block->addRef();
    ++m_made;
    auto& list = m_blocks[type];
    int index = GetInsertionIndex(type, block->GetID());
    if (index < 0)
    {
        if (replaced) *replaced = true;
        const int existing = GetBlockIndex(type, block->GetID());
        Release(list[static_cast<size_t>(existing)]);
        list.erase(list.begin() + existing);
        index = GetInsertionIndex(type, block->GetID());
    }
    Record record;
    record.id = block->GetID();
    record.block = block;
    list.insert(list.begin() + index, record);
    return true;
}

// Compares piece by piece without building the name. For ID 7 and the element name "Nodes" the
// expected text is "Nodes\Nodes0007.xml", of 2 * 5 + 1 + 4 + 4 = 19 bytes.
bool XQFxBlockDB::IsDefaultName(XQFxBlockType type, int id, std::string_view fileName)
{
    // The element names in UTF-8 (ASCII), made once.
    static const std::vector<std::string> elementNames = [] {
        std::vector<std::string> names;
        for (int t = 0; t < XQFX_NUM_BLOCK_TYPES; ++t)
            names.push_back(zrf::String(XQFxDatabase::GetBlockElementName(static_cast<XQFxBlockType>(t))).toUtf8String());
        return names;
    }();
    // The element name, a backslash, the element name again, the ID with at least four digits and ".xml".
    std::string const& element = elementNames[static_cast<size_t>(type)];
    char digits[16];
    const int numDigits = std::snprintf(digits, sizeof(digits), "%.4d", id);
    // As the total length equals the sum of the parts, the prefix checks below use up the whole
    // name and no trailing text can slip through.
    if (numDigits <= 0 || fileName.size() != 2 * element.size() + 1 + static_cast<size_t>(numDigits) + 4) return false;
    std::string_view rest = fileName;
    auto take = [&rest](std::string_view part) {
        if (rest.substr(0, part.size()) != part) return false;
        rest.remove_prefix(part.size());
        return true;
    };
    return take(element) && take("\\") && take(element) && take(std::string_view(digits, static_cast<size_t>(numDigits))) && take(".xml");
}

bool XQFxBlockDB::AddLazyBlock(XQFxBlockType type, int id, std::string_view fileName)
{
    // A negative ID is refused because GetBlockIndex reports such IDs as not found.
    if (!IsValidType(type) || !MayBeLazy(type) || id < 0) return false;
    Record record;
    record.id = id;
    // Most blocks are named as the writers name them: only the others keep their name here.
    if (IsDefaultName(type, id, fileName))
    {
        // This marker in the length field means that nameOffset is unused and the name is derived
        // from type and ID.
        record.nameLength = kDefaultName;
    }
    else
    {
        record.nameOffset = m_names.size();
        record.nameLength = static_cast<uint32_t>(fileName.size());
        m_names.append(fileName);
    }
    auto& list = m_blocks[type];
    // Blocks listed in ascending order go straight to their place; any other order is sorted by Settle.
    if (m_pending[type].empty() && (list.empty() || list.back().id < id)) list.push_back(record);
    else m_pending[type].push_back(record);
    return true;
}

// Merges each type's pending records behind its list, sorts by ID and compacts in place. With IDs
// 1, 5 listed and 3, 5 pending, the sorted run is 1, 3, 5, 5; the first 5 is released and 1, 3 and
// the later 5 remain.
void XQFxBlockDB::Settle()
{
    for (int type = 0; type < XQFX_NUM_BLOCK_TYPES; ++type)
    {
        std::vector<Record>& pending = m_pending[type];
        if (pending.empty()) continue;
        std::vector<Record>& list = m_blocks[type];
        list.insert(list.end(), pending.begin(), pending.end());
        std::vector<Record>().swap(pending);
        // Stable: of the records of one ID the last registered is the last of its run, and stays.
        std::stable_sort(list.begin(), list.end(), [](Record const& a, Record const& b) { return a.id < b.id; });
        size_t kept = 0;
        for (size_t i = 0; i < list.size(); ++i)
        {
            if (i + 1 < list.size() && list[i + 1].id == list[i].id)
            {
                // The replaced record may already have been made, so its reference is given back
                // here.
                Release(list[i]);
                continue;
            }
            list[kept++] = list[i];
        }
        // The tail holds leftover copies of records that were moved forward or released, so it is
        // cut off without releasing anything.
        list.resize(kept);
    }
}

// Const lookups end up here and still change the record and the counter, both through mutable
// fields.
XQFxBlock* XQFxBlockDB::Made(XQFxBlockType type, Record const& record) const
{
    if (record.block) return record.block;
    XQFxBlock* block = XQFxBlock::CreateBlock(type, m_database, record.id);
    // Nothing is stored on failure, so the next request for this record tries again.
    if (!block) return nullptr;
    block->addRef();
    // From here on the registry owns the reference taken above, and later requests return this
    // same block.
    record.block = block;
    ++m_made;
    if (record.nameLength == kDefaultName)
        block->SetFilename(block->GetBaseFilename() + L".xml");
    else
        block->SetFilename(XQStringFromUtf8(m_names.data() + record.nameOffset, record.nameLength));
    block->ReadMetaData();
    return block;
}

// Walks the types, taking each list's size off the index. With sizes 2, 0 and 3, index 3 becomes 1
// and picks the second block of the third type.
XQFxBlock* XQFxBlockDB::GetBlock(int index) const
{
    if (index < 0) return nullptr;
    for (int type = 0; type < XQFX_NUM_BLOCK_TYPES; ++type)
    {
        const int size = static_cast<int>(m_blocks[type].size());
        if (index < size) return Made(static_cast<XQFxBlockType>(type), m_blocks[type][static_cast<size_t>(index)]);
        index -= size;
    }
    return nullptr;
}

XQFxBlock* XQFxBlockDB::GetBlock(XQFxBlockType type, int index) const
{
    if (!IsValidType(type) || index < 0 || static_cast<size_t>(index) >= m_blocks[type].size()) return nullptr;
    return Made(type, m_blocks[type][static_cast<size_t>(index)]);
}

bool XQFxBlockDB::GetListed(XQFxBlockType type, int index, int* id, XQString* fileName) const
{
    if (!IsValidType(type) || index < 0 || static_cast<size_t>(index) >= m_blocks[type].size()) return false;
    Record const& record = m_blocks[type][static_cast<size_t>(index)];
    *id = record.id;
    // A made block is asked for its own name, since SetFilename may have changed it after
    // registration.
    if (record.block) *fileName = record.block->GetXmlFilename();
    else if (record.nameLength == kDefaultName)
        *fileName = XQFxDatabase::GetBlockElementName(type) + L"\\" + XQFxDatabase::GetBlockElementName(type) + XQString::MakeForm("%.4d", record.id) + L".xml";
    else *fileName = XQStringFromUtf8(m_names.data() + record.nameOffset, record.nameLength);
    return true;
}

XQFxBlock* XQFxBlockDB::GetBlockIfMade(XQFxBlockType type, int index) const
{
    if (!IsValidType(type) || index < 0 || static_cast<size_t>(index) >= m_blocks[type].size()) return nullptr;
    return m_blocks[type][static_cast<size_t>(index)].block;
}

int XQFxBlockDB::GetBlockIndex(XQFxBlockType type, int id) const
{
    if (!IsValidType(type) || id < 0) return -1;
    auto const& list = m_blocks[type];
    const int n = static_cast<int>(list.size());
    if (n == 0) return -1;
    // Gapless IDs starting at 0 or 1 are found by these two direct probes; anything else falls
    // through to the binary search.
    if (id < n && list[static_cast<size_t>(id)].id == id) return id;
    if (id > 0 && id <= n && list[static_cast<size_t>(id - 1)].id == id) return id - 1;
    int lo = 0;
    int hi = n - 1;
    while (lo <= hi)
    {
        const int mid = lo + (hi - lo) / 2;
        const int midId = list[static_cast<size_t>(mid)].id;
        if (midId == id) return mid;
        if (midId < id) lo = mid + 1;
        else hi = mid - 1;
    }
    return -1;
}

XQFxBlock* XQFxBlockDB::GetBlockByID(XQFxBlockType type, int id) const
{
    const int index = GetBlockIndex(type, id);
    return index >= 0 ? Made(type, m_blocks[type][static_cast<size_t>(index)]) : nullptr;
}

int XQFxBlockDB::GetNumBlocks() const
{
    size_t total = 0;
    for (auto const& list : m_blocks) total += list.size();
    return static_cast<int>(total);
}

int XQFxBlockDB::GetNumBlocksByType(XQFxBlockType type) const
{
    return IsValidType(type) ? static_cast<int>(m_blocks[type].size()) : 0;
}

int XQFxBlockDB::GetNumBlocksMade() const
{
    return m_made;
}

int XQFxBlockDB::GetUnusedBlockID(XQFxBlockType type) const
{
    if (!IsValidType(type) || m_blocks[type].empty()) return 0;
    // A file may list a block of the largest ID: no ID lies above it.
    const int last = m_blocks[type].back().id;
    return last < INT_MAX ? last + 1 : -1;
}

int XQFxBlockDB::GetInsertionIndex(XQFxBlockType type, int id) const
{
    if (!IsValidType(type)) return -1;
    auto const& list = m_blocks[type];
    const int n = static_cast<int>(list.size());
    // Appending in ascending order, the empty list included, needs no search.
    if (n == 0 || list.back().id < id) return n;
    if (id < list.front().id) return 0;
    // First block whose ID is greater than id; -1 when id is taken.
    int lo = 0;
    int hi = n;
    while (lo < hi)
    {
        const int mid = lo + (hi - lo) / 2;
        if (list[static_cast<size_t>(mid)].id <= id) lo = mid + 1;
        else hi = mid;
    }
    // The search ends just past any record with this ID, so a duplicate can only be at lo - 1. In
    // 1, 3, 5 both ID 3 and ID 4 end at 2: 3 is found at index 1 and gives -1, 4 is free and gives
    // 2.
    if (lo > 0 && list[static_cast<size_t>(lo - 1)].id == id) return -1;
    return lo;
}

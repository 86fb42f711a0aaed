/*
 * Stores the values of one result as scalars, vectors or six-component tensors, with optional item
 * IDs, and reads and writes them through the database. m_dimension decides the storage: 1 and 6
 * use the flat float array m_values, 3 uses m_vectors, so it must be set before values are
 * allocated or added. The three public read methods differ only in the limit they pass to
 * ReadValues. m_sortedIds is a search view built on m_ids; code that changes the IDs drops it, and
 * GetIndex creates it again when needed.
 */
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQFloatRange.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQSortedIntArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxNarrow.h"

XQFxResultValuesBlock::XQFxResultValuesBlock(XQFxDatabase* database, int id) : XQFxBlock(database, id)
{
    m_type = XQFX_BLOCK_RESULT_VALUES;
}

XQFxResultValuesBlock::~XQFxResultValuesBlock() = default;

int XQFxResultValuesBlock::GetNumResultItems() const
{
    // Counts items, not floats: 12 floats in dimension 6 are 2 items. Any other dimension than 1,
    // 3 or 6 counts as empty.
    switch (m_dimension)
    {
    case 1: return m_values.GetNumItems();
    case 3: return m_vectors.GetNumItems();
    case 6: return m_values.GetNumItems() / 6;
    default: return 0;
    }
}

bool XQFxResultValuesBlock::ReadBlock()
{
    // Bound::NONE skips the limit check, so the remaining arguments have no effect.
    return ReadValues(Bound::NONE, XQFEM_RESMAPPING_NODES, -1, -1);
}

bool XQFxResultValuesBlock::ReadBlockMapped(XQFEMResultMappingType mapping)
{
    // The limit is not known yet: ReadValues asks the database for it once MapToBlockID has been
    // read.
    return ReadValues(Bound::MAPPED, mapping, -1, -1);
}

bool XQFxResultValuesBlock::ReadBlockWithin(long long capacity, int blockID)
{
    // The caller supplies the limit; blockID serves only to name the block in the error messages.
    return ReadValues(Bound::GIVEN, XQFEM_RESMAPPING_UNKNOWN, capacity, blockID);
}

bool XQFxResultValuesBlock::ReadValues(Bound bound, XQFEMResultMappingType mapping, long long capacity, int blockID)
{
    // A loaded block returns before any limit is looked at; FreeBlock must come first to read it
    // again.
    if (m_loaded) return true;
    zrf::ref<zrf::XmlDocument> doc;
    zrf::XmlElement* root = ReadRootElement(&doc);
    if (!root) return false;
    m_mapToBlockID = root->getAttributeInt("MapToBlockID", -1);
    m_dimension = root->getAttributeInt("NumDimensions", 1);
    const bool withId = root->getAttributeBool("WithID", false);
    XQString fileName;
    XQString idsName;
    int numItems = -1;
    if (!m_database->GetFile(root, &fileName, &numItems, &idsName))
    {
        ZRF_LOG_ERROR(m_logger, zrf::String("Cannot get info from Xml (Result values block ID %1)").arg(m_id));
        return false;
    }
    if (bound != Bound::NONE)
    {
        // The block the values belong to is read and checked first: its items bound what may be read here,
        // values, IDs and all (the entries must then hold exactly that many items, and inflate no further).
        if (bound == Bound::MAPPED)
        {
            blockID = m_mapToBlockID;
            capacity = m_database->MappedItemCapacity(m_mapToBlockID, mapping);
        }
        // A negative capacity means that the items of the other block could not be counted, which
        // is different from 0, a block without items.
        if (capacity < 0)
        {
            ZRF_LOG_ERROR(m_logger, zrf::String("Result values block (block ID %1) maps to block %2, which is missing or cannot be read")
                                        .arg(m_id)
                                        .arg(blockID));
            return false;
        }
        // Fewer items than the capacity are accepted: with a capacity of 100, a block of 100
        // passes and one of 101 is refused before any values are read.
        if (numItems > capacity)
        {
            ZRF_LOG_ERROR(m_logger, zrf::String("Result values block (block ID %1) lists %2 items, more than block %3 holds (%4)")
                                        .arg(m_id)
                                        .arg(numItems)
                                        .arg(blockID)
                                        .arg(static_cast<long>(capacity)));
            return false;
        }
    }
    bool ok = false;
    switch (m_dimension)
    {
    case 1: ok = m_database->ReadDataFloat(fileName, &m_values, numItems); break;
    case 3: ok = m_database->ReadDataVector(fileName, &m_vectors, numItems); break;
    case 6: ok = m_database->ReadDataTensor(fileName, &m_values, numItems); break;
    default: ZRF_LOG_ERROR(m_logger, "Illegal number of dimensions for result values"); return false;
    }
    if (!ok)
    {
        ZRF_LOG_ERROR(m_logger, "Error reading node data");
        return false;
    }
    if (withId && !idsName.IsBlank())
    {
        // The view is built on the old m_ids, so it goes before that array is replaced.
        m_sortedIds.reset();
        m_ids = std::make_unique<XQIntArray>();
        if (!m_database->ReadDataInt(idsName, m_ids.get(), numItems))
        {
            ZRF_LOG_ERROR(m_logger, "Error reading result IDs");
            return false;
        }
        m_sortedIds = std::make_unique<XQSortedIntArray>(m_ids.get());
        m_sortedIds->IndexSort();
    }
    // Set last, so a read that fails on the way leaves the block unloaded and a later call tries
    // again.
    m_loaded = true;
    return true;
}

bool XQFxResultValuesBlock::WriteBlock()
{
    if (!m_database) return false;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = CreateRootElement(doc.p());
    root->setAttributeInt("MapToBlockID", m_mapToBlockID);
    root->setAttributeInt("NumDimensions", m_dimension);
    root->setAttributeBool("WithID", WithID());
    const XQString base = GetBaseFilename();
    bool ok = true;
    switch (m_dimension)
    {
    case 1: ok = m_database->WriteDataFloat(base, m_values); break;
    case 3: ok = m_database->WriteDataVector(base, m_vectors); break;
    case 6: ok = m_database->WriteDataTensor(base, m_values); break;
    default: break;
    }
    // Values and IDs are written before the XML that refers to them, so a failure here or below
    // returns without writing that XML.
    if (!ok) return false;
    const XQString idsName = WithID() ? base + L"-IDs" : XQString();
    if (WithID() && !m_database->WriteDataInt(idsName, *m_ids, 1)) return false;
    // The count is in items, as ReadValues expects it: 60 floats of dimension 6 are listed as 10.
    m_database->AddFile(root, base, GetNumResultItems(), idsName);
    return WriteBlockXml(*doc);
}

void XQFxResultValuesBlock::FreeBlock()
{
    m_values.Free();
    m_vectors.Free();
    // The view is released before the IDs it was built on. Dimension and MapToBlockID stay as they
    // are.
    m_sortedIds.reset();
    m_ids.reset();
    m_loaded = false;
}

void XQFxResultValuesBlock::Get3DValues(XQVectorArray* out) const
{
    if (!out) return;
    const int n = m_vectors.GetNumItems();
    if (n == 0)
    {
        out->Free();
        return;
    }
    // The output only grows: if it holds 10 items and there are 4 vectors here, the first 4 are
    // overwritten and the others stay. Callers should take the count from GetNumResultItems.
    if (out->GetNumItems() < n) out->Realloc(n, -1, true);
    for (int i = 0; i < n; ++i) (*out)[i] = XQVector(m_vectors[i].x, m_vectors[i].y, m_vectors[i].z);
}

int XQFxResultValuesBlock::GetIndex(int itemID)
{
    // Without IDs the position is the ID: of 10 items, 9 gives 9 and 10 gives -1.
    if (!m_ids) return itemID >= 0 && itemID < GetNumResultItems() ? itemID : -1;
    // IDs given through the setters get their view on the first lookup.
    if (!m_sortedIds) m_sortedIds = std::make_unique<XQSortedIntArray>(m_ids.get());
    return m_sortedIds->IndexBinSearch(itemID);
}

bool XQFxResultValuesBlock::Allocate(int count, bool withIDs, bool setCount)
{
    if (count <= 0) return false;
    // The count is in items, so 10 tensors take 60 floats but only 10 IDs. Pass setCount as true
    // to fill by index with SetResult, and as false to append with AddResult, which needs free
    // room.
    if (m_dimension == 1 || m_dimension == 6) m_values.Alloc(m_dimension * count, -1, setCount);
    else m_vectors.Alloc(count, -1, setCount);
    if (withIDs)
    {
        if (!m_ids) m_ids = std::make_unique<XQIntArray>();
        m_ids->Alloc(count, -1, setCount);
        m_sortedIds.reset();
    }
    return true;
}

void XQFxResultValuesBlock::SetIDs(int const* ids, int count)
{
    // Null leaves the present IDs alone. A non-null pointer with count 0 leaves an empty ID array,
    // which GetIndex treats differently from having none.
    if (!ids) return;
    if (!m_ids) m_ids = std::make_unique<XQIntArray>();
    m_ids->Free();
    if (count > 0) m_ids->AddGrow(ids, count);
    m_sortedIds.reset();
}

void XQFxResultValuesBlock::SetIDArray(XQIntArray const& ids)
{
    if (!m_ids) m_ids = std::make_unique<XQIntArray>();
    m_ids->Free();
    m_ids->AddGrow(ids);
    m_sortedIds.reset();
}

bool XQFxResultValuesBlock::SetResults(float const* values, int valueCount, int const* ids)
{
    // valueCount is in floats: 12 of them are 12 scalars, 4 vectors or 2 tensors, and ids must
    // hold as many entries as there are items.
    if (valueCount <= 0 || !values) return false;
    if (m_dimension == 1 || m_dimension == 6)
    {
        m_values.Free();
        m_values.AddGrow(values, valueCount);
        SetIDs(ids, valueCount / m_dimension);
    }
    else
    {
        m_vectors.Free();
        // The cast relies on XQVectorFloat being three floats without padding. The division drops
        // an incomplete last vector: 10 floats give 3 vectors.
        m_vectors.AddGrow(reinterpret_cast<XQVectorFloat const*>(values), valueCount / 3);
        SetIDs(ids, valueCount / 3);
    }
    return true;
}

bool XQFxResultValuesBlock::SetResults(XQFloatArray const& values, XQIntArray const* ids)
{
    // A wrong dimension is refused before anything changes. With null ids the earlier IDs stay, so
    // they must still fit the new values.
    if (m_dimension != 1 && m_dimension != 6) return false;
    m_values.Free();
    m_values.AddGrow(values);
    if (ids) SetIDArray(*ids);
    return true;
}

bool XQFxResultValuesBlock::SetResults(XQVectorFloatArray const& values, XQIntArray const* ids)
{
    if (m_dimension != 3) return false;
    m_vectors.Free();
    m_vectors.AddGrow(values);
    if (ids) SetIDArray(*ids);
    return true;
}

bool XQFxResultValuesBlock::SetResultsFromXQVectorArray(XQVectorArray const& values, XQIntArray const* ids)
{
    if (m_dimension != 3) return false;
    const int n = values.GetNumItems();
    m_vectors.Free();
    // The item count is set here because the loop writes by index; each component is narrowed to
    // float on the way.
    if (n > 0) m_vectors.Alloc(n, -1, true);
    for (int i = 0; i < n; ++i)
        m_vectors[i] = XQVectorFloat(XQFxNarrowToFloat(values[i].x), XQFxNarrowToFloat(values[i].y), XQFxNarrowToFloat(values[i].z));
    if (ids) SetIDArray(*ids);
    return true;
}

bool XQFxResultValuesBlock::AddID(int id)
{
    // A negative ID means that the item has none and counts as success. Otherwise room must have
    // been reserved by Allocate with withIDs, since the array is not grown here.
    if (id < 0) return true;
    if (!m_ids || m_ids->GetNumItems() >= m_ids->GetNumAllocated()) return false;
    m_ids->Add(id);
    m_sortedIds.reset();
    return true;
}

bool XQFxResultValuesBlock::AddResult(float value, int id)
{
    if (m_dimension != 1 || m_values.GetNumItems() >= m_values.GetNumAllocated()) return false;
    m_values.Add(value);
    // The value is already stored at this point, so false from AddID means that only the ID is
    // missing.
    return AddID(id);
}

bool XQFxResultValuesBlock::AddResult(XQVectorFloat const& value, int id)
{
    if (m_dimension != 3 || m_vectors.GetNumItems() >= m_vectors.GetNumAllocated()) return false;
    m_vectors.Add(value);
    return AddID(id);
}

bool XQFxResultValuesBlock::SetResult(int index, float value, int id)
{
    if ((m_dimension != 1 && m_dimension != 6) || index < 0 || index >= m_values.GetNumItems()) return false;
    m_values[index] = value;
    if (id < 0) return true;
    // The index counts floats while IDs belong to items: in dimension 6, index 13 is component 1
    // of item 2, so the ID goes to entry 2.
    const int item = index / m_dimension;
    if (!m_ids || m_ids->GetNumItems() <= item) return false;
    (*m_ids)[item] = id;
    // A changed ID can alter the sort order, so the view is dropped.
    m_sortedIds.reset();
    return true;
}

bool XQFxResultValuesBlock::SetResult(int index, XQVectorFloat const& value, int id)
{
    // Here the index counts whole vectors, so the same index serves for the ID.
    if (m_dimension != 3 || index < 0 || index >= m_vectors.GetNumItems()) return false;
    m_vectors[index] = value;
    if (id < 0) return true;
    if (!m_ids || m_ids->GetNumItems() <= index) return false;
    (*m_ids)[index] = id;
    m_sortedIds.reset();
    return true;
}

void XQFxResultValuesBlock::MakeRelativeScalarResults(XQFloatRange const& range)
{
    for (int i = 0; i < m_values.GetNumItems(); ++i)
    {
        // Values above 2.99e38 stay as they are: 3.0e38 is kept, 5.0 is replaced by its relative
        // value. The change is made in place, so a second call would convert values that are
        // already relative. Tensors are converted component by component; m_vectors is not
        // touched.
        if (m_values[i] > 2.99e38f) continue;
        m_values[i] = range.GetRelativeValue(m_values[i]);
    }
}

/*
 * Holds a set's items in records, one per item block of the file, and moves them between memory
 * and the text or binary form. Parsing makes the records with their block IDs; reading then fills
 * those same records in file order, so the list must not be reordered in between. Items that are
 * positions are zero-based in memory and one-based in the file, while IDs are the same in both.
 * Freeing drops the items but keeps the records, so the block can be read again.
 */
#include "LibUnstructGrid/Xqf/XQFSetBlock.h"

#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFRecord.h"
#include "LibUnstructGrid/Xqf/XQFWordDecode.h"

#include <climits>
#include <vector>

// The -1 of the set and geometry IDs means not given, and WriteText then leaves their lines out. A
// total of 0 means that none was stated.
XQFSetBlock::XQFSetBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_setID(-1)
    , m_itemType(XQ_ITEM_ELEMENT)
    , m_itemsAsIDs(false)
    , m_geometryID(-1)
    , m_totalNumItems(0)
{
    SetType(XQF_SET);
}

XQFSetBlock::~XQFSetBlock()
{
    DeleteRecords();
}

// Deletes the records, which the block owns, and empties the list so that no deleted pointer stays
// in it.
void XQFSetBlock::DeleteRecords()
{
    for (int i = 0; i < m_records.GetSize(); ++i)
    {
        delete m_records[i];
    }
    m_records.RemoveAll();
}

// Frees the item arrays only. The records must stay, as ReadText takes its array sizes from their
// line counts and both read passes match them by index.
void XQFSetBlock::FreeItems()
{
    for (int i = 0; i < m_records.GetSize(); ++i)
    {
        m_records[i]->m_items.Free();
    }
}

XQFSetBlockItems* XQFSetBlock::GetBlockItems(int index)
{
    return (index >= 0 && index < m_records.GetSize()) ? m_records[index] : nullptr;
}

XQFSetBlockItems const* XQFSetBlock::GetBlockItems(int index) const
{
    return (index >= 0 && index < m_records.GetSize()) ? m_records[index] : nullptr;
}

bool XQFSetBlock::SetItemType(XQItemType type)
{
    // This setter takes element sets only; a refused type leaves the current one in place.
    if (type != XQ_ITEM_ELEMENT)
    {
        return false;
    }
    m_itemType = type;
    return true;
}

int XQFSetBlock::GetTotalNumItems() const
{
    // A stated total wins over the sum of the records.
    if (m_totalNumItems > 0)
    {
        return m_totalNumItems;
    }
    // After the parse the records exist but their items are not loaded, so a sum would be
    // misleading. INT_MAX stands for a total that is not known yet.
    if (IsParsed() && !IsRead())
    {
        return INT_MAX;
    }
    // The sum is 64 bits wide and capped at the end, as several large records can together exceed
    // an int.
    int64_t sum = 0;
    for (int i = 0; i < m_records.GetSize(); ++i)
    {
        sum += m_records[i]->m_items.GetNumItems();
    }
    return sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

// Appends the record as it is, without looking for another with the same block ID. The block then
// owns it and deletes it in DeleteRecords; a null record is refused.
bool XQFSetBlock::AddBlockItems(XQFSetBlockItems* items)
{
    if (!items)
    {
        return false;
    }
    m_records.Add(items);
    return true;
}

// Appends to the first record with this block ID, or to a new one at the end of the list. With n =
// 0 the record is still made, and only then may items be null.
bool XQFSetBlock::AddItems(int const* items, int n, int blockID)
{
    if (n < 0 || (!items && n > 0))
    {
        return false;
    }
    XQFSetBlockItems* record = nullptr;
    for (int i = 0; i < m_records.GetSize() && !record; ++i)
    {
        if (m_records[i]->m_blockID == blockID)
        {
            record = m_records[i];
        }
    }
    if (!record)
    {
        record = new XQFSetBlockItems;
        record->m_blockID = blockID;
        m_records.Add(record);
    }
    if (n > 0)
    {
        record->m_items.AddGrow(items, n);
    }
    return true;
}

bool XQFSetBlock::AddItem(int item, int blockID)
{
    return AddItems(&item, 1, blockID);
}

bool XQFSetBlock::ParseBlock()
{
    // Either form starts from an empty list, so that parsing again does not append to the records
    // of the previous parse.
    bool const ok = XQFParseBlockForms(
        *this, [this] { DeleteRecords(); return ParseText(); }, [this] { DeleteRecords(); return ParseBinary(); });
    SetParsed(ok || IsParsed());
    return ok;
}

// Makes a record for each %BLOCK line and counts the data lines below it without decoding them.
// For example, "%BLOCK #3" followed by five data lines gives a record with block ID 3 and a line
// count of 5, which ReadText uses as the array size. Directives not named here are passed over.
bool XQFSetBlock::ParseText()
{
    XQFParser* parser = GetParser();
    XQString line;
    for (;;)
    {
        XQFBlockLine const got = XQFNextBlockLine(*parser, &line);
        if (got != XQFBlockLine::Line)
        {
            return got == XQFBlockLine::End;
        }
        wchar_t const* text = ~line;
        if (text[0] != L'%')
        {
            if (m_records.GetSize() == 0)
            {
                return Error("SetBlock has data before the first %BLOCK identifier.", ZRF_CODE_LOCATION);
            }
            XQFSetBlockItems* record = m_records[m_records.GetSize() - 1];
            // Checked before the increment, which would overflow the int.
            if (record->m_itemLineCount == INT_MAX)
            {
                return Error("Too many items.", ZRF_CODE_LOCATION);
            }
            ++record->m_itemLineCount;
            continue;
        }
        if (XQFFirstWordIs(text, "%NAME"))
        {
            m_name = GetString(line);
        }
        else if (XQFFirstWordIs(text, "%SET_ID"))
        {
            m_setID = XQFDirectiveInt(text);
        }
        else if (XQFFirstWordIs(text, "%GEOMETRY_ID"))
        {
            m_geometryID = XQFDirectiveInt(text);
        }
        else if (XQFFirstWordIs(text, "%TOTAL_NUM_ITEMS"))
        {
            m_totalNumItems = XQFDirectiveInt(text);
            if (m_totalNumItems < 0)
            {
                return Error("Illegal total number of items.", ZRF_CODE_LOCATION);
            }
        }
        else if (XQFFirstWordIs(text, "%ELEMENT_SET"))
        {
            m_itemType = XQ_ITEM_ELEMENT;
        }
        else if (XQFFirstWordIs(text, "%MAP_ITEM_IDS"))
        {
            // The later of the two mapping lines wins. The flag decides whether ReadBlock shifts
            // the values and whether the writers shift them back.
            m_itemsAsIDs = true;
        }
        else if (XQFFirstWordIs(text, "%MAP_ITEM_INDICES"))
        {
            m_itemsAsIDs = false;
        }
        else if (XQFFirstWordIs(text, "%BLOCK"))
        {
            XQFSetBlockItems* record = new XQFSetBlockItems;
            record->m_blockID = GetID(line);
            m_records.Add(record);
        }
    }
}

// Takes the header fields, then walks the section, keeping each record's block ID and jumping over
// its items, which ReadBinary loads later. If the walk fails, the records made so far are deleted,
// so no partial list remains.
bool XQFSetBlock::ParseBinary()
{
    XQFParser* parser = GetParser();
    XQFSetBlockHeader header;
    XQString name;
    parser->SetBytesRead(0);
    if (!parser->ReadOneInt(&header.m_headerSize) || !parser->ReadOneInt(&header.m_dataSize) ||
        !ValidateHeaderSize(header.m_headerSize, 112) || !parser->ReadOneInt(&header.m_setID) ||
        !parser->ReadC80AsString(&name) || !parser->ReadOneInt(&header.m_itemType) ||
        !parser->ReadOneInt(&header.m_itemsAsIDs) || !parser->ReadOneInt(&header.m_numBlocks) ||
        !parser->ReadOneInt(&header.m_geometryID) || !parser->ReadOneInt(&header.m_totalNumItems) ||
        !SkipRestOfHeader(header.m_headerSize))
    {
        return false;
    }
    m_name = name.AsTrimmed();
    m_setID = header.m_setID;
    m_itemType = static_cast<XQItemType>(header.m_itemType);
    m_itemsAsIDs = header.m_itemsAsIDs != 0;
    m_geometryID = header.m_geometryID;
    if (header.m_numBlocks < 0 || header.m_totalNumItems < 0)
    {
        return Error("Illegal number of items.", ZRF_CODE_LOCATION);
    }
    m_totalNumItems = header.m_totalNumItems;
    // The records' block IDs are needed without the items: the section is opened already while parsing.
    // The stated total need not match the records: the header does not bound the section.
    if (!parser->StartReadDataBlock(header.m_dataSize, nullptr, XQF_SECTION_SIZE_OPEN))
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Error reading start of data block"));
        return false;
    }
    SetDataSectionSize(header.m_dataSize);
    // Each record needs at least its 12-byte header, so 1000 blocks need 12000 bytes. Testing this
    // first stops an excessive count before any record is made; the 64-bit product cannot
    // overflow.
    bool ok = parser->HasReadBytes(static_cast<int64_t>(header.m_numBlocks) * 12);
    if (!ok)
    {
        Error("The number of item blocks exceeds the data section.", ZRF_CODE_LOCATION);
    }
    for (int i = 0; ok && i < header.m_numBlocks; ++i)
    {
        XQFSetBlockSubHeader sub;
        parser->SetBytesRead(0);
        ok = parser->ReadOneInt(&sub.m_size) && ValidateHeaderSize(sub.m_size, 12) && parser->ReadOneInt(&sub.m_blockID) &&
             parser->ReadOneInt(&sub.m_numItems) && SkipRestOfHeader(sub.m_size);
        // An item takes 4 bytes, so with 40 bytes left at most 10 items pass. The product is 64
        // bits wide so that a huge count does not overflow before the comparison.
        if (ok && (sub.m_numItems < 0 || static_cast<int64_t>(sub.m_numItems) * 4 > parser->GetRemainingReadBytes()))
        {
            ok = Error("Illegal number of items.", ZRF_CODE_LOCATION);
        }
        if (ok)
        {
            XQFSetBlockItems* record = new XQFSetBlockItems;
            record->m_blockID = sub.m_blockID;
            m_records.Add(record);
            ok = parser->SeekForward(sub.m_numItems * 4);
        }
    }
    // The loop ends through ok and not through a return, so the section is closed after a failure
    // too.
    parser->FinishReadDataBlock();
    if (!ok)
    {
        DeleteRecords();
    }
    return ok;
}

// Loads the items into the records made by the parse, which must have succeeded before. A second
// call returns at once while the block is read; after a failure the items are freed and the block
// stays unread.
bool XQFSetBlock::ReadBlock()
{
    if (IsRead())
    {
        return true;
    }
    XQFParser* parser = GetParser();
    if (!parser || !IsParsed() || !GotoBlockStart())
    {
        return false;
    }
    FreeItems();
    // Without records there is nothing to load, and the block counts as read.
    if (m_records.GetSize() == 0)
    {
        SetRead(true);
        return true;
    }
    bool ok = parser->IsAsciiFile() ? ReadText() : ReadBinary();
    // Positions 1, 5, 9 in the file become 0, 4, 8 in memory. Each array is checked in full before
    // it is shifted, as a value below 1 would become a negative position. IDs are left alone.
    if (ok && !m_itemsAsIDs)
    {
        for (int i = 0; ok && i < m_records.GetSize(); ++i)
        {
            XQIntArray& items = m_records[i]->m_items;
            int const* values = items.GetData();
            for (int k = 0; ok && k < items.GetNumItems(); ++k)
            {
                ok = values[k] >= 1;
            }
            if (!ok)
            {
                ZRF_LOG_ERROR(GetLogger(), zrf::String("Inconsistent data. Illegal one based indices"));
            }
            else
            {
                items.Offset(-1);
            }
        }
    }
    if (!ok)
    {
        // When a later record fails, earlier ones may already be shifted, so all items go rather
        // than a mix of both forms.
        FreeItems();
        return false;
    }
    SetRead(true);
    return true;
}

// Goes over the block's lines a second time: the first %BLOCK line fills the first record, the
// next one the second, and so on. The other directives were taken by the parse and are passed
// over.
bool XQFSetBlock::ReadText()
{
    XQFParser* parser = GetParser();
    int current = -1;
    XQString line;
    for (;;)
    {
        XQFBlockLine const got = XQFNextBlockLine(*parser, &line);
        if (got != XQFBlockLine::Line)
        {
            return got == XQFBlockLine::End;
        }
        wchar_t const* text = ~line;
        if (text[0] == L'%')
        {
            if (XQFFirstWordIs(text, "%BLOCK"))
            {
                // With two records, a third %BLOCK line finds current at 1 and fails here instead
                // of indexing past the list.
                if (current + 1 >= m_records.GetSize())
                {
                    return Error("More item blocks than found when parsing the block.", ZRF_CODE_LOCATION);
                }
                XQFSetBlockItems* record = m_records[++current];
                record->m_blockID = GetID(line);
                record->m_items.Alloc(record->m_itemLineCount, -1, false);
            }
            continue;
        }
        if (current < 0)
        {
            return Error("SetBlock has data before the first %BLOCK identifier.", ZRF_CODE_LOCATION);
        }
        XQIntArray& items = m_records[current]->m_items;
        // A data line gives one item, so the line count of the parse is also the item count. Lines
        // beyond the allocated room are dropped rather than growing the array.
        if (items.GetNumItems() < items.GetNumAllocated())
        {
            int value = 0;
            wchar_t const* p = text;
            XQFScanInt(p, &value);
            items.Add(value);
        }
    }
}

// Walks the section as ParseBinary does, but loads the items, pairing record headers and records
// by index. A failure can leave some records filled; ReadBlock then frees them.
bool XQFSetBlock::ReadBinary()
{
    XQFParser* parser = GetParser();
    if (!SkipHeader())
    {
        return false;
    }
    if (!parser->StartReadDataBlock(GetDataSectionSize(), nullptr, XQF_SECTION_SIZE_OPEN))
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Error reading start of data block"));
        return false;
    }
    bool ok = true;
    for (int i = 0; ok && i < m_records.GetSize(); ++i)
    {
        XQFSetBlockSubHeader sub;
        parser->SetBytesRead(0);
        ok = parser->ReadOneInt(&sub.m_size) && ValidateHeaderSize(sub.m_size, 12) && parser->ReadOneInt(&sub.m_blockID) &&
             parser->ReadOneInt(&sub.m_numItems) && SkipRestOfHeader(sub.m_size);
        // The count is checked again in this pass because it sizes both the view and the
        // allocation below.
        if (ok && (sub.m_numItems < 0 || static_cast<int64_t>(sub.m_numItems) * 4 > parser->GetRemainingReadBytes()))
        {
            ok = Error("Illegal number of items.", ZRF_CODE_LOCATION);
        }
        if (!ok)
        {
            break;
        }
        XQFSetBlockItems* record = m_records[i];
        record->m_blockID = sub.m_blockID;
        if (sub.m_numItems > 0)
        {
            unsigned char const* view = parser->ReadView(static_cast<int64_t>(sub.m_numItems) * 4);
            ok = view != nullptr;
            if (ok)
            {
                // The array gets its full length at once, as the values are stored by index and
                // not appended as in ReadText.
                record->m_items.Alloc(sub.m_numItems, -1, true);
                int* out = record->m_items.GetData();
                bool const swap = parser->IsSwapped();
                for (int k = 0; k < sub.m_numItems; ++k)
                {
                    // The view shows the bytes in the file's order, so each value is swapped while
                    // it is loaded when that order differs.
                    out[k] = swap ? XQFLoadInt<true>(view + 4 * k) : XQFLoadInt<false>(view + 4 * k);
                }
            }
        }
    }
    parser->FinishReadDataBlock();
    return ok;
}

// Clears the read state together with the items, so that the next ReadBlock loads them again
// instead of returning early.
void XQFSetBlock::FreeBlock()
{
    FreeItems();
    SetRead(false);
}

// Refuses a block without records, and illegal positions, before WriteHeader is called, so these
// failures write nothing.
bool XQFSetBlock::WriteBlock()
{
    XQFParser* parser = GetParser();
    if (!parser)
    {
        return false;
    }
    if (m_records.GetSize() == 0)
    {
        return Error("No item blocks in block", ZRF_CODE_LOCATION);
    }
    if (!m_itemsAsIDs)
    {
        // Positions are written 1-based.
        for (int i = 0; i < m_records.GetSize(); ++i)
        {
            XQIntArray const& items = m_records[i]->m_items;
            for (int k = 0; k < items.GetNumItems(); ++k)
            {
                // INT_MAX has no one-based form in an int, and a negative position would go out as
                // 0 or less, which ReadBlock rejects.
                if (items[k] < 0 || items[k] == INT_MAX)
                {
                    return Error("Illegal element position in set.", ZRF_CODE_LOCATION);
                }
            }
        }
    }
    if (!WriteHeader())
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    return parser->IsAsciiFile() ? WriteText() : WriteBinary();
}

bool XQFSetBlock::WriteText()
{
    XQFParser* parser = GetParser();
    // A blank name or a negative ID skips its line and counts as success, while the first failed
    // write ends the chain.
    bool ok = (m_name.IsBlank() || parser->WriteLineForm(L"%%NAME \"%ls\"", ~m_name)) &&
              (m_setID < 0 || parser->WriteLineForm(L"%%SET_ID %d", m_setID)) &&
              (m_geometryID < 0 || parser->WriteLineForm(L"%%GEOMETRY_ID %d", m_geometryID)) &&
              parser->WriteLineForm(L"%%TOTAL_NUM_ITEMS %d", GetTotalNumItems()) &&
              parser->WriteLine(XQString(L"%ELEMENT_SET")) &&
              parser->WriteLine(XQString(m_itemsAsIDs ? L"%MAP_ITEM_IDS" : L"%MAP_ITEM_INDICES"));
    // Reverses the shift of ReadBlock: position 0 goes out as 1, an ID as it is.
    int const offset = m_itemsAsIDs ? 0 : 1;
    for (int i = 0; ok && i < m_records.GetSize(); ++i)
    {
        XQFSetBlockItems const* record = m_records[i];
        ok = parser->WriteLineForm(L"%%BLOCK #%d", record->m_blockID);
        for (int k = 0; ok && k < record->m_items.GetNumItems(); ++k)
        {
            ok = parser->WriteLineForm(L"%d", record->m_items[k] + offset);
        }
    }
    return ok && WriteEOB();
}

// Prepares the data section before the header, because the header states the stored size, which
// FinishWriteDataBlock gives. The header is then written, and WriteDataBlock puts the section
// after it.
bool XQFSetBlock::WriteBinary()
{
    XQFParser* parser = GetParser();
    int64_t size = 0;
    for (int i = 0; i < m_records.GetSize(); ++i)
    {
        // A record takes 12 bytes and 4 per item: two records with 3 and 0 items make 24 + 12 = 36
        // bytes.
        size += 12 + 4 * static_cast<int64_t>(m_records[i]->m_items.GetNumItems());
    }
    // Tested on the 64-bit sum, before the cast to int below.
    if (size > XQF_MAX_SECTION_SIZE)
    {
        return Error("Too many items for one block.", ZRF_CODE_LOCATION);
    }
    if (!parser->StartWriteDataBlock(static_cast<int>(size)))
    {
        return false;
    }
    int const offset = m_itemsAsIDs ? 0 : 1;
    std::vector<int> staged;
    bool ok = true;
    for (int i = 0; ok && i < m_records.GetSize(); ++i)
    {
        XQFSetBlockItems const* record = m_records[i];
        int const n = record->m_items.GetNumItems();
        ok = parser->Write(12) && parser->Write(record->m_blockID) && parser->Write(n);
        if (ok && offset == 0)
        {
            ok = parser->WriteInts(record->m_items.GetData(), n);
        }
        else if (ok)
        {
            // The shift is made in a copy, so the items in memory stay zero-based. Adding 1 cannot
            // overflow, as WriteBlock has refused INT_MAX.
            staged.assign(record->m_items.GetData(), record->m_items.GetData() + n);
            for (int& item : staged)
            {
                item += offset;
            }
            ok = parser->WriteInts(staged.data(), n);
        }
    }
    int dataSize = 0;
    // Reached even when a record failed to write, so that the section started above is finished;
    // ok carries that failure on to the check below.
    if (!parser->FinishWriteDataBlock(&dataSize))
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    XQFSetBlockHeader header;
    // The fields go out in the order in which ParseBinary reads them, with the size from
    // FinishWriteDataBlock and not the sum computed above. The name is cut to 79 characters for
    // its 80-byte field.
    ok = ok && parser->Write(header.m_headerSize) && parser->Write(dataSize) && parser->Write(m_setID) &&
         parser->WriteC80(m_name.Left(79)) && parser->Write(static_cast<int>(m_itemType)) &&
         parser->Write(m_itemsAsIDs ? 1 : 0) && parser->Write(m_records.GetSize()) && parser->Write(m_geometryID) &&
         parser->Write(GetTotalNumItems());
    if (!ok)
    {
        parser->WriteDataBlock();
        return false;
    }
    if (!parser->WriteDataBlock())
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    return WriteEOB();
}

/*
 * Loads the display attributes of the parts in two passes. ParseBlock reads the header, checks
 * that the announced record count is plausible and skips the data, so that ReadBlock can return
 * later to the block start and fill m_records. ReadBlock relies on the count ParseBlock stored.
 * GetAttributes hands out pointers into m_records, which FreeBlock invalidates.
 */
#include "LibUnstructGrid/XqfReader/XQFPartAttributesBlock.h"

#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <cstdint>

namespace
{

constexpr char const* PART_ATTRIBUTES_ASCII_MESSAGE = "ASCII version of Part Attributes Block is not implemented yet.";
constexpr int PART_ATTRIBUTES_RECORD_SIZE = 220;

} // namespace

XQFPartAttributesBlock::XQFPartAttributesBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_numRecords(0)
{
    SetType(XQF_PARTATTRIBUTES);
}

XQFPartAttributesBlock::~XQFPartAttributesBlock() = default;

bool XQFPartAttributesBlock::ParseBlock()
{
    XQFPartAttributesHeader header;
    if (!XQFOlderSettings::ParseHeader(*this, PART_ATTRIBUTES_ASCII_MESSAGE, header.m_headerSize, &header.m_numRecords,
                                       1, &header.m_dataSize))
    {
        return false;
    }
    // A compressed section holds more bytes than it stores; its records are checked when it is read.
    int64_t const available = GetParser()->IsCompressedFile() ? INT64_MAX : header.m_dataSize;
    // The product is taken in 64 bits because the count comes from the file: from 9761290 records
    // on, 220 bytes apiece exceed an int.
    if (header.m_numRecords < 0 ||
        !XQFOlderSettings::CheckRecordBytes(*this, int64_t{header.m_numRecords} * PART_ATTRIBUTES_RECORD_SIZE, available))
    {
        // A negative count short-circuits the byte check, which would have logged the message
        // itself, so it is logged here instead.
        return header.m_numRecords < 0 ? XQFOlderSettings::Fail("Illegal number of records.") : false;
    }
    if (!SkipDataSection(header.m_dataSize))
    {
        return false;
    }
    // The count is stored after the checks have passed, so a failed parse leaves the previous one
    // in place.
    m_numRecords = header.m_numRecords;
    SetParsed(true);
    return true;
}

bool XQFPartAttributesBlock::ReadBlock()
{
    if (IsRead())
    {
        return true;
    }
    int bytes = 0;
    // Every record has exactly the record size: the section holds them and nothing more.
    if (!XQFOlderSettings::StartRecords(*this, PART_ATTRIBUTES_ASCII_MESSAGE, &bytes,
                                        int64_t{m_numRecords} * PART_ATTRIBUTES_RECORD_SIZE))
    {
        return false;
    }
    XQFParser& parser = *GetParser();
    // Checked again before allocating, now against the section's real size; for a compressed file
    // ParseBlock had no usable limit.
    bool ok = XQFOlderSettings::CheckRecordBytes(*this, int64_t{m_numRecords} * PART_ATTRIBUTES_RECORD_SIZE, bytes);
    if (ok)
    {
        m_records.assign(static_cast<size_t>(m_numRecords), XQFPartAttributes());
    }
    for (int i = 0; ok && i < m_numRecords; ++i)
    {
        XQFPartAttributes& record = m_records[static_cast<size_t>(i)];
        int size = 0;
        ok = XQFOlderSettings::ReadRecordSize(parser, &size);
        if (ok && size != PART_ATTRIBUTES_RECORD_SIZE)
        {
            ok = XQFOlderSettings::Fail("Wrong size of Part Attributes struct");
        }
        ok = ok && XQFOlderSettings::ReadRecordFields(parser, record, size, size);
    }
    // Failures in the loop clear ok instead of returning, so the opened section is finished on
    // both outcomes.
    parser.FinishReadDataBlock();
    if (!ok)
    {
        m_records.clear();
        return false;
    }
    SetRead(true);
    return true;
}

bool XQFPartAttributesBlock::WriteBlock()
{
    return XQFOlderSettings::Fail("XQFPartAttributesBlock::WriteBlock, not implemented yet");
}

void XQFPartAttributesBlock::FreeBlock()
{
    std::vector<XQFPartAttributes>().swap(m_records);
    SetRead(false);
}

XQFPartAttributes const* XQFPartAttributesBlock::GetAttributes(int i) const
{
    // The count outlives FreeBlock and a failed read, so the index is also checked against the
    // records actually held.
    return i >= 0 && i < m_numRecords && static_cast<size_t>(i) < m_records.size() ? &m_records[static_cast<size_t>(i)]
                                                                                   : nullptr;
}

/*
 * Reads a settings section whose records carry a size word but no kind, so their meaning follows
 * from their order: the optional Lumarq record, the scalar records, the vector records, then a
 * plot record. ParseBlock takes the flag and counts from the header and skips the data; ReadBlock
 * later walks the section guided by those counts. Size words let longer records pass, with the
 * surplus skipped. The getters give null until ReadBlock has succeeded and again after FreeBlock.
 */
#include "LibUnstructGrid/XqfReader/XQFSettingsBlock.h"

#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace
{

constexpr char const* SETTINGS_ASCII_MESSAGE = "ASCII version of Lumarq Settings Block is not implemented yet.";
constexpr int SETTINGS_VECTOR_SIZE = 72;
constexpr int SETTINGS_PLOT_SIZE = 428;

// Smallest bytes the records announced by the counts take.
int64_t SettingsMinimumBytes(bool lumarq, int numScalar, int numVector)
{
    // With the Lumarq flag set, 2 scalar records and 1 vector record this gives 948 + 2 * 24 + 72
    // = 1068 bytes. The plot record is not counted, as a short one is tolerated when reading.
    return (lumarq ? XQFLumarqSettings::MINIMUM_SIZE : 0) + int64_t{numScalar} * XQFScalarSettings::MINIMUM_SIZE +
           int64_t{numVector} * SETTINGS_VECTOR_SIZE;
}

} // namespace

XQFSettingsBlock::XQFSettingsBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_hasLumarqSettings(false)
    , m_numScalar(0)
    , m_numVector(0)
    , m_numPlot(0)
{
    SetType(XQF_SETTINGS);
}

XQFSettingsBlock::~XQFSettingsBlock() = default;

bool XQFSettingsBlock::ParseBlock()
{
    XQFSettingsHeader header;
    // Receives the header words after the two sizes: Lumarq flag, scalar count, vector count and
    // plot count. With the sizes they make up the 24 bytes of the minimum header.
    int words[4] = {0, 0, 0, 0};
    if (!XQFOlderSettings::ParseHeader(*this, SETTINGS_ASCII_MESSAGE, header.m_headerSize, words, 4,
                                       &header.m_dataSize))
    {
        return false;
    }
    bool const lumarq = words[0] != 0;
    // Negative counts must be refused before the byte check, where they would lower the required
    // total and could hide an excessive other count.
    if (words[1] < 0 || words[2] < 0 || words[3] < 0)
    {
        return XQFOlderSettings::Fail("Illegal number of records.");
    }
    // A compressed section holds more bytes than it stores; its records are checked when it is read.
    int64_t const available = GetParser()->IsCompressedFile() ? INT64_MAX : header.m_dataSize;
    if (!XQFOlderSettings::CheckRecordBytes(*this, SettingsMinimumBytes(lumarq, words[1], words[2]), available) ||
        !SkipDataSection(header.m_dataSize))
    {
        return false;
    }
    m_hasLumarqSettings = lumarq;
    m_numScalar = words[1];
    m_numVector = words[2];
    m_numPlot = words[3];
    SetParsed(true);
    return true;
}

bool XQFSettingsBlock::ReadLumarqSettings(XQFParser& parser)
{
    int size = 0;
    if (!XQFOlderSettings::ReadRecordSize(parser, &size))
    {
        return false;
    }
    if (size < XQFLumarqSettings::MINIMUM_SIZE)
    {
        return XQFOlderSettings::Fail("Wrong size of Lumarq Settings struct.");
    }
    // Fields from offset 948 on are read while the record holds them.
    int const limit = std::min(size, XQFLumarqSettings::FULL_SIZE);
    // Starts again from the initialisers, so that fields missing from a shorter record read as
    // undefined and not as values of an earlier read. A 948-byte record, for example, leaves
    // m_meshFactor at FLT_MAX.
    m_lumarq = XQFLumarqSettings();
    m_lumarq.m_size = size;
    return XQFOlderSettings::ReadRecordFields(parser, m_lumarq, limit, size);
}

bool XQFSettingsBlock::ReadBlock()
{
    if (IsRead())
    {
        return true;
    }
    int bytes = 0;
    // Records may be longer than the fields this reader knows: the header does not bound the section.
    if (!XQFOlderSettings::StartRecords(*this, SETTINGS_ASCII_MESSAGE, &bytes, XQF_SECTION_SIZE_OPEN))
    {
        return false;
    }
    XQFParser& parser = *GetParser();
    // Precedes the allocations below, so that counts the section cannot hold do not size the
    // vectors.
    bool ok = XQFOlderSettings::CheckRecordBytes(*this, SettingsMinimumBytes(m_hasLumarqSettings, m_numScalar, m_numVector),
                                                 bytes);
    if (ok)
    {
        m_scalar.assign(static_cast<size_t>(m_numScalar), XQFScalarSettings());
        m_vector.assign(static_cast<size_t>(m_numVector), XQFVectorSettings());
    }
    if (ok && m_hasLumarqSettings)
    {
        ok = ReadLumarqSettings(parser);
    }
    for (int i = 0; ok && i < m_numScalar; ++i)
    {
        XQFScalarSettings& record = m_scalar[static_cast<size_t>(i)];
        int size = 0;
        ok = XQFOlderSettings::ReadRecordSize(parser, &size);
        if (ok && size < XQFScalarSettings::MINIMUM_SIZE)
        {
            ok = XQFOlderSettings::Fail("Wrong size of Scalar Settings struct.");
        }
        // A record of 24 to 27 bytes holds only the fields that lie wholly inside its size.
        ok = ok && XQFOlderSettings::ReadRecordFields(parser, record, size - 3, size);
        // The field reader starts at offset 4, after the size word, so the size is stored by hand.
        record.m_size = size;
    }
    for (int i = 0; ok && i < m_numVector; ++i)
    {
        XQFVectorSettings& record = m_vector[static_cast<size_t>(i)];
        int size = 0;
        ok = XQFOlderSettings::ReadRecordSize(parser, &size);
        if (ok && size < SETTINGS_VECTOR_SIZE)
        {
            ok = XQFOlderSettings::Fail("Wrong size of Vector Settings struct.");
        }
        // The end is fixed at 72, the bytes of the known fields; a record of 80 bytes has its last
        // 8 skipped.
        ok = ok && XQFOlderSettings::ReadRecordFields(parser, record, SETTINGS_VECTOR_SIZE, size);
        record.m_size = size;
    }
    // A single plot record is read, whatever the count. One shorter than 428 bytes is no error:
    // its fields stay unread, and as nothing is read after it the rest need not be skipped.
    if (ok && m_numPlot > 0)
    {
        int size = 0;
        ok = XQFOlderSettings::ReadRecordSize(parser, &size);
        if (ok && size >= SETTINGS_PLOT_SIZE)
        {
            m_plot = XQFPlotSettings();
            m_plot.m_size = size;
            ok = XQFOlderSettings::ReadRecordFields(parser, m_plot, SETTINGS_PLOT_SIZE, size);
        }
    }
    parser.FinishReadDataBlock();
    if (!ok)
    {
        // The Lumarq and plot records may be partly filled by now, but their getters test IsRead
        // and keep them hidden.
        m_scalar.clear();
        m_vector.clear();
        return false;
    }
    SetRead(true);
    return true;
}

bool XQFSettingsBlock::WriteBlock()
{
    return XQFOlderSettings::Fail("XQFSettingsBlock::WriteBlock, not implemented yet.");
}

int XQFSettingsBlock::GetSize()
{
    // The counts come from the file: their sum is taken in 64 bits and stops at the largest int.
    int64_t const total = int64_t{m_hasLumarqSettings ? 1 : 0} + m_numScalar + m_numVector;
    // Two counts of 2000000000 add up to 4000000000, which is returned as 2147483647.
    return total > INT_MAX ? INT_MAX : static_cast<int>(total);
}

void XQFSettingsBlock::FreeBlock()
{
    // Swapping with an empty temporary gives the memory back, which clear() need not do. Resetting
    // the read flag lets ReadBlock load the records again.
    std::vector<XQFScalarSettings>().swap(m_scalar);
    std::vector<XQFVectorSettings>().swap(m_vector);
    SetRead(false);
}

XQFLumarqSettings const* XQFSettingsBlock::GetLumarqSettings() const
{
    return IsRead() && m_hasLumarqSettings ? &m_lumarq : nullptr;
}

XQFScalarSettings const* XQFSettingsBlock::GetScalarSettings(int i) const
{
    // IsRead has to come first: the count is known from ParseBlock on, while the vector is filled
    // by ReadBlock and emptied by FreeBlock.
    return IsRead() && i >= 0 && i < m_numScalar ? &m_scalar[static_cast<size_t>(i)] : nullptr;
}

XQFVectorSettings const* XQFSettingsBlock::GetVectorSettings(int i) const
{
    return IsRead() && i >= 0 && i < m_numVector ? &m_vector[static_cast<size_t>(i)] : nullptr;
}

XQFPlotSettings const* XQFSettingsBlock::GetPlotSettings() const
{
    return IsRead() && m_numPlot > 0 ? &m_plot : nullptr;
}

/*
 * Handles a list of direction vectors in two passes: parsing finds and checks how many there are,
 * and reading goes back to the block start and loads them into one array. The write takes its
 * count from that array and not from the parsed number, so vectors set in memory can be written
 * without a parse. Both passes branch on whether the file is text or binary.
 */
#include "LibUnstructGrid/Xqf/XQFDirections.h"

#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"

#include <climits>

XQFDirections::XQFDirections(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_numDirections(0)
{
    SetType(XQF_DIRECTIONS);
}

XQFDirections::~XQFDirections() = default;

bool XQFDirections::ParseBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !SetBlockStart())
    {
        return false;
    }
    // Text lines are counted by increments below, so a repeated parse has to start again from
    // zero.
    m_numDirections = 0;
    if (!parser->IsAsciiFile())
    {
        XQFDirectionsHeader header;
        // The byte counter restarts before the header size is read, which lets SkipRestOfHeader
        // work out how much of a longer header is still ahead.
        parser->SetBytesRead(0);
        if (!parser->ReadOneInt(&header.m_headerSize) || !parser->ReadOneInt(&header.m_dataSize) ||
            !ValidateHeaderSize(header.m_headerSize, 12) || !parser->ReadOneInt(&header.m_numDirections) ||
            !SkipRestOfHeader(header.m_headerSize))
        {
            return false;
        }
        // A direction takes 12 bytes, so 10 directions need a section of at least 120. The stored
        // size of a compressed file may well be smaller than that, so there the test is left to
        // the read. The product is formed in 64 bits to keep a large count from overflowing.
        if (header.m_numDirections < 0 ||
            (!parser->IsCompressedFile() && static_cast<int64_t>(header.m_numDirections) * 12 > header.m_dataSize))
        {
            return Error("Illegal number of directions.", ZRF_CODE_LOCATION);
        }
        if (!SkipDataSection(header.m_dataSize))
        {
            return false;
        }
        m_numDirections = header.m_numDirections;
        SetParsed(true);
        return true;
    }

    XQString line;
    XQFBlockLine got = XQFBlockLine::Line;
    while ((got = XQFNextBlockLine(*parser, &line)) == XQFBlockLine::Line)
    {
        wchar_t const* text = ~line;
        if (text[0] == L'%')
        {
            ZRF_LOG_WARNING(GetLogger(), zrf::String("Unknown Identifier found in directions block."));
            continue;
        }
        if (!parser->IsFastParsing() && XQFCountWords(text) != 3)
        {
            return Error("Error in Direction. \n3 values (x,y,z) must be provided on the first line.", ZRF_CODE_LOCATION);
        }
        if (m_numDirections == INT_MAX)
        {
            return Error("Too many directions.", ZRF_CODE_LOCATION);
        }
        ++m_numDirections;
    }
    if (got == XQFBlockLine::Failed)
    {
        return false;
    }
    SetParsed(true);
    return true;
}

bool XQFDirections::ReadBlock()
{
    if (IsRead())
    {
        return true;
    }
    XQFParser* parser = GetParser();
    if (!parser || !IsParsed())
    {
        return false;
    }
    // The array is emptied first, since text lines are appended and would otherwise follow the
    // vectors of an earlier load.
    m_directions.Free();
    if (m_numDirections == 0)
    {
        SetRead(true);
        return true;
    }
    if (!GotoBlockStart() || !SkipHeader())
    {
        return false;
    }
    if (parser->IsAsciiFile())
    {
        m_directions.Alloc(m_numDirections, -1, false);
        XQString line;
        for (;;)
        {
            if (!parser->ReadLine(&line))
            {
                m_directions.Free();
                return false;
            }
            wchar_t const* text = ~line;
            if (text[0] == L'\0')
            {
                break;
            }
            if (text[0] == L'*')
            {
                parser->SetPendingLine();
                break;
            }
            if (text[0] == L'%')
            {
                continue;
            }
            // Words that are missing leave their component at 0 and words after the third are
            // ignored, so a line "1 2" gives (1, 2, 0). Fast parsing lets such lines through
            // because it skips the word count.
            float xyz[3] = {0.0f, 0.0f, 0.0f};
            wchar_t const* begin = nullptr;
            wchar_t const* end = nullptr;
            for (int k = 0; k < 3 && XQFNextWord(text, &begin, &end); ++k)
            {
                xyz[k] = XQFWordToFloat(begin, end, 0.0f);
            }
            m_directions.AddGrow(XQVector(xyz[0], xyz[1], xyz[2]));
        }
        SetRead(true);
        return true;
    }

    int bytes = 0;
    // The section holds the directions, three floats each, and nothing more.
    if (!parser->StartReadDataBlock(GetDataSectionSize(), &bytes, static_cast<int64_t>(m_numDirections) * 12))
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Error reading start of data block"));
        return false;
    }
    // The bytes delivered are compared with the need before the array is filled, and the data
    // block is finished on success and on failure alike before the result is looked at.
    bool const ok = static_cast<int64_t>(m_numDirections) * 12 <= bytes && ReadData(&m_directions, m_numDirections, nullptr);
    parser->FinishReadDataBlock();
    if (!ok)
    {
        m_directions.Free();
        return Error("Error reading directions", ZRF_CODE_LOCATION);
    }
    SetRead(true);
    return true;
}

bool XQFDirections::WriteBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !WriteHeader())
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    int const n = m_directions.GetNumItems();
    XQVector const* directions = m_directions.GetData();
    if (parser->IsAsciiFile())
    {
        for (int i = 0; i < n; ++i)
        {
            if (!parser->WriteLineForm(L"%f %f %f", directions[i].x, directions[i].y, directions[i].z))
            {
                return false;
            }
        }
        return WriteEOB();
    }
    if (static_cast<int64_t>(n) * 12 > XQF_MAX_SECTION_SIZE)
    {
        return Error("Too many directions for one block.", ZRF_CODE_LOCATION);
    }
    // The values go into a data block before the header is written, because the header holds the
    // stored size and that is known only once the block is finished. WriteDataBlock then puts the
    // section after the header.
    if (!parser->StartWriteDataBlock(n * 12))
    {
        return false;
    }
    // A failed write does not return at once: the data block that was started still has to be
    // finished, and the failure is reported together with the header's.
    bool ok = true;
    for (int i = 0; ok && i < n; ++i)
    {
        ok = parser->Write(directions[i]);
    }
    int dataSize = 0;
    if (!parser->FinishWriteDataBlock(&dataSize))
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    bool const headerOk = ok && parser->Write(12) && parser->Write(dataSize) && parser->Write(n);
    if (!parser->WriteDataBlock() || !headerOk)
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    return WriteEOB();
}

void XQFDirections::FreeBlock()
{
    SetRead(false);
}

void XQFDirections::SetNumDirections(int n)
{
    m_directions.Free();
    if (n > 0)
    {
        m_directions.Alloc(n, -1, true);
        m_directions.SetAllItemsZero();
    }
}

void XQFDirections::SetDirection(XQVector const& direction, int i)
{
    if (i >= 0 && i < m_directions.GetNumItems())
    {
        m_directions[i] = direction;
    }
}

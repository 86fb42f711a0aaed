/*
 * Loads, checks and writes one property ID per element of one element block, in text or binary
 * form. Loading takes two passes: parsing records the value count, the name and the element block
 * ID, and reading returns to the block start and fetches the values. In text form both passes
 * share one line walker that either counts or appends. The count from parsing sizes the array and
 * the expected section length in reading, so parsing has to come first. Verification compares that
 * count with the size of the element block.
 */
#include "LibUnstructGrid/Xqf/XQFElementPropertiesBlock.h"

#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"

#include <climits>

XQFElementPropertiesBlock::XQFElementPropertiesBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_numValues(0)
    , m_elementBlockID(-1)
{
    SetType(XQF_ELEMENTPROPERTIES);
}

XQFElementPropertiesBlock::~XQFElementPropertiesBlock() = default;

bool XQFElementPropertiesBlock::VerifyBlock()
{
    if (!IsParsed())
    {
        return Error("Element propeties block not parsed", ZRF_CODE_LOCATION);
    }
    // IDs of 0 and below count as unset. A new block starts at -1, so text without an %ELEMENTS
    // line leaves it there and fails here.
    if (m_elementBlockID <= 0)
    {
        return Error("No element block is specified in *ELEMENTPROPERTIES block.", ZRF_CODE_LOCATION);
    }
    XQFBlock* elements = GetParser() ? GetParser()->GetBlock(XQF_ELEMENTS, m_elementBlockID) : nullptr;
    if (!elements)
    {
        return Error(XQString::MakeForm("Element block (*ELEMENTS) with ID = %d not found in file", m_elementBlockID),
                     ZRF_CODE_LOCATION);
    }
    int const numElements = elements->GetSize();
    if (numElements != m_numValues)
    {
        return Error(XQString::MakeForm("Element block (*ELEMENTS) with ID = %d has got %d elements  while element "
                                        "properties block *ELEMENTPROPERTIES with ID = %d has got %d property IDs. "
                                        "These numbers must be equal.",
                                        m_elementBlockID, numElements, GetID(), m_numValues),
                     ZRF_CODE_LOCATION);
    }
    return true;
}

// Without an array the walk raises m_numValues, with one it appends and leaves the count alone, so
// both passes accept the same lines. Option lines are evaluated in each pass, so reading sets the
// name and element block ID from the file again. The result is true only when the block's end is
// reached.
bool XQFElementPropertiesBlock::WalkTextLines(XQIntArray* values)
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
        if (text[0] == L'%')
        {
            if (XQFFirstWordIs(text, "%NAME"))
            {
                m_name = GetString(line);
            }
            else if (XQFFirstWordIs(text, "%ELEMENTS"))
            {
                m_elementBlockID = XQFBlock::GetID(line);
            }
            continue;
        }
        int value = 0;
        // A line from which no integer can be scanned is passed over without an error, in both
        // passes alike.
        if (!XQFScanInt(text, &value))
        {
            continue;
        }
        if (values)
        {
            values->AddGrow(value);
        }
        else
        {
            if (m_numValues == INT_MAX)
            {
                return Error("Too many property IDs.", ZRF_CODE_LOCATION);
            }
            ++m_numValues;
        }
    }
}

bool XQFElementPropertiesBlock::ParseBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !SetBlockStart())
    {
        return false;
    }
    // The text walk counts upwards from here; without the reset a second parse of 5 values would
    // give 10.
    m_numValues = 0;
    if (parser->IsAsciiFile())
    {
        if (!WalkTextLines(nullptr))
        {
            return false;
        }
        SetParsed(true);
        return true;
    }

    XQFElementPropertiesBlockHeader header;
    parser->SetBytesRead(0);
    // The four ints and the name field add up to 4 * 4 + 80 = 96 bytes, the size the header is
    // checked against.
    if (!parser->ReadOneInt(&header.m_headerSize) || !parser->ReadOneInt(&header.m_dataSize) ||
        !ValidateHeaderSize(header.m_headerSize, 96))
    {
        return false;
    }
    XQString name;
    if (!parser->ReadOneInt(&header.m_numValues) || !parser->ReadOneInt(&header.m_elementBlockID) ||
        !parser->ReadC80AsString(&name) || !SkipRestOfHeader(header.m_headerSize))
    {
        return false;
    }
    // Each ID takes 4 bytes, so 100 IDs need a data size of at least 400. In a compressed file
    // m_dataSize is the stored length, which may rightly be smaller, so ReadBlock makes this check
    // there once the section is open.
    if (header.m_numValues < 0 ||
        (!parser->IsCompressedFile() && static_cast<int64_t>(header.m_numValues) * 4 > header.m_dataSize))
    {
        return Error("Illegal number of property IDs.", ZRF_CODE_LOCATION);
    }
    // The data section is passed over by its size: nothing is left open for the scan.
    if (!SkipDataSection(header.m_dataSize))
    {
        return false;
    }
    // The members are assigned only after the whole record has passed, so a failed parse keeps the
    // old name and element block ID.
    name.Trim();
    m_name = name;
    m_numValues = header.m_numValues;
    m_elementBlockID = header.m_elementBlockID;
    SetParsed(true);
    return true;
}

bool XQFElementPropertiesBlock::ReadBlock()
{
    if (IsRead())
    {
        return true;
    }
    XQFParser* parser = GetParser();
    if (!parser || !GotoBlockStart())
    {
        return false;
    }
    m_propertyIDs.Free();
    if (parser->IsAsciiFile())
    {
        // Room for the values the parsing pass counted: appending them never reallocates.
        if (m_numValues > 0)
        {
            m_propertyIDs.Alloc(m_numValues, -1, false);
        }
        if (!WalkTextLines(&m_propertyIDs))
        {
            m_propertyIDs.Free();
            return false;
        }
        SetRead(true);
        return true;
    }
    if (!SkipHeader())
    {
        return false;
    }
    int bytes = 0;
    // The section holds the property IDs and nothing more.
    if (!parser->StartReadDataBlock(GetDataSectionSize(), &bytes, static_cast<int64_t>(m_numValues) * 4))
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Error reading start of data block"));
        return false;
    }
    bool ok = true;
    if (m_numValues > 0)
    {
        ok = static_cast<int64_t>(m_numValues) * 4 <= bytes && ReadData(&m_propertyIDs, m_numValues);
    }
    // The section is closed before the result is looked at, so a failed read does not leave it
    // open either.
    parser->FinishReadDataBlock();
    if (!ok)
    {
        m_propertyIDs.Free();
        return Error("Error reading data block from file", ZRF_CODE_LOCATION);
    }
    SetRead(true);
    return true;
}

bool XQFElementPropertiesBlock::WriteBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !WriteHeader())
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    int const n = m_propertyIDs.GetNumItems();
    if (parser->IsAsciiFile())
    {
        if (!m_name.IsBlank() && !parser->WriteLineForm(L"%%NAME \"%ls\"", ~m_name))
        {
            return false;
        }
        if (m_elementBlockID > 0 && !parser->WriteLineForm(L"%%ELEMENTS #%d", m_elementBlockID))
        {
            return false;
        }
        int const* values = m_propertyIDs.GetData();
        for (int i = 0; i < n; ++i)
        {
            if (!parser->WriteLineForm(L"%d", values[i]))
            {
                return false;
            }
        }
        return parser->WriteLine(XQString(L"")) && WriteEOB();
    }

    // The product is formed in 64 bits because n * 4 is passed on as an int: 600,000,000 IDs would
    // need 2,400,000,000 bytes, more than an int holds.
    if (static_cast<int64_t>(n) * 4 > XQF_MAX_SECTION_SIZE)
    {
        return Error("Too many property IDs for one block.", ZRF_CODE_LOCATION);
    }
    // The section is built before the header is written, because the header carries the stored
    // size that FinishWriteDataBlock reports. WriteDataBlock comes after the header fields, giving
    // the order in which ParseBlock reads them.
    if (!parser->StartWriteDataBlock(n * 4))
    {
        return false;
    }
    bool const ok = parser->WriteInts(m_propertyIDs.GetData(), n);
    int dataSize = 0;
    if (!parser->FinishWriteDataBlock(&dataSize))
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    if (!ok)
    {
        parser->WriteDataBlock();
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    bool const headerOk = parser->Write(96) && parser->Write(dataSize) && parser->Write(n) &&
                          parser->Write(m_elementBlockID) && parser->WriteC80(m_name.Left(79));
    // WriteDataBlock stands first in the condition so that it is called even when a header field
    // could not be written.
    if (!parser->WriteDataBlock() || !headerOk)
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    return WriteEOB();
}

// The value count stays, so GetSize still answers and ReadBlock can size the array again. Clearing
// the read flag matters: ReadBlock would otherwise return at once with an empty array.
void XQFElementPropertiesBlock::FreeBlock()
{
    m_propertyIDs.Free();
    SetRead(false);
}

void XQFElementPropertiesBlock::SetPropertyIDs(XQIntArray const* ids)
{
    m_propertyIDs.Free();
    if (ids && ids->GetNumItems() > 0)
    {
        m_propertyIDs.CopyData(ids->GetData(), ids->GetNumItems(), 0);
    }
    m_numValues = m_propertyIDs.GetNumItems();
}

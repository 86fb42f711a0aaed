#include "LibUnstructGrid/Xqf/XQFTransformationResultBlock.h"

#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"
#include "LibUnstructGrid/Xqf/XQFNarrowFloat.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

namespace
{

// Number of matrix values in the file: x, y, z of the three axis columns and of the translation.
constexpr int NUM_VALUES = 12;

// Stores the 12 file values into the matrix and completes its fourth row.
void SetResultMatrixValues(XQMatrix4* matrix, float const* values)
{
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 3; ++row)
        {
            matrix->Set(row, column, values[3 * column + row]);
        }
        matrix->Set(3, column, column == 3 ? 1.0 : 0.0);
    }
}

} // namespace

XQFTransformationResultBlock::XQFTransformationResultBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_ifsBlockID(-1)
    , m_elementBlockID(-1)
{
    SetType(XQF_TRANSFORMATIONRESULT);
}

XQFTransformationResultBlock::~XQFTransformationResultBlock() = default;

XQString XQFTransformationResultBlock::GetBlockInfo()
{
    XQString info = XQFBlock::GetBlockInfo();
    info += XQString::MakeFormWide(L"\nIFS block ID: %d\nElement block ID: %d", m_ifsBlockID, m_elementBlockID);
    if (m_matrix)
    {
        XQMatrix4 const& m = *m_matrix;
        for (int row = 0; row < 4; ++row)
        {
            info += XQString::MakeFormWide(row == 0 ? L"\n %8.6f  %8.6f  %8.6f  %8.6f\n"
                                                    : (row < 3 ? L" %8.6f  %8.6f  %8.6f  %8.6f\n" : L" %8.6f  %8.6f  %8.6f  %8.6f"),
                                           m.Get(row, 0), m.Get(row, 1), m.Get(row, 2), m.Get(row, 3));
        }
    }
    return info;
}

bool XQFTransformationResultBlock::ParseBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !SetBlockStart())
    {
        return false;
    }
    if (!parser->IsAsciiFile())
    {
        XQFTransformationResultsHeader header;
        parser->SetBytesRead(0);
        if (!parser->ReadOneInt(&header.m_headerSize) || !parser->ReadOneInt(&header.m_dataSize) ||
            !ValidateHeaderSize(header.m_headerSize, 16) || !parser->ReadOneInt(&header.m_ifsBlockID) ||
            !parser->ReadOneInt(&header.m_elementBlockID) || !SkipRestOfHeader(header.m_headerSize))
        {
            return false;
        }
        if (header.m_dataSize < NUM_VALUES * 4)
        {
            return Error("The matrix data are missing.", ZRF_CODE_LOCATION);
        }
        // The matrix stays outside the compressed section layout: the data size is the plain byte count.
        if (!SkipDataSection(header.m_dataSize))
        {
            return false;
        }
        m_ifsBlockID = header.m_ifsBlockID;
        m_elementBlockID = header.m_elementBlockID;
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
            if (XQFFirstWordIs(text, "%IFS_BLOCK_ID"))
            {
                m_ifsBlockID = GetID(line);
            }
            else if (XQFFirstWordIs(text, "%ELEMENT_BLOCK_ID"))
            {
                m_elementBlockID = GetID(line);
            }
            else
            {
                ZRF_LOG_WARNING(GetLogger(), zrf::String("Unknown Identifier found in transformation result block."));
            }
            continue;
        }
        if (!parser->IsFastParsing() && XQFCountWords(text) != 3)
        {
            return Error("Error in matrix. \nEach line must contain 3 values.", ZRF_CODE_LOCATION);
        }
    }
    if (got == XQFBlockLine::Failed)
    {
        return false;
    }
    SetParsed(true);
    return true;
}

bool XQFTransformationResultBlock::ReadBlock()
{
    if (IsRead())
    {
        return true;
    }
    XQFParser* parser = GetParser();
    if (!parser || !IsParsed() || !GotoBlockStart() || !SkipHeader())
    {
        return false;
    }
    float values[NUM_VALUES] = {};
    if (parser->IsAsciiFile())
    {
        XQString line;
        for (int group = 0; group < 4; ++group)
        {
            if (!parser->ReadLine(&line))
            {
                return false;
            }
            wchar_t const* text = ~line;
            if (text[0] == L'\0' || text[0] == L'*')
            {
                return Error("Error in matrix. \nEach line must contain 3 values.", ZRF_CODE_LOCATION);
            }
            wchar_t const* begin = nullptr;
            wchar_t const* end = nullptr;
            for (int k = 0; k < 3; ++k)
            {
                values[3 * group + k] = XQFNextWord(text, &begin, &end) ? XQFWordToFloat(begin, end, 0.0f) : 0.0f;
            }
        }
    }
    else
    {
        for (int k = 0; k < NUM_VALUES; ++k)
        {
            if (!parser->ReadOneFloat(&values[k]))
            {
                return false;
            }
        }
    }
    if (!m_matrix)
    {
        m_matrix = std::make_unique<XQMatrix4>();
    }
    SetResultMatrixValues(m_matrix.get(), values);
    SetRead(true);
    return true;
}

bool XQFTransformationResultBlock::WriteBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || (m_ifsBlockID >= 0 && m_elementBlockID >= 0))
    {
        return false;
    }
    if (!m_matrix)
    {
        return Error("No matrix in block", ZRF_CODE_LOCATION);
    }
    if (!WriteHeader())
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    XQMatrix4 const& m = *m_matrix;
    if (parser->IsAsciiFile())
    {
        if (m_ifsBlockID >= 0 && !parser->WriteLineForm(L"%%IFS_BLOCK_ID #%d", m_ifsBlockID))
        {
            return false;
        }
        if (m_ifsBlockID < 0 && m_elementBlockID >= 0 && !parser->WriteLineForm(L"%%ELEMENT_BLOCK_ID #%d", m_elementBlockID))
        {
            return false;
        }
        for (int column = 0; column < 4; ++column)
        {
            if (!parser->WriteLineForm(L"%g %g %g", static_cast<double>(XQFNarrowToFloat(m.Get(0, column))),
                                       static_cast<double>(XQFNarrowToFloat(m.Get(1, column))),
                                       static_cast<double>(XQFNarrowToFloat(m.Get(2, column)))))
            {
                return false;
            }
        }
        return WriteEOB();
    }
    float values[NUM_VALUES];
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 3; ++row)
        {
            values[3 * column + row] = XQFNarrowToFloat(m.Get(row, column));
        }
    }
    XQFTransformationResultsHeader header;
    header.m_dataSize = NUM_VALUES * 4;
    header.m_ifsBlockID = m_ifsBlockID;
    header.m_elementBlockID = m_elementBlockID;
    return parser->Write(header.m_headerSize) && parser->Write(header.m_dataSize) && parser->Write(header.m_ifsBlockID) &&
           parser->Write(header.m_elementBlockID) && parser->WriteFloats(values, NUM_VALUES) && WriteEOB();
}

void XQFTransformationResultBlock::FreeBlock()
{
    m_matrix.reset();
    SetRead(false);
}

void XQFTransformationResultBlock::SetMatrix(XQMatrix4 const& matrix)
{
    if (!m_matrix)
    {
        m_matrix = std::make_unique<XQMatrix4>(matrix);
    }
    else
    {
        *m_matrix = matrix;
    }
}

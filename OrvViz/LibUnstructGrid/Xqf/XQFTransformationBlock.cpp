/*
 * Loads transformation matrices per step, in two lists: one for element blocks and one for indexed
 * face sets. Parsing validates the layout and fixes the step count and whether each matrix is
 * preceded by a block ID; reading then allocates that many steps and fills them from the text or
 * the binary form. Both readers rely on those two parse results, and the text reader has to open
 * steps by the same rule as the text parser. The matrix lists exist only between a successful read
 * and the next free or parse.
 */
#include "LibUnstructGrid/Xqf/XQFTransformationBlock.h"

#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFDirectiveScan.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFStepBlockBase.h"
#include "LibUnstructGrid/Xqf/XQFWordDecode.h"

#include <cfloat>
#include <climits>

namespace
{

// Stores 12 file values (three axis columns and the translation) into a matrix with the fourth row 0, 0, 0, 1.
void SetMatrixValues(XQMatrix4* matrix, float const* values)
{
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 3; ++row)
        {
            // The values run column by column: values[7] goes to row 1 of column 2, and values[9]
            // to values[11] fill column 3, the translation.
            matrix->Set(row, column, values[3 * column + row]);
        }
        matrix->Set(3, column, column == 3 ? 1.0 : 0.0);
    }
}

// Decodes n binary matrices ([int32 ID] 12 float32 each) into items.
template <bool Swap>
void DecodeItems(unsigned char const* p, int n, bool withIDs, XQFTransformationItem* items)
{
    float values[12];
    for (int i = 0; i < n; ++i)
    {
        // The ID stays -1 when the file stores none. A record then takes 48 bytes instead of 52,
        // and the caller has to supply n whole records of that size.
        items[i].m_blockID = -1;
        if (withIDs)
        {
            items[i].m_blockID = XQFLoadInt<Swap>(p);
            p += 4;
        }
        for (int k = 0; k < 12; ++k)
        {
            values[k] = XQFLoadFloat<Swap>(p + 4 * k);
        }
        p += 48;
        SetMatrixValues(&items[i].m_matrix, values);
    }
}

} // namespace

XQFTransformationBlock::XQFTransformationBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_withID(false)
    , m_numSteps(0)
{
    SetType(XQF_TRANSFORMATIONS);
}

XQFTransformationBlock::~XQFTransformationBlock() = default;

// The list belongs to the block and goes away with FreeBlock or a new parse, so callers must not
// keep the pointer across either. The result is null for an unloaded block or a step out of range.
XQFTransformationBlock::ItemArray* XQFTransformationBlock::GetElementMatrices(int step)
{
    return (IsRead() && m_elementMatrices && step >= 0 && step < m_numSteps) ? &m_elementMatrices[step] : nullptr;
}

XQFTransformationBlock::ItemArray* XQFTransformationBlock::GetIFSMatrices(int step)
{
    return (IsRead() && m_ifsMatrices && step >= 0 && step < m_numSteps) ? &m_ifsMatrices[step] : nullptr;
}

// Checks that each matrix's block ID names an existing block, face sets first and then elements
// within a step, and stops at the first ID not found. Matrices without IDs refer to no block, so
// they pass.
bool XQFTransformationBlock::VerifyBlock()
{
    if (!IsParsed())
    {
        return Error("Block not parsed.", ZRF_CODE_LOCATION);
    }
    XQFParser* parser = GetParser();
    // Matrix lists exist only while the block is loaded; an unloaded block has none to check.
    if (!m_withID || !IsRead() || !parser)
    {
        return true;
    }
    for (int step = 0; step < m_numSteps; ++step)
    {
        ItemArray const& faceSets = m_ifsMatrices[step];
        for (int i = 0; i < faceSets.GetSize(); ++i)
        {
            if (!parser->GetBlock(XQF_INDEXEDFACESET, faceSets[i].m_blockID))
            {
                return Error(zrf::String("Indexed face set block (*INDEXEDFACESET) with ID = ") +
                                 zrf::String(faceSets[i].m_blockID) + zrf::String(" not found in file."),
                             ZRF_CODE_LOCATION);
            }
        }
        ItemArray const& elements = m_elementMatrices[step];
        for (int i = 0; i < elements.GetSize(); ++i)
        {
            if (!parser->GetBlock(XQF_ELEMENTS, elements[i].m_blockID))
            {
                return Error(zrf::String("Element block (*ELEMENTS) with ID = ") + zrf::String(elements[i].m_blockID) +
                                 zrf::String(" not found in file."),
                             ZRF_CODE_LOCATION);
            }
        }
    }
    return true;
}

bool XQFTransformationBlock::ParseBlock()
{
    // Loaded steps are dropped before either form is parsed, because their arrays are sized by the
    // old step count, which the parse is about to replace.
    bool const ok = XQFParseBlockForms(
        *this, [this] { FreeSteps(); return ParseText(); }, [this] { FreeSteps(); return ParseBinary(); });
    SetParsed(ok || IsParsed());
    return ok;
}

bool XQFTransformationBlock::ParseBinary()
{
    XQFTransformationsHeader header;
    if (!XQFReadHeader(*this, header, 96))
    {
        return false;
    }
    m_name = header.m_name.m_text.AsTrimmed();
    m_withID = header.m_withID != 0;
    // The matrices are stored plainly also in compressed files: the step count is checked against the data.
    int const recordBytes = XQFRecordSize<XQFTransformationsSubHeader>();
    // This covers the step records only; the matrix counts inside them are checked step by step in
    // ReadBinary.
    if (!XQFCheckStepCount(*this, header.m_numSteps, header.m_dataSize, recordBytes, false))
    {
        return false;
    }
    m_numSteps = header.m_numSteps;
    return SkipDataSection(header.m_dataSize);
}

// Counts steps and values without storing a matrix. The number of values in the current step tells
// which kind of line must come next, and a step may end only on a whole matrix.
bool XQFTransformationBlock::ParseText()
{
    XQFParser* parser = GetParser();
    m_numSteps = 0;
    int64_t values = 0;
    // A step is open once a "%STEP" line or a matrix line (the implicit first step) was met.
    bool stepOpen = false;
    XQString line;
    for (;;)
    {
        XQFBlockLine const got = XQFNextBlockLine(*parser, &line);
        if (got == XQFBlockLine::Failed)
        {
            return false;
        }
        if (got == XQFBlockLine::End)
        {
            break;
        }
        wchar_t const* text = ~line;
        if (text[0] != L'%')
        {
            // Matrix lines ahead of the first "%STEP" form a step of their own, so a later "%STEP"
            // makes the count 2, not 1.
            if (!stepOpen)
            {
                m_numSteps = 1;
                stepOpen = true;
            }
            int const words = XQFCountWords(text);
            // With IDs a matrix is 13 values on five lines. The count runs 0, 1, 4, 7, 10, 13, so
            // a multiple of 13 means that an ID line is due and anything else means a line of
            // three. Words are only counted here, not checked to be numbers.
            if (m_withID && values % 13 == 0)
            {
                if (words != 1)
                {
                    return Error("The block ID must be specifed on a separate line.", ZRF_CODE_LOCATION);
                }
                values += 1;
            }
            else
            {
                if (words != 3)
                {
                    return Error("3 values must be specified on each line.", ZRF_CODE_LOCATION);
                }
                values += 3;
            }
            continue;
        }
        if (XQFFirstWordIs(text, "%NAME"))
        {
            m_name = GetString(line);
        }
        else if (XQFFirstWordIs(text, "%WITH_ID"))
        {
            m_withID = true;
        }
        else if (XQFFirstWordIs(text, "%NO_ID"))
        {
            m_withID = false;
        }
        else if (XQFFirstWordIs(text, "%STEP"))
        {
            // The step being closed must hold whole matrices. With IDs, 26 values are two
            // matrices, while 25 mean that the last one lacks values.
            if (stepOpen && values % (m_withID ? 13 : 12) != 0)
            {
                return Error("12 or 13 values must be specified for matrix in each step.", ZRF_CODE_LOCATION);
            }
            // Keeps the increment below from overflowing the int count.
            if (m_numSteps == INT_MAX)
            {
                return Error("Too many steps in block.", ZRF_CODE_LOCATION);
            }
            ++m_numSteps;
            stepOpen = true;
            values = 0;
        }
        else if (XQFFirstWordIs(text, "%ELEMENTS") || XQFFirstWordIs(text, "%INDEXEDFACESET") ||
                 XQFFirstWordIs(text, "%STEPNAME") || XQFFirstWordIs(text, "%STEPTIME"))
        {
            // Taken in the reading pass.
        }
        else
        {
            return Error("Illegal directive found.", ZRF_CODE_LOCATION);
        }
    }
    // The last step has no "%STEP" line after it to trigger the check above, so it is checked
    // here.
    if (values % (m_withID ? 13 : 12) != 0)
    {
        return Error("12 or 13 values must be specified for each step.", ZRF_CODE_LOCATION);
    }
    return true;
}

// Gives each step defaults that stay in force for a text step without a "%STEP" line: empty name,
// time equal to the index, number one higher. Step index 0 thus gets time 0 and number 1. With no
// steps the matrix arrays stay null, which the getters test for.
void XQFTransformationBlock::AllocateSteps()
{
    FreeSteps();
    m_stepNames.Alloc(m_numSteps, -1, true);
    m_stepTimes.Alloc(m_numSteps, -1, true);
    m_stepNumbers.Alloc(m_numSteps, -1, true);
    for (int i = 0; i < m_numSteps; ++i)
    {
        m_stepNames[i] = XQString(L"");
        m_stepTimes[i] = static_cast<float>(i);
        m_stepNumbers[i] = i + 1;
    }
    m_elementMatrices.reset(m_numSteps > 0 ? new ItemArray[static_cast<size_t>(m_numSteps)] : nullptr);
    m_ifsMatrices.reset(m_numSteps > 0 ? new ItemArray[static_cast<size_t>(m_numSteps)] : nullptr);
}

void XQFTransformationBlock::FreeSteps()
{
    m_stepNames.Free();
    m_stepTimes.Free();
    m_stepNumbers.Free();
    m_elementMatrices.reset();
    m_ifsMatrices.reset();
}

// Needs a successful parse first, since the step count sizes the arrays. If loading fails midway,
// the partly filled steps are freed and the block stays unread.
bool XQFTransformationBlock::ReadBlock()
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
    AllocateSteps();
    bool const ok = parser->IsAsciiFile() ? ReadText() : ReadBinary();
    if (!ok)
    {
        FreeSteps();
        return false;
    }
    SetRead(true);
    return true;
}

// Walks the lines again and fills the steps that ParseText counted. The index is compared with
// that count before a step is written to, so a differing second pass ends in an error instead of
// running past the arrays.
bool XQFTransformationBlock::ReadText()
{
    XQFParser* parser = GetParser();
    int step = 0;
    bool stepOpen = false;
    bool faceSets = false;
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
            if (XQFFirstWordIs(text, "%STEP"))
            {
                // The first "%STEP" opens step 0 and does not advance; it advances only when a
                // step is already open, be it from an earlier "%STEP" or from matrix lines without
                // one.
                if (stepOpen)
                {
                    ++step;
                }
                stepOpen = true;
                if (step >= m_numSteps)
                {
                    return Error("More steps than found when parsing the block.", ZRF_CODE_LOCATION);
                }
                m_stepNumbers[step] = XQFDirectiveInt(text);
                m_stepNames[step] = XQString(L"");
                // Replaces the default time, so a step without a "%STEPTIME" line ends up with
                // FLT_MAX.
                m_stepTimes[step] = FLT_MAX;
            }
            else if (XQFFirstWordIs(text, "%STEPNAME") && step < m_numSteps)
            {
                m_stepNames[step] = GetString(line);
            }
            else if (XQFFirstWordIs(text, "%STEPTIME") && step < m_numSteps)
            {
                m_stepTimes[step] = XQFDirectiveFloat(text);
            }
            else if (XQFFirstWordIs(text, "%INDEXEDFACESET"))
            {
                // The choice of list holds until the other directive appears, also across "%STEP"
                // lines. Matrices before either directive go to the element list.
                faceSets = true;
            }
            else if (XQFFirstWordIs(text, "%ELEMENTS"))
            {
                faceSets = false;
            }
            continue;
        }

        // A matrix: [ID line] and four lines of three values.
        stepOpen = true;
        if (step >= m_numSteps)
        {
            return Error("More steps than found when parsing the block.", ZRF_CODE_LOCATION);
        }
        XQFTransformationItem item;
        if (m_withID)
        {
            wchar_t const* p = text;
            if (!XQFScanInt(p, &item.m_blockID))
            {
                item.m_blockID = -1;
            }
        }
        else
        {
            // Without IDs the line just read is already the first line of the matrix, so it is
            // handed back for the loop below to read again.
            parser->SetPendingLine();
        }
        float values[12] = {};
        for (int group = 0; group < 4; ++group)
        {
            if (!parser->ReadLine(&line))
            {
                return false;
            }
            wchar_t const* p = ~line;
            // A matrix must not be interrupted: an empty line, a keyword or a directive among its
            // four lines is an error.
            if (p[0] == L'\0' || p[0] == L'*' || p[0] == L'%')
            {
                return Error("3 values must be specified on each line.", ZRF_CODE_LOCATION);
            }
            for (int k = 0; k < 3; ++k)
            {
                // A failed scan does not move the position, so the values after it on that line
                // become 0 too: "1.5 x 2" gives 1.5, 0, 0.
                if (!XQFScanFloat(p, &values[3 * group + k]))
                {
                    values[3 * group + k] = 0.0f;
                }
            }
        }
        SetMatrixValues(&item.m_matrix, values);
        (faceSets ? m_ifsMatrices[step] : m_elementMatrices[step]).Add(item);
    }
}

// Each step is a record followed by its element matrices and then its face set matrices. The
// running byte count is compared with the section size before each record and each pair of lists,
// so the loop does not read beyond the section.
bool XQFTransformationBlock::ReadBinary()
{
    XQFParser* parser = GetParser();
    if (!SkipHeader())
    {
        return false;
    }
    // The data are read straight from the file; every count is checked against the bytes of the data.
    int64_t const dataSize = GetDataSectionSize();
    int64_t used = 0;
    int const itemBytes = m_withID ? 52 : 48;
    int const recordBytes = XQFRecordSize<XQFTransformationsSubHeader>();
    for (int step = 0; step < m_numSteps; ++step)
    {
        XQFTransformationsSubHeader sub;
        if (used + recordBytes > dataSize || !XQFReadRecord(*parser, sub))
        {
            return false;
        }
        used += recordBytes;
        int const numElements = sub.m_numElementMatrices;
        int const numFaceSets = sub.m_numFaceSetMatrices;
        // Checked before the lists are sized, so a wrong count cannot cause a huge allocation. The
        // sum is taken in 64 bits; with IDs, 2 element and 1 face set matrices need 3 x 52 = 156
        // remaining bytes.
        if (numElements < 0 || numFaceSets < 0 ||
            (static_cast<int64_t>(numElements) + numFaceSets) * itemBytes > dataSize - used)
        {
            return Error("Illegal number of matrices in step.", ZRF_CODE_LOCATION);
        }
        m_stepNumbers[step] = sub.m_stepNumber;
        m_stepNames[step] = sub.m_stepName.m_text.AsTrimmed();
        m_stepTimes[step] = sub.m_stepTime;
        int const counts[2] = {numElements, numFaceSets};
        ItemArray* lists[2] = {&m_elementMatrices[step], &m_ifsMatrices[step]};
        for (int kind = 0; kind < 2; ++kind)
        {
            int const n = counts[kind];
            if (n == 0)
            {
                continue;
            }
            unsigned char const* view = parser->ReadView(static_cast<int64_t>(n) * itemBytes);
            if (!view)
            {
                return false;
            }
            used += static_cast<int64_t>(n) * itemBytes;
            lists[kind]->SetSize(n);
            // The byte order is picked once per list, so the decoding loop itself does not have to
            // test it for each value.
            if (parser->IsSwapped())
            {
                DecodeItems<true>(view, n, m_withID, lists[kind]->GetData());
            }
            else
            {
                DecodeItems<false>(view, n, m_withID, lists[kind]->GetData());
            }
        }
    }
    return true;
}

bool XQFTransformationBlock::WriteBlock()
{
    return Error("XQFTransformationBlock::WriteBlock, not implemented yet", ZRF_CODE_LOCATION);
}

// The name, the step count and the ID setting stay, so ReadBlock can load the steps again without
// another parse.
void XQFTransformationBlock::FreeBlock()
{
    FreeSteps();
    SetRead(false);
}

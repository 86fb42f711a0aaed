/*
 * Reads and writes beam cross sections in a text and a binary form, holding one XQFCrossectionData
 * per section in m_sections. Parsing comes first: the text parser already creates the sections
 * with their shapes, while the binary parser just takes the section count from the header.
 * ReadBlock then returns to the block start and fills in parameters, eccentricities and offsets.
 * Writing puts out the header and then the form that fits the file, using the sections in memory.
 * The shape table links shape values, words and parameter counts for both directions.
 */
#include "LibUnstructGrid/Xqf/XQFCrossections.h"

#include "LibUnstructGrid/Xqf/XQFBinaryCodes.h"
#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFRecord.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"

#include <climits>

namespace
{

// One shape: its word in the file, its number of parameters and the message for a text line with a
// different number of values.
struct ShapeRow
{
    wchar_t const* m_word;
    int m_numParameters;
    char const* m_message;
};

// Rows 0..8 are the shapes of the same value.
constexpr ShapeRow SHAPES[9] = {
    {L"IORH", 7, "Error in IORH cross section. \n7 values must be provided on the first line."},
    {L"PIPE", 2, "Error in PIPE cross section. \n2 values must be provided on the first line."},
    {L"BOX", 6, "Error in BOX cross section. \n6 values must be provided on the first line."},
    {L"CYLINDER", 5, "Error in CYLINDER cross section. \n5 values must be provided on the first line."},
    {L"L", 6, "Error in L cross section. \n6 values must be provided on the first line."},
    {L"CHANNEL", 6, "Error in CHANNEL cross section. \n6 values must be provided on the first line."},
    {L"BAR", 4, "Error in BAR cross section. \n4 values must be provided on the first line."},
    {L"UNSYMMETRIC_I", 9, "Error in UNSYMMETRIC_I cross section. \n9 values must be provided on the first line."},
    {L"CONE", 2, "Error in CONE cross section. \n2 values must be provided on the first line."},
};

// Guards each lookup in SHAPES. XQ_CROSSSECTION_EMPTY (-999) is outside the range, so a section
// without a shape has no table row.
bool IsShape(int type)
{
    return type >= 0 && type <= 8;
}

// Reads up to count numbers the way "%g %g ..." does; returns how many were read.
int ScanCrossectionFloats(wchar_t const* text, float* values, int count)
{
    // Values after the first unreadable one are not written, so callers that zero their array
    // beforehand get zeros for a short line.
    for (int k = 0; k < count; ++k)
    {
        if (!XQFScanFloat(text, &values[k]))
        {
            return k;
        }
    }
    return count;
}

// The second word of a directive line (empty when there is none).
XQString SecondWord(wchar_t const* text)
{
    wchar_t const* begin = nullptr;
    wchar_t const* end = nullptr;
    XQString word(L"");
    // The first call steps over the directive and the second overwrites begin and end with the
    // word after it. A bare "%TYPE" thus returns an empty string.
    if (XQFNextWord(text, &begin, &end) && XQFNextWord(text, &begin, &end))
    {
        word.Assign(begin, static_cast<int>(end - begin));
    }
    return word;
}

} // namespace

XQFCrossections::XQFCrossections(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_numSections(0)
{
    SetType(XQF_CROSSECTIONS);
}

XQFCrossections::~XQFCrossections() = default;

// Ignores case and surrounding blanks: " pipe " gives shape 1. For an unknown word *type keeps its
// old value, which ParseText relies on by presetting it to the empty shape.
bool XQFCrossections::GetSectionTypeFromWord(XQString const& word, XQCrossectionType* type)
{
    XQString upper = word.AsTrimmed();
    upper.ToUpper();
    if (upper == L"NONE")
    {
        *type = XQ_CROSSSECTION_EMPTY;
        return true;
    }
    // The row index is the shape value, so reordering SHAPES would change the meaning of stored
    // types.
    for (int k = 0; k < 9; ++k)
    {
        if (upper == SHAPES[k].m_word)
        {
            *type = static_cast<XQCrossectionType>(k);
            return true;
        }
    }
    return false;
}

// Null means that the value is neither a table shape nor the empty one; both writers use this to
// detect a type they cannot name.
wchar_t const* XQFCrossections::GetSectionTypeWord(int type)
{
    if (IsShape(type))
    {
        return SHAPES[type].m_word;
    }
    return type == XQ_CROSSSECTION_EMPTY ? L"NONE" : nullptr;
}

// The result is -1, not 0, for a value without a table row, so "no fixed number" differs from "no
// parameters".
int XQFCrossections::GetNumParameters(int type)
{
    return IsShape(type) ? SHAPES[type].m_numParameters : -1;
}

// The pointer refers into m_sections. It must not be kept across calls that resize or refill that
// container, such as SetNumSections, ParseBlock or a binary ReadBlock.
XQFCrossectionData const* XQFCrossections::GetSection(int section) const
{
    return section >= 0 && section < GetNumSections() ? &m_sections[static_cast<size_t>(section)] : nullptr;
}

// An index outside the sections gives the zero vector, the same answer as a section without
// eccentricities.
XQVector XQFCrossections::GetEccentricity(int k, int section) const
{
    XQFCrossectionData const* data = GetSection(section);
    return data ? data->GetEccentricity(k) : XQVector();
}

float XQFCrossections::GetOffsetY(int section) const
{
    XQFCrossectionData const* data = GetSection(section);
    return data ? data->GetOffsetY() : 0.0f;
}

float XQFCrossections::GetOffsetZ(int section) const
{
    XQFCrossectionData const* data = GetSection(section);
    return data ? data->GetOffsetZ() : 0.0f;
}

// A negative count is treated as 0, because converting it to size_t would ask for a huge array.
// Sections below the new count keep their contents, and added ones start out empty.
void XQFCrossections::SetNumSections(int n)
{
    m_sections.resize(n > 0 ? static_cast<size_t>(n) : 0);
}

// Like the other setters, this ignores an index outside the sections without reporting it, so
// SetNumSections has to be called first.
void XQFCrossections::SetSectionType(XQCrossectionType type, int section)
{
    if (section >= 0 && section < GetNumSections())
    {
        m_sections[static_cast<size_t>(section)].SetType(type);
    }
}

void XQFCrossections::SetParameters(XQFloatArray const& parameters, int section)
{
    if (section >= 0 && section < GetNumSections())
    {
        m_sections[static_cast<size_t>(section)].GetParameters() = parameters;
    }
}

// Replaces all three vectors; pass zero vectors for the unused ones, since GetNumEccentricities
// goes by the last non-zero vector.
void XQFCrossections::SetEccentricities(XQVector const& e1, XQVector const& e2, XQVector const& e3, int section)
{
    if (section >= 0 && section < GetNumSections())
    {
        XQFCrossectionData& data = m_sections[static_cast<size_t>(section)];
        data.SetEccentricity(0, e1);
        data.SetEccentricity(1, e2);
        data.SetEccentricity(2, e3);
    }
}

void XQFCrossections::SetYZOffsets(float y, float z, int section)
{
    if (section >= 0 && section < GetNumSections())
    {
        m_sections[static_cast<size_t>(section)].SetYZOffsets(y, z);
    }
}

// Reads the value line that follows a directive. A keyword line is handed back and reported as an
// empty line, so callers see the end of the file and the next block in the same way. False is kept
// for a line that could not be read.
bool XQFCrossections::ReadDirectiveLine(XQString* line)
{
    XQFParser* parser = GetParser();
    if (!parser->ReadLine(line))
    {
        return false;
    }
    if ((~*line)[0] == L'*')
    {
        parser->SetPendingLine();
        *line = XQString(L"");
    }
    return true;
}

bool XQFCrossections::ParseBlock()
{
    bool const ok = XQFParseBlockForms(*this, [this] { return ParseText(); }, [this] { return ParseBinary(); });
    // A failed attempt does not clear the flag that an earlier successful parse has set.
    SetParsed(ok || IsParsed());
    return ok;
}

// Builds m_sections from the %TYPE lines and checks the value lines without storing them. ReadText
// depends on finding one section here per %TYPE line.
bool XQFCrossections::ParseText()
{
    XQFParser* parser = GetParser();
    m_numSections = 0;
    m_sections.clear();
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
            if (XQFFirstWordIs(text, "%TYPE"))
            {
                // Raising the signed counter beyond INT_MAX would be undefined, so the block is
                // refused first.
                if (m_numSections == INT_MAX)
                {
                    return Error("Too many cross sections.", ZRF_CODE_LOCATION);
                }
                XQString const word = SecondWord(text);
                XQCrossectionType type = XQ_CROSSSECTION_EMPTY;
                // An unknown word just gives a warning. The section is still added with the empty
                // shape, so the numbering stays in step with the %TYPE lines that ReadText counts.
                if (!GetSectionTypeFromWord(word, &type))
                {
                    ZRF_LOG_WARNING(GetLogger(), zrf::String("Unhandled cross section: ") + zrf::String(word.AsTrimmed()));
                }
                ++m_numSections;
                m_sections.emplace_back();
                m_sections.back().SetType(type);
            }
            else if (XQFFirstWordIs(text, "%ECCENTRICITIES") || XQFFirstWordIs(text, "%CENTER_YZ"))
            {
                // The value line is consumed here so that the loop does not take it for a
                // parameter line. Otherwise "0 0 1" after a PIPE would fail the check for 2
                // values.
                XQString following;
                if (!ReadDirectiveLine(&following))
                {
                    return false;
                }
                // The block ended right after the directive. This is accepted, and the sections
                // found so far stand.
                if (following.IsEmpty())
                {
                    return true;
                }
            }
            else
            {
                ZRF_LOG_WARNING(GetLogger(), zrf::String("Unknown identifier found in cross section result block."));
            }
            continue;
        }
        // A parameter line belongs to the latest %TYPE, so one must have come before it.
        if (m_sections.empty())
        {
            return Error("No %TYPE identifier in block", ZRF_CODE_LOCATION);
        }
        if (!parser->IsFastParsing())
        {
            int const type = m_sections.back().GetType();
            // The empty shape, which also stands for unknown words, accepts any number of values.
            if (IsShape(type) && XQFCountWords(text) != SHAPES[type].m_numParameters)
            {
                return Error(SHAPES[type].m_message, ZRF_CODE_LOCATION);
            }
        }
    }
}

// Takes just the section count from the header and skips the data; ReadBinary creates the sections
// later.
bool XQFCrossections::ParseBinary()
{
    XQFParser* parser = GetParser();
    XQFCrossectionsHeader header;
    parser->SetBytesRead(0);
    // The 12 bytes are the three words read here: header size, data size and section count. The
    // size is validated before it is used to skip the rest of a longer header.
    if (!parser->ReadOneInt(&header.m_headerSize) || !parser->ReadOneInt(&header.m_dataSize) ||
        !ValidateHeaderSize(header.m_headerSize, 12) || !parser->ReadOneInt(&header.m_numSections) ||
        !SkipRestOfHeader(header.m_headerSize))
    {
        return false;
    }
    // Every section holds at least the sub-header size, shape and parameter count words.
    if (header.m_numSections < 0 ||
        (!parser->IsCompressedFile() && static_cast<int64_t>(header.m_numSections) * 12 > header.m_dataSize))
    {
        // For example, 100 sections need at least 1200 data bytes. In a compressed file the stored
        // size does not bound the inflated data, so there the count is tested in ReadBinary
        // instead.
        return Error("Illegal number of cross sections.", ZRF_CODE_LOCATION);
    }
    if (!SkipDataSection(header.m_dataSize))
    {
        return false;
    }
    // Set last, so a header or data section that fails leaves the former count in place.
    m_numSections = header.m_numSections;
    return true;
}

// Needs an earlier successful parse and returns at once if the block is already loaded. The read
// flag is set only after success, so a failed read can be tried again.
bool XQFCrossections::ReadBlock()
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
    if (!(parser->IsAsciiFile() ? ReadText() : ReadBinary()))
    {
        return false;
    }
    SetRead(true);
    return true;
}

// Second pass over the text: it fills the sections that ParseText created and adds none itself.
// The directive handling must mirror ParseText, so that the same lines are taken as values.
bool XQFCrossections::ReadText()
{
    XQFParser* parser = GetParser();
    XQString line;
    int section = -1;
    for (;;)
    {
        XQFBlockLine const got = XQFNextBlockLine(*parser, &line);
        if (got != XQFBlockLine::Line)
        {
            return got == XQFBlockLine::End;
        }
        wchar_t const* text = ~line;
        // Looked up anew for every line because %TYPE moves the index. It is null before the first
        // %TYPE, and values met then are skipped.
        XQFCrossectionData* current =
            section >= 0 && section < GetNumSections() ? &m_sections[static_cast<size_t>(section)] : nullptr;
        if (text[0] == L'%')
        {
            bool const eccentricities = XQFFirstWordIs(text, "%ECCENTRICITIES");
            if (XQFFirstWordIs(text, "%TYPE"))
            {
                // Only the index advances; the shape was already stored while parsing.
                ++section;
            }
            else if (eccentricities || XQFFirstWordIs(text, "%CENTER_YZ"))
            {
                XQString following;
                // The value line is read even when there is no current section, so that it is not
                // taken for parameters on the next turn.
                if (!ReadDirectiveLine(&following))
                {
                    return false;
                }
                if (following.IsEmpty())
                {
                    return true;
                }
                if (!current)
                {
                    continue;
                }
                if (eccentricities)
                {
                    // The zeros stand for values missing at the end: a line "0 0 1" gives the
                    // first vector (0, 0, 1) and two zero vectors. WriteText relies on this when
                    // it leaves out trailing zero vectors.
                    float v[9] = {};
                    ScanCrossectionFloats(~following, v, 9);
                    for (int k = 0; k < 3; ++k)
                    {
                        current->SetEccentricity(k, XQVector(v[3 * k], v[3 * k + 1], v[3 * k + 2]));
                    }
                }
                else
                {
                    float v[2] = {};
                    ScanCrossectionFloats(~following, v, 2);
                    current->SetYZOffsets(v[0], v[1]);
                }
            }
            continue;
        }
        if (!current)
        {
            continue;
        }
        XQFloatArray& parameters = current->GetParameters();
        // The section may still hold parameters from an earlier read, since FreeBlock keeps them.
        // Without this, the new values would be appended to the old ones. It also means that the
        // last parameter line of a section wins.
        parameters.Free();
        wchar_t const* p = text;
        wchar_t const* begin = nullptr;
        wchar_t const* end = nullptr;
        while (XQFNextWord(p, &begin, &end))
        {
            parameters.AddGrow(XQFWordToFloat(begin, end, 0.0f));
        }
    }
}

// Loads the data section and decodes one sub-header with its values per section. Once the data
// block is started, each way out goes through FinishReadDataBlock.
bool XQFCrossections::ReadBinary()
{
    XQFParser* parser = GetParser();
    if (!SkipHeader())
    {
        return false;
    }
    int bytes = 0;
    // The header counts the sections but not their parameters: it does not bound the section.
    if (!parser->StartReadDataBlock(GetDataSectionSize(), &bytes, XQF_SECTION_SIZE_OPEN))
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Error reading start of data block"));
        return false;
    }
    // Tests the smallest possible size, 12 bytes per section, before the array is allocated, so a
    // wrong count fails here and not in a huge allocation.
    bool ok = parser->HasReadBytes(static_cast<int64_t>(m_numSections) * 12);
    if (ok)
    {
        m_sections.assign(static_cast<size_t>(m_numSections), XQFCrossectionData());
    }
    for (int i = 0; ok && i < m_numSections; ++i)
    {
        XQFCrossectionData& data = m_sections[static_cast<size_t>(i)];
        XQFCrossectionSubHeader sub;
        // The byte count restarts with each sub-header, because SkipRestOfHeader is given the size
        // of this one record.
        parser->SetBytesRead(0);
        ok = parser->ReadOneInt(&sub.m_size) && parser->ReadOneInt(&sub.m_type) &&
             parser->ReadOneInt(&sub.m_numParameters);
        if (!ok)
        {
            break;
        }
        if (sub.m_size < 12 || sub.m_size > XQF_MAX_HEADER_SIZE)
        {
            parser->FinishReadDataBlock();
            return Error("Illegal header size found.", ZRF_CODE_LOCATION);
        }
        // A 12-byte sub-header ends after the parameter count, so the two words it lacks are taken
        // as 0: no eccentricities and no offsets.
        sub.m_numEccentricities = 0;
        sub.m_hasOffsets = 0;
        if (sub.m_size > 12)
        {
            ok = parser->ReadOneInt(&sub.m_numEccentricities) && parser->ReadOneInt(&sub.m_hasOffsets) &&
                 SkipRestOfHeader(sub.m_size);
        }
        // With 4 parameters, eccentricities and offsets this is 4 * (4 + 9 + 2) = 60 bytes. The
        // sum is formed in 64 bits because a large parameter count times 4 would not fit in an
        // int.
        int64_t const valueBytes = 4 * (static_cast<int64_t>(sub.m_numParameters) +
                                        (sub.m_numEccentricities > 0 ? 9 : 0) + (sub.m_hasOffsets > 0 ? 2 : 0));
        // The values must be present in full before the parameter array is allocated. The sign
        // test is separate because a negative count could be hidden by the other terms of the sum.
        ok = ok && sub.m_numParameters >= 0 && parser->HasReadBytes(valueBytes);
        if (!ok)
        {
            break;
        }
        data.SetType(static_cast<XQCrossectionType>(XQFGetCrossSectionTypeFromBinaryID(sub.m_type)));
        XQFloatArray& parameters = data.GetParameters();
        if (sub.m_numParameters > 0)
        {
            parameters.Alloc(sub.m_numParameters, -1, true);
        }
        for (int k = 0; ok && k < sub.m_numParameters; ++k)
        {
            ok = parser->ReadOneFloat(&parameters[k]);
        }
        if (ok && sub.m_numEccentricities > 0)
        {
            // Three vectors are stored whenever the count is positive, even if it is 1 or 2;
            // WriteBinary follows the same rule.
            for (int k = 0; ok && k < 3; ++k)
            {
                XQVector e;
                ok = parser->ReadOneVector(&e);
                data.SetEccentricity(k, e);
            }
        }
        if (ok && sub.m_hasOffsets > 0)
        {
            float y = 0.0f;
            float z = 0.0f;
            ok = parser->ReadOneFloat(&y) && parser->ReadOneFloat(&z);
            data.SetYZOffsets(y, z);
        }
    }
    // Reached after a failure too, which is why the loop uses break instead of returning.
    parser->FinishReadDataBlock();
    if (!ok)
    {
        return Error("Error reading cross sections", ZRF_CODE_LOCATION);
    }
    return true;
}

// Writes the sections in memory without asking for the parsed or read flag, so a block filled
// through the setters can be written as well.
bool XQFCrossections::WriteBlock()
{
    XQFParser* parser = GetParser();
    if (!parser || !WriteHeader())
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    return parser->IsAsciiFile() ? WriteText() : WriteBinary();
}

bool XQFCrossections::WriteText()
{
    XQFParser* parser = GetParser();
    for (XQFCrossectionData const& data : m_sections)
    {
        wchar_t const* word = GetSectionTypeWord(data.GetType());
        if (!word)
        {
            // The error is reported, but writing goes on with the section as NONE, so the later
            // sections keep their positions.
            Error("Unhandled cross section type", ZRF_CODE_LOCATION);
            word = L"NONE";
        }
        if (!parser->WriteLineForm(L"%%TYPE %ls", word))
        {
            return false;
        }
        XQFloatArray const& parameters = data.GetParameters();
        // A section without parameters gets no line at all: an empty line would be taken as the
        // end of the block on reading.
        if (parameters.GetNumItems() > 0)
        {
            XQString line(L"");
            for (int k = 0; k < parameters.GetNumItems(); ++k)
            {
                line += XQString::MakeForm("%f ", static_cast<double>(parameters[k]));
            }
            if (!parser->WriteLine(line))
            {
                return false;
            }
        }
        int const numEccentricities = data.GetNumEccentricities();
        if (numEccentricities > 0)
        {
            XQString line(L"");
            // Runs up to the last non-zero vector and includes zero ones before it, because the
            // reader tells vectors apart by position. If only the second is set, six numbers are
            // written, the first three being 0.
            for (int k = 0; k < numEccentricities; ++k)
            {
                XQVector const e = data.GetEccentricity(k);
                line += XQString::MakeForm(k == 0 ? "%g %g %g" : " %g %g %g", e.x, e.y, e.z);
            }
            if (!parser->WriteLine(XQString(L"%ECCENTRICITIES")) || !parser->WriteLine(line))
            {
                return false;
            }
        }
        if (data.HasYZOffsets())
        {
            if (!parser->WriteLine(XQString(L"%CENTER_YZ")) ||
                !parser->WriteLineForm(L"%g %g", static_cast<double>(data.GetOffsetY()),
                                       static_cast<double>(data.GetOffsetZ())))
            {
                return false;
            }
        }
    }
    return WriteEOB();
}

// The sections are written between StartWriteDataBlock and FinishWriteDataBlock, which reports the
// data size. Only then can the header words be written, since one of them is that size, and
// WriteDataBlock follows them.
bool XQFCrossections::WriteBinary()
{
    XQFParser* parser = GetParser();
    int64_t expected = 0;
    for (XQFCrossectionData const& data : m_sections)
    {
        // Per section: 20 bytes of sub-header, 4 per parameter, 36 for three vectors and 8 for two
        // offsets. A PIPE with 2 parameters and offsets takes 20 + 8 + 8 = 36 bytes. This sum has
        // to match what the loop below writes.
        expected += 20 + 4 * static_cast<int64_t>(data.GetParameters().GetNumItems()) +
                    (data.HasEccentricities() ? 36 : 0) + (data.HasYZOffsets() ? 8 : 0);
    }
    // The total is kept in 64 bits and tested here, before it is narrowed to int.
    if (expected > XQF_MAX_SECTION_SIZE)
    {
        return Error("Too many cross sections for one block.", ZRF_CODE_LOCATION);
    }
    if (!parser->StartWriteDataBlock(static_cast<int>(expected)))
    {
        return false;
    }
    bool ok = true;
    for (XQFCrossectionData const& data : m_sections)
    {
        int type = data.GetType();
        if (!GetSectionTypeWord(type))
        {
            Error("Unhandled cross section type", ZRF_CODE_LOCATION);
            type = XQF_NO_CROSS_SECTION;
        }
        XQFloatArray const& parameters = data.GetParameters();
        int const numEccentricities = data.GetNumEccentricities();
        // The 20 is the size of the five words that start the record: size, shape, parameter
        // count, eccentricity count and offset flag. The order must match ReadBinary. Once ok is
        // false, nothing more is written for later sections.
        ok = ok && parser->Write(20) && parser->Write(XQFGetBinaryIDFromCrossSectionType(type)) &&
             parser->Write(parameters.GetNumItems()) && parser->Write(numEccentricities) &&
             parser->Write(data.HasYZOffsets() ? 1 : 0) &&
             parser->WriteFloats(parameters.GetData(), parameters.GetNumItems());
        // All three vectors go out even when the count is 1 or 2, because ReadBinary loads three
        // for any positive count.
        for (int k = 0; ok && numEccentricities > 0 && k < 3; ++k)
        {
            ok = parser->Write(data.GetEccentricity(k));
        }
        if (ok && data.HasYZOffsets())
        {
            ok = parser->Write(data.GetOffsetY()) && parser->Write(data.GetOffsetZ());
        }
    }
    int dataSize = 0;
    // Called even if a value could not be written, so that the started data block is finished; ok
    // is taken into account below.
    if (!parser->FinishWriteDataBlock(&dataSize))
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    // The header has three words, 12 bytes in all, in the order in which ParseBinary reads them.
    bool const headerOk = ok && parser->Write(12) && parser->Write(dataSize) && parser->Write(GetNumSections());
    // WriteDataBlock stands first in the condition so that it runs even when the header words
    // failed.
    if (!parser->WriteDataBlock() || !headerOk)
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    return WriteEOB();
}

// Clears just the flag, and the sections stay in memory. The text form needs them, because
// ReadText fills existing sections and creates none; the binary form replaces them on the next
// read.
void XQFCrossections::FreeBlock()
{
    SetRead(false);
}

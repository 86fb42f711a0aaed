/*
 * Loads, holds and writes a 2D plot made of series of x/y points, in a text and a binary form.
 * Loading takes two passes over the block: ParseBlock checks it, takes the plot and axis settings
 * and counts the series, then ReadBlock returns to the block start and fills per-series lists
 * sized from that count. Both passes must therefore count series by the same rule. Series can also
 * be built in memory, where SetNumSeries has to come before values are added. The x and y lists of
 * a series are kept equally long, which the writers rely on.
 */
#include "LibUnstructGrid/Xqf/XQF2DPlotSeriesBlock.h"

#include "LibUnstructGrid/Xqf/XQFBlockLine.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFRecord.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"

#include <climits>

namespace
{

// The position in this table is the index into m_axisValues and m_automatic, so "%YAXIS_MIN" at
// position 3 belongs to m_axisValues[3]. The order is also that of the six floats in the binary
// header; changing it would change the file format.
char const* const AXIS_DIRECTIVES[XQF2DPlotSeriesBlock::NUM_AXIS_VALUES] = {
    "%XAXIS_MIN", "%XAXIS_MAX", "%XAXIS_UNIT", "%YAXIS_MIN", "%YAXIS_MAX", "%YAXIS_UNIT"};

// Bytes of a series record without its points: name, colour, point count.
constexpr int SERIES_RECORD_BYTES = 80 + 12 + 4;

// The words after the first one read as numbers (0 when missing or not a number).
void ReadDirectiveNumbers(wchar_t const* text, float* values, int count)
{
    wchar_t const* begin = nullptr;
    wchar_t const* end = nullptr;
    // This first call steps over the directive itself, so the loop starts at its first argument.
    XQFNextWord(text, &begin, &end);
    for (int k = 0; k < count; ++k)
    {
        // A short line is filled up with zeros: "%SERIES_COLOR 1 0.5" gives 1, 0.5 and 0.
        values[k] = XQFNextWord(text, &begin, &end) ? XQFWordToFloat(begin, end, 0.0f) : 0.0f;
    }
}

// Turns a null string into an empty one, so that callers of the getters and the text writer get a
// real string.
XQString NotNull(XQString const& text)
{
    return text.IsNull() ? XQString(L"") : text;
}

// Appends a value, doubling the room when the list is full, so that long series grow in linear time.
void Append(XQFloatArray& values, float value)
{
    int const count = values.GetNumItems();
    if (count == values.GetNumAllocated())
    {
        // The room goes from 0 to 16, 32, 64 and so on; the minimum of 16 is needed because
        // doubling an empty list would leave it without room.
        values.Realloc(count < 8 ? 16 : 2 * count, -1, false);
        // Puts the count back to the filled values, so that Add continues directly behind them.
        values.SetNumItems(count);
    }
    values.Add(value);
}

} // namespace

XQF2DPlotSeriesBlock::XQF2DPlotSeriesBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_numSeries(0)
    , m_hasValues(false)
    , m_hasColors(false)
{
    SetType(XQF_2DPLOTSERIES);
    for (int k = 0; k < NUM_AXIS_VALUES; ++k)
    {
        m_axisValues[k] = 0.0f;
        // An axis value stays automatic until a directive for it is parsed; WriteText leaves
        // automatic ones out.
        m_automatic[k] = true;
    }
}

XQF2DPlotSeriesBlock::~XQF2DPlotSeriesBlock() = default;

bool XQF2DPlotSeriesBlock::ParseBlock()
{
    bool const ok = XQFParseBlockForms(*this, [this] { return ParseText(); }, [this] { return ParseBinary(); });
    // A failed attempt does not take back the parsed state of an earlier successful one.
    SetParsed(ok || IsParsed());
    return ok;
}

// First pass over the text form: stores plot and axis names and axis values as they come, but only
// checks and counts the rest. Points and per-series directives are picked up later by ReadText.
bool XQF2DPlotSeriesBlock::ParseText()
{
    XQFParser* parser = GetParser();
    int current = 0;
    bool seenData = false;
    XQString line;
    XQFBlockLine got = XQFBlockLine::Line;
    while ((got = XQFNextBlockLine(*parser, &line)) == XQFBlockLine::Line)
    {
        wchar_t const* text = ~line;
        if (text[0] != L'%')
        {
            // Only the number of words is checked here; whether they are numbers shows when
            // ReadText scans them.
            if (XQFCountWords(text) != 2)
            {
                return Error("2 values (x y) must be specified on each line.", ZRF_CODE_LOCATION);
            }
            seenData = true;
            continue;
        }
        if (XQFFirstWordIs(text, "%NAME"))
        {
            m_name = NotNull(GetString(line));
        }
        else if (XQFFirstWordIs(text, "%XAXIS_NAME"))
        {
            m_xAxisName = NotNull(GetString(line));
        }
        else if (XQFFirstWordIs(text, "%YAXIS_NAME"))
        {
            m_yAxisName = NotNull(GetString(line));
        }
        else if (XQFFirstWordIs(text, "%SERIES"))
        {
            // The first series is implicit, so "%SERIES" moves on only after a point line has been
            // seen. "%SERIES 1", a point, "%SERIES 2", a point gives current 0, then 1, and so two
            // series. The number behind the directive is not used. ReadText repeats this rule and
            // must be changed together with it.
            if (seenData)
            {
                // Keeps current + 1 at the end of the pass within int.
                if (current == INT_MAX - 1)
                {
                    return Error("Too many series.", ZRF_CODE_LOCATION);
                }
                ++current;
            }
        }
        else if (XQFFirstWordIs(text, "%SERIES_NAME") || XQFFirstWordIs(text, "%SERIES_UNIT") ||
                 XQFFirstWordIs(text, "%SERIES_COLOR"))
        {
            // Read with the data.
        }
        else
        {
            int axis = 0;
            while (axis < NUM_AXIS_VALUES && !XQFFirstWordIs(text, AXIS_DIRECTIVES[axis]))
            {
                ++axis;
            }
            if (axis == NUM_AXIS_VALUES)
            {
                return Error("Illegal directive found.", ZRF_CODE_LOCATION);
            }
            ReadDirectiveNumbers(text, &m_axisValues[axis], 1);
            m_automatic[axis] = false;
        }
    }
    if (got == XQFBlockLine::Failed)
    {
        return false;
    }
    // At least 1, even for a block without a "%SERIES" line.
    m_numSeries = current + 1;
    return true;
}

// First pass over the binary form: reads the header and skips the data section. Everything goes
// into locals first, so a failure at any step leaves the names, axis values and series count of
// the block as they were. The 276 bytes are two ints (8), three names of 80 (240), six floats (24)
// and the series count (4).
bool XQF2DPlotSeriesBlock::ParseBinary()
{
    XQFParser* parser = GetParser();
    XQF2DPlotSeriesHeader header;
    parser->SetBytesRead(0);
    if (!parser->ReadOneInt(&header.m_headerSize) || !parser->ReadOneInt(&header.m_dataSize) ||
        !ValidateHeaderSize(header.m_headerSize, 276))
    {
        return false;
    }
    XQString name;
    XQString xAxisName;
    XQString yAxisName;
    if (!parser->ReadC80AsString(&name) || !parser->ReadC80AsString(&xAxisName) ||
        !parser->ReadC80AsString(&yAxisName))
    {
        return false;
    }
    for (float& value : header.m_axisValues)
    {
        if (!parser->ReadOneFloat(&value))
        {
            return false;
        }
    }
    if (!parser->ReadOneInt(&header.m_numSeries) || !SkipRestOfHeader(header.m_headerSize))
    {
        return false;
    }
    // Each series takes at least 96 bytes, so 10 series need a section of 960 or more. The test is
    // left out for compressed files, where the stored size does not tell the unpacked one. The
    // product is formed in 64 bits because a damaged count could overflow int.
    if (header.m_numSeries < 0 || (!parser->IsCompressedFile() &&
                                   static_cast<int64_t>(header.m_numSeries) * SERIES_RECORD_BYTES > header.m_dataSize))
    {
        return Error("Illegal number of series.", ZRF_CODE_LOCATION);
    }
    if (!SkipDataSection(header.m_dataSize))
    {
        return false;
    }
    name.Trim();
    xAxisName.Trim();
    yAxisName.Trim();
    m_name = name;
    m_xAxisName = xAxisName;
    m_yAxisName = yAxisName;
    for (int k = 0; k < NUM_AXIS_VALUES; ++k)
    {
        m_axisValues[k] = header.m_axisValues[k];
    }
    m_numSeries = header.m_numSeries;
    return true;
}

// Replaces all per-series lists by fresh ones for m_numSeries series, which must be set
// beforehand. Earlier points, names, units and colours are lost, so a read that starts again after
// a failure does not append to leftovers.
void XQF2DPlotSeriesBlock::CreateLists()
{
    size_t const n = m_numSeries > 0 ? static_cast<size_t>(m_numSeries) : 0;
    m_x.assign(n, XQFloatArray());
    m_y.assign(n, XQFloatArray());
    // Components of -1 mark a series without a colour of its own; GetSeriesColor returns the same
    // value when there are no colour lists.
    m_colors.assign(n, std::array<float, 3>{-1.0f, -1.0f, -1.0f});
    m_seriesNames.Free();
    m_seriesUnits.Free();
    if (n > 0)
    {
        m_seriesNames.Alloc(m_numSeries, -1, true);
        m_seriesUnits.Alloc(m_numSeries, -1, true);
    }
    m_hasValues = true;
    m_hasColors = true;
}

// Second pass, done once until FreeBlock clears the read flag. It needs a successful ParseBlock
// before it, since the series count sizes the lists.
bool XQF2DPlotSeriesBlock::ReadBlock()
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
    // A binary header may hold a count of 0, which passes ParseBinary but is refused here.
    if (m_numSeries < 1)
    {
        return Error("Error allocating memory", ZRF_CODE_LOCATION);
    }
    if (!(parser->IsAsciiFile() ? ReadText() : ReadBinary()))
    {
        return false;
    }
    SetRead(true);
    return true;
}

bool XQF2DPlotSeriesBlock::ReadText()
{
    XQFParser* parser = GetParser();
    CreateLists();
    int current = 0;
    bool seenData = false;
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
            seenData = true;
            // Lines beyond the counted series are passed over, which keeps every index inside the
            // lists; the loop still runs on to the end of the block.
            if (!IsSeries(current))
            {
                continue;
            }
            // y is scanned only if x could be, and otherwise keeps FLT_MAX. Both lists get an
            // entry either way and stay equally long.
            float xy[2] = {FLT_MAX, FLT_MAX};
            wchar_t const* p = text;
            if (XQFScanFloat(p, &xy[0]))
            {
                XQFScanFloat(p, &xy[1]);
            }
            Append(m_x[static_cast<size_t>(current)], xy[0]);
            Append(m_y[static_cast<size_t>(current)], xy[1]);
            continue;
        }
        if (XQFFirstWordIs(text, "%SERIES"))
        {
            if (seenData)
            {
                ++current;
            }
        }
        else if (!IsSeries(current))
        {
            continue;
        }
        else if (XQFFirstWordIs(text, "%SERIES_NAME"))
        {
            m_seriesNames[current] = NotNull(GetString(line));
        }
        else if (XQFFirstWordIs(text, "%SERIES_UNIT"))
        {
            m_seriesUnits[current] = NotNull(GetString(line));
        }
        else if (XQFFirstWordIs(text, "%SERIES_COLOR"))
        {
            ReadDirectiveNumbers(text, m_colors[static_cast<size_t>(current)].data(), 3);
        }
    }
}

// Reads the series records one after the other: name, colour, point count, then the points as x/y
// pairs. The binary form has no series units, so those stay as CreateLists made them.
bool XQF2DPlotSeriesBlock::ReadBinary()
{
    XQFParser* parser = GetParser();
    if (!SkipHeader())
    {
        return false;
    }
    int bytes = 0;
    // The header counts the series but not their points: it does not bound the section.
    if (!parser->StartReadDataBlock(GetDataSectionSize(), &bytes, XQF_SECTION_SIZE_OPEN))
    {
        ZRF_LOG_ERROR(GetLogger(), zrf::String("Error reading start of data block"));
        return false;
    }
    // Checked before CreateLists, so that a count the section cannot hold does not lead to a huge
    // allocation. The point count of each record gets the same check, at 8 bytes per point, before
    // its buffer is sized.
    bool ok = parser->HasReadBytes(static_cast<int64_t>(m_numSeries) * SERIES_RECORD_BYTES);
    if (ok)
    {
        CreateLists();
    }
    std::vector<float> points;
    for (int i = 0; ok && i < m_numSeries; ++i)
    {
        XQString name;
        std::array<float, 3>& color = m_colors[static_cast<size_t>(i)];
        int count = 0;
        ok = parser->ReadC80AsString(&name) && parser->ReadOneFloat(&color[0]) && parser->ReadOneFloat(&color[1]) &&
             parser->ReadOneFloat(&color[2]) && parser->ReadOneInt(&count) && count >= 0 &&
             parser->HasReadBytes(static_cast<int64_t>(count) * 8);
        if (!ok)
        {
            break;
        }
        name.Trim();
        m_seriesNames[i] = name;
        if (count == 0)
        {
            continue;
        }
        // Points are stored interleaved: a count of 3 gives six floats x0 y0 x1 y1 x2 y2, which
        // are then split into the two lists.
        points.resize(static_cast<size_t>(count) * 2);
        ok = ReadData(points.data(), 2, count, nullptr);
        XQFloatArray& x = m_x[static_cast<size_t>(i)];
        XQFloatArray& y = m_y[static_cast<size_t>(i)];
        x.Alloc(count, -1, true);
        y.Alloc(count, -1, true);
        for (int k = 0; ok && k < count; ++k)
        {
            x[k] = points[2 * static_cast<size_t>(k)];
            y[k] = points[2 * static_cast<size_t>(k) + 1];
        }
    }
    // Reached on failure as well, because the loop is left with break rather than return; the
    // started section is thus closed in both cases.
    parser->FinishReadDataBlock();
    if (!ok)
    {
        return Error("Error reading 2D plot series", ZRF_CODE_LOCATION);
    }
    return true;
}

bool XQF2DPlotSeriesBlock::WriteBlock()
{
    XQFParser* parser = GetParser();
    if (m_numSeries < 1)
    {
        return Error("No series in block", ZRF_CODE_LOCATION);
    }
    if (!parser || !WriteHeader())
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    return parser->IsAsciiFile() ? WriteText() : WriteBinary();
}

bool XQF2DPlotSeriesBlock::WriteText()
{
    XQFParser* parser = GetParser();
    struct NamedText
    {
        wchar_t const* m_directive;
        XQString const& m_text;
    };
    NamedText const names[3] = {{L"%NAME", m_name}, {L"%XAXIS_NAME", m_xAxisName}, {L"%YAXIS_NAME", m_yAxisName}};
    for (NamedText const& named : names)
    {
        if (!named.m_text.IsBlank() && !parser->WriteLineForm(L"%ls \"%ls\"", named.m_directive, ~named.m_text))
        {
            return false;
        }
    }
    for (int k = 0; k < NUM_AXIS_VALUES; ++k)
    {
        // Automatic values are omitted, so that they are still automatic when the text is parsed
        // again.
        if (!m_automatic[k] &&
            !parser->WriteLine(XQString(AXIS_DIRECTIVES[k]) + XQString::MakeForm(" %f", static_cast<double>(m_axisValues[k]))))
        {
            return false;
        }
    }
    for (int i = 0; i < m_numSeries; ++i)
    {
        XQString const name = GetSeriesName(i);
        XQString const unit = GetSeriesUnit(i);
        if (!parser->WriteLineForm(L"%%SERIES %d", i + 1) ||
            (!name.IsBlank() && !parser->WriteLineForm(L"%%SERIES_NAME \"%ls\"", ~name)) ||
            (!unit.IsBlank() && !parser->WriteLineForm(L"%%SERIES_UNIT \"%ls\"", ~unit)))
        {
            return false;
        }
        if (m_hasColors && i < static_cast<int>(m_colors.size()))
        {
            std::array<float, 3> const& c = m_colors[static_cast<size_t>(i)];
            if (!parser->WriteLineForm(L"%%SERIES_COLOR %f %f %f", static_cast<double>(c[0]), static_cast<double>(c[1]),
                                       static_cast<double>(c[2])))
            {
                return false;
            }
        }
        XQFloatArray const* x = GetDataX(i);
        XQFloatArray const* y = GetDataY(i);
        // This is the length of the x list, used for y too. Without value lists it is 0, and the
        // null pointers x and y are not touched.
        int const count = GetNumValues(i);
        for (int k = 0; k < count; ++k)
        {
            if (!parser->WriteLineForm(L"%f %f", static_cast<double>((*x)[k]), static_cast<double>((*y)[k])))
            {
                return false;
            }
        }
    }
    return WriteEOB();
}

// Writes the data section first and the header fields after it, because the stored size in the
// header is known only once FinishWriteDataBlock has returned it. WriteDataBlock then puts out the
// section.
bool XQF2DPlotSeriesBlock::WriteBinary()
{
    XQFParser* parser = GetParser();
    int64_t expected = static_cast<int64_t>(m_numSeries) * SERIES_RECORD_BYTES;
    for (int i = 0; i < m_numSeries; ++i)
    {
        // Two series with 3 and 0 points give 2 * 96 + 3 * 8 = 216 bytes. The sum is kept in 64
        // bits and compared with the limit before it is narrowed to int.
        expected += 8 * static_cast<int64_t>(GetNumValues(i));
    }
    if (expected > XQF_MAX_SECTION_SIZE)
    {
        return Error("Too many values for one block.", ZRF_CODE_LOCATION);
    }
    if (!parser->StartWriteDataBlock(static_cast<int>(expected)))
    {
        return false;
    }
    bool ok = true;
    std::vector<float> points;
    for (int i = 0; ok && i < m_numSeries; ++i)
    {
        XQRGBColor const color = GetSeriesColor(i);
        int const count = GetNumValues(i);
        // The field order must match ReadBinary. Names are cut to 79 characters to fit their
        // 80-byte fields.
        ok = parser->WriteC80(GetSeriesName(i).Left(79)) && parser->Write(color.r) && parser->Write(color.g) &&
             parser->Write(color.b) && parser->Write(count);
        if (ok && count > 0)
        {
            XQFloatArray const& x = *GetDataX(i);
            XQFloatArray const& y = *GetDataY(i);
            points.resize(static_cast<size_t>(count) * 2);
            for (int k = 0; k < count; ++k)
            {
                points[2 * static_cast<size_t>(k)] = x[k];
                points[2 * static_cast<size_t>(k) + 1] = y[k];
            }
            ok = parser->WriteFloats(points.data(), 2 * count);
        }
    }
    int dataSize = 0;
    if (!parser->FinishWriteDataBlock(&dataSize))
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    // Same fields in the same order as ParseBinary reads them; 276 is the header size it
    // validates.
    bool headerOk = ok && parser->Write(276) && parser->Write(dataSize) && parser->WriteC80(m_name.Left(79)) &&
                    parser->WriteC80(m_xAxisName.Left(79)) && parser->WriteC80(m_yAxisName.Left(79)) &&
                    parser->WriteFloats(m_axisValues, NUM_AXIS_VALUES) && parser->Write(m_numSeries);
    if (!parser->WriteDataBlock() || !headerOk)
    {
        return Error("Error writing data block to file", ZRF_CODE_LOCATION);
    }
    return WriteEOB();
}

// Drops points and colours but keeps the series count, names, units and axis settings. With the
// read flag cleared, ReadBlock can load the lists again.
void XQF2DPlotSeriesBlock::FreeBlock()
{
    m_x.clear();
    m_y.clear();
    m_colors.clear();
    m_hasValues = false;
    m_hasColors = false;
    SetRead(false);
}

XQString XQF2DPlotSeriesBlock::GetSeriesName(int series) const
{
    return series >= 0 && series < m_seriesNames.GetNumItems() ? NotNull(m_seriesNames[series]) : XQString(L"");
}

XQString XQF2DPlotSeriesBlock::GetSeriesUnit(int series) const
{
    return series >= 0 && series < m_seriesUnits.GetNumItems() ? NotNull(m_seriesUnits[series]) : XQString(L"");
}

int XQF2DPlotSeriesBlock::GetNumValues(int series) const
{
    XQFloatArray const* x = GetDataX(series);
    return x ? x->GetNumItems() : 0;
}

// Copies both lists, or returns false and leaves the targets unchanged if the series has no lists
// or a target is null.
bool XQF2DPlotSeriesBlock::GetData(int series, XQFloatArray* x, XQFloatArray* y) const
{
    XQFloatArray const* sx = GetDataX(series);
    XQFloatArray const* sy = GetDataY(series);
    if (!sx || !sy || !x || !y)
    {
        return false;
    }
    *x = *sx;
    *y = *sy;
    return true;
}

// The pointer leads into the block's own list: FreeBlock, SetNumSeries or a new read makes it
// invalid. Null means no value lists or a series out of range.
XQFloatArray const* XQF2DPlotSeriesBlock::GetDataX(int series) const
{
    return m_hasValues && series >= 0 && series < static_cast<int>(m_x.size()) ? &m_x[static_cast<size_t>(series)]
                                                                             : nullptr;
}

XQFloatArray const* XQF2DPlotSeriesBlock::GetDataY(int series) const
{
    return m_hasValues && series >= 0 && series < static_cast<int>(m_y.size()) ? &m_y[static_cast<size_t>(series)]
                                                                             : nullptr;
}

// Two fallbacks: white for a number that is no series, and -1 in all components for a series whose
// colours are not loaded.
XQRGBColor XQF2DPlotSeriesBlock::GetSeriesColor(int series) const
{
    if (!IsSeries(series))
    {
        return XQRGBColor(1.0f, 1.0f, 1.0f);
    }
    if (!m_hasColors || series >= static_cast<int>(m_colors.size()))
    {
        return XQRGBColor(-1.0f, -1.0f, -1.0f);
    }
    std::array<float, 3> const& c = m_colors[static_cast<size_t>(series)];
    return XQRGBColor(c[0], c[1], c[2]);
}

// Checked against the name list, not the series count: before CreateLists has run the list is
// empty and the call does nothing.
void XQF2DPlotSeriesBlock::SetSeriesName(int series, XQString const& name)
{
    if (series >= 0 && series < m_seriesNames.GetNumItems())
    {
        m_seriesNames[series] = name;
    }
}

void XQF2DPlotSeriesBlock::SetSeriesUnit(int series, XQString const& unit)
{
    if (series >= 0 && series < m_seriesUnits.GetNumItems())
    {
        m_seriesUnits[series] = unit;
    }
}

// Adds to both lists together to keep them equally long. Ignored without value lists, so
// SetNumSeries or ReadBlock must come first.
void XQF2DPlotSeriesBlock::AddSeriesValue(int series, float x, float y)
{
    if (m_hasValues && series >= 0 && series < static_cast<int>(m_x.size()))
    {
        Append(m_x[static_cast<size_t>(series)], x);
        Append(m_y[static_cast<size_t>(series)], y);
    }
}

// Lists of different length are refused, because the writers index y with the count of x.
bool XQF2DPlotSeriesBlock::SetSeriesValues(int series, XQFloatArray const& x, XQFloatArray const& y)
{
    if (!m_hasValues || series < 0 || series >= static_cast<int>(m_x.size()) || x.GetNumItems() != y.GetNumItems())
    {
        return false;
    }
    m_x[static_cast<size_t>(series)] = x;
    m_y[static_cast<size_t>(series)] = y;
    return true;
}

// Starts the block over with n empty series; existing points and colours are dropped even if n is
// unchanged. With n below 1 the lists go away and WriteBlock will refuse the block.
bool XQF2DPlotSeriesBlock::SetNumSeries(int n)
{
    m_numSeries = n;
    if (n < 1)
    {
        m_x.clear();
        m_y.clear();
        m_colors.clear();
        m_hasValues = false;
        m_hasColors = false;
        return true;
    }
    CreateLists();
    for (int i = 0; i < n; ++i)
    {
        m_seriesNames[i] = XQString(L"");
        m_seriesUnits[i] = XQString(L"");
    }
    return true;
}

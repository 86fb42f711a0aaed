/*
 * Reads and writes a text list of RGB colours in two passes. ParseBlock checks the lines, takes in
 * the options and counts the colours; ReadBlock later goes back to the block start and fills
 * arrays sized by that count. The options and the count are the link between the passes, so
 * parsing must come first. Writing needs the colours loaded, and FreeBlock drops them while
 * keeping the parse results.
 */
#include "LibUnstructGrid/Xqf/XQFColorBlock.h"

#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFRecord.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"

#include <climits>

XQFColorBlock::XQFColorBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_withID(false)
    , m_byteColors(true)
    , m_numColors(0)
{
    SetType(XQF_COLORS);
}

XQFColorBlock::~XQFColorBlock() = default;

// Stores no values. The options left standing at the end of the block are the ones ReadBlock
// applies to all its lines.
bool XQFColorBlock::ParseBlock()
{
    if (!XQFStartTextBlock(*this))
    {
        return false;
    }
    XQFParser* parser = GetParser();
    m_numColors = 0;
    XQString line;
    for (;;)
    {
        if (!parser->ReadLine(&line))
        {
            return false;
        }
        wchar_t const* text = ~line;
        // An empty text ends the block just as a keyword line does, but only the keyword line is
        // handed back, because the scan for the next block has to see it again.
        if (text[0] == L'\0' || text[0] == L'*')
        {
            if (text[0] == L'*')
            {
                parser->SetPendingLine();
            }
            break;
        }
        if (text[0] == L'%')
        {
            if (XQFFirstWordIs(text, "%NO_ID"))
            {
                m_withID = false;
            }
            else if (XQFFirstWordIs(text, "%WITH_ID"))
            {
                m_withID = true;
            }
            else if (XQFFirstWordIs(text, "%BYTE_COLORS"))
            {
                m_byteColors = true;
            }
            else if (XQFFirstWordIs(text, "%FLOAT_COLORS"))
            {
                m_byteColors = false;
            }
            else
            {
                return Error("Unknown Identifier found in block.", ZRF_CODE_LOCATION);
            }
            continue;
        }
        if (!parser->IsFastParsing())
        {
            // The check uses the options met so far, so an ID option has to stand before the
            // colour lines it describes. Fast parsing leaves this check out.
            int const words = XQFCountWords(text);
            if (m_withID && words != 4)
            {
                return Error("Error in normal values. \nEach line must contain 4 values when using %WITH_ID",
                             ZRF_CODE_LOCATION);
            }
            if (!m_withID && words != 3)
            {
                return Error("Error in normal values. \nEach line must contain 3 values when using %NO_ID (default)",
                             ZRF_CODE_LOCATION);
            }
        }
        // Keeps 3 * m_numColors within int: the largest count is 715827882, which gives 2147483646
        // array items.
        if (m_numColors == INT_MAX / 3)
        {
            return Error("Too many colors.", ZRF_CODE_LOCATION);
        }
        ++m_numColors;
    }
    SetParsed(true);
    return true;
}

void XQFColorBlock::DropColors()
{
    m_colors.Free();
    m_ids.Free();
}

// Every failure leaves the arrays empty and the read flag unset, so a half-filled list is not
// kept.
bool XQFColorBlock::ReadBlock()
{
    if (IsRead())
    {
        return true;
    }
    XQFParser* parser = GetParser();
    if (!parser || !IsParsed() || !parser->IsAsciiFile() || !GotoBlockStart())
    {
        return false;
    }
    DropColors();
    if (!SkipHeader())
    {
        return Error("Error skipping directives", ZRF_CODE_LOCATION);
    }
    int const n = m_numColors;
    if (n > 0)
    {
        m_colors.Alloc(3 * n, -1, true);
        if (m_withID)
        {
            m_ids.Alloc(n, -1, true);
        }
    }
    XQString line;
    int i = 0;
    while (i < n)
    {
        if (!parser->ReadLine(&line))
        {
            DropColors();
            return Error("Error reading normals values", ZRF_CODE_LOCATION);
        }
        wchar_t const* text = ~line;
        // ParseBlock counted n colours, so an end of block before the n-th one means the file no
        // longer matches that count.
        if (text[0] == L'\0' || text[0] == L'*')
        {
            DropColors();
            return Error("Error reading normals values", ZRF_CODE_LOCATION);
        }
        // Options were already evaluated while parsing. Skipping them without raising i keeps the
        // arrays dense.
        if (text[0] == L'%')
        {
            continue;
        }
        int id = 0;
        float rgb[3] = {0.0f, 0.0f, 0.0f};
        wchar_t const* p = text;
        bool const haveID = !m_withID || XQFScanInt(p, &id);
        // Scanning stops at the first component that fails, and the later ones stay 0. If the ID
        // cannot be read, no component is scanned and the colour is black.
        for (int k = 0; haveID && k < 3 && XQFScanFloat(p, &rgb[k]); ++k)
        {
        }
        for (int k = 0; k < 3; ++k)
        {
            // With byte colours 51 becomes 0.2, and 300 becomes about 1.18 and is then cut to 1.
            float c = m_byteColors ? rgb[k] / 255.0f : rgb[k];
            c = c < 0.0f ? 0.0f : (c > 1.0f ? 1.0f : c);
            // NaN compares false both ways: it becomes 0 too.
            m_colors[3 * i + k] = c == c ? c : 0.0f;
        }
        if (m_withID)
        {
            m_ids[i] = id;
        }
        ++i;
    }
    SetRead(true);
    return true;
}

bool XQFColorBlock::WriteBlock()
{
    XQFParser* parser = GetParser();
    if (!IsParsed())
    {
        return Error("Block not parsed", ZRF_CODE_LOCATION);
    }
    // The size test guards the indexing in the loop below, which reads three items per counted
    // colour.
    if (!IsRead() || m_colors.GetNumItems() < 3 * m_numColors)
    {
        return Error("No normals in block", ZRF_CODE_LOCATION);
    }
    if (!parser || !parser->IsAsciiFile())
    {
        return Error("Binary version of block is not supported.", ZRF_CODE_LOCATION);
    }
    if (!WriteHeader())
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    // The float option is needed because byte colours are the default: without it, a stored 0.2
    // would be divided by 255 on reading.
    if ((m_withID && !parser->WriteLine(XQString(L"%WITH_ID"))) || !parser->WriteLine(XQString(L"%FLOAT_COLORS")))
    {
        return false;
    }
    // Nine significant digits give every float back exactly.
    for (int i = 0; i < m_numColors; ++i)
    {
        double const r = m_colors[3 * i];
        double const g = m_colors[3 * i + 1];
        double const b = m_colors[3 * i + 2];
        bool const ok = m_withID ? parser->WriteLineForm(L"%d %.9g %.9g %.9g", m_ids[i], r, g, b)
                                 : parser->WriteLineForm(L"%.9g %.9g %.9g", r, g, b);
        if (!ok)
        {
            return false;
        }
    }
    return true;
}

// Clearing the read flag makes the next ReadBlock load again; the count and the options stay, so
// no new parse is needed.
void XQFColorBlock::FreeBlock()
{
    DropColors();
    SetRead(false);
}

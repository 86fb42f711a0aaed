/*
 * Reads and writes one material as text lines made of a directive word and its numbers. The
 * directive table serves both ways: ParseBlock looks up a line's first word in it and checks the
 * word count, and WriteBlock takes the colour keywords from it. The values land in the members
 * during parsing, so ReadBlock and FreeBlock just switch the loaded flag.
 */
#include "LibUnstructGrid/Xqf/XQFMaterialBlock.h"

#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFRecord.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"

namespace
{

struct Directive
{
    char const* m_word;
    // Includes the directive itself: "%AMBIENT 0.1 0.2 0.3" has 4 words, "%ALPHA 0.5" has 2.
    int m_numWords;
    char const* m_message;
};

// Rows 0..3: the colours in Component order; 4: shininess; 5: alpha.
constexpr Directive DIRECTIVES[6] = {
    {"%AMBIENT", 4, "Not 3 parameters to %AMBIENT section"},
    {"%DIFFUSE", 4, "Not 3 parameters to %DIFFUSE section"},
    {"%SPECULAR", 4, "Not 3 parameters to %SPECULAR section"},
    {"%EMISSIVE", 4, "Not 3 parameters to %EMISSIVE section"},
    {"%SHININESS", 2, "Not 3 parameters to %SHININESS section"},
    {"%ALPHA", 2, "Not 3 parameters to %ALPHA section"},
};

// The words after the first one as numbers (0 when not a number).
void ReadNumbers(wchar_t const* text, float* values, int count)
{
    wchar_t const* begin = nullptr;
    wchar_t const* end = nullptr;
    // This first call passes over the directive word, so the loop starts at the first number.
    XQFNextWord(text, &begin, &end);
    for (int k = 0; k < count; ++k)
    {
        values[k] = XQFNextWord(text, &begin, &end) ? XQFWordToFloat(begin, end, 0.0f) : 0.0f;
    }
}

} // namespace

// A directive that the block leaves out keeps the value set here.
XQFMaterialBlock::XQFMaterialBlock(XQFParser* parser, int id)
    : XQFBlock(parser, id)
    , m_colors{{0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}}
    , m_shininess(0.0f)
    , m_alpha(1.0f)
{
    SetType(XQF_MATERIALS);
}

XQFMaterialBlock::~XQFMaterialBlock() = default;

bool XQFMaterialBlock::ParseBlock()
{
    if (!XQFStartTextBlock(*this))
    {
        return false;
    }
    XQFParser* parser = GetParser();
    XQString line;
    for (;;)
    {
        if (!parser->ReadLine(&line))
        {
            return false;
        }
        wchar_t const* text = ~line;
        // An empty text marks the end of the file. A line that starts with '*' opens the next
        // block and is put back, so that the parser's search for that block sees it again.
        if (text[0] == L'\0' || text[0] == L'*')
        {
            if (text[0] == L'*')
            {
                parser->SetPendingLine();
            }
            break;
        }
        int row = 0;
        while (row < 6 && !XQFFirstWordIs(text, DIRECTIVES[row].m_word))
        {
            ++row;
        }
        if (row == 6)
        {
            return Error("Unknown Identifier found in block.", ZRF_CODE_LOCATION);
        }
        if (XQFCountWords(text) != DIRECTIVES[row].m_numWords)
        {
            return Error(DIRECTIVES[row].m_message, ZRF_CODE_LOCATION);
        }
        // The row doubles as the colour index, so the order of DIRECTIVES and of Component must
        // change together. A repeated directive overwrites the earlier values.
        if (row < NUM_COMPONENTS)
        {
            ReadNumbers(text, m_colors[row], 3);
        }
        else
        {
            ReadNumbers(text, row == 4 ? &m_shininess : &m_alpha, 1);
        }
    }
    SetParsed(true);
    return true;
}

bool XQFMaterialBlock::ReadBlock()
{
    if (!IsParsed())
    {
        return false;
    }
    SetRead(true);
    return true;
}

bool XQFMaterialBlock::WriteBlock()
{
    XQFParser* parser = GetParser();
    if (!IsParsed())
    {
        return Error("Block not parsed", ZRF_CODE_LOCATION);
    }
    // Checked before WriteHeader, so a refused block puts nothing into the file.
    if (!parser || !parser->IsAsciiFile())
    {
        return Error("Binary version of block is not supported.", ZRF_CODE_LOCATION);
    }
    if (!WriteHeader())
    {
        return Error("Error writing the header", ZRF_CODE_LOCATION);
    }
    for (int row = 0; row < NUM_COMPONENTS; ++row)
    {
        float const* c = m_colors[row];
        if (!parser->WriteLine(XQString(DIRECTIVES[row].m_word) +
                               XQString::MakeForm(" %g %g %g", static_cast<double>(c[0]), static_cast<double>(c[1]),
                                                  static_cast<double>(c[2]))))
        {
            return false;
        }
    }
    return parser->WriteLineForm(L"%%SHININESS %g", static_cast<double>(m_shininess)) &&
           parser->WriteLineForm(L"%%ALPHA %g", static_cast<double>(m_alpha));
}

void XQFMaterialBlock::FreeBlock()
{
    SetRead(false);
}

#include "LibUnstructGrid/Xqf/XQFPartTextOptions.h"

#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFTextScan.h"

#include <cwchar>

bool XQFPartTextOptions::IsOption(wchar_t const* text)
{
    static char const* const OPTIONS[] = {"%NODES",   "%NAME",  "%DESCRIPTION",  "%COLORS",          "%PART_ID",
                                          "%WITH_ID", "%NO_ID", "%MAP_NODE_IDS", "%MAP_NODE_INDICES"};
    if (text[0] != L'%')
    {
        return false;
    }
    for (char const* option : OPTIONS)
    {
        if (XQFFirstWordIs(text, option))
        {
            return true;
        }
    }
    return false;
}

bool XQFPartTextOptions::Apply(XQString const& line) const
{
    wchar_t const* text = ~line;
    if (XQFFirstWordIs(text, "%NODES"))
    {
        *m_nodeBlockID = XQFBlock::GetID(line);
    }
    else if (XQFFirstWordIs(text, "%NAME"))
    {
        *m_name = XQFBlock::GetString(line);
    }
    else if (XQFFirstWordIs(text, "%DESCRIPTION"))
    {
        if (m_descriptionBlockID && std::wcschr(text, L'#'))
        {
            *m_descriptionBlockID = XQFBlock::GetID(line);
        }
        else
        {
            *m_description = XQFBlock::GetString(line);
        }
    }
    else if (XQFFirstWordIs(text, "%COLORS"))
    {
        XQString words = line;
        words.GetFirstWord();
        float rgb[3] = {0.0f, 0.0f, 0.0f};
        for (float& c : rgb)
        {
            c = words.GetNextWord().AsFloat(0.0f);
        }
        m_setColor(XQRGBColor(rgb[0], rgb[1], rgb[2]));
    }
    else if (XQFFirstWordIs(text, "%PART_ID"))
    {
        XQString words = line;
        words.GetFirstWord();
        *m_partID = words.GetRest().AsInt(0);
    }
    else if (XQFFirstWordIs(text, "%WITH_ID") || XQFFirstWordIs(text, "%NO_ID"))
    {
        *m_withID = XQFFirstWordIs(text, "%WITH_ID");
    }
    else if (XQFFirstWordIs(text, "%MAP_NODE_IDS") || XQFFirstWordIs(text, "%MAP_NODE_INDICES"))
    {
        *m_nodeMapping = XQFFirstWordIs(text, "%MAP_NODE_IDS") ? zrf::TS_TRUE : zrf::TS_FALSE;
    }
    else
    {
        return false;
    }
    return true;
}

bool XQFPartTextOptions::Read(XQFBlock const& block, XQFParser& parser, XQString* line, bool* endOfFile) const
{
    *endOfFile = false;
    for (;;)
    {
        if (!parser.ReadLine(line))
        {
            return false;
        }
        wchar_t const* text = ~*line;
        if (text[0] == L'\0')
        {
            *endOfFile = true;
            return true;
        }
        if (text[0] != L'%')
        {
            break;
        }
        if (XQFFirstWordIs(text, "%NODES") && !std::wcschr(text, L'#'))
        {
            return block.Error(m_missingNodeIDMessage, ZRF_CODE_LOCATION);
        }
        if (!Apply(*line))
        {
            if (m_unknownOptionMessage)
            {
                return block.Error(m_unknownOptionMessage, ZRF_CODE_LOCATION);
            }
            break;
        }
    }
    if ((~*line)[0] == L'*')
    {
        parser.SetPendingLine();
        return block.Error(m_noDataMessage, ZRF_CODE_LOCATION);
    }
    return true;
}

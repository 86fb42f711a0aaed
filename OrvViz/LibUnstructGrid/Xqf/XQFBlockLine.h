#pragma once

#include "LibUnstructGrid/Xqf/XQFParser.h"

/// What XQFNextBlockLine found.
enum class XQFBlockLine
{
    Line,  // a line of the block
    End,   // the end of the file, or the next keyword line (handed back to the parser)
    Failed // the line could not be read
};

/// The next line of a text block. The block ends at the end of the file or at the next line that begins
/// with '*', which the parser gives out again to the scan for the next block.
inline XQFBlockLine XQFNextBlockLine(XQFParser& parser, XQString* line)
{
    if (!parser.ReadLine(line))
    {
        return XQFBlockLine::Failed;
    }
    wchar_t const first = (~*line)[0];
    if (first == L'*')
    {
        parser.SetPendingLine();
    }
    return first == L'\0' || first == L'*' ? XQFBlockLine::End : XQFBlockLine::Line;
}

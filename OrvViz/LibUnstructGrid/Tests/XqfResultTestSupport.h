#pragma once

// Helpers of the result-block tests: parsing text and hand-made binary files with the result-family block
// classes, and finding blocks by type and ID.

#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <memory>
#include <string>

namespace XqfResultTestSupport
{

/// A parser of the file (fast parsing as given) that parsed it with the result-family block classes, or
/// null when the parse failed.
inline std::unique_ptr<XQFParser> Parse(std::string const& path, bool fastParsing = true)
{
    auto parser = std::make_unique<XQFParser>(XQString(path.c_str()));
    parser->SetFastParsing(fastParsing);
    if (!XqfResultTestFiles::ParseFile(*parser))
    {
        return nullptr;
    }
    return parser;
}

/// Parses text (the "*XQF-1.00" header line is added in front).
inline std::unique_ptr<XQFParser> ParseText(std::string const& blocks, bool fastParsing = true)
{
    return Parse(XQFTestSupport::TextFile("*XQF-1.00\n" + blocks, "xqf-results"), fastParsing);
}

/// Parses a binary file of the given blocks (the uncompressed file header is added in front).
inline std::unique_ptr<XQFParser> ParseBinary(std::string const& blocks, bool compressed = false)
{
    std::string const path = XqfTestFiles::TempPath("xqf-results-bin");
    XqfTestFiles::WriteBytes(path, (compressed ? XQFTestSupport::CompressedHeader() : XQFTestSupport::BinaryHeader()) + blocks);
    return Parse(path);
}

/// The block of a type and ID as its class, or null.
template <class Block>
Block* Find(XQFParser& parser, XQFBlockType type, int id)
{
    return dynamic_cast<Block*>(parser.GetBlockDB().GetBlockByID(type, id));
}

} // namespace XqfResultTestSupport

#pragma once

// Helpers of the tests of the element-data, plot, settings, appearance and text blocks: a parsed file whose
// blocks are taken as their own block classes, and block writing.

#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <functional>
#include <memory>
#include <string>

namespace XQFMiscTestSupport
{

/// A parsed block file.
struct ParsedFile
{
    explicit ParsedFile(std::string const& path) : m_parser(std::make_unique<XQFParser>(XQString(path.c_str()))) {}

    /// Parses the whole file.
    bool Parse() { return m_parser->ParseFile(); }

    /// The block the file holds under a keyword type and ID, as its block class. A block the parser keeps
    /// as an unknown block of that keyword is parsed again as the class (XQFBlock::Clone) and filed with
    /// the parser. Null when there is no such block or it does not parse as the class.
    template <class Block>
    Block* Get(XQFBlockType keywordType, int id)
    {
        XQFBlock* found = m_parser->GetBlock(keywordType, id);
        if (!found)
        {
            return nullptr;
        }
        if (auto* block = dynamic_cast<Block*>(found))
        {
            return block;
        }
        auto* block = new Block(m_parser.get(), id);
        block->AddRef();
        bool const ok = block->Clone(found) && m_parser->AddBlock(block);
        int const count = block->Release();
        return ok && count > 0 ? block : nullptr;
    }

    std::unique_ptr<XQFParser> m_parser;
};

/// Writes one file through the writing parser: writeBlocks creates blocks on the parser; each is added and
/// written by Write.
inline bool WriteFile(std::string const& path, XqfTestFiles::Format format,
                      std::function<bool(XQFParser&)> const& writeBlocks, bool byteSwapped = false)
{
    return XqfTestFiles::WriteFile(path, format, byteSwapped, writeBlocks);
}

/// Adds a block to a writing parser (which then holds it) and writes it.
inline bool Write(XQFParser& parser, XQFBlock* block)
{
    block->AddRef();
    bool const ok = parser.AddBlock(block) && block->WriteBlock();
    block->Release();
    return ok;
}

/// Writes an existing block (of another parser) into a writing parser's file.
inline bool WriteInto(XQFParser& parser, XQFBlock* block)
{
    XQFParser* owner = block->GetParser();
    block->SetParser(&parser);
    bool const ok = block->WriteBlock();
    block->SetParser(owner);
    return ok;
}

/// Parses a text file of the body's blocks (the header is added) and returns the block of the keyword type
/// and ID as its block class (null when the file does not parse); the file stays open in *file. fast chooses
/// the parser's fast parsing.
template <class Block>
Block* ParseText(std::unique_ptr<ParsedFile>* file, std::string const& body, XQFBlockType type, int id = 1,
                 bool fast = true)
{
    *file = std::make_unique<ParsedFile>(XQFTestSupport::TextFile("*XQF-1.00\n" + body));
    (*file)->m_parser->SetFastParsing(fast);
    if (!(*file)->Parse())
    {
        return nullptr;
    }
    return (*file)->Get<Block>(type, id);
}

/// Writes one block (of another parser) into a new file of the format and parses it back; the file stays
/// open in *file.
template <class Block>
Block* RoundTrip(std::unique_ptr<ParsedFile>* file, Block* block, XqfTestFiles::Format format, XQFBlockType type)
{
    std::string const path = XqfTestFiles::TempPath("xqf-roundtrip");
    bool written = false;
    if (!WriteFile(path, format, [&](XQFParser& parser) {
            written = WriteInto(parser, block);
            return true;
        }) ||
        !written)
    {
        return nullptr;
    }
    *file = std::make_unique<ParsedFile>(path);
    return (*file)->Parse() ? (*file)->Get<Block>(type, block->GetID()) : nullptr;
}

/// The format names for messages.
inline char const* FormatName(XqfTestFiles::Format format)
{
    return format == XqfTestFiles::TEXT ? "text" : (format == XqfTestFiles::BINARY ? "binary" : "compressed");
}

} // namespace XQFMiscTestSupport

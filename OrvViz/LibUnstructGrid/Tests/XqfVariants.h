#pragma once

// Variants of a block file, each with one number the file declares set to a boundary value: in a binary file
// every word of every block header (the block ID, header and data sizes and the header's counts, IDs and
// flags), the inflated-size word of each compressed section and the leading words of each raw section (where
// step records keep their counts and IDs); in a text file every number on keyword and option lines (block
// IDs, map-to IDs, steps) and on the first lines that list block IDs. With the files they are made of and a
// walk over the blocks of a binary file; shared by the readers' tests and benchmarks.

#include "LibUnstructGrid/Base/XQCompress.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFBlockType.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace XqfVariants
{

/// The values each declared number takes in turn: nothing, the "none" marker, an ID no block has, a count of
/// 10^8 and the largest int.
inline constexpr int32_t BOUNDARY_VALUES[] = {0, -1, 424242, 100000000, INT_MAX};

/// One variant: the file's bytes with one number changed, and where.
struct Variant
{
    std::string m_bytes;
    std::string m_what;
};

/// Where one block of a binary block file lies: its first word (the block type), its data section and the
/// section's size.
struct BlockPlace
{
    size_t m_at = 0;
    size_t m_section = 0;
    size_t m_dataSize = 0;
};

/// The 32-bit word at a byte offset of a file's bytes, in the machine's byte order.
inline int32_t WordAt(std::string const& bytes, size_t at)
{
    int32_t word = 0;
    std::memcpy(&word, bytes.data() + at, 4);
    return word;
}

/// Calls visit(BlockPlace) for each block of a binary block file in the machine's byte order, from byte at
/// (the end of the file header) on, until visit returns false. False when a block's sizes do not fit the file.
template <class VISIT>
bool ForEachBlock(std::string const& bytes, size_t at, VISIT visit)
{
    while (at + 16 <= bytes.size())
    {
        if (WordAt(bytes, at) == XQF_END_OF_BLOCK)
        {
            at += 4;
            continue;
        }
        int64_t const headerSize = WordAt(bytes, at + 8);
        int64_t const dataSize = WordAt(bytes, at + 12);
        size_t const section = at + 8 + static_cast<size_t>(headerSize);
        if (headerSize < 8 || dataSize < 0 || section + static_cast<size_t>(dataSize) > bytes.size())
        {
            return false;
        }
        if (!visit(BlockPlace{at, section, static_cast<size_t>(dataSize)}))
        {
            return true;
        }
        at = section + static_cast<size_t>(dataSize);
    }
    return true;
}

/// Where the first block of a binary block file in the machine's byte order starts (after the file header and
/// its file-info record, when it has one), and in *compressed whether its sections are compressed.
inline size_t FirstBlockAt(std::string const& bytes, bool* compressed)
{
    *compressed = false;
    if (bytes.size() < 24 || WordAt(bytes, 12) < 2)
    {
        return 16;
    }
    // File-info record: its size, then the compressed flag and size - 4 further bytes.
    int32_t const infoSize = WordAt(bytes, 16);
    *compressed = WordAt(bytes, 20) == 1;
    return 20 + static_cast<size_t>(infoSize > 0 ? infoSize : 0);
}

namespace Implementation
{

// Leading words of a raw section rewritten: the step records and lists of the blocks start there.
constexpr size_t SECTION_WORDS = 48;

// The offsets of the declared words of a binary file in the machine's byte order; a run of zero words (the
// padding of a text field) counts once.
inline std::vector<size_t> DeclaredWords(std::string const& bytes)
{
    std::vector<size_t> words;
    if (bytes.size() < 16)
    {
        return words;
    }
    bool compressed = false;
    size_t const at = FirstBlockAt(bytes, &compressed);
    if (at > 16)
    {
        words.push_back(16);
    }
    auto addRun = [&](size_t from, size_t to) {
        for (size_t w = from; w + 4 <= to; w += 4)
        {
            if (w > from && WordAt(bytes, w) == 0 && WordAt(bytes, w - 4) == 0)
            {
                continue;
            }
            words.push_back(w);
        }
    };
    ForEachBlock(bytes, at, [&](BlockPlace const& block) {
        addRun(block.m_at + 4, block.m_section);
        if (block.m_dataSize >= 4)
        {
            size_t const end = block.m_section + block.m_dataSize;
            addRun(block.m_section, compressed ? block.m_section + 4 : std::min(end, block.m_section + 4 * SECTION_WORDS));
        }
        return true;
    });
    return words;
}

// The numbers of a text file that declare IDs, counts and steps: [begin, end) of each.
inline std::vector<std::pair<size_t, size_t>> DeclaredNumbers(std::string const& text)
{
    constexpr int LIST_LINES = 8;
    std::vector<std::pair<size_t, size_t>> numbers;
    int listLines = 0;
    size_t line = text.find('\n');
    while (line != std::string::npos && line + 1 < text.size())
    {
        size_t const begin = line + 1;
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        char const first = text[begin];
        bool const option = first == '*' || first == '%';
        bool list = !option && begin < end;
        for (size_t k = begin; list && k < end; ++k)
        {
            char const c = text[k];
            list = std::isdigit(static_cast<unsigned char>(c)) || c == ',' || c == ' ' || c == '-' || c == '\t' ||
                   c == '\r';
        }
        if (option || (list && listLines++ < LIST_LINES))
        {
            for (size_t k = begin; k < end;)
            {
                if (!std::isdigit(static_cast<unsigned char>(text[k])))
                {
                    ++k;
                    continue;
                }
                size_t const from = k > begin && text[k - 1] == '-' ? k - 1 : k;
                while (k < end && std::isdigit(static_cast<unsigned char>(text[k])))
                {
                    ++k;
                }
                // A decimal number (a coordinate or a value) is no declared count.
                if (k < end && (text[k] == '.' || text[k] == 'e'))
                {
                    while (k < end && text[k] != ' ' && text[k] != '\t')
                    {
                        ++k;
                    }
                    continue;
                }
                numbers.emplace_back(from, k);
            }
        }
        line = end < text.size() ? end : std::string::npos;
    }
    return numbers;
}

} // namespace Implementation

/// Every variant of a block file (binary when it starts with the block-file magic number in the machine's
/// byte order, text otherwise), handed one at a time to take(variant).
template <class TAKE>
void ForEachVariant(std::string const& bytes, TAKE take)
{
    Variant variant;
    if (bytes.size() >= 4 && WordAt(bytes, 0) == XQF_MAGIC_1)
    {
        for (size_t at : Implementation::DeclaredWords(bytes))
        {
            for (int32_t value : BOUNDARY_VALUES)
            {
                if (value == WordAt(bytes, at))
                {
                    continue;
                }
                variant.m_bytes = bytes;
                std::memcpy(&variant.m_bytes[at], &value, 4);
                variant.m_what = "word at byte " + std::to_string(at) + " = " + std::to_string(value);
                take(static_cast<Variant const&>(variant));
            }
        }
        return;
    }
    for (auto const& number : Implementation::DeclaredNumbers(bytes))
    {
        for (int32_t value : BOUNDARY_VALUES)
        {
            std::string const text = std::to_string(value);
            variant.m_bytes = bytes;
            variant.m_bytes.replace(number.first, number.second - number.first, text);
            variant.m_what = "number at byte " + std::to_string(number.first) + " (" +
                             bytes.substr(number.first, number.second - number.first) + ") = " + text;
            take(static_cast<Variant const&>(variant));
        }
    }
}

/// The variants ForEachVariant leaves out, handed one at a time to take(variant): in a binary block file every
/// word of each raw section after its leading ones; in a compressed file every word of each section stored as
/// it is (after its -1 word), and the leading words of each deflated section once inflated (where its step
/// records and lists keep their counts and IDs), deflated again with the section's sizes set to match. A run
/// of zero words counts once. Meant for small files: each section word makes five variants, and a deflated
/// section holds over 4 KB.
template <class TAKE>
void ForEachSectionVariant(std::string const& bytes, TAKE take)
{
    if (bytes.size() < 24 || WordAt(bytes, 0) != XQF_MAGIC_1)
    {
        return;
    }
    bool compressed = false;
    size_t const at = FirstBlockAt(bytes, &compressed);
    std::vector<BlockPlace> blocks;
    ForEachBlock(bytes, at, [&blocks](BlockPlace const& block) {
        blocks.push_back(block);
        return true;
    });
    // The words of data from first on to take, with a run of zero words once.
    auto words = [](std::string const& data, size_t first) {
        std::vector<size_t> found;
        for (size_t w = first; w + 4 <= data.size(); w += 4)
        {
            if (w > first && WordAt(data, w) == 0 && WordAt(data, w - 4) == 0)
            {
                continue;
            }
            found.push_back(w);
        }
        return found;
    };
    Variant variant;
    for (BlockPlace const& block : blocks)
    {
        std::string const section = bytes.substr(block.m_section, block.m_dataSize);
        int32_t const rawSize = section.size() >= 4 ? WordAt(section, 0) : -1;
        if (!compressed || rawSize == -1)
        {
            // A raw section, or a compressed file's section stored as it is (after its -1 word).
            size_t const first = compressed ? 4 : Implementation::SECTION_WORDS * 4;
            for (size_t w : words(section, first))
            {
                for (int32_t value : BOUNDARY_VALUES)
                {
                    if (value == WordAt(section, w))
                    {
                        continue;
                    }
                    variant.m_bytes = bytes;
                    std::memcpy(&variant.m_bytes[block.m_section + w], &value, 4);
                    variant.m_what = "section word at byte " + std::to_string(block.m_section + w) + " = " +
                                     std::to_string(value);
                    take(static_cast<Variant const&>(variant));
                }
            }
            continue;
        }
        XQUbyteArray stored;
        stored.Alloc(static_cast<int>(section.size() - 4), -1, true);
        std::memcpy(stored.GetData(), section.data() + 4, section.size() - 4);
        XQUbyteArray inflated;
        if (rawSize <= 0 || !XQDecompress(stored, &inflated, rawSize))
        {
            continue;
        }
        std::string const raw(reinterpret_cast<char const*>(inflated.GetData()), static_cast<size_t>(rawSize));
        for (size_t w : words(raw.substr(0, Implementation::SECTION_WORDS * 4), 0))
        {
            for (int32_t value : BOUNDARY_VALUES)
            {
                if (value == WordAt(raw, w))
                {
                    continue;
                }
                std::memcpy(inflated.GetData() + w, &value, 4);
                XQUbyteArray deflated;
                bool const ok = XQCompress(inflated, &deflated);
                std::memcpy(inflated.GetData() + w, raw.data() + w, 4);
                if (!ok)
                {
                    continue;
                }
                int32_t const dataSize = static_cast<int32_t>(4 + deflated.GetNumItems());
                variant.m_bytes.assign(bytes, 0, block.m_section);
                std::memcpy(&variant.m_bytes[block.m_at + 12], &dataSize, 4);
                variant.m_bytes.append(section, 0, 4);
                variant.m_bytes.append(reinterpret_cast<char const*>(deflated.GetData()),
                                       static_cast<size_t>(deflated.GetNumItems()));
                variant.m_bytes.append(bytes, block.m_section + block.m_dataSize, std::string::npos);
                variant.m_what = "inflated word " + std::to_string(w) + " of the section at byte " +
                                 std::to_string(block.m_section) + " = " + std::to_string(value);
                take(static_cast<Variant const&>(variant));
            }
        }
    }
}

/// One field of a text block file: a column of one block's header, of one of its option lines (every line of
/// that option) or of its data lines (every data line), or a quoted text, or the block's lines of free text.
struct TextField
{
    /// "*KEYWORD id %OPTION column" ("... data column", "... text"), unique within the file.
    std::string m_label;
    /// The option line, the data lines or the header the field is on, with its block: fields of one line are
    /// swept together.
    std::string m_line;
    /// Whether the field holds a text (a quoted text or a line of free text) rather than numbers.
    bool m_text = false;
    /// [begin, end) of each of its places (inside the quotes of a quoted text).
    std::vector<std::pair<size_t, size_t>> m_places;
};

/// The fields of a text block file, in file order.
inline std::vector<TextField> TextFields(std::string const& text)
{
    std::vector<TextField> fields;
    std::string block;
    size_t begin = 0;
    auto fieldOf = [&fields](std::string const& label, std::string const& line, bool isText) -> TextField& {
        for (TextField& field : fields)
        {
            if (field.m_label == label)
            {
                return field;
            }
        }
        fields.push_back(TextField{label, line, isText, {}});
        return fields.back();
    };
    while (begin < text.size())
    {
        size_t end = text.find('\n', begin);
        if (end == std::string::npos)
        {
            end = text.size();
        }
        char const first = text[begin];
        size_t k = begin;
        auto token = [&](size_t& from, size_t& to) {
            while (k < end && (text[k] == ' ' || text[k] == '\t' || text[k] == ',' || text[k] == '\r'))
            {
                ++k;
            }
            from = k;
            if (k < end && text[k] == '"')
            {
                size_t const close = text.find('"', k + 1);
                k = close == std::string::npos || close > end ? end : close + 1;
            }
            while (k < end && text[k] != ' ' && text[k] != '\t' && text[k] != ',' && text[k] != '\r')
            {
                ++k;
            }
            to = k;
            return from < to;
        };
        size_t from = 0;
        size_t to = 0;
        std::string line = block + " data";
        if (first == '*' || first == '%')
        {
            token(from, to);
            if (first == '*')
            {
                block = text.substr(from, to - from);
                line = block + " header";
            }
            else
            {
                line = block + " " + text.substr(from, to - from);
            }
        }
        bool const freeText = first != '*' && first != '%' && begin < end && !block.empty() &&
                              !std::isdigit(static_cast<unsigned char>(first)) && first != '-' && first != '.';
        if (freeText)
        {
            fieldOf(block + " text", line, true).m_places.emplace_back(begin, end);
        }
        for (int column = 0; !freeText && !block.empty() && block.compare(0, 4, "*XQF") != 0 && token(from, to); ++column)
        {
            if (text[from] == '"')
            {
                fieldOf(line + " column " + std::to_string(column), line, true).m_places.emplace_back(from + 1, to - 1);
                continue;
            }
            size_t const number = text[from] == '#' ? from + 1 : from;
            if (number < to && (std::isdigit(static_cast<unsigned char>(text[number])) || text[number] == '-' || text[number] == '.'))
            {
                if (first == '*')
                {
                    block += " " + text.substr(from, to - from);
                    line = block + " header";
                }
                fieldOf(line + " column " + std::to_string(column), line, false).m_places.emplace_back(number, to);
            }
        }
        begin = end + 1;
    }
    return fields;
}

/// The text block file with every place of the fields holding the value.
inline std::string WithFields(std::string const& text, std::vector<TextField> const& fields, std::string const& value)
{
    std::vector<std::pair<size_t, size_t>> places;
    for (TextField const& field : fields)
    {
        places.insert(places.end(), field.m_places.begin(), field.m_places.end());
    }
    std::sort(places.begin(), places.end());
    std::string made;
    size_t at = 0;
    for (auto const& place : places)
    {
        made.append(text, at, place.first - at);
        made += value;
        at = place.second;
    }
    return made.append(text, at, std::string::npos);
}

/// One block of a binary block file, with its section as the reader reads it (inflated where the file deflated
/// it), for changing its words and texts and putting the file together again.
struct BinaryBlock
{
    /// How the file stores the section: its bytes alone (every section of a raw file, and those a compressed
    /// file keeps plainly after the header), after a -1 word (a compressed file's section kept as it is), or
    /// deflated after the word of its inflated size.
    enum class Stored
    {
        PLAIN,
        AS_IS,
        DEFLATED
    };

    /// "*KEYWORD id": the keyword of the block's binary block ID in the parser's table, and its ID.
    std::string m_name;
    /// The block's words up to its section: binary block ID, ID, header and data sizes, the header's fields.
    std::string m_head;
    Stored m_stored = Stored::PLAIN;
    /// The section as the reader reads it.
    std::string m_section;
    /// The bytes after the section up to the next block (its end-of-block word).
    std::string m_tail;
};

/// A binary block file in the machine's byte order taken apart into its blocks.
struct BinaryFile
{
    /// The file header and its file-info record.
    std::string m_lead;
    std::vector<BinaryBlock> m_blocks;
    /// Whether every block's sizes fit the file.
    bool m_whole = false;
};

/// The blocks of a binary block file (none when it is not one).
inline BinaryFile TakeApart(std::string const& bytes)
{
    BinaryFile file;
    if (bytes.size() < 24 || WordAt(bytes, 0) != XQF_MAGIC_1)
    {
        return file;
    }
    bool compressed = false;
    size_t const first = FirstBlockAt(bytes, &compressed);
    file.m_lead = bytes.substr(0, first);
    size_t end = first;
    file.m_whole = ForEachBlock(bytes, first, [&](BlockPlace const& place) {
        if (file.m_blocks.empty())
        {
            file.m_lead = bytes.substr(0, place.m_at);
        }
        else
        {
            file.m_blocks.back().m_tail = bytes.substr(end, place.m_at - end);
        }
        BinaryBlock block;
        block.m_name = std::string(XQFGetBlockKeyword(XQFBinaryBlockTypeToXQFBlockType(WordAt(bytes, place.m_at)))) +
                       " " + std::to_string(WordAt(bytes, place.m_at + 4));
        block.m_head = bytes.substr(place.m_at, place.m_section - place.m_at);
        block.m_section = bytes.substr(place.m_section, place.m_dataSize);
        int32_t const rawSize = compressed && place.m_dataSize >= 4 ? WordAt(block.m_section, 0) : 0;
        // Deflate stores at most about 1,000 bytes in one: a larger size is no inflated size but plain data.
        if (rawSize == -1)
        {
            block.m_stored = BinaryBlock::Stored::AS_IS;
            block.m_section.erase(0, 4);
        }
        else if (rawSize > 0 && rawSize / 1024 <= static_cast<int32_t>(place.m_dataSize))
        {
            XQUbyteArray stored;
            stored.Alloc(static_cast<int>(place.m_dataSize - 4), -1, true);
            std::memcpy(stored.GetData(), block.m_section.data() + 4, place.m_dataSize - 4);
            XQUbyteArray inflated;
            if (XQDecompress(stored, &inflated, rawSize))
            {
                block.m_stored = BinaryBlock::Stored::DEFLATED;
                block.m_section.assign(reinterpret_cast<char const*>(inflated.GetData()), static_cast<size_t>(rawSize));
            }
        }
        end = place.m_section + place.m_dataSize;
        file.m_blocks.push_back(std::move(block));
        return true;
    });
    if (!file.m_blocks.empty())
    {
        file.m_blocks.back().m_tail = bytes.substr(end);
    }
    return file;
}

/// The bytes of the file of the blocks, each section stored as its block says with the block's data size set
/// to match; *headAt receives where each block starts.
inline std::string PutTogether(BinaryFile const& file, std::vector<size_t>* headAt)
{
    std::string bytes = file.m_lead;
    headAt->clear();
    for (BinaryBlock const& block : file.m_blocks)
    {
        std::string stored;
        if (block.m_stored != BinaryBlock::Stored::PLAIN)
        {
            int32_t const rawSize =
                block.m_stored == BinaryBlock::Stored::AS_IS ? -1 : static_cast<int32_t>(block.m_section.size());
            stored.assign(reinterpret_cast<char const*>(&rawSize), 4);
        }
        if (block.m_stored == BinaryBlock::Stored::DEFLATED)
        {
            XQUbyteArray raw;
            raw.Alloc(static_cast<int>(block.m_section.size()), -1, true);
            std::memcpy(raw.GetData(), block.m_section.data(), block.m_section.size());
            XQUbyteArray deflated;
            if (XQCompress(raw, &deflated))
            {
                stored.append(reinterpret_cast<char const*>(deflated.GetData()),
                              static_cast<size_t>(deflated.GetNumItems()));
            }
        }
        else
        {
            stored += block.m_section;
        }
        headAt->push_back(bytes.size());
        bytes += block.m_head;
        int32_t const dataSize = static_cast<int32_t>(stored.size());
        std::memcpy(&bytes[headAt->back() + 12], &dataSize, 4);
        bytes += stored;
        bytes += block.m_tail;
    }
    return bytes;
}

/// One field of a binary block file: a word of a block's head or section, or a text.
struct BinaryField
{
    /// "*KEYWORD id header word 24" ("... section word 40", "... section text 40"), unique within the file.
    std::string m_label;
    /// The part of its block the field is in, whose fields are swept together (so that counts that overflow only
    /// together are seen): "*KEYWORD id framing" for the words ForEachBlock reads and the inflated size of a
    /// stored section, "... header" for the header's fields, "... section words 0-63" for a run of the
    /// section's words.
    std::string m_group;
    size_t m_block = 0;
    bool m_inSection = false;
    /// Byte offset in the block's head or section.
    size_t m_at = 0;
    /// Whether it is a text rather than a word: a fixed field of XQF_C80_SIZE bytes (m_fixed), or one with a length
    /// of m_length bytes, stated by the section's word at m_lengthAt (with the zero after it when m_ended), or by
    /// the section's size when that is npos.
    bool m_text = false;
    bool m_fixed = false;
    size_t m_length = 0;
    size_t m_lengthAt = std::string::npos;
    bool m_ended = false;
};

namespace Implementation
{

// A character of a text: printable, or a line's end or a tab.
inline bool IsTextCharacter(char c)
{
    return (c >= 0x20 && c < 0x7f) || c == '\n' || c == '\r' || c == '\t';
}

// The texts of a block's head or section: a run of characters at a word that zeros fill to the end of a fixed
// field; in a section also one that is the whole section or whose length a word of the four before it (a
// record's sub-header) states, with or without the zero that ends it.
inline std::vector<BinaryField> TextsOf(std::string const& data, bool section)
{
    std::vector<BinaryField> texts;
    size_t b = 0;
    while (b < data.size())
    {
        size_t e = b;
        while (e < data.size() && IsTextCharacter(data[e]))
        {
            ++e;
        }
        size_t const n = e - b;
        BinaryField text;
        text.m_inSection = section;
        text.m_at = b;
        text.m_length = n;
        text.m_text = true;
        bool found = false;
        if (n >= 2 && b % 4 == 0 && b + XQF_C80_SIZE <= data.size() &&
            data.find_first_not_of('\0', e) >= b + XQF_C80_SIZE)
        {
            text.m_fixed = true;
            found = true;
            e = b + XQF_C80_SIZE;
        }
        else if (n >= 2 && section && n == data.size())
        {
            found = true;
        }
        for (size_t k = 1; n >= 2 && section && !found && k <= 4 && k * 4 <= b; ++k)
        {
            int32_t const stated = WordAt(data, b - 4 * k);
            bool const ended = stated == static_cast<int32_t>(n + 1) && e < data.size() && data[e] == '\0';
            if (stated == static_cast<int32_t>(n) || ended)
            {
                text.m_lengthAt = b - 4 * k;
                text.m_ended = ended;
                found = true;
            }
        }
        if (found)
        {
            texts.push_back(text);
        }
        b = std::max(e, b + 1);
    }
    return texts;
}

} // namespace Implementation

/// The fields of a binary block file, in file order: every word of each block's head, the word before a
/// compressed file's section (its inflated size, or -1), every word of its section past its texts (of a run of
/// zero words, the first) grouped by sectionGroupWords words, and each text of its head and section.
inline std::vector<BinaryField> BinaryFields(BinaryFile const& file, size_t sectionGroupWords)
{
    std::vector<BinaryField> fields;
    for (size_t index = 0; index < file.m_blocks.size(); ++index)
    {
        BinaryBlock const& block = file.m_blocks[index];
        for (bool section : {false, true})
        {
            std::string const& data = section ? block.m_section : block.m_head;
            std::string const part = section ? " section" : " header";
            std::vector<BinaryField> const texts = Implementation::TextsOf(data, section);
            std::vector<bool> inText(data.size(), false);
            for (BinaryField text : texts)
            {
                std::fill_n(inText.begin() + static_cast<std::ptrdiff_t>(text.m_at),
                            text.m_fixed ? XQF_C80_SIZE : text.m_length, true);
                text.m_block = index;
                text.m_label = block.m_name + part + " text " + std::to_string(text.m_at);
                text.m_group = block.m_name + " texts";
                fields.push_back(text);
            }
            for (size_t w = 0; w + 4 <= data.size(); w += 4)
            {
                bool const zeroRun = w > 0 && WordAt(data, w) == 0 && WordAt(data, w - 4) == 0;
                if (zeroRun || inText[w] || inText[w + 3])
                {
                    continue;
                }
                BinaryField word;
                word.m_block = index;
                word.m_inSection = section;
                word.m_at = w;
                word.m_label = block.m_name + part + " word " + std::to_string(w);
                if (section)
                {
                    size_t const first = w / 4 / sectionGroupWords * sectionGroupWords * 4;
                    word.m_group = block.m_name + " section words " + std::to_string(first) + "-" +
                                   std::to_string(first + sectionGroupWords * 4 - 1);
                }
                else
                {
                    word.m_group = block.m_name + (w < 16 ? " framing" : " header");
                }
                fields.push_back(word);
            }
            if (!section && block.m_stored != BinaryBlock::Stored::PLAIN)
            {
                // Written once the file is put together, as a word of the head is.
                BinaryField size;
                size.m_block = index;
                size.m_at = block.m_head.size();
                size.m_label = block.m_name + " stored section size word";
                size.m_group = block.m_name + " framing";
                fields.push_back(size);
            }
        }
    }
    return fields;
}

/// The characters of a text of 4 MiB or so put in place of a text field that states its length: the text, and
/// as many of its characters again as keep the bytes after it where they were within a word.
inline std::string LongText(BinaryField const& field, std::string const& text)
{
    return text + text.substr(0, field.m_length % 4);
}

/// The file with every word of the fields holding word, and every text of them text: a fixed field filled to
/// its end with text's characters, without an end, one with a length holding LongText with its length and
/// the sizes of its section to match.
inline std::string WithBinaryFields(BinaryFile file, std::vector<BinaryField> fields, uint32_t word,
                                    std::string const& text)
{
    // From the last on, so that a longer text leaves the places of those before it.
    std::sort(fields.begin(), fields.end(), [](BinaryField const& a, BinaryField const& b) {
        return std::make_tuple(a.m_block, a.m_inSection, a.m_at) > std::make_tuple(b.m_block, b.m_inSection, b.m_at);
    });
    for (BinaryField const& field : fields)
    {
        if (!field.m_inSection)
        {
            continue;
        }
        std::string& section = file.m_blocks[field.m_block].m_section;
        if (!field.m_text)
        {
            std::memcpy(&section[field.m_at], &word, 4);
        }
        else if (field.m_fixed)
        {
            section.replace(field.m_at, XQF_C80_SIZE, text.substr(0, XQF_C80_SIZE));
        }
        else
        {
            std::string const longText = LongText(field, text);
            section.replace(field.m_at, field.m_length, longText);
            if (field.m_lengthAt != std::string::npos)
            {
                int32_t const length = static_cast<int32_t>(longText.size() + (field.m_ended ? 1 : 0));
                std::memcpy(&section[field.m_lengthAt], &length, 4);
            }
        }
    }
    std::vector<size_t> headAt;
    std::string bytes = PutTogether(file, &headAt);
    for (BinaryField const& field : fields)
    {
        if (field.m_inSection)
        {
            continue;
        }
        size_t const at = headAt[field.m_block] + field.m_at;
        if (field.m_text)
        {
            bytes.replace(at, XQF_C80_SIZE, text.substr(0, XQF_C80_SIZE));
        }
        else
        {
            std::memcpy(&bytes[at], &word, 4);
        }
    }
    return bytes;
}

/// The block files handed over as they are (the readers' test data).
inline constexpr char const* HANDED_OVER_FILES[] = {
    "results-section-of-400MB-for-3-nodes.xqf", "results-mapped-to-a-missing-node-block.xqf",
    "numeric-lines-after-scalar-block.xqf",     "geometry-step-negative.xqf",
    "two-visibility-results.xqf",               "state-list-with-a-negative-id.xqf",
    "failed-first-state-then-play.xqf"};

/// How many files Sources gives.
inline constexpr int NUM_SOURCES = static_cast<int>(sizeof(HANDED_OVER_FILES) / sizeof(HANDED_OVER_FILES[0])) + 4;

/// The files the variants are made of, by name: the handed-over block files, the project's result model in
/// its text, binary and compressed forms, and its file of element data and plot blocks. A file that cannot be
/// found or written has empty bytes.
inline std::vector<std::pair<std::string, std::string>> Sources()
{
    std::vector<std::pair<std::string, std::string>> sources;
    for (char const* name : HANDED_OVER_FILES)
    {
        std::string const path = XQReaderRoad::ReaderDataFile(name);
        sources.emplace_back(name, path.empty() ? std::string() : XqfTestFiles::ReadBytes(path));
    }
    struct
    {
        char const* m_name;
        XqfTestFiles::Format m_format;
    } const models[] = {{"result model, text", XqfTestFiles::TEXT},
                        {"result model, binary", XqfTestFiles::BINARY},
                        {"result model, compressed", XqfTestFiles::COMPRESSED}};
    for (auto const& model : models)
    {
        std::string const path = XqfTestFiles::TempPath("xqf-variant-model");
        bool const written = XqfResultTestFiles::WriteResultModel(path, model.m_format);
        sources.emplace_back(model.m_name, written ? XqfTestFiles::ReadBytes(path) : std::string());
    }
    std::string const path = XqfTestFiles::TempPath("xqf-variant-element-data");
    bool const written = XqfTestFiles::WriteElementDataAndPlotBlocks(path);
    sources.emplace_back("element data and plots, compressed", written ? XqfTestFiles::ReadBytes(path) : std::string());
    return sources;
}

/// How many variants ForEachVariant makes of a file.
inline int CountVariants(std::string const& bytes)
{
    int count = 0;
    ForEachVariant(bytes, [&count](Variant const&) { ++count; });
    return count;
}

} // namespace XqfVariants

#pragma once

#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Xqf/XQFBlockType.h"

#include <cstdint>
#include <cstdio>

class XQFParser;
class XQFloatArray;
class XQIntArray;
class XQVector;
class XQVectorArray;

/// Largest number of values one integer list of a text block may produce when the caller gives no
/// tighter bound (ranges such as "1-2000000000" are refused beyond it).
inline constexpr int XQF_MAX_LIST_VALUES = 10000000;

/// Abstract base of every block of an XQF file.
///
/// A block knows its ID and type, the parser it belongs to, where its content starts in the file and the
/// size of its binary data section. Blocks parse lazily: ParseBlock (called once while the parser scans
/// the file) reads only options, header and counts and leaves the file at the end of the block; ReadBlock
/// loads the data later, on demand; FreeBlock drops them again. The class also offers the shared pieces of
/// the block classes: header and section skipping, header-size checks, error reporting with the block's
/// identity, integer lists of the text form, and the item readers of both forms.
///
/// Blocks are reference-counted (a plain counter: blocks are used by one thread at a time). Messages go
/// to the logger "orv.zrf.unstruct.xqf"; every failing operation returns false.
class XQFBlock
{
public:
    /// Block of type XQF_UNKNOWN for the parser (not owned), not parsed, not read.
    XQFBlock(XQFParser* parser, int id);
    virtual ~XQFBlock();
    XQFBlock(XQFBlock const&) = delete;
    XQFBlock& operator=(XQFBlock const&) = delete;

    /// "<keyword> - ID: <id>"; block classes append their own facts.
    virtual XQString GetBlockInfo();
    /// Checks references to other blocks (run only when the parser's fast parsing is off); true here.
    virtual bool VerifyBlock();
    /// First pass: remembers the block start, reads options or header, leaves the file after the block.
    virtual bool ParseBlock() = 0;
    /// Loads the data; true at once when they are loaded already.
    virtual bool ReadBlock() = 0;
    /// Writes the block to the parser's output file in its variant.
    virtual bool WriteBlock() = 0;
    /// Number of items of the block, as each block class defines it.
    virtual int GetSize() = 0;
    /// Drops the loaded data; a later ReadBlock loads them again.
    virtual void FreeBlock() = 0;

    /// The block ID.
    int GetID() const { return m_id; }
    /// Sets the block ID.
    void SetID(int id) { m_id = id; }
    /// The block type (the row of the keyword table).
    XQFBlockType GetType() const { return m_type; }
    /// For blocks of type XQF_UNKNOWN, the block type they were created for; -1 for every other block.
    int GetSubType() const { return m_subType; }
    /// Keyword of the block type; "*UNKNOWN" outside the table.
    XQString GetToken() const;
    /// Keyword the block stood under in the file: the created-for type's keyword for unknown blocks.
    XQString GetFileToken() const;
    /// The parser (not owned).
    XQFParser* GetParser() const { return m_parser; }
    /// Sets the parser (not owned).
    void SetParser(XQFParser* parser) { m_parser = parser; }
    /// Whether ParseBlock succeeded.
    bool IsParsed() const { return m_parsed; }
    /// Whether the data are in memory.
    bool IsRead() const { return m_read; }
    /// Size of the binary data section as stored (-1 until skipped while parsing).
    int GetDataSectionSize() const { return m_dataSectionSize; }

    /// Adds a reference; returns the new count.
    int AddRef() { return ++m_refCount; }
    /// Drops a reference and deletes the block when the count falls to 0 or below; returns the new
    /// count (0 after deletion).
    int Release();
    /// The reference count.
    int GetRefCount() const { return m_refCount; }

    /// Stores the parser's current file position as the block start; false without an input file.
    bool SetBlockStart();
    /// Moves the parser's file to the block start; false when there is none or the move fails.
    bool GotoBlockStart();
    /// Skips the header before the data: text, the leading option lines ("%..."), leaving the first
    /// other line pending; binary, the header record by its size field.
    bool SkipHeader();
    /// Skips a binary data section of D bytes and checks the end-of-block marker; stores D. D must lie
    /// between 0 and the rest of the file.
    bool SkipDataSection(int size);
    /// True when minimum <= size <= 1024; else "Illegal header size found.".
    bool ValidateHeaderSize(int size, int minimum);
    /// Skips the rest of a binary header record of the given size, measured by the parser's bytes-read
    /// counter (which the caller set to 0 before reading the header size word).
    bool SkipRestOfHeader(int headerSize);
    /// Logs "<message>\nBlock Type: <keyword>. ID: <id>" at error level; always false.
    bool Error(zrf::String const& message, zrf::CodeLocation const& location) const;
    /// Makes this block (same parser) a fresh copy of another by parsing it again from the other's start.
    bool Clone(XQFBlock const* other);
    /// Text: "<keyword> <id>" as a line; binary: the binary block ID and the block ID.
    bool WriteHeader();
    /// Text: an empty line; binary: the parser's end-of-block marker.
    bool WriteEOB();

    /// The integer between the first '#' of the line and the next '#' (or the end); 0 when none.
    static int GetID(XQString const& line);
    /// The text between the first and the second '"' of the line (empty when there are fewer): a name, or a
    /// description that stands for one. A text longer than any view shows a name is kept as far as it is shown
    /// (zrf::ShownText::firstLine, the cut marked), so that a name of any length costs the same.
    static XQString GetString(XQString const& line);
    /// Number of values a list line holds, ranges expanded (clamped to the int range).
    static int GetNumCommaSeparatedValues(XQString const& line);

    /// Turns 1-based indices read from a file into 0-based ones; false at the first value below 1 (that
    /// value and the ones after it are left unchanged). Safe for every int value.
    static bool OneBasedToZeroBased(int* values, int count);

    /// The most IDs a list of block IDs in this block's file can sensibly hold: no more than the file has
    /// blocks, or could have by its size (a keyword line takes at least 8 bytes), and never more than
    /// XQF_MAX_LIST_VALUES. A range in a list costs what it expands to, not the bytes it is written in.
    int GetBlockIDListBound() const;
    /// Text form: reads integer-list lines ("1, 3-5, 9") into values until the end of the file or a line
    /// beginning with '*' or '%', which is left pending. More than maxCount values in all fail.
    bool ReadCommaSeparatedData(XQIntArray* values, int maxCount = XQF_MAX_LIST_VALUES);
    /// As above into exactly count values; another number of values fails.
    bool ReadCommaSeparatedData(int* values, int count);
    /// Writes the values as list lines of 9, then 10 values each ("1, 2, ...").
    bool WriteCommaSeparatedData(XQIntArray const& values);

    // Item readers: n items, each an optional ID and nc values, from the open data section (binary) or
    // one line per item (text). All refuse a block that is not parsed and check the item count against
    // the bytes left before they allocate.

    /// Floats; values gets n * nc items, ids (optional) n. Text: a missing value is FLT_MAX, a missing ID -1.
    bool ReadData(XQFloatArray* values, int nc, int n, XQIntArray* ids);
    /// Integers; values gets n * nc items, ids (optional) n. Text: missing numbers are 0.
    bool ReadData(XQIntArray* values, int nc, int n, XQIntArray* ids);
    /// One integer per item, no IDs.
    bool ReadData(XQIntArray* values, int n);
    /// Integers into the caller's arrays (n * nc values, n IDs when ids is given; nc may be 0 with IDs).
    bool ReadData(int* values, int nc, int n, int* ids);
    /// Floats into the caller's arrays. Text: missing numbers are 0.
    bool ReadData(float* values, int nc, int n, int* ids);
    /// Vectors (three floats each, held as doubles); values gets n items. Text: a missing component
    /// repeats the previous line's (0 on the first line).
    bool ReadData(XQVectorArray* values, int n, XQIntArray* ids);
    /// Per item a position (three floats) and one float value.
    bool Read1DData(int* ids, XQVector* positions, float* values, int n);
    /// Per item one vector, and a second one when second is given.
    bool Read3DData(int* ids, XQVector* first, XQVector* second, int n);

protected:
    /// The block's logger.
    zrf::Logger* GetLogger() const { return m_logger.p(); }
    /// Sets the type (block class constructors).
    void SetType(XQFBlockType type) { m_type = type; }
    /// Sets the created-for type (unknown blocks).
    void SetSubType(int subType) { m_subType = subType; }
    /// Sets the parsed flag.
    void SetParsed(bool parsed) { m_parsed = parsed; }
    /// Sets the read flag.
    void SetRead(bool read) { m_read = read; }
    /// Sets the stored data-section size.
    void SetDataSectionSize(int size) { m_dataSectionSize = size; }
    /// True when the parser's file is text.
    bool IsAscii() const;
    /// True when n items of bytesPerItem bytes fit into what is left to read (the open data section, or
    /// the rest of the input file); else logs the message through Error and returns false.
    bool CheckItemCount(int64_t n, int64_t bytesPerItem, char const* message) const;
    /// The common checks of the item readers: parsed, n (and nc) not zero, counts not negative.
    bool CheckReadArguments(int n, int nc, bool ncMayBeZero, char const* zeroMessage) const;

private:
    int m_id;
    bool m_parsed;
    bool m_read;
    XQFBlockType m_type;
    XQFParser* m_parser;
    fpos_t m_blockStart;
    bool m_hasBlockStart;
    int m_dataSectionSize;
    int m_refCount;
    int m_subType;
    zrf::ref<zrf::Logger> m_logger;
};

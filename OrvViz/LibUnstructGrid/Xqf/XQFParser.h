#pragma once

#include "LibCore/zrfLogger.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Xqf/XQFBlockDB.h"
#include "LibUnstructGrid/Xqf/XQFBlockType.h"
#include "LibUnstructGrid/Xqf/XQFTriState.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

class XQFBlock;
class XQProgress;
class XQVector;

/// Reader and writer of one XQF block file, text or binary.
///
/// Reading works in two passes. ParseFile opens the file, checks its header and scans it once: for every
/// block it creates the block object of its type, lets it parse its header and remember where it starts,
/// and files it in the block database. A block's data are loaded later, on demand (XQFBlock::ReadBlock),
/// through the reading primitives of this class: single words, 80-byte texts, text lines, and views of
/// whole byte ranges that the blocks decode in bulk. A raw binary data section is read from the file as it is
/// consumed; a compressed one is read with one file read and inflated into an in-memory section buffer as far
/// as the block reads it; every read from a section is bounds-checked. Nothing read from a file is trusted:
/// sizes and counts are checked against the bytes that are really there before anything is allocated.
///
/// Writing: SetOutputFile, CreateOutputFile(binary, compressed), WriteBlock of every block in file
/// order, CloseOutputFile. The input file stays open after ParseFile until Reset or destruction.
///
/// Virtual operations let a variant parser replace the file-level rules (recognition, header check and
/// skip, end-of-block marker, repeated headers, file header writer). Messages go to the logger
/// "orv.zrf.unstruct.xqf"; failing operations return false and leave the parser usable.
class XQFParser
{
public:
    /// Parser for the file (the name may be empty), empty database, fast parsing on.
    explicit XQFParser(XQString const& fileName = XQString());
    /// Releases every block and closes both files.
    virtual ~XQFParser();
    XQFParser(XQFParser const&) = delete;
    XQFParser& operator=(XQFParser const&) = delete;

    // ---- State ----

    /// Releases all blocks, closes both files, empties the input file name and resets the state.
    void Reset();
    /// Sets the file ParseFile opens.
    void SetInputFile(XQString const& fileName) { m_inputFileName = fileName; }
    /// The file ParseFile opens.
    XQString const& GetInputFile() const { return m_inputFileName; }
    /// Sets the file CreateOutputFile creates.
    void SetOutputFile(XQString const& fileName) { m_outputFileName = fileName; }
    /// Fast parsing (the default) skips block verification and the blocks' per-line checks.
    void SetFastParsing(bool fast) { m_fastParsing = fast; }
    /// Whether fast parsing is on.
    bool IsFastParsing() const { return m_fastParsing; }
    /// True for the text variant.
    bool IsAsciiFile() const { return !m_binary; }
    /// True for the binary variant.
    bool IsBinaryFile() const { return m_binary; }
    /// True when the data sections use the compressed layout.
    bool IsCompressedFile() const { return m_compressed; }
    /// True when 4-byte items of the input file are byte-reversed.
    bool IsSwapped() const { return m_swap; }
    /// Format version from the file header (0 before a header check).
    int GetFileVersion() const { return m_fileVersion; }
    /// Whether ParseFile succeeded last.
    bool IsParsed() const { return m_parsed; }
    /// Position text for messages: "Filepos: <offset>" (binary) or "\nLine: <n>\nContents: <line>" (text).
    XQString GetFileContext() const;
    /// Size of the open input file in bytes (0 without one).
    int64_t GetInputFileSize() const { return m_inputFileSize; }
    /// Number of bytes of the data section being read (raw, or inflated as declared), or in the section buffer
    /// being written.
    int GetDataBlockSize() const
    {
        return m_sectionState == zrf::TS_TRUE ? m_sectionSize : m_sectionBuffer.GetNumItems();
    }
    /// Bytes inflated from compressed data sections since the parser was created or reset.
    int64_t GetInflatedBytes() const { return m_inflatedBytes; }
    /// The binary test on an open stream: more than 4 bytes starting FF FE are text; otherwise a byte
    /// other than TAB, LF, CR and 32..254 in the first 1024 bytes makes the file binary. Rewinds.
    bool CheckBinary(FILE* file) const;
    /// The parser's logger.
    zrf::Logger* GetLogger() const { return m_logger.p(); }

    // ---- Virtual file-level rules ----

    /// False; a variant parser answers for its own header kind.
    virtual bool IsSwiftelFile() const;
    /// Writes the file header of the output variant.
    virtual bool WriteFileHeader();
    /// Writes the binary end-of-block marker -999.
    virtual bool WriteEOB();
    /// True when the file is a block file (text "*XQF-" in the first line, or the three binary magic
    /// words in either byte order). *variantHeader (optional) is set false.
    virtual bool IsXQFFile(XQString const& fileName, bool* variantHeader = nullptr);
    /// True for the end-of-block marker -999.
    virtual bool IsEndOfBlock(int word) const;
    /// Decides the variant of the open input file and checks its header.
    virtual bool CheckFileHeader();
    /// Passes over a repeated file header that starts with firstWord (231272); false for other words or
    /// when the header cannot be read.
    virtual bool SkipMidFileHeader(int firstWord);
    /// Skips the file header when re-reading the file from its start.
    virtual bool SkipHeader();

    // ---- Parsing and the block database ----

    /// The whole first pass: open, header, scan, ID check (and verification when fast parsing is off).
    bool ParseFile(XQProgress* progress = nullptr);
    /// The scan loop over all blocks.
    bool ParseBlocks(XQProgress* progress);
    /// Walks to the next block; *type is XQF_UNKNOWN and *id -1 until one is found.
    bool FindNextBlock(XQFBlockType* type, int* id, bool* endOfFile);
    /// Reads the binary file-info record for version 2 and above; sets the compressed flag.
    bool ReadFileInfo();
    /// Keyword lookup of a text keyword line; false (id -1) when the first word is no keyword.
    bool AnalyzeASCIIBlockHeader(XQString const& line, XQFBlockType& type, int& id);
    /// A new block object for a keyword of the file, or null ("Illegal block type").
    XQFBlock* CreateBlock(XQFBlockType type, int id);
    /// Fails when the file holds more than one geometry block.
    bool CheckBlockIDs();
    /// Parses first when not yet parsed, then verifies every block.
    bool VerifyFile(XQProgress* progress);
    /// Reads every block from the current file position on.
    bool ReadBlocks();
    /// Adds a block made by a writer; false for null or when its type and key are taken.
    bool AddBlock(XQFBlock* block);
    /// The block of a keyword type and ID, or null. Blocks that the file keeps as unknown blocks (the
    /// older settings blocks and kinds without a block class) are found under the keyword they stood
    /// under; XQF_UNKNOWN itself finds the first unknown block of that ID.
    XQFBlock* GetBlock(XQFBlockType type, int id) const;
    /// The unknown block created for a block type with that ID, or null.
    XQFBlock* GetUnknownBlock(int createdForType, int id) const;
    /// Block at an index within the database array of a type, or null.
    XQFBlock* GetBlockByIndex(XQFBlockType type, int index) const;
    /// Index within the database array of a type, or -1.
    int GetBlockIndex(XQFBlockType type, int id) const;
    /// Block at a global index (type order, then ID), or null.
    XQFBlock* GetBlock(int index) const;
    /// Number of blocks in the database array of a type.
    int GetNumBlocks(XQFBlockType type) const;
    /// Total number of blocks.
    int GetNumBlocks() const;
    /// 0 when the type has no blocks, else its largest ID + 1.
    int GetUnusedBlockID(XQFBlockType type) const;
    /// The block database.
    XQFBlockDB& GetBlockDB() { return m_db; }

    // ---- Reading primitives ----

    /// Next text line that is neither blank nor a comment ('!', '#', ';' first); empty at the end of the
    /// file (success). A physical line of any length is one line, read whole; it keeps its line break.
    bool ReadLine(XQString* line);
    /// The next ReadLine returns the current line again.
    void SetPendingLine() { m_pendingLine = true; }
    /// Cancels a pending line.
    void UnSetPendingLine() { m_pendingLine = false; }
    /// The last line read.
    XQString GetCurrentLine() const;
    /// Physical lines read since the file was opened.
    int GetLineCount() const { return m_lineCount; }
    /// One int32 (swapped as the file requires). With endOfFile given, the end of the file sets it and
    /// returns true silently.
    bool ReadOneInt(int* value, bool* endOfFile = nullptr);
    /// One float32.
    bool ReadOneFloat(float* value, bool* endOfFile = nullptr);
    /// Three float32 as the vector's doubles.
    bool ReadOneVector(XQVector* value);
    /// 80 raw bytes into text (at least 80 bytes of room).
    bool ReadC80(char* text);
    /// 80 bytes, taken up to the first zero byte, as a string.
    bool ReadC80AsString(XQString* text, bool* endOfFile = nullptr);
    /// n raw bytes; a null target fails.
    bool ReadBytes(unsigned char* bytes, int n);
    /// Skips n bytes of the section or the file; n <= 0 does nothing. False when fewer bytes are left.
    bool SeekForward(int n);
    /// The input file's position; false without a file.
    bool GetCurrentFilePos(fpos_t* position) const;
    /// Moves the input file; 0 on success. Clears a pending line.
    int GotoFilePos(fpos_t position);
    /// Opens a data section of D bytes for reading (binary); *bytes (optional) receives its size (raw, or
    /// inflated as declared). Text: nothing to do. maxRawSize is the most the block's header lets the section
    /// hold: a compressed section that declares more inflated bytes is refused before anything is inflated,
    /// and one within it is inflated whole and must inflate to exactly its declared size. With
    /// XQF_SECTION_SIZE_OPEN (a header that does not fix the size) a compressed section is inflated only as
    /// far as the block reads it, so that a declared size its records never reach costs nothing.
    bool StartReadDataBlock(int size, int* bytes, int64_t maxRawSize);
    /// Leaves the section read mode and empties the buffer.
    bool FinishReadDataBlock();
    /// A view of the next numBytes bytes of the open section or of the file, counted as read; null when
    /// fewer bytes are left or on a read error. The view is valid until the next read: bytes that are not in
    /// memory (a raw section is read from the file as it is consumed) are copied into a scratch buffer, and a
    /// compressed section's buffer grows as it is inflated; readers take large items in chunks. 4-byte items
    /// in the view are in file byte order (see IsSwapped).
    unsigned char const* ReadView(int64_t numBytes);
    /// Bytes left in the open section (as declared, for a compressed one), or else in the input file from its
    /// current position.
    int64_t GetRemainingReadBytes() const;
    /// True when the next n bytes can really be read: they are within the open section or the file, and a
    /// compressed section's stream produces them (they are inflated here, as their reads would). Counts
    /// that size allocations are checked with it, so that a declared size alone backs no allocation.
    bool HasReadBytes(int64_t n);
    /// True when the section being read really holds at least its first n bytes (inflating them when needed).
    bool SectionHolds(int64_t n);
    /// The block reading the open compressed section reads it once from front to back and keeps no view past
    /// its next read: the bytes behind the read position are dropped as the stream goes on, so that a large
    /// section is inflated through a buffer of the size of the largest read instead of being held whole.
    /// Ends with the section.
    void StreamSection() { m_sectionStreamed = true; }
    /// Binary parsing pass, before a section is opened: true when the compressed data section of size stored
    /// bytes that starts at the current position (its inflated-size word, then its stream) inflates to at
    /// least n bytes. The stream is inflated through a small buffer that keeps nothing, and no further than
    /// n bytes; the file position is left where it was. A section stored raw holds its stored bytes.
    bool CompressedSectionInflatesTo(int size, int64_t n);
    /// Bytes consumed by the binary readers since the counter was last set (counted in 64 bits: a block may
    /// read sections of up to 2 GB several times between two settings).
    int64_t GetBytesRead() const { return m_bytesRead; }
    /// Sets the bytes-read counter (blocks set 0 before reading a header record).
    void SetBytesRead(int64_t bytes) { m_bytesRead = bytes; }
    /// True while reads or writes go to the section buffer.
    bool IsInDataSection() const { return m_inSection; }

    // ---- Writing primitives ----

    /// The text and a line break.
    bool WriteLine(XQString const& text);
    /// A line formatted printf-style; the format is the caller's, texts go in as "%ls" arguments.
    bool WriteLineForm(wchar_t const* format, ...);
    /// The text without a line break.
    bool Write(XQString const& text);
    /// Text formatted printf-style without a line break.
    bool WriteForm(wchar_t const* format, ...);
    /// One int32.
    bool Write(int value);
    /// One float32.
    bool Write(float value);
    /// One float32 (narrowed).
    bool Write(double value);
    /// Three float32.
    bool Write(XQVector const& value);
    /// n int32.
    bool WriteInts(int const* values, int n);
    /// n float32.
    bool WriteFloats(float const* values, int n);
    /// 80 bytes: the narrow text cut at 80 bytes, zero-padded.
    bool WriteC80(XQString const& text);
    /// n raw bytes.
    bool Write(unsigned char const* bytes, int n);
    /// Switches writing to the section buffer, sized for the expected bytes (it grows when needed).
    bool StartWriteDataBlock(int size);
    /// Closes the section and computes its stored size D (compressing it in a compressed file).
    bool FinishWriteDataBlock(int* sectionSize);
    /// Writes the finished section (with its raw-size word in a compressed file).
    bool WriteDataBlock();
    /// Creates the output file and writes its header.
    bool CreateOutputFile(bool binary, bool compressed);
    /// The binary file-info record: int32 4 and the compressed flag.
    bool WriteFileInfo();
    /// Opens an existing block file so that blocks are added at its end, in its variant, compression and
    /// byte order.
    bool AppendFile(XQString const& fileName);
    /// Closes the output file; false when none was open.
    bool CloseOutputFile();
    /// Writes 4-byte items byte-reversed, producing a file of the other byte order (for tests and
    /// conversion tools). Off by default.
    void SetWriteByteSwapped(bool swapped) { m_writeSwapped = swapped; }

protected:
    /// Reads one physical line whole into the line buffer (its text up to a zero byte when it holds one; a
    /// comment line only as far as its first character) and counts it; false at the end or on error.
    bool ReadPhysicalLine(bool* endOfFile);
    /// Passes over the rest of the physical line whose first piece was read; false on a read error.
    bool PassOverRestOfLine();
    /// Empties the current line and lets a long line's buffer go.
    void ForgetCurrentLine();
    /// Reads n raw bytes from the section or the file; *endOfFile tells a clean end of the file.
    bool ReadRaw(void* target, int n, bool* endOfFile);
    /// Reads one 4-byte word in the file's byte order. At a clean end of the file with endOfFile given:
    /// true, *endOfFile set and *word untouched; another failure logs the message.
    bool ReadWord(uint32_t* word, bool* endOfFile, char const* message);
    /// Skips count words of a binary file header, then (file version 2 on) the sized extension after them.
    bool SkipHeaderWords(int count);
    /// Writes n raw bytes to the section buffer or the output file.
    bool WriteRaw(void const* bytes, size_t n);
    /// Writes narrow text (through the multibyte conversion) to the output file.
    bool WriteText(XQString const& text);
    /// Formats a wide printf format into a string.
    static XQString FormatWide(wchar_t const* format, va_list args);
    /// Closes the input file and forgets its size.
    void CloseInputFile();
    /// Opens the input file by name with the mode; remembers its size.
    bool OpenInputFile(XQString const& fileName, char const* mode);
    /// Starts inflating the compressed section whose stream of compressedSize bytes is in the scratch buffer.
    bool StartInflating(int compressedSize);
    /// Inflates the section being read up to its first end bytes (at most its declared size); false when its
    /// stream ends before or is damaged. Reaching the declared size, the stream must end there.
    bool InflateSectionTo(int64_t end);
    /// True when the stream of the section being read ends where the inflation stands (its checksums verified).
    bool SectionStreamEndsHere();
    /// Ends the inflation of a section.
    void StopInflating();
    /// Leaves the data section being read, wherever its reading stopped.
    void CloseReadDataBlock();
    /// The database key of a block that the file holds under a keyword type and ID.
    void GetFileBlockKey(XQFBlockType type, int id, XQFBlockType* dbType, int* subType, int* dbId) const;
    /// Passes over the content of the block whose header record (binary) or first content line (text)
    /// is next; leaves the file where the scan for the next block goes on.
    bool SkipBlockContent();
    /// Logs an error message.
    void LogError(zrf::String const& message, zrf::CodeLocation const& location) const;
    /// True, with the error logged, when the file was cut short inside the block being scanned: the scan
    /// stops there and the blocks before it stay.
    bool ReportCutShort();
    /// ReportCutShort of a binary file: the scan for the block at m_scanStart met the end of the file.
    bool ReportBinaryCutShort();

    XQString m_inputFileName;
    XQString m_outputFileName;
    FILE* m_inputFile;
    FILE* m_outputFile;
    int64_t m_inputFileSize;
    bool m_binary;
    bool m_swap;
    bool m_writeSwapped;
    int64_t m_bytesRead;
    XQFBlockDB m_db;
    int m_lineCount;
    bool m_pendingLine;
    bool m_parsed;
    int m_fileVersion;
    bool m_fastParsing;
    XQUbyteArray m_sectionBuffer;
    // Offset in the section of the section buffer's first byte: above 0 only for a streamed section, whose
    // bytes behind the read position are dropped.
    int m_sectionBufferStart = 0;
    bool m_sectionStreamed = false;
    // A raw (uncompressed) section being read is consumed straight from the file.
    bool m_sectionFileBacked;
    // The bzip2 stream of a compressed section being read; its input is the scratch buffer, its output the
    // section buffer, which holds the bytes inflated so far.
    struct Inflater;
    struct InflaterDeleter
    {
        void operator()(Inflater* inflater) const;
    };
    std::unique_ptr<Inflater, InflaterDeleter> m_inflater;
    int64_t m_inflatedBytes;
    // Bytes of the section being read.
    int m_sectionSize;
    bool m_inSection;
    int m_sectionPosition;
    int m_rawSize;
    zrf::TriState m_sectionState;
    bool m_compressed;
    std::vector<unsigned char> m_scratch;
    // Text: the current line, its bytes as the file has them (the wide form is made for each reader of it), of
    // m_lineLength bytes and a zero byte after them; the buffer grows for a long line and goes back to its
    // first size before the next line is read.
    std::vector<char> m_lineBuffer;
    size_t m_lineLength = 0;
    // Text: the last line read is the end of the file and has no line break, so the file was cut inside it.
    bool m_lineCut;
    // Text: the keyword line of the block the scan is in, for messages.
    XQString m_blockLine;
    // Binary: the file position where the scan for the block being parsed began; -1 outside a scan.
    int64_t m_scanStart;
    zrf::ref<zrf::Logger> m_logger;
};

#include "LibUnstructXQFx/Xqfx/XQFxImageJpeg.h"

#include "LibIo/zrfFile.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

namespace xqfx_jpgFreeImage {

namespace {

const size_t JPEG_STREAM_BUFFER_SIZE = 4096;
const long MEMORY_STREAM_LIMIT = 2147483647L;

// ---- C file procedures ------------------------------------------------------------------------------

unsigned _ReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    return static_cast<unsigned>(fread(buffer, size, count, static_cast<FILE*>(handle)));
}

unsigned _WriteProc(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    return static_cast<unsigned>(fwrite(buffer, size, count, static_cast<FILE*>(handle)));
}

int _SeekProc(fi_handle handle, long offset, int origin)
{
    return fseek(static_cast<FILE*>(handle), offset, origin);
}

long _TellProc(fi_handle handle)
{
    return ftell(static_cast<FILE*>(handle));
}

// ---- Memory procedures ------------------------------------------------------------------------------

unsigned _MemoryReadProc(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    FIMEMORYHEADER* mem = static_cast<FIMEMORY*>(handle)->data;
    if (size == 0) return 0;
    // Whole items while they fit, in one copy; a read that comes up short ends at the file length.
    unsigned done = 0;
    if (mem->curpos >= 0 && mem->curpos <= mem->filelen)
    {
        done = static_cast<unsigned>(std::min<unsigned long>(count, static_cast<unsigned long>(mem->filelen - mem->curpos) / size));
        const size_t bytes = static_cast<size_t>(done) * size;
        if (bytes > 0) std::memcpy(buffer, mem->data + mem->curpos, bytes);
        mem->curpos += static_cast<long>(bytes);
    }
    if (done < count && mem->curpos < mem->filelen) mem->curpos = mem->filelen;
    return done;
}

unsigned _MemoryWriteProc(void* buffer, unsigned size, unsigned count, fi_handle handle)
{
    FIMEMORYHEADER* mem = static_cast<FIMEMORY*>(handle)->data;
    // A wrapped buffer belongs to the caller: it is never written nor reallocated.
    if (!mem->delete_me) return 0;
    const unsigned long long bytes = static_cast<unsigned long long>(size) * count;
    if (bytes == 0) return count;
    if (mem->curpos < 0 || static_cast<unsigned long long>(mem->curpos) + bytes > static_cast<unsigned long long>(MEMORY_STREAM_LIMIT))
        return 0;
    const long end = mem->curpos + static_cast<long>(bytes);
    long capacity = mem->datalen;
    while (end >= capacity)
    {
        if (capacity >= MEMORY_STREAM_LIMIT) return 0;
        if (capacity == 0)
            capacity = 4096;
        else if (capacity < (1L << 30))
            capacity *= 2;
        else
            capacity = MEMORY_STREAM_LIMIT;
    }
    if (capacity != mem->datalen)
    {
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(mem->data, static_cast<size_t>(capacity)));
        if (!grown) return 0;
        // A position beyond the file length leaves a gap: it reads as zeros, never as old heap bytes.
        std::memset(grown + mem->datalen, 0, static_cast<size_t>(capacity - mem->datalen));
        mem->data = grown;
        mem->datalen = capacity;
    }
    std::memcpy(mem->data + mem->curpos, buffer, static_cast<size_t>(bytes));
    mem->curpos = end;
    if (mem->curpos > mem->filelen) mem->filelen = mem->curpos;
    return count;
}

int _MemorySeekProc(fi_handle handle, long offset, int origin)
{
    FIMEMORYHEADER* mem = static_cast<FIMEMORY*>(handle)->data;
    long base = 0;
    if (origin == SEEK_CUR)
        base = mem->curpos;
    else if (origin == SEEK_END)
        base = mem->filelen;
    long position = 0;
    if (__builtin_add_overflow(base, offset, &position) || position < 0) return -1;
    mem->curpos = position;
    return 0;
}

long _MemoryTellProc(fi_handle handle)
{
    return static_cast<FIMEMORY*>(handle)->data->curpos;
}

// Counts the coded data of a stream's scans (the bytes between each start-of-scan header and the marker that
// ends its data) as the bytes come: marker segments (tables, comments, application data) and whatever follows
// the end-of-image marker are no picture data.
class JpegCodedBytes
{
public:
    void Take(unsigned char const* bytes, size_t count)
    {
        for (size_t i = 0; i < count && m_state != State::End; ++i)
        {
            // Coded data run to the next 0xFF.
            if (m_state == State::Coded && bytes[i] != 0xFF)
            {
                void const* ff = std::memchr(bytes + i, 0xFF, count - i);
                const size_t end = ff ? static_cast<size_t>(static_cast<unsigned char const*>(ff) - bytes) : count;
                m_coded += end - i;
                i = end - 1;
                continue;
            }
            Step(bytes[i]);
        }
    }
    uint64_t Count() const { return m_coded; }

private:
    enum class State { Marker, Code, Length1, Length2, Segment, Coded, CodedMarker, End };

    void Step(unsigned char b)
    {
        switch (m_state)
        {
        case State::Marker: // between segments: 0xFF opens a marker
            if (b == 0xFF) m_state = State::Code;
            break;
        case State::Code:
            if (b == 0xFF) break; // fill byte
            m_scan = b == 0xDA;
            if (b == 0xD9) m_state = State::End;
            else if (b == 0xD8 || b == 0x01 || (b >= 0xD0 && b <= 0xD7)) m_state = State::Marker;
            else m_state = State::Length1;
            break;
        case State::Length1:
            m_skip = static_cast<uint32_t>(b) << 8;
            m_state = State::Length2;
            break;
        case State::Length2:
            m_skip |= b;
            m_skip = m_skip >= 2 ? m_skip - 2 : 0;
            m_state = m_skip > 0 ? State::Segment : (m_scan ? State::Coded : State::Marker);
            break;
        case State::Segment:
            if (--m_skip == 0) m_state = m_scan ? State::Coded : State::Marker;
            break;
        case State::Coded: // a scan's data: 0xFF is a stuffed byte, a restart marker or the marker that ends it
            ++m_coded;
            if (b == 0xFF) m_state = State::CodedMarker;
            break;
        case State::CodedMarker:
            if (b == 0xFF) break;
            if (b == 0x00 || (b >= 0xD0 && b <= 0xD7))
            {
                ++m_coded;
                m_state = State::Coded;
                break;
            }
            --m_coded;
            m_state = State::Code;
            Step(b);
            break;
        case State::End: break;
        }
    }

    State m_state = State::Marker;
    bool m_scan = false;
    uint32_t m_skip = 0;
    uint64_t m_coded = 0;
};

// ---- libjpeg managers -------------------------------------------------------------------------------

struct jpegErrorManager
{
    jpeg_error_mgr pub;
    jmp_buf jump;
    /// Set while the stream's coded data could not be counted before decoding: its picture is bounded by no
    /// figure, so it must hold every row itself (its premature end is a failure).
    bool cutFails = false;
};

// Fatal errors leave libjpeg's call chain by a long jump back to the load or save routine, which
// releases the libjpeg object. No C++ object with a destructor lives in the frames jumped over.
void jpegErrorExit(j_common_ptr cinfo)
{
    jpegErrorManager* err = reinterpret_cast<jpegErrorManager*>(cinfo->err);
    longjmp(err->jump, 1);
}

void jpegOutputMessage(j_common_ptr cinfo)
{
    char buffer[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, buffer);
}

// Warnings are counted, as libjpeg does, and decoding goes on: a stream whose data end before the picture does
// ("Premature end of JPEG file", or a marker met inside the coded data) still decodes at its full size, libjpeg
// completing the rows the data do not hold. What those rows cost is bounded before decoding starts: the picture
// is refused when it is larger than the coded data the stream holds can back (jpegDecodeRows). A stream that
// could not be counted has no such bound, and fails at its premature end.
void jpegEmitMessage(j_common_ptr cinfo, int level)
{
    if (level >= 0) return;
    jpegErrorManager* err = reinterpret_cast<jpegErrorManager*>(cinfo->err);
    if (err->cutFails && (err->pub.msg_code == JWRN_JPEG_EOF || err->pub.msg_code == JWRN_HIT_MARKER)) longjmp(err->jump, 1);
    ++err->pub.num_warnings;
}

struct jpegSourceManager
{
    jpeg_source_mgr pub;
    FreeImageIO* io;
    fi_handle handle;
    JOCTET* buffer;
    boolean start_of_file;
    /// Counts the coded data as they are read.
    JpegCodedBytes* coded;
};

void jpegInitSource(j_decompress_ptr cinfo)
{
    reinterpret_cast<jpegSourceManager*>(cinfo->src)->start_of_file = TRUE;
}

boolean jpegFillInputBuffer(j_decompress_ptr cinfo)
{
    jpegSourceManager* src = reinterpret_cast<jpegSourceManager*>(cinfo->src);
    size_t count = src->io->read_proc(src->buffer, 1, JPEG_STREAM_BUFFER_SIZE, src->handle);
    src->coded->Take(src->buffer, count);
    if (count == 0)
    {
        if (src->start_of_file) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // The stream is cut: libjpeg gets an end-of-image marker and completes the picture.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->buffer[0] = static_cast<JOCTET>(0xFF);
        src->buffer[1] = static_cast<JOCTET>(JPEG_EOI);
        count = 2;
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = count;
    src->start_of_file = FALSE;
    return TRUE;
}

void jpegSkipInputData(j_decompress_ptr cinfo, long numBytes)
{
    jpegSourceManager* src = reinterpret_cast<jpegSourceManager*>(cinfo->src);
    if (numBytes <= 0) return;
    while (numBytes > static_cast<long>(src->pub.bytes_in_buffer))
    {
        numBytes -= static_cast<long>(src->pub.bytes_in_buffer);
        jpegFillInputBuffer(cinfo);
    }
    src->pub.next_input_byte += numBytes;
    src->pub.bytes_in_buffer -= static_cast<size_t>(numBytes);
}

void jpegTermSource(j_decompress_ptr) {}

void jpeg_freeimage_src(j_decompress_ptr cinfo, fi_handle handle, FreeImageIO* io, JpegCodedBytes* coded)
{
    if (!cinfo->src)
    {
        jpegSourceManager* src = static_cast<jpegSourceManager*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(jpegSourceManager)));
        src->buffer = static_cast<JOCTET*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, JPEG_STREAM_BUFFER_SIZE * sizeof(JOCTET)));
        cinfo->src = &src->pub;
    }
    jpegSourceManager* src = reinterpret_cast<jpegSourceManager*>(cinfo->src);
    src->pub.init_source = jpegInitSource;
    src->pub.fill_input_buffer = jpegFillInputBuffer;
    src->pub.skip_input_data = jpegSkipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = jpegTermSource;
    src->pub.bytes_in_buffer = 0;
    src->pub.next_input_byte = nullptr;
    src->io = io;
    src->handle = handle;
    src->coded = coded;
}

struct jpegDestinationManager
{
    jpeg_destination_mgr pub;
    FreeImageIO* io;
    fi_handle handle;
    JOCTET* buffer;
};

void jpegInitDestination(j_compress_ptr cinfo)
{
    jpegDestinationManager* dest = reinterpret_cast<jpegDestinationManager*>(cinfo->dest);
    dest->buffer = static_cast<JOCTET*>(
        (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE, JPEG_STREAM_BUFFER_SIZE * sizeof(JOCTET)));
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = JPEG_STREAM_BUFFER_SIZE;
}

boolean jpegEmptyOutputBuffer(j_compress_ptr cinfo)
{
    jpegDestinationManager* dest = reinterpret_cast<jpegDestinationManager*>(cinfo->dest);
    if (dest->io->write_proc(dest->buffer, 1, JPEG_STREAM_BUFFER_SIZE, dest->handle) != JPEG_STREAM_BUFFER_SIZE)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = JPEG_STREAM_BUFFER_SIZE;
    return TRUE;
}

// The final flush is checked too: a stream missing its tail would be a corrupt image reported as saved.
void jpegTermDestination(j_compress_ptr cinfo)
{
    jpegDestinationManager* dest = reinterpret_cast<jpegDestinationManager*>(cinfo->dest);
    const size_t count = JPEG_STREAM_BUFFER_SIZE - dest->pub.free_in_buffer;
    if (count > 0 && dest->io->write_proc(dest->buffer, 1, static_cast<unsigned>(count), dest->handle) != count)
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

void jpeg_freeimage_dst(j_compress_ptr cinfo, fi_handle handle, FreeImageIO* io)
{
    if (!cinfo->dest)
        cinfo->dest = static_cast<jpeg_destination_mgr*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(jpegDestinationManager)));
    jpegDestinationManager* dest = reinterpret_cast<jpegDestinationManager*>(cinfo->dest);
    dest->pub.init_destination = jpegInitDestination;
    dest->pub.empty_output_buffer = jpegEmptyOutputBuffer;
    dest->pub.term_destination = jpegTermDestination;
    dest->io = io;
    dest->handle = handle;
}

// Memory source manager over a fixed block of bytes (no caller in the system).
struct jpegMemorySourceManager
{
    jpeg_source_mgr pub;
    JOCTET eoi_buffer[2];
};

void jpegMemoryInitSource(j_decompress_ptr) {}

boolean jpegMemoryFillInputBuffer(j_decompress_ptr cinfo)
{
    jpegMemorySourceManager* src = reinterpret_cast<jpegMemorySourceManager*>(cinfo->src);
    WARNMS(cinfo, JWRN_JPEG_EOF);
    src->eoi_buffer[0] = static_cast<JOCTET>(0xFF);
    src->eoi_buffer[1] = static_cast<JOCTET>(JPEG_EOI);
    src->pub.next_input_byte = src->eoi_buffer;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
}

void jpegMemorySkipInputData(j_decompress_ptr cinfo, long numBytes)
{
    jpegMemorySourceManager* src = reinterpret_cast<jpegMemorySourceManager*>(cinfo->src);
    if (numBytes <= 0) return;
    if (numBytes > static_cast<long>(src->pub.bytes_in_buffer))
    {
        jpegMemoryFillInputBuffer(cinfo);
        return;
    }
    src->pub.next_input_byte += numBytes;
    src->pub.bytes_in_buffer -= static_cast<size_t>(numBytes);
}

// Standard luminance and chrominance quantization tables (JPEG standard, Annex K).
const unsigned int kStdLuminanceQuantTable[DCTSIZE2] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,  14, 13, 16, 24, 40,  57,  69,  56,
    14, 17, 22, 29, 51,  87,  80,  62,  18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
const unsigned int kStdChrominanceQuantTable[DCTSIZE2] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99,
    47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

void jpegSetupErrorManager(jpegErrorManager* err)
{
    jpeg_std_error(&err->pub);
    err->pub.error_exit = jpegErrorExit;
    err->pub.output_message = jpegOutputMessage;
    err->pub.emit_message = jpegEmitMessage;
}

} // namespace

void jpeg_memory_src(j_decompress_ptr cinfo, unsigned char const* data, size_t numBytes)
{
    if (!cinfo->src)
        cinfo->src = static_cast<jpeg_source_mgr*>(
            (*cinfo->mem->alloc_small)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(jpegMemorySourceManager)));
    jpegMemorySourceManager* src = reinterpret_cast<jpegMemorySourceManager*>(cinfo->src);
    src->pub.init_source = jpegMemoryInitSource;
    src->pub.fill_input_buffer = jpegMemoryFillInputBuffer;
    src->pub.skip_input_data = jpegMemorySkipInputData;
    src->pub.resync_to_restart = jpeg_resync_to_restart;
    src->pub.term_source = jpegMemoryInitSource;
    src->pub.next_input_byte = data;
    src->pub.bytes_in_buffer = numBytes;
}

void SetDefaultIO(FreeImageIO* io)
{
    io->read_proc = _ReadProc;
    io->write_proc = _WriteProc;
    io->seek_proc = _SeekProc;
    io->tell_proc = _TellProc;
}

void SetMemoryIO(FreeImageIO* io)
{
    io->read_proc = _MemoryReadProc;
    io->write_proc = _MemoryWriteProc;
    io->seek_proc = _MemorySeekProc;
    io->tell_proc = _MemoryTellProc;
}

FIMEMORY* FreeImage_OpenMemory(unsigned char* data, unsigned size)
{
    FIMEMORY* stream = static_cast<FIMEMORY*>(std::calloc(1, sizeof(FIMEMORY)));
    if (!stream) return nullptr;
    FIMEMORYHEADER* mem = static_cast<FIMEMORYHEADER*>(std::calloc(1, sizeof(FIMEMORYHEADER)));
    if (!mem)
    {
        std::free(stream);
        return nullptr;
    }
    stream->data = mem;
    if (data && size > 0 && size <= static_cast<unsigned>(MEMORY_STREAM_LIMIT))
    {
        mem->delete_me = false;
        mem->data = data;
        mem->filelen = static_cast<long>(size);
        mem->datalen = static_cast<long>(size);
    }
    else
    {
        mem->delete_me = true;
    }
    return stream;
}

void FreeImage_CloseMemory(FIMEMORY* stream)
{
    if (!stream) return;
    FIMEMORYHEADER* mem = stream->data;
    if (mem && mem->delete_me) std::free(mem->data);
    std::free(mem);
    std::free(stream);
}

bool FreeImage_AcquireMemory(FIMEMORY* stream, unsigned char** data, unsigned* size)
{
    if (!stream || !data || !size) return false;
    *data = stream->data->data;
    *size = static_cast<unsigned>(stream->data->filelen);
    return true;
}

unsigned FreeImage_ReadMemory(void* buffer, unsigned size, unsigned count, FIMEMORY* stream)
{
    return stream ? _MemoryReadProc(buffer, size, count, stream) : 0;
}

unsigned FreeImage_WriteMemory(void const* buffer, unsigned size, unsigned count, FIMEMORY* stream)
{
    return stream ? _MemoryWriteProc(const_cast<void*>(buffer), size, count, stream) : 0;
}

int FreeImage_SeekMemory(FIMEMORY* stream, long offset, int origin)
{
    return stream ? _MemorySeekProc(stream, offset, origin) : -1;
}

long FreeImage_TellMemory(FIMEMORY* stream)
{
    return stream ? _MemoryTellProc(stream) : -1;
}

namespace {

// Working memory libjpeg may take beside what a stream backs: the row buffers of a picture of any width a JPEG
// can state (65500 pixels) stay far below it.
const long JPEG_WORK_BYTES = 16L << 20;
// Bytes a byte of a stream's coded data may back, of the picture's pixels and of the coefficients libjpeg keeps
// for a picture of several scans. Every 8 x 8 block of a Huffman-coded picture takes at least one bit of the
// coded data (the code of its DC difference, in the first scan that codes its component; a block of one scan
// takes two, with its end of block). A block holds 64 two-byte coefficients: 1024 bytes per byte, twice that
// for the blocks that pad the components to whole MCUs; and with its share of the other components' blocks it
// gives at most 1365 bytes of pixels per byte. A real picture of one colour, the fewest bits per block, comes
// to a quarter of the figure. Arithmetic coding may leave out coded data that would be zeros, so a stream of
// any length can state a picture of any size: such a stream is held to the same figure (only a picture nearly
// all of one colour reaches it).
const long JPEG_BYTES_PER_STREAM_BYTE = 2048;
// Rows given room when the first row arrives.
const size_t JPEG_FIRST_ROW_BYTES = size_t(1) << 20;
// The picture gets its buffer whole once its decoded rows hold this share of it (one part in eight).
const size_t JPEG_STAGED_SHARE = 8;
// Coefficient bytes the scans of a picture of several scans may go through, in figures the coded data read so
// far back. libjpeg goes through every block of the components a scan codes, whether the scan holds data for
// them or not, and one end-of-band run of two bytes covers 32767 blocks: a scan costs its share of the
// coefficients however few bytes it takes. A real picture's scans go through its coefficients about five times
// (ten scans, most of one component), and the first scan of a Huffman-coded picture, a bit or more for each
// block, already backs twice its coefficients: a few figures, far below this. A stream of many scans that hold
// little or no data is refused once its scans have gone through this much.
const uint64_t JPEG_SCAN_WORK_PER_FIGURE = 16;

// The bytes the coded data of a stream back: 16 MiB and 2048 bytes per byte.
uint64_t jpegBackedBytes(uint64_t codedBytes)
{
    return static_cast<uint64_t>(JPEG_WORK_BYTES) +
           std::min<uint64_t>(codedBytes, static_cast<uint64_t>(LONG_MAX - JPEG_WORK_BYTES) / JPEG_BYTES_PER_STREAM_BYTE) *
               JPEG_BYTES_PER_STREAM_BYTE;
}

// The coefficient bytes the scans of a picture of several scans go through, charged as each scan ends (when the
// next starts, libjpeg's progress monitor seeing the scan number change) against the coded data read so far,
// the scan's own among them. Beyond the work they back the load fails, by the long jump of libjpeg's failures:
// a stream of many scans is left after as many as its data back, whatever follows them.
struct JpegScanWork
{
    jpeg_progress_mgr pub;
    jpegErrorManager* err;
    JpegCodedBytes const* counted;
    /// The scan libjpeg reads, and the coefficient bytes it goes through.
    int scan;
    uint64_t scanBytes;
    /// The coefficient bytes of the scans that have ended.
    uint64_t work;
};

void jpegScanWorkMonitor(j_common_ptr common)
{
    j_decompress_ptr cinfo = reinterpret_cast<j_decompress_ptr>(common);
    JpegScanWork* scans = reinterpret_cast<JpegScanWork*>(cinfo->progress);
    if (cinfo->input_scan_number == scans->scan) return;
    scans->work += scans->scanBytes;
    const uint64_t allowed = std::min<uint64_t>(jpegBackedBytes(scans->counted->Count()), UINT64_MAX / JPEG_SCAN_WORK_PER_FIGURE) * JPEG_SCAN_WORK_PER_FIGURE;
    if (scans->work > allowed) longjmp(scans->err->jump, 1);
    // The blocks of the scan's components, as the coefficient buffer holds them (padded to whole MCUs).
    uint64_t blocks = 0;
    for (int i = 0; i < cinfo->comps_in_scan; ++i)
    {
        jpeg_component_info const* c = cinfo->cur_comp_info[i];
        const uint64_t across = (c->width_in_blocks + c->h_samp_factor - 1) / c->h_samp_factor * static_cast<uint64_t>(c->h_samp_factor);
        const uint64_t down = (c->height_in_blocks + c->v_samp_factor - 1) / c->v_samp_factor * static_cast<uint64_t>(c->v_samp_factor);
        blocks += across * down;
    }
    scans->scan = cinfo->input_scan_number;
    scans->scanBytes = blocks * sizeof(JBLOCK);
}

// The decoded picture: its rows, top row first, in a staging buffer that grows as they arrive, until they hold
// an eighth of the picture; then the picture's buffer, bottom row first (as the image keeps them), which the
// staged rows move to and the remaining rows are decoded into.
struct JpegRows
{
    JpegRows() = default;
    JpegRows(JpegRows const&) = delete;
    JpegRows& operator=(JpegRows const&) = delete;
    ~JpegRows() { std::free(staging); }

    unsigned char* staging = nullptr;
    size_t stagingBytes = 0;
    /// Rows decoded so far (in the staging buffer while the picture has no buffer).
    unsigned decoded = 0;
    std::unique_ptr<unsigned char[]> pixels;
    unsigned width = 0;
    unsigned height = 0;
};

// The coded bytes of the stream from the handle's position (which it returns to); -1 when the stream cannot be
// read again.
long jpegCodedBytes(FreeImageIO* io, fi_handle handle)
{
    const long start = io->tell_proc(handle);
    if (start < 0) return -1;
    JpegCodedBytes counter;
    unsigned char buffer[JPEG_STREAM_BUFFER_SIZE];
    for (;;)
    {
        const unsigned count = io->read_proc(buffer, 1, JPEG_STREAM_BUFFER_SIZE, handle);
        if (count == 0) break;
        counter.Take(buffer, count);
    }
    if (io->seek_proc(handle, start, SEEK_SET) != 0) return -1;
    return static_cast<long>(std::min<uint64_t>(counter.Count(), LONG_MAX));
}

// Gives the picture its buffer and moves the staged rows to their places; false when memory runs out.
bool jpegPlaceStaged(JpegRows* rows, size_t rowBytes)
{
    rows->pixels.reset(new (std::nothrow) unsigned char[rowBytes * rows->height]);
    if (!rows->pixels) return false;
    for (unsigned y = 0; y < rows->decoded; ++y)
        std::memcpy(rows->pixels.get() + static_cast<size_t>(rows->height - 1 - y) * rowBytes, rows->staging + static_cast<size_t>(y) * rowBytes, rowBytes);
    std::free(rows->staging);
    rows->staging = nullptr;
    rows->stagingBytes = 0;
    return true;
}

// Where the next decoded row goes: in the picture's buffer once the staged rows hold an eighth of it (which
// gets it), else in the staging buffer (which grows for it); null when memory runs out.
unsigned char* jpegNextRow(JpegRows* rows, size_t rowBytes)
{
    const size_t total = rowBytes * rows->height;
    if (!rows->pixels && static_cast<uint64_t>(rows->decoded) * rowBytes * JPEG_STAGED_SHARE >= total && !jpegPlaceStaged(rows, rowBytes))
        return nullptr;
    if (rows->pixels) return rows->pixels.get() + static_cast<size_t>(rows->height - 1 - rows->decoded) * rowBytes;
    const size_t used = static_cast<size_t>(rows->decoded) * rowBytes;
    if (used + rowBytes > rows->stagingBytes)
    {
        const size_t most = total / JPEG_STAGED_SHARE + rowBytes;
        const size_t next = std::min(std::max(rows->stagingBytes * 2, std::max(rowBytes, std::min(JPEG_FIRST_ROW_BYTES, most))), most);
        unsigned char* grown = static_cast<unsigned char*>(std::realloc(rows->staging, next));
        if (!grown) return nullptr;
        rows->staging = grown;
        rows->stagingBytes = next;
    }
    return rows->staging + used;
}

// Decodes the stream into rows. The long jumps of libjpeg's failures end here: no object with a destructor
// lives in this frame, the rows, the count of the coded data as they are read and the work of the scans belong
// to the caller's.
bool jpegDecodeRows(FreeImageIO* io, fi_handle handle, JpegRows* rows, JpegCodedBytes* counted, JpegScanWork* scans,
                    JpegLoadBounds* bounds)
{
    jpeg_decompress_struct cinfo;
    jpegErrorManager err;
    std::memset(&cinfo, 0, sizeof(cinfo));
    cinfo.err = jpeg_std_error(&err.pub);
    jpegSetupErrorManager(&err);
    if (setjmp(err.jump))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const long codedBytes = jpegCodedBytes(io, handle);
    err.cutFails = codedBytes < 0;
    jpeg_create_decompress(&cinfo);
    jpeg_freeimage_src(&cinfo, handle, io, counted);
    jpeg_save_markers(&cinfo, JPEG_COM, 0xFFFF);
    for (int m = 0; m < 16; ++m) jpeg_save_markers(&cinfo, JPEG_APP0 + m, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);
    // A size beyond what the caller may take is refused before libjpeg allocates its buffers for it.
    const uint64_t statedBytes = static_cast<uint64_t>(cinfo.image_width) * cinfo.image_height * 3;
    if (bounds) bounds->statedBytes = statedBytes;
    if (cinfo.num_components != 3 || (bounds && statedBytes > bounds->maxBytes))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (bounds && bounds->shownWidth > 0 && bounds->shownHeight > 0)
    {
        const unsigned int fits = std::max(cinfo.image_width / static_cast<unsigned int>(bounds->shownWidth),
                                           cinfo.image_height / static_cast<unsigned int>(bounds->shownHeight));
        unsigned int reduction = 1;
        while (reduction < 8 && reduction * 2 <= fits) reduction *= 2;
        cinfo.scale_num = 1;
        cinfo.scale_denom = reduction;
        bounds->reduction = reduction;
    }
    // The picture, and what libjpeg keeps for a picture of several scans, are bounded by what the coded data of
    // the stream's scans can back: a larger picture is refused, a larger coefficient buffer would need backing
    // store, which libjpeg refuses (a fatal error). Within the bound a cut stream decodes whole, the rows its
    // data lack completed by libjpeg at a cost the bound holds too.
    if (codedBytes >= 0)
    {
        const uint64_t backed = jpegBackedBytes(static_cast<uint64_t>(codedBytes));
        if (static_cast<uint64_t>(cinfo.image_width) * cinfo.image_height * 3 > backed)
        {
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
        cinfo.mem->max_memory_to_use = static_cast<long>(backed);
    }
    // So are the scans of a picture of several scans, each going through its share of the coefficients.
    if (jpeg_has_multiple_scans(&cinfo))
    {
        scans->pub.progress_monitor = jpegScanWorkMonitor;
        scans->err = &err;
        scans->counted = counted;
        cinfo.progress = &scans->pub;
    }
    jpeg_start_decompress(&cinfo);
    if (cinfo.output_components != 3 || cinfo.output_width > INT_MAX || cinfo.output_height > INT_MAX ||
        !XQRGBImage::IsValidSize(static_cast<int>(cinfo.output_width), static_cast<int>(cinfo.output_height), 3))
    {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    rows->width = cinfo.output_width;
    rows->height = cinfo.output_height;
    const size_t rowBytes = static_cast<size_t>(cinfo.output_width) * 3;
    // Rows get room as they arrive: a stream that fails partway has cost at most eight times the rows it decoded,
    // never the picture its header states.
    while (cinfo.output_scanline < cinfo.output_height)
    {
        JSAMPROW row = jpegNextRow(rows, rowBytes);
        if (!row || jpeg_read_scanlines(&cinfo, &row, 1) != 1)
        {
            jpeg_destroy_decompress(&cinfo);
            return false;
        }
        ++rows->decoded;
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

bool FreeImageLoad(FreeImageIO* io, fi_handle handle, XQRGBImage* image, JpegLoadBounds* bounds)
{
    if (!io || !handle || !image) return false;
    JpegRows rows;
    JpegCodedBytes counted;
    JpegScanWork scans = {};
    if (!jpegDecodeRows(io, handle, &rows, &counted, &scans, bounds)) return false;
    // The finished picture is handed over.
    if (!rows.pixels && !jpegPlaceStaged(&rows, static_cast<size_t>(rows.width) * 3)) return false;
    return image->TakePixels(std::move(rows.pixels), static_cast<int>(rows.width), static_cast<int>(rows.height));
}

bool FreeImageSave(FreeImageIO* io, XQRGBImage const* image, fi_handle handle)
{
    if (!io || !image || !handle) return false;
    // Rows are read as width x 3 bytes: a 4-component image would be encoded as a scrambled picture.
    if (image->GetNumComponents() != 3) return false;
    const int width = image->GetSize().width;
    const int height = image->GetSize().height;
    if (width < 0 || height < 0) return false;
    unsigned char const* pixels = image->GetImageDataPtr();
    const size_t rowBytes = static_cast<size_t>(width) * 3;

    jpeg_compress_struct cinfo;
    jpegErrorManager err;
    std::memset(&cinfo, 0, sizeof(cinfo));
    cinfo.err = jpeg_std_error(&err.pub);
    jpegSetupErrorManager(&err);
    if (setjmp(err.jump))
    {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_freeimage_dst(&cinfo, handle, io);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    // Scaling by 0 percent clamps every value to 1: the tables of quality 100.
    jpeg_add_quant_table(&cinfo, 0, kStdLuminanceQuantTable, 0, TRUE);
    jpeg_add_quant_table(&cinfo, 1, kStdChrominanceQuantTable, 0, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                 static_cast<JDIMENSION>(rowBytes), 1);
    // The image keeps the bottom row first; the stream starts with the top row.
    while (cinfo.next_scanline < cinfo.image_height)
    {
        std::memcpy(row[0], pixels + static_cast<size_t>(cinfo.image_height - 1 - cinfo.next_scanline) * rowBytes, rowBytes);
        jpeg_write_scanlines(&cinfo, row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace xqfx_jpgFreeImage

bool XQFxImageJpeg::loadImage(XQRGBImage* image, zrf::String fileName)
{
    FILE* file = zrf::File::fopen(fileName, "rb");
    if (!file) return false;
    xqfx_jpgFreeImage::FreeImageIO io;
    xqfx_jpgFreeImage::SetDefaultIO(&io);
    const bool ok = xqfx_jpgFreeImage::FreeImageLoad(&io, file, image);
    fclose(file);
    return ok;
}

bool XQFxImageJpeg::loadImageFromMemory(XQRGBImage* image, std::vector<unsigned char> const& bytes)
{
    return loadImageFromMemory(image, bytes.data(), bytes.size());
}

bool XQFxImageJpeg::loadImageFromMemory(XQRGBImage* image, unsigned char const* bytes, size_t numBytes,
                                        xqfx_jpgFreeImage::JpegLoadBounds* bounds)
{
    if (numBytes > static_cast<size_t>(xqfx_jpgFreeImage::MEMORY_STREAM_LIMIT)) return false;
    // The stream only reads a wrapped buffer.
    xqfx_jpgFreeImage::FIMEMORY* stream = xqfx_jpgFreeImage::FreeImage_OpenMemory(const_cast<unsigned char*>(bytes), static_cast<unsigned>(numBytes));
    if (!stream) return false;
    xqfx_jpgFreeImage::FreeImageIO io;
    xqfx_jpgFreeImage::SetMemoryIO(&io);
    const bool ok = xqfx_jpgFreeImage::FreeImageLoad(&io, stream, image, bounds);
    xqfx_jpgFreeImage::FreeImage_CloseMemory(stream);
    return ok;
}

bool XQFxImageJpeg::saveImage(XQRGBImage const* image, zrf::String fileName)
{
    FILE* file = zrf::File::fopen(fileName, "wb");
    if (!file) return false;
    xqfx_jpgFreeImage::FreeImageIO io;
    xqfx_jpgFreeImage::SetDefaultIO(&io);
    bool ok = xqfx_jpgFreeImage::FreeImageSave(&io, image, file);
    ok = (fclose(file) == 0) && ok;
    // No truncated picture is left behind under the name.
    if (!ok) std::remove(fileName.toUtf8String().c_str());
    return ok;
}

bool XQFxImageJpeg::saveImageToMemory(XQRGBImage const* image, std::vector<unsigned char>* bytes)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(bytes, "buffer", false);
    xqfx_jpgFreeImage::FIMEMORY* stream = xqfx_jpgFreeImage::FreeImage_OpenMemory();
    if (!stream) return false;
    xqfx_jpgFreeImage::FreeImageIO io;
    xqfx_jpgFreeImage::SetMemoryIO(&io);
    bool ok = xqfx_jpgFreeImage::FreeImageSave(&io, image, stream);
    if (ok)
    {
        unsigned char* data = nullptr;
        unsigned size = 0;
        ok = xqfx_jpgFreeImage::FreeImage_AcquireMemory(stream, &data, &size);
        if (ok) bytes->assign(data, data + size);
    }
    xqfx_jpgFreeImage::FreeImage_CloseMemory(stream);
    return ok;
}

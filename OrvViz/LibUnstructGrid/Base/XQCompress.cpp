/*
 * Runs bzip2 over a whole buffer in a single library call each way, so the destination must hold
 * the complete result. The length pointer carries the room in and, on success only, the produced
 * size out.
 */
#include "LibUnstructGrid/Base/XQCompress.h"

#include <bzlib.h>

namespace
{

constexpr int BZ_BLOCK_SIZE = 9;
constexpr int BZ_VERBOSITY = 0;
constexpr int BZ_WORK_FACTOR = 30;
constexpr int BZ_SMALL_MEMORY = 0;

} // namespace

bool XQCompress(char* dest, unsigned int* destLen, char* source, unsigned int sourceLen, bool* outputTooSmall)
{
    if (outputTooSmall)
    {
        *outputTooSmall = false;
    }
    if (!dest || !destLen || !source)
    {
        return false;
    }
    // Zeroed allocator fields make libbzip2 use its default malloc and free.
    bz_stream stream{};
    if (BZ2_bzCompressInit(&stream, BZ_BLOCK_SIZE, BZ_VERBOSITY, BZ_WORK_FACTOR) != BZ_OK)
    {
        return false;
    }
    stream.next_in = source;
    stream.avail_in = sourceLen;
    stream.next_out = dest;
    stream.avail_out = *destLen;
    int const result = BZ2_bzCompress(&stream, BZ_FINISH);
    // Room minus what is left: 100 bytes with 30 unused means 70 were produced.
    unsigned int const produced = *destLen - stream.avail_out;
    // Runs before the result is judged, so the library's working memory is released on failure
    // too.
    BZ2_bzCompressEnd(&stream);
    if (result == BZ_STREAM_END)
    {
        *destLen = produced;
        return true;
    }
    // BZ_FINISH_OK means that compression was going well but output room ran out before the stream
    // end.
    if (result == BZ_FINISH_OK && outputTooSmall)
    {
        *outputTooSmall = true;
    }
    return false;
}

bool XQDecompress(char* dest, unsigned int* destLen, char* source, unsigned int sourceLen)
{
    if (!dest || !destLen || !source)
    {
        return false;
    }
    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, BZ_VERBOSITY, BZ_SMALL_MEMORY) != BZ_OK)
    {
        return false;
    }
    stream.next_in = source;
    stream.avail_in = sourceLen;
    stream.next_out = dest;
    stream.avail_out = *destLen;
    int const result = BZ2_bzDecompress(&stream);
    unsigned int const produced = *destLen - stream.avail_out;
    BZ2_bzDecompressEnd(&stream);
    if (result != BZ_STREAM_END)
    {
        return false;
    }
    *destLen = produced;
    return true;
}

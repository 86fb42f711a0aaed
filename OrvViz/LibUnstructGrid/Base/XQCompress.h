#pragma once

// One-shot bzip2 compression and decompression of memory buffers (block size 9, work factor 30). The
// compressed bytes are exactly one bzip2 stream; whoever stores them stores the uncompressed size beside.

class XQUbyteArray;

/// Compresses sourceLen bytes into dest, whose room is *destLen bytes. True with the compressed size in
/// *destLen when the whole stream fitted; otherwise false with *destLen unchanged and *outputTooSmall
/// (optional) telling a too small dest (worth a retry) from a real error.
bool XQCompress(char* dest, unsigned int* destLen, char* source, unsigned int sourceLen, bool* outputTooSmall);
/// Decompresses the stream in source into dest, whose room is *destLen bytes. True with the produced size
/// in *destLen when the stream ended within dest; false for a too small dest, a truncated or corrupt
/// stream (*destLen unchanged, dest content undefined). Bytes after the stream end are ignored.
bool XQDecompress(char* dest, unsigned int* destLen, char* source, unsigned int sourceLen);
/// Compresses source into dest, tried with a buffer of 4 x the source size (at least 64 bytes); false for
/// an empty source or when the stream does not fit.
bool XQCompress(XQUbyteArray const& source, XQUbyteArray* dest);
/// Decompresses source into dest, which gets exactly uncompressedSize bytes. True only when the stream
/// ends and gives exactly uncompressedSize bytes (a size of 0 with an empty source frees dest and is true).
bool XQDecompress(XQUbyteArray const& source, XQUbyteArray* dest, int uncompressedSize);
/// As above, replacing the compressed content of data by the decompressed bytes (on failure the content
/// is undefined).
bool XQDecompress(XQUbyteArray* data, int uncompressedSize);

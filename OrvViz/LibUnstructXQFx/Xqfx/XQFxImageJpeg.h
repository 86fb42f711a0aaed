#pragma once

#include "LibCore/zrfString.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

class XQRGBImage;
struct jpeg_decompress_struct;

/// Stream layer between libjpeg and the images of a container: a table of stream procedures (C file or
/// memory stream), a growable memory stream, and the load and save routines over them.
namespace xqfx_jpgFreeImage {

typedef void* fi_handle;
typedef unsigned (*FI_ReadProc)(void* buffer, unsigned size, unsigned count, fi_handle handle);
typedef unsigned (*FI_WriteProc)(void* buffer, unsigned size, unsigned count, fi_handle handle);
typedef int (*FI_SeekProc)(fi_handle handle, long offset, int origin);
typedef long (*FI_TellProc)(fi_handle handle);

/// Stream procedures: read and write whole items (the count done), seek (0 on success; origin 0 start,
/// 1 current position, 2 end) and tell.
struct FreeImageIO
{
    FI_ReadProc read_proc;
    FI_WriteProc write_proc;
    FI_SeekProc seek_proc;
    FI_TellProc tell_proc;
};

/// Header of a memory stream.
struct FIMEMORYHEADER
{
    /// Set when the stream allocated its buffer (freed on close); clear when it wraps a caller's bytes.
    bool delete_me;
    /// Number of valid bytes: the highest position written, or the wrapped size.
    long filelen;
    /// Size of the buffer.
    long datalen;
    /// Current position (may lie beyond the file length).
    long curpos;
    unsigned char* data;
};

/// Memory stream handle.
struct FIMEMORY
{
    FIMEMORYHEADER* data;
};

/// Procedures over a C FILE handle.
void SetDefaultIO(FreeImageIO* io);
/// Procedures over a FIMEMORY handle.
void SetMemoryIO(FreeImageIO* io);

/// A new memory stream: wraps the bytes (not copied, never written or freed) when data is given and size
/// is above 0, else starts empty and owns what it allocates. Null when memory runs out.
FIMEMORY* FreeImage_OpenMemory(unsigned char* data = nullptr, unsigned size = 0);
/// Frees an owned buffer, the header and the handle.
void FreeImage_CloseMemory(FIMEMORY* stream);
/// The buffer and the file length; false for a null handle.
bool FreeImage_AcquireMemory(FIMEMORY* stream, unsigned char** data, unsigned* size);
/// Reads whole items at the position; 0 for a null handle.
unsigned FreeImage_ReadMemory(void* buffer, unsigned size, unsigned count, FIMEMORY* stream);
/// Writes items at the position, growing the buffer (4096 bytes, then doubling); 0 for a null handle, a
/// stream that wraps a caller's bytes, or when the stream cannot grow.
unsigned FreeImage_WriteMemory(void const* buffer, unsigned size, unsigned count, FIMEMORY* stream);
/// Sets the position; -1 (position unchanged) when it would be negative.
int FreeImage_SeekMemory(FIMEMORY* stream, long offset, int origin);
/// The position.
long FreeImage_TellMemory(FIMEMORY* stream);

/// libjpeg source manager over a fixed block of bytes (not copied); past its end it issues libjpeg's "Premature
/// end of JPEG file" warning and supplies an end-of-image marker.
void jpeg_memory_src(jpeg_decompress_struct* cinfo, unsigned char const* data, size_t numBytes);

/// Decodes one JPEG stream into the image (bottom-up rows), which gets the picture only once it is complete. A
/// stream whose data end before its picture does decodes at its full size, libjpeg completing what is missing.
/// False, image unchanged, for a null handle, a picture without exactly three components, a picture larger than
/// the coded data of its scans can back (16 MiB and 2048 bytes per byte of those data), one of several scans
/// whose coefficients need more memory than that or whose scans go through more than 16 times the figure of the
/// coded data read so far of them (a stream of many scans that hold little or no data), a fatal libjpeg error, or a stream that cannot be read twice (so its
/// coded data not counted ahead) and whose data end before its picture does.
/// With bounds, the picture is also refused when its decoded bytes (width x height x 3, as its header states
/// them, received in bounds->statedBytes before anything is allocated for it) pass bounds->maxBytes; and a
/// picture shown at no more than shownWidth x shownHeight (both above 0) is decoded scaled down by libjpeg (by
/// 2, 4 or 8, no further than it still covers that size in one direction).
struct JpegLoadBounds
{
    uint64_t maxBytes = UINT64_MAX;
    int shownWidth = 0;
    int shownHeight = 0;
    uint64_t statedBytes = 0;
    unsigned int reduction = 1; ///< receives the scale the picture was decoded at (1, 2, 4 or 8 times smaller)
};
bool FreeImageLoad(FreeImageIO* io, fi_handle handle, XQRGBImage* image, JpegLoadBounds* bounds = nullptr);
/// Encodes the 3-component image (every quantization value 1). False for a null image or handle, an
/// image without three components, a fatal libjpeg error or a short write.
bool FreeImageSave(FreeImageIO* io, XQRGBImage const* image, fi_handle handle);

} // namespace xqfx_jpgFreeImage

/// JPEG coding of the images of a container (snapshots, part textures) through libjpeg. Static operations
/// only; each returns false on failure and logs nothing.
class XQFxImageJpeg
{
public:
    /// Decodes the file.
    static bool loadImage(XQRGBImage* image, zrf::String fileName);
    /// Decodes the bytes in place (not copied).
    static bool loadImageFromMemory(XQRGBImage* image, std::vector<unsigned char> const& bytes);
    static bool loadImageFromMemory(XQRGBImage* image, unsigned char const* bytes, size_t numBytes,
                                    xqfx_jpgFreeImage::JpegLoadBounds* bounds = nullptr);
    /// Encodes into the file (created or truncated).
    static bool saveImage(XQRGBImage const* image, zrf::String fileName);
    /// Encodes into memory; on success the vector holds exactly the encoded bytes.
    static bool saveImageToMemory(XQRGBImage const* image, std::vector<unsigned char>* bytes);
};

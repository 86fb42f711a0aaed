/*
 * Makes JPEG streams in memory: one function compresses a generated picture with libjpeg, the
 * other overwrites the size stated in a finished stream and leaves the coded picture as it is.
 * Neither keeps state between calls, so equal arguments give equal pictures.
 */
#include "LibUnstructXQFx/Tests/XQFxJpegTestStreams.h"

#include <cstdio>
#include <cstdlib>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace xqfxtest {

std::vector<unsigned char> EncodeJpeg(int width, int height, int components, JpegCoding coding, bool flat)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 4 ? JCS_CMYK : JCS_RGB;
    // The defaults depend on in_color_space, so it is set before this call. Sampling factors,
    // scans and arithmetic coding change those defaults and therefore have to come after it.
    jpeg_set_defaults(&cinfo);
    if (coding == JpegCoding::ProgressiveFullColour)
    {
        // For RGB input the defaults store the colour channels at half the width and height;
        // factors of 1 keep them at full size.
        for (int c = 0; c < cinfo.num_components; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    }
    if (coding == JpegCoding::Progressive || coding == JpegCoding::ProgressiveFullColour) jpeg_simple_progression(&cinfo);
    cinfo.arith_code = coding == JpegCoding::Arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * static_cast<size_t>(components), 128);
    // The fixed seed gives the same noise on each run. The top byte is used because the low bits
    // of such a generator repeat after few steps.
    unsigned seed = 12345;
    while (cinfo.next_scanline < cinfo.image_height)
    {
        if (!flat)
            for (unsigned char& c : row) c = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 24);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // libjpeg allocated this buffer and leaves it to the caller, so the bytes are copied before it
    // is freed.
    std::vector<unsigned char> bytes(out, out + size);
    std::free(out);
    return bytes;
}

std::vector<unsigned char> JpegWithStatedSize(std::vector<unsigned char> bytes, unsigned width, unsigned height)
{
    // The first frame header: a marker from 0xC0 to 0xCF other than 0xC4 (Huffman tables), 0xC8 (reserved) and
    // 0xCC (arithmetic conditioning).
    for (size_t i = 0; i + 9 < bytes.size(); ++i)
    {
        const unsigned char m = bytes[i + 1];
        if (bytes[i] == 0xFF && (m & 0xF0) == 0xC0 && m != 0xC4 && m != 0xC8 && m != 0xCC)
        {
            // After the two marker bytes come two length bytes and one for the precision, then
            // height before width, high byte first. A height of 600, 0x0258, is stored as 0x02 and
            // 0x58; bits above the lowest sixteen are dropped.
            bytes[i + 5] = static_cast<unsigned char>(height >> 8);
            bytes[i + 6] = static_cast<unsigned char>(height);
            bytes[i + 7] = static_cast<unsigned char>(width >> 8);
            bytes[i + 8] = static_cast<unsigned char>(width);
            break;
        }
    }
    return bytes;
}

} // namespace xqfxtest

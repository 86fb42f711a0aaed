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
    jpeg_set_defaults(&cinfo);
    if (coding == JpegCoding::ProgressiveFullColour)
    {
        for (int c = 0; c < cinfo.num_components; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    }
    if (coding == JpegCoding::Progressive || coding == JpegCoding::ProgressiveFullColour) jpeg_simple_progression(&cinfo);
    cinfo.arith_code = coding == JpegCoding::Arithmetic ? TRUE : FALSE;
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * static_cast<size_t>(components), 128);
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
            bytes[i + 5] = static_cast<unsigned char>(height >> 8);
            bytes[i + 6] = static_cast<unsigned char>(height);
            bytes[i + 7] = static_cast<unsigned char>(width >> 8);
            bytes[i + 8] = static_cast<unsigned char>(width);
            break;
        }
    }
    return bytes;
}

std::vector<unsigned char> JpegWithAddedScans(std::vector<unsigned char> bytes, int scans, unsigned blocks)
{
    // The first component's identifier, from the first frame header.
    unsigned char component = 1;
    for (size_t i = 0; i + 10 < bytes.size(); ++i)
    {
        const unsigned char m = bytes[i + 1];
        if (bytes[i] == 0xFF && (m & 0xF0) == 0xC0 && m != 0xC4 && m != 0xC8 && m != 0xCC)
        {
            component = bytes[i + 10];
            break;
        }
    }
    std::vector<unsigned char> added;
    if (blocks > 0)
    {
        // AC table 1: a single code, the bit 0, for a run of end-of-bands of 14 more bits (2^14 to 32767 blocks).
        const unsigned char table[] = {0xFF, 0xC4, 0x00, 0x14, 0x11, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xE0};
        static_assert(sizeof(table) == 22, "a marker segment of 20 bytes");
        added.insert(added.end(), table, table + sizeof(table));
    }
    // A scan of that component's AC coefficients 1 to 63, coded first at bit 0.
    const unsigned char header[] = {0xFF, 0xDA, 0x00, 0x08, 0x01, component, static_cast<unsigned char>(blocks > 0 ? 0x01 : 0x00), 0x01, 0x3F, 0x00};
    // Its data: runs of 32767 end-of-bands (the code and 14 bits of ones) until they cover the blocks, the last
    // byte filled with ones, each byte 0xFF followed by a stuffed 0.
    std::vector<unsigned char> data;
    unsigned accumulator = 0;
    int bits = 0;
    auto const put = [&](unsigned value, int count) {
        accumulator = (accumulator << count) | value;
        bits += count;
        while (bits >= 8)
        {
            bits -= 8;
            data.push_back(static_cast<unsigned char>(accumulator >> bits));
            if (data.back() == 0xFF) data.push_back(0x00);
            accumulator &= (1u << bits) - 1;
        }
    };
    for (unsigned covered = 0; covered < blocks; covered += 32767) put(0x3FFF, 15);
    if (bits > 0) put((1u << (8 - bits)) - 1, 8 - bits);
    for (int k = 0; k < scans; ++k)
    {
        added.insert(added.end(), header, header + sizeof(header));
        added.insert(added.end(), data.begin(), data.end());
    }
    // Before the end-of-image marker, the stream's last two bytes.
    bytes.insert(bytes.end() - 2, added.begin(), added.end());
    return bytes;
}

} // namespace xqfxtest

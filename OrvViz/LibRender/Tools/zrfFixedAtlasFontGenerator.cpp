// Generates the compiled-in tables of the two atlas fonts (zrfFixedAtlasFontData.cpp): rasterises a
// sans typeface through FreeType into one row of 256 cells per size, with the five metric tables.
//
// Regenerate (from the repository root, after building the target OrvFixedAtlasFontGenerator):
//   build/<dir>/OrvViz/LibRender/OrvFixedAtlasFontGenerator /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf OrvViz/LibRender/zrfFixedAtlasFontData.cpp
// The font file comes with the Debian package fonts-dejavu-core.
//
// The glyphs whose metrics the rest of the framework relies on (blank control and space cells, '!',
// 'A', the grave accent, 'g' and 'ÿ') are fitted into fixed boxes; every other glyph keeps the metrics
// FreeType gives it at the pixel size where 'A' has the wanted height, clipped to its cell.

#include "LibCore/zrfBase64.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct AtlasSize
{
    const char* prefix;      // table name prefix
    const char* name;        // font name stored in the tables
    unsigned int cellWidth;  // atlas width / 256
    unsigned int height;     // atlas height
    unsigned int capitalA;   // wanted bitmap height of 'A'
    unsigned int blankCell;  // side and advance of the blank control-code glyphs
    unsigned int blankSpace; // side and advance of the space and no-break space
};

// Bearing X, bearing Y, advance, width, height.
struct Metrics
{
    int bearingX;
    int bearingY;
    int advance;
    int width;
    int height;
};

struct FixedGlyph
{
    int code;
    Metrics standard;
    Metrics large;
};

const FixedGlyph FIXED_GLYPHS[] = {
    {33, {0, 8, 3, 3, 8}, {2, 15, 6, 3, 15}},
    {65, {-1, 8, 7, 9, 8}, {-1, 15, 13, 15, 15}},
    {96, {2, 9, 6, 2, 2}, {4, 16, 12, 4, 3}},
    {103, {0, 6, 6, 6, 9}, {0, 12, 11, 11, 17}},
    {255, {-1, 8, 6, 7, 11}, {-1, 16, 11, 12, 21}},
};

// Coverage bitmap, top row first.
struct Bitmap
{
    int width = 0;
    int height = 0;
    std::vector<unsigned char> coverage;
    unsigned char at(int x, int y) const { return coverage[static_cast<size_t>(y) * width + x]; }
};

Bitmap copyBitmap(const FT_Bitmap& bitmap)
{
    Bitmap result;
    result.width = static_cast<int>(bitmap.width);
    result.height = static_cast<int>(bitmap.rows);
    result.coverage.resize(static_cast<size_t>(result.width) * result.height);
    for (int y = 0; y < result.height; ++y)
    {
        const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
        for (int x = 0; x < result.width; ++x) result.coverage[static_cast<size_t>(y) * result.width + x] = row[x];
    }
    return result;
}

// Area-averaged resampling into a box of the given size.
Bitmap resample(const Bitmap& source, int width, int height)
{
    Bitmap result;
    result.width = width;
    result.height = height;
    result.coverage.assign(static_cast<size_t>(width) * height, 0);
    if (source.width == 0 || source.height == 0) return result;
    const double sx = static_cast<double>(source.width) / width;
    const double sy = static_cast<double>(source.height) / height;
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const double x0 = x * sx, x1 = (x + 1) * sx, y0 = y * sy, y1 = (y + 1) * sy;
            double sum = 0.0;
            for (int v = static_cast<int>(y0); v < static_cast<int>(std::ceil(y1)) && v < source.height; ++v)
            {
                const double wy = std::min(y1, v + 1.0) - std::max(y0, static_cast<double>(v));
                for (int u = static_cast<int>(x0); u < static_cast<int>(std::ceil(x1)) && u < source.width; ++u)
                {
                    const double wx = std::min(x1, u + 1.0) - std::max(x0, static_cast<double>(u));
                    sum += wx * wy * source.at(u, v);
                }
            }
            const double value = sum / (sx * sy);
            result.coverage[static_cast<size_t>(y) * width + x] = static_cast<unsigned char>(std::min(255.0, std::round(value)));
        }
    }
    return result;
}

bool renderCode(FT_Face face, unsigned long code, Bitmap* bitmap, Metrics* metrics)
{
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) || FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL)) return false;
    *bitmap = copyBitmap(face->glyph->bitmap);
    metrics->bearingX = face->glyph->bitmap_left;
    metrics->bearingY = face->glyph->bitmap_top;
    metrics->advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    metrics->width = bitmap->width;
    metrics->height = bitmap->height;
    return true;
}

bool hasInk(const Bitmap& bitmap)
{
    return std::any_of(bitmap.coverage.begin(), bitmap.coverage.end(), [](unsigned char c) { return c != 0; });
}

bool isBlankCellCode(int code)
{
    return code < 32 || (code >= 127 && code < 160);
}

template <typename T>
void writeTable(std::ostream& out, const char* type, const std::string& name, const std::vector<T>& values)
{
    out << "const " << type << " " << name << "[256] = {";
    for (size_t i = 0; i < values.size(); ++i)
    {
        if (i % 16 == 0) out << "\n    ";
        out << values[i] << (i + 1 < values.size() ? "," : "");
        if (i % 16 != 15 && i + 1 < values.size()) out << " ";
    }
    out << "\n};\n\n";
}

bool generateSize(FT_Face face, const AtlasSize& size, bool large, std::ostream& out)
{
    // The pixel size at which 'A' has the wanted height.
    unsigned int pixelSize = 0;
    for (unsigned int candidate = 4; candidate < 64 && pixelSize == 0; ++candidate)
    {
        if (FT_Set_Pixel_Sizes(face, 0, candidate)) continue;
        Bitmap bitmap;
        Metrics metrics{};
        if (renderCode(face, 'A', &bitmap, &metrics) && metrics.height == static_cast<int>(size.capitalA)) pixelSize = candidate;
    }
    if (pixelSize == 0 || FT_Set_Pixel_Sizes(face, 0, pixelSize))
    {
        std::cerr << "no pixel size gives 'A' a height of " << size.capitalA << "\n";
        return false;
    }

    const unsigned int atlasWidth = size.cellWidth * 256;
    std::vector<unsigned char> atlas(static_cast<size_t>(atlasWidth) * size.height * 4, 0);
    std::vector<short> bearingsX(256), bearingsY(256);
    std::vector<unsigned int> advances(256), widths(256), heights(256);

    for (int code = 0; code < 256; ++code)
    {
        Bitmap bitmap;
        Metrics metrics{};
        if (isBlankCellCode(code))
        {
            metrics = {0, 0, static_cast<int>(size.blankCell), static_cast<int>(size.blankCell), static_cast<int>(size.blankCell)};
        }
        else if (code == 32 || code == 160)
        {
            metrics = {0, 0, static_cast<int>(size.blankSpace), static_cast<int>(size.blankSpace), static_cast<int>(size.blankSpace)};
        }
        else
        {
            if (!renderCode(face, static_cast<unsigned long>(code), &bitmap, &metrics) || !hasInk(bitmap))
            {
                // Codes without ink of their own (the soft hyphen) show the hyphen.
                if (!renderCode(face, '-', &bitmap, &metrics)) return false;
            }
            const FixedGlyph* fixed = nullptr;
            for (const FixedGlyph& candidate : FIXED_GLYPHS)
            {
                if (candidate.code == code) fixed = &candidate;
            }
            if (fixed)
            {
                metrics = large ? fixed->large : fixed->standard;
                bitmap = resample(bitmap, metrics.width, metrics.height);
            }
            else if (metrics.width > static_cast<int>(size.cellWidth) || metrics.height > static_cast<int>(size.height))
            {
                // Too big for the cell: shrink into it.
                const int width = std::min(metrics.width, static_cast<int>(size.cellWidth));
                const int height = std::min(metrics.height, static_cast<int>(size.height));
                metrics.bearingY -= (metrics.height - height) / 2;
                metrics.width = width;
                metrics.height = height;
                bitmap = resample(bitmap, width, height);
            }
            // Every glyph with ink moves the pen.
            metrics.advance = std::max(metrics.advance, 1);
        }

        bearingsX[code] = static_cast<short>(metrics.bearingX);
        bearingsY[code] = static_cast<short>(metrics.bearingY);
        advances[code] = static_cast<unsigned int>(metrics.advance);
        widths[code] = static_cast<unsigned int>(metrics.width);
        heights[code] = static_cast<unsigned int>(metrics.height);

        // Atlas rows count from the bottom; bitmap rows from the top.
        for (int y = 0; y < bitmap.height; ++y)
        {
            const int atlasRow = bitmap.height - 1 - y;
            for (int x = 0; x < bitmap.width; ++x)
            {
                unsigned char* pixel = &atlas[(static_cast<size_t>(atlasRow) * atlasWidth + static_cast<size_t>(code) * size.cellWidth + x) * 4];
                pixel[0] = pixel[1] = pixel[2] = 255;
                pixel[3] = bitmap.at(x, y);
            }
        }
    }
    // Transparent pixels are white too, like the glyph bitmaps.
    for (size_t i = 0; i < atlas.size(); i += 4) atlas[i] = atlas[i + 1] = atlas[i + 2] = 255;

    const std::string prefix = size.prefix;
    out << "const char* const " << prefix << "NAME = \"" << size.name << "\";\n\n";
    writeTable(out, "short", prefix + "HORIZONTAL_BEARINGS_X", bearingsX);
    writeTable(out, "short", prefix + "HORIZONTAL_BEARINGS_Y", bearingsY);
    writeTable(out, "unsigned int", prefix + "HORIZONTAL_ADVANCES", advances);
    writeTable(out, "unsigned int", prefix + "CHARACTER_WIDTHS", widths);
    writeTable(out, "unsigned int", prefix + "CHARACTER_HEIGHTS", heights);

    const std::string base64 = zrf::Base64::encode(atlas.data(), atlas.size());
    const size_t lineLength = 1024;
    const size_t lineCount = (base64.size() + lineLength - 1) / lineLength;
    out << "const size_t " << prefix << "TEXTURE_IMAGE_WIDTH = " << atlasWidth << ";\n";
    out << "const size_t " << prefix << "TEXTURE_IMAGE_HEIGHT = " << size.height << ";\n";
    out << "const size_t " << prefix << "TEXTURE_IMAGE_LINE_COUNT = " << lineCount << ";\n";
    out << "const char* " << prefix << "TEXTURE_IMAGE[] = {\n";
    for (size_t line = 0; line < lineCount; ++line) out << "    \"" << base64.substr(line * lineLength, lineLength) << "\",\n";
    out << "};\n\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: " << argv[0] << " <font file> <output .cpp>\n";
        return 2;
    }
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) || FT_New_Face(library, argv[1], 0, &face))
    {
        std::cerr << "cannot open font file " << argv[1] << "\n";
        return 1;
    }

    std::ostringstream out;
    out << "// Generated by OrvViz/LibRender/Tools/zrfFixedAtlasFontGenerator.cpp; do not edit.\n"
        << "// Regenerate from the repository root with\n"
        << "//   build/<dir>/OrvViz/LibRender/OrvFixedAtlasFontGenerator /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf "
           "OrvViz/LibRender/zrfFixedAtlasFontData.cpp\n"
        << "// Glyphs rasterised from DejaVu Sans (fonts-dejavu-core).\n\n"
        << "#include \"LibRender/zrfFixedAtlasFontData.h\"\n\nnamespace zrf {\n\n";
    const AtlasSize standard = {"ZRF_FIXED_ATLAS_FONT_STANDARD_", "Droid Sans Regular Standard", 11, 12, 8, 11, 3};
    const AtlasSize large = {"ZRF_FIXED_ATLAS_FONT_LARGE_", "Droid Sans Regular Large", 21, 21, 15, 21, 5};
    const bool ok = generateSize(face, standard, false, out) && generateSize(face, large, true, out);
    out << "} // namespace zrf\n";
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    if (!ok) return 1;

    std::ofstream file(argv[2], std::ios::binary);
    file << out.str();
    if (!file)
    {
        std::cerr << "cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}

// XQColorLegend: colour table, fringe texture, colour indices and texture coordinates of values, and the
// texture render states.

#include "LibUnstructDisplay/XQColorLegend.h"

#include "LibCore/zrfTextureImage.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfTexture2D_FF.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQRGBAImage.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"

#include <cmath>
#include <cstring>
#include <vector>

// Sampled with nearest filtering in a texture 8 rows high, 0.11875 falls in row 0 (0.11875 * 8 =
// 0.95), which holds the legend colours, and 0.99375 falls in row 7 (7.95), which keeps the
// undefined colour. A change of the texture height must keep both in their rows.
const float XQColorLegend::DEFINED_V_TEXTURE_COORD = 0.11875f;
const float XQColorLegend::UNDEFINED_V_TEXTURE_COORD = 0.99375f;

namespace {

// Only row 0 is written with legend colours; the other rows keep the fill of PrepareTextureImage.
const int LEGEND_TEXTURE_HEIGHT = 8;

// The colour-index rule for one defined, non-NaN value, with everything that does not depend on the value
// computed once.
struct LegendIndexMapping
{
    double min;
    double max;
    // The limits lie outside the range by 1/100000 of the size of each end, so a value that
    // rounding pushed just past an end still gets the end colour. For min = 200 the lower limit is
    // 199.998.
    double belowLimit;
    double aboveLimit;
    // Colour steps per unit of value. It stays 0 when the range has no width, and Map tests for
    // that before it divides or scales.
    double q;
    double logMin;
    double logRange;
    int n;
    bool logarithmic;

    LegendIndexMapping(const XQRealRange& range, int numLevelColors, bool isLogarithmic)
        : min(range.GetMin()),
          max(range.GetMax()),
          belowLimit(min - std::fabs(min) / 100000.0),
          aboveLimit(max + std::fabs(max) / 100000.0),
          q(0.0),
          logMin(0.0),
          logRange(0.0),
          n(numLevelColors),
          logarithmic(isLogarithmic)
    {
        const double width = max - min;
        if (width > 0.0) {
            q = (n - 1) / width;
        }
        // Logarithms are taken once here because Map runs for every value of a batch. They are
        // finite only when both range ends are positive.
        if (logarithmic && q != 0.0) {
            logMin = std::log10(min);
            logRange = std::log10(max) - logMin;
        }
    }

    // Returns 1 for below, 2 for above and 3 to n + 2 for the colours, rounding to the nearest
    // one. Index 0 is left to the callers, for undefined values. With range 0 to 100 and n = 11, q
    // is 0.1, so 47 gives f = 5.2 and index 8, while 100 gives f = 10.5 and index 13, the last
    // entry.
    unsigned short Map(double value) const
    {
        // Without a usable scale the value is compared exactly with min, and a value equal to it
        // takes the first colour.
        if (q == 0.0) {
            return value > min ? 2 : (value < min ? 1 : 3);
        }
        if (value < belowLimit) {
            return 1;
        }
        if (value > aboveLimit) {
            return 2;
        }
        double f;
        if (logarithmic) {
            // A value of zero or less has no logarithm and counts as below.
            if (value <= 0.0) {
                return 1;
            }
            f = ((std::log10(value) - logMin) / logRange) * (n - 1) + 0.5;
        } else {
            f = (value - min) * q + 0.5;
        }
        // Reached by values inside the tolerance band when that band is wider than half a colour
        // step.
        if (f < 0.0) {
            return 1;
        }
        // The negated test also catches a NaN f, so the cast below sees only numbers from 0 up to
        // n and the index stays inside the table.
        if (!(f < n)) {
            return 2;
        }
        return static_cast<unsigned short>(static_cast<int>(f) + 3);
    }
};

float ClampLegendTextureCoord(float u, float lo, float hi)
{
    // Written as a negation so that NaN ends up at lo as well; LevelTextureCoordinate relies on
    // this when a level has no width and its fraction is 0 / 0.
    if (!(u >= lo)) {
        return lo;
    }
    return u > hi ? hi : u;
}

} // namespace

// ---- Generation ----

bool XQColorLegend::Generate()
{
    // Nothing can be built from an empty level list. The dirty flag is left as it was, so a dirty
    // legend is tried again once it has levels.
    if (m_mode == XQ_LEGEND_LEVELS && m_levels.GetSize() == 0) {
        return true;
    }
    // Must come before the texture step: it allocates the coordinate table that
    // ComputeTextureCoords fills, and that function does nothing without the table.
    ComputeLevelColors();
    if (m_type != XQ_LEGEND_TYPE_PARTS) {
        ComputeTextureImage();
    }
    UpdateLevelLookup();
    // Cleared only after the steps above, because they call MarkDirty themselves whenever they
    // reallocate a table or the image.
    m_dirty = false;
    // The cached render states hold a copy of the old texels, so they are dropped and built anew
    // at the next request.
    m_textureBindings = nullptr;
    m_textureMappingFF = nullptr;
    return true;
}

// Chooses the layout and records in m_evenSpacing how coordinates are looked up later. With even
// levels the table by colour index is used; otherwise GetTextureCoordinates goes through the
// texture range stored in each level.
bool XQColorLegend::ComputeTextureImage()
{
    if (HasEvenSpacedLevels()) {
        m_evenSpacing = true;
        return ComputeTextureImageNormal();
    }
    m_evenSpacing = false;
    return m_forceUniformTextureLevels ? ComputeTextureImageUniformLevels() : ComputeTextureImageNormal();
}

// Binary search of the level of a value needs ascending level maxima; checked once per generation.
void XQColorLegend::UpdateLevelLookup()
{
    const int count = m_levels.GetSize();
    for (int i = 1; i < count; ++i) {
        // Equal maxima are accepted, while a NaN maximum counts as unsorted. Maxima of 10, 20, 15
        // give -1, which makes LevelTextureCoordinate fall back to a linear scan.
        if (!(m_levels[i - 1].GetRange().GetMax() <= m_levels[i].GetRange().GetMax())) {
            m_sortedLevelCount = -1;
            return;
        }
    }
    m_sortedLevelCount = count;
}

// Both tables have n + 3 entries: index 0 is undefined, 1 is below, 2 is above, and the n colours
// start at 3. The two are allocated and released together, so an index valid for one is valid for
// the other.
bool XQColorLegend::SetNumLevelColors(int n)
{
    if (n <= 0) {
        m_colorTable.reset();
        m_textureCoordTable.reset();
        m_numLevelColors = 0;
        return true;
    }
    // An unchanged size keeps the tables and does not mark the legend dirty.
    if (m_colorTable && n == m_numLevelColors) {
        return true;
    }
    m_numLevelColors = n;
    m_colorTable.reset(new XQByteColor[static_cast<size_t>(n) + 3]);
    // The trailing parentheses zero the coordinates, so the table has defined contents even for a
    // parts legend, which gets no texture.
    m_textureCoordTable.reset(new float[static_cast<size_t>(n) + 3]());
    MarkDirty();
    return true;
}

// Samples the range at evenly spaced values and asks Interpolate for the colour of each. Result
// legends use a table of m_fineTableSize colours, other types one colour per level.
bool XQColorLegend::ComputeLevelColors()
{
    const int levelCount = m_levels.GetSize();
    SetNumLevelColors(m_type == XQ_LEGEND_TYPE_RESULT ? m_fineTableSize : levelCount);
    if (!m_colorTable) {
        return true;
    }
    XQByteColor* table = m_colorTable.get();
    table[0] = m_undefinedColor;
    table[1] = m_belowColor;
    table[2] = m_aboveColor;
    if (levelCount == 0) {
        return true;
    }
    const int n = m_numLevelColors;
    // Dividing by n - 1 puts the first sample on min and the last on max: 0 to 100 with n = 5
    // gives 0, 25, 50, 75 and 100. A single colour would divide by zero, hence the fixed step.
    const double step = n < 2 ? 1.0 : (m_range.GetMax() - m_range.GetMin()) / (n - 1);
    double x = m_range.GetMin();
    int levelIndex = 0;
    const XQLegendLevel* level = &m_levels[0];
    for (int i = 3; i < n + 3; ++i) {
        if (x > level->GetRange().GetMax()) {
            ++levelIndex;
            // Summing steps can carry x slightly past the last maximum; the pointer then stays on
            // the last level instead of leaving the array.
            if (levelIndex < levelCount) {
                level = &m_levels[levelIndex];
            }
        }
        Interpolate(level, x, &table[i], nullptr);
        x += step;
    }
    return true;
}

// Sizes the image for the requested number of colour texels plus a margin for the below and above
// colours. The number stored may be smaller than the one asked for, so callers must read
// m_numGeneratedTextureLevels afterwards.
bool XQColorLegend::SetNumGeneratedTextureLevels(int numLevels)
{
    if (numLevels <= 0) {
        m_textureImage->Delete();
        m_numGeneratedTextureLevels = 0;
        return true;
    }
    if (m_textureImage->GetImageDataPtr() && numLevels == m_numGeneratedTextureLevels) {
        return true;
    }
    // The margin is a fifth of the levels: 256 levels ask for 256 + 51 = 307 texels before the
    // width is rounded.
    int allocated = numLevels + static_cast<int>(static_cast<float>(numLevels) * 0.2f);
    // Too wide a request is cut to the share that still leaves a margin. With a maximum of 1024,
    // 1000 levels would need 1200 texels, so 819 levels are kept in 1024 texels.
    if (allocated > m_maxTextureSize) {
        numLevels = GetMaxNumTextureLevels();
        allocated = m_maxTextureSize;
    }
    const unsigned int width = static_cast<unsigned int>(XQRoundUpPow2(allocated > 1 ? allocated : 1));
    if (!m_textureImage->Alloc(static_cast<int>(width), LEGEND_TEXTURE_HEIGHT, false)) {
        m_numGeneratedTextureLevels = 0;
        return false;
    }
    m_numGeneratedTextureLevels = numLevels;
    MarkDirty();
    return true;
}

int XQColorLegend::GetMaxNumTextureLevels() const
{
    // The share of 0.8 matches the margin of a fifth: for 1024 it gives 819 levels, which with
    // their 163 margin texels need 982 and fit.
    return static_cast<int>(std::floor(0.8f * static_cast<float>(m_maxTextureSize)));
}

// Steps shared by both texture layouts: sizes the image for the texture levels of the mode, gives it three
// or four components, and fills it with the undefined colour. False when the image has no texels.
bool XQColorLegend::PrepareTextureImage(int numLevels)
{
    // Sizing comes first, because a replacement image made below copies its width and height from
    // the current one.
    SetNumGeneratedTextureLevels(numLevels);
    const int components = GetTransparentTexture() ? 4 : 3;
    if (m_textureImage->GetNumComponents() != components) {
        zrf::ref<XQRGBImage> image = components == 4 ? new XQRGBAImage : new XQRGBImage;
        // Carrying the version over keeps the count running across a change of image object, so a
        // version seen earlier does not come back for different texels.
        image->SetVersion(m_textureImage->GetVersion());
        if (m_textureImage->GetImageDataPtr()) {
            image->Alloc(m_textureImage->GetSize().width, m_textureImage->GetSize().height, false);
        }
        m_textureImage = image;
    }
    if (!m_textureImage->GetImageDataPtr()) {
        return false;
    }
    // Fills all rows. Only row 0 is overwritten later, which is why the undefined v coordinate
    // finds this colour for whatever u.
    m_textureImage->Fill(m_undefinedColor, components == 4 ? m_undefinedAlpha : 255);
    return true;
}

namespace {

// Texel writer over the pixel buffer of a legend texture (row 0 only needs writing).
class LegendTexelWriter
{
public:
    // Keeps a raw pointer into the image without owning it, so a writer must be created after
    // PrepareTextureImage, which may reallocate or replace the image. The column passed to its
    // methods is not checked; callers keep it within the width.
    explicit LegendTexelWriter(XQRGBImage* image)
        : m_texels(image->GetImageDataPtr()), m_components(image->GetNumComponents())
    {
    }
    void Set(int x, const XQByteColor& color, unsigned char alpha)
    {
        unsigned char* p = m_texels + static_cast<size_t>(x) * m_components;
        p[0] = color.r;
        p[1] = color.g;
        p[2] = color.b;
        if (m_components == 4) {
            p[3] = alpha;
        }
    }
    // Leaves the fourth component, if there is one, as the fill set it.
    void SetRgb(int x, const XQByteColor& color)
    {
        unsigned char* p = m_texels + static_cast<size_t>(x) * m_components;
        p[0] = color.r;
        p[1] = color.g;
        p[2] = color.b;
    }
    void Copy(int dst, int src)
    {
        std::memcpy(m_texels + static_cast<size_t>(dst) * m_components,
                    m_texels + static_cast<size_t>(src) * m_components, static_cast<size_t>(m_components));
    }
    bool HasAlpha() const { return m_components == 4; }

private:
    unsigned char* m_texels;
    int m_components;
};

} // namespace

// Texels around the legend colours of row 0 (first..last): one copy of the end colour on each side, then
// the below and above colours.
void XQColorLegend::FillTextureEnds(int first, int last)
{
    // With a width of 512 and colours in texels 128 to 383, texels 127 and 384 become copies of
    // the end colours, 0 to 126 get the below colour and 385 to 511 the above colour. The copies
    // are needed because the coordinate of the last colour lands on texel 384.
    const int width = m_textureImage->GetSize().width;
    LegendTexelWriter texels(m_textureImage.p());
    if (first > 0 && first < width) {
        texels.Copy(first - 1, first);
    }
    if (last >= 0 && last < width - 1) {
        texels.Copy(last + 1, last);
    }
    for (int x = 0; x <= first - 2 && x < width; ++x) {
        texels.Set(x, m_belowColor, m_belowAlpha);
    }
    for (int x = last + 2 > 0 ? last + 2 : 0; x < width; ++x) {
        texels.Set(x, m_aboveColor, m_aboveAlpha);
    }
}

namespace {

// A legend in levels mode takes the widest texture for results, since its level boundaries must be
// resolved by texels, and just one texel per level for the other types.
int TextureLevelsOfLegend(XQLegendMode mode, XQLegendType type, int interpolationLevels, int maxTextureLevels,
                          int levelCount)
{
    if (mode != XQ_LEGEND_LEVELS) {
        return interpolationLevels;
    }
    return type == XQ_LEGEND_TYPE_RESULT ? maxTextureLevels : levelCount;
}

} // namespace

// Lays the colours out linearly in the value, or in its logarithm, so a level gets texels in
// proportion to its width. It also serves as the fallback of the uniform layout.
bool XQColorLegend::ComputeTextureImageNormal()
{
    const int levelCount = m_levels.GetSize();
    if (!PrepareTextureImage(TextureLevelsOfLegend(m_mode, m_type, m_numInterpolationContourLevels,
                                                   GetMaxNumTextureLevels(), levelCount))) {
        // The version moves on even without texels, so that users comparing versions notice the
        // change.
        m_textureImage->IncreaseVersion();
        return true;
    }
    const int width = m_textureImage->GetSize().width;
    const int numLevels = m_numGeneratedTextureLevels;
    // The colour texels are centred and the margin is split between the below and above sides:
    // (512 - 256) / 2 = 128.
    const int first = (width - numLevels) / 2;
    const int end = first + numLevels;
    const double min = m_range.GetMin();
    const double max = m_range.GetMax();
    LegendTexelWriter texels(m_textureImage.p());

    // Without a range there is no value to step through, so the texels between 10 and 90 percent
    // of the width show either the single colour or the whole sequence of levels side by side.
    if (XQFeqZero(max - min)) {
        const int a = static_cast<int>(0.1 * width);
        const int b = static_cast<int>(0.9 * width);
        for (int k = 0; k <= b - a; ++k) {
            if (m_singleColorZeroRange) {
                texels.Set(a + k, m_singleColor, 255);
            } else if (levelCount > 0) {
                // Dividing by b - a + 1 keeps f below levelCount, so the index is valid. For a
                // width of 512, a = 51 and b = 460; with 3 levels the last texel gives 409 / 410 *
                // 3 = 2.99, which is level 2.
                const double f = static_cast<double>(k) / (b - a + 1) * levelCount;
                const int index = static_cast<int>(f);
                const double fraction = f - index;
                const XQLegendLevel& level = m_levels[index];
                const XQByteColor& lo = level.GetBottomColor();
                const XQByteColor& hi = level.GetTopColor();
                const XQByteColor color(static_cast<unsigned char>(lo.r + (hi.r - lo.r) * fraction),
                                        static_cast<unsigned char>(lo.g + (hi.g - lo.g) * fraction),
                                        static_cast<unsigned char>(lo.b + (hi.b - lo.b) * fraction));
                const int loAlpha = level.GetBottomAlpha();
                texels.Set(a + k, color,
                           static_cast<unsigned char>(loAlpha + (level.GetTopAlpha() - loAlpha) * fraction));
            }
        }
        FillTextureEnds(a, b);
        ComputeTextureCoords(a);
        m_textureImage->IncreaseVersion();
        return true;
    }

    double step;
    double running;
    // Logarithmic stepping runs in exponents and is turned back into a value for each texel.
    // Linear steps divide by numLevels - 1, so the last texel stands for max.
    if (m_logarithmic) {
        running = std::log10(min);
        step = (std::log10(max) - running) / numLevels;
    } else {
        running = min;
        step = numLevels < 2 ? 1.0 : (max - min) / (numLevels - 1);
    }
    int current = 0;
    int start = first;
    const float invWidth = 1.0f / static_cast<float>(width);
    if (m_type == XQ_LEGEND_TYPE_RESULT) {
        for (int x = first; x < end && levelCount > 0; ++x) {
            const double value = m_logarithmic ? std::pow(10.0, running) : running;
            // Where the value leaves the current level, the texture range of that level is closed
            // and the next one starts at the same texel. A level covering texels 128 to 191 of 512
            // gets 0.25 to 0.375.
            if (!m_levels[current].GetRange().ValueInRange(value)) {
                m_levels[current].SetTextureCoordinateRange(start * invWidth, x * invWidth);
                if (current + 1 < levelCount) {
                    ++current;
                }
                start = x;
            }
            XQByteColor color;
            unsigned char alpha = 255;
            Interpolate(&m_levels[current], value, &color, texels.HasAlpha() ? &alpha : nullptr);
            texels.Set(x, color, alpha);
            running += step;
        }
    } else {
        // Both bounds are needed: the number of generated texels can be cut to the texture limit,
        // and in other modes it does not depend on the level count.
        for (int x = first; x < end && x - first < levelCount; ++x) {
            texels.SetRgb(x, m_levels[x - first].GetTopColor());
        }
    }
    // The level still open, and levels the loop never reached, get the rest of the coloured part,
    // so each level has a range from this generation.
    for (int i = current; i < levelCount; ++i) {
        m_levels[i].SetTextureCoordinateRange(start * invWidth, end * invWidth);
    }
    FillTextureEnds(first, end - 1);
    ComputeTextureCoords(first);
    m_textureImage->IncreaseVersion();
    return true;
}

// Gives levels about the same number of texels whatever their width in value, so narrow levels
// stay visible. The texture is then no longer linear in the value, and coordinates must come from
// the ranges stored in the levels.
bool XQColorLegend::ComputeTextureImageUniformLevels()
{
    const int levelCount = m_levels.GetSize();
    const int numLevels = TextureLevelsOfLegend(m_mode, m_type, m_numInterpolationContourLevels,
                                                GetMaxNumTextureLevels(), levelCount);
    // Each level needs at least one texel; with more levels than texture levels the value-linear texture
    // is the only layout that shows them all.
    const double min = m_range.GetMin();
    const double max = m_range.GetMax();
    // No levels, other legend types and a range without width have no use for this layout and take
    // the normal one.
    if (levelCount == 0 || m_type != XQ_LEGEND_TYPE_RESULT || XQFeqZero(max - min)) {
        return ComputeTextureImageNormal();
    }
    if (!PrepareTextureImage(numLevels)) {
        m_textureImage->IncreaseVersion();
        return true;
    }
    const int generated = m_numGeneratedTextureLevels;
    int perLevel = generated / levelCount;
    if (perLevel == 0) {
        return ComputeTextureImageNormal();
    }
    const int width = m_textureImage->GetSize().width;
    const int first = (width - generated) / 2;
    const int end = first + generated;
    LegendTexelWriter texels(m_textureImage.p());
    const float invWidth = 1.0f / static_cast<float>(width);

    // Start and step of a level are in the units of the running position, which are exponents for
    // a logarithmic legend.
    const auto levelStart = [this](int index) {
        const XQRealRange& range = m_levels[index].GetRange();
        return m_logarithmic ? std::log10(range.GetMin()) : range.GetMin();
    };
    const auto levelStep = [this](int index, int texelsPerLevel) {
        const XQRealRange& range = m_levels[index].GetRange();
        if (m_logarithmic) {
            return (std::log10(range.GetMax()) - std::log10(range.GetMin())) / texelsPerLevel;
        }
        return (range.GetMax() - range.GetMin()) / texelsPerLevel;
    };
    double running = m_logarithmic ? levelStart(0) : min;
    double step = levelStep(0, perLevel);
    int current = 0;
    int start = first;
    for (int x = first; x < end; ++x) {
        const double value = m_logarithmic ? std::pow(10.0, running) : running;
        if (x > start + perLevel && current + 1 < levelCount) {
            m_levels[current].SetTextureCoordinateRange(start * invWidth, x * invWidth);
            ++current;
            start = x;
            // The position restarts at the minimum of the new level with a step of its own. With
            // 50 texels per level, a level from 0 to 1 steps by 0.02 and one from 1 to 100 by
            // 1.98.
            running = levelStart(current);
            step = levelStep(current, perLevel);
            if (current == levelCount - 1) {
                perLevel += generated % perLevel;
            }
        }
        XQByteColor color;
        unsigned char alpha = 255;
        Interpolate(&m_levels[current], value, &color, texels.HasAlpha() ? &alpha : nullptr);
        texels.Set(x, color, alpha);
        running += step;
    }
    for (int i = current; i < levelCount; ++i) {
        m_levels[i].SetTextureCoordinateRange(start * invWidth, end * invWidth);
    }
    FillTextureEnds(first, end - 1);
    ComputeTextureCoords(first);
    m_textureImage->IncreaseVersion();
    return true;
}

// Fills the table that turns a colour index into u. It uses the width and level count of the image
// just built, so it must run after PrepareTextureImage.
void XQColorLegend::ComputeTextureCoords(int firstTexel)
{
    if (!m_textureCoordTable) {
        return;
    }
    float* table = m_textureCoordTable.get();
    // Undefined can use any u, as its row has one colour throughout; 0.01 and 0.99 point into the
    // below and above ends.
    table[0] = 0.5f;
    table[1] = 0.01f;
    table[2] = 0.99f;
    const int width = m_textureImage->GetSize().width;
    if (width <= 0) {
        return;
    }
    const int n = m_numLevelColors;
    const float widthF = static_cast<float>(width);
    const float scale = static_cast<float>(m_numGeneratedTextureLevels) / widthF;
    const float offset = (1.0f / widthF) * static_cast<float>(firstTexel);
    for (int k = 0; k < n; ++k) {
        const float f = n < 2 ? 0.5f : static_cast<float>(k) / static_cast<float>(n - 1);
        // Spreads the n colours over the coloured part. With 256 levels from texel 128 in a width
        // of 512 and n = 5, k = 0 gives 0.25, k = 2 gives 0.5 and k = 4 gives 0.75.
        table[3 + k] = ClampLegendTextureCoord(f * scale + offset, 0.01f, 0.99f);
    }
}

int XQColorLegend::GetTextureImageVersion() const
{
    return m_textureImage->GetVersion();
}

// ---- Freeing ----

void XQColorLegend::Free()
{
    m_colorTable.reset();
    m_textureCoordTable.reset();
    m_textureImage->Delete();
    MarkDirty();
}

bool XQColorLegend::IsFreed() const
{
    // Also true for a legend that has not been generated yet.
    return !m_colorTable || !m_textureCoordTable;
}

bool XQColorLegend::IsGenerated() const
{
    // Asks for texels as well as both tables; Generate makes no texels for a parts legend.
    return m_colorTable && m_textureCoordTable && m_textureImage->GetImageDataPtr();
}

// ---- Colour indices and texture coordinates ----

void XQColorLegend::MapFringeColors(const double* values, int numValues, const int* indices, int count,
                                    unsigned short* out) const
{
    if (count < 1 || numValues < 0) {
        return;
    }
    // With no values at all, every output becomes the undefined index, whereas a negative count
    // leaves the output untouched.
    if (numValues == 0) {
        std::memset(out, 0, sizeof(unsigned short) * static_cast<size_t>(count));
        return;
    }
    // Built once for the batch, so the logarithms and divisions by the range are not repeated per
    // value.
    const LegendIndexMapping mapping(m_range, m_numLevelColors, m_logarithmic);
    for (int j = 0; j < count; ++j) {
        // Without an index list the values are taken in order. An index outside the values yields
        // 0, not an error.
        const int k = indices ? indices[j] : j;
        if (k < 0 || k >= numValues) {
            out[j] = 0;
            continue;
        }
        const double value = values[k];
        // Undefined values are above 1e308; NaN counts as undefined here.
        out[j] = value <= 1e308 ? mapping.Map(value) : 0;
    }
}

unsigned short XQColorLegend::ColorIndexOf(double value) const
{
    if (XQRealRange::IsUndefinedValue(value)) {
        return 0;
    }
    // A NaN that passes the undefined test is put below the range here, while MapFringeColors
    // gives it the undefined index 0.
    if (std::isnan(value)) {
        return 1;
    }
    return LegendIndexMapping(m_range, m_numLevelColors, m_logarithmic).Map(value);
}

unsigned short XQColorLegend::GetTextureLevelIndex(double value) const
{
    return ColorIndexOf(value);
}

// u of a value inside the levels of an unevenly spaced legend; false when no level's maximum reaches it.
bool XQColorLegend::LevelTextureCoordinate(double value, float* u) const
{
    const int count = m_levels.GetSize();
    int index = -1;
    // The count must also match, because levels may have been added or removed since the order was
    // checked; otherwise the slower scan is used.
    if (m_sortedLevelCount == count) {
        int lo = 0;
        int hi = count;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            // Finds the first level whose maximum is not less than the value, so a shared boundary
            // belongs to the lower level. With maxima 10, 20, 30, the value 20 ends at index 1.
            if (m_levels[mid].GetRange().GetMax() < value) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        index = lo < count ? lo : -1;
    } else {
        for (int i = 0; i < count; ++i) {
            // The same condition as in the binary search, so both ways pick the same level when
            // the maxima ascend.
            if (!(m_levels[i].GetRange().GetMax() < value)) {
                index = i;
                break;
            }
        }
    }
    if (index < 0) {
        return false;
    }
    const XQLegendLevel& level = m_levels[index];
    const XQRealRange& range = level.GetRange();
    double t;
    if (m_logarithmic) {
        if (value <= 0.0) {
            t = 0.0001;
        } else {
            const double logMin = std::log10(range.GetMin());
            t = (std::log10(value) - static_cast<float>(logMin)) /
                static_cast<float>(std::log10(range.GetMax()) - logMin);
        }
    } else {
        t = (value - range.GetMin()) / (range.GetMax() - range.GetMin());
    }
    // The margins hold u just inside the level, where it cannot reach the first texel of its
    // neighbour. The value 15 in a level from 10 to 20 with texture range 0.25 to 0.375 gives
    // 0.3125.
    const float tf = ClampLegendTextureCoord(static_cast<float>(t), 0.0001f, 0.9999f);
    const float start = level.GetTextureCoordinateStart();
    *u = start + tf * (level.GetTextureCoordinateEnd() - start);
    return true;
}

void XQColorLegend::GetTextureCoordinates(double value, float* u, float* v) const
{
    // The plain comparison decides most values without the tolerant range test.
    const bool inRange = (value >= m_range.GetMin() && value <= m_range.GetMax()) || m_range.ValueInRange(value);
    // Uneven levels need the range of the level itself, since the index table assumes colours
    // spread evenly over the range. Evenly spaced legends and values outside the range go on to
    // the table.
    if (!m_evenSpacing && m_levels.GetSize() > 0 && inRange && LevelTextureCoordinate(value, u)) {
        *v = DEFINED_V_TEXTURE_COORD;
        return;
    }
    const unsigned short index = ColorIndexOf(value);
    GetTextureCoordinates(index, u, v);
}

void XQColorLegend::GetTextureCoordinates(const unsigned short& index, float* u, float* v) const
{
    // Without a table every index is shown as undefined. The index itself is not checked against
    // the table size; it must be below m_numLevelColors + 3.
    if (!m_textureCoordTable) {
        *u = 0.5f;
        *v = UNDEFINED_V_TEXTURE_COORD;
        return;
    }
    *u = m_textureCoordTable[index];
    *v = index == 0 ? UNDEFINED_V_TEXTURE_COORD : DEFINED_V_TEXTURE_COORD;
}

zrf::Vec2f XQColorLegend::mapToTextureCoord(double value) const
{
    float u = 0.0f;
    float v = 0.0f;
    GetTextureCoordinates(value, &u, &v);
    return zrf::Vec2f(u, v);
}

XQByteColor XQColorLegend::TexelColor(int x, int y) const
{
    return m_textureImage->GetPixel(x, y);
}

void XQColorLegend::GetColor(const int& index, XQByteColor* color) const
{
    // An index outside the table leaves the colour as the caller set it, here and in the textured
    // case below.
    if (!m_texturedFringes) {
        if (m_colorTable && index >= 0 && index < m_numLevelColors + 3) {
            *color = m_colorTable[index];
        }
        return;
    }
    // The undefined colour cannot be read from row 0, which holds only legend, below and above
    // colours.
    if (index == 0) {
        *color = m_undefinedColor;
        return;
    }
    const int width = m_textureImage->GetSize().width;
    if (!m_textureCoordTable || index < 0 || index >= m_numLevelColors + 3 || width <= 0) {
        return;
    }
    // Finds the texel that nearest sampling would show, so the colour agrees with the drawn
    // fringes. Index 1 in a width of 512 gives 5.12 and thus texel 5. The clamp guards the array
    // ends.
    int x = static_cast<int>(static_cast<float>(width) * m_textureCoordTable[index]);
    x = x < 0 ? 0 : (x >= width ? width - 1 : x);
    *color = TexelColor(x, 0);
}

unsigned short XQColorLegend::GetColorIndexByLevelID(int id) const
{
    // The first level with the ID wins. Its position plus 3 is a colour index where the table has
    // one colour per level; an unknown ID gives 0, the undefined index.
    for (int i = 0; i < m_levels.GetSize(); ++i) {
        if (m_levels[i].GetLevelID() == id) {
            return static_cast<unsigned short>(i + 3);
        }
    }
    return 0;
}

bool XQColorLegend::GetLevelIDs(XQIntArray* ids) const
{
    const int count = m_levels.GetSize();
    // Without levels the caller's array is left as it was.
    if (count == 0) {
        return false;
    }
    ids->Alloc(count, -1, true);
    int* data = ids->GetData();
    for (int i = 0; i < count; ++i) {
        data[i] = m_levels[i].GetLevelID();
    }
    return true;
}

// ---- Texture render states ----

bool XQColorLegend::updateTexture(zrf::TextureImage* image) const
{
    const unsigned char* texels = m_textureImage->GetImageDataPtr();
    // Returns false and leaves the target image alone unless tables and texels all exist.
    if (!m_colorTable || !m_textureCoordTable || !texels) {
        return false;
    }
    const int width = m_textureImage->GetSize().width;
    const int height = m_textureImage->GetSize().height;
    const int components = m_textureImage->GetNumComponents();
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // The target takes four components, so three-component texels are expanded with full opacity.
    std::vector<unsigned char> rgba(count * 4);
    for (size_t i = 0; i < count; ++i) {
        rgba[i * 4 + 0] = texels[i * components + 0];
        rgba[i * 4 + 1] = texels[i * components + 1];
        rgba[i * 4 + 2] = texels[i * components + 2];
        rgba[i * 4 + 3] = components == 4 ? texels[i * components + 3] : 255;
    }
    return image->setData(rgba.data(), static_cast<unsigned int>(width), static_cast<unsigned int>(height));
}

zrf::RenderStateTextureBindings* XQColorLegend::gocLegendTextureBindings()
{
    if (m_textureBindings.notNull()) {
        return m_textureBindings.p();
    }
    // Must run before the new state is stored, because Generate resets both cached states to null.
    if (m_dirty) {
        Generate();
    }
    zrf::ref<zrf::TextureImage> image = new zrf::TextureImage;
    updateTexture(image.p());
    zrf::ref<zrf::Texture> texture = new zrf::Texture(image.p());
    zrf::ref<zrf::Sampler> sampler = new zrf::Sampler;
    // Neighbouring texels can belong to different levels or to the below and above colours; linear
    // filtering would blend them into colours that are not in the legend.
    sampler->setMinFilter(zrf::Sampler::NEAREST);
    sampler->setMagFilter(zrf::Sampler::NEAREST);
    sampler->setWrapMode(zrf::Sampler::REPEAT);
    m_textureBindings = new zrf::RenderStateTextureBindings;
    m_textureBindings->addBinding(texture.p(), sampler.p(), "u_texture2D");
    return m_textureBindings.p();
}

zrf::RenderStateTextureMapping_FF* XQColorLegend::gocLegendTextureMappingFF()
{
    if (m_textureMappingFF.notNull()) {
        return m_textureMappingFF.p();
    }
    if (m_dirty) {
        Generate();
    }
    zrf::ref<zrf::TextureImage> image = new zrf::TextureImage;
    updateTexture(image.p());
    // Mipmaps would average texels across level boundaries and mix row 0 with the undefined rows.
    zrf::ref<zrf::Texture2D_FF> texture = new zrf::Texture2D_FF(image.p(), zrf::Texture2D_FF::MIPMAP_NEVER);
    texture->setWrapMode(zrf::Texture2D_FF::CLAMP);
    texture->setMinFilter(zrf::Texture2D_FF::NEAREST);
    texture->setMagFilter(zrf::Texture2D_FF::NEAREST);
    m_textureMappingFF = new zrf::RenderStateTextureMapping_FF(texture.p());
    return m_textureMappingFF.p();
}

void XQColorLegend::SetSingleColorZeroRangeMode(const XQByteColor& color)
{
    // Takes effect in the texture when ComputeTextureImageNormal runs for a range without width.
    m_singleColorZeroRange = true;
    m_singleColor = color;
}

bool XQColorLegend::IsSingleColorZeroRangeModeEnabled(XQByteColor* color) const
{
    // The colour is handed out even when the mode is off; the return value tells whether it
    // applies.
    if (color) {
        *color = m_singleColor;
    }
    return m_singleColorZeroRange;
}

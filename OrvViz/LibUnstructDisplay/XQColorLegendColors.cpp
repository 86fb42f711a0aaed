// XQColorLegend: colour schemes, fixed palettes, control points and the colour of a value.

#include "LibUnstructDisplay/XQColorLegend.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfString.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace {

using LegendPalette1 = std::array<XQByteColor, 1>;

// Builds the mirrored palette at compile time, so a change to a normal palette carries over to its
// reversed one. The array is value-initialised because a constexpr function may not leave a
// variable uninitialised before C++20.
template <size_t N>
constexpr std::array<XQByteColor, N> ReversedLegendPalette(const std::array<XQByteColor, N>& palette)
{
    std::array<XQByteColor, N> reversed{};
    for (size_t i = 0; i < N; ++i) {
        reversed[i] = palette[N - 1 - i];
    }
    return reversed;
}

constexpr XQByteColor LEGEND_PALETTE_BLUE{0, 0, 255};
constexpr XQByteColor LEGEND_PALETTE_CYAN{0, 255, 255};
constexpr XQByteColor LEGEND_PALETTE_GREEN{0, 255, 0};
constexpr XQByteColor LEGEND_PALETTE_YELLOW{255, 255, 0};
constexpr XQByteColor LEGEND_PALETTE_RED{255, 0, 0};

// Index 0 is the colour of the lowest level and the last index that of the highest, so the normal
// palettes run from blue up to red. The array length is the number of levels the palette serves.
constexpr LegendPalette1 COLOR_HARDCODED_NORMAL1{{LEGEND_PALETTE_BLUE}};
constexpr std::array<XQByteColor, 2> COLOR_HARDCODED_NORMAL2{{LEGEND_PALETTE_BLUE, LEGEND_PALETTE_RED}};
constexpr std::array<XQByteColor, 3> COLOR_HARDCODED_NORMAL3{{LEGEND_PALETTE_BLUE, LEGEND_PALETTE_GREEN, LEGEND_PALETTE_RED}};
constexpr std::array<XQByteColor, 4> COLOR_HARDCODED_NORMAL4{{LEGEND_PALETTE_BLUE, LEGEND_PALETTE_CYAN, LEGEND_PALETTE_YELLOW, LEGEND_PALETTE_RED}};
constexpr std::array<XQByteColor, 5> COLOR_HARDCODED_NORMAL5{{LEGEND_PALETTE_BLUE, LEGEND_PALETTE_CYAN, LEGEND_PALETTE_GREEN, LEGEND_PALETTE_YELLOW, LEGEND_PALETTE_RED}};
constexpr std::array<XQByteColor, 6> COLOR_HARDCODED_NORMAL6{
    {LEGEND_PALETTE_BLUE, {0, 185, 255}, LEGEND_PALETTE_CYAN, LEGEND_PALETTE_GREEN, {255, 186, 0}, LEGEND_PALETTE_RED}};
constexpr std::array<XQByteColor, 7> COLOR_HARDCODED_NORMAL7{
    {LEGEND_PALETTE_BLUE, {0, 185, 255}, LEGEND_PALETTE_CYAN, LEGEND_PALETTE_GREEN, LEGEND_PALETTE_YELLOW, {255, 186, 0}, LEGEND_PALETTE_RED}};
constexpr std::array<XQByteColor, 8> COLOR_HARDCODED_NORMAL8{
    {LEGEND_PALETTE_BLUE, {0, 120, 255}, {0, 200, 255}, LEGEND_PALETTE_CYAN, LEGEND_PALETTE_GREEN, LEGEND_PALETTE_YELLOW, {255, 185, 0}, LEGEND_PALETTE_RED}};
constexpr std::array<XQByteColor, 9> COLOR_HARDCODED_NORMAL9{
    {LEGEND_PALETTE_BLUE, {0, 120, 255}, {0, 200, 255}, LEGEND_PALETTE_CYAN, LEGEND_PALETTE_GREEN, LEGEND_PALETTE_YELLOW, {255, 200, 0}, {255, 120, 0}, LEGEND_PALETTE_RED}};
constexpr std::array<XQByteColor, 10> COLOR_HARDCODED_NORMAL10{{LEGEND_PALETTE_BLUE, {0, 100, 255}, {0, 160, 255}, {0, 210, 255},
                                                                LEGEND_PALETTE_CYAN, LEGEND_PALETTE_GREEN, LEGEND_PALETTE_YELLOW, {255, 200, 0},
                                                                {255, 120, 0}, LEGEND_PALETTE_RED}};
constexpr std::array<XQByteColor, 11> COLOR_HARDCODED_NORMAL11{{LEGEND_PALETTE_BLUE, {0, 100, 255}, {0, 160, 255}, {0, 210, 255},
                                                                LEGEND_PALETTE_CYAN, LEGEND_PALETTE_GREEN, LEGEND_PALETTE_YELLOW, {255, 210, 0},
                                                                {255, 160, 0}, {255, 100, 0}, LEGEND_PALETTE_RED}};
constexpr std::array<XQByteColor, 12> COLOR_HARDCODED_NORMAL12{{LEGEND_PALETTE_BLUE, {0, 90, 255}, {0, 140, 255}, {0, 180, 255},
                                                                {0, 220, 255}, LEGEND_PALETTE_CYAN, LEGEND_PALETTE_GREEN, LEGEND_PALETTE_YELLOW,
                                                                {255, 210, 0}, {255, 160, 0}, {255, 100, 0}, LEGEND_PALETTE_RED}};
constexpr std::array<XQByteColor, 13> COLOR_HARDCODED_NORMAL13{
    {LEGEND_PALETTE_BLUE, {0, 90, 255}, {0, 140, 255}, {0, 180, 255}, {0, 220, 255}, LEGEND_PALETTE_CYAN, LEGEND_PALETTE_GREEN, LEGEND_PALETTE_YELLOW,
     {255, 220, 0}, {255, 180, 0}, {255, 140, 0}, {255, 90, 0}, LEGEND_PALETTE_RED}};

// The single-level reversed palette is red, not the reverse of the single normal colour.
constexpr LegendPalette1 COLOR_HARDCODED_REVERTED1{{LEGEND_PALETTE_RED}};
constexpr auto COLOR_HARDCODED_REVERTED2 = ReversedLegendPalette(COLOR_HARDCODED_NORMAL2);
constexpr auto COLOR_HARDCODED_REVERTED3 = ReversedLegendPalette(COLOR_HARDCODED_NORMAL3);
constexpr auto COLOR_HARDCODED_REVERTED4 = ReversedLegendPalette(COLOR_HARDCODED_NORMAL4);
constexpr auto COLOR_HARDCODED_REVERTED5 = ReversedLegendPalette(COLOR_HARDCODED_NORMAL5);
constexpr auto COLOR_HARDCODED_REVERTED6 = ReversedLegendPalette(COLOR_HARDCODED_NORMAL6);
constexpr auto COLOR_HARDCODED_REVERTED7 = ReversedLegendPalette(COLOR_HARDCODED_NORMAL7);
constexpr auto COLOR_HARDCODED_REVERTED8 = ReversedLegendPalette(COLOR_HARDCODED_NORMAL8);
constexpr auto COLOR_HARDCODED_REVERTED9 = ReversedLegendPalette(COLOR_HARDCODED_NORMAL9);
constexpr auto COLOR_HARDCODED_REVERTED10 = ReversedLegendPalette(COLOR_HARDCODED_NORMAL10);
constexpr auto COLOR_HARDCODED_REVERTED11 = ReversedLegendPalette(COLOR_HARDCODED_NORMAL11);
constexpr auto COLOR_HARDCODED_REVERTED12 = ReversedLegendPalette(COLOR_HARDCODED_NORMAL12);
constexpr auto COLOR_HARDCODED_REVERTED13 = ReversedLegendPalette(COLOR_HARDCODED_NORMAL13);

// Palettes by level count (index 1 to 13).
const XQByteColor* const LEGEND_PALETTES_NORMAL[XQColorLegend::NUM_HARDCODED_LEVELS + 1] = {
    nullptr,
    COLOR_HARDCODED_NORMAL1.data(),  COLOR_HARDCODED_NORMAL2.data(),  COLOR_HARDCODED_NORMAL3.data(),
    COLOR_HARDCODED_NORMAL4.data(),  COLOR_HARDCODED_NORMAL5.data(),  COLOR_HARDCODED_NORMAL6.data(),
    COLOR_HARDCODED_NORMAL7.data(),  COLOR_HARDCODED_NORMAL8.data(),  COLOR_HARDCODED_NORMAL9.data(),
    COLOR_HARDCODED_NORMAL10.data(), COLOR_HARDCODED_NORMAL11.data(), COLOR_HARDCODED_NORMAL12.data(),
    COLOR_HARDCODED_NORMAL13.data()};
// Indexed directly by the number of levels. Slot 0 is null because there is no palette for zero
// levels, so the count has to be checked to be at least 1 before a lookup.
const XQByteColor* const LEGEND_PALETTES_REVERTED[XQColorLegend::NUM_HARDCODED_LEVELS + 1] = {
    nullptr,
    COLOR_HARDCODED_REVERTED1.data(),  COLOR_HARDCODED_REVERTED2.data(),  COLOR_HARDCODED_REVERTED3.data(),
    COLOR_HARDCODED_REVERTED4.data(),  COLOR_HARDCODED_REVERTED5.data(),  COLOR_HARDCODED_REVERTED6.data(),
    COLOR_HARDCODED_REVERTED7.data(),  COLOR_HARDCODED_REVERTED8.data(),  COLOR_HARDCODED_REVERTED9.data(),
    COLOR_HARDCODED_REVERTED10.data(), COLOR_HARDCODED_REVERTED11.data(), COLOR_HARDCODED_REVERTED12.data(),
    COLOR_HARDCODED_REVERTED13.data()};

// Colour tables of the table schemes: colour k of N + 1 sits at relative position k / N.
struct LegendColorTable
{
    // Number of intervals between colours, one less than the number of colours: 3 for the four
    // heat colours. The valid colour indices are therefore 0 to n inclusive.
    int n;
    const XQByteColor* colors;
};

constexpr XQByteColor LEGEND_TABLE_TEAL[] = {{0, 0, 0},      {16, 80, 79},   {27, 159, 155}, {96, 213, 87},
                                             {170, 234, 37}, {240, 215, 16}, {255, 167, 0},  {255, 64, 17},
                                             {252, 137, 125}, {255, 200, 200}, {255, 255, 255}};
constexpr XQByteColor LEGEND_TABLE_PURPLE[] = {{0, 0, 0},     {18, 0, 130},  {95, 0, 142},   {159, 0, 146},
                                               {193, 6, 135}, {225, 48, 65}, {240, 86, 0},   {240, 126, 0},
                                               {255, 166, 0}, {255, 205, 0}, {255, 237, 94}, {255, 255, 255}};
constexpr XQByteColor LEGEND_TABLE_HEAT[] = {{0, 0, 0}, {218, 20, 5}, {210, 210, 30}, {218, 218, 218}};
constexpr XQByteColor LEGEND_TABLE_TERRAIN[] = {{156, 206, 49},  {255, 225, 100}, {225, 200, 100}, {200, 175, 100},
                                                {175, 150, 100}, {150, 125, 100}, {125, 100, 75},  {100, 75, 50}};
constexpr XQByteColor LEGEND_TABLE_FIRE[] = {{255, 255, 255}, {255, 255, 125}, {255, 255, 0}, {255, 190, 0},
                                             {255, 125, 0},   {255, 60, 0},    {255, 0, 0},   {125, 0, 0}};
constexpr XQByteColor LEGEND_TABLE_DIVERGING[] = {{0, 0, 255},     {51, 51, 255},   {102, 102, 255}, {153, 153, 255},
                                                  {204, 204, 255}, {255, 255, 255}, {255, 204, 204}, {255, 153, 153},
                                                  {255, 102, 102}, {255, 51, 51},   {255, 0, 0}};

// The table of a table scheme; n is 0 for the other schemes.
LegendColorTable LegendTableOf(int coloring)
{
    // The counts are written by hand and must stay one below the length of the matching array.
    // Adding a colour to a table without raising its count would leave the last colour unreachable
    // and shift all the positions.
    switch (coloring) {
    case XQ_LEGEND_COLORING_TEAL_TABLE:
        return {10, LEGEND_TABLE_TEAL};
    case XQ_LEGEND_COLORING_PURPLE_TABLE:
        return {11, LEGEND_TABLE_PURPLE};
    case XQ_LEGEND_COLORING_HEAT_TABLE:
        return {3, LEGEND_TABLE_HEAT};
    case XQ_LEGEND_COLORING_TERRAIN_TABLE:
        return {7, LEGEND_TABLE_TERRAIN};
    case XQ_LEGEND_COLORING_FIRE_TABLE:
        return {7, LEGEND_TABLE_FIRE};
    case XQ_LEGEND_COLORING_DIVERGING_TABLE:
        return {10, LEGEND_TABLE_DIVERGING};
    default:
        // Callers divide by n and index the colours, so they may use the result only for a table
        // scheme. Both callers get here from the default branch of a switch that handles the other
        // known schemes first.
        return {0, nullptr};
    }
}

// Default above and below colours of the schemes 0 to 17.
constexpr XQByteColor LEGEND_DEFAULT_ABOVE[XQ_NUM_LEGEND_COLORINGS] = {
    {255, 0, 0},     {0, 0, 255},     {255, 255, 255}, {0, 0, 0},       {255, 0, 0},     {0, 0, 255},
    {0, 255, 0},     {255, 0, 0},     {255, 255, 255}, {255, 0, 0},     {255, 255, 0},   {255, 255, 255},
    {255, 255, 255}, {218, 218, 218}, {255, 255, 255}, {100, 75, 50},   {125, 0, 0},     {255, 0, 0}};
// Indexed by the number of the scheme, like the array for the above colours, so the entries of
// both must follow the numeric order of the enumerators.
constexpr XQByteColor LEGEND_DEFAULT_BELOW[XQ_NUM_LEGEND_COLORINGS] = {
    {0, 0, 255},     {255, 0, 0},     {0, 0, 0},       {255, 255, 255}, {0, 0, 255},     {255, 0, 0},
    {0, 0, 255},     {255, 255, 0},   {0, 255, 255},   {0, 255, 0},     {255, 0, 0},     {0, 0, 0},
    {0, 0, 0},       {0, 0, 0},       {255, 255, 255}, {156, 206, 49},  {255, 255, 255}, {0, 0, 255}};

// Used by GetDefaultAboveBelowColor, which reads no member of the legend. The methods that fall
// back on an unknown scheme for a level or a position use m_undefinedColor instead.
const XQByteColor LEGEND_UNDEFINED_FALLBACK{150, 150, 150};

// Guards the arrays that are indexed by scheme, and keeps an unknown number from reaching the
// default branches that expect a table scheme.
bool IsKnownLegendColoring(int coloring)
{
    return coloring >= 0 && coloring < XQ_NUM_LEGEND_COLORINGS;
}

// Limits the value before narrowing it. Without this a result of 256 would wrap to 0 and turn a
// full component dark.
unsigned char LegendComponent(int value)
{
    return static_cast<unsigned char>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// The fraction is cut off, not rounded, so 127.9 becomes 127.
unsigned char LegendRamp(double value)
{
    return LegendComponent(static_cast<int>(value));
}

// t clamped to [0, 1]; not-a-number gives 0.
double ClampLegendFraction(double t)
{
    // The test is negated on purpose of its result: a comparison with not-a-number is false, so it
    // ends here and never reaches a conversion to int or a table index.
    if (!(t > 0.0)) {
        return 0.0;
    }
    return t > 1.0 ? 1.0 : t;
}

// Control point of an interpolated scheme: position as a fraction of the range, colour, alpha.
struct LegendControlPoint
{
    // Despite the wording above, SetupInterpolatedLegend stores a value on the legend's own scale
    // here, between the minimum and maximum of the range, and hands it to SetInterpolationColor
    // unchanged.
    double position;
    XQByteColor color;
    unsigned char alpha;
};

} // namespace

// Quarter-wave style ramp between 0 and 255 made from a parabola. Rising, it starts steep at lo
// and flattens out at hi; falling, it starts flat at lo and gets steeper towards hi. Halfway both
// give 0.75 * 255 = 191.25, cut to 191. The ends must differ, since the square of their distance
// is a divisor.
int XQInterpolateParabol(double lo, double hi, double value, bool rising)
{
    const double c = hi - lo;
    const double d = value - lo;
    if (rising) {
        return static_cast<int>((d - 2.0 * c) * (-d / (c * c)) * 255.0);
    }
    return static_cast<int>((d * d - c * c) * (-1.0 / (c * c)) * 255.0);
}

// Straight ramp from 0 to 255, or from 255 to 0 when not rising. The value is not clamped, so one
// outside lo to hi gives a result outside 0 to 255, and lo and hi must differ.
int XQInterpolateLinear(double lo, double hi, double value, bool rising)
{
    const double d = (value - lo) / (hi - lo);
    return static_cast<int>((rising ? d : 1.0 - d) * 255.0);
}

// Either pointer may be null when the caller wants just the other colour. For an unknown scheme
// the outputs are filled before the failure is raised, so they hold a defined colour if execution
// goes on.
void XQColorLegend::GetDefaultAboveBelowColor(XQLegendColoring coloring, XQByteColor* above, XQByteColor* below)
{
    if (!IsKnownLegendColoring(coloring)) {
        if (above) {
            *above = LEGEND_UNDEFINED_FALLBACK;
        }
        if (below) {
            *below = LEGEND_UNDEFINED_FALLBACK;
        }
        ZRF_FAIL_MSG("Unhandled legend coloring");
        return;
    }
    if (above) {
        *above = LEGEND_DEFAULT_ABOVE[coloring];
    }
    if (below) {
        *below = LEGEND_DEFAULT_BELOW[coloring];
    }
}

// The transparent white scheme starts at alpha 0, so values below the range are fully transparent
// too and the picture has no edge at the minimum. The other schemes are opaque on both sides.
void XQColorLegend::GetDefaultAboveBelowAlpha(XQLegendColoring coloring, unsigned char* above, unsigned char* below)
{
    if (above) {
        *above = 255;
    }
    if (below) {
        *below = coloring == XQ_LEGEND_COLORING_TRANSPARENT_WHITE ? 0 : 255;
    }
}

// Looks up a fixed colour for legends of 1 to NUM_HARDCODED_LEVELS levels in the two normal
// schemes. The level itself is not checked: it must lie between 0 and numLevels - 1.
void XQColorLegend::GetHardcodedLevelColor(int level, int numLevels, XQByteColor* color) const
{
    const bool knownColoring =
        m_coloring == XQ_LEGEND_COLORING_NORMAL || m_coloring == XQ_LEGEND_COLORING_NORMAL_REVERSED;
    const bool knownCount = numLevels >= 1 && numLevels <= NUM_HARDCODED_LEVELS;
    if (!knownColoring || !knownCount) {
        if (color) {
            *color = m_undefinedColor;
        }
        // If both the scheme and the count are unsuitable, the scheme is the one reported.
        if (!knownColoring) {
            ZRF_FAIL_MSG("Unhandled legend coloring");
        } else {
            ZRF_FAIL_MSG("Unhandled number of levels");
        }
        return;
    }
    const XQByteColor* palette = m_coloring == XQ_LEGEND_COLORING_NORMAL ? LEGEND_PALETTES_NORMAL[numLevels]
                                                                         : LEGEND_PALETTES_REVERTED[numLevels];
    if (color) {
        *color = palette[level];
    }
}

// Computes the continuous colour at a relative position, 0 being the bottom of the legend and 1
// the top. Positions outside are clamped, and either output may be null.
void XQColorLegend::GetColorFromRelPos(double t, XQByteColor* color, unsigned char* alpha) const
{
    if (!IsKnownLegendColoring(m_coloring)) {
        if (color) {
            *color = m_undefinedColor;
        }
        if (alpha) {
            *alpha = 255;
        }
        ZRF_FAIL_MSG("Unhandled legend coloring");
        return;
    }
    t = ClampLegendFraction(t);
    // The breakpoints are single precision constants widened to double, so A is about 0.34999999
    // and a t of exactly 0.35 already falls in the second section. Writing 0.35 directly would
    // move that border slightly.
    const double A = static_cast<double>(0.35f);
    const double C = static_cast<double>(0.65f);
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;
    switch (m_coloring) {
    case XQ_LEGEND_COLORING_NORMAL:
        // Four sections: blue to cyan, cyan to green, green to yellow, yellow to red. At t =
        // 0.175, halfway through the first one, the parabola gives green 191 and the colour is (0,
        // 191, 255).
        if (t < A) {
            r = 0, g = XQInterpolateParabol(0.0, A, t, true), b = 255;
        } else if (t < 0.5) {
            r = 0, g = 255, b = XQInterpolateLinear(A, 0.5, t, false);
        } else if (t < C) {
            r = XQInterpolateLinear(0.5, C, t, true), g = 255, b = 0;
        } else {
            // The falling parabola is flat at its start, so yellow lingers just above C before
            // green drops to 0 at t = 1.
            r = 255, g = XQInterpolateParabol(C, 1.0, t, false), b = 0;
        }
        break;
    case XQ_LEGEND_COLORING_NORMAL_REVERSED:
        // The same sections with red and blue exchanged. As the breakpoints lie symmetrically
        // around 0.5, this matches the normal scheme read at 1 - t, apart from rounding; a
        // breakpoint moved on one side needs its partner moved as well.
        if (t < A) {
            r = 255, g = XQInterpolateParabol(0.0, A, t, true), b = 0;
        } else if (t < 0.5) {
            r = XQInterpolateLinear(A, 0.5, t, false), g = 255, b = 0;
        } else if (t < C) {
            r = 0, g = 255, b = XQInterpolateLinear(0.5, C, t, true);
        } else {
            r = 0, g = XQInterpolateParabol(C, 1.0, t, false), b = 255;
        }
        break;
    case XQ_LEGEND_COLORING_BLACK_TO_WHITE:
        r = g = b = static_cast<int>(255.0 * t);
        break;
    case XQ_LEGEND_COLORING_WHITE_TO_BLACK:
        r = g = b = static_cast<int>((1.0 - t) * 255.0);
        break;
    case XQ_LEGEND_COLORING_BLUE_TO_RED:
        r = static_cast<int>(255.0 * t), g = 0, b = static_cast<int>((1.0 - t) * 255.0);
        break;
    case XQ_LEGEND_COLORING_RED_TO_BLUE:
        r = static_cast<int>((1.0 - t) * 255.0), g = 0, b = static_cast<int>(255.0 * t);
        break;
    case XQ_LEGEND_COLORING_BLUE_TO_GREEN:
        r = 0, g = static_cast<int>(255.0 * t), b = static_cast<int>((1.0 - t) * 255.0);
        break;
    case XQ_LEGEND_COLORING_YELLOW_TO_RED:
        r = 255, g = static_cast<int>((1.0 - t) * 255.0), b = 0;
        break;
    case XQ_LEGEND_COLORING_CYAN_BLUE_RED_YELLOW_WHITE:
        // Four equal quarters, each changing one component or trading blue for red. At t = 0.375,
        // u is 0.5 and the colour is (127, 0, 127).
        if (t < 0.25) {
            r = 0, g = static_cast<int>(255.0 * (1.0 - 4.0 * t)), b = 255;
        } else if (t < 0.5) {
            const double u = 4.0 * (t - 0.25);
            r = static_cast<int>(255.0 * u), g = 0, b = static_cast<int>(255.0 * (1.0 - u));
        } else if (t < 0.75) {
            r = 255, g = static_cast<int>(4.0 * (t - 0.5) * 255.0), b = 0;
        } else {
            r = 255, g = 255, b = static_cast<int>(4.0 * (t - 0.75) * 255.0);
        }
        break;
    case XQ_LEGEND_COLORING_GREEN_YELLOW_RED:
        // Red rises to full in the lower half, then green falls in the upper half, so yellow is
        // reached exactly at t = 0.5. At 0.75 green is 127.
        if (t < 0.5) {
            r = static_cast<int>(2.0 * t * 255.0), g = 255, b = 0;
        } else {
            r = 255, g = static_cast<int>(255.0 * (1.0 - 2.0 * (t - 0.5))), b = 0;
        }
        break;
    case XQ_LEGEND_COLORING_RED_TO_YELLOW:
        r = 255, g = static_cast<int>(255.0 * t), b = 0;
        break;
    case XQ_LEGEND_COLORING_TRANSPARENT_WHITE:
        // Here the position drives the opacity and not the colour; in the other schemes a keeps
        // its initial 255.
        r = g = b = 255;
        a = static_cast<int>(255.0 * t);
        break;
    default: {
        const LegendColorTable table = LegendTableOf(m_coloring);
        // Scales t to table intervals: h is the colour below and f the fraction towards the next
        // one. For the heat table at t = 0.5, e is 1.5, so the result lies halfway between colours
        // 1 and 2: (214, 115, 17).
        const double e = t * table.n;
        const int h = static_cast<int>(std::floor(e));
        const double f = e - h;
        // At t = 1, h equals n, the last valid index. Staying on it avoids reading past the table,
        // and as f is 0 there the last colour comes out unmixed.
        const int next = h < table.n ? h + 1 : h;
        const XQByteColor& c0 = table.colors[h];
        const XQByteColor& c1 = table.colors[next];
        r = static_cast<int>((c1.r - c0.r) * f + c0.r);
        g = static_cast<int>((c1.g - c0.g) * f + c0.g);
        b = static_cast<int>((c1.b - c0.b) * f + c0.b);
        break;
    }
    }
    if (color) {
        color->Set(LegendComponent(r), LegendComponent(g), LegendComponent(b));
    }
    if (alpha) {
        *alpha = LegendComponent(a);
    }
}

// Chooses between the fixed palettes and the continuous ramp. With a palette the colour depends on
// level and numLevels, and value is ignored; with the ramp it is the other way round.
void XQColorLegend::GetDefaultColor(int level, int numLevels, double value, XQByteColor* color, bool absolute,
                                    unsigned char* alpha) const
{
    if (numLevels <= NUM_HARDCODED_LEVELS &&
        (m_coloring == XQ_LEGEND_COLORING_NORMAL || m_coloring == XQ_LEGEND_COLORING_NORMAL_REVERSED)) {
        GetHardcodedLevelColor(level, numLevels, color);
        if (alpha) {
            *alpha = 255;
        }
        return;
    }
    // An absolute value is on the scale of the legend's range and is converted to a relative
    // position first; otherwise value must already be relative. The conversion is linear and does
    // not consult m_logarithmic.
    if (absolute) {
        const double width = m_range.GetMax() - m_range.GetMin();
        // A range without width has no relative positions, and dividing by it must be avoided. The
        // outputs then keep what the caller put in them, so they should be initialised before the
        // call.
        if (XQFeqZero(width)) {
            return;
        }
        value = (value - m_range.GetMin()) / width;
    }
    GetColorFromRelPos(value, color, alpha);
}

// Gives all existing levels a uniform colour from the current scheme, replacing the colours they
// had. Returns false when there are no levels to colour.
bool XQColorLegend::UpdateLevelColors(bool reverse)
{
    const int n = m_levels.GetSize();
    if (n == 0) {
        return false;
    }
    const bool palettes =
        m_coloring == XQ_LEGEND_COLORING_NORMAL || m_coloring == XQ_LEGEND_COLORING_NORMAL_REVERSED;
    // A single level is handled apart because the general formula divides by n - 1. Outside the
    // palette schemes it takes the colour at the bottom of the ramp, and it is stored opaque
    // whatever the alpha of the ramp is there.
    if (n == 1) {
        XQByteColor color;
        if (palettes) {
            GetHardcodedLevelColor(0, 1, &color);
        } else {
            GetColorFromRelPos(0.0, &color, nullptr);
        }
        XQLegendLevel& level = m_levels[0];
        level.SetColor(color, 255);
        level.SetColorSet(false);
        return true;
    }
    // The colours beyond the ends change places along with the levels, so that the above colour
    // still continues the top level. It exchanges the current colours, not the defaults of the
    // scheme, so another reversed call exchanges them again.
    if (reverse) {
        const XQByteColor above = m_aboveColor;
        m_aboveColor = m_belowColor;
        m_belowColor = above;
    }
    for (int j = 0; j < n; ++j) {
        // j is the level being coloured and i the place in the scheme its colour comes from. With
        // five levels reversed, level 0 takes colour 4 and level 4 takes colour 0.
        const int i = reverse ? n - 1 - j : j;
        XQByteColor color;
        unsigned char alpha = 255;
        // Normal schemes with more levels than the largest palette move on to the continuous ramp.
        if (n <= NUM_HARDCODED_LEVELS && palettes) {
            GetHardcodedLevelColor(i, n, &color);
        } else {
            // Spreads the levels so that the first gets position 0 and the last position 1. Five
            // levels of black to white land on 0, 0.25, 0.5, 0.75 and 1, giving greys 0, 63, 127,
            // 191 and 255. The cast prevents an integer division.
            GetColorFromRelPos(static_cast<double>(i) / (n - 1), &color, &alpha);
        }
        XQLegendLevel& level = m_levels[j];
        level.SetColor(color, alpha);
        level.SetColorSet(false);
    }
    m_dirty = true;
    return true;
}

// Switches the scheme and recolours the legend at once. In the levels mode the ranges of the
// levels stay; otherwise the levels are thrown away and rebuilt, so control points set by hand are
// lost.
void XQColorLegend::SetLegendColoring(XQLegendColoring coloring, bool resetAboveBelow)
{
    if (!IsKnownLegendColoring(coloring)) {
        ZRF_LOG_WARNING(zrf::LogManager::instance()->logger("orv.zrf.unstruct"),
                        zrf::String("Unknown legend coloring %1, using the normal coloring").arg(static_cast<int>(coloring)));
        coloring = XQ_LEGEND_COLORING_NORMAL;
    }
    // Must be stored before the recolouring below, which reads the scheme from the member and not
    // from the argument.
    m_coloring = coloring;
    // Done before the rebuild because the first interpolated level borrows a missing end colour
    // from the above or below colour.
    if (resetAboveBelow) {
        GetDefaultAboveBelowColor(coloring, &m_aboveColor, &m_belowColor);
        GetDefaultAboveBelowAlpha(coloring, &m_aboveAlpha, &m_belowAlpha);
        m_dirty = true;
    }
    if (m_mode == XQ_LEGEND_LEVELS) {
        UpdateLevelColors(false);
    } else {
        SetupInterpolatedLegend();
    }
}

// Affects values beyond the top of the range. Levels that took the above colour as their top when
// they were created keep the colour they have.
void XQColorLegend::SetAboveColor(const XQByteColor& color, unsigned char alpha)
{
    m_aboveColor = color;
    m_aboveAlpha = alpha;
    m_dirty = true;
}

void XQColorLegend::SetBelowColor(const XQByteColor& color, unsigned char alpha)
{
    m_belowColor = color;
    m_belowAlpha = alpha;
    m_dirty = true;
}

// This colour also stands in for a level or position colour when the scheme or the number of
// levels is not handled.
void XQColorLegend::SetUndefinedColor(const XQByteColor& color, unsigned char alpha)
{
    m_undefinedColor = color;
    m_undefinedAlpha = alpha;
    m_dirty = true;
}

// Extends the outermost colours beyond the range, so values outside look like the nearest end.
// Both sides become opaque, whatever alpha the end levels carry. Without levels nothing changes.
void XQColorLegend::SetAboveBelowColorFromMinMaxColor()
{
    const int n = m_levels.GetSize();
    if (n == 0) {
        return;
    }
    m_belowColor = m_levels[0].GetBottomColor();
    m_aboveColor = m_levels[n - 1].GetTopColor();
    m_belowAlpha = 255;
    m_aboveAlpha = 255;
    m_dirty = true;
}

// Rebuilds the levels from the control points of the scheme. N points from minimum to maximum give
// N - 1 levels, each running between the colours of two neighbouring points.
void XQColorLegend::SetupInterpolatedLegend()
{
    // The levels have to go first: SetInterpolationColor would otherwise recolour and split the
    // old ones, and their boundaries would remain in the new legend.
    m_levels.RemoveAll();
    // An unknown scheme is drawn as the normal one, while m_coloring itself is left as it is.
    const int coloring = IsKnownLegendColoring(m_coloring) ? m_coloring : XQ_LEGEND_COLORING_NORMAL;
    const double min = m_range.GetMin();
    const double w = m_range.GetMax() - min;
    const XQByteColor white = XQByteColor::WHITE;

    // Twelve slots are just enough for the purple table, the longest one with 12 colours. A longer
    // table needs a larger array here.
    std::array<LegendControlPoint, 12> points{};
    int count = 0;
    const auto add = [&points, &count](double position, const XQByteColor& color, unsigned char alpha = 255) {
        points[count++] = {position, color, alpha};
    };
    const double max = m_range.GetMax();
    switch (coloring) {
    case XQ_LEGEND_COLORING_NORMAL:
    case XQ_LEGEND_COLORING_NORMAL_REVERSED: {
        const XQByteColor normal[7] = {{0, 0, 255}, {0, 128, 255}, {0, 255, 255}, {0, 255, 0},
                                       {255, 255, 0}, {255, 128, 0}, {255, 0, 0}};
        // Spaced symmetrically around the middle, so reversing the colours alone mirrors the
        // scheme. For a range of 0 to 200 the points are 0, 25, 70, 100, 130, 175 and 200. Between
        // them the colour is linear, so it differs from the parabola in GetColorFromRelPos: at
        // 12.5 percent green is 128 here and 149 there.
        const double positions[7] = {min,
                                     min + (w / 100.0) * 12.5,
                                     min + (w / 100.0) * 35.0,
                                     min + (w / 100.0) * 50.0,
                                     min + (w / 100.0) * 65.0,
                                     min + (w / 100.0) * 87.5,
                                     max};
        const bool reversed = coloring == XQ_LEGEND_COLORING_NORMAL_REVERSED;
        for (int k = 0; k < 7; ++k) {
            add(positions[k], normal[reversed ? 6 - k : k]);
        }
        break;
    }
    case XQ_LEGEND_COLORING_BLACK_TO_WHITE:
        add(min, {0, 0, 0}), add(max, {255, 255, 255});
        break;
    case XQ_LEGEND_COLORING_WHITE_TO_BLACK:
        add(min, {255, 255, 255}), add(max, {0, 0, 0});
        break;
    case XQ_LEGEND_COLORING_BLUE_TO_RED:
        add(min, {0, 0, 255}), add(max, {255, 0, 0});
        break;
    case XQ_LEGEND_COLORING_RED_TO_BLUE:
        add(min, {255, 0, 0}), add(max, {0, 0, 255});
        break;
    case XQ_LEGEND_COLORING_BLUE_TO_GREEN:
        add(min, {0, 0, 255}), add(max, {0, 255, 0});
        break;
    case XQ_LEGEND_COLORING_YELLOW_TO_RED:
        add(min, {255, 255, 0}), add(max, {255, 0, 0});
        break;
    case XQ_LEGEND_COLORING_CYAN_BLUE_RED_YELLOW_WHITE: {
        // The five colours sit at the quarters of the range, matching the sections in
        // GetColorFromRelPos.
        const double s = 0.25 * w;
        add(min, {0, 255, 255}), add(min + s, {0, 0, 255}), add(min + 2.0 * s, {255, 0, 0});
        add(min + 3.0 * s, {255, 255, 0}), add(max, {255, 255, 255});
        break;
    }
    case XQ_LEGEND_COLORING_GREEN_YELLOW_RED:
        add(min, {0, 255, 0}), add(min + 0.5 * w, {255, 255, 0}), add(max, {255, 0, 0});
        break;
    case XQ_LEGEND_COLORING_RED_TO_YELLOW:
        add(min, {255, 0, 0}), add(max, {255, 255, 0});
        break;
    case XQ_LEGEND_COLORING_TRANSPARENT_WHITE:
        // Both ends are the same white, so the level interpolates nothing but alpha.
        add(min, white, 0), add(max, white, 255);
        break;
    default: {
        const LegendColorTable table = LegendTableOf(coloring);
        // Runs to n inclusive because n counts intervals. The four heat colours over a range of 0
        // to 30 land on 0, 10, 20 and 30.
        for (int k = 0; k <= table.n; ++k) {
            add(min + k * (w / table.n), table.colors[k]);
        }
        break;
    }
    }
    // The points go in from low to high. For green, yellow, red over 0 to 10, the point at 0
    // creates one level for the whole range, the point at 5 splits it into 0 to 5 and 5 to 10, and
    // the point at 10 recolours the top of the second.
    for (int k = 0; k < count; ++k) {
        SetInterpolationColor(points[k].position, points[k].color, points[k].alpha);
    }
    // The positions above are linear fractions of the range. The spacing for a logarithmic legend
    // is applied afterwards, once all the levels exist.
    if (m_logarithmic) {
        SetEvenSpacedRanges();
    }
}

// Walks from the first level, so it works for any value and any order of calls.
bool XQColorLegend::SetInterpolationColor(double value, const XQByteColor& color, unsigned char alpha)
{
    return SetInterpolationColorFrom(0, value, color, alpha);
}

namespace {

// Whether a value or level end stays apart from every other such value under XQFeq's rule for zero: exactly 0,
// or of a magnitude no value but 0 is taken as equal to.
bool LegendApartFromZero(double value)
{
    return value == 0.0 || std::fabs(value) >= 1e-59;
}

} // namespace

// Adds many control points in the given order; both arrays must hold count entries. For rising
// values each one after the first visits just the last level. For a thousand values that is about
// a thousand visits instead of roughly half a million.
void XQColorLegend::SetInterpolationColors(const double* values, const XQByteColor* colors, int count,
                                           unsigned char alpha)
{
    if (count <= 0) {
        return;
    }
    // Whether the values rise from a legend without levels, each apart from the one before it (XQFeq) and none
    // equal to 0 under XQFeq's rule unless it is 0, as the range's minimum: then every level but the last ends at
    // or below the value before, apart from the next one, so that none of them is recoloured or split by it, and
    // the walk starts at the last level. Otherwise each value walks every level.
    // Levels there before are walked as SetInterpolationColor walks them.
    bool rising = m_levels.GetSize() == 0 && LegendApartFromZero(m_range.GetMin());
    double previous = 0.0;
    for (int k = 0; k < count && rising; ++k) {
        double value = values[k];
        // The check uses the clamped values, since those are what gets inserted. In a range of 0
        // to 10 the values 5, 12 and 15 become 5, 10 and 10, which no longer rise, so the full
        // walk is used.
        m_range.ClampValue(&value);
        rising = LegendApartFromZero(value) && (k == 0 || (previous < value && !XQFeq(previous, value, 1e-12)));
        previous = value;
    }
    // A split adds one level, and the first value two: the levels grow once for them all.
    const int storedGrowBy = m_levels.GetGrowBy();
    // The size is passed unchanged; the call is there for its second argument, the growth step.
    // The one extra slot covers a first value inside the range, which creates two levels.
    m_levels.SetSize(m_levels.GetSize(), count + 1);
    for (int k = 0; k < count; ++k) {
        const int levels = m_levels.GetSize();
        // The first value finds no levels and creates them. After that the last level reaches from
        // the previous value to the maximum, so it is the one a rising value has to split or
        // recolour.
        SetInterpolationColorFrom(rising && k > 0 && levels > 0 ? levels - 1 : 0, values[k], colors[k], alpha);
    }
    // Puts the earlier growth step back, so that later single insertions do not reserve room for a
    // whole batch.
    m_levels.SetSize(m_levels.GetSize(), storedGrowBy);
}

// Puts a colour at a value: on an existing boundary it recolours, inside a level it splits, and on
// an empty legend it creates the first levels. The caller must make sure that no level before
// first touches the value.
bool XQColorLegend::SetInterpolationColorFrom(int first, double value, const XQByteColor& color, unsigned char alpha)
{
    m_range.ClampValue(&value);
    const int count = m_levels.GetSize();
    if (count > 0) {
        for (int i = first; i < count; ++i) {
            XQLegendLevel& level = m_levels[i];
            // A boundary belongs to two levels, as the top of one and the bottom of the next. The
            // walk goes on after a match so that both sides get the colour; stopping here could
            // leave a jump in colour at that value.
            if (XQFeq(level.GetRange().GetMin(), value, 1e-12)) {
                level.SetBottomColor(color, alpha);
                continue;
            }
            if (XQFeq(level.GetRange().GetMax(), value, 1e-12)) {
                level.SetTopColor(color, alpha);
                continue;
            }
            if (!level.GetRange().ValueInRange(value)) {
                continue;
            }
            // Both ends are copied now because the insertion below may move the array's storage,
            // after which the reference level must not be used.
            const double oldMin = level.GetRange().GetMin();
            const double oldMax = level.GetRange().GetMax();
            XQLegendLevel upper;
            // The new upper part takes over the old top colour and the lower part keeps the old
            // bottom colour. Setting green at 4 in a level from 0 to 10, blue to red, gives 0 to 4
            // blue to green and 4 to 10 green to red.
            upper.SetRange(value, oldMax, m_logarithmic);
            upper.SetBottomColor(color, alpha);
            upper.SetTopColor(level.GetTopColor(), level.GetTopAlpha());
            m_levels.InsertAt(i + 1, upper);
            // Fetched again by index after the insertion, for the same reason. Inserting at i + 1
            // keeps the levels in rising order.
            XQLegendLevel& lower = m_levels[i];
            lower.SetRange(oldMin, value, m_logarithmic);
            lower.SetTopColor(color, alpha);
            m_dirty = true;
            // A value strictly inside one level is no boundary of another, so the walk can end.
            // The stored count is out of date by now as well.
            return true;
        }
    } else if (value == m_range.GetMin() || value == m_range.GetMax()) {
        // The first value lies on an end of the range, so one level covers it all. The opposite
        // end takes the above or below colour until a later call sets it.
        XQLegendLevel level;
        level.SetRange(m_range, m_logarithmic);
        if (value == m_range.GetMin()) {
            level.SetBottomColor(color, alpha);
            level.SetTopColor(m_aboveColor, m_aboveAlpha);
        } else {
            level.SetBottomColor(m_belowColor, m_belowAlpha);
            level.SetTopColor(color, alpha);
        }
        m_levels.Add(level);
    } else {
        // The first value lies inside the range, so it becomes the boundary between two levels,
        // running from the below colour through the given colour to the above colour. The lower
        // one is added first to keep the rising order.
        XQLegendLevel lower;
        lower.SetRange(m_range.GetMin(), value, m_logarithmic);
        lower.SetBottomColor(m_belowColor, m_belowAlpha);
        lower.SetTopColor(color, alpha);
        XQLegendLevel upper;
        upper.SetRange(value, m_range.GetMax(), m_logarithmic);
        upper.SetBottomColor(color, alpha);
        upper.SetTopColor(m_aboveColor, m_aboveAlpha);
        m_levels.Add(lower);
        m_levels.Add(upper);
    }
    MarkDirty();
    return true;
}

// Blends the bottom and top colour of one level by the position of the value in it. Either output
// may be null, the level may not.
void XQColorLegend::Interpolate(const XQLegendLevel* level, double value, XQByteColor* color,
                                unsigned char* alpha) const
{
    double t = 0.0;
    const XQRealRange& range = level->GetRange();
    // Zero and negative values have no logarithm, so they take the linear branch even in a
    // logarithmic legend. In a logarithmic level from 1 to 100, the value 10 has t = (1 - 0) / 2 =
    // 0.5.
    if (m_logarithmic && value > 0.0) {
        if (level->GetLogRangeSize() > 0.0) {
            t = (std::log10(value) - level->GetLogMin()) / level->GetLogRangeSize();
        }
    } else {
        const double width = range.GetMax() - range.GetMin();
        // In a level without width t stays 0, which yields the bottom colour and avoids the
        // division.
        if (width > 0.0) {
            t = (value - range.GetMin()) / width;
        }
    }
    t = ClampLegendFraction(t);
    const XQByteColor& bottom = level->GetBottomColor();
    const XQByteColor& top = level->GetTopColor();
    if (color) {
        // The differences are signed, so the same formula also serves a component that falls
        // towards the top.
        color->Set(LegendRamp(bottom.r + (top.r - bottom.r) * t), LegendRamp(bottom.g + (top.g - bottom.g) * t),
                   LegendRamp(bottom.b + (top.b - bottom.b) * t));
    }
    if (alpha) {
        const int bottomAlpha = level->GetBottomAlpha();
        *alpha = LegendRamp(bottomAlpha + (level->GetTopAlpha() - bottomAlpha) * t);
    }
}

// Gives the colour of a value from the current levels; color must not be null.
void XQColorLegend::GetInterpolatedColor(double value, XQByteColor* color) const
{
    // Tested before any range, so that a marker for undefined data is not taken for a number
    // beyond the ends and given the above or below colour.
    if (XQRealRange::IsUndefinedValue(value)) {
        *color = m_undefinedColor;
        return;
    }
    // The first level that accepts the value wins. A value no level accepts gets the above colour
    // if it exceeds the maximum and the below colour otherwise, which on a legend without levels
    // includes values inside the range.
    for (int i = 0; i < m_levels.GetSize(); ++i) {
        if (m_levels[i].GetRange().ValueInRange(value)) {
            Interpolate(&m_levels[i], value, color, nullptr);
            return;
        }
    }
    *color = value > m_range.GetMax() ? m_aboveColor : m_belowColor;
}

zrf::Color3ub XQColorLegend::mapToColor(double value) const
{
    XQByteColor color;
    GetInterpolatedColor(value, &color);
    return zrf::Color3ub(color.r, color.g, color.b);
}

// Detects hand-made colours by building a second legend with the same settings, letting it colour
// itself by the scheme, and comparing the two.
bool XQColorLegend::HasCustomLegendColoring() const
{
    zrf::ref<XQColorLegend> reference = new XQColorLegend;
    reference->SetType(m_type);
    reference->SetMode(m_mode);
    // The levels must exist before the scheme is set, because UpdateLevelColors colours just the
    // levels it finds.
    if (m_mode == XQ_LEGEND_LEVELS) {
        reference->SetNumLevels(m_levels.GetSize(), true);
    }
    reference->SetLegendColoring(m_coloring, true);
    reference->SetRange(m_range, true);
    const int count = m_levels.GetSize();
    // A different number of levels already means a custom legend, and leaving here keeps the index
    // below valid for both legends.
    if (reference->GetNumLevels() != count) {
        return true;
    }
    for (int i = 0; i < count; ++i) {
        const XQLegendLevel& own = m_levels[i];
        const XQLegendLevel& ref = reference->GetLevel(i);
        // Top and bottom colours decide; alpha values and the boundaries of the levels are not
        // compared.
        if (own.GetTopColor() != ref.GetTopColor() || own.GetBottomColor() != ref.GetBottomColor()) {
            return true;
        }
    }
    return false;
}

// One end of one level below full opacity is enough, since the blend between the ends is then
// partly transparent.
bool XQColorLegend::GetTransparentLevels() const
{
    for (int i = 0; i < m_levels.GetSize(); ++i) {
        if (m_levels[i].GetTopAlpha() < 255 || m_levels[i].GetBottomAlpha() < 255) {
            return true;
        }
    }
    return false;
}

bool XQColorLegend::GetTransparentTexture() const
{
    // Covers the colours used outside the levels as well as the levels. The three member tests
    // come first, so the loop over the levels is skipped when one of them settles it.
    return m_aboveAlpha < 255 || m_belowAlpha < 255 || m_undefinedAlpha < 255 || GetTransparentLevels();
}

/*
 * Turns a named colour into bytes by table lookup. The constructor delegates to the assignment
 * operator, so both share one range check and one fallback.
 */
#include "LibCore/zrfColor3ub.h"

#include "LibCore/zrfAssert.h"

namespace zrf {

namespace {

// The byte values of the named colours, indexed by Color3::ColorIdent.
constexpr unsigned char NAMED_COLORS[Color3::COLOR_IDENT_COUNT][3] = {
    {255, 0, 0},     {0, 255, 0},     {0, 0, 255},     {255, 255, 0},   {0, 255, 255},   {255, 0, 255},
    {255, 255, 255}, {0, 0, 0},       {192, 192, 192}, {128, 128, 128}, {64, 64, 64},    {165, 42, 42},
    {220, 20, 60},   {0, 0, 139},     {139, 139, 0},   {0, 139, 139},   {0, 100, 0},     {139, 0, 139},
    {255, 140, 0},   {139, 0, 0},     {148, 0, 211},   {255, 20, 147},  {34, 139, 34},   {255, 215, 0},
    {173, 255, 47},  {75, 0, 130},    {128, 128, 0},   {255, 165, 0},   {255, 69, 0},    {218, 112, 214},
    {255, 192, 203}, {128, 0, 128},   {46, 139, 87},   {135, 206, 235}, {238, 130, 238}, {154, 205, 50},
    {81, 134, 148},
};

} // namespace

Color3ub::Color3ub(Color3::ColorIdent colorIdent) : m_rgb{0, 0, 0}
{
    *this = colorIdent;
}

Color3ub& Color3ub::operator=(Color3::ColorIdent colorIdent)
{
    const int index = static_cast<int>(colorIdent);
    // A cast can put a number without a name into the enum, so the index is checked before the
    // table is read. Index 36 is the last one accepted; 37 gives black, replacing the colour held
    // before.
    if (index < 0 || index >= Color3::COLOR_IDENT_COUNT) {
        ZRF_FAIL_MSG("Unknown ColorIdent");
        set(0, 0, 0);
        return *this;
    }
    set(NAMED_COLORS[index][0], NAMED_COLORS[index][1], NAMED_COLORS[index][2]);
    return *this;
}

} // namespace zrf

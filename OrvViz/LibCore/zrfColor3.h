/*
 * Numbers the named colours for the four colour types; the enumerators carry no channel values,
 * which come from a table in Color3ub indexed by these numbers.
 */
#pragma once

namespace zrf {

/// Holder of the named colours shared by the colour types (Color3f, Color3ub, Color4f, Color4ub).
class Color3
{
public:
    /// Named colours; each stands for a fixed byte colour (see Color3ub).
    enum ColorIdent
    {
        // Numbering starts at 0 and has no gaps, because each value is a row index; inserting or
        // moving a colour requires the same change in that table.
        RED,          ///< 255, 0, 0
        GREEN,        ///< 0, 255, 0
        BLUE,         ///< 0, 0, 255
        YELLOW,       ///< 255, 255, 0
        CYAN,         ///< 0, 255, 255
        MAGENTA,      ///< 255, 0, 255
        WHITE,        ///< 255, 255, 255
        BLACK,        ///< 0, 0, 0
        LIGHT_GRAY,   ///< 192, 192, 192
        GRAY,         ///< 128, 128, 128
        DARK_GRAY,    ///< 64, 64, 64
        BROWN,        ///< 165, 42, 42
        CRIMSON,      ///< 220, 20, 60
        DARK_BLUE,    ///< 0, 0, 139
        DARK_YELLOW,  ///< 139, 139, 0
        DARK_CYAN,    ///< 0, 139, 139
        DARK_GREEN,   ///< 0, 100, 0
        DARK_MAGENTA, ///< 139, 0, 139
        DARK_ORANGE,  ///< 255, 140, 0
        DARK_RED,     ///< 139, 0, 0
        DARK_VIOLET,  ///< 148, 0, 211
        DEEP_PINK,    ///< 255, 20, 147
        FOREST_GREEN, ///< 34, 139, 34
        GOLD,         ///< 255, 215, 0
        GREEN_YELLOW, ///< 173, 255, 47
        INDIGO,       ///< 75, 0, 130
        OLIVE,        ///< 128, 128, 0
        ORANGE,       ///< 255, 165, 0
        ORANGE_RED,   ///< 255, 69, 0
        ORCHID,       ///< 218, 112, 214
        PINK,         ///< 255, 192, 203
        PURPLE,       ///< 128, 0, 128
        SEA_GREEN,    ///< 46, 139, 87
        SKY_BLUE,     ///< 135, 206, 235
        VIOLET,       ///< 238, 130, 238
        YELLOW_GREEN, ///< 154, 205, 50
        // Must stay last, since the count is derived from it: 36 + 1 = 37. A colour added below it
        // would get 37 and be rejected by the range check in Color3ub.
        STEEL_TEAL    ///< 81, 134, 148
    };

    /// Number of named colours.
    static constexpr int COLOR_IDENT_COUNT = STEEL_TEAL + 1;
};

} // namespace zrf

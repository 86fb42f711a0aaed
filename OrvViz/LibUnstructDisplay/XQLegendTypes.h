#pragma once

/// How a colour legend shows its levels. Any value other than XQ_LEGEND_LEVELS behaves as interpolated.
enum XQLegendMode : int
{
    XQ_LEGEND_LEVELS = 0,       ///< discrete levels, each drawn in its own colour
    XQ_LEGEND_INTERPOLATED = 1  ///< colours interpolated between control points
};

/// What a colour legend colours. The type sizes the colour table and the fringe texture and decides whether
/// above/below markers can appear.
enum XQLegendType : int
{
    XQ_LEGEND_TYPE_RESULT = 0, ///< a scalar result, one legend per result ID
    XQ_LEGEND_TYPE_ITEMS = 1,  ///< element sets or user properties (no result ID)
    XQ_LEGEND_TYPE_PARTS = 2   ///< parts (no result ID, no fringe texture)
};

/// When the frame set shows a legend.
enum XQLegendDisplay : int
{
    XQ_LEGEND_DISPLAY_WITH_RESULT = 0, ///< while its result is displayed
    XQ_LEGEND_DISPLAY_ALWAYS = 1,
    XQ_LEGEND_DISPLAY_NEVER = 2
};

/// Colour schemes of a legend. Stored settings may carry other values; the legend replaces them by
/// XQ_LEGEND_COLORING_NORMAL.
enum XQLegendColoring : int
{
    XQ_LEGEND_COLORING_NORMAL = 0,          ///< blue, cyan, green, yellow, red
    XQ_LEGEND_COLORING_NORMAL_REVERSED = 1, ///< red, yellow, green, cyan, blue
    XQ_LEGEND_COLORING_BLACK_TO_WHITE = 2,
    XQ_LEGEND_COLORING_WHITE_TO_BLACK = 3,
    XQ_LEGEND_COLORING_BLUE_TO_RED = 4,     ///< through magenta
    XQ_LEGEND_COLORING_RED_TO_BLUE = 5,     ///< through magenta
    XQ_LEGEND_COLORING_BLUE_TO_GREEN = 6,
    XQ_LEGEND_COLORING_YELLOW_TO_RED = 7,
    XQ_LEGEND_COLORING_CYAN_BLUE_RED_YELLOW_WHITE = 8,
    XQ_LEGEND_COLORING_GREEN_YELLOW_RED = 9,
    XQ_LEGEND_COLORING_RED_TO_YELLOW = 10,
    XQ_LEGEND_COLORING_TEAL_TABLE = 11,     ///< 11 colours, black through teal, green, yellow, red to white
    XQ_LEGEND_COLORING_PURPLE_TABLE = 12,   ///< 12 colours, black through purple, magenta, orange to white
    XQ_LEGEND_COLORING_HEAT_TABLE = 13,     ///< black, dark red, yellow, light grey
    XQ_LEGEND_COLORING_TRANSPARENT_WHITE = 14, ///< white with opacity rising from 0 to 255
    XQ_LEGEND_COLORING_TERRAIN_TABLE = 15,  ///< 8 colours, green through sand to brown
    XQ_LEGEND_COLORING_FIRE_TABLE = 16,     ///< 8 colours, white through yellow, orange, red to dark red
    XQ_LEGEND_COLORING_DIVERGING_TABLE = 17 ///< 11 colours, blue through white to red
};

/// Number of colour schemes (XQLegendColoring values 0 .. XQ_NUM_LEGEND_COLORINGS - 1).
inline constexpr int XQ_NUM_LEGEND_COLORINGS = 18;

/// A three-way switch.
enum XQOnOffAuto : int
{
    XQ_OFF = 0,
    XQ_ON = 1,
    XQ_AUTO = 2
};

/*
 * Holds a colour as three independent bytes, with no alpha and no range to guard, since each byte
 * value is a legal channel. Float colours come in through the explicit constructors or
 * SetFromFloat, and Invert and Scale then change the object in place. The named colours are
 * declared inside the class and defined below it as compile-time values, so they can be used
 * during the static initialisation of other files. They are ordinary colours: a copy can be
 * changed, the constant cannot.
 */
#pragma once

// Forward declarations are enough here because the constructors take references; code that
// converts a float colour must include that colour's own header.
class XQRGBColor;
class XQRGBAColor;

/// RGB colour of three bytes (r, g, b), with 35 named colours.
class XQByteColor
{
public:
    /// Black.
    constexpr XQByteColor() : r(0), g(0), b(0) {}
    /// A colour from its channels.
    constexpr XQByteColor(unsigned char red, unsigned char green, unsigned char blue) : r(red), g(green), b(blue) {}
    /// Each channel 255 * c rounded to one decimal place (half away from zero), then truncated; clamped
    /// to 0..255.
    explicit XQByteColor(const XQRGBColor& c);
    /// Each of r, g, b 255 * c truncated, clamped to 0..255; alpha is dropped.
    explicit XQByteColor(const XQRGBAColor& c);

    /// Sets the channels.
    void Set(unsigned char red, unsigned char green, unsigned char blue) { r = red; g = green; b = blue; }
    /// Each channel 255 * c truncated, clamped to 0..255.
    void SetFromFloat(float red, float green, float blue);
    /// Exact with tolerance 0, else every channel differs by at most the tolerance.
    bool IsEqual(const XQByteColor& c, int tolerance) const;
    /// Each channel 255 - c.
    void Invert();
    /// Each channel c * f, clamped to 0..255 and truncated.
    void Scale(float f);

    /// Exact comparison.
    bool operator==(const XQByteColor& o) const { return r == o.r && g == o.g && b == o.b; }
    /// Exact negation of operator==.
    bool operator!=(const XQByteColor& o) const { return !(*this == o); }

    // Open to direct writes: no cached value depends on the channels, so nothing has to be updated
    // after a change.
    unsigned char r;
    unsigned char g;
    unsigned char b;

    // Declared const and not constexpr because the class is still incomplete at this point, and a
    // constexpr member would need its initialiser here. The definitions after the class add
    // constexpr.
    static const XQByteColor RED;
    static const XQByteColor GREEN;
    static const XQByteColor BLUE;
    static const XQByteColor YELLOW;
    static const XQByteColor CYAN;
    static const XQByteColor MAGENTA;
    static const XQByteColor WHITE;
    static const XQByteColor BLACK;
    static const XQByteColor LIGHTGRAY;
    static const XQByteColor GRAY;
    static const XQByteColor DARKGRAY;
    static const XQByteColor BROWN;
    static const XQByteColor CRIMSON;
    static const XQByteColor DARKBLUE;
    static const XQByteColor DARKCYAN;
    static const XQByteColor DARKGREEN;
    static const XQByteColor DARKMAGENTA;
    static const XQByteColor DARKORANGE;
    static const XQByteColor DARKRED;
    static const XQByteColor DARKVIOLET;
    static const XQByteColor DEEPPINK;
    static const XQByteColor FORESTGREEN;
    static const XQByteColor GOLD;
    static const XQByteColor GREENYELLOW;
    static const XQByteColor INDIGO;
    static const XQByteColor OLIVE;
    static const XQByteColor ORANGE;
    static const XQByteColor ORANGERED;
    static const XQByteColor ORCHID;
    static const XQByteColor PINK;
    static const XQByteColor PURPLE;
    static const XQByteColor SEAGREEN;
    static const XQByteColor SKYBLUE;
    static const XQByteColor VIOLET;
    static const XQByteColor YELLOWGREEN;
};

// Being inline, these definitions may appear in each source file that includes the header and
// still name one object. The braces reject narrowing, so a channel of 256 would not compile.
inline constexpr XQByteColor XQByteColor::RED{255, 0, 0};
inline constexpr XQByteColor XQByteColor::GREEN{0, 255, 0};
inline constexpr XQByteColor XQByteColor::BLUE{0, 0, 255};
inline constexpr XQByteColor XQByteColor::YELLOW{255, 255, 0};
inline constexpr XQByteColor XQByteColor::CYAN{0, 255, 255};
inline constexpr XQByteColor XQByteColor::MAGENTA{255, 0, 255};
inline constexpr XQByteColor XQByteColor::WHITE{255, 255, 255};
inline constexpr XQByteColor XQByteColor::BLACK{0, 0, 0};
// The three grays lie 64 apart, but Invert does not map them onto each other: 255 - 192 is 63, one
// less than DARKGRAY, and GRAY becomes 127.
inline constexpr XQByteColor XQByteColor::LIGHTGRAY{192, 192, 192};
inline constexpr XQByteColor XQByteColor::GRAY{128, 128, 128};
inline constexpr XQByteColor XQByteColor::DARKGRAY{64, 64, 64};
inline constexpr XQByteColor XQByteColor::BROWN{165, 42, 42};
inline constexpr XQByteColor XQByteColor::CRIMSON{220, 20, 60};
// Blue, cyan, magenta and red share the level 139 in their dark forms; DARKGREEN uses 100.
inline constexpr XQByteColor XQByteColor::DARKBLUE{0, 0, 139};
inline constexpr XQByteColor XQByteColor::DARKCYAN{0, 139, 139};
inline constexpr XQByteColor XQByteColor::DARKGREEN{0, 100, 0};
inline constexpr XQByteColor XQByteColor::DARKMAGENTA{139, 0, 139};
// Differs from ORANGE in green alone, 140 against 165, so IsEqual treats the two as the same from
// a tolerance of 25.
inline constexpr XQByteColor XQByteColor::DARKORANGE{255, 140, 0};
inline constexpr XQByteColor XQByteColor::DARKRED{139, 0, 0};
inline constexpr XQByteColor XQByteColor::DARKVIOLET{148, 0, 211};
inline constexpr XQByteColor XQByteColor::DEEPPINK{255, 20, 147};
inline constexpr XQByteColor XQByteColor::FORESTGREEN{34, 139, 34};
inline constexpr XQByteColor XQByteColor::GOLD{255, 215, 0};
inline constexpr XQByteColor XQByteColor::GREENYELLOW{173, 255, 47};
inline constexpr XQByteColor XQByteColor::INDIGO{75, 0, 130};
// Not what Scale(0.5) makes of YELLOW: 127.5 is truncated to 127, so an exact comparison with
// OLIVE fails.
inline constexpr XQByteColor XQByteColor::OLIVE{128, 128, 0};
inline constexpr XQByteColor XQByteColor::ORANGE{255, 165, 0};
inline constexpr XQByteColor XQByteColor::ORANGERED{255, 69, 0};
inline constexpr XQByteColor XQByteColor::ORCHID{218, 112, 214};
inline constexpr XQByteColor XQByteColor::PINK{255, 192, 203};
inline constexpr XQByteColor XQByteColor::PURPLE{128, 0, 128};
inline constexpr XQByteColor XQByteColor::SEAGREEN{46, 139, 87};
inline constexpr XQByteColor XQByteColor::SKYBLUE{135, 206, 235};
inline constexpr XQByteColor XQByteColor::VIOLET{238, 130, 238};
inline constexpr XQByteColor XQByteColor::YELLOWGREEN{154, 205, 50};

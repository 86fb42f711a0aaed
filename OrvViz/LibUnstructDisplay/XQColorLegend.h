#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfColor3ub.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector2.h"
#include "LibRender/zrfScalarMapperContinuousDomain.h"
#include "LibUnstructDisplay/XQLegendLevel.h"
#include "LibUnstructDisplay/XQLegendTypes.h"
#include "LibUnstructDisplay/XQOWorkBudget.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"

#include <memory>
#include <vector>

class XQIntArray;
class XQRealArray;
class XQRGBImage;

namespace zrf {
class OverlayColorLegendContinuousDomain;
class RenderStateTextureBindings;
class RenderStateTextureMapping_FF;
class TextureImage;
} // namespace zrf

/// Ramp of one colour component between lo and hi: rising gives 0 at lo and 255 at hi (flat at hi), falling
/// 255 at lo (flat there) and 0 at hi. Truncated towards zero.
int XQInterpolateParabol(double lo, double hi, double value, bool rising);
/// Linear ramp of one colour component: rising 0 at lo to 255 at hi, falling the reverse. Truncated.
int XQInterpolateLinear(double lo, double hi, double value, bool rising);

// A name from the file (a part's, set's or result's) as a legend shows it: its first line, cut at
// zrf::ShownText::MAX_LINE_LENGTH characters and marked, read in place. Legends are set again with every frame;
// the metadata keeps the whole name (an export writes that), and it is neither copied whole nor read to its end.
XQString XQLegendShownName(const XQString& name);

/// Colour legend and scalar mapper of one shown quantity: turns result values into colours, fringe-texture
/// coordinates and colour-table indices, and describes the colour bar drawn over the view.
///
/// The legend holds levels in ascending value order over its range (linear or logarithmic), either as
/// discrete levels or as the segments between the control points of an interpolated colour scheme. Every
/// change that affects colours, the colour table or the texture sets the dirty flag; users call Generate()
/// on a dirty legend before they map values. Generation fills the colour table (entry 0 undefined, 1 below,
/// 2 above, 3 + k level colour k; 20000 level colours for result legends) and the W x 8 fringe texture
/// (row 0 the colours, rows 1 to 7 the undefined colour).
///
/// Reference-counted (zrf::ref). Level indices are not validated: callers keep them below the level count.
class XQColorLegend : public zrf::ScalarMapperContinuousDomain
{
public:
    /// Where tick marks are drawn; passed unchanged to the overlay item.
    enum TickMarksPosition : int
    {
        TICKMARKS_LEFT = 0,
        TICKMARKS_RIGHT = 1,
        TICKMARKS_FOLLOW_LAYOUT = 2
    };
    /// Where a custom marker box is drawn.
    enum MarkerPosition : int
    {
        MARKER_ABOVE = 0,
        MARKER_BELOW = 1
    };

    /// Number of fixed level palettes (for 1 to 13 levels).
    static const int NUM_HARDCODED_LEVELS = 13;
    /// v texture coordinate of defined values (texel row 0 of the 8 rows).
    static const float DEFINED_V_TEXTURE_COORD;
    /// v texture coordinate of undefined values (texel row 7).
    static const float UNDEFINED_V_TEXTURE_COORD;

    /// Interpolated over [0, 1] with the normal scheme's 6 segments, generated (not dirty).
    XQColorLegend();
    ~XQColorLegend() override;
    XQColorLegend(const XQColorLegend&) = delete;
    XQColorLegend& operator=(const XQColorLegend&) = delete;

    /// Restores the default settings (colours, mode, range, scheme, table and texture sizes, type, tick
    /// marks) and regenerates.
    void Reset();

    // Scalar mapper interface.
    zrf::Vec2f mapToTextureCoord(double value) const override;
    /// The colour of GetInterpolatedColor().
    zrf::Color3ub mapToColor(double value) const override;
    bool updateTexture(zrf::TextureImage* image) const override;
    double normalizedValue(double value) const override;
    double domainValue(double normalizedValue) const override;
    zrf::Array<double> tickValuesHint() const override;
    /// Always 0.
    unsigned int version() const override;
    /// value x factor + constant formatted with the numeric format and precision, a blank and the unit.
    virtual XQString FormatNumber(double value, const XQString& unit) const;

    // ---- Levels and ranges ----

    XQLegendMode GetMode() const { return m_mode; }
    /// Interpolated: rebuilds the levels from the scheme's control points. Levels: 10 even levels over the
    /// range. Nothing when the mode is unchanged.
    void SetMode(XQLegendMode mode);

    int GetNumLevels() const { return m_levels.GetSize(); }
    const XQLegendLevel& GetLevel(int index) const { return m_levels[index]; }
    XQLegendLevel& GetLevel(int index) { return m_levels[index]; }
    /// Resizes the level array (new levels default), optionally re-spaces evenly, then recolours from the
    /// scheme. True at once when n is the count and evenSpacing is false; false for a negative n or when the
    /// array cannot grow.
    bool SetNumLevels(int n, bool evenSpacing);
    /// Replaces every field of the level except its texture coordinate range; marks dirty.
    void SetLevel(int index, const XQLegendLevel& level);
    /// Resets the level to range [0, 1], the colour (opaque, set), relative size -1, the ID and text.
    void SetLevel(int index, int id, const XQString& text, const XQByteColor& color);
    /// Appends a copy; false when the array cannot grow.
    bool AddLevel(const XQLegendLevel& level);
    /// Appends a level built as by SetLevel(int, int, ...).
    bool AddLevel(int id, const XQString& text, const XQByteColor& color);
    /// Appends a level [min, max] from the bottom to the top colour (clamped when logarithmic).
    bool AddLevel(const XQByteColor& topColor, double max, const XQByteColor& bottomColor, double min);
    /// Inserts a level built as by SetLevel(int, int, ...) at the index (negative: 0; past the end: appended).
    bool InsertLevel(int index, int id, const XQString& text, const XQByteColor& color);
    /// Removes the level; marks dirty.
    void DeleteLevel(int index);
    /// Empties the level array; no flag changes.
    void RemoveAllLevels();
    /// Sets every level's relative size to 1.
    void SetAllLevelsEqualSize();
    /// Spaces the levels evenly over the range (in log10 when logarithmic); does not mark dirty.
    void SetEvenSpacedRanges();

    const XQRealRange& GetRange() const { return m_range; }
    /// Sets the range (clamped when logarithmic); with rescaleLevels the levels move with it. False when the
    /// range is unchanged.
    bool SetRange(const XQRealRange& range, bool rescaleLevels);
    bool GetLogarithmic() const { return m_logarithmic; }
    /// Switches logarithmic scaling; with apply the range is clamped and the levels re-spaced. False when
    /// nothing changed.
    bool SetLogarithmic(bool on, bool apply);
    /// log10(min) and log10(max) - log10(min), kept while logarithmic.
    double GetLogMin() const { return m_logMin; }
    double GetLogRangeSize() const { return m_logRangeSize; }

    /// The first level containing the value (ends within a relative 1e-12): copies it (without its texture
    /// coordinate range) and its index to the outputs given. False, outputs untouched, when none does.
    bool FindLevel(double value, XQLegendLevel* level, int* index) const;
    /// The level's relative size when above 0, else its width when above 0, else 1.
    double GetLevelSize(int index) const;
    /// The common size of the inner levels; the largest double when they differ.
    double GetStepSize() const;
    /// Sum of the level sizes, with limitToDrawn over at most the maximum number of levels to draw.
    double GetTotalSize(bool limitToDrawn) const;
    /// True when every level is as wide as level 0; false without levels.
    bool HasEvenSpacedLevels() const;

    /// Splits the level containing x at x. Returns whether x lies within the range; at a range end nothing
    /// changes.
    bool SetContourLevel(double x);
    /// SetContourLevel() for each value; false at the first outside the range.
    bool SetContourLevels(const XQRealArray& values);
    /// Splits the levels every step from the boundary between the first two levels. False for step <= 0.
    bool SetStepSize(double step);
    /// Rebuilds the levels at every step from the datum (moved into the range by whole steps). False, the
    /// legend unchanged, for a step that is not positive.
    bool SetDatumAndStepSize(double datum, double step);
    /// Rebuilds about n levels with one boundary at the datum. False, the legend unchanged, for n below 2.
    bool SetDatumAndNumLevels(double datum, int n);

    int GetNumInterpolationContourLevels() const { return m_numInterpolationContourLevels; }
    /// Texture levels of the interpolated mode; marks dirty.
    void SetNumInterpolationContourLevels(int n);

    XQLegendType GetType() const { return m_type; }
    /// Marks dirty when the type changes.
    void SetType(XQLegendType type);
    const XQResultID& GetTypeID() const { return m_typeID; }
    void SetTypeID(const XQResultID& id) { m_typeID = id; }
    /// Whether the levels name categories (element sets or element types): a value mapped through the
    /// legend is a label, never scaled or interpolated between mode-shape frames. Off by default.
    bool GetCategoryLevels() const { return m_categoryLevels; }
    void SetCategoryLevels(bool on) { m_categoryLevels = on; }
    const XQString& GetDescription() const { return m_description; }
    void SetDescription(const XQString& description) { m_description = description; }
    bool GetAutoDescription() const { return m_autoDescription; }
    void SetAutoDescription(bool on) { m_autoDescription = on; }
    int GetIndex() const { return m_index; }
    void SetIndex(int index) { m_index = index; }
    bool GetFreeIfUnreferenced() const { return m_freeIfUnreferenced; }
    void SetFreeIfUnreferenced(bool on) { m_freeIfUnreferenced = on; }
    XQLegendDisplay GetDisplay() const { return m_display; }
    void SetDisplay(XQLegendDisplay display) { m_display = display; }
    int GetMaxNumLevelsToDraw() const { return m_maxNumLevelsToDraw; }
    void SetMaxNumLevelsToDraw(int n) { m_maxNumLevelsToDraw = n; }

    bool GetDirty() const { return m_dirty; }
    void SetDirty(bool dirty) { m_dirty = dirty; }
    bool GetNewMappingNeeded() const { return m_newMappingNeeded; }
    void SetNewMappingNeeded(bool needed) { m_newMappingNeeded = needed; }

    /// Displayed values are value x factor + constant.
    void SetUserScaling(double constant, double factor);
    void GetUserScaling(double* constant, double* factor) const;
    double ConvertValueUserScaling(double value) const { return value * m_userScalingFactor + m_userScalingConstant; }

    // ---- Colours and palettes ----

    XQLegendColoring GetLegendColoring() const { return m_coloring; }
    /// Stores the scheme (a value outside 0..17 is logged and stored as 0); with resetAboveBelow the above
    /// and below colours become the scheme's defaults. Then rebuilds the control points (interpolated) or
    /// recolours the levels.
    void SetLegendColoring(XQLegendColoring coloring, bool resetAboveBelow);
    const XQByteColor& GetAboveColor() const { return m_aboveColor; }
    const XQByteColor& GetBelowColor() const { return m_belowColor; }
    const XQByteColor& GetUndefinedColor() const { return m_undefinedColor; }
    unsigned char GetAboveAlpha() const { return m_aboveAlpha; }
    unsigned char GetBelowAlpha() const { return m_belowAlpha; }
    unsigned char GetUndefinedAlpha() const { return m_undefinedAlpha; }
    /// Each stores colour and alpha and sets the dirty flag.
    void SetAboveColor(const XQByteColor& color, unsigned char alpha);
    void SetBelowColor(const XQByteColor& color, unsigned char alpha);
    void SetUndefinedColor(const XQByteColor& color, unsigned char alpha);
    /// Below colour from the first level's bottom, above colour from the last level's top (opaque).
    void SetAboveBelowColorFromMinMaxColor();
    /// The scheme's default above and below colours. A scheme outside 0..17 writes the undefined colour
    /// and fails the assertion "Unhandled legend coloring".
    static void GetDefaultAboveBelowColor(XQLegendColoring coloring, XQByteColor* above, XQByteColor* below);
    /// 255 and 255, or 255 and 0 for the transparent-white scheme.
    static void GetDefaultAboveBelowAlpha(XQLegendColoring coloring, unsigned char* above, unsigned char* below);
    /// Colour of a level in the fixed palette for numLevels levels (normal scheme; reversed for scheme 1).
    /// Other schemes or counts outside 1..13 write the undefined colour and fail an assertion.
    void GetHardcodedLevelColor(int level, int numLevels, XQByteColor* color) const;
    /// Colour (and alpha when requested) of the continuous scheme at t in [0, 1].
    void GetColorFromRelPos(double t, XQByteColor* color, unsigned char* alpha) const;
    /// The fixed palette colour for up to 13 levels of scheme 0 or 1, else the continuous colour at value
    /// (taken relative to the range first when absolute; nothing is written for a zero-width range then).
    void GetDefaultColor(int level, int numLevels, double value, XQByteColor* color, bool absolute,
                         unsigned char* alpha) const;
    /// Recolours every level from the scheme (reverse: top level first, above and below colours swapped).
    /// False without levels.
    bool UpdateLevelColors(bool reverse);
    /// Rebuilds the levels from the scheme's control points.
    void SetupInterpolatedLegend();
    /// Adds a control point at the value (clamped to the range), splitting the level containing it, or
    /// recolours the level ends at it. Returns true.
    bool SetInterpolationColor(double value, const XQByteColor& color, unsigned char alpha);
    /// SetInterpolationColor for each of the count values with its colour, in order, with the same levels as
    /// those calls give. The levels grow once for all of them, and values that rise (each apart from the one
    /// before it, within the range) each split the last level without a walk over those before it, so that
    /// a list of many control points is placed in one pass.
    void SetInterpolationColors(const double* values, const XQByteColor* colors, int count, unsigned char alpha);
    /// Colour (and alpha when requested) of a value inside a level.
    void Interpolate(const XQLegendLevel* level, double value, XQByteColor* color, unsigned char* alpha) const;
    /// Colour of a value: undefined values the undefined colour, values in a level its interpolated colour,
    /// others the above or below colour.
    void GetInterpolatedColor(double value, XQByteColor* color) const;
    /// True when the level colours differ from what the scheme gives a legend with the same mode, level
    /// count and range (a different level count counts as custom).
    bool HasCustomLegendColoring() const;
    /// True when some level has an alpha below 255.
    bool GetTransparentLevels() const;
    /// True when the above, below or undefined alpha or some level alpha is below 255.
    bool GetTransparentTexture() const;

    // ---- Colour table and fringe texture ----

    /// Fills the colour table and the fringe texture from the levels and clears the dirty flag; drops the
    /// cached texture states. A levels-mode legend without levels is left as it is. Returns true.
    bool Generate();
    /// The colour table step of Generate().
    bool ComputeLevelColors();
    /// Resizes colour table and texture coordinate table to n + 3 entries (0 frees them).
    bool SetNumLevelColors(int n);
    int GetNumLevelColors() const { return m_numLevelColors; }
    /// Allocates the texture for G colour texels (the width the next power of two of 1.2 G, bounded by the
    /// maximum texture size). 0 deletes the texels. False when the image cannot be allocated.
    bool SetNumGeneratedTextureLevels(int numLevels);
    int GetNumGeneratedTextureLevels() const { return m_numGeneratedTextureLevels; }
    /// floor(0.8 x maximum texture size).
    int GetMaxNumTextureLevels() const;
    /// The texture step of Generate().
    bool ComputeTextureImage();
    /// Texture with colours linear in value.
    bool ComputeTextureImageNormal();
    /// Texture with the same number of texels for every level (falls back to the normal texture when
    /// there are more levels than texture levels).
    bool ComputeTextureImageUniformLevels();
    /// Texture coordinates of the colour-table entries for colours starting at the texel.
    void ComputeTextureCoords(int firstTexel);
    const XQRGBImage* GetTextureImage() const { return m_textureImage.p(); }
    int GetTextureImageVersion() const;

    /// Deletes the colour table, the texture coordinate table and the texels; marks dirty.
    void Free();
    /// True when a table is missing.
    bool IsFreed() const;
    /// True when both tables and the texels exist.
    bool IsGenerated() const;

    /// Colour indices of values (index list optional; an index at or past numValues, an undefined or NaN
    /// value gives 0). count < 1 or a negative numValues writes nothing; numValues 0 writes count zeros.
    void MapFringeColors(const double* values, int numValues, const int* indices, int count,
                         unsigned short* out) const;
    /// Colour index of one value (NaN gives 1).
    unsigned short GetTextureLevelIndex(double value) const;
    /// Texture coordinate of a value.
    void GetTextureCoordinates(double value, float* u, float* v) const;
    /// Texture coordinate of a colour index.
    void GetTextureCoordinates(const unsigned short& index, float* u, float* v) const;
    /// Colour of a colour index, from the texture (textured fringes) or the colour table.
    void GetColor(const int& index, XQByteColor* color) const;
    /// level + 3, or 0 for a negative level.
    unsigned short GetColorIndex(int level) const { return level < 0 ? 0 : static_cast<unsigned short>(level + 3); }
    /// 3 + index of the first level with the ID, or 0.
    unsigned short GetColorIndexByLevelID(int id) const;
    /// The level IDs in order; false without levels.
    bool GetLevelIDs(XQIntArray* ids) const;

    /// The shader-path texture state (sampler uniform "u_texture2D"), created (after generating a dirty
    /// legend) when missing and kept until the next generation.
    zrf::RenderStateTextureBindings* gocLegendTextureBindings();
    zrf::RenderStateTextureBindings* GetLegendTextureBindings() const { return m_textureBindings.p(); }
    /// The fixed-function texture state, created when missing and kept until the next generation.
    zrf::RenderStateTextureMapping_FF* gocLegendTextureMappingFF();
    zrf::RenderStateTextureMapping_FF* GetLegendTextureMappingFF() const { return m_textureMappingFF.p(); }

    bool GetTexturedFringes() const { return m_texturedFringes; }
    void SetTexturedFringes(bool on) { m_texturedFringes = on; }
    int GetMaxTextureSize() const { return m_maxTextureSize; }
    void SetMaxTextureSize(int size) { m_maxTextureSize = size; }
    bool GetForceUniformTextureLevels() const { return m_forceUniformTextureLevels; }
    void SetForceUniformTextureLevels(bool on) { m_forceUniformTextureLevels = on; }
    /// Whether all levels had the same width at the last generation.
    bool GetEvenSpacing() const { return m_evenSpacing; }
    /// A zero-width range is drawn in the colour.
    void SetSingleColorZeroRangeMode(const XQByteColor& color);
    void DisableSingleColorZeroRangeMode() { m_singleColorZeroRange = false; }
    /// Whether the single colour is on; writes the colour when the pointer is given.
    bool IsSingleColorZeroRangeModeEnabled(XQByteColor* color) const;

    // ---- Tick marks and the overlay colour bar ----

    /// Transfers title, colours, format, scaling, tick marks and markers to the overlay item (generating a
    /// dirty legend first).
    void configureOverlayColorLegend(zrf::OverlayColorLegendContinuousDomain* item);
    /// Tick values and bar positions of an interpolated legend.
    void GetCurrentInterpolatedTickMarks(std::vector<double>* values, std::vector<double>* positions) const;
    /// Tick values of an interpolated legend; a non-empty list switches the range-end tick marks off.
    void SetCustomInterpolatedTickMarks(const std::vector<double>& values);
    const std::vector<double>& GetCustomInterpolatedTickMarks() const { return m_customTickMarks; }
    /// Appends a marker. The legend keeps the whole text (GetCustomMarker gives it back, so that an export writes
    /// it unchanged) and, taken once here, the row a legend shows beside the marker's box (XQLegendShownName: the
    /// first line, read no further), which is all it hands on.
    void AddCustomMarker(MarkerPosition position, const XQByteColor& color, const XQString& text);
    int CustomMarkerCount() const { return static_cast<int>(m_markerPositions.size()); }
    /// The marker at the index (not validated); each output optional. The text is the whole one.
    void GetCustomMarker(int index, MarkerPosition* position, XQByteColor* color, XQString* text) const;
    /// The part of the marker's text a legend shows (not validated).
    const zrf::String& CustomMarkerShownText(int index) const { return m_markerShownTexts[static_cast<size_t>(index)]; }
    void ClearCustomMarkers();
    /// The markers' charge on the model's work account; once the frame set has charged it
    /// (XQFrameSet::ChargeColorMarkers), adding and clearing markers keep it equal to what they hold.
    XQWorkCharge& GetMarkerCharge() { return m_markerCharge; }
    const XQWorkCharge& GetMarkerCharge() const { return m_markerCharge; }
    /// Whether the bar gets "Above" and "Below" markers: result legends only; on, off, or automatic (when the
    /// above or below colour differs from the last or first level colour by more than 3 per component).
    bool NeedToDrawLegendAboveAndBelow() const;

    int GetMaxNumTickMarks() const { return m_maxNumTickMarks; }
    /// Ignores values <= 0.
    void SetMaxNumTickMarks(int n);
    const XQByteColor& GetTextColor() const { return m_textColor; }
    void SetTextColor(const XQByteColor& color) { m_textColor = color; }
    const XQByteColor& GetLinesColor() const { return m_linesColor; }
    void SetLinesColor(const XQByteColor& color) { m_linesColor = color; }
    int GetLineWidth() const { return m_lineWidth; }
    void SetLineWidth(int width) { m_lineWidth = width; }
    int GetLegendBarWidth() const { return m_legendBarWidth; }
    void SetLegendBarWidth(int width) { m_legendBarWidth = width; }
    /// Format 'g', 'f' or 'e'; precision -1 leaves the choice to the overlay.
    void SetNumericFormat(char format, int precision);
    char GetNumericFormat() const { return m_numericFormat; }
    int GetNumericPrecision() const { return m_numericPrecision; }
    float GetMarkerBoxHeight() const { return m_markerBoxHeight; }
    void SetMarkerBoxHeight(float height) { m_markerBoxHeight = height; }
    float GetMarkerVerticalMargin() const { return m_markerVerticalMargin; }
    void SetMarkerVerticalMargin(float margin) { m_markerVerticalMargin = margin; }
    TickMarksPosition GetTickMarksPosition() const { return m_tickMarksPosition; }
    void SetTickMarksPosition(TickMarksPosition position) { m_tickMarksPosition = position; }
    bool GetDrawTickMarks() const { return m_drawTickMarks; }
    void SetDrawTickMarks(bool on) { m_drawTickMarks = on; }
    bool GetDrawTopAndBottomTickMarks() const { return m_drawTopAndBottomTickMarks; }
    void SetDrawTopAndBottomTickMarks(bool on) { m_drawTopAndBottomTickMarks = on; }
    bool GetDrawTickMarksInterpolatedLegendOverLegend() const { return m_drawTickMarksOverLegend; }
    void SetDrawTickMarksInterpolatedLegendOverLegend(bool on) { m_drawTickMarksOverLegend = on; }
    bool GetDrawLegendWithMinimumValueOnTop() const { return m_minimumOnTop; }
    void SetDrawLegendWithMinimumValueOnTop(bool on) { m_minimumOnTop = on; }
    bool GetSkipOverlappingTickMarkLabels() const { return m_skipOverlappingLabels; }
    void SetSkipOverlappingTickMarkLabels(bool on) { m_skipOverlappingLabels = on; }
    bool GetForceUniformTickMarkSpacing() const { return m_forceUniformTickMarkSpacing; }
    void SetForceUniformTickMarkSpacing(bool on) { m_forceUniformTickMarkSpacing = on; }
    XQOnOffAuto GetDrawAboveBelowColors() const { return m_drawAboveBelowColors; }
    void SetDrawAboveBelowColors(XQOnOffAuto mode) { m_drawAboveBelowColors = mode; }
    bool GetDrawUndefinedColor() const { return m_drawUndefinedColor; }
    void SetDrawUndefinedColor(bool on) { m_drawUndefinedColor = on; }
    bool GetDrawTextUsingContrastingColor() const { return m_contrastingText; }
    void SetDrawTextUsingContrastingColor(bool on) { m_contrastingText = on; }
    bool GetPrefixSeparatorLineText() const { return m_prefixSeparatorLineText; }
    void SetPrefixSeparatorLineText(bool on) { m_prefixSeparatorLineText = on; }
    const XQString& GetAllTickMarksOverrideText() const { return m_allTickMarksOverrideText; }
    void SetAllTickMarksOverrideText(const XQString& text) { m_allTickMarksOverrideText = text; }
    float GetMinTickMarkTextDistance() const { return m_minTickMarkTextDistance; }
    void SetMinTickMarkTextDistance(float distance) { m_minTickMarkTextDistance = distance; }
    void GetDrawPosition(float* x, float* y) const;
    void SetDrawPosition(float x, float y);
    void GetDrawSize(float* width, float* height) const;
    void SetDrawSize(float width, float height);
    bool GetLabelsRightSide() const { return m_labelsRightSide; }
    void SetLabelsRightSide(bool on) { m_labelsRightSide = on; }
    bool GetAutoPlacement() const { return m_autoPlacement; }
    void SetAutoPlacement(bool on) { m_autoPlacement = on; }

private:
    /// SetInterpolationColor with the walk over the levels started at first (0 walks them all).
    bool SetInterpolationColorFrom(int first, double value, const XQByteColor& color, unsigned char alpha);
    void MarkDirty();
    void ClearLevelsForLevelsMode();
    bool SplitLevelAt(double x);
    bool StepSplits(double step);
    unsigned short ColorIndexOf(double value) const;
    bool LevelTextureCoordinate(double value, float* u) const;
    bool PrepareTextureImage(int numLevels);
    void FillTextureEnds(int first, int last);
    void UpdateLevelLookup();
    XQByteColor TexelColor(int x, int y) const;

    // Levels and range.
    XQOArray<XQLegendLevel, const XQLegendLevel&> m_levels;
    XQLegendMode m_mode;
    XQRealRange m_range;
    bool m_logarithmic;
    double m_logRangeSize;
    double m_logMin;
    XQLegendType m_type;
    XQResultID m_typeID;
    XQString m_description;
    bool m_autoDescription;
    int m_numInterpolationContourLevels;
    int m_index;
    bool m_freeIfUnreferenced;
    bool m_categoryLevels = false;
    XQLegendDisplay m_display;
    int m_maxNumLevelsToDraw;
    double m_userScalingFactor;
    double m_userScalingConstant;
    bool m_dirty;
    bool m_newMappingNeeded;

    // Colours.
    XQLegendColoring m_coloring;
    XQByteColor m_undefinedColor;
    unsigned char m_undefinedAlpha;
    XQByteColor m_belowColor;
    unsigned char m_belowAlpha;
    XQByteColor m_aboveColor;
    unsigned char m_aboveAlpha;

    // Colour table and texture.
    bool m_texturedFringes;
    int m_fineTableSize;
    int m_maxTextureSize;
    int m_numGeneratedTextureLevels;
    int m_numLevelColors;
    std::unique_ptr<XQByteColor[]> m_colorTable;
    std::unique_ptr<float[]> m_textureCoordTable;
    zrf::ref<XQRGBImage> m_textureImage;
    bool m_evenSpacing;
    bool m_forceUniformTextureLevels;
    bool m_singleColorZeroRange;
    XQByteColor m_singleColor;
    zrf::ref<zrf::RenderStateTextureBindings> m_textureBindings;
    zrf::ref<zrf::RenderStateTextureMapping_FF> m_textureMappingFF;
    // Level count at the last generation when the level maxima ascended there (binary search), else -1.
    int m_sortedLevelCount;

    // Tick marks and overlay.
    XQByteColor m_textColor;
    XQByteColor m_linesColor;
    int m_lineWidth;
    int m_legendBarWidth;
    char m_numericFormat;
    int m_numericPrecision;
    int m_maxNumTickMarks;
    float m_minTickMarkTextDistance;
    TickMarksPosition m_tickMarksPosition;
    bool m_drawTickMarks;
    bool m_drawTopAndBottomTickMarks;
    bool m_drawTickMarksOverLegend;
    bool m_minimumOnTop;
    bool m_skipOverlappingLabels;
    bool m_forceUniformTickMarkSpacing;
    XQOnOffAuto m_drawAboveBelowColors;
    bool m_drawUndefinedColor;
    bool m_contrastingText;
    bool m_prefixSeparatorLineText;
    XQString m_allTickMarksOverrideText;
    std::vector<MarkerPosition> m_markerPositions;
    std::vector<XQByteColor> m_markerColors;
    std::vector<XQString> m_markerTexts;
    XQWorkCharge m_markerCharge{XQWorkBudget::LEGEND_MARKERS};
    std::vector<zrf::String> m_markerShownTexts; // m_markerTexts cut for showing
    float m_markerBoxHeight;
    float m_markerVerticalMargin;
    std::vector<double> m_customTickMarks;
    float m_drawPosition[2];
    float m_drawSize[2];
    bool m_labelsRightSide;
    bool m_autoPlacement;
};

#pragma once

#include "LibUnstructGrid/Xqf/XQFRecord.h"

#include <cfloat>
#include <cstdint>

// Binary records of the settings blocks of the older viewer generation (*PARTATTRIBUTES, *SETTINGS,
// *ITEMS). Every record begins with its size in bytes; fields are int32, float32 or 80-byte texts in the
// file's byte order, FLT_MAX being the undefined float. Each record lists its fields in file order in
// Fields (see XQFRecord.h); the member initialisers are the values a record holds before it is read.

/// Visits the elements of a fixed array in order.
template <class T, int N, class Visitor>
void XQFVisitArray(T (&values)[N], Visitor& visit)
{
    for (T& value : values)
    {
        visit(value);
    }
}

template <class T, int N, class Visitor>
void XQFVisitArray(T const (&values)[N], Visitor& visit)
{
    for (T const& value : values)
    {
        visit(value);
    }
}

/// Header of *PARTATTRIBUTES (12 bytes).
struct XQFPartAttributesHeader
{
    int m_headerSize = 12;
    int m_dataSize = 0;
    int m_numRecords = 0;
};

/// Header of *SETTINGS (24 bytes).
struct XQFSettingsHeader
{
    int m_headerSize = 24;
    int m_dataSize = 0;
    int m_lumarqPresent = 0;
    int m_numScalar = 0;
    int m_numVector = 0;
    int m_numPlot = 0;
};

/// Header of *ITEMS (28 bytes).
struct XQFItemsHeader
{
    int m_headerSize = 28;
    int m_dataSize = 0;
    int m_numCutPlanes = 0;
    int m_numIsoSurfaces = 0;
    int m_numParticleTraces = 0;
    int m_numTraces = 0;
    int m_numNodePlots = 0;
};

/// Display attributes of one part (220 bytes; the size word must be exactly 220).
struct XQFPartAttributes
{
    int m_size = 220;
    int m_drawStyle = -1;  ///< 1 to 5
    int m_visible = -1;
    int m_smooth = -1;
    int m_displacements = -1;
    int m_fringes = -1;
    int m_vectors = -1;
    int m_mesh = -1;
    int m_outlineMesh = -1;
    int m_outlineMeshPartColor = -1;
    int m_unused40[2] = {-1, -1};
    float m_unused48[3] = {-1.0f, -1.0f, -1.0f};
    float m_colorTerm1[3] = {-1.0f, -1.0f, -1.0f};  ///< RGB 0 to 1; the part colour is the sum of both terms
    float m_unused72[3] = {-1.0f, -1.0f, -1.0f};
    float m_colorTerm2[3] = {-1.0f, -1.0f, -1.0f};
    float m_unused96 = -1.0f;
    int m_transparent = 0;
    float m_opacity = -1.0f;  ///< 0 to 1
    float m_unused108[3] = {-1.0f, -1.0f, -1.0f};
    XQFText80 m_unused120;
    int m_unused200[5] = {-1, -1, -1, -1, -1};

    template <class Record, class Visitor>
    static void Fields(Record& r, Visitor& visit)
    {
        visit(r.m_size);
        visit(r.m_drawStyle);
        visit(r.m_visible);
        visit(r.m_smooth);
        visit(r.m_displacements);
        visit(r.m_fringes);
        visit(r.m_vectors);
        visit(r.m_mesh);
        visit(r.m_outlineMesh);
        visit(r.m_outlineMeshPartColor);
        XQFVisitArray(r.m_unused40, visit);
        XQFVisitArray(r.m_unused48, visit);
        XQFVisitArray(r.m_colorTerm1, visit);
        XQFVisitArray(r.m_unused72, visit);
        XQFVisitArray(r.m_colorTerm2, visit);
        visit(r.m_unused96);
        visit(r.m_transparent);
        visit(r.m_opacity);
        XQFVisitArray(r.m_unused108, visit);
        visit(r.m_unused120);
        XQFVisitArray(r.m_unused200, visit);
    }
};

/// View and model settings of the older viewer (1224 bytes, versioned by its size word: at least 948).
struct XQFLumarqSettings
{
    /// Bytes every record holds.
    static constexpr int MINIMUM_SIZE = 948;
    /// Bytes of the newest record; more are skipped.
    static constexpr int FULL_SIZE = 1224;

    int m_size = FULL_SIZE;
    int m_showInfoBox = -1;
    int m_showStateInfo = -1;
    int m_showAxisCross = -1;
    int m_unused16 = -1;
    int m_showBoundingBox = -1;
    int m_showUndeformed = -1;
    int m_pointsOfAllNodes = -1;
    int m_showRotationPoint = -1;
    int m_unused36 = -1;
    int m_fastTransparency = -1;
    int m_moveAsMode = -1;
    int m_backgroundType = -1;
    float m_backgroundColors[4][3] = {{-1.0f, -1.0f, -1.0f}, {-1.0f, -1.0f, -1.0f}, {-1.0f, -1.0f, -1.0f},
                                      {-1.0f, -1.0f, -1.0f}};
    float m_textColor[3] = {-1.0f, -1.0f, -1.0f};
    float m_meshColor[3] = {-1.0f, -1.0f, -1.0f};
    float m_undeformedColor[3] = {-1.0f, -1.0f, -1.0f};
    int m_showLegend = -1;
    int m_unused140 = -1;
    int m_fringesByNodeAverages = -1;
    float m_aboveColor[3] = {-1.0f, -1.0f, -1.0f};
    float m_belowColor[3] = {-1.0f, -1.0f, -1.0f};
    float m_undefinedColor[3] = {-1.0f, -1.0f, -1.0f};
    int m_tickMarks = -1;
    int m_unused188 = -1;
    XQFText80 m_legendDescription;
    int m_zBuffer = -1;
    int m_dithering = -1;
    int m_lighting = -1;
    int m_texturedFringes = -1;
    int m_lineWidth = -1;
    int m_smoothLines = -1;
    int m_pointSize = -1;
    int m_smoothPoints = -1;
    int m_perspective = -1;
    int m_autoClip = -1;
    int m_unused312[2] = {-1, -1};
    int m_fog = -1;
    float m_fogStart = FLT_MAX;
    float m_fogEnd = FLT_MAX;
    float m_clipFront = FLT_MAX;  ///< relative to the model extent
    float m_clipBack = FLT_MAX;
    int m_unused340[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    float m_unused380[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float m_eyePoint[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float m_referencePoint[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float m_upVector[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float m_rotationPoint[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    XQFText80 m_extraText;
    float m_extraValue1 = FLT_MAX;
    float m_extraValue2 = FLT_MAX;
    XQFText80 m_unused528;
    int m_animateAllStates = -1;
    XQFText80 m_logoImage;
    int m_logoPosition = -1;
    float m_unused696[2] = {FLT_MAX, FLT_MAX};
    XQFText80 m_unused704;
    int m_cycleAnimation = -1;
    int m_framesPerSecond = -1;
    float m_firstFrameDelay = FLT_MAX;  ///< seconds
    float m_lastFrameDelay = FLT_MAX;   ///< seconds
    int m_unused800 = -1;
    int m_mirroring = -1;
    int m_mirrorPasses = -1;
    int m_reflectiveSymmetry = -1;
    int m_showMirrorPlane1 = -1;
    int m_showMirrorPlane2 = -1;
    float m_mirrorPlane1[4] = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
    float m_mirrorPlane2[4] = {FLT_MAX, FLT_MAX, FLT_MAX, FLT_MAX};
    int m_unused856[2] = {-1, -1};
    int m_particleAnimation = -1;
    int m_showTraceLine = -1;
    int m_incrementalTrace = -1;
    int m_unused876 = -1;
    int m_traceAsPoints = -1;
    int m_showTail = -1;
    int m_unused888[2] = {-1, -1};
    int m_showStartPosition = -1;
    int m_unused900[2] = {-1, -1};
    int m_tailLineWidth = -1;
    int m_tailPointSize = -1;
    int m_unused916 = -1;
    float m_unused920 = FLT_MAX;
    int m_unused924[2] = {-1, -1};
    int m_traceDirection = -999;  ///< 0 both, 1 forward, -1 backward
    int m_unused936 = -1;
    int m_maxTracePoints = -1;
    float m_unused944 = FLT_MAX;
    // Fields from offset 948 on are present only in longer records.
    float m_meshFactor = FLT_MAX;
    int m_interstateFrames = -1;
    int m_modeShapeFrames1 = -1;
    int m_modeShapeFrames2 = -1;
    int m_unused964 = -1;
    int m_interpolateModeShapeScalars = -1;
    int m_unused972 = -1;
    int m_contourLevels = -1;
    int m_unused980[3] = {-1, -1, -1};
    float m_unused992[3] = {-1.0f, -1.0f, -1.0f};
    int m_unused1004 = -1;
    float m_legendColors[16][3] = {
        {FLT_MAX, FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX},
        {FLT_MAX, FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX},
        {FLT_MAX, FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX},
        {FLT_MAX, FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX}, {FLT_MAX, FLT_MAX, FLT_MAX}};
    int m_clippingPlanes[6] = {-1, -1, -1, -1, -1, -1};  ///< 0-based cut-plane indices, -1 for none

    template <class Record, class Visitor>
    static void Fields(Record& r, Visitor& visit)
    {
        visit(r.m_size);
        visit(r.m_showInfoBox);
        visit(r.m_showStateInfo);
        visit(r.m_showAxisCross);
        visit(r.m_unused16);
        visit(r.m_showBoundingBox);
        visit(r.m_showUndeformed);
        visit(r.m_pointsOfAllNodes);
        visit(r.m_showRotationPoint);
        visit(r.m_unused36);
        visit(r.m_fastTransparency);
        visit(r.m_moveAsMode);
        visit(r.m_backgroundType);
        for (auto& colour : r.m_backgroundColors)
        {
            XQFVisitArray(colour, visit);
        }
        XQFVisitArray(r.m_textColor, visit);
        XQFVisitArray(r.m_meshColor, visit);
        XQFVisitArray(r.m_undeformedColor, visit);
        visit(r.m_showLegend);
        visit(r.m_unused140);
        visit(r.m_fringesByNodeAverages);
        XQFVisitArray(r.m_aboveColor, visit);
        XQFVisitArray(r.m_belowColor, visit);
        XQFVisitArray(r.m_undefinedColor, visit);
        visit(r.m_tickMarks);
        visit(r.m_unused188);
        visit(r.m_legendDescription);
        visit(r.m_zBuffer);
        visit(r.m_dithering);
        visit(r.m_lighting);
        visit(r.m_texturedFringes);
        visit(r.m_lineWidth);
        visit(r.m_smoothLines);
        visit(r.m_pointSize);
        visit(r.m_smoothPoints);
        visit(r.m_perspective);
        visit(r.m_autoClip);
        XQFVisitArray(r.m_unused312, visit);
        visit(r.m_fog);
        visit(r.m_fogStart);
        visit(r.m_fogEnd);
        visit(r.m_clipFront);
        visit(r.m_clipBack);
        XQFVisitArray(r.m_unused340, visit);
        XQFVisitArray(r.m_unused380, visit);
        XQFVisitArray(r.m_eyePoint, visit);
        XQFVisitArray(r.m_referencePoint, visit);
        XQFVisitArray(r.m_upVector, visit);
        XQFVisitArray(r.m_rotationPoint, visit);
        visit(r.m_extraText);
        visit(r.m_extraValue1);
        visit(r.m_extraValue2);
        visit(r.m_unused528);
        visit(r.m_animateAllStates);
        visit(r.m_logoImage);
        visit(r.m_logoPosition);
        XQFVisitArray(r.m_unused696, visit);
        visit(r.m_unused704);
        visit(r.m_cycleAnimation);
        visit(r.m_framesPerSecond);
        visit(r.m_firstFrameDelay);
        visit(r.m_lastFrameDelay);
        visit(r.m_unused800);
        visit(r.m_mirroring);
        visit(r.m_mirrorPasses);
        visit(r.m_reflectiveSymmetry);
        visit(r.m_showMirrorPlane1);
        visit(r.m_showMirrorPlane2);
        XQFVisitArray(r.m_mirrorPlane1, visit);
        XQFVisitArray(r.m_mirrorPlane2, visit);
        XQFVisitArray(r.m_unused856, visit);
        visit(r.m_particleAnimation);
        visit(r.m_showTraceLine);
        visit(r.m_incrementalTrace);
        visit(r.m_unused876);
        visit(r.m_traceAsPoints);
        visit(r.m_showTail);
        XQFVisitArray(r.m_unused888, visit);
        visit(r.m_showStartPosition);
        XQFVisitArray(r.m_unused900, visit);
        visit(r.m_tailLineWidth);
        visit(r.m_tailPointSize);
        visit(r.m_unused916);
        visit(r.m_unused920);
        XQFVisitArray(r.m_unused924, visit);
        visit(r.m_traceDirection);
        visit(r.m_unused936);
        visit(r.m_maxTracePoints);
        visit(r.m_unused944);
        visit(r.m_meshFactor);
        visit(r.m_interstateFrames);
        visit(r.m_modeShapeFrames1);
        visit(r.m_modeShapeFrames2);
        visit(r.m_unused964);
        visit(r.m_interpolateModeShapeScalars);
        visit(r.m_unused972);
        visit(r.m_contourLevels);
        XQFVisitArray(r.m_unused980, visit);
        XQFVisitArray(r.m_unused992, visit);
        visit(r.m_unused1004);
        for (auto& colour : r.m_legendColors)
        {
            XQFVisitArray(colour, visit);
        }
        XQFVisitArray(r.m_clippingPlanes, visit);
    }
};

/// Scalar settings (28 bytes; the size word must be at least 24).
struct XQFScalarSettings
{
    static constexpr int MINIMUM_SIZE = 24;

    int m_size = 28;
    float m_rangeMin = FLT_MAX;  ///< legend range
    float m_rangeMax = FLT_MAX;
    int m_filter = -1;
    int m_unused16 = -1;
    float m_visibleMin = FLT_MAX;
    float m_visibleMax = FLT_MAX;

    template <class Record, class Visitor>
    static void Fields(Record& r, Visitor& visit)
    {
        visit(r.m_size);
        visit(r.m_rangeMin);
        visit(r.m_rangeMax);
        visit(r.m_filter);
        visit(r.m_unused16);
        visit(r.m_visibleMin);
        visit(r.m_visibleMax);
    }
};

/// Vector settings (72 bytes; the size word must be at least 72).
struct XQFVectorSettings
{
    int m_size = 72;
    float m_scaleFactor = FLT_MAX;
    int m_unused8 = -1;
    float m_arrowSize = FLT_MAX;
    float m_color[3] = {-1.0f, -1.0f, -1.0f};
    int m_colorMode = -1;  ///< 1 colours by the scalar
    int m_referencedNodesOnly = -1;
    int m_autoScale = -1;
    float m_longestRelative = FLT_MAX;  ///< longest vector relative to the model extent
    float m_clampMin = FLT_MAX;
    float m_clampMax = FLT_MAX;
    int m_clamp = -1;
    float m_visibleMin = FLT_MAX;
    float m_visibleMax = FLT_MAX;
    int m_filter = -1;
    int m_unused68 = -1;

    template <class Record, class Visitor>
    static void Fields(Record& r, Visitor& visit)
    {
        visit(r.m_size);
        visit(r.m_scaleFactor);
        visit(r.m_unused8);
        visit(r.m_arrowSize);
        XQFVisitArray(r.m_color, visit);
        visit(r.m_colorMode);
        visit(r.m_referencedNodesOnly);
        visit(r.m_autoScale);
        visit(r.m_longestRelative);
        visit(r.m_clampMin);
        visit(r.m_clampMax);
        visit(r.m_clamp);
        visit(r.m_visibleMin);
        visit(r.m_visibleMax);
        visit(r.m_filter);
        visit(r.m_unused68);
    }
};

/// Plot settings (428 bytes; read only when the size word is at least 428). Nothing of it is converted.
struct XQFPlotSettings
{
    int m_size = 428;
    XQFText80 m_texts[3];
    int m_ints244[4] = {-1, -1, -1, -1};
    float m_floats260[2] = {-1.0f, -1.0f};
    int m_ints268[14] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    float m_floats324[7] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
    int m_ints352[6] = {-1, -1, -1, -1, -1, -1};
    float m_floats376[3] = {0.0f, 0.0f, 0.0f};
    int m_ints388[3] = {-1, -1, -1};
    float m_floats400[7] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

    template <class Record, class Visitor>
    static void Fields(Record& r, Visitor& visit)
    {
        visit(r.m_size);
        XQFVisitArray(r.m_texts, visit);
        XQFVisitArray(r.m_ints244, visit);
        XQFVisitArray(r.m_floats260, visit);
        XQFVisitArray(r.m_ints268, visit);
        XQFVisitArray(r.m_floats324, visit);
        XQFVisitArray(r.m_ints352, visit);
        XQFVisitArray(r.m_floats376, visit);
        XQFVisitArray(r.m_ints388, visit);
        XQFVisitArray(r.m_floats400, visit);
    }
};

/// A cutting plane (44 bytes).
struct XQFItemCutplane
{
    int m_size = 44;
    float m_point[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float m_normal[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    int m_visible = -1;
    int m_computeGrid = -1;
    int m_gridTerms[2] = {-1, -1};  ///< their sum gives the grid spacing

    template <class Record, class Visitor>
    static void Fields(Record& r, Visitor& visit)
    {
        visit(r.m_size);
        XQFVisitArray(r.m_point, visit);
        XQFVisitArray(r.m_normal, visit);
        visit(r.m_visible);
        visit(r.m_computeGrid);
        XQFVisitArray(r.m_gridTerms, visit);
    }
};

/// An iso surface (8 bytes).
struct XQFItemIsoSurface
{
    int m_size = 8;
    float m_value = FLT_MAX;

    template <class Record, class Visitor>
    static void Fields(Record& r, Visitor& visit)
    {
        visit(r.m_size);
        visit(r.m_value);
    }
};

/// A box of particle-trace seeds (44 bytes).
struct XQFItemParticeTrace
{
    int m_size = 44;
    int m_unused4 = -1;
    int m_numSeeds[3] = {-1, -1, -1};  ///< along x, y and z
    float m_boxMin[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float m_boxMax[3] = {FLT_MAX, FLT_MAX, FLT_MAX};

    template <class Record, class Visitor>
    static void Fields(Record& r, Visitor& visit)
    {
        visit(r.m_size);
        visit(r.m_unused4);
        XQFVisitArray(r.m_numSeeds, visit);
        XQFVisitArray(r.m_boxMin, visit);
        XQFVisitArray(r.m_boxMax, visit);
    }
};

/// A trace (12 bytes; not converted).
struct XQFItemTrace
{
    int m_size = 12;
    int m_unused[2] = {-1, -1};

    template <class Record, class Visitor>
    static void Fields(Record& r, Visitor& visit)
    {
        visit(r.m_size);
        XQFVisitArray(r.m_unused, visit);
    }
};

/// A node plot (12 bytes; not converted).
struct XQFItemNodePlot
{
    int m_size = 12;
    int m_unused[2] = {-1, -1};

    template <class Record, class Visitor>
    static void Fields(Record& r, Visitor& visit)
    {
        visit(r.m_size);
        XQFVisitArray(r.m_unused, visit);
    }
};

/// Shared steps of the three older settings blocks.
namespace XQFOlderSettings
{

/// Logs the message exactly (no block identity appended) at error level; always false.
bool Fail(char const* message);

/// ParseBlock up to the data section: remembers the block start, refuses a text file (asciiMessage),
/// reads the header sizes and numWords further header words, and skips the rest of a longer header.
bool ParseHeader(XQFBlock& block, char const* asciiMessage, int minimumHeaderSize, int* words, int numWords,
                 int* dataSize);

/// True when records of at least minimumBytes bytes in all fit into the available bytes (and, in an open data
/// section, are really there); otherwise logs "Illegal number of records.".
bool CheckRecordBytes(XQFBlock& block, int64_t minimumBytes, int64_t availableBytes);

/// Opens the data section of a parsed block for reading records: back to the block start, text files
/// refused (asciiMessage), header skipped, section opened with the most its header lets it hold (maxRawSize,
/// or XQF_SECTION_SIZE_OPEN; XQFParser::StartReadDataBlock). *bytes receives the section's bytes.
bool StartRecords(XQFBlock& block, char const* asciiMessage, int* bytes, int64_t maxRawSize);

/// Skips the bytes of a record of the given size that have not been read since its size word.
bool SkipRestOfRecord(XQFParser& parser, int size);

/// Reads the fields of a record whose size word (size) has just been read by ReadRecordSize: the fields from
/// offset 4 whose offsets lie below end, then skips what is left of the record's size.
template <class Record>
bool ReadRecordFields(XQFParser& parser, Record& record, int end, int size)
{
    XQFRecordReader reader(parser, 4, end);
    Record::Fields(record, reader);
    return reader.IsOk() && SkipRestOfRecord(parser, size);
}

/// Reads the size word of the next record (resetting the parser's byte counter).
bool ReadRecordSize(XQFParser& parser, int* size);

} // namespace XQFOlderSettings

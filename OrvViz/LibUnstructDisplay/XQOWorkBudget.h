#pragma once

#include "LibUnstructGrid/Base/XQRefCountClass.h"

#include <cstdint>
#include <unordered_map>

class XQFrame;
class XQMirrorHandler;
class XQPartContourLines;

namespace zrf {
class Logger;
}

/// What one frame holds, as the work budget below counts it.
struct XQFrameWork
{
    int64_t parts = 0;       ///< display parts
    int64_t renderParts = 0; ///< render parts the parts draw
    int64_t triangles = 0;   ///< triangles (and lines) the render parts draw
    int64_t elements = 0;    ///< elements a pick or a section walks
    int64_t vertices = 0;    ///< vertices of the drawn triangles
    int64_t segments = 0;    ///< contour-line segments the parts hold
};

/// The one work budget of the model on screen. Every stored count that multiplies work (mirror copies,
/// animation frames, contour levels) is bounded by what it makes the model at hand cost, against one budget
/// sized by that model: MODEL_UNITS_PER_OWN_UNIT times the model's own units, at least MODEL_UNITS_MINIMUM. No
/// ceiling: a model of millions of elements may make as many frames or copies of itself as a small one. A unit is a triangle drawn, ELEMENTS_PER_UNIT elements walked, or BYTES_PER_UNIT bytes
/// held. The budget lies far beyond what a real analysis shows (a full turn of sectors, an animation of a few
/// hundred frames, contour levels no finer than the values of the mesh), so only a damaged or hostile count
/// meets it; such a count is refused by its user with an error that names it.
///
/// The frame set holds one instance, which also keeps the account of the contour segments every frame's parts
/// hold: the segments of all parts of all frames share the one allowance.
class XQWorkBudget : public XQRefCountClass
{
public:
    /// The budget of a model of that many own units: times the model, at least a small model's floor.
    static constexpr int64_t MODEL_UNITS_PER_OWN_UNIT = 256;
    static constexpr int64_t MODEL_UNITS_MINIMUM = int64_t(1) << 22;
    /// Bytes held that cost one unit.
    static constexpr int64_t BYTES_PER_UNIT = 32;
    /// Elements that cost one unit: walking an element in a pick or a section costs far less than drawing.
    static constexpr int64_t ELEMENTS_PER_UNIT = 4;
    /// A render part's copy (part, transform, its own draw call) as triangles of work: in software OpenGL a
    /// draw call costs about as much as a thousand small triangles. A display part's own units count the same.
    static constexpr int64_t RENDER_PART_UNITS = 1024;
    /// A contour segment: its two double ends and level (56 bytes), its render vertices, indices and texture
    /// coordinates (48 bytes), and drawing it.
    static constexpr int64_t SEGMENT_UNITS = 4;
    /// Bytes a frame holds at the least (frame, part records, render parts and their boxes).
    static constexpr int64_t FRAME_BYTES_MINIMUM = int64_t(64) << 10;
    /// Bytes each display part adds to a frame (its record, render parts, effects and boxes).
    static constexpr int64_t PART_FRAME_BYTES = int64_t(32) << 10;
    /// Bytes a frame's own vertex holds (position and normal, and the render arrays made from them).
    static constexpr int64_t VERTEX_FRAME_BYTES = 32;
    /// Bytes a frame's own section holds for each element it walks.
    static constexpr int64_t SECTION_ELEMENT_BYTES = 4;

    /// The parts, elements, vertices and contour segments of the frame as they now stand (no render parts).
    static XQFrameWork ModelWork(const XQFrame& frame);
    /// ModelWork with the render parts and the triangles they draw.
    static XQFrameWork FrameWork(const XQFrame& frame);

    /// The model's own units, which size the budget: its parts, their vertices (two triangles each) and
    /// elements; contour segments and copies, which the counts make, do not count. At least one part's.
    static int64_t OwnUnits(const XQFrameWork& work);
    /// The budget of a model of that work.
    static int64_t ModelUnits(const XQFrameWork& work);

    /// The copies the handler's settings draw besides the model itself: every pass, and with a master plane
    /// the reflection of the model and of each pass; 0 when mirroring is off.
    static int64_t MirrorCopies(const XQMirrorHandler& handler);
    /// The work units of one copy of a frame of that work (at least one render part's).
    static int64_t CopyUnits(const XQFrameWork& work);
    /// The most copies of a frame of that work its budget draws.
    static int64_t MaxMirrorCopies(const XQFrameWork& work);
    /// True when that many copies of a frame of that work stay within its budget.
    static bool MirrorCopiesFit(int64_t copies, const XQFrameWork& work);

    /// The bytes one frame of that work holds, its contour segments included; ownVertices: the frame keeps
    /// vertex arrays of its own.
    static int64_t FrameBytes(const XQFrameWork& work, bool ownVertices);
    /// The bytes of a frame of parts display parts with that many own vertices (a frame not built yet).
    static int64_t FrameBytes(int64_t parts, int64_t vertices);
    /// The bytes of a frame of that work that shows its own section of the model (a cutting-plane frame).
    static int64_t SectionFrameBytes(const XQFrameWork& work);
    /// The bytes the frames of an animation of a model of that work may hold.
    static int64_t AnimationBytes(const XQFrameWork& work);
    /// The most frames of frameBytes each that an animation of a model of that work holds (at least 1).
    static int64_t MaxFrames(int64_t frameBytes, const XQFrameWork& work);

    /// The most contour segments all frames of a model of that work hold.
    static int64_t MaxContourSegments(const XQFrameWork& work);

    XQWorkBudget();
    ~XQWorkBudget() override;
    XQWorkBudget(const XQWorkBudget&) = delete;
    XQWorkBudget& operator=(const XQWorkBudget&) = delete;

    /// The contour segments the charged line sets hold now.
    int64_t GetContourSegments() const { return m_contourSegments; }
    /// The segments lines may hold on a model of that work: the model's allowance less what the other line
    /// sets hold (0 when they hold it all).
    int64_t ContourSegmentsLeft(const XQPartContourLines* lines, const XQFrameWork& work) const;
    /// lines hold segments from now on (0 takes them off the account).
    void ChargeContourSegments(XQPartContourLines* lines, int64_t segments);
    /// True when that level count was refused; the refusal holds until another count is asked for.
    bool IsContourLevelCountRefused(int levels) const { return levels == m_refusedContourLevels; }
    /// Refuses the level count with an error that names it (once per count) and empties every charged line set,
    /// so that no part keeps lines of a count the model cannot hold. asked: the segments the levels make, or
    /// 0 when their number alone is beyond the allowance.
    void RefuseContourLevels(int levels, int64_t asked, const XQFrameWork& work, zrf::Logger* logger);
    /// A new count: lets the next computation try again.
    void ClearContourRefusal() { m_refusedContourLevels = -1; }

private:
    std::unordered_map<XQPartContourLines*, int64_t> m_contourCharges;
    int64_t m_contourSegments = 0;
    int m_refusedContourLevels = -1;
};

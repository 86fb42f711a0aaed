#pragma once

#include <cstdint>

class XQFrame;
class XQMirrorHandler;

/// What one frame holds, as the work budgets below count it.
struct XQFrameWork
{
    int64_t parts = 0;       ///< display parts
    int64_t renderParts = 0; ///< render parts the parts draw
    int64_t triangles = 0;   ///< triangles the render parts draw
    int64_t elements = 0;    ///< elements a pick or a section walks
    int64_t vertices = 0;    ///< vertices of the drawn triangles
};

/// Bounds of the work that a stored count multiplies (mirror copies, animation frames), measured on the
/// model at hand. A count is bounded by what it sizes: the copies by the triangles, elements and render parts
/// each copy draws and walks, the frames by the memory each frame holds. The budgets lie far beyond what a
/// real analysis shows (a full turn of sectors of a large model, an animation of a few hundred frames), so
/// only a damaged or hostile count meets them; such a count is refused by its caller with an error.
class XQWorkBudget
{
public:
    /// Work units all mirror copies of one frame may cost: a triangle drawn is one unit, so are ELEMENTS_PER_UNIT
    /// elements a pick or a section walks, and a render part is RENDER_PART_UNITS. A full turn of 36 sectors of
    /// 800,000 triangles in 100 render parts fits.
    static constexpr int64_t MIRROR_COPY_UNITS = int64_t(1) << 25;
    /// Elements that cost one unit: walking an element in a pick or a section costs far less than drawing.
    static constexpr int64_t ELEMENTS_PER_UNIT = 4;
    /// A render part's copy (part, transform, its own draw call) as triangles of work: in software OpenGL a
    /// draw call costs about as much as a thousand small triangles.
    static constexpr int64_t RENDER_PART_UNITS = 1024;
    /// Bytes the frames of one animation may hold in all: a cutting-plane animation of some sixty frames of a
    /// model of three million elements, or a few hundred mode-shape frames of a million, fits.
    static constexpr int64_t ANIMATION_BYTES = int64_t(1) << 30;
    /// Bytes a frame holds at the least (frame, part records, render parts and their boxes).
    static constexpr int64_t FRAME_BYTES_MINIMUM = int64_t(64) << 10;
    /// Bytes each display part adds to a frame (its record, render parts, effects and boxes).
    static constexpr int64_t PART_FRAME_BYTES = int64_t(32) << 10;
    /// Bytes a frame's own vertex holds (position and normal, and the render arrays made from them).
    static constexpr int64_t VERTEX_FRAME_BYTES = 32;
    /// Bytes a frame's own section holds for each element it walks.
    static constexpr int64_t SECTION_ELEMENT_BYTES = 4;
    /// Contour-line segments one part may hold (two double vertices and a level each): the levels of a real
    /// plot cross a triangle a few times, so only levels far finer than the mesh's values come near.
    static constexpr int64_t CONTOUR_SEGMENTS = int64_t(1) << 21;

    /// The parts, render parts, triangles, elements and vertices of the frame as they now stand.
    static XQFrameWork FrameWork(const XQFrame& frame);

    /// The copies the handler's settings draw besides the model itself: every pass, and with a master plane
    /// the reflection of the model and of each pass; 0 when mirroring is off.
    static int64_t MirrorCopies(const XQMirrorHandler& handler);
    /// The work units of one copy of a frame of that work (at least one render part's).
    static int64_t CopyUnits(const XQFrameWork& work);
    /// True when that many copies of a frame of that work stay within MIRROR_COPY_UNITS.
    static bool MirrorCopiesFit(int64_t copies, const XQFrameWork& work);

    /// The bytes one frame of that work holds; ownVertices: the frame keeps vertex arrays of its own.
    static int64_t FrameBytes(const XQFrameWork& work, bool ownVertices);
    /// The bytes of a frame of parts display parts with that many own vertices (a frame not built yet).
    static int64_t FrameBytes(int64_t parts, int64_t vertices);
    /// The bytes of a frame of that work that shows its own section of the model (a cutting-plane frame).
    static int64_t SectionFrameBytes(const XQFrameWork& work);
    /// The most frames of frameBytes each that stay within ANIMATION_BYTES (at least 1).
    static int64_t MaxFrames(int64_t frameBytes);

private:
    XQWorkBudget() = delete;
};

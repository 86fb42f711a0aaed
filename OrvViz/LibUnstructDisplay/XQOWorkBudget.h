#pragma once

#include "LibUnstructGrid/Base/XQRefCountClass.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class XQFrame;
class XQFrameSet;
class XQMirrorHandler;
class XQParticleTraceGroup;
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

/// The one work account of the model on screen. Every stored count that multiplies work or memory (frames of
/// every source: mode-shape steps, cutting-plane steps and the entries of a stored state list; mirror copies;
/// contour segments of parts, cutting planes and isosurfaces; overlay plots and their curves; colour-legend
/// markers; cutting planes, isosurfaces, isovolumes and particle traces with their seeds, each priced by the parts
/// it is made over) draws from one budget sized by that model:
/// MODEL_UNITS_PER_OWN_UNIT times the model's own units, at least MODEL_UNITS_MINIMUM. No ceiling: a model of
/// millions of elements may make as many frames or copies of itself as a small one. A unit is a triangle drawn,
/// ELEMENTS_PER_UNIT elements walked, or BYTES_PER_UNIT bytes held. The budget lies far beyond what a real analysis
/// shows (a full turn of sectors, an animation of a few hundred frames, contour levels no finer than the values of
/// the mesh), so only a damaged or hostile count meets it.
///
/// The frame set holds the one instance. Each user charges what its count takes, keyed by its holder and the kind
/// of count; what a user may take is the budget less every other charge (UnitsLeft), so two counts that each fit
/// alone may together be refused. A count beyond what is left is refused by its user with an error that names it,
/// and the rest of the case is shown. A charge is replaced by the next charge of the same holder and kind, and
/// taken off by a charge of 0 (XQWorkCharge does this when its holder goes).
class XQWorkBudget : public XQRefCountClass
{
public:
    /// The kinds of count the account charges.
    enum Count {
        FRAMES,                         ///< frames held at once: mode-shape steps, states listed, cutting-plane steps
        MIRROR_COPIES,                  ///< copies of the model that the mirror settings draw
        PART_CONTOUR_SEGMENTS,          ///< contour segments the parts of every frame hold
        CUTTING_PLANE_CONTOUR_SEGMENTS, ///< contour segments drawn on cutting planes
        ISOSURFACE_CONTOUR_SEGMENTS,    ///< contour segments drawn on isosurfaces
        PLOTS_AND_CURVES,               ///< overlay plots and their curves
        LEGEND_MARKERS,                 ///< custom markers of the colour legends
        DERIVED_OBJECTS,                ///< cutting planes, isosurfaces, isovolumes, particle-trace groups and seeds
        COUNT_KINDS
    };

    /// The budget of a model of that many own units: times the model, at least a small model's floor.
    static constexpr int64_t MODEL_UNITS_PER_OWN_UNIT = 256;
    static constexpr int64_t MODEL_UNITS_MINIMUM = int64_t(1) << 22;
    /// The part of a large model's budget the derived objects may take (DerivedObjectsShare).
    static constexpr int64_t DERIVED_OBJECTS_SHARE = 8;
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
    /// An overlay plot or one of its curves draws as a render part does.
    static constexpr int64_t PLOT_UNITS = RENDER_PART_UNITS;
    /// A legend marker: its box, outline and label are drawn, and its label measured, as a render part's work.
    static constexpr int64_t LEGEND_MARKER_UNITS = RENDER_PART_UNITS;
    /// A cutting plane, isosurface or isovolume besides its pieces and walking the model's elements: its display
    /// sets up effects, clipping state and texture coordinates, maps its results and draws the grid's vectors; all
    /// of it costs about sixteen render parts. A particle-trace group's display costs the same.
    static constexpr int64_t SECTION_UNITS = 16 * RENDER_PART_UNITS;
    /// The piece of a cutting plane, isosurface or isovolume on each part it is computed over: extracted from the
    /// part on its own, and drawn with render parts of its own (surface, mesh or outline lines, vectors, contour
    /// lines).
    static constexpr int64_t SECTION_PIECE_UNITS = 4 * RENDER_PART_UNITS;
    /// A particle trace from one seed, drawn as a line of its own. Besides, each step it is followed through costs
    /// an element walked for every part the step searches: a step within a part walks an element of it, and a step
    /// that leaves its part searches every part of the model for where the trace goes on (its node box, and its
    /// elements where the box holds the point), which on a model of many small parts is almost every step.
    static constexpr int64_t TRACE_SEED_UNITS = RENDER_PART_UNITS;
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
    /// The parts, elements and vertices of the model the frame set shows, also before its first frame is made:
    /// the first frame's (ModelWork) when it holds parts; else the state of most parts the database holds, with
    /// its elements and its nodes for vertices; else the parts the database's directory lists for its first
    /// state (elements and vertices not known yet: 0). No parts without a frame and a database.
    static XQFrameWork ModelWork(const XQFrameSet& frameSet);

    /// The model's own units, which size the budget: its parts, their vertices (two triangles each) and
    /// elements; contour segments and copies, which the counts make, do not count. At least one part's.
    static int64_t OwnUnits(const XQFrameWork& work);
    /// The budget of a model of that work.
    static int64_t ModelUnits(const XQFrameWork& work);
    /// The most of the budget that the cutting planes, isosurfaces, isovolumes and particle traces together take:
    /// the budget over DERIVED_OBJECTS_SHARE, and a small model's floor. The budget lets a large model's frame hold
    /// hundreds of times the model's own drawing (Play's frames, mirror copies, contour lines take it), but what
    /// the derived objects make is drawn and computed again in every frame and at every update: so much of it
    /// keeps each step busy for seconds.
    static int64_t DerivedObjectsShare(const XQFrameWork& work);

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
    /// The most frames of frameBytes each that units of the account hold (at least 1).
    static int64_t FramesOfUnits(int64_t units, int64_t frameBytes);
    /// The units that many frames of frameBytes each take of the account (none for a single frame, which is
    /// the model itself); rounded up, so that the frames fit again in what they took.
    static int64_t FrameUnits(int64_t frames, int64_t frameBytes);

    /// A cutting plane, isosurface or isovolume on a model of that work: its display (SECTION_UNITS), and
    /// computed over every part (at least one), a piece for each (SECTION_PIECE_UNITS) and a walk of every element.
    static int64_t SectionUnits(const XQFrameWork& work);
    /// The most steps a trace of the group takes: its most points in each direction it is traced.
    static int64_t TraceSteps(const XQParticleTraceGroup& group);
    /// A particle-trace group on a model of that work: its display (SECTION_UNITS) and the trace of each seed,
    /// drawn (TRACE_SEED_UNITS) and followed for TraceSteps steps, each costing an element walked for every part
    /// (at least one).
    static int64_t TraceGroupUnits(const XQParticleTraceGroup& group, const XQFrameWork& work);
    /// A particle-trace group of that many seeds whose traces take that many steps at the most.
    static int64_t TraceGroupUnits(int64_t seeds, int64_t steps, const XQFrameWork& work);
    /// The units of sections cutting planes, isosurfaces and isovolumes and of the particle-trace groups (null
    /// entries skipped) on a model of that work; held to the most a budget can be.
    static int64_t DerivedObjectUnits(int64_t sections, const std::vector<const XQParticleTraceGroup*>& groups,
                                      const XQFrameWork& work);

    /// The most contour segments all frames of a model of that work hold.
    static int64_t MaxContourSegments(const XQFrameWork& work);

    XQWorkBudget();
    ~XQWorkBudget() override;
    XQWorkBudget(const XQWorkBudget&) = delete;
    XQWorkBudget& operator=(const XQWorkBudget&) = delete;

    /// The units every holder of every kind has charged.
    int64_t GetCharged() const { return m_charged; }
    /// The units all holders of that kind have charged.
    int64_t GetCharged(Count count) const;
    /// The units the holder has charged for that kind (0 when none).
    int64_t GetCharge(const void* holder, Count count) const;
    /// What the holder may charge for that kind on a model of that work: the model's budget less every charge
    /// but its own of that kind (0 when the others take it all). A null holder leaves every charge standing.
    int64_t UnitsLeft(const void* holder, Count count, const XQFrameWork& work) const;
    /// The holder's charge of that kind becomes units (0 or less takes it off the account).
    void Charge(const void* holder, Count count, int64_t units);

    /// The contour segments the parts' line sets hold now.
    int64_t GetContourSegments() const { return GetCharged(PART_CONTOUR_SEGMENTS) / SEGMENT_UNITS; }
    /// The segments lines may hold on a model of that work: what the account leaves besides the other charges
    /// (0 when they take it all).
    int64_t ContourSegmentsLeft(const XQPartContourLines* lines, const XQFrameWork& work) const
    {
        return UnitsLeft(lines, PART_CONTOUR_SEGMENTS, work) / SEGMENT_UNITS;
    }
    /// lines hold segments from now on (0 takes them off the account).
    void ChargeContourSegments(XQPartContourLines* lines, int64_t segments)
    {
        Charge(lines, PART_CONTOUR_SEGMENTS, segments * SEGMENT_UNITS);
    }
    /// True when that level count was refused; the refusal holds until another count is asked for.
    bool IsContourLevelCountRefused(int levels) const { return levels == m_refusedContourLevels; }
    /// Refuses the level count with an error that names it (once per count) and empties every part's charged
    /// line set, so that no part keeps lines of a count the model cannot hold. asked: the segments the levels
    /// make, or 0 when their number alone is beyond what is left; left: the segments the account left them.
    void RefuseContourLevels(int levels, int64_t asked, int64_t left, const XQFrameWork& work, zrf::Logger* logger);
    /// A new count: lets the next computation try again.
    void ClearContourRefusal() { m_refusedContourLevels = -1; }

private:
    struct ChargeKey
    {
        const void* holder;
        Count count;
        bool operator==(const ChargeKey& other) const { return holder == other.holder && count == other.count; }
    };
    struct ChargeKeyHash
    {
        size_t operator()(const ChargeKey& key) const
        {
            return std::hash<const void*>()(key.holder) * 31u + static_cast<size_t>(key.count);
        }
    };

    std::unordered_map<ChargeKey, int64_t, ChargeKeyHash> m_charges;
    int64_t m_kindCharged[COUNT_KINDS] = {};
    int64_t m_charged = 0;
    int m_refusedContourLevels = -1;
};

/// One holder's charge of one kind on a work budget. The charge itself is the key, so a holder keeps one per
/// kind it counts; it is taken off the account when the charge is destroyed or moved to another budget. A copy
/// starts with no charge.
class XQWorkCharge
{
public:
    explicit XQWorkCharge(XQWorkBudget::Count count) : m_count(count) {}
    XQWorkCharge(const XQWorkCharge& other) : m_count(other.m_count) {}
    XQWorkCharge& operator=(const XQWorkCharge&) { return *this; }
    ~XQWorkCharge() { Set(nullptr, 0); }

    /// What may be charged on a model of that work: the budget's allowance less every other charge; 0 without a
    /// budget.
    int64_t Left(const XQWorkBudget* budget, const XQFrameWork& work) const
    {
        return budget ? budget->UnitsLeft(budget == m_budget ? this : nullptr, m_count, work) : 0;
    }
    /// The charge becomes units on budget (a null budget, or 0 units, takes it off).
    void Set(XQWorkBudget* budget, int64_t units);
    /// The units charged now.
    int64_t Get() const { return m_budget ? m_budget->GetCharge(this, m_count) : 0; }
    /// The budget charged, or null.
    XQWorkBudget* GetBudget() const { return m_budget; }

private:
    XQWorkBudget::Count m_count;
    XQWorkBudget* m_budget = nullptr;
};

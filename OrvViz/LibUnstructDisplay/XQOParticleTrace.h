#pragma once

#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

class XQParticleTraceMethod;
class XQParticleTraceParameters;
class XQResultIDArray;

/// How the traces of a group are drawn.
enum XQParticleTraceDrawType
{
    XQ_PTDT_LINES = 0,     ///< line strip growing with time
    XQ_PTDT_CYLINDERS = 1, ///< extruded cylinder growing with time
    XQ_PTDT_SPHERES = 2,   ///< spheres at sampled times
    XQ_PTDT_RIBBONS = 3,   ///< extruded ribbon growing with time
    XQ_PTDT_COMETS = 4,    ///< comets at sampled times
    XQ_PTDT_ARROWS = 5     ///< arrows at sampled times
};

/// Display attributes of a particle-trace group. Every setter raises the version by one when the value
/// differs (doubles compared with !=, so a NaN always counts as a change); copies carry the version.
class XQParticleTraceAttributes
{
public:
    XQParticleTraceAttributes() = default;

    void SetShowTrace(bool show);
    bool GetShowTrace() const { return m_showTrace; }
    void SetDrawType(XQParticleTraceDrawType type);
    XQParticleTraceDrawType GetDrawType() const { return m_drawType; }
    /// Colour where fringes do not apply.
    void SetColor(const XQByteColor& color);
    const XQByteColor& GetColor() const { return m_color; }
    /// Colour by the mapped scalar through its legend when the trace has mapped values.
    void SetFringes(bool fringes);
    bool GetFringes() const { return m_fringes; }
    void SetShowStartPosition(bool show);
    bool GetShowStartPosition() const { return m_showStartPosition; }
    /// Radius of cylinders, spheres, comets and arrows; the scale of ribbons.
    void Set3DPrimitiveRadius(double radius);
    double Get3DPrimitiveRadius() const { return m_3DPrimitiveRadius; }
    /// The radius is a factor on a fraction of the model's largest extent.
    void Set3DPrimitiveRadiusRelativeToModelExtent(bool relative);
    bool Get3DPrimitiveRadiusRelativeToModelExtent() const { return m_3DPrimitiveRadiusRelative; }
    void SetRibbonRelativeWidth(double width);
    double GetRibbonRelativeWidth() const { return m_ribbonRelativeWidth; }
    void SetRibbonRelativeThickness(double thickness);
    double GetRibbonRelativeThickness() const { return m_ribbonRelativeThickness; }
    /// Fractions of the traces' time range.
    void SetCometLength(double length);
    double GetCometLength() const { return m_cometLength; }
    void SetArrowLength(double length);
    double GetArrowLength() const { return m_arrowLength; }
    /// Sample periods over the traces' time range.
    void SetPointSamplingNumPulses(double pulses);
    double GetPointSamplingNumPulses() const { return m_pointSamplingNumPulses; }

    /// The change counter.
    int GetVersion() const { return m_version; }

private:
    template <class T>
    void Change(T* member, const T& value)
    {
        if (*member != value) {
            *member = value;
            ++m_version;
        }
    }

    bool m_showTrace = true;
    XQParticleTraceDrawType m_drawType = XQ_PTDT_CYLINDERS;
    XQByteColor m_color = XQByteColor::WHITE;
    bool m_fringes = true;
    bool m_showStartPosition = true;
    double m_3DPrimitiveRadius = 1.0;
    bool m_3DPrimitiveRadiusRelative = true;
    double m_ribbonRelativeWidth = 2.0;
    double m_ribbonRelativeThickness = 0.1667;
    double m_cometLength = 0.1;
    double m_arrowLength = 0.1;
    double m_pointSamplingNumPulses = 100.0;
    int m_version = 0;
};

/// A group of particle traces: seed points and what the seeds share (results, directions, limits,
/// method, display attributes). Keeps one per-seed parameter set per seed point, in seed order, updated
/// after every change of the group's settings; the per-seed setters raise a set's version only when its
/// value changes. Shared by reference count between the manager and a public group object.
class XQParticleTraceGroup : public XQRefCountClass
{
public:
    /// No seeds, both directions, 5000 points, ratio 0.2, a new basic method.
    XQParticleTraceGroup();
    /// Deletes the per-seed parameters and releases the method.
    ~XQParticleTraceGroup() override;
    XQParticleTraceGroup(const XQParticleTraceGroup&) = delete;
    XQParticleTraceGroup& operator=(const XQParticleTraceGroup&) = delete;

    void SetID(int id) { m_id = id; }
    int GetID() const { return m_id; }
    void SetDescription(const XQString& description) { m_description = description; }
    const XQString& GetDescription() const { return m_description; }

    /// Copies the points and raises the seed-points version (also for equal points).
    void SetSeedPoints(const XQVectorArray& points);
    const XQVectorArray& GetSeedPoints() const { return m_seedPoints; }
    /// Number of seed points.
    int GetNumTraces() const { return m_seedPoints.GetNumItems(); }
    int GetSeedPointsVersion() const { return m_seedPointsVersion; }

    /// The velocity result.
    void SetVectorID(const XQResultID& id);
    const XQResultID& GetVectorID() const { return m_vectorID; }
    /// The scalar result mapped along the traces.
    void SetMapScalarID(const XQResultID& id);
    const XQResultID& GetMapScalarID() const { return m_mapScalarID; }
    void SetForward(bool forward);
    bool GetForward() const { return m_forward; }
    void SetBackward(bool backward);
    bool GetBackward() const { return m_backward; }
    void SetMaxNumPoints(int count);
    int GetMaxNumPoints() const { return m_maxNumPoints; }
    void SetExtrapolateRatio(double ratio);
    double GetExtrapolateRatio() const { return m_extrapolateRatio; }
    /// References the new method (null allowed) and releases the old one; nothing for the same method.
    void SetMethod(XQParticleTraceMethod* method);
    XQParticleTraceMethod* GetMethod() const { return m_method; }

    /// Copies every attribute field, the version included.
    void SetAttributes(const XQParticleTraceAttributes& attributes) { m_attributes = attributes; }
    XQParticleTraceAttributes& GetAttributes() { return m_attributes; }
    const XQParticleTraceAttributes& GetAttributes() const { return m_attributes; }

    /// The traces come precomputed from the result file.
    void SetPrecomputed(bool precomputed) { m_precomputed = precomputed; }
    bool IsPrecomputed() const { return m_precomputed; }

    /// The per-seed parameters of a seed, or null for an invalid index (asserted).
    XQParticleTraceParameters* internal_GetParticleTraceParameters(int seedIndex) const;
    /// Raises the version of every per-seed parameter set, so that every trace is recomputed.
    void IncreaseVersion();

private:
    void DeleteParameters();
    // Brings the per-seed parameter sets in step with the seeds and the group's settings.
    void SyncParams();
    // Stores a setting the seeds share and passes it on to them.
    template <class T>
    void SetShared(T* member, const T& value)
    {
        *member = value;
        SyncParams();
    }

    int m_id = -1;
    XQString m_description;
    XQOArray<XQParticleTraceParameters*, XQParticleTraceParameters*> m_parameters;
    XQParticleTraceAttributes m_attributes;
    XQVectorArray m_seedPoints;
    int m_seedPointsVersion = 0;
    XQResultID m_vectorID;
    XQResultID m_mapScalarID;
    XQParticleTraceMethod* m_method = nullptr;
    bool m_forward = true;
    bool m_backward = true;
    int m_maxNumPoints = 5000;
    double m_extrapolateRatio = 0.2;
    bool m_precomputed = false;
};

/// The particle-trace groups of a frame set, each held by one reference.
class XQParticleTraceManager
{
public:
    XQParticleTraceManager() = default;
    /// Releases every group.
    virtual ~XQParticleTraceManager();
    XQParticleTraceManager(const XQParticleTraceManager&) = delete;
    XQParticleTraceManager& operator=(const XQParticleTraceManager&) = delete;

    /// References and appends the group; no ID or duplicate test.
    void AddGroup(XQParticleTraceGroup* group);
    /// Releases the group at the index and closes the gap; an invalid index changes nothing (asserted).
    void RemoveGroup(int index);
    void RemoveAllGroups();
    int GetNumGroups() const { return m_groups.GetSize(); }
    /// The group at the index, or null for an invalid index (asserted).
    XQParticleTraceGroup* GetGroup(int index);
    const XQParticleTraceGroup* GetGroup(int index) const;
    /// Index of that very group, or -1.
    int GetGroupIndex(const XQParticleTraceGroup* group) const;
    /// Index of the first group with the ID, or -1.
    int GetGroupIndex(int id) const;

    /// Build a spatial element search tree for every part before tracing (default true).
    void SetUseSearchTree(bool use) { m_useSearchTree = use; }
    bool GetUseSearchTree() const { return m_useSearchTree; }

    /// True when a group maps the scalar result.
    bool IsScalarResultReferenced(const XQResultID& id) const;
    /// Sum of the groups' seed counts.
    int GetTotalNumTraces() const;
    /// One more than the largest group ID (from -1), so 0 without groups.
    int GetUnusedGroupID() const;
    /// Fills the array with the mapped scalar results and, with the flag, the methods' scalar results,
    /// each once; the count.
    int GetAllReferencedScalarIDs(XQResultIDArray* ids, bool includeMethodIDs) const;
    /// Fills the array with the velocity results and the methods' vector results, each once; the count.
    int GetAllReferencedVectorIDs(XQResultIDArray* ids) const;

private:
    XQOArray<XQParticleTraceGroup*, XQParticleTraceGroup*> m_groups;
    bool m_useSearchTree = true;
};

#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Vec3d.h"
#include "OrvUnstructGrid/ParticleTraceData.h"

#include <cstddef>
#include <vector>

namespace orv {

class Color3f;

namespace ug {

class ParticleTraceGroupPrivate;
class UnstructGridModelPrivate;

// A group of particle traces of a grid model: from every seed point a trace follows the field of a
// vector result, forward and/or backward in time, optionally coloured by a scalar result. The group is
// computed per frame once it is added to a model; a model shows the traces stored in its file through
// the groups it marks as precomputed. The settings act on the shown group: a change is recomputed at
// the model's next update.
class ParticleTraceGroup : public RefCountedObject
{
public:
    // Display library draw types: CYLINDERS 1, SPHERES 2, RIBBONS 3, COMETS 4, LINES 0, ARROWS 5.
    // Property texts "cylinders", "spheres", "ribbons", "comets", "lines" (ARROWS has none). SPHERES,
    // COMETS and ARROWS need shader programs and are drawn as lines without them.
    enum VisualizationStyle : int
    {
        CYLINDERS = 0,
        SPHERES = 1,
        RIBBONS = 2,
        COMETS = 3,
        LINES = 4,
        ARROWS = 5
    };
    // Property texts "absolute" (model units) and "relative" (relative to the model extent).
    enum ScaleMode : int
    {
        ABSOLUTE = 0,
        RELATIVE = 1
    };

    // A new group in no model: visible, CYLINDERS, white, radius 1.0 RELATIVE, ribbon width 2.0 and
    // thickness 0.1667, comet and arrow length 0.1, 100 pulses, forward and backward, 5000 points,
    // extrapolation ratio 0.2, no seed points, no vector and no map scalar result.
    ParticleTraceGroup();
    ~ParticleTraceGroup() override;

    // Shows the traces; true by default.
    bool visible() const;
    void setVisible(bool visible);

    // The vector result the particles follow; -1 (none) by default.
    int vectorResultId() const;
    void setVectorResultId(int resultId);
    // The scalar result that colours the traces; -1 (none) by default.
    int mapScalarResultId() const;
    void setMapScalarResultId(int resultId);

    // Trace forward and backward in time; both true by default.
    bool computeForward() const;
    void setComputeForward(bool forward);
    bool computeBackward() const;
    void setComputeBackward(bool backward);
    // Limit of points per trace; 5000 by default.
    int maximumNumberOfPointsToCompute() const;
    void setMaximumNumberOfPointsToCompute(int count);
    // Length ratio for extrapolating a trace beyond the part; 0 switches extrapolation off. 0.2 by default.
    double extrapolateRatioLength() const;
    void setExtrapolateRatioLength(double ratio);

    // One trace per seed point; none by default.
    // In a model, the seed points, the limit of points and the directions draw from the model's work account: a
    // change beyond what it leaves is refused with an error, and the group keeps its settings.
    std::vector<Vec3d> seedPoints() const;
    void setSeedPoints(const std::vector<Vec3d>& seedPoints);

    // CYLINDERS by default; a value outside the enumeration is stored as LINES.
    VisualizationStyle visualizationStyle() const;
    void setVisualizationStyle(VisualizationStyle style);
    // Trace colour, stored as three bytes; white by default. An invalid colour fails an assertion.
    Color3f color() const;
    void setColor(const Color3f& color);

    // Radius of cylinders, spheres and similar primitives: 1.0 RELATIVE by default.
    ScaleMode scaleMode() const;
    double scaleFactor() const;
    void set3DPrimitiveRadius(ScaleMode mode, double factor);
    // Ribbon width and thickness, relative; 2.0 and 0.1667 by default.
    double ribbonRelativeWidth() const;
    void setRibbonRelativeWidth(double width);
    double ribbonRelativeThickness() const;
    void setRibbonRelativeThickness(double thickness);
    // Lengths of comets and arrows; 0.1 each by default.
    double cometLength() const;
    void setCometLength(double length);
    double arrowLength() const;
    void setArrowLength(double length);
    // Number of pulses of spheres, comets and arrows; 100 by default.
    double pointSamplingNumberOfPulses() const;
    void setPointSamplingNumberOfPulses(double pulses);

    // The group shows traces stored in the result file.
    bool isPrecomputed() const;

    // Time range of all particle traces (of every group) of a frame of the model: 1e300 and -1e300 for a
    // frame without traces, the largest double for a group in no model or a frame the model does not have.
    double minimumTraceTime(size_t frameIndex) const;
    double maximumTraceTime(size_t frameIndex) const;

    // The traces of this group in a frame of its model, one record per seed point that gave points.
    // The group must be in a model, the frame must exist and traces must not be null (assertions);
    // false, traces unchanged, when one of them fails.
    bool traceData(size_t frameIndex, std::vector<ParticleTraceData>* traces) const;
    // Replaces this group's traces in a frame by the given ones: the seed points become the traces'
    // first positions and the traces are kept as given, never recomputed. Every trace needs a position,
    // and its time stamps and scalar values, when given, one per position. False, with an error logged
    // and nothing changed, when a trace or the preconditions of traceData fail.
    bool setTraceData(size_t frameIndex, const std::vector<ParticleTraceData>& traces);

    ParticleTraceGroupPrivate* internal_private();
    const ParticleTraceGroupPrivate* internal_private() const;

private:
    friend class UnstructGridModelPrivate;
    internal::PimplPointerHolder<ParticleTraceGroupPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv

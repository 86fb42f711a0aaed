#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceExtruder.h"

class XQColorLegend;
class XQFrameSet;
class XQParticleTraceAttributes;

namespace zrf {
class Effect;
class ModelBasicList;
class Part;
} // namespace zrf

/// Radius of the 3D trace primitives: the attributes' radius, or with the relative flag that radius times
/// 0.6 % of the largest extent of the frame set's box over all frames (the plain radius without a box).
float XQVizPTCompute3DPrimitiveRadius(const XQParticleTraceAttributes& attr, const XQFrameSet& frameSet);

/// Sample times of a point-sample trace: the first not before the trace's start, the period and the last
/// allowed time. Valid only for a finite, positive period and finite window ends; the count is bounded by
/// MAX_SAMPLES.
struct XQVizPTSampleWindow
{
    /// Most samples drawn per trace and call.
    static constexpr int MAX_SAMPLES = 100000;

    double start = 0.0;
    double period = 0.0;
    double end = 0.0;
    /// Number of sample times from start to end (0 when none or invalid).
    int count = 0;

    /// Adjusts the window to the trace's time range; count stays 0 for an unusable window.
    static XQVizPTSampleWindow Make(const XQParticleTraceData& trace, double start, double period, double end);
};

/// A trace drawn from its first point up to a display time.
class XQVizIncrementalParticleTrace
{
public:
    virtual ~XQVizIncrementalParticleTrace() = default;
    /// Narrows the drawn part to the trace up to the time and adds it to the list.
    virtual void GetZrfPartsUpToTime(double time, zrf::ModelBasicList* list) = 0;
};

/// A trace as a line strip; the whole strip is built once and a time only narrows its index scope.
class XQVizIncrementalParticleTraceLine : public XQVizIncrementalParticleTrace
{
public:
    explicit XQVizIncrementalParticleTraceLine(XQParticleTraceData* pTraceData);
    ~XQVizIncrementalParticleTraceLine() override;

    /// Builds the line part (none for fewer than two points); true.
    bool Create(const XQParticleTraceAttributes& attr, const XQFrameSet& frameSet, const XQColorLegend* legend);
    void GetZrfPartsUpToTime(double time, zrf::ModelBasicList* list) override;

    zrf::Part* part() const { return m_part.p(); }

private:
    zrf::ref<XQParticleTraceData> m_pTraceData;
    zrf::ref<zrf::Part> m_part;
};

/// A trace as an extruded cylinder or ribbon growing with the display time.
class XQVizIncrementalParticleTraceExtruded : public XQVizIncrementalParticleTrace
{
public:
    explicit XQVizIncrementalParticleTraceExtruded(XQParticleTraceData* pTraceData);
    ~XQVizIncrementalParticleTraceExtruded() override;

    /// Builds the extrusion and its part; false when the extrusion fails.
    bool Create(const XQParticleTraceAttributes& attr, const XQFrameSet& frameSet, const XQColorLegend* legend);
    void GetZrfPartsUpToTime(double time, zrf::ModelBasicList* list) override;

    zrf::Part* part() const { return m_part.p(); }
    const XQParticleTraceExtruder* extruder() const { return m_extruder.p(); }

private:
    zrf::ref<XQParticleTraceData> m_pTraceData;
    zrf::ref<XQParticleTraceExtruder> m_extruder;
    zrf::ref<zrf::Part> m_part;
};

/// A trace drawn as glyphs at sample times spaced by a period.
class XQVizPointSampleParticleTrace
{
public:
    virtual ~XQVizPointSampleParticleTrace() = default;
    /// Samples the trace from start to end every period and adds the part of the glyphs to the list.
    virtual void GetZrfPartsPointSample(double start, double period, double end, zrf::ModelBasicList* list) = 0;
};

/// Samples drawn as point sprites of the 3D primitive radius, sized by distance in the vertex program.
class XQVizPointSampleParticleTraceSpheres : public XQVizPointSampleParticleTrace
{
public:
    explicit XQVizPointSampleParticleTraceSpheres(XQParticleTraceData* pTraceData);
    ~XQVizPointSampleParticleTraceSpheres() override;

    /// Builds the part and its effect; true.
    bool Create(const XQParticleTraceAttributes& attr, const XQFrameSet& frameSet, const XQColorLegend* legend);
    void GetZrfPartsPointSample(double start, double period, double end, zrf::ModelBasicList* list) override;

    zrf::Part* part() const { return m_part.p(); }

private:
    zrf::ref<XQParticleTraceData> m_pTraceData;
    const XQColorLegend* m_legend = nullptr;
    zrf::ref<zrf::Part> m_part;
};

/// Comets and arrows: at every sample time one screen-facing triangle strip running from the sampled
/// position back along the trace over the glyph length. The strip arrays are members refilled per call.
class XQVizPointSampleParticleTraceGlyphs : public XQVizPointSampleParticleTrace
{
public:
    ~XQVizPointSampleParticleTraceGlyphs() override;

    /// Prepares the glyph length (a fraction of the time range), forward vectors, legend and effect; true.
    bool Create(const XQParticleTraceAttributes& attr, const XQRealRange& timeRange, const XQFrameSet& frameSet,
                const XQColorLegend* legend);
    void GetZrfPartsPointSample(double start, double period, double end, zrf::ModelBasicList* list) override;

    /// The per-point forward vectors: normalised sums of the neighbouring segment directions.
    void ComputeForwardVectorArray();
    /// Creates the missing strip arrays and empties them; the texture coordinates only while a legend is set.
    void CreateResetDrawableArrays();
    /// Position, forward vector and texture coordinate at a time; false outside the trace's times.
    bool ComputeInterpolatedVertexAttributes(double t, zrf::Vector3<float>* position, zrf::Vector3<float>* forward,
                                             zrf::Vector2<float>* texCoord) const;
    /// Appends the strip of the glyph whose head is at t; false (nothing appended) outside the trace.
    /// alphaFactors may be null (arrows).
    bool ExtractVertexAttributeArrays(double t, zrf::Array<zrf::Vector3<float>>* vertices,
                                      zrf::Array<zrf::Vector3<float>>* fwdVectors, zrf::Array<float>* alphaFactors,
                                      zrf::Array<zrf::Vector2<float>>* textureCoords) const;
    /// Appends (-1, 1), (1, 1) for the first spine point and (-1, 0), (1, 0) for every further one.
    static void CreateCircleFactorArray(unsigned int spinePointCount, zrf::Array<zrf::Vector2<float>>* circleFactors);

    double length() const { return m_length; }
    const zrf::Array<zrf::Vector3<float>>* forwardVectors() const { return m_fwdVectors.p(); }
    zrf::Part* lastPart() const { return m_lastPart.p(); }
    zrf::Effect* effect() const { return m_effect.p(); }

protected:
    XQVizPointSampleParticleTraceGlyphs(XQParticleTraceData* pTraceData, bool comets);

    zrf::ref<XQParticleTraceData> m_pTraceData;
    zrf::ref<zrf::Array<zrf::Vector3<float>>> m_fwdVectors;
    double m_length = 0.0;
    const XQColorLegend* m_legend = nullptr;
    zrf::ref<zrf::Effect> m_effect;
    zrf::ref<zrf::Array<zrf::Vector3<float>>> m_vertices;
    zrf::ref<zrf::Array<zrf::Vector3<float>>> m_vertexFwdVectors;
    zrf::ref<zrf::Array<float>> m_alphaFactors;
    zrf::ref<zrf::Array<zrf::Vector2<float>>> m_circleFactors;
    zrf::ref<zrf::Array<zrf::Vector2<float>>> m_textureCoords;
    zrf::ref<zrf::Part> m_lastPart;

private:
    const bool m_comets;
};

/// Comets: a shaded tube with a round head fading from the head (alpha 0.9) to the tail (alpha 0).
class XQVizPointSampleParticleTraceComets : public XQVizPointSampleParticleTraceGlyphs
{
public:
    explicit XQVizPointSampleParticleTraceComets(XQParticleTraceData* pTraceData)
        : XQVizPointSampleParticleTraceGlyphs(pTraceData, true)
    {
    }

    bool ExtractVertexAttributeArraysForComet(double t, zrf::Array<zrf::Vector3<float>>* vertices,
                                              zrf::Array<zrf::Vector3<float>>* fwdVectors,
                                              zrf::Array<float>* alphaFactors,
                                              zrf::Array<zrf::Vector2<float>>* textureCoords) const
    {
        return ExtractVertexAttributeArrays(t, vertices, fwdVectors, alphaFactors, textureCoords);
    }
    const zrf::Array<float>* alphaFactors() const { return m_alphaFactors.p(); }
};

/// Arrows: an opaque shaded shaft with a triangular head.
class XQVizPointSampleParticleTraceArrows : public XQVizPointSampleParticleTraceGlyphs
{
public:
    explicit XQVizPointSampleParticleTraceArrows(XQParticleTraceData* pTraceData)
        : XQVizPointSampleParticleTraceGlyphs(pTraceData, false)
    {
    }

    bool ExtractVertexAttributeArraysForArrow(double t, zrf::Array<zrf::Vector3<float>>* vertices,
                                              zrf::Array<zrf::Vector3<float>>* fwdVectors,
                                              zrf::Array<zrf::Vector2<float>>* textureCoords) const
    {
        return ExtractVertexAttributeArrays(t, vertices, fwdVectors, nullptr, textureCoords);
    }
};

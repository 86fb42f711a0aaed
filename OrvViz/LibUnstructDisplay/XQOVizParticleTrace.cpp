/*
 * Turns one particle trace into render parts for a given time, in two ways. The incremental
 * classes build the whole geometry once in Create, and their GetZrfPartsUpToTime narrows what is
 * drawn to the trace points reached so far. The point-sample classes prepare only effects and
 * per-trace data in Create, and build new geometry on each GetZrfPartsPointSample call from the
 * sample times that XQVizPTSampleWindow::Make yields. Create has to run first, because the getters
 * add nothing to the list while the part or effect it sets is null. Shared helpers map a time to a
 * pair of trace steps and a weight, and choose between legend fringes and a single colour.
 */
#include "LibUnstructDisplay/XQOVizParticleTrace.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfColor4f.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfPrimitiveSetDirect.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfPrimitiveSetIndexedUIntScoped.h"
#include "LibRender/zrfPrimitiveSetIndexedUShortScoped.h"
#include "LibRender/zrfRenderStateBlending.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStatePoint.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfVertexBundle.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOZrfEffectFactory.h"
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

#include <algorithm>
#include <cmath>

namespace XQVizPTDetail {

// Alpha at the head of a comet; it falls linearly with time to zero at m_length behind the head.
constexpr float HEAD_ALPHA = 0.9f;
// Given to arrows as well as comets: both are blended and write no depth, so their place in the
// drawing order affects the picture.
constexpr int COMET_PRIORITY = 300000;

// Fringes apply with a legend, mapped scalars on the trace and the fringes flag.
const XQColorLegend* FringeLegend(const XQParticleTraceAttributes& attr, const XQParticleTraceData& trace,
                                  const XQColorLegend* legend)
{
    // The Create methods branch on the returned pointer alone: null selects the single-colour
    // effect, so map scalars are not looked up on a trace that has none.
    return legend && trace.HasMapScalars() && attr.GetFringes() ? legend : nullptr;
}

zrf::Color4f OpaqueColor(const XQParticleTraceAttributes& attr)
{
    const XQRGBColor rgb(attr.GetColor());
    return zrf::Color4f(rgb.r, rgb.g, rgb.b, 1.0f);
}

// The step holding t, the interpolation partner and the weight; false outside the trace's times.
bool InterpolationStep(const XQParticleTraceData& trace, double t, int* step, int* next, double* weight)
{
    // Without times there is no step to look up, so the outputs stay untouched and the caller has
    // to skip the sample.
    if (!trace.GetTimeArray()) {
        return false;
    }
    const int s = trace.FindStepFromTime(t);
    if (s < 0) {
        return false;
    }
    // At the last point the partner is the point itself, which avoids reading past the end; t1 -
    // t0 is then zero and the weight 0.
    const int s1 = std::min(s + 1, trace.GetNumPoints() - 1);
    // With point times 2 and 4, t = 2.5 gives the weight 0.25. Two points with the same time would
    // divide by zero, so they also get the weight 0.
    const double t0 = trace.GetTimeValue(s);
    const double t1 = trace.GetTimeValue(s1);
    *step = s;
    *next = s1;
    *weight = t1 - t0 > 0.0 ? (t - t0) / (t1 - t0) : 0.0;
    return true;
}

// Blends in double and narrows to float last, so precision is lost once per component and not in
// each product.
zrf::Vec3f InterpolatedPosition(const XQParticleTraceData& trace, int s, int s1, double w)
{
    const XQVector& p0 = trace.GetPosition(s);
    const XQVector& p1 = trace.GetPosition(s1);
    return zrf::Vec3f(static_cast<float>(p0.x * (1.0 - w) + p1.x * w), static_cast<float>(p0.y * (1.0 - w) + p1.y * w),
                      static_cast<float>(p0.z * (1.0 - w) + p1.z * w));
}

zrf::Vec3f ToVec3f(const XQVector& v)
{
    return zrf::Vec3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

// Grows the capacity geometrically so that extra more entries fit.
template <class T>
void ReserveMore(zrf::Array<T>* array, size_t extra)
{
    // With 100 entries in a full array of capacity 100, one extra entry reserves 200 and 150 extra
    // entries reserve 250. Doubling keeps a long run of single adds from reallocating each time.
    const size_t needed = array->size() + extra;
    if (array->capacity() < needed) {
        array->reserve(std::max(needed, array->capacity() * 2));
    }
}

template <class T>
void AddGrowing(zrf::Array<T>* array, const T& value)
{
    ReserveMore(array, 1);
    array->add(value);
}

// An empty array for a new strip: the existing one unless an earlier drawable still holds it.
template <class T>
void ResetArray(zrf::ref<zrf::Array<T>>* array)
{
    // A part handed out earlier may still draw from this array, so clearing it would empty that
    // part's geometry. A count of one means only the caller's reference is left and the array can
    // be reused.
    if (array->isNull() || (*array)->refCount() > 1) {
        *array = new zrf::Array<T>;
    } else {
        (*array)->clear();
    }
}

// Adds the part to the list when its box is valid.
void AddIfBoxValid(zrf::Part* part, zrf::ModelBasicList* list)
{
    // Either pointer may be null. The box tested is the one from the last updateBoundingBox call,
    // so a caller that replaces the drawable has to update the box first.
    if (part && list && part->boundingBox().isValid()) {
        list->addPart(part);
    }
}

} // namespace XQVizPTDetail

// The attribute is either an absolute length or a factor on 0.6 percent of the model's largest
// extent: a value of 2 with an extent of 50 gives 2 * 50 * 0.006 = 0.6. If no valid box is
// available, the value is used as an absolute length even in relative mode.
float XQVizPTCompute3DPrimitiveRadius(const XQParticleTraceAttributes& attr, const XQFrameSet& frameSet)
{
    float radius = static_cast<float>(attr.Get3DPrimitiveRadius());
    if (attr.Get3DPrimitiveRadiusRelativeToModelExtent()) {
        XQBox box;
        // Without frames or a user box the frame set reports no box, whatever the box's corners hold.
        if (frameSet.GetBoundingBox(&box, false, true, false) && box.IsValid()) {
            radius = radius * (static_cast<float>(box.LargestExtent()) * 0.006f);
        }
    }
    return radius;
}

// Moves the start by whole periods into the trace's time range, clips the end to it and counts the
// samples. For start 0, period 2, end 10 and a range of 3 to 8, the start becomes 4, the end 8 and
// the count 3, for the times 4, 6 and 8. Each early return hands back the window as constructed,
// which callers recognise by its count.
XQVizPTSampleWindow XQVizPTSampleWindow::Make(const XQParticleTraceData& trace, double start, double period, double end)
{
    XQVizPTSampleWindow window;
    // The range test is written as a negated "<=" so that a NaN limit is rejected together with an
    // empty range, where the minimum exceeds the maximum.
    const XQRealMinMax& range = trace.GetTimeRange();
    // A period of zero, below zero or not a number would never advance; nothing is drawn then.
    if (!trace.GetTimeArray() || !(range.GetMin() <= range.GetMax()) || !std::isfinite(period) || period <= 0.0 ||
        std::isnan(start) || std::isnan(end)) {
        return window;
    }
    // Adding whole periods keeps the samples in phase with the requested start; jumping to the
    // range minimum would shift all of them.
    if (range.GetMin() > start) {
        // A tiny period or an infinite start can make this quotient infinite, and the start could
        // then not be moved to a usable time.
        const double periods = std::ceil((range.GetMin() - start) / period);
        if (!std::isfinite(periods)) {
            return window;
        }
        start += periods * period;
    }
    end = std::min(end, range.GetMax());
    // Rounding up makes the count an upper bound, so loops must also test t against the end. Start
    // 4, period 3 and end 8 give a count of 3, but the third time, 10, lies past the end. A start
    // less than one period beyond the end yields minus zero, which passes the test below with a
    // count of 1, and the loop then rejects that sample.
    const double steps = std::ceil((end - start) / period);
    if (!std::isfinite(start) || !std::isfinite(steps) || steps < 0.0) {
        return window;
    }
    window.start = start;
    window.period = period;
    window.end = end;
    // The comparison is made in double before the cast, because a very large step count would not
    // fit an int. The cap also bounds the arrays that callers reserve from the count.
    window.count = steps + 1.0 >= MAX_SAMPLES ? MAX_SAMPLES : static_cast<int>(steps) + 1;
    return window;
}

// ---- Line ----

XQVizIncrementalParticleTraceLine::XQVizIncrementalParticleTraceLine(XQParticleTraceData* pTraceData)
    : m_pTraceData(pTraceData)
{
    ZRF_ASSERT(pTraceData);
}

XQVizIncrementalParticleTraceLine::~XQVizIncrementalParticleTraceLine() = default;

// Builds the whole trace as one line strip whose scope the getter shortens later. True does not
// mean there is something to draw: a trace with fewer than two points also returns true and leaves
// m_part null.
bool XQVizIncrementalParticleTraceLine::Create(const XQParticleTraceAttributes& attr, const XQFrameSet& frameSet,
                                               const XQColorLegend* legend)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(m_pTraceData.notNull(), "m_pTraceData", true);
    const XQZrfEffectFactory* effectFactory = frameSet.GetEffectFactory();
    ZRF_ASSERT_RETURN_VALUE(effectFactory, true);
    // Cleared before the point count is tested, so that repeating Create on a trace that is now
    // too short does not leave the old strip on display.
    m_part = nullptr;

    const XQParticleTraceData& trace = *m_pTraceData;
    const int count = trace.GetNumPoints();
    if (count <= 1) {
        return true;
    }

    zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
    geo->setVertexArray(XQZrfConvertApi::toVec3fArray(trace.GetPositionArray()).p());
    // Indices simply count up from 0 in trace order, so limiting the strip to its first n indices
    // shows exactly the first n points.
    zrf::ref<zrf::Array<unsigned int>> indices = new zrf::Array<unsigned int>(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        (*indices)[static_cast<size_t>(i)] = static_cast<unsigned int>(i);
    }
    zrf::ref<zrf::PrimitiveSetIndexedUIntScoped> strip = new zrf::PrimitiveSetIndexedUIntScoped(zrf::PT_LINE_STRIP);
    strip->setIndices(indices.p(), 0, static_cast<size_t>(count));
    geo->addPrimitiveSet(strip.p());
    // The conversion can put a 16-bit set in place of the strip added above, which is why
    // GetZrfPartsUpToTime fetches the set from the drawable and tests for both types.
    geo->convertFromUIntToUShort();

    const XQColorLegend* fringes = XQVizPTDetail::FringeLegend(attr, trace, legend);
    zrf::ref<zrf::Effect> effect;
    if (fringes) {
        // One coordinate per trace point, in the order of the vertices; a different count or order
        // would colour the wrong points.
        zrf::ref<zrf::Array<zrf::Vec2f>> texCoords = new zrf::Array<zrf::Vec2f>(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i) {
            (*texCoords)[static_cast<size_t>(i)] = fringes->mapToTextureCoord(trace.GetMapScalarValue(i));
        }
        geo->setTextureCoordArray(texCoords.p());
        effect = effectFactory->createScalarFringesLinesConst(fringes, 1);
    } else {
        effect = effectFactory->createNormalLinesConst(XQRGBColor(attr.GetColor()), 1);
    }

    m_part = new zrf::Part(-1, "XQVizIncrementalParticleTraceLine");
    m_part->setDrawable(geo.p());
    m_part->setEffect(effect.p());
    // Computed while the whole strip is in scope; the getter does not refresh it after shortening
    // the strip.
    m_part->updateBoundingBox();
    return true;
}

namespace XQVizPTDetail {

// The last trace point shown at the time: its step, or the last point beyond the trace's times.
int LastShownPoint(const XQParticleTraceData& trace, double time)
{
    // A time before the first point also finds no step and would give the whole trace, so callers
    // have to rule that out with BeforeTraceStart. With point times 0, 1 and 2, the time 1.4 gives
    // point 1 and the time 5 gives point 2. A trace without times is shown in full.
    const int s = trace.GetTimeArray() ? trace.FindStepFromTime(time) : -1;
    return s >= 0 ? s : trace.GetNumPoints() - 1;
}

// False for a trace without times, which lets LastShownPoint show it whole at any requested time.
bool BeforeTraceStart(const XQParticleTraceData& trace, double time)
{
    return trace.GetTimeArray() && time < trace.GetTimeRange().GetMin();
}

} // namespace XQVizPTDetail

// Shows the trace from its first point up to the last one reached, without interpolating a partial
// segment. The same part is changed and handed out on each call, so a list filled earlier also
// shows the newest time.
void XQVizIncrementalParticleTraceLine::GetZrfPartsUpToTime(double time, zrf::ModelBasicList* list)
{
    if (m_part.isNull() || XQVizPTDetail::BeforeTraceStart(*m_pTraceData, time)) {
        return;
    }
    const int count = m_pTraceData->GetNumPoints();
    XQ_ASSERT_TEXT_RETURN(count > 0, "numTracePoints > 0");
    zrf::DrawableGeo* geo = dynamic_cast<zrf::DrawableGeo*>(m_part->drawable());
    XQ_ASSERT_TEXT_RETURN(geo, "drawableGeo.notNull()");
    XQ_ASSERT_TEXT_RETURN(geo->primitiveSetCount() == 1, "drawableGeo->primitiveSetCount() == 1");

    // Adding one turns the point index into an index count: last point 3 gives 4 indices, or 3
    // segments. At point 0 a single index is left, which draws no segment.
    const size_t shown = static_cast<size_t>(XQVizPTDetail::LastShownPoint(*m_pTraceData, time)) + 1;
    zrf::PrimitiveSet* set = geo->primitiveSet(0);
    if (auto* scoped32 = dynamic_cast<zrf::PrimitiveSetIndexedUIntScoped*>(set)) {
        scoped32->setScope(0, shown);
    } else if (auto* scoped16 = dynamic_cast<zrf::PrimitiveSetIndexedUShortScoped*>(set)) {
        scoped16->setScope(0, shown);
    } else {
        ZRF_FAIL_MSG("Invalid drawable config");
        return;
    }
    XQVizPTDetail::AddIfBoxValid(m_part.p(), list);
}

// ---- Extruded ----

XQVizIncrementalParticleTraceExtruded::XQVizIncrementalParticleTraceExtruded(XQParticleTraceData* pTraceData)
    : m_pTraceData(pTraceData)
{
    ZRF_ASSERT(pTraceData);
}

XQVizIncrementalParticleTraceExtruded::~XQVizIncrementalParticleTraceExtruded() = default;

// Extrudes the whole trace once and keeps the extruder, which the getter needs to limit the
// geometry by time. False means that the extrusion failed or a requirement was not met; a trace
// with fewer than two points, or an extruder that yields no geometry, returns true with m_part
// null.
bool XQVizIncrementalParticleTraceExtruded::Create(const XQParticleTraceAttributes& attr, const XQFrameSet& frameSet,
                                                   const XQColorLegend* legend)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(m_pTraceData.notNull(), "m_pTraceData", false);
    const XQParticleTraceDrawType drawType = attr.GetDrawType();
    ZRF_ASSERT_RETURN_VALUE(drawType == XQ_PTDT_CYLINDERS || drawType == XQ_PTDT_RIBBONS, false);
    // Part and extruder are dropped together, so a part cannot remain paired with an extruder from
    // another build.
    m_part = nullptr;
    m_extruder = nullptr;

    const XQParticleTraceData& trace = *m_pTraceData;
    if (trace.GetNumPoints() <= 1) {
        return true;
    }

    const float radius = XQVizPTCompute3DPrimitiveRadius(attr, frameSet);
    m_extruder = new XQParticleTraceExtruder(m_pTraceData.p());
    const XQColorLegend* fringes = XQVizPTDetail::FringeLegend(attr, trace, legend);
    // Cylinders use the radius directly, while ribbons treat width and thickness as factors on it:
    // a radius of 0.5 and a relative width of 4 give a width of 2.
    const bool extruded =
        drawType == XQ_PTDT_CYLINDERS
            ? m_extruder->MakeCylinderExtrusion(radius, fringes)
            : m_extruder->MakeRibbonExtrusion(static_cast<float>(attr.GetRibbonRelativeWidth()) * radius,
                                              static_cast<float>(attr.GetRibbonRelativeThickness()) * radius, fringes);
    if (!extruded) {
        return false;
    }

    zrf::ref<zrf::DrawableGeo> geo = m_extruder->CreateDrawableGeo();
    if (geo.isNull()) {
        return true;
    }
    geo->setRenderMode(frameSet.GetUseVBOs() ? zrf::DrawableGeo::GPU_BUFFERS : zrf::DrawableGeo::CLIENT_MEMORY);
    geo->convertFromUIntToUShort();

    const XQZrfEffectFactory* effectFactory = frameSet.GetEffectFactory();
    ZRF_ASSERT_RETURN_VALUE(effectFactory, false);
    const XQZrfEffectOptions options;
    zrf::ref<zrf::Effect> effect = fringes ? effectFactory->createScalarFringesTrianglesConst(fringes, options)
                                           : effectFactory->createNormalTrianglesConst(XQRGBColor(attr.GetColor()),
                                                                                       0.5f, options);
    // Clipping is looked at only here, not in the getter, so an effect created while clipping was
    // inactive needs another Create to receive these uniforms.
    if (effect.notNull() && frameSet.IsAnyClippingActive()) {
        // The shared clipping uniforms are read, never changed, through the effect.
        effect->setUniformsFromUniformSet(const_cast<XQFrameSet&>(frameSet).GetSharedClippingUniformSet());
    }

    m_part = new zrf::Part(-1, "XQVizIncrementalParticleTraceExtruded");
    m_part->setDrawable(geo.p());
    m_part->setEffect(effect.p());
    m_part->updateBoundingBox();
    return true;
}

// Limits the extruded geometry to the points reached by the time. Like the line, it alters one
// part that is shared by all calls, so earlier lists change with it.
void XQVizIncrementalParticleTraceExtruded::GetZrfPartsUpToTime(double time, zrf::ModelBasicList* list)
{
    if (m_part.isNull() || XQVizPTDetail::BeforeTraceStart(*m_pTraceData, time)) {
        return;
    }
    XQ_ASSERT_TEXT_RETURN(m_pTraceData->GetNumPoints() > 0, "numTracePoints > 0");
    ZRF_ASSERT_RETURN(m_extruder.notNull());
    zrf::DrawableGeo* geo = dynamic_cast<zrf::DrawableGeo*>(m_part->drawable());
    XQ_ASSERT_TEXT_RETURN(geo, "drawableGeo.notNull()");
    const int last = XQVizPTDetail::LastShownPoint(*m_pTraceData, time);
    // Takes the index of the last point, not a count as the line's setScope does, so no one is
    // added here.
    m_extruder->UpdateDrawableGeo(0, static_cast<unsigned int>(last), geo);
    XQVizPTDetail::AddIfBoxValid(m_part.p(), list);
}

// ---- Spheres ----

XQVizPointSampleParticleTraceSpheres::XQVizPointSampleParticleTraceSpheres(XQParticleTraceData* pTraceData)
    : m_pTraceData(pTraceData)
{
    ZRF_ASSERT(pTraceData);
}

XQVizPointSampleParticleTraceSpheres::~XQVizPointSampleParticleTraceSpheres() = default;

// Prepares the effect and a part without a drawable; the getter supplies the points for each
// sampling. A single trace point is enough, as a sphere needs no direction.
bool XQVizPointSampleParticleTraceSpheres::Create(const XQParticleTraceAttributes& attr, const XQFrameSet& frameSet,
                                                  const XQColorLegend* legend)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(m_pTraceData.notNull(), "m_pTraceData", true);
    const XQZrfShaderProgramFactory* programs = frameSet.GetShaderProgramFactory();
    XQ_ASSERT_TEXT_RETURN_VALUE(programs, "shaderProgFactory", true);
    ZRF_ASSERT_RETURN_VALUE(attr.GetDrawType() == XQ_PTDT_SPHERES, true);
    m_legend = nullptr;
    m_part = nullptr;
    if (m_pTraceData->GetNumPoints() == 0) {
        return true;
    }
    // Kept as a member because the getter has to map scalars with the same legend whose texture is
    // bound to the effect here.
    m_legend = XQVizPTDetail::FringeLegend(attr, *m_pTraceData, legend);

    zrf::ref<zrf::Effect> effect = new zrf::Effect;
    if (m_legend) {
        effect->setShaderProgram(programs->fringesDistanceScaledPoints());
        effect->setRenderState(m_legend->GetLegendTextureBindings());
    } else {
        effect->setShaderProgram(programs->distanceScaledPoints());
        effect->setUniform(new zrf::UniformFloat("u_color", XQVizPTDetail::OpaqueColor(attr)));
    }
    // Point size is left to the shader program and not fixed by render state, so the radius has to
    // reach the program as the uniform set below.
    zrf::ref<zrf::RenderStatePoint> point = new zrf::RenderStatePoint(zrf::RenderStatePoint::PROGRAM_SIZE);
    point->enablePointSprite(true);
    effect->setRenderState(point.p());
    effect->setUniform(new zrf::UniformFloat("u_pointRadius", XQVizPTCompute3DPrimitiveRadius(attr, frameSet)));

    m_part = new zrf::Part(-1, "XQVizPointSampleParticleTraceSpheres");
    m_part->setEffect(effect.p());
    m_part->updateBoundingBox();
    return true;
}

// Places one point at each sample time, interpolated along the trace. The geometry is new on each
// call but is set on the same part, so a list filled earlier shows the latest samples too. If no
// sample remains, the part is not added and keeps its previous drawable.
void XQVizPointSampleParticleTraceSpheres::GetZrfPartsPointSample(double start, double period, double end,
                                                                  zrf::ModelBasicList* list)
{
    if (m_pTraceData->GetNumPoints() == 0 || m_part.isNull()) {
        return;
    }
    const XQParticleTraceData& trace = *m_pTraceData;
    const XQVizPTSampleWindow window = XQVizPTSampleWindow::Make(trace, start, period, end);
    if (window.count <= 0) {
        return;
    }
    zrf::ref<zrf::Array<zrf::Vec3f>> vertices = new zrf::Array<zrf::Vec3f>;
    vertices->reserve(static_cast<size_t>(window.count));
    // Stays null without a legend; the loop tests for that, and the drawable is then given a null
    // texture array.
    zrf::ref<zrf::Array<zrf::Vec2f>> texCoords;
    if (m_legend) {
        texCoords = new zrf::Array<zrf::Vec2f>;
        texCoords->reserve(static_cast<size_t>(window.count));
    }
    double t = window.start;
    // Both bounds are needed: the count limits the work to MAX_SAMPLES, and the time test drops a
    // last sample that rounding up placed beyond the end.
    for (int i = 0; i < window.count && t <= window.end; ++i, t += window.period) {
        int s = 0;
        int s1 = 0;
        double w = 0.0;
        // A skipped sample adds to neither array, so vertices and texture coordinates stay matched
        // by index.
        if (!XQVizPTDetail::InterpolationStep(trace, t, &s, &s1, &w)) {
            continue;
        }
        vertices->add(XQVizPTDetail::InterpolatedPosition(trace, s, s1, w));
        if (texCoords.notNull()) {
            // The scalar comes from the step's first point and is not interpolated: halfway
            // between points 3 and 4 the colour is still that of point 3, although the position
            // has moved.
            texCoords->add(m_legend->mapToTextureCoord(trace.GetMapScalarValue(s)));
        }
    }
    const size_t k = vertices->size();
    if (k == 0) {
        return;
    }
    zrf::ref<zrf::Array<unsigned int>> indices = new zrf::Array<unsigned int>(k);
    for (size_t i = 0; i < k; ++i) {
        (*indices)[i] = static_cast<unsigned int>(i);
    }
    zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->setTextureCoordArray(texCoords.p());
    geo->addPrimitiveSet(new zrf::PrimitiveSetIndexedUInt(zrf::PT_POINTS, indices.p()));
    m_part->setDrawable(geo.p());
    // Has to follow setDrawable, because AddIfBoxValid judges the part by this box.
    m_part->updateBoundingBox();
    XQVizPTDetail::AddIfBoxValid(m_part.p(), list);
}

// ---- Comets and arrows ----

XQVizPointSampleParticleTraceGlyphs::XQVizPointSampleParticleTraceGlyphs(XQParticleTraceData* pTraceData, bool comets)
    : m_pTraceData(pTraceData), m_comets(comets)
{
    ZRF_ASSERT(pTraceData);
}

XQVizPointSampleParticleTraceGlyphs::~XQVizPointSampleParticleTraceGlyphs() = default;

// Computes the per-trace data and the effect that all glyphs share; the strips are built later for
// each sample time. The attributes' draw type must agree with the kind chosen in the constructor,
// since that flag selects the shaders and the length.
bool XQVizPointSampleParticleTraceGlyphs::Create(const XQParticleTraceAttributes& attr, const XQRealRange& timeRange,
                                                 const XQFrameSet& frameSet, const XQColorLegend* legend)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(m_pTraceData.notNull(), "m_pTraceData", true);
    const XQZrfShaderProgramFactory* programs = frameSet.GetShaderProgramFactory();
    XQ_ASSERT_TEXT_RETURN_VALUE(programs, "shaderProgFactory", true);
    if (m_comets) {
        ZRF_ASSERT_RETURN_VALUE(attr.GetDrawType() == XQ_PTDT_COMETS, true);
    } else {
        ZRF_ASSERT_RETURN_VALUE(attr.GetDrawType() == XQ_PTDT_ARROWS, true);
    }
    // Everything is reset before the early return. A null m_effect is what tells the getter to
    // draw nothing, so an effect from an earlier Create must not survive.
    m_fwdVectors = nullptr;
    m_length = 0.0;
    m_legend = nullptr;
    m_effect = nullptr;
    if (m_pTraceData->GetNumPoints() <= 1) {
        return true;
    }

    // The glyph length is a time span, not a distance: a range of 0 to 20 with a relative length
    // of 0.1 gives 2 time units. On screen a glyph is therefore longer where the particle moves
    // faster.
    m_length = (timeRange.GetMax() - timeRange.GetMin()) * (m_comets ? attr.GetCometLength() : attr.GetArrowLength());
    ComputeForwardVectorArray();
    m_legend = XQVizPTDetail::FringeLegend(attr, *m_pTraceData, legend);

    zrf::ref<zrf::Effect> effect = new zrf::Effect;
    if (m_legend) {
        effect->setShaderProgram(m_comets ? programs->fringesComets() : programs->fringesArrows());
        effect->setRenderState(m_legend->GetLegendTextureBindings());
    } else {
        effect->setShaderProgram(m_comets ? programs->comets() : programs->arrows());
        effect->setUniform(new zrf::UniformFloat("u_color", XQVizPTDetail::OpaqueColor(attr)));
    }
    effect->setUniform(new zrf::UniformFloat("u_lineRadius", XQVizPTCompute3DPrimitiveRadius(attr, frameSet)));
    // Depth is tested but not written: nearer solid geometry hides the glyphs, while overlapping
    // translucent glyphs do not cut holes in each other.
    zrf::ref<zrf::RenderStateDepth> depth = new zrf::RenderStateDepth(true, zrf::RenderStateDepth::LESS, true);
    depth->enableDepthWrite(false);
    effect->setRenderState(depth.p());
    zrf::ref<zrf::RenderStateBlending> blending = new zrf::RenderStateBlending;
    blending->configureTransparencyBlending();
    effect->setRenderState(blending.p());
    m_effect = effect;
    return true;
}

// Gives each point the normalised sum of the unit directions of the segments before and after it.
// A segment along x followed by one along y gives about (0.71, 0.71, 0) at their shared point. The
// first and last points have one segment each and use its direction.
void XQVizPointSampleParticleTraceGlyphs::ComputeForwardVectorArray()
{
    const XQParticleTraceData& trace = *m_pTraceData;
    const int count = trace.GetNumPoints();
    XQ_ASSERT_TEXT_RETURN(count >= 2, "numTracePoints >= 2");
    m_fwdVectors = new zrf::Array<zrf::Vec3f>(static_cast<size_t>(count));
    zrf::Vec3f previous(0.0f, 0.0f, 0.0f);
    for (int j = 0; j < count; ++j) {
        zrf::Vec3f direction(0.0f, 0.0f, 0.0f);
        if (j < count - 1) {
            const XQVector& a = trace.GetPosition(j);
            const XQVector& b = trace.GetPosition(j + 1);
            direction = zrf::Vec3f(static_cast<float>(b.x - a.x), static_cast<float>(b.y - a.y),
                                   static_cast<float>(b.z - a.z));
            // Coinciding points have no direction and normalising would divide by zero, so such a
            // segment adds nothing to the sums at its two ends. A NaN length fails this test as
            // well.
            if (direction.length() > 0.0f) {
                direction.normalize();
            } else {
                direction = zrf::Vec3f(0.0f, 0.0f, 0.0f);
            }
        }
        zrf::Vec3f forward = j < count - 1 ? previous + direction : previous;
        // The sum is also zero where the trace turns straight back on itself, since the two unit
        // directions cancel; the point then keeps a zero vector.
        if (forward.length() > 0.0f) {
            forward.normalize();
        } else {
            forward = zrf::Vec3f(0.0f, 0.0f, 0.0f);
        }
        (*m_fwdVectors)[static_cast<size_t>(j)] = forward;
        // Stores the segment's own direction and not the averaged vector, so that each point
        // depends only on its two neighbouring segments.
        previous = direction;
    }
}

// Starts all vertex arrays at size zero together, as ExtractVertexAttributeArrays requires equal
// sizes. Arrows get no alpha array.
void XQVizPointSampleParticleTraceGlyphs::CreateResetDrawableArrays()
{
    XQVizPTDetail::ResetArray(&m_vertices);
    XQVizPTDetail::ResetArray(&m_vertexFwdVectors);
    if (m_comets) {
        XQVizPTDetail::ResetArray(&m_alphaFactors);
    }
    XQVizPTDetail::ResetArray(&m_circleFactors);
    if (m_legend) {
        XQVizPTDetail::ResetArray(&m_textureCoords);
    } else {
        // A null array makes the extraction skip texture coordinates, and drops any left from an
        // earlier Create that used a legend.
        m_textureCoords = nullptr;
    }
}

// Fills whichever outputs are not null for the time t. Outside the trace's times it returns false
// and leaves them unchanged.
bool XQVizPointSampleParticleTraceGlyphs::ComputeInterpolatedVertexAttributes(double t, zrf::Vector3<float>* position,
                                                                              zrf::Vector3<float>* forward,
                                                                              zrf::Vector2<float>* texCoord) const
{
    const XQParticleTraceData& trace = *m_pTraceData;
    int s = 0;
    int s1 = 0;
    double w = 0.0;
    if (!XQVizPTDetail::InterpolationStep(trace, t, &s, &s1, &w)) {
        return false;
    }
    if (position) {
        *position = XQVizPTDetail::InterpolatedPosition(trace, s, s1, w);
    }
    if (forward && m_fwdVectors.notNull()) {
        // The blend is not normalised again: halfway between two perpendicular unit vectors its
        // length is about 0.71.
        const float wf = static_cast<float>(w);
        *forward = (*m_fwdVectors)[static_cast<size_t>(s)] * (1.0f - wf) + (*m_fwdVectors)[static_cast<size_t>(s1)] * wf;
    }
    if (texCoord && m_legend) {
        *texCoord = m_legend->mapToTextureCoord(trace.GetMapScalarValue(s));
    }
    return true;
}

// Appends one strip that runs backwards in time from t to t - m_length. With points at times 0 to
// 3, t = 2.5 and length 2, it adds two pairs at 2.5, one each for the points at 2 and 1, and a
// tail pair at 0.5, which makes 10 vertices. It returns false without appending anything, so a
// caller can skip that sample.
bool XQVizPointSampleParticleTraceGlyphs::ExtractVertexAttributeArrays(double t, zrf::Array<zrf::Vector3<float>>* vertices,
                                                                       zrf::Array<zrf::Vector3<float>>* fwdVectors,
                                                                       zrf::Array<float>* alphaFactors,
                                                                       zrf::Array<zrf::Vector2<float>>* textureCoords) const
{
    const XQParticleTraceData& trace = *m_pTraceData;
    if (!trace.GetTimeArray() || !vertices || !fwdVectors || m_fwdVectors.isNull()) {
        return false;
    }
    // Checked before anything is appended; it also means that the head interpolation below finds
    // its step, so its result need not be tested.
    const int s = trace.FindStepFromTime(t);
    if (s < 0) {
        return false;
    }
    // All arrays are indexed by the same vertex number, so unequal sizes at the start would shift
    // the attributes of every later vertex.
    const size_t currNumVertices = vertices->size();
    ZRF_ASSERT_RETURN_VALUE(fwdVectors->size() == currNumVertices, false);
    if (alphaFactors) {
        ZRF_ASSERT_RETURN_VALUE(alphaFactors->size() == currNumVertices, false);
    }
    const bool withTexture = m_legend && textureCoords;
    if (withTexture) {
        ZRF_ASSERT_RETURN_VALUE(textureCoords->size() == currNumVertices, false);
    }
    // Upper bound in vertices: two head pairs, at most s + 1 trace points and one tail pair make s
    // + 4 pairs.
    const size_t room = 2 * (static_cast<size_t>(s) + 4);
    XQVizPTDetail::ReserveMore(vertices, room);
    XQVizPTDetail::ReserveMore(fwdVectors, room);
    if (alphaFactors) {
        XQVizPTDetail::ReserveMore(alphaFactors, room);
    }
    if (withTexture) {
        XQVizPTDetail::ReserveMore(textureCoords, room);
    }

    // Both vertices of a pair get identical values here; only the circle factors, added later by
    // the caller, tell the two sides apart.
    auto append = [&](const zrf::Vec3f& position, const zrf::Vec3f& forward, const zrf::Vec2f& texCoord, float alpha,
                      int pairs) {
        for (int i = 0; i < pairs * 2; ++i) {
            XQVizPTDetail::AddGrowing(vertices, position);
            XQVizPTDetail::AddGrowing(fwdVectors, forward);
            if (alphaFactors) {
                XQVizPTDetail::AddGrowing(alphaFactors, alpha);
            }
            if (withTexture) {
                XQVizPTDetail::AddGrowing(textureCoords, texCoord);
            }
        }
    };

    zrf::Vec3f position;
    zrf::Vec3f forward;
    zrf::Vec2f texCoord(0.0f, 0.0f);
    ComputeInterpolatedVertexAttributes(t, &position, &forward, &texCoord);
    // Two pairs at the same head position: CreateCircleFactorArray marks the first with a second
    // factor of 1 and the other with 0, so the strip can form a cap between them.
    append(position, forward, texCoord, XQVizPTDetail::HEAD_ALPHA, 2);

    const double limit = t - m_length;
    // Walks back over the points younger than the tail. With a length of zero the limit equals t
    // and no point passes, so the division by m_length below is not reached.
    for (int k = s; k >= 0 && trace.GetTimeValue(k) > limit; --k) {
        const zrf::Vec2f pointTex = m_legend ? m_legend->mapToTextureCoord(trace.GetMapScalarValue(k)) : texCoord;
        // Linear fade by age: with t = 2.5 and length 2, the point at time 2 gets 1.5 / 2 * 0.9 =
        // 0.675 and the point at time 1 gets 0.225.
        const float alpha =
            static_cast<float>((trace.GetTimeValue(k) - limit) / m_length * static_cast<double>(XQVizPTDetail::HEAD_ALPHA));
        append(XQVizPTDetail::ToVec3f(trace.GetPosition(k)), (*m_fwdVectors)[static_cast<size_t>(k)], pointTex, alpha, 1);
    }

    // Fails when the tail would lie before the trace begins; the strip then ends at the first
    // trace point with an alpha above zero. For t = 1 and length 2, the point at time 0 ends it
    // with 0.45.
    if (ComputeInterpolatedVertexAttributes(limit, &position, &forward, &texCoord)) {
        append(position, forward, texCoord, 0.0f, 1);
    }
    return true;
}

// Adds one pair per spine point: the first factor, -1 or 1, gives the side of the strip, and the
// second is 1 only for the leading pair. The count must equal the pairs just appended for the
// strip, or the factors drift from the vertices.
void XQVizPointSampleParticleTraceGlyphs::CreateCircleFactorArray(unsigned int spinePointCount,
                                                                  zrf::Array<zrf::Vector2<float>>* circleFactors)
{
    ZRF_ASSERT_RETURN(spinePointCount > 0);
    ZRF_ASSERT_RETURN(circleFactors);
    XQVizPTDetail::ReserveMore(circleFactors, 2 * static_cast<size_t>(spinePointCount));
    circleFactors->add(zrf::Vec2f(-1.0f, 1.0f));
    circleFactors->add(zrf::Vec2f(1.0f, 1.0f));
    for (unsigned int i = 1; i < spinePointCount; ++i) {
        circleFactors->add(zrf::Vec2f(-1.0f, 0.0f));
        circleFactors->add(zrf::Vec2f(1.0f, 0.0f));
    }
}

// Builds one triangle strip per sample time, all drawing from one set of arrays. Each call makes a
// new part, and ResetArray replaces arrays still in use, so parts handed out earlier keep their
// own geometry.
void XQVizPointSampleParticleTraceGlyphs::GetZrfPartsPointSample(double start, double period, double end,
                                                                 zrf::ModelBasicList* list)
{
    const XQParticleTraceData& trace = *m_pTraceData;
    if (trace.GetNumPoints() <= 1 || m_effect.isNull()) {
        return;
    }
    const XQVizPTSampleWindow window = XQVizPTSampleWindow::Make(trace, start, period, end);
    if (window.count <= 0) {
        return;
    }
    CreateResetDrawableArrays();
    zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;

    double t = window.start;
    for (int i = 0; i < window.count && t <= window.end; ++i, t += window.period) {
        // Remembered before the extraction, so that the growth of the array gives the start and
        // the length of this strip.
        const size_t first = m_vertices->size();
        if (!ExtractVertexAttributeArrays(t, m_vertices.p(), m_vertexFwdVectors.p(), m_comets ? m_alphaFactors.p() : nullptr,
                                          m_textureCoords.p())) {
            continue;
        }
        const size_t appended = m_vertices->size() - first;
        // Runs only after a successful extraction and uses half the new vertices, which keeps this
        // array the same size as the others.
        CreateCircleFactorArray(static_cast<unsigned int>(appended / 2), m_circleFactors.p());
        // Each glyph gets its own strip; one strip over all the vertices would join neighbouring
        // glyphs with stray triangles.
        zrf::ref<zrf::PrimitiveSetDirect> strip = new zrf::PrimitiveSetDirect(zrf::PT_TRIANGLE_STRIP);
        strip->setStartIndex(first);
        strip->setIndexCount(appended);
        geo->addPrimitiveSet(strip.p());
    }

    if (m_vertices->size() == 0) {
        return;
    }
    geo->setVertexArray(m_vertices.p());
    geo->setTextureCoordArray(m_textureCoords.p());
    geo->setVertexAttribute(new zrf::Vec3fVertexAttribute("a_fwdVector", m_vertexFwdVectors.p()));
    // Only comets have this array; for arrows the extraction was given null, so there is no alpha
    // to attach.
    if (m_comets) {
        geo->setVertexAttribute(new zrf::FloatVertexAttribute("a_alpha", m_alphaFactors.p()));
    }
    geo->setVertexAttribute(new zrf::Vec2fVertexAttribute("a_circleFactors", m_circleFactors.p()));

    m_lastPart = new zrf::Part(-1, m_comets ? "XQVizPointSampleParticleTraceComets" : "XQVizPointSampleParticleTraceArrows");
    m_lastPart->setEffect(m_effect.p());
    m_lastPart->setDrawable(geo.p());
    m_lastPart->setPriority(XQVizPTDetail::COMET_PRIORITY);
    m_lastPart->updateBoundingBox();
    XQVizPTDetail::AddIfBoxValid(m_lastPart.p(), list);
}

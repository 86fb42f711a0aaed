/*
 * Keeps a list of positions with one colour and size, and has them built into a framework part by
 * the function that MarkupPartLines.cpp defines for lines and points alike. Edits change the
 * private part and set m_dirty; internal_preRenderUpdatePart does the building, and
 * internal_zrfPart then hands out the result. Clipping is worked into the part during the build,
 * so a change in whether clipping data is passed shows only after another rebuild.
 */
#include "OrvVisualization/MarkupPartPoints.h"

#include "OrvVisualization/MarkupPartLines_p.h"
#include "OrvVisualization/MarkupPartPoints_p.h"
#include "OrvVisualization/MarkupShaderPrograms.h"

#include "LibRender/zrfOpenGLContext.h"

namespace orv {
namespace vis {

MarkupPartPoints::MarkupPartPoints() : m_pimpl(new MarkupPartPointsPrivate)
{
}

MarkupPartPoints::MarkupPartPoints(const Color3f& color, float pointSize, bool alwaysVisible, float eyeLiftFactor)
    : m_pimpl(new MarkupPartPointsPrivate)
{
    // No setter is needed here to request a build, because a new private part is already dirty.
    ORV_MARKUP_CHECK(color.isValid(), "color.isValid()", ORV_MARKUP_COLOR_MESSAGE);
    m_pimpl->m_color = color;
    m_pimpl->m_pointSize = pointSize;
    m_pimpl->m_alwaysVisible = alwaysVisible;
    m_pimpl->m_eyeLiftFactor = eyeLiftFactor;
}

MarkupPartPoints::~MarkupPartPoints() = default;

PtrRef<MarkupPartPoints> MarkupPartPoints::create(const Vec3d& position, const Color3f& color, float pointSize, bool alwaysVisible,
                                                float eyeLiftFactor)
{
    PtrRef<MarkupPartPoints> part = new MarkupPartPoints(color, pointSize, alwaysVisible, eyeLiftFactor);
    // Goes through add so that the bounding box is filled along with the list.
    part->add(position);
    return part;
}

PtrRef<MarkupPartPoints> MarkupPartPoints::create(const std::vector<Vec3d>& vertices, const Color3f& color, float pointSize, bool alwaysVisible,
                                                float eyeLiftFactor)
{
    PtrRef<MarkupPartPoints> part = new MarkupPartPoints(color, pointSize, alwaysVisible, eyeLiftFactor);
    part->add(vertices);
    return part;
}

Color3f MarkupPartPoints::color() const
{
    return m_pimpl->m_color;
}

void MarkupPartPoints::setColor(const Color3f& color)
{
    ORV_MARKUP_CHECK(color.isValid(), "color.isValid()", ORV_MARKUP_COLOR_MESSAGE);
    if (color == m_pimpl->m_color) return;
    m_pimpl->m_color = color;
    m_pimpl->m_dirty = true;
}

float MarkupPartPoints::pointSize() const
{
    return m_pimpl->m_pointSize;
}

void MarkupPartPoints::setPointSize(float pointSize)
{
    // The change test is left to floatChanged, while the colour and the flag are compared
    // directly. Without a change the existing framework part stays in use.
    if (!MarkupPartBuild::floatChanged(m_pimpl->m_pointSize, pointSize)) return;
    m_pimpl->m_pointSize = pointSize;
    m_pimpl->m_dirty = true;
}

bool MarkupPartPoints::alwaysVisible() const
{
    return m_pimpl->m_alwaysVisible;
}

void MarkupPartPoints::setAlwaysVisible(bool alwaysVisible)
{
    if (alwaysVisible == m_pimpl->m_alwaysVisible) return;
    m_pimpl->m_alwaysVisible = alwaysVisible;
    m_pimpl->m_dirty = true;
}

float MarkupPartPoints::eyeLiftFactor() const
{
    return m_pimpl->m_eyeLiftFactor;
}

void MarkupPartPoints::setEyeLiftFactor(float eyeLiftFactor)
{
    if (!MarkupPartBuild::floatChanged(m_pimpl->m_eyeLiftFactor, eyeLiftFactor)) return;
    m_pimpl->m_eyeLiftFactor = eyeLiftFactor;
    m_pimpl->m_dirty = true;
}

void MarkupPartPoints::add(const Vec3d& position)
{
    // List, box and flag have to change together: the box is not recomputed from the list later,
    // and without the flag the new point would wait for some other rebuild.
    m_pimpl->m_vertices.push_back(position);
    m_pimpl->m_boundingBox.add(position);
    m_pimpl->m_dirty = true;
}

void MarkupPartPoints::add(const std::vector<Vec3d>& vertices)
{
    // Unlike lines, points need no grouping, so a vector of any length is accepted. An empty one
    // adds nothing but still marks the part for rebuild.
    m_pimpl->m_vertices.insert(m_pimpl->m_vertices.end(), vertices.begin(), vertices.end());
    for (const Vec3d& vertex : vertices) m_pimpl->m_boundingBox.add(vertex);
    m_pimpl->m_dirty = true;
}

size_t MarkupPartPoints::count() const
{
    return m_pimpl->m_vertices.size();
}

void MarkupPartPoints::removeAll()
{
    m_pimpl->m_vertices.clear();
    // The box cannot shrink by adding, hence the reset. The old framework part stays in place
    // until the next update replaces it with null.
    m_pimpl->m_boundingBox.reset();
    m_pimpl->m_dirty = true;
}

const std::vector<Vec3d>& MarkupPartPoints::vertices() const
{
    // Refers to the live list, so later calls to add or removeAll change what the caller sees and
    // can invalidate iterators.
    return m_pimpl->m_vertices;
}

MarkupPart::PartType MarkupPartPoints::type() const
{
    return POINTS;
}

BoundingBox MarkupPartPoints::boundingBox() const
{
    return m_pimpl->m_boundingBox;
}

int MarkupPartPoints::priority() const
{
    return m_pimpl->m_priority;
}

void MarkupPartPoints::setPriority(int priority)
{
    // The helper gets the whole private object, as the private classes of lines and points have no
    // common base.
    MarkupPartBuild::setPriority(*m_pimpl, priority);
}

const Mat4d& MarkupPartPoints::transformation() const
{
    return m_pimpl->m_transformation;
}

void MarkupPartPoints::setTransformation(const Mat4d& transformation)
{
    MarkupPartBuild::setTransformation(*m_pimpl, transformation);
}

bool MarkupPartPoints::internal_preRenderUpdatePart(bool forceUpdate, zrf::OpenGLContext* context, MarkupClippingData* clippingData)
{
    // The order matters: a part that needs no rebuild returns false without looking at the
    // context.
    if (!MarkupPartBuild::rebuildDue(*m_pimpl, forceUpdate) || !ORV_MARKUP_CHECK(context, "context", nullptr)) return false;
    const MarkupPartPointsPrivate& d = *m_pimpl;
    // The leading true selects points, and m_pointSize takes the size slot that lines fill with
    // their width.
    const MarkupLinesOrPointsBuildData data{true, &d.m_vertices, d.m_color, d.m_pointSize, d.m_alwaysVisible, d.m_eyeLiftFactor, d.m_priority,
                                            &d.m_transformation};
    m_pimpl->m_zrfPart = buildMarkupLinesOrPointsPart(data, *context->capabilities(), clippingData);
    // Cleared only after the build, so an exception on the way leaves a pending change pending.
    m_pimpl->m_dirty = false;
    return true;
}

zrf::Part* MarkupPartPoints::internal_zrfPart()
{
    return m_pimpl->m_zrfPart.p();
}

} // namespace vis
} // namespace orv

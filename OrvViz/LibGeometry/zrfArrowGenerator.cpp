/*
 * Assembles an arrow from two primitives of GeometryUtils. generate() appends the shaft at its
 * final place, then the head at the origin, and uses the builder's vertex count before and after
 * to find the head's vertices and move them. The stored proportions are read only there, so
 * setters must be called first.
 */
#include "LibGeometry/zrfArrowGenerator.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfVector3.h"
#include "LibGeometry/zrfGeometryBuilder.h"
#include "LibGeometry/zrfGeometryUtils.h"

namespace zrf {

ArrowGenerator::ArrowGenerator()
    : m_shaftRelativeRadius(0.025f), m_headRelativeRadius(0.085f), m_headRelativeLength(0.25f), m_numSlices(20)
{
}

void ArrowGenerator::setShaftRelativeRadius(float shaftRelativeRadius)
{
    m_shaftRelativeRadius = shaftRelativeRadius;
}

void ArrowGenerator::setHeadRelativeRadius(float headRelativeRadius)
{
    m_headRelativeRadius = headRelativeRadius;
}

void ArrowGenerator::setHeadRelativeLength(float headRelativeLength)
{
    m_headRelativeLength = headRelativeLength;
}

void ArrowGenerator::setNumSlices(unsigned int numSlices)
{
    m_numSlices = numSlices;
}

void ArrowGenerator::generate(GeometryBuilder* builder)
{
    ZRF_ASSERT(builder);
    if (!builder) return;

    // With the default head length of 0.25 the shaft ends at 0.75, and the head fills the rest up
    // to 1.
    const float shaftLength = 1.0f - m_headRelativeLength;
    GeometryUtils::createObliqueCylinder(m_shaftRelativeRadius, m_shaftRelativeRadius, shaftLength, 0.0f, 0.0f,
                                         m_numSlices, true, true, false, 1, builder);

    // The head is built with its base at z = 0 and then moved onto the shaft.
    const unsigned int firstHeadVertex = builder->vertexCount();
    GeometryUtils::createCone(m_headRelativeRadius, m_headRelativeLength, m_numSlices, true, true, true, builder);
    const unsigned int end = builder->vertexCount();
    // transformVertexRange() includes its last index, hence end - 1. The test skips the move when
    // no head vertices were added.
    if (end > firstHeadVertex) {
        Mat4f translation;
        translation.translatePreMultiply(Vec3f(0.0f, 0.0f, shaftLength));
        builder->transformVertexRange(firstHeadVertex, end - 1, translation);
    }
}

} // namespace zrf

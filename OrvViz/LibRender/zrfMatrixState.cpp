/*
 * Keeps the view, projection and optional model transform of a draw call and derives their
 * products and inverses. Double-precision input is narrowed to float on entry, so the products are
 * formed in float. The view-projection product is stored and must be refreshed with the view; the
 * other products and the inverses are worked out at each call. While the model flag is off, the
 * stored model matrix is ignored.
 */
#include "LibRender/zrfMatrixState.h"

#include "LibRender/zrfCamera.h"

namespace zrf {

namespace {
// Inverse, or the zero matrix when singular.
Matrix4<float> inverseOrZero(const Matrix4<float>& m)
{
    Matrix4<float> inv = m;
    if (!inv.invert()) inv.setZero();
    return inv;
}
} // namespace

// The view-projection product reads the two float members, which works because the class declares
// both before it.
MatrixState::MatrixState(const Vector2<int>& viewportPosition, const Vector2<unsigned int>& viewportSize,
                         const Matrix4<double>& projectionMatrix, const Matrix4<double>& viewMatrix)
    : m_projectionMatrix(projectionMatrix),
      m_viewMatrix(viewMatrix),
      m_isModelMatrixSet(false),
      m_viewProjectionMatrix(m_projectionMatrix * m_viewMatrix),
      m_viewportPosition(viewportPosition),
      m_viewportSize(viewportSize),
      m_pixelHeightAtUnitDistance(0.0f),
      m_versionTick(1)
{
    computePixelHeightAtUnitDistance();
}

MatrixState::MatrixState(const Camera& camera)
    : MatrixState(Vector2<int>(camera.viewport()->x(), camera.viewport()->y()),
                  Vector2<unsigned int>(camera.viewport()->width(), camera.viewport()->height()), camera.projectionMatrix(),
                  camera.viewMatrix())
{
}

void MatrixState::setViewMatrix(const Matrix4<double>& viewMatrix)
{
    // The pixel height needs no update here, as it depends on the projection and viewport alone.
    m_viewMatrix = Matrix4<float>(viewMatrix);
    m_viewProjectionMatrix = m_projectionMatrix * m_viewMatrix;
    ++m_versionTick;
}

void MatrixState::setModelMatrix(const Matrix4<double>& modelMatrix)
{
    m_modelMatrix = Matrix4<float>(modelMatrix);
    m_isModelMatrixSet = true;
    ++m_versionTick;
}

void MatrixState::clearModelMatrix()
{
    // Clearing an unset model matrix leaves the tick alone, so whoever compares ticks sees no
    // change.
    if (!m_isModelMatrixSet) return;
    m_isModelMatrixSet = false;
    ++m_versionTick;
}

const Matrix4<float>& MatrixState::modelMatrix() const
{
    return m_isModelMatrixSet ? m_modelMatrix : Matrix4<float>::IDENTITY;
}

Matrix4<float> MatrixState::viewMatrixInverse() const
{
    return inverseOrZero(m_viewMatrix);
}

Matrix4<float> MatrixState::modelMatrixInverse() const
{
    return m_isModelMatrixSet ? inverseOrZero(m_modelMatrix) : Matrix4<float>();
}

Matrix4<float> MatrixState::modelMatrixInverseTranspose() const
{
    Matrix4<float> m = modelMatrixInverse();
    m.transpose();
    return m;
}

Matrix4<float> MatrixState::modelViewMatrix() const
{
    return m_isModelMatrixSet ? m_viewMatrix * m_modelMatrix : m_viewMatrix;
}

Matrix4<float> MatrixState::modelViewMatrixInverse() const
{
    return inverseOrZero(modelViewMatrix());
}

Matrix4<float> MatrixState::modelViewProjectionMatrix() const
{
    return m_isModelMatrixSet ? m_viewProjectionMatrix * m_modelMatrix : m_viewProjectionMatrix;
}

Matrix4<float> MatrixState::modelViewProjectionMatrixInverse() const
{
    return inverseOrZero(modelViewProjectionMatrix());
}

Matrix3<float> MatrixState::normalMatrix() const
{
    // The inverse transpose of the upper 3x3 part keeps normals perpendicular to surfaces under
    // uneven scaling: a scale of 2 along x becomes 0.5 for the normal's x.
    const Matrix4<float> mv = modelViewMatrix();
    Matrix3<float> n(mv(0, 0), mv(0, 1), mv(0, 2), mv(1, 0), mv(1, 1), mv(1, 2), mv(2, 0), mv(2, 1), mv(2, 2));
    n.invert();
    n.transpose();
    return n;
}

void MatrixState::computePixelHeightAtUnitDistance()
{
    // Projects the eye-space point (0, 1, -1), one unit up at distance 1. With p(1,1) = 2, p(3,2)
    // = -1, the other terms used 0 and a viewport 600 high, y = 2, w = 1 and h = 600 pixels, so
    // one pixel covers 1/600 unit.
    const Matrix4<float>& p = m_projectionMatrix;
    const float y = p(1, 0) * 0.0f + p(1, 1) - p(1, 2) + p(1, 3);
    const float w = p(3, 0) * 0.0f + p(3, 1) - p(3, 2) + p(3, 3);
    const float h = (y / w) * 0.5f * static_cast<float>(m_viewportSize.y());
    // A viewport of height 0 or a NaN fails this test and leaves the value at 0.
    if (h > 0.0f) m_pixelHeightAtUnitDistance = 1.0f / h;
}

} // namespace zrf

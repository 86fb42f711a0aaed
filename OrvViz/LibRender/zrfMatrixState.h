/*
 * Declares the matrix set of a draw call, fed with a fixed projection and viewport and a
 * replaceable view and model matrix. Getters returning a reference give stored matrices, while
 * those returning a matrix by value compute or copy it. Each effective change through the setters
 * raises a tick, by which a caller can tell that values taken earlier are out of date.
 */
#pragma once

#include "LibCore/zrfMatrix3.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfVector2.h"

namespace zrf {

class Camera;

// Transformation state of one draw call, in single precision as OpenGL receives it.
class MatrixState
{
public:
    explicit MatrixState(const Camera& camera);
    MatrixState(const Vector2<int>& viewportPosition, const Vector2<unsigned int>& viewportSize,
                const Matrix4<double>& projectionMatrix, const Matrix4<double>& viewMatrix);

    void setViewMatrix(const Matrix4<double>& viewMatrix);
    void setModelMatrix(const Matrix4<double>& modelMatrix);
    void clearModelMatrix();

    const Matrix4<float>& projectionMatrix() const { return m_projectionMatrix; }
    const Matrix4<float>& viewMatrix() const { return m_viewMatrix; }
    // Identity while no model matrix is set; a reference kept across a set or clear may no longer
    // be the current matrix.
    const Matrix4<float>& modelMatrix() const;
    Matrix4<float> viewMatrixInverse() const;
    Matrix4<float> modelMatrixInverse() const;
    Matrix4<float> modelMatrixInverseTranspose() const;
    Matrix4<float> modelViewMatrix() const;
    Matrix4<float> modelViewMatrixInverse() const;
    Matrix4<float> modelViewProjectionMatrix() const;
    Matrix4<float> modelViewProjectionMatrixInverse() const;
    Matrix3<float> normalMatrix() const;

    Vector2<int> viewportPosition() const { return m_viewportPosition; }
    Vector2<unsigned int> viewportSize() const { return m_viewportSize; }
    float pixelHeightAtUnitDistance() const { return m_pixelHeightAtUnitDistance; }
    // Starts at 1, so a remembered 0 differs from a fresh state.
    unsigned int versionTick() const { return m_versionTick; }

private:
    void computePixelHeightAtUnitDistance();

    Matrix4<float> m_projectionMatrix;
    Matrix4<float> m_viewMatrix;
    // Meaningful only while the flag below is true; clearing does not reset it.
    Matrix4<float> m_modelMatrix;
    bool m_isModelMatrixSet;
    // Must stay below the projection and view matrices, from which it is initialised.
    Matrix4<float> m_viewProjectionMatrix;
    Vector2<int> m_viewportPosition;
    Vector2<unsigned int> m_viewportSize;
    float m_pixelHeightAtUnitDistance;
    unsigned int m_versionTick;
};

} // namespace zrf

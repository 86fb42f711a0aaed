#include "LibRender/zrfGlyphRendering.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCharArray.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfBufferObjectManaged.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfShaderProgram.h"

#include <cmath>
#include <cstdint>

namespace zrf {
namespace glyph_rendering {

namespace {
const unsigned int kGlyphArrayBuffer = 0x8892; // GL_ARRAY_BUFFER
const unsigned int kGlyphFloat = 0x1406;       // GL_FLOAT
const unsigned int kGlyphNormalize = 0x0BA1;   // GL_NORMALIZE
const unsigned int kGlyphColorMaterial = 0x0B57;
const unsigned int kGlyphFrontAndBack = 0x0408;
const unsigned int kGlyphAmbientAndDiffuse = 0x1602;
} // namespace

void bindVec3Attribute(OpenGLContext* oglContext, unsigned int location, const BufferObjectManaged* buffer, const Array<Vector3<float>>* clientData)
{
    OpenGLFunctions* gl = oglContext->functions();
    if (buffer && buffer->isUploaded())
    {
        buffer->bindBuffer(oglContext);
        gl->glVertexAttribPointer(location, 3, kGlyphFloat, 0, 0, nullptr);
    }
    else
    {
        gl->glBindBuffer(kGlyphArrayBuffer, 0);
        gl->glVertexAttribPointer(location, 3, kGlyphFloat, 0, 0, clientData ? clientData->ptr() : nullptr);
    }
    gl->glEnableVertexAttribArray(location);
}

void finishGlyphAttributes(OpenGLContext* oglContext)
{
    oglContext->functions()->glDisableVertexAttribArray(0);
    oglContext->functions()->glDisableVertexAttribArray(2);
}

void uploadVec3Buffer(OpenGLContext* oglContext, const Array<Vector3<float>>* data, ref<BufferObjectManaged>* buffer)
{
    if ((buffer->notNull() && (*buffer)->isUploaded()) || !data || data->size() == 0) return;
    *buffer = oglContext->resourceManager()->getOrCreateManagedBufferObject(oglContext, kGlyphArrayBuffer, data->size() * sizeof(Vector3<float>), data->ptr());
}

int uniformLocation(const ShaderProgram* shaderProgram, const String& name)
{
    return shaderProgram->uniformLocation(name.toAscii().ptr());
}

void vectorMatrix(const Vector3<float>& start, const Vector3<float>& vector, float* out)
{
    const float vx = vector.x();
    const float vy = vector.y();
    const float vz = vector.z();
    const float length = std::sqrt(vx * vx + vy * vy + vz * vz);

    float r[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}; // column-major 3x3
    if (vz < 0.0f && std::fabs(vx) < 1e-10f && std::fabs(vy) < 1e-10f)
    {
        r[0] = -1.0f;
        r[8] = -1.0f;
    }
    else if (length > 0.0f)
    {
        // Unnormalised quaternion of the turn from Z to n: (h x n, n . h) with h = Z + n.
        const float nx = vx / length;
        const float ny = vy / length;
        const float nz = vz / length;
        const float hx = nx;
        const float hy = ny;
        const float hz = 1.0f + nz;
        const float x = hy * nz - hz * ny;
        const float y = hz * nx - hx * nz;
        const float z = hx * ny - hy * nx;
        const float w = nx * hx + ny * hy + nz * hz;
        const float norm = x * x + y * y + z * z + w * w;
        const float k = norm > 0.0f ? 2.0f / norm : 0.0f;
        r[0] = 1.0f - k * (y * y + z * z);
        r[1] = k * (x * y + w * z);
        r[2] = k * (x * z - w * y);
        r[3] = k * (x * y - w * z);
        r[4] = 1.0f - k * (x * x + z * z);
        r[5] = k * (y * z + w * x);
        r[6] = k * (x * z + w * y);
        r[7] = k * (y * z - w * x);
        r[8] = 1.0f - k * (x * x + y * y);
    }
    for (int col = 0; col < 3; ++col)
    {
        for (int row = 0; row < 3; ++row) out[4 * col + row] = r[3 * col + row] * length;
        out[4 * col + 3] = 0.0f;
    }
    out[12] = start.x();
    out[13] = start.y();
    out[14] = start.z();
    out[15] = 1.0f;
}

void renderCopiesFixedFunction(OpenGLContext* oglContext, const MatrixState& matrixState, DrawableGeo* glyph, size_t copyCount,
                               const std::function<void(size_t, float*)>& copyMatrix, const Array<Color3f>* colors,
                               const Color3f& singleColor, bool immediateMode)
{
    OpenGLFunctions* gl = oglContext->functions();
    OpenGLFixedFunctions* glff = gl->fixedFunctions();
    ZRF_ASSERT_RETURN(glff);

    gl->glEnable(kGlyphNormalize);
    glff->glColorMaterial(kGlyphFrontAndBack, kGlyphAmbientAndDiffuse);
    gl->glEnable(kGlyphColorMaterial);
    if (!colors) glff->glColor3fv(singleColor.ptr());

    float matrix[16];
    for (size_t i = 0; i < copyCount; ++i)
    {
        copyMatrix(i, matrix);
        glff->glPushMatrix();
        glff->glMultMatrixf(matrix);
        if (colors) glff->glColor3fv((*colors)[i].ptr());
        if (immediateMode)
            glyph->renderImmediateMode(oglContext, matrixState);
        else
            glyph->renderFixedFunction(oglContext, matrixState);
        glff->glPopMatrix();
    }
    gl->glDisable(kGlyphNormalize);
}

bool pickNearestCopy(const Ray& ray, const DrawableGeo& glyph, const BoundingBox& glyphBox, size_t copyCount,
                     const std::function<bool(size_t, Matrix4<double>*)>& copyMatrix, Vector3<double>* intersectionPoint, size_t* copyHit)
{
    double best = 1e300;
    bool anyHit = false;
    Matrix4<double> matrix;
    for (size_t i = 0; i < copyCount; ++i)
    {
        if (!copyMatrix(i, &matrix)) continue;
        if (!ray.boxIntersect(glyphBox.getTransformed(matrix))) continue;

        bool invertible = false;
        Matrix4<double> inverse = matrix.getInverted(&invertible);
        if (!invertible) inverse.setZero();
        const Ray localRay = ray.getTransformed(inverse);
        Vector3<double> localHit;
        if (!glyph.rayIntersect(localRay, &localHit, nullptr, nullptr)) continue;

        const Vector3<double> hit = localHit.getTransformedPoint(matrix);
        const double distanceSquared = (hit - ray.origin()).lengthSquared();
        if (!(distanceSquared < best)) continue;
        best = distanceSquared;
        anyHit = true;
        if (intersectionPoint) *intersectionPoint = hit;
        if (copyHit) *copyHit = i;
    }
    return anyHit;
}

} // namespace glyph_rendering
} // namespace zrf

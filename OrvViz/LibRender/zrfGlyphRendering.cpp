/*
 * Draws and picks many copies of one glyph geometry, each placed by its own 4 x 4 matrix. For
 * vectors, VectorArrays::matrix() finds the start point and vectorMatrix() turns and scales the
 * glyph's Z axis onto the vector. The shader path runs uploadGlyphBuffers(), bindGlyphForShader(),
 * drawCopiesWithUniforms() and then finishGlyphAttributes(); client arrays stand in for buffers
 * that are not uploaded. The fixed-function path multiplies the same kind of matrix onto the
 * matrix stack. Picking takes the ray into each copy's local space and compares the hits in the
 * space of the original ray.
 */
#include "LibRender/zrfGlyphRendering.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCharArray.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfBufferObjectManaged.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfHitDetailDrawableVectors.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfUniformFloat.h"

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
        // With a buffer bound, the pointer argument is a byte offset, so null means the start of
        // the buffer.
        gl->glVertexAttribPointer(location, 3, kGlyphFloat, 0, 0, nullptr);
    }
    else
    {
        // Buffer 0 must be bound here, or OpenGL would read the client address below as an offset
        // into whatever buffer was bound before.
        gl->glBindBuffer(kGlyphArrayBuffer, 0);
        gl->glVertexAttribPointer(location, 3, kGlyphFloat, 0, 0, clientData ? clientData->ptr() : nullptr);
    }
    gl->glEnableVertexAttribArray(location);
}

// Disables the two locations that bindGlyphForShader() enables: 0 for vertices and 2 for normals.
// Left enabled, they would still point at the glyph's arrays in later draws.
void finishGlyphAttributes(OpenGLContext* oglContext)
{
    oglContext->functions()->glDisableVertexAttribArray(0);
    oglContext->functions()->glDisableVertexAttribArray(2);
}

void uploadVec3Buffer(OpenGLContext* oglContext, const Array<Vector3<float>>* data, ref<BufferObjectManaged>* buffer)
{
    // An uploaded buffer is kept even if the data has changed since; drop the reference first, as
    // releaseGlyphBuffers() does, to have new data uploaded.
    if ((buffer->notNull() && (*buffer)->isUploaded()) || !data || data->size() == 0) return;
    *buffer = oglContext->resourceManager()->getOrCreateManagedBufferObject(oglContext, kGlyphArrayBuffer, data->size() * sizeof(Vector3<float>), data->ptr());
}

int uniformLocation(const ShaderProgram* shaderProgram, const String& name)
{
    return shaderProgram->uniformLocation(name.toAscii().ptr());
}

ref<DrawableGeo> makeGlyph(Array<Vector3<float>>* vertices, std::initializer_list<PrimitiveSet*> primitiveSets)
{
    ref<DrawableGeo> glyph = new DrawableGeo;
    glyph->setVertexArray(vertices);
    for (PrimitiveSet* primitiveSet : primitiveSets) glyph->addPrimitiveSet(primitiveSet);
    // Normals are derived from the faces, so the primitive sets have to be added before this.
    glyph->computeNormals();
    glyph->setRenderMode(DrawableGeo::GPU_BUFFERS);
    return glyph;
}

void uploadGlyphBuffers(OpenGLContext* oglContext, const DrawableGeo& glyph, ref<BufferObjectManaged>* vertexBuffer, ref<BufferObjectManaged>* normalBuffer)
{
    uploadVec3Buffer(oglContext, glyph.vertexArray(), vertexBuffer);
    uploadVec3Buffer(oglContext, glyph.normalArray(), normalBuffer);
}

// Clears the references so that the next uploadGlyphBuffers() uploads anew. The glyph may be null;
// the three buffer references may not.
void releaseGlyphBuffers(DrawableGeo* glyph, ref<BufferObjectManaged>* vertexBuffer, ref<BufferObjectManaged>* normalBuffer,
                         ref<BufferObjectManaged>* indexBuffer)
{
    *vertexBuffer = nullptr;
    *normalBuffer = nullptr;
    *indexBuffer = nullptr;
    if (glyph) glyph->releaseBufferObjectsGPU();
}

// Binds the arrays first and looks up the uniforms afterwards, so both attributes are already
// enabled when this returns false. The locations are written in either case and are -1 for a name
// that was not found.
bool bindGlyphForShader(OpenGLContext* oglContext, const ShaderProgram* shaderProgram, const DrawableGeo& glyph, const BufferObjectManaged* vertexBuffer,
                        const BufferObjectManaged* normalBuffer, const String& matrixUniformName, const String& colorUniformName, int* matrixLocation,
                        int* colorLocation)
{
    bindVec3Attribute(oglContext, 0, vertexBuffer, glyph.vertexArray());
    bindVec3Attribute(oglContext, 2, normalBuffer, glyph.normalArray());
    const int vectorMatrixUniformLocation = uniformLocation(shaderProgram, matrixUniformName);
    const int colorUniformLocation = uniformLocation(shaderProgram, colorUniformName);
    ZRF_ASSERT(vectorMatrixUniformLocation != -1);
    ZRF_ASSERT(colorUniformLocation != -1);
    *matrixLocation = vectorMatrixUniformLocation;
    *colorLocation = colorUniformLocation;
    return vectorMatrixUniformLocation != -1 && colorUniformLocation != -1;
}

// The shader program must be in use, since glUniform calls act on the current program. When colors
// is given it needs at least copyCount entries; otherwise singleColor is set once, before the
// loop.
void drawCopiesWithUniforms(OpenGLContext* oglContext, int matrixLocation, int colorLocation, size_t copyCount,
                            const std::function<const float*(size_t, float*)>& copyMatrix, const Array<Color3f>* colors, const Color3f& singleColor,
                            const std::function<void()>& drawCopy)
{
    OpenGLFunctions* gl = oglContext->functions();
    if (!colors) gl->glUniform3fv(colorLocation, 1, singleColor.ptr());
    float scratch[16];
    for (size_t i = 0; i < copyCount; ++i)
    {
        // copyMatrix may fill scratch and return it or return a pointer to its own storage; OpenGL
        // copies the values during the call, so the pointer need not outlive it. The 0 means no
        // transposing: the matrix is column-major already.
        gl->glUniformMatrix4fv(matrixLocation, 1, 0, copyMatrix(i, scratch));
        if (colors) gl->glUniform3fv(colorLocation, 1, (*colors)[i].ptr());
        drawCopy();
    }
}

size_t VectorArrays::count() const
{
    if (!vertices || !vectors) return 0;
    ZRF_ASSERT(vertices->size() == vectors->size());
    return vertices->size();
}

// Missing arrays or a size mismatch of vectors or colours give false, while undisplaced points of
// the wrong size are only asserted, because displacement() then ignores them. Two empty arrays
// count as drawable.
bool VectorArrays::drawable() const
{
    if (!vertices || !vectors) return false;
    ZRF_ASSERT_RETURN_VALUE(vertices->size() == vectors->size(), false);
    ZRF_ASSERT_RETURN_VALUE(!colors || colors->size() == vertices->size(), false);
    ZRF_ASSERT(!undisplacedVertices || undisplacedVertices->size() == vertices->size());
    return true;
}

// Writes *scale only when it returns true. False means that the vertices are to be used as they
// are.
bool VectorArrays::displacement(float* scale) const
{
    if (!undisplacedVertices || !displacementScale || !vertices) return false;
    // Points of another model are never read out of range; drawing asserts the mismatch.
    if (undisplacedVertices->size() != vertices->size()) return false;
    const float* value = displacementScale->floatPtr();
    if (!value || displacementScale->valueCount() == 0) return false;
    *scale = value[0];
    return true;
}

void VectorArrays::matrix(size_t index, float* out) const
{
    Vector3<float> start = (*vertices)[index];
    float scale = 0.0f;
    if (displacement(&scale))
    {
        const Vector3<float>& undisplaced = (*undisplacedVertices)[index];
        // Scale 1 gives the vertex itself and scale 0 the undisplaced point. With an undisplaced x
        // of 10, a vertex x of 12 and scale 3, the start is at 10 + 2 * 3 = 16.
        start = undisplaced + (start - undisplaced) * scale;
    }
    vectorMatrix(start, (*vectors)[index], out);
}

// Checks everything before writing, so on failure the outputs and the box keep their old values.
// The box is extended without being cleared, and by the start points only, not by the vectors'
// tips.
bool assignVectors(Array<Vector3<float>>* vertices, Array<Vector3<float>>* vectors, ref<Array<Vector3<float>>>* vertexArray,
                   ref<Array<Vector3<float>>>* vectorArray, BoundingBox* boundingBox)
{
    ZRF_ASSERT_RETURN_VALUE(vertices && vectors, false);
    ZRF_ASSERT_RETURN_VALUE(vertices->size() > 0 && vertices->size() == vectors->size(), false);
    *vertexArray = vertices;
    *vectorArray = vectors;
    boundingBox->add(*vertices);
    return true;
}

// Builds translation * rotation * uniform scale: the glyph's origin goes to start and its point
// (0, 0, 1) to start + vector, so the glyph grows in thickness as well as in length. A zero vector
// gives three zero columns, which collapse the glyph into its start point and cannot be inverted.
void vectorMatrix(const Vector3<float>& start, const Vector3<float>& vector, float* out)
{
    const float vx = vector.x();
    const float vy = vector.y();
    const float vz = vector.z();
    const float length = std::sqrt(vx * vx + vy * vy + vz * vz);

    float r[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}; // column-major 3x3
    if (vz < 0.0f && std::fabs(vx) < 1e-10f && std::fabs(vy) < 1e-10f)
    {
        // For a vector along -Z the sum h = Z + n vanishes and defines no axis, so a half turn
        // about Y is used instead.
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
        // Dividing by the squared norm here saves normalising the quaternion with a square root.
        // For the vector (2, 0, 0), h is (1, 0, 1), the quaternion has y = 1 and w = 1, norm is 2
        // and k is 1; the third column becomes (1, 0, 0), and (2, 0, 0) after scaling.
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

    // The copy matrices scale the normals too, so OpenGL has to bring them back to unit length for
    // lighting.
    gl->glEnable(kGlyphNormalize);
    // Choose the tracked material before enabling tracking; otherwise the current colour would be
    // written at once to whichever material property was selected earlier.
    glff->glColorMaterial(kGlyphFrontAndBack, kGlyphAmbientAndDiffuse);
    gl->glEnable(kGlyphColorMaterial);
    if (!colors) glff->glColor3fv(singleColor.ptr());

    float matrix[16];
    for (size_t i = 0; i < copyCount; ++i)
    {
        copyMatrix(i, matrix);
        // glMultMatrixf changes the current matrix in place, so each copy is bracketed by push and
        // pop to start from the same view instead of adding to the previous copy's matrix.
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

// Returns whether any copy is hit. Both output pointers may be null, and they are written only on
// a hit. A copy is left out when copyMatrix returns false for it.
bool pickNearestCopy(const Ray& ray, const DrawableGeo& glyph, const BoundingBox& glyphBox, size_t copyCount,
                     const std::function<bool(size_t, Matrix4<double>*)>& copyMatrix, Vector3<double>* intersectionPoint, size_t* copyHit)
{
    double best = 1e300;
    bool anyHit = false;
    Matrix4<double> matrix;
    for (size_t i = 0; i < copyCount; ++i)
    {
        if (!copyMatrix(i, &matrix)) continue;
        // The box test is a cheap rejection that spares the matrix inversion and the intersection
        // with the glyph's faces.
        if (!ray.boxIntersect(glyphBox.getTransformed(matrix))) continue;

        bool invertible = false;
        Matrix4<double> inverse = matrix.getInverted(&invertible);
        if (!invertible) inverse.setZero();
        const Ray localRay = ray.getTransformed(inverse);
        Vector3<double> localHit;
        if (!glyph.rayIntersect(localRay, &localHit, nullptr, nullptr)) continue;

        // Distances are compared after transforming back, because local ones depend on each copy's
        // scale: a local distance of 1 in a copy scaled by 4 is really 4.
        const Vector3<double> hit = localHit.getTransformedPoint(matrix);
        const double distanceSquared = (hit - ray.origin()).lengthSquared();
        // Written as a negated comparison so that a NaN distance is rejected as well; at equal
        // distances the copy with the lower index stays.
        if (!(distanceSquared < best)) continue;
        best = distanceSquared;
        anyHit = true;
        if (intersectionPoint) *intersectionPoint = hit;
        if (copyHit) *copyHit = i;
    }
    return anyHit;
}

// The vectorMatrix parameter hides the free function of that name, so the matrices come from the
// caller and can include a displaced start point.
bool pickNearestVector(const Ray& ray, const DrawableGeo& glyph, const BoundingBox& glyphBox, const Array<Vector3<float>>& vectors,
                       const std::function<void(size_t, float*)>& vectorMatrix, Vector3<double>* intersectionPoint, ref<HitDetail>* hitDetail)
{
    size_t vectorHit = 0;
    const bool hit = pickNearestCopy(
        ray, glyph, glyphBox, vectors.size(),
        [&](size_t i, Matrix4<double>* matrix) {
            // A zero vector has no extent to hit, and its matrix could not be inverted.
            if (vectors[i].isZero()) return false;
            Matrix4<float> m;
            vectorMatrix(i, m.ptr());
            *matrix = Matrix4<double>(m);
            return true;
        },
        intersectionPoint, &vectorHit);
    // The detail carries the index of the vector hit and is left untouched on a miss.
    if (hit && hitDetail) *hitDetail = new HitDetailDrawableVectors(vectorHit);
    return hit;
}

} // namespace glyph_rendering
} // namespace zrf

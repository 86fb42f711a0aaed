#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfVector3.h"

#include <cstddef>
#include <functional>
#include <initializer_list>

namespace zrf {

class BufferObjectManaged;
class DrawableGeo;
class HitDetail;
class MatrixState;
class OpenGLContext;
class PrimitiveSet;
class Ray;
class ShaderProgram;
class UniformFloat;

// Drawing and picking steps shared by the drawables that place one glyph geometry many times by a
// per-copy matrix (instanced geometry, vector arrows).
namespace glyph_rendering {

// Points the vertex attribute at 3 floats per vertex from the uploaded buffer, or from client memory
// (with the array buffer unbound), and enables it.
void bindVec3Attribute(OpenGLContext* oglContext, unsigned int location, const BufferObjectManaged* buffer, const Array<Vector3<float>>* clientData);
// Disables the vertex attributes of the glyph (locations 0 and 2).
void finishGlyphAttributes(OpenGLContext* oglContext);
// Uploads 3 floats per element through the resource manager unless already uploaded.
void uploadVec3Buffer(OpenGLContext* oglContext, const Array<Vector3<float>>* data, ref<BufferObjectManaged>* buffer);
// Location of a uniform by its (8-bit) name; -1 when the program lacks it.
int uniformLocation(const ShaderProgram* shaderProgram, const String& name);
// A glyph geometry of the vertices and the primitive sets (in order), with computed normals, drawn from
// GPU buffers.
ref<DrawableGeo> makeGlyph(Array<Vector3<float>>* vertices, std::initializer_list<PrimitiveSet*> primitiveSets);
// Uploads the glyph's vertices and normals unless already uploaded.
void uploadGlyphBuffers(OpenGLContext* oglContext, const DrawableGeo& glyph, ref<BufferObjectManaged>* vertexBuffer, ref<BufferObjectManaged>* normalBuffer);
// Drops the three glyph buffers and the glyph's own (glyph may be null).
void releaseGlyphBuffers(DrawableGeo* glyph, ref<BufferObjectManaged>* vertexBuffer, ref<BufferObjectManaged>* normalBuffer,
                         ref<BufferObjectManaged>* indexBuffer);

// Shader path set-up: binds the glyph's vertices (location 0) and normals (location 2), from the buffers
// when uploaded, and finds the matrix and colour uniforms (both asserted). False when one is missing.
bool bindGlyphForShader(OpenGLContext* oglContext, const ShaderProgram* shaderProgram, const DrawableGeo& glyph, const BufferObjectManaged* vertexBuffer,
                        const BufferObjectManaged* normalBuffer, const String& matrixUniformName, const String& colorUniformName, int* matrixLocation,
                        int* colorLocation);
// Shader path loop: the single colour once when there are no per-copy colours, then per copy its matrix
// (copyMatrix may fill the scratch 16 floats and return them, or return its own), its colour and drawCopy().
void drawCopiesWithUniforms(OpenGLContext* oglContext, int matrixLocation, int colorLocation, size_t copyCount,
                            const std::function<const float*(size_t, float*)>& copyMatrix, const Array<Color3f>* colors, const Color3f& singleColor,
                            const std::function<void()>& drawCopy);

// The arrays of a vector drawable: start points, vectors, and the optional colours, undisplaced start
// points and displacement scale.
struct VectorArrays
{
    const Array<Vector3<float>>* vertices;
    const Array<Vector3<float>>* vectors;
    const Array<Color3f>* colors;
    const Array<Vector3<float>>* undisplacedVertices;
    const UniformFloat* displacementScale;

    // 0 unless both start points and vectors are set.
    size_t count() const;
    // Start points and vectors are set and the sizes agree (mismatches asserted).
    bool drawable() const;
    // The s of start = undisplaced + s * (start - undisplaced); false unless there is one undisplaced
    // point per start point and the scale uniform has a value.
    bool displacement(float* scale) const;
    // The matrix of vector index (vectorMatrix of the displaced start point).
    void matrix(size_t index, float* out) const;
};

// Takes start points and vectors (non-null, non-empty, equal sizes) and grows the box by the points.
// False, with nothing changed, when they are refused.
bool assignVectors(Array<Vector3<float>>* vertices, Array<Vector3<float>>* vectors, ref<Array<Vector3<float>>>* vertexArray,
                   ref<Array<Vector3<float>>>* vectorArray, BoundingBox* boundingBox);

// The column-major matrix that turns +Z onto the vector by the shortest turn, scales by its length
// and moves the origin to the start point. A vector pointing down -Z (x and y below 1e-10) is a half
// turn about Y; a vector of length 0 gives a zero scale.
void vectorMatrix(const Vector3<float>& start, const Vector3<float>& vector, float* out);

// Fixed-function drawing: each copy's matrix multiplied onto the model-view matrix, coloured by its
// own colour or the single colour, drawn by the glyph's fixed-function or immediate path.
void renderCopiesFixedFunction(OpenGLContext* oglContext, const MatrixState& matrixState, DrawableGeo* glyph, size_t copyCount,
                               const std::function<void(size_t, float*)>& copyMatrix, const Array<Color3f>* colors,
                               const Color3f& singleColor, bool immediateMode);

// Nearest hit over the copies: the ray is tested against each copy's transformed glyph box first,
// then, moved into glyph coordinates by the inverse matrix (all zero when singular), against the
// glyph. Distances are compared in the incoming ray's space; at equal distance the lower copy wins.
// copyMatrix returns false for a copy that cannot be hit.
bool pickNearestCopy(const Ray& ray, const DrawableGeo& glyph, const BoundingBox& glyphBox, size_t copyCount,
                     const std::function<bool(size_t, Matrix4<double>*)>& copyMatrix, Vector3<double>* intersectionPoint, size_t* copyHit);
// pickNearestCopy over vector glyphs: vectors of length 0 are never hit; the detail names the vector.
bool pickNearestVector(const Ray& ray, const DrawableGeo& glyph, const BoundingBox& glyphBox, const Array<Vector3<float>>& vectors,
                       const std::function<void(size_t, float*)>& vectorMatrix, Vector3<double>* intersectionPoint, ref<HitDetail>* hitDetail);

} // namespace glyph_rendering
} // namespace zrf

#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfVector3.h"

#include <cstddef>
#include <functional>

namespace zrf {

class BufferObjectManaged;
class DrawableGeo;
class HitDetail;
class MatrixState;
class OpenGLContext;
class Ray;
class ShaderProgram;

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

} // namespace glyph_rendering
} // namespace zrf

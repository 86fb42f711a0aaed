/*
 * Declares the interface through which geometry is drawn with shaders, the fixed-function pipeline
 * or immediate mode. It also covers the GPU buffers' creation and release, size counts, bounds and
 * picking with a ray.
 */
#pragma once

#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfVector3.h"

#include <cstdint>

namespace zrf {

class HitDetail;
class MatrixState;
class OpenGLContext;
class Ray;
class ShaderProgram;

// Everything a render part draws.
class Drawable : public Object
{
public:
    virtual void render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState) = 0;
    virtual void renderFixedFunction(OpenGLContext* oglContext, const MatrixState& matrixState) = 0;
    virtual void renderImmediateMode(OpenGLContext* oglContext, const MatrixState& matrixState) = 0;
    virtual void createUploadBufferObjectsGPU(OpenGLContext* oglContext) = 0;
    virtual void releaseBufferObjectsGPU() = 0;
    virtual uint64_t vertexCount() const = 0;
    virtual uint64_t triangleCount() const = 0;
    virtual uint64_t faceCount() const = 0;
    virtual BoundingBox boundingBox() const = 0;
    // A const query that returns whether the ray hits; the point and the hit detail are results
    // passed back through the pointers.
    virtual bool rayIntersectCreateDetail(const Ray& ray, Vector3<double>* intersectionPoint, ref<HitDetail>* hitDetail) const = 0;
};

} // namespace zrf

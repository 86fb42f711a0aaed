#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfDrawable.h"
#include "LibRender/zrfPrimitiveSet.h"

namespace zrf {

class BufferObjectManaged;
class Camera;
class DrawableGeo;
class PrimitiveSetIndexedUShort;

// One small glyph (lines or triangles) drawn once per instance, placed by the instance's matrix and
// coloured by its own colour or one shared colour. The shader path sets the matrix and colour
// uniforms and issues one draw per instance; the fixed-function paths multiply the matrix on.
class DrawableInstancedGeometry : public Drawable
{
public:
    // Triangles, no uniform names (fixed-function paths only), white.
    DrawableInstancedGeometry();
    // primitiveType: PT_LINES or PT_TRIANGLES; the names of the mat4 and vec3 uniforms of the program.
    DrawableInstancedGeometry(PrimitiveType primitiveType, const String& matrixUniformName, const String& colorUniformName);
    ~DrawableInstancedGeometry() override;

    // A new glyph of 16-bit indices of the primitive type over the vertices; drops the GPU buffers.
    void setGlyph(Array<unsigned short>* indices, Array<Vector3<float>>* vertices);
    // One matrix per instance (shared, not copied; must not be null); recomputes the bounding box.
    void setInstanceTransformArray(Array<Matrix4<float>>* transformArr);
    // One colour per instance, or null for the single colour (shared, not copied).
    void setColors(Array<Color3f>* colors);
    void setSingleColor(const Color3f& color) { m_singleColor = color; }
    Color3f singleColor() const { return m_singleColor; }
    const Array<Matrix4<float>>* transformArray() const { return m_transformArray.p(); }
    const Array<Color3f>* colorArray() const { return m_colorArray.p(); }
    size_t instanceCount() const { return m_transformArray.notNull() ? m_transformArray->size() : 0; }
    // Box of all instances when both glyph and matrices are set.
    void updateBoundingBox();

    // Picking with every instance scaled so that one glyph unit spans one pixel of the camera.
    bool rayIntersectFixedPixelSize(const Ray& ray, const Camera& camera, Vector3<double>* intersectionPoint, ref<HitDetail>* hitDetail) const;

    void render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState) override;
    void renderFixedFunction(OpenGLContext* oglContext, const MatrixState& matrixState) override;
    void renderImmediateMode(OpenGLContext* oglContext, const MatrixState& matrixState) override;
    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override;
    void releaseBufferObjectsGPU() override;
    uint64_t vertexCount() const override;
    uint64_t triangleCount() const override;
    uint64_t faceCount() const override;
    BoundingBox boundingBox() const override { return m_boundingBox; }
    // Nearest instance hit; instances are compared by the distance of their hits from the ray's origin.
    bool rayIntersectCreateDetail(const Ray& ray, Vector3<double>* intersectionPoint, ref<HitDetail>* hitDetail) const override;

private:
    void renderFixedFunctionPaths(OpenGLContext* oglContext, const MatrixState& matrixState, bool immediateMode);
    bool pickInstances(const Ray& ray, const Matrix4<float>* scaleCamera, float pixelHeightAtUnitDistance, Vector3<double>* intersectionPoint,
                       ref<HitDetail>* hitDetail) const;

    String m_vectorMatrixUniformName;
    String m_colorUniformName;
    Color3f m_singleColor;
    ref<Array<Matrix4<float>>> m_transformArray;
    ref<Array<Color3f>> m_colorArray;
    ref<DrawableGeo> m_vectorGlyph;
    ref<PrimitiveSetIndexedUShort> m_glyphPrimitiveSet;
    BoundingBox m_boundingBox;
    PrimitiveType m_primitiveType;
    ref<BufferObjectManaged> m_vertexBuffer;
    ref<BufferObjectManaged> m_normalBuffer;
    ref<BufferObjectManaged> m_indexBuffer;
};

} // namespace zrf

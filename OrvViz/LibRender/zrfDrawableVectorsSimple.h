#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfDrawable.h"

namespace zrf {

class BufferObjectManaged;
class DrawableGeo;
class PrimitiveSetIndexedUShort;
class UniformFloat;
namespace glyph_rendering {
struct VectorArrays;
}

// Light vector arrows: a generated glyph of a shaft line and two crossed flat head triangles, and a
// cache of the arrow matrices that is refilled when the vectors, the undisplaced points or the
// displacement value change.
class DrawableVectorsSimple : public Drawable
{
public:
    // No uniform names: fixed-function and immediate paths only.
    DrawableVectorsSimple();
    // The names of the mat4 and vec3 uniforms the shader path sets.
    DrawableVectorsSimple(const String& matrixUniformName, const String& colorUniformName);
    ~DrawableVectorsSimple() override;

    // Head length and radius relative to the arrow (0.2 and 0.07) take effect at the next generate();
    // the line width (1) at the next shader draw.
    void setHeadRelativeLength(float headRelativeLength) { m_headRelativeLength = headRelativeLength; }
    void setHeadRelativeRadius(float headRelativeRadius) { m_headRelativeRadius = headRelativeRadius; }
    void setLineWidth(float lineWidth) { m_lineWidth = lineWidth; }

    // Start points and vectors (non-null, non-empty, equal sizes; shared); empties the matrix cache.
    void setVectors(Array<Vector3<float>>* vertices, Array<Vector3<float>>* vectors);
    void setColors(Array<Color3f>* colors);
    void setSingleColor(const Color3f& color) { m_singleColor = color; }
    Color3f singleColor() const { return m_singleColor; }
    // As for DrawableVectors; empties the matrix cache.
    void setUndisplacedVertices(Array<Vector3<float>>* undisplacedVertices, UniformFloat* displacementScale);
    const Array<Vector3<float>>* vertexArray() const { return m_vertexArray.p(); }
    const Array<Vector3<float>>* vectorArray() const { return m_vectorArray.p(); }
    const Array<Color3f>* colorArray() const { return m_colorArray.p(); }
    size_t vectorCount() const;
    bool intersectable() const { return m_intersectable; }
    void setIntersectable(bool intersectable) { m_intersectable = intersectable; }

    // Builds the arrow glyph from the head length and radius; drops the GPU buffers.
    void generate();
    // Fills the matrix cache, 16 floats per arrow.
    void updateVectorMatrices();
    // The generated glyph (null before generate()) and the cached matrices (empty until a draw).
    const DrawableGeo* glyph() const { return m_vectorGlyph.p(); }
    const Array<float>* vectorMatrixCache() const { return m_vectorMatArray.p(); }

    // Shader path: the line width of this drawable applies to its shafts; the previous width is put back.
    void render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState) override;
    void renderFixedFunction(OpenGLContext* oglContext, const MatrixState& matrixState) override;
    void renderImmediateMode(OpenGLContext* oglContext, const MatrixState& matrixState) override;
    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override;
    void releaseBufferObjectsGPU() override;
    uint64_t vertexCount() const override;
    uint64_t triangleCount() const override;
    uint64_t faceCount() const override;
    BoundingBox boundingBox() const override { return m_boundingBox; }
    bool rayIntersectCreateDetail(const Ray& ray, Vector3<double>* intersectionPoint, ref<HitDetail>* hitDetail) const override;

    virtual void vectorMatrix(size_t index, float* matrix) const;

private:
    glyph_rendering::VectorArrays vectorArrays() const;
    bool displacement(float* scale) const;
    // Fills the cache when it is empty or was filled for another displacement value.
    void ensureVectorMatrices();
    void renderFixedFunctionPaths(OpenGLContext* oglContext, const MatrixState& matrixState, bool immediateMode);
    void emptyMatrixCache();

    String m_vectorMatrixUniformName;
    String m_colorUniformName;
    Color3f m_singleColor;
    ref<Array<Vector3<float>>> m_vertexArray;
    ref<Array<Vector3<float>>> m_vectorArray;
    ref<Array<float>> m_vectorMatArray;
    float m_headRelativeLength;
    float m_headRelativeRadius;
    float m_lineWidth;
    ref<Array<Vector3<float>>> m_undisplacedVertexArray;
    ref<UniformFloat> m_displacementScale;
    ref<Array<Color3f>> m_colorArray;
    ref<DrawableGeo> m_vectorGlyph;
    ref<PrimitiveSetIndexedUShort> m_linePrimitiveSet;
    ref<PrimitiveSetIndexedUShort> m_trianglePrimitiveSet;
    BoundingBox m_glyphBoundingBox;
    BoundingBox m_boundingBox;
    bool m_intersectable;
    bool m_useBufferObjects;
    ref<BufferObjectManaged> m_vertexBuffer;
    ref<BufferObjectManaged> m_normalBuffer;
    ref<BufferObjectManaged> m_indexBuffer;
    // Triangle then line indices, kept while their buffer object lives: the resource manager shares
    // buffers by the address of their data.
    ref<Array<unsigned short>> m_combinedIndices;
    // Whether the cache was filled with displaced start points, and for which value.
    bool m_cachedDisplaced;
    float m_cachedDisplacement;
};

} // namespace zrf

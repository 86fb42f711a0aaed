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

// Vector results drawn as glyphs: one copy of a glyph (modelled along +Z from 0 to 1) per vector,
// placed at its start point, turned onto the vector and scaled by its length. Start points may be
// interpolated from undisplaced points by the value of a float uniform (mode-shape animation).
class DrawableVectors : public Drawable
{
public:
    // No uniform names: fixed-function and immediate paths only.
    DrawableVectors();
    // The names of the mat4 and vec3 uniforms the shader path sets.
    DrawableVectors(const String& matrixUniformName, const String& colorUniformName);
    ~DrawableVectors() override;

    // The glyph as 16-bit triangle indices over its vertices; drops the GPU buffers.
    void setGlyph(Array<unsigned short>* triangleIndices, Array<Vector3<float>>* vertices);
    // Start points and vectors (non-null, non-empty, equal sizes; shared). The bounding box grows by
    // the start points and is never reset.
    void setVectors(Array<Vector3<float>>* vertices, Array<Vector3<float>>* vectors);
    // One colour per vector, or null for the single colour.
    void setColors(Array<Color3f>* colors);
    void setSingleColor(const Color3f& color) { m_singleColor = color; }
    Color3f singleColor() const { return m_singleColor; }
    // Start points become undisplaced + s * (start - undisplaced), s the uniform's first value, when
    // both are set and there is one undisplaced point per vector.
    void setUndisplacedVertices(Array<Vector3<float>>* undisplacedVertices, UniformFloat* displacementScale);

    const Array<Vector3<float>>* vertexArray() const { return m_vertexArray.p(); }
    const Array<Vector3<float>>* vectorArray() const { return m_vectorArray.p(); }
    const Array<Color3f>* colorArray() const { return m_colorArray.p(); }
    size_t vectorCount() const;
    bool intersectable() const { return m_intersectable; }
    void setIntersectable(bool intersectable) { m_intersectable = intersectable; }

    void render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState) override;
    void renderFixedFunction(OpenGLContext* oglContext, const MatrixState& matrixState) override;
    void renderImmediateMode(OpenGLContext* oglContext, const MatrixState& matrixState) override;
    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override;
    void releaseBufferObjectsGPU() override;
    uint64_t vertexCount() const override;
    uint64_t triangleCount() const override;
    uint64_t faceCount() const override;
    // The box of the start points only, not of the glyphs.
    BoundingBox boundingBox() const override { return m_boundingBox; }
    // Nearest glyph hit of an intersectable drawable; vectors of length 0 are never hit.
    bool rayIntersectCreateDetail(const Ray& ray, Vector3<double>* intersectionPoint, ref<HitDetail>* hitDetail) const override;

    // The 16 column-major floats of the matrix of vector index.
    virtual void vectorMatrix(size_t index, float* matrix) const;

private:
    glyph_rendering::VectorArrays vectorArrays() const;
    void renderFixedFunctionPaths(OpenGLContext* oglContext, const MatrixState& matrixState, bool immediateMode);

    String m_vectorMatrixUniformName;
    String m_colorUniformName;
    Color3f m_singleColor;
    ref<Array<Vector3<float>>> m_vertexArray;
    ref<Array<Vector3<float>>> m_vectorArray;
    ref<Array<Vector3<float>>> m_undisplacedVertexArray;
    ref<UniformFloat> m_displacementScale;
    ref<Array<Color3f>> m_colorArray;
    ref<DrawableGeo> m_vectorGlyph;
    ref<PrimitiveSetIndexedUShort> m_glyphPrimitiveSet;
    BoundingBox m_glyphBoundingBox;
    BoundingBox m_boundingBox;
    bool m_intersectable;
    bool m_useBufferObjects;
    ref<BufferObjectManaged> m_vertexBuffer;
    ref<BufferObjectManaged> m_normalBuffer;
    ref<BufferObjectManaged> m_indexBuffer;
};

} // namespace zrf

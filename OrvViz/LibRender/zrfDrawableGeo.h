#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfCollection.h"
#include "LibCore/zrfColor3ub.h"
#include "LibCore/zrfVector2.h"
#include "LibRender/zrfDrawable.h"
#include "LibRender/zrfPrimitiveSet.h"
#include "LibRender/zrfVertexBundle.h"

namespace zrf {

class VertexAttribute;

// General drawable geometry: a vertex bundle and primitive sets that index into it.
class DrawableGeo : public Drawable
{
public:
    enum RenderMode
    {
        CLIENT_MEMORY = 0,
        GPU_BUFFERS = 1
    };

    DrawableGeo();
    ~DrawableGeo() override;

    void setVertexArray(const Array<Vector3<float>>* vertices);
    void setVertexArray(const Array<Vector3<float>>* vertices, const BoundingBox& boundingBox);
    void setNormalArray(const Array<Vector3<float>>* normals);
    void setTextureCoordArray(const Array<Vector2<float>>* textureCoords);
    void setColorArray(const Array<Color3ub>* colors);
    void setVertexAttribute(VertexAttribute* attribute);
    const Array<Vector3<float>>* vertexArray() const;
    const Array<Vector3<float>>* normalArray() const;
    const Array<Vector2<float>>* textureCoordArray() const;
    const VertexBundle* vertexBundle() const { return m_vertexBundle.p(); }

    void addPrimitiveSet(PrimitiveSet* primitiveSet);
    size_t primitiveSetCount() const { return m_primitiveSets.size(); }
    const PrimitiveSet* primitiveSet(size_t index) const;
    PrimitiveSet* primitiveSet(size_t index);
    void removeAllPrimitiveSets();
    void getFaceIndices(size_t faceIndex, Array<unsigned int>* indices) const;

    BoundingBox boundingBox() const override { return m_boundingBox; }
    void setBoundingBox(const BoundingBox& boundingBox) { m_boundingBox = boundingBox; }
    void recomputeBoundingBox();

    void setRenderMode(RenderMode renderMode);
    RenderMode renderMode() const { return m_renderMode; }

    void render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState) override;
    void renderFixedFunction(OpenGLContext* oglContext, const MatrixState& matrixState) override;
    void renderImmediateMode(OpenGLContext* oglContext, const MatrixState& matrixState) override;
    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override;
    void releaseBufferObjectsGPU() override;
    uint64_t vertexCount() const override;
    uint64_t triangleCount() const override;
    uint64_t faceCount() const override;
    bool rayIntersectCreateDetail(const Ray& ray, Vector3<double>* intersectionPoint, ref<HitDetail>* hitDetail) const override;

private:
    ref<VertexBundle> m_vertexBundle;
    Collection<PrimitiveSet> m_primitiveSets;
    BoundingBox m_boundingBox;
    RenderMode m_renderMode;
};

} // namespace zrf

#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfCollection.h"
#include "LibCore/zrfColor3ub.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfVector2.h"
#include "LibRender/zrfDrawable.h"
#include "LibRender/zrfPrimitiveSet.h"
#include "LibRender/zrfVertexBundle.h"

#include <vector>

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

    // Closed surface: the builder of the geometry knows that its triangles enclose their volume with every front
    // face (counter-clockwise) looking outward. Seen from outside its bounding box no back face of it shows, and
    // the render engine culls back faces where the effect says nothing about culling. Off by default; shallow
    // copies keep it, a mirroring transform() clears it.
    void setClosedSurface(bool closed) { m_closedSurface = closed; }
    bool isClosedSurface() const { return m_closedSurface; }

    void render(OpenGLContext* oglContext, ShaderProgram* shaderProgram, const MatrixState& matrixState) override;
    void renderFixedFunction(OpenGLContext* oglContext, const MatrixState& matrixState) override;
    void renderImmediateMode(OpenGLContext* oglContext, const MatrixState& matrixState) override;
    void createUploadBufferObjectsGPU(OpenGLContext* oglContext) override;
    void releaseBufferObjectsGPU() override;
    uint64_t vertexCount() const override;
    uint64_t triangleCount() const override;
    uint64_t faceCount() const override;
    // Nearest hit as a HitDetailDrawableGeo with the global face index (hitDetail may be null).
    bool rayIntersectCreateDetail(const Ray& ray, Vector3<double>* intersectionPoint, ref<HitDetail>* hitDetail) const override;

    // Picking. Faces are numbered over all primitive sets in list order; triangles are hit from both
    // sides (the normal faces the ray's origin), points and line segments only when the ray carries
    // point/line picking data. Output pointers may be null.
    // Nearest hit; an equally distant later face does not replace an earlier one. Outputs are only
    // written on a hit.
    bool rayIntersect(const Ray& ray, Vector3<double>* intersectionPoint, Vector3<double>* normal, unsigned int* faceHit) const;
    // Every hit in face order, appended to the given vectors (nothing is cleared).
    bool rayIntersectAllHits(const Ray& ray, std::vector<Vector3<double>>* points, std::vector<Vector3<double>>* normals,
                             std::vector<unsigned int>* faceIndices, std::vector<double>* distances) const;
    // Every hit in face order; replaces the contents of the arrays (emptied when nothing is hit).
    bool rayIntersect(const Ray& ray, Array<Vector3<double>>* points, Array<unsigned int>* facesHit) const;

    // The triangles of all sets as records (3, a, b, c); point and line sets add nothing.
    ref<Array<unsigned int>> toFaceList() const;
    // Replaces the primitive sets by one triangle set built from records (n, i1 .. in), n >= 3, larger
    // faces fanned from their first corner; 16-bit indices when the largest index is at most 65534.
    // Triangles naming a vertex at or beyond vertexCount() are skipped and logged, so set the vertices
    // first. Vertices and bounding box are left alone.
    void setFromFaceList(const Array<unsigned int>& faceList);
    // Vertices taken three by three (four by four as two triangles) as one 32-bit triangle set.
    void setFromTriangleVertexArray(Array<Vector3<float>>* vertices);
    void setFromQuadVertexArray(Array<Vector3<float>>* vertices);

    // Transforms the vertices as points into a new array. Normals are transformed by the inverse
    // transpose of the upper 3x3 and renormalised, unless that part is the identity or singular.
    void transform(const Matrix4<double>& transformation);
    // Per-vertex normals: the normalised sum of the unit normals of the adjacent triangles. Triangles
    // naming a vertex at or beyond vertexCount() are skipped and logged. Removes the normals without vertices.
    void computeNormals();
    // Merges vertices closer than weldDistance (kept vertices keep their position), drops unreferenced
    // vertices and every array but the vertices, and rebuilds the sets as 32-bit index sets.
    void weldVertices(double weldDistance);
    // Appends the other geometry's vertices (transformed as points when a matrix is given) and its sets
    // as 32-bit index sets. All arrays but the vertices are dropped.
    void mergeInto(const DrawableGeo& other, const Matrix4<double>* transformation);
    void mergeInto(const Collection<DrawableGeo>& geometries);
    // Narrows 32-bit index sets (plain and scoped) to 16 bits when there are at most 65534 vertices.
    // Returns the number of sets replaced.
    unsigned int convertFromUIntToUShort();
    // A geometry sharing this one's arrays and primitive sets.
    ref<DrawableGeo> shallowCopy() const;
    // out[k] = vertices[indices[k]] in double precision, k < count.
    static void getVerticesAsDouble(size_t count, const Array<Vector3<float>>* vertices, const unsigned int* indices, Vector3<double>* out);

private:
    template <typename Visitor>
    bool visitRayHits(const Ray& ray, Visitor&& visitor) const;

    ref<VertexBundle> m_vertexBundle;
    Collection<PrimitiveSet> m_primitiveSets;
    BoundingBox m_boundingBox;
    RenderMode m_renderMode;
    bool m_closedSurface = false;
};

} // namespace zrf

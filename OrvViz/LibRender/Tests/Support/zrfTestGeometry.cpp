/*
 * Supplies a minimal lit shader pair and a flat indexed grid for drawing tests. The grid is built
 * in two passes: vertices row by row, then two triangles per quad that refer to those vertices by
 * the same row-major index. The resulting geometry holds the arrays through references, so callers
 * need only keep the returned object.
 */
#include "zrfTestGeometry.h"

#include "LibCore/zrfArray.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"

namespace zrf {

const char* const kTestHeadlightVs =
    "#version 120\n"
    "attribute vec4 zrfa_vertex;\n"
    "attribute vec3 zrfa_normal;\n"
    "uniform mat4 zrfu_modelViewProjectionMatrix;\n"
    "uniform mat3 zrfu_normalMatrix;\n"
    "varying vec3 v_ecNormal;\n"
    "void main() {\n"
    "  v_ecNormal = zrfu_normalMatrix * zrfa_normal;\n"
    "  gl_Position = zrfu_modelViewProjectionMatrix * zrfa_vertex;\n"
    "}\n";
const char* const kTestHeadlightFs =
    "#version 120\n"
    "uniform vec4 u_color;\n"
    "varying vec3 v_ecNormal;\n"
    "void main() {\n"
    "  float d = max(dot(normalize(v_ecNormal), vec3(0.0, 0.0, 1.0)), 0.0);\n"
    "  gl_FragColor = vec4(u_color.rgb * d, 1.0);\n"
    "}\n";

ref<DrawableGeo> makeTestGrid(int quadsX, int quadsY, float x0, float y0, float x1, float y1, const Vector3<float>& normal)
{
    // One more vertex than quads each way, as neighbours share their edges. Both quad counts must
    // be at least 1, since the positions divide by them.
    const size_t nx = static_cast<size_t>(quadsX) + 1;
    const size_t ny = static_cast<size_t>(quadsY) + 1;
    ref<Array<Vector3<float>>> vertices = new Array<Vector3<float>>(nx * ny);
    ref<Array<Vector3<float>>> normals = new Array<Vector3<float>>(nx * ny);
    for (size_t j = 0; j < ny; ++j)
    {
        for (size_t i = 0; i < nx; ++i)
        {
            (*vertices)[j * nx + i] = Vector3<float>(x0 + (x1 - x0) * float(i) / float(quadsX), y0 + (y1 - y0) * float(j) / float(quadsY), 0.0f);
            (*normals)[j * nx + i] = normal;
        }
    }
    ref<Array<unsigned int>> indices = new Array<unsigned int>(static_cast<size_t>(quadsX) * quadsY * 6);
    size_t k = 0;
    for (size_t j = 0; j < ny - 1; ++j)
    {
        for (size_t i = 0; i < nx - 1; ++i)
        {
            // With 2 x 1 quads nx is 3, so the second quad has a = 1, b = 2, c = 4 and d = 5. The
            // order a, b, d and a, d, c runs counter-clockwise seen from +z when x1 > x0 and y1 >
            // y0.
            const unsigned int a = static_cast<unsigned int>(j * nx + i);
            const unsigned int b = a + 1;
            const unsigned int c = a + static_cast<unsigned int>(nx);
            const unsigned int d = c + 1;
            for (unsigned int v : { a, b, d, a, d, c }) (*indices)[k++] = v;
        }
    }
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(vertices.p());
    geo->setNormalArray(normals.p());
    geo->addPrimitiveSet(new PrimitiveSetIndexedUInt(PT_TRIANGLES, indices.p()));
    return geo;
}

} // namespace zrf

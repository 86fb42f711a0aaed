/*
 * Draws a small cube that turns with the main camera, together with axis arrows, labels and flat
 * buttons, and converts clicks on it into new view directions. Six faces of nine pieces each carry
 * an item, and picking a piece or button yields the item from which a direction and an up vector
 * are computed. Drawing and picking build the same local camera, so a click meets what is on the
 * screen. Geometry, programs and texture bindings are made on first use and kept. The main camera
 * is only read; applying a new view is left to the caller.
 */
#include "LibRender/zrfOverlayNavigationCube.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfMath.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfTextureImage.h"
#include "LibGeometry/zrfArrowGenerator.h"
#include "LibGeometry/zrfGeometryBuilderTriangles.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfDrawableText.h"
#include "LibRender/zrfDrawableVectors.h"
#include "LibRender/zrfFont.h"
#include "LibRender/zrfMatrixState.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfOpenGLContext.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLError.h"
#include "LibRender/zrfOpenGLFixedFunctions.h"
#include "LibRender/zrfOpenGLFunctions.h"
#include "LibRender/zrfOpenGLResourceManager.h"
#include "LibRender/zrfPrimitiveSetIndexedUShort.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStateTextureBindings.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibRender/zrfSampler.h"
#include "LibRender/zrfShaderProgram.h"
#include "LibRender/zrfShaderProgramGenerator.h"
#include "LibRender/zrfShaderSourceProvider.h"
#include "LibRender/zrfTexture.h"
#include "LibRender/zrfTexture2D_FF.h"
#include "LibRender/zrfUniformFloat.h"
#include "LibRender/zrfViewport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zrf {

namespace {

const unsigned int kNavCubeGlTexture2D = 0x0DE1; // GL_TEXTURE_2D
// The cube reaches from -0.325 to 0.325 on each axis. The arrows and the axis labels are placed
// from the same value.
const float kNavCubeHalfSize = 0.325f;
// Single-precision 0.999 widened to double, as the parallel and face-aligned tests use it.
const double kNavCubeParallelThreshold = static_cast<double>(0.999f);
// Marks a miss. Index 0 is a real piece, so it cannot serve for that.
const size_t kNavCubeNoPiece = std::numeric_limits<size_t>::max();

// Item per face (rows) and face item 1..9 (columns).
const OverlayNavigationCube::NavCubeItem kNavCubeFaceItemTable[6][9] = {
    {OverlayNavigationCube::NCI_FACE_X_POS, OverlayNavigationCube::NCI_CORNER_XP_YN_ZN, OverlayNavigationCube::NCI_EDGE_XP_ZN,
     OverlayNavigationCube::NCI_CORNER_XP_YP_ZN, OverlayNavigationCube::NCI_EDGE_XP_YP, OverlayNavigationCube::NCI_CORNER_XP_YP_ZP,
     OverlayNavigationCube::NCI_EDGE_XP_ZP, OverlayNavigationCube::NCI_CORNER_XP_YN_ZP, OverlayNavigationCube::NCI_EDGE_XP_YN},
    {OverlayNavigationCube::NCI_FACE_X_NEG, OverlayNavigationCube::NCI_CORNER_XN_YP_ZN, OverlayNavigationCube::NCI_EDGE_XN_ZN,
     OverlayNavigationCube::NCI_CORNER_XN_YN_ZN, OverlayNavigationCube::NCI_EDGE_XN_YN, OverlayNavigationCube::NCI_CORNER_XN_YN_ZP,
     OverlayNavigationCube::NCI_EDGE_XN_ZP, OverlayNavigationCube::NCI_CORNER_XN_YP_ZP, OverlayNavigationCube::NCI_EDGE_XN_YP},
    {OverlayNavigationCube::NCI_FACE_Y_POS, OverlayNavigationCube::NCI_CORNER_XP_YP_ZN, OverlayNavigationCube::NCI_EDGE_YP_ZN,
     OverlayNavigationCube::NCI_CORNER_XN_YP_ZN, OverlayNavigationCube::NCI_EDGE_XN_YP, OverlayNavigationCube::NCI_CORNER_XN_YP_ZP,
     OverlayNavigationCube::NCI_EDGE_YP_ZP, OverlayNavigationCube::NCI_CORNER_XP_YP_ZP, OverlayNavigationCube::NCI_EDGE_XP_YP},
    {OverlayNavigationCube::NCI_FACE_Y_NEG, OverlayNavigationCube::NCI_CORNER_XN_YN_ZN, OverlayNavigationCube::NCI_EDGE_YN_ZN,
     OverlayNavigationCube::NCI_CORNER_XP_YN_ZN, OverlayNavigationCube::NCI_EDGE_XP_YN, OverlayNavigationCube::NCI_CORNER_XP_YN_ZP,
     OverlayNavigationCube::NCI_EDGE_YN_ZP, OverlayNavigationCube::NCI_CORNER_XN_YN_ZP, OverlayNavigationCube::NCI_EDGE_XN_YN},
    {OverlayNavigationCube::NCI_FACE_Z_POS, OverlayNavigationCube::NCI_CORNER_XN_YN_ZP, OverlayNavigationCube::NCI_EDGE_YN_ZP,
     OverlayNavigationCube::NCI_CORNER_XP_YN_ZP, OverlayNavigationCube::NCI_EDGE_XP_ZP, OverlayNavigationCube::NCI_CORNER_XP_YP_ZP,
     OverlayNavigationCube::NCI_EDGE_YP_ZP, OverlayNavigationCube::NCI_CORNER_XN_YP_ZP, OverlayNavigationCube::NCI_EDGE_XN_ZP},
    {OverlayNavigationCube::NCI_FACE_Z_NEG, OverlayNavigationCube::NCI_CORNER_XN_YP_ZN, OverlayNavigationCube::NCI_EDGE_YP_ZN,
     OverlayNavigationCube::NCI_CORNER_XP_YP_ZN, OverlayNavigationCube::NCI_EDGE_XP_ZN, OverlayNavigationCube::NCI_CORNER_XP_YN_ZN,
     OverlayNavigationCube::NCI_EDGE_YN_ZN, OverlayNavigationCube::NCI_CORNER_XN_YN_ZN, OverlayNavigationCube::NCI_EDGE_XN_ZN},
};

// View point of the items 1 to 26 (index item - 1).
const double kNavCubeViewPoints[26][3] = {
    {-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, // corners
    {0, -1, -1},  {1, 0, -1},  {0, 1, -1}, {-1, 0, -1}, {0, -1, 1},  {1, 0, 1},  {0, 1, 1}, {-1, 0, 1}, // edges
    {-1, -1, 0},  {1, -1, 0},  {1, 1, 0},  {-1, 1, 0},                                                   // edges
    {1, 0, 0},    {-1, 0, 0},  {0, 1, 0},  {0, -1, 0}, {0, 0, 1},   {0, 0, -1}};                          // faces

// Flat button rectangles (nx from, nx to, ny from, ny to) in item coordinates -1..1, tested in order.
struct NavCubeButtonRect
{
    OverlayNavigationCube::NavCubeItem item;
    // Both ends of each range count as inside.
    float nx0, nx1, ny0, ny1;
    // Such a button is skipped unless the camera looks along an axis, the same condition under
    // which render2dItems() draws the arrows.
    bool faceAlignedOnly;
};
// The arrow rectangles repeat the extents of the arrows made in create2dGeos(). Moving an arrow
// there means moving its rectangle here, or clicks will miss it.
const NavCubeButtonRect kNavCubeButtons[] = {
    {OverlayNavigationCube::NCI_HOME, -0.97f, -0.76f, 0.76f, 1.0f, false},
    {OverlayNavigationCube::NCI_ARROW_LEFT, -0.9f, -0.7f, -0.12f, 0.12f, true},
    {OverlayNavigationCube::NCI_ARROW_RIGHT, 0.7f, 0.9f, -0.12f, 0.12f, true},
    {OverlayNavigationCube::NCI_ARROW_TOP, -0.12f, 0.12f, 0.7f, 0.9f, true},
    {OverlayNavigationCube::NCI_ARROW_BOTTOM, -0.12f, 0.12f, -0.9f, -0.7f, true},
    {OverlayNavigationCube::NCI_ROTATE_CW, 0.75f, 0.87f, 0.49f, 0.65f, true},
    {OverlayNavigationCube::NCI_ROTATE_CCW, 0.59f, 0.71f, 0.7f, 0.86f, true},
};

// Per-vertex normals averaged from the adjacent triangles (16-bit triangle indices).
ref<Array<Vec3f>> navCubeTriangleNormals(const Array<Vec3f>& vertices, const Array<unsigned short>& indices)
{
    std::vector<Vec3f> sums(vertices.size(), Vec3f(0, 0, 0));
    // Indices left over after the last full triangle are ignored.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
    {
        const Vec3f& a = vertices[indices[i]];
        const Vec3f& b = vertices[indices[i + 1]];
        const Vec3f& c = vertices[indices[i + 2]];
        // The cross product is not normalised, so its length is twice the triangle's area and
        // larger triangles weigh more in the average.
        const Vec3f n = (b - a).cross(c - a);
        sums[indices[i]] += n;
        sums[indices[i + 1]] += n;
        sums[indices[i + 2]] += n;
    }
    ref<Array<Vec3f>> normals = new Array<Vec3f>(vertices.size());
    for (size_t i = 0; i < sums.size(); ++i) (*normals)[i] = sums[i].normalized();
    return normals;
}

// Triangle geometry over the given vertices, with optional texture coordinates and computed normals.
ref<DrawableGeo> navCubeTriangleGeo(const std::vector<Vec3f>& vertices, const std::vector<unsigned short>& indices,
                                    const std::vector<Vec2f>* texCoords)
{
    // The indices are 16 bits wide, so a geometry made here can address at most 65536 vertices.
    ref<Array<Vec3f>> vertexArray = new Array<Vec3f>(vertices);
    ref<Array<unsigned short>> indexArray = new Array<unsigned short>(indices);
    ref<DrawableGeo> geo = new DrawableGeo;
    geo->setVertexArray(vertexArray.p());
    if (texCoords)
    {
        ref<Array<Vec2f>> texCoordArray = new Array<Vec2f>(*texCoords);
        geo->setTextureCoordArray(texCoordArray.p());
    }
    geo->setNormalArray(navCubeTriangleNormals(*vertexArray, *indexArray).p());
    ref<PrimitiveSetIndexedUShort> triangles = new PrimitiveSetIndexedUShort(PT_TRIANGLES, indexArray.p());
    geo->addPrimitiveSet(triangles.p());
    return geo;
}

// Maps a point of the flat item space (-1..1) into the unit orthographic camera's space (0..1).
Vec3f navCubeFlatPoint(float x, float y)
{
    // For example, x = -0.9 becomes 0.05 and x = 0 becomes 0.5.
    return Vec3f(0.5f * x + 0.5f, 0.5f * y + 0.5f, 0.0f);
}

// Index of the component with the largest magnitude: 0, 1 or 2 for x, y or z. The comparisons are
// strict, so a tie keeps the lower index: (1, -1, 0) gives 0, and so does the zero vector.
size_t navCubeLargestComponent(const Vec3d& v)
{
    size_t index = 0;
    if (std::fabs(v.y()) > std::fabs(v.x())) index = 1;
    if (std::fabs(v.z()) > std::fabs(v[index])) index = 2;
    return index;
}

// Unit vector along one axis. Only the sign of the second argument counts, and zero is taken as
// positive.
Vec3d navCubeSignedAxis(size_t index, double sign)
{
    Vec3d axis(0, 0, 0);
    axis[index] = sign < 0.0 ? -1.0 : 1.0;
    return axis;
}

// Turns a direction about an axis by an angle in radians. The callers normalise the axis first.
Vec3d navCubeRotated(const Vec3d& v, const Vec3d& axis, double angle)
{
    Vec3d result = v;
    result.transformVector(Mat4d::fromRotation(axis, angle));
    return result;
}

} // namespace

// No geometry or OpenGL object is made here, so no context is needed yet. The default home view
// looks along -z with y up.
OverlayNavigationCube::OverlayNavigationCube(Camera* camera, Font* font)
    : m_camera(camera),
      m_font(font),
      m_xLabel("x"),
      m_yLabel("y"),
      m_zLabel("z"),
      m_axisLabelsColor(0.0f, 0.0f, 0.0f),
      m_xAxisColor(1.0f, 0.0f, 0.0f),
      m_yAxisColor(0.0f, 1.0f, 0.0f),
      m_zAxisColor(0.0f, 0.0f, 1.0f),
      m_size(120, 120),
      m_homeViewDirection(0, 0, -1),
      m_homeUp(0, 1, 0),
      m_axisSoftware(false),
      m_highlightItem(NCI_NONE),
      m_xFaceColor(1.0f, 0.0f, 0.0f),
      m_yFaceColor(0.0f, 1.0f, 0.0f),
      m_zFaceColor(0.0f, 0.0f, 1.0f),
      m_itemHighlightColor(Color3::GRAY),
      m_2dItemsColor(1.0f, 1.0f, 1.0f)
{
    // Higher than the priority 15 of an image overlay, so the cube ends up on top where they
    // overlap.
    setPriority(20);
}

OverlayNavigationCube::~OverlayNavigationCube() = default;

Vec2ui OverlayNavigationCube::sizeHint()
{
    return m_size;
}

Vec2ui OverlayNavigationCube::maximumSize()
{
    return sizeHint();
}

Vec2ui OverlayNavigationCube::minimumSize()
{
    return sizeHint();
}

void OverlayNavigationCube::render(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, LayoutCorner /*corner*/)
{
    render(oglContext, position, size, false);
}

void OverlayNavigationCube::renderSoftware(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, LayoutCorner /*corner*/)
{
    render(oglContext, position, size, true);
}

// The label texts are built anew on each draw, so nothing has to be dropped here. An empty string
// removes the label of that axis.
void OverlayNavigationCube::setAxisLabels(const String& x, const String& y, const String& z)
{
    m_xLabel = x;
    m_yLabel = y;
    m_zLabel = z;
}

void OverlayNavigationCube::setAxisArrowColors(const Color3f& x, const Color3f& y, const Color3f& z)
{
    m_xAxisColor = x;
    m_yAxisColor = y;
    m_zAxisColor = z;
    // The colours are copied into the arrow geometry when it is made, so it has to be built again
    // to show new ones.
    m_axis = nullptr;
}

void OverlayNavigationCube::setFont(Font* font)
{
    m_font = font;
}

// Both vectors are handed out unchanged when the home button is chosen. They are neither
// normalised nor checked for being parallel.
void OverlayNavigationCube::setHome(const Vec3d& viewDirection, const Vec3d& up)
{
    m_homeViewDirection = viewDirection;
    m_homeUp = up;
}

// A null image takes the texture off the face, which then shows its plain colour.
void OverlayNavigationCube::setFaceTexture(NavCubeFace face, TextureImage* image)
{
    if (image) m_faceTextures[face] = image;
    else m_faceTextures.erase(face);
    // Replacing one image by another leaves the number of textures the same, so the size
    // comparison in renderCubeGeos() would not notice it. Emptying the bindings makes the sizes
    // differ and forces a rebuild.
    m_faceTextureBindings.clear();
}

// Four corners at the lower z, counter-clockwise seen from +z, then the four above them. The first
// eight entries of kNavCubeViewPoints have the same order.
void OverlayNavigationCube::navCubeCornerPoints(Vec3f points[8])
{
    const float a = kNavCubeHalfSize;
    points[0] = Vec3f(-a, -a, -a);
    points[1] = Vec3f(a, -a, -a);
    points[2] = Vec3f(a, a, -a);
    points[3] = Vec3f(-a, a, -a);
    points[4] = Vec3f(-a, -a, a);
    points[5] = Vec3f(a, -a, a);
    points[6] = Vec3f(a, a, a);
    points[7] = Vec3f(-a, a, a);
}

OverlayNavigationCube::NavCubeItem OverlayNavigationCube::navCubeItem(NavCubeFace face, NavCubeFaceItem faceItem) const
{
    const int f = static_cast<int>(face);
    const int i = static_cast<int>(faceItem);
    // Face items count from 1, hence the column i - 1. A value outside the table gives NCI_NONE
    // instead of a read past its end.
    if (f < 0 || f > 5 || i < 1 || i > 9) return NCI_NONE;
    return kNavCubeFaceItemTable[f][i - 1];
}

// ---------------------------------------------------------------------------------------------
// Geometry
// ---------------------------------------------------------------------------------------------

void OverlayNavigationCube::createCubeGeos()
{
    // The three lists run in parallel: entry i of each describes the same piece. Six faces with
    // nine pieces make 54 entries, and they must be cleared and filled together.
    m_cubeGeos.clear();
    m_cubeItemType.clear();
    m_cubeGeoFace.clear();

    // The starting corner of each face has to agree with its row in kNavCubeFaceItemTable, which
    // lists the centre and then corners and edges alternately from p1 onwards. Starting a face at
    // another corner would give its pieces the wrong items and turn its texture.
    Vec3f c[8];
    navCubeCornerPoints(c);
    // Corner points p1..p4 of each face, counter-clockwise from outside.
    createCubeFaceGeos(NCF_Y_NEG, c[0], c[1], c[5], c[4]);
    createCubeFaceGeos(NCF_Y_POS, c[2], c[3], c[7], c[6]);
    createCubeFaceGeos(NCF_Z_POS, c[4], c[5], c[6], c[7]);
    createCubeFaceGeos(NCF_Z_NEG, c[3], c[2], c[1], c[0]);
    createCubeFaceGeos(NCF_X_NEG, c[3], c[0], c[4], c[7]);
    createCubeFaceGeos(NCF_X_POS, c[1], c[2], c[6], c[5]);
}

// Cuts one face into four corner squares, four edge strips and a centre. The points a.. and b..
// lie on the face's border, named after the corner they are near and the one they lead to; c1 to
// c4 are the corners of the centre piece.
void OverlayNavigationCube::createCubeFaceGeos(NavCubeFace face, const Vec3f& p1, const Vec3f& p2, const Vec3f& p3, const Vec3f& p4)
{
    // Share of a side taken by a corner piece. A side of 0.65 is cut into 0.11375, 0.4225 and
    // 0.11375.
    const float t = 0.175f;
    const Vec3f a12 = p1 + (p2 - p1) * t;
    const Vec3f a14 = p1 + (p4 - p1) * t;
    const Vec3f b21 = p2 + (p1 - p2) * t;
    const Vec3f b23 = p2 + (p3 - p2) * t;
    const Vec3f b32 = p3 + (p2 - p3) * t;
    const Vec3f b34 = p3 + (p4 - p3) * t;
    const Vec3f b41 = p4 + (p1 - p4) * t;
    const Vec3f b43 = p4 + (p3 - p4) * t;
    // Adding the two border points and taking the shared corner off once moves inwards along both
    // sides, which gives the inner point.
    const Vec3f c1 = a12 + a14 - p1;
    const Vec3f c2 = b21 + b23 - p2;
    const Vec3f c3 = b32 + b34 - p3;
    const Vec3f c4 = b41 + b43 - p4;

    // Texture coordinates: u along p1 -> p2, v along p1 -> p4.
    const float lo = t;
    // The texture is cut at the same fractions as the face, 0.175 and 0.825, so one image runs
    // unbroken across the nine pieces.
    const float hi = 1.0f - t;
    const Vec2f tp1(0, 0), tp2(1, 0), tp3(1, 1), tp4(0, 1);
    const Vec2f ta12(lo, 0), ta14(0, lo), tb21(hi, 0), tb23(1, lo), tb32(1, hi), tb34(hi, 1), tb41(0, hi), tb43(lo, 1);
    const Vec2f tc1(lo, lo), tc2(hi, lo), tc3(hi, hi), tc4(lo, hi);

    // The one place where pieces are appended, which keeps the three lists in step.
    auto add = [&](NavCubeFaceItem faceItem, ref<DrawableGeo> geo) {
        m_cubeGeos.push_back(geo.p());
        m_cubeItemType.push_back(navCubeItem(face, faceItem));
        m_cubeGeoFace.push_back(face);
    };

    // The points of each quad run counter-clockwise seen from outside, like the face itself. The
    // normals are computed from this order, so reversing a quad would make its normal point into
    // the cube.
    add(NCFI_CORNER_1, createQuadGeo(p1, a12, c1, a14, tp1, ta12, tc1, ta14));
    add(NCFI_CORNER_2, createQuadGeo(p2, b23, c2, b21, tp2, tb23, tc2, tb21));
    add(NCFI_CORNER_3, createQuadGeo(p3, b34, c3, b32, tp3, tb34, tc3, tb32));
    add(NCFI_CORNER_4, createQuadGeo(p4, b41, c4, b43, tp4, tb41, tc4, tb43));
    add(NCFI_EDGE_12, createQuadGeo(a12, b21, c2, c1, ta12, tb21, tc2, tc1));
    add(NCFI_EDGE_34, createQuadGeo(b34, b43, c4, c3, tb34, tb43, tc4, tc3));
    add(NCFI_EDGE_23, createQuadGeo(b23, b32, c3, c2, tb23, tb32, tc3, tc2));
    add(NCFI_EDGE_41, createQuadGeo(b41, a14, c1, c4, tb41, ta14, tc1, tc4));
    add(NCFI_CENTER, createQuadGeo(c1, c2, c3, c4, tc1, tc2, tc3, tc4));
}

// Two triangles that share the diagonal v1-v3. Each quad has vertices of its own, so normals are
// not averaged across the cube's edges and the faces look flat.
ref<DrawableGeo> OverlayNavigationCube::createQuadGeo(const Vec3f& v1, const Vec3f& v2, const Vec3f& v3, const Vec3f& v4, const Vec2f& t1,
                                                      const Vec2f& t2, const Vec2f& t3, const Vec2f& t4)
{
    const std::vector<Vec2f> texCoords = {t1, t2, t3, t4};
    return navCubeTriangleGeo({v1, v2, v3, v4}, {0, 1, 2, 0, 2, 3}, &texCoords);
}

// The home button is kept apart from the list of arrows because it is drawn for every view, the
// arrows only for views along an axis.
void OverlayNavigationCube::create2dGeos()
{
    m_2dGeos.clear();
    m_2dItemTypes.clear();

    // The roof is a triangle written as four points with the last one doubled. Its second triangle
    // has no area, and roof, body and chimney can share one index pattern.
    const std::vector<Vec3f> house = {
        // roof
        navCubeFlatPoint(-0.97f, 0.86f), navCubeFlatPoint(-0.68f, 0.86f), navCubeFlatPoint(-0.825f, 1.0f), navCubeFlatPoint(-0.825f, 1.0f),
        // body
        navCubeFlatPoint(-0.9f, 0.76f), navCubeFlatPoint(-0.75f, 0.76f), navCubeFlatPoint(-0.75f, 0.86f), navCubeFlatPoint(-0.9f, 0.86f),
        // chimney
        navCubeFlatPoint(-0.77f, 0.86f), navCubeFlatPoint(-0.75f, 0.86f), navCubeFlatPoint(-0.75f, 1.0f), navCubeFlatPoint(-0.77f, 1.0f)};
    m_homeGeo = navCubeTriangleGeo(house, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11}, nullptr);

    // Start and end point of each arrow in item coordinates from -1 to 1; the end is the tip.
    const struct
    {
        float sx, sy, ex, ey;
        NavCubeItem item;
    } arrows[] = {{-0.7f, 0.0f, -0.9f, 0.0f, NCI_ARROW_LEFT},   {0.7f, 0.0f, 0.9f, 0.0f, NCI_ARROW_RIGHT},
                  {0.0f, -0.7f, 0.0f, -0.9f, NCI_ARROW_BOTTOM}, {0.0f, 0.7f, 0.0f, 0.9f, NCI_ARROW_TOP},
                  {0.75f, 0.65f, 0.87f, 0.49f, NCI_ROTATE_CW},  {0.71f, 0.7f, 0.59f, 0.86f, NCI_ROTATE_CCW}};
    for (const auto& arrow : arrows)
    {
        ref<DrawableGeo> geo = create2dArrow(Vec3f(arrow.sx, arrow.sy, 0), Vec3f(arrow.ex, arrow.ey, 0));
        // Geometry and item type share an index, which render2dItems() relies on to find the
        // highlighted arrow.
        m_2dGeos.push_back(geo.p());
        m_2dItemTypes.push_back(arrow.item);
    }
}

// Builds a flat arrow whose shaft covers the first half of the way and whose head covers the
// second. The widths are fixed, so a longer arrow does not get thicker.
ref<DrawableGeo> OverlayNavigationCube::create2dArrow(const Vec3f& start, const Vec3f& end)
{
    const Vec3f d = end - start;
    const float length = d.length();
    // Equal points would otherwise lead to a division by zero.
    const Vec3f n = length > 0.0f ? d * (1.0f / length) : Vec3f(0, 0, 0);
    const Vec3f m = start + n * (0.5f * length);
    // Crossing z with the direction gives the left side of the arrow. For the left arrow, from
    // (-0.7, 0) to (-0.9, 0), side is (0, -1, 0) and the middle is (-0.8, 0), so the head spans y
    // from -0.12 to 0.12 there and ends at (-0.9, 0).
    Vec3f side = Vec3f(0, 0, 1).cross(d);
    side.normalize();
    const Vec3f h = side * 0.12f;
    const Vec3f s = side * 0.042f;

    // Points 0 to 3 are the shaft and 4 to 6 the head, both counter-clockwise so that the normals
    // point to the viewer.
    const Vec3f points[7] = {m + s, start + s, start - s, m - s, m - h, end, m + h};
    std::vector<Vec3f> vertices;
    for (const Vec3f& p : points) vertices.push_back(navCubeFlatPoint(p.x(), p.y()));
    return navCubeTriangleGeo(vertices, {0, 1, 2, 0, 2, 3, 4, 5, 6}, nullptr);
}

// Requires that m_axis was released before. The caller drops it when the pipeline changes, and
// setAxisArrowColors() does so for new colours.
void OverlayNavigationCube::createAxisGeometry(bool software)
{
    ZRF_ASSERT(m_axis.isNull());

    const float a = kNavCubeHalfSize;
    ref<Array<Vec3f>> starts = new Array<Vec3f>(3);
    ref<Array<Vec3f>> vectors = new Array<Vec3f>(3);
    ref<Array<Color3f>> colors = new Array<Color3f>(3);
    // The three arrows start at the cube's lowest corner. With a length of 0.8 they end at 0.475,
    // which is 0.15 beyond the cube.
    for (size_t i = 0; i < 3; ++i) (*starts)[i] = Vec3f(-a, -a, -a);
    (*vectors)[0] = Vec3f(0.8f, 0, 0);
    (*vectors)[1] = Vec3f(0, 0.8f, 0);
    (*vectors)[2] = Vec3f(0, 0, 0.8f);
    (*colors)[0] = m_xAxisColor;
    (*colors)[1] = m_yAxisColor;
    (*colors)[2] = m_zAxisColor;

    GeometryBuilderTriangles builder;
    ArrowGenerator generator;
    generator.setShaftRelativeRadius(0.02f);
    generator.setHeadRelativeRadius(0.05f);
    generator.setHeadRelativeLength(0.1f);
    generator.setNumSlices(30);
    generator.generate(&builder);

    // The uniform names are given only for the shader path; fixed function has no uniforms to
    // fill.
    m_axis = software ? new DrawableVectors : new DrawableVectors("u_transformationMatrix", "u_color");
    m_axis->setVectors(starts.p(), vectors.p());
    m_axis->setColors(colors.p());
    // One arrow shape is shared as the glyph of the three vectors.
    ref<Array<unsigned short>> glyphIndices = builder.trianglesUShort();
    ref<Array<Vec3f>> glyphVertices = builder.vertices();
    m_axis->setGlyph(glyphIndices.p(), glyphVertices.p());
    // Remembered so that render() can tell when the arrows belong to the other pipeline.
    m_axisSoftware = software;
}

// Generates the two cube programs once, one for plain and one for textured faces, and links them
// on each call. The flat items are drawn with the plain one as well.
void OverlayNavigationCube::createShaderPrograms(OpenGLContext* oglContext)
{
    const OpenGLCapabilities& capabilities = *oglContext->capabilities();
    if (m_cubeGeoShader.isNull())
    {
        ShaderProgramGenerator generator("CubeGeoShader", ShaderSourceProvider::instance(), capabilities);
        generator.configureStandardHeadlightColor();
        m_cubeGeoShader = generator.generate();
    }
    if (m_cubeGeoTextureShader.isNull())
    {
        ShaderProgramGenerator generator("CubeGeoTextureShader", ShaderSourceProvider::instance(), capabilities);
        generator.addVertexCode(ShaderSourceRepository::vs_Standard);
        generator.addFragmentCode(ShaderSourceRepository::src_Texture);
        generator.addFragmentCode(ShaderSourceRepository::light_Headlight);
        generator.addFragmentCode(ShaderSourceRepository::fs_Standard);
        m_cubeGeoTextureShader = generator.generate();
        // These defaults are sent for each textured face before its pieces are drawn. drawPiece()
        // then sets u_emissiveColor again for each piece, so the value here is only a start.
        m_cubeGeoTextureShader->setDefaultUniform(new UniformFloat("u_specularIntensity", 0.1f));
        m_cubeGeoTextureShader->setDefaultUniform(new UniformFloat("u_ambientIntensity", 0.2f));
        m_cubeGeoTextureShader->setDefaultUniform(new UniformFloat("u_emissiveColor", Vec3f(0, 0, 0)));
        m_cubeGeoTextureShader->setDefaultUniform(new UniformFloat("u_ecLightPosition", Vec3f(0.5f, 5.0f, 7.0f)));
    }
    // Linked on first use, and again in the next context after the group deleted its resources.
    m_cubeGeoShader->linkProgram(oglContext);
    m_cubeGeoTextureShader->linkProgram(oglContext);
}

// Builds the bindings of all textured faces from scratch for one pipeline. Calling it for the
// other pipeline replaces them, as a binding of one kind cannot be used by the other.
void OverlayNavigationCube::updateTextureBindings(OpenGLContext* oglContext, bool software)
{
    m_faceTextureBindings.clear();
    for (const auto& entry : m_faceTextures)
    {
        if (software)
        {
            ZRF_ASSERT_RETURN(oglContext->functions()->fixedFunctions());
            ref<Texture2D_FF> texture = new Texture2D_FF(entry.second.p(), Texture2D_FF::MIPMAP_NEVER);
            texture->setWrapMode(Texture2D_FF::CLAMP);
            texture->setMinFilter(Texture2D_FF::NEAREST);
            texture->setMagFilter(Texture2D_FF::NEAREST);
            texture->setupTexture(oglContext);
            texture->setupTextureParams(oglContext);
            ref<RenderStateTextureMapping_FF> mapping = new RenderStateTextureMapping_FF(texture.p());
            // Multiplies the texture by the current colour, so white shows the image as it is and
            // the highlight colour tints it.
            mapping->setTextureFunction(RenderStateTextureMapping_FF::MODULATE);
            m_faceTextureBindings[entry.first] = mapping.p();
        }
        else
        {
            ref<Texture> texture = new Texture(entry.second.p());
            // The minifying filter below reads mipmap levels; without them the texture would be
            // incomplete and could not be sampled properly.
            texture->enableMipmapGeneration(true);
            ref<Sampler> sampler = new Sampler;
            sampler->setWrapMode(Sampler::CLAMP_TO_EDGE);
            sampler->setMinFilter(Sampler::LINEAR_MIPMAP_LINEAR);
            sampler->setMagFilter(Sampler::NEAREST);
            ref<RenderStateTextureBindings> bindings = new RenderStateTextureBindings(texture.p(), sampler.p(), "u_texture2D");
            bindings->setupTextures(oglContext);
            m_faceTextureBindings[entry.first] = bindings.p();
        }
    }
    // Compared in renderCubeGeos() to detect a change of pipeline.
    m_faceTexturesSoftware = software;
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

void OverlayNavigationCube::configureLocalCamera(Camera* camera, const Vec2i& position, const Vec2ui& size) const
{
    // Shared by render() and pickItem(). A change made for only one of them would separate the
    // picked pieces from the drawn ones.
    ZRF_ASSERT_RETURN(camera && m_camera.notNull());
    Mat4d viewMatrix = m_camera->viewMatrix();
    // Keeps the rotation of the main view and replaces its translation. The cube therefore turns
    // with the scene but stays 2 units in front of the eye, however far the main camera moves.
    viewMatrix.setTranslation(Vec3d(0, 0, -2));
    camera->setViewMatrix(viewMatrix);
    camera->setViewport(position.x(), position.y(), size.x(), size.y());
    camera->setProjectionAsPerspective(40.0, 0.05, 100.0);
}

// Draws arrows, cube, labels and flat items in this order. The flat items come last because they
// bring their own camera and clear the depth buffer again.
void OverlayNavigationCube::render(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, bool software)
{
    if (size.x() == 0 || size.y() == 0) return;
    ZRF_ASSERT_RETURN(oglContext && m_camera.notNull());

    // A program left in use would take the place of the fixed-function pipeline.
    if (software && ShaderProgram::supportedOpenGL(oglContext)) ShaderProgram::useNoProgram(oglContext);

    // The arrows are made for one pipeline; a switch rebuilds them.
    if (m_axis.notNull() && m_axisSoftware != software) m_axis = nullptr;
    // The parts are made on the first draw and reused. The shader programs are visited on every
    // shader draw, as they may need linking again.
    if (m_axis.isNull()) createAxisGeometry(software);
    if (m_cubeGeos.size() == 0) createCubeGeos();
    if (!software) createShaderPrograms(oglContext);
    if (m_2dGeos.size() == 0 || m_homeGeo.isNull()) create2dGeos();

    ref<Camera> camera = new Camera;
    configureLocalCamera(camera.p(), position, size);
    // Without a cleared depth buffer the scene behind could hide the cube. The cube still needs
    // depth testing so that its near faces cover the far ones.
    camera->viewport()->applyOpenGL(oglContext, Viewport::CLEAR_DEPTH);
    camera->applyOpenGL(oglContext);
    const MatrixState matrixState(*camera);

    if (software) renderAxisImmediateMode(oglContext, matrixState);
    else renderAxis(oglContext, matrixState);

    renderCubeGeos(oglContext, software, matrixState);
    renderAxisLabels(oglContext, software, matrixState);
    render2dItems(oglContext, position, size, software);
    ZRF_CHECK_OGL(oglContext);
}

void OverlayNavigationCube::renderAxis(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    ZRF_ASSERT_RETURN(m_axis.notNull());
    ShaderProgram* program = oglContext->resourceManager()->getLinkedVectorDrawerShaderProgram(oglContext);
    // Uniforms can be sent only to the program in use, so they are skipped when it cannot be
    // activated.
    if (program && program->useProgram(oglContext))
    {
        program->clearUniformApplyTracking();
        program->applyFixedUniforms(oglContext, matrixState);
    }
    m_axis->render(oglContext, program, matrixState);
}

void OverlayNavigationCube::renderAxisImmediateMode(OpenGLContext* oglContext, const MatrixState& matrixState)
{
    ZRF_ASSERT_RETURN(m_axis.notNull());
    m_axis->renderImmediateMode(oglContext, matrixState);
}

// Draws one piece of a face. A plain piece shows its highlight by a change of colour. A textured
// one gets a tint in fixed function and a shifted emissive term in the shader.
void OverlayNavigationCube::drawPiece(OpenGLContext* oglContext, DrawableGeo* geo, bool highlighted, bool textured, const Color3f& baseColor,
                                      bool software, ShaderProgram* program, const MatrixState& matrixState)
{
    const Color3f color = highlighted ? m_itemHighlightColor : baseColor;
    const float emissive = highlighted ? -0.25f : 0.0f;
    if (software)
    {
        oglContext->functions()->fixedFunctions()->glColor3fv(color.ptr());
        geo->renderImmediateMode(oglContext, matrixState);
        return;
    }
    if (program)
    {
        // Sent for ordinary pieces too: a uniform keeps its value, so the -0.25 of a highlighted
        // piece would otherwise carry over to the next one.
        if (textured) program->applyUniform(oglContext, UniformFloat("u_emissiveColor", Vec3f(emissive, emissive, emissive)));
        else program->applyUniform(oglContext, UniformFloat("u_color", Color4f(color, 1.0f)));
    }
    geo->render(oglContext, program, matrixState);
}

void OverlayNavigationCube::renderCubeGeos(OpenGLContext* oglContext, bool software, const MatrixState& matrixState)
{
    OpenGLFunctions* gl = oglContext->functions();
    OpenGLFixedFunctions* glff = gl->fixedFunctions();
    if (software) ZRF_ASSERT_RETURN(glff);

    // The sizes differ after setFaceTexture() has emptied the bindings, and the flag differs after
    // a change of pipeline. Without textures both maps are empty and nothing is built.
    if (m_faceTextureBindings.size() != m_faceTextures.size() || (!m_faceTextures.empty() && m_faceTexturesSoftware != software))
    {
        updateTextureBindings(oglContext, software);
    }
    if (software)
    {
        RenderStateMaterial_FF material;
        // With lighting on, glColor sets the material only while colour material is enabled.
        // Without it the face colours would have no effect.
        material.enableColorMaterial(true);
        material.applyOpenGL(oglContext);
        RenderStateLighting_FF(true).applyOpenGL(oglContext);
    }

    // Going face by face sets texture and program once for its nine pieces rather than once per
    // piece.
    for (int faceIndex = 0; faceIndex < 6; ++faceIndex)
    {
        const NavCubeFace face = static_cast<NavCubeFace>(faceIndex);
        const bool textured = m_faceTextures.find(face) != m_faceTextures.end();
        ShaderProgram* program = nullptr;
        // Textured faces keep white, which leaves the image unchanged when fixed function
        // multiplies it by the colour.
        Color3f baseColor(1.0f, 1.0f, 1.0f);
        if (textured)
        {
            auto binding = m_faceTextureBindings.find(face);
            const bool textureBinding = binding != m_faceTextureBindings.end() && binding->second.notNull();
            ZRF_ASSERT_RETURN(textureBinding);
            binding->second->applyOpenGL(oglContext);
            if (!software)
            {
                program = m_cubeGeoTextureShader.p();
                if (program && program->useProgram(oglContext))
                {
                    program->clearUniformApplyTracking();
                    program->applyDefaultUniforms(oglContext);
                    program->applyFixedUniforms(oglContext, matrixState);
                    // The bindings were rebuilt above if they belonged to the other pipeline, so
                    // the cast is valid here. The program has to be in use for the sampler units
                    // to be set.
                    static_cast<RenderStateTextureBindings*>(binding->second.p())->applySamplerTextureUnitUniforms(oglContext, program);
                }
            }
        }
        else
        {
            if (face == NCF_X_POS || face == NCF_X_NEG) baseColor = m_xFaceColor;
            else if (face == NCF_Y_POS || face == NCF_Y_NEG) baseColor = m_yFaceColor;
            else baseColor = m_zFaceColor;

            if (software)
            {
                // A textured face drawn before this one leaves texturing enabled.
                gl->glDisable(kNavCubeGlTexture2D);
            }
            else
            {
                program = m_cubeGeoShader.p();
                if (program && program->useProgram(oglContext))
                {
                    program->clearUniformApplyTracking();
                    program->applyFixedUniforms(oglContext, matrixState);
                }
            }
        }

        for (size_t i = 0; i < m_cubeGeos.size(); ++i)
        {
            if (m_cubeGeoFace[i] != face) continue;
            // Pieces are compared by item and not by index: a corner item has a piece on three
            // faces and an edge item on two, and they light up together.
            const bool highlighted = m_highlightItem != NCI_NONE && m_cubeItemType[i] == m_highlightItem;
            drawPiece(oglContext, m_cubeGeos[i].p(), highlighted, textured, baseColor, software, program, matrixState);
        }
    }

    if (software) gl->glDisable(kNavCubeGlTexture2D);
    else ShaderProgram::useNoProgram(oglContext);
}

void OverlayNavigationCube::renderAxisLabels(OpenGLContext* oglContext, bool software, const MatrixState& matrixState)
{
    if (m_xLabel.isEmpty() && m_yLabel.isEmpty() && m_zLabel.isEmpty()) return;

    ref<DrawableText> labels = new DrawableText;
    labels->setFont(m_font.p());
    labels->setCheckPosVisible(false);
    // Lets the cube hide a label that lies behind it, using the depth values the cube has just
    // written.
    labels->setUseDepthBuffer(true);
    labels->setDrawBorder(false);
    labels->setDrawBackground(false);
    labels->setVerticalAlignment(TextDrawer::VA_CENTER);
    labels->setTextColor(m_axisLabelsColor);

    const float a = kNavCubeHalfSize;
    // At 0.5 a label stands 0.025 beyond the arrow's tip at 0.475.
    if (!m_xLabel.isEmpty()) labels->addText(m_xLabel, Vec3f(0.5f, -a, -a));
    if (!m_yLabel.isEmpty()) labels->addText(m_yLabel, Vec3f(-a, 0.5f, -a));
    if (!m_zLabel.isEmpty()) labels->addText(m_zLabel, Vec3f(-a, -a, 0.5f));

    if (software)
    {
        labels->renderSoftware(oglContext, matrixState);
    }
    else
    {
        ShaderProgram* program = oglContext->resourceManager()->getLinkedTextShaderProgram(oglContext);
        labels->render(oglContext, program, matrixState);
    }
}

void OverlayNavigationCube::draw2dItem(OpenGLContext* oglContext, DrawableGeo* geo, const Color3f& color, bool software,
                                       const MatrixState& matrixState)
{
    if (software)
    {
        // The buttons show their plain colour, while renderCubeGeos() has left lighting on.
        RenderStateLighting_FF(false).applyOpenGL(oglContext);
        oglContext->functions()->fixedFunctions()->glColor3fv(color.ptr());
        geo->renderImmediateMode(oglContext, matrixState);
        return;
    }
    // Reuses the program for plain faces. The normals of the flat geometry point to the viewer, as
    // the shader's headlight needs.
    ShaderProgram* program = m_cubeGeoShader.p();
    if (program && program->useProgram(oglContext))
    {
        program->clearUniformApplyTracking();
        program->applyFixedUniforms(oglContext, matrixState);
        program->applyUniform(oglContext, UniformFloat("u_color", Color4f(color, 1.0f)));
    }
    geo->render(oglContext, program, matrixState);
}

void OverlayNavigationCube::render2dItems(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, bool software)
{
    if (software) ZRF_ASSERT_RETURN(oglContext->functions()->fixedFunctions());

    ref<Camera> camera = new Camera;
    camera->setViewport(position.x(), position.y(), size.x(), size.y());
    // This camera covers 0 to 1 in both directions, the space navCubeFlatPoint() maps into, so the
    // buttons keep their place in the rectangle whatever the view is.
    camera->setProjectionAsUnitOrtho();
    camera->viewport()->applyOpenGL(oglContext, Viewport::CLEAR_DEPTH);
    camera->applyOpenGL(oglContext);
    // The buttons lie in one plane and are drawn over the cube in list order, without a depth
    // test.
    RenderStateDepth(false, RenderStateDepth::LESS, true).applyOpenGL(oglContext);
    const MatrixState matrixState(*camera);

    draw2dItem(oglContext, m_homeGeo.p(), m_highlightItem == NCI_HOME ? m_itemHighlightColor : m_2dItemsColor, software, matrixState);

    // The arrows mean a step to a neighbouring face or a quarter turn, which is tied to a view
    // along an axis. pick2dItem() applies the same condition, so hidden arrows cannot be clicked.
    if (isFaceAlignedViewPoint())
    {
        for (size_t i = 0; i < m_2dGeos.size(); ++i)
        {
            const Color3f color = m_2dItemTypes[i] == m_highlightItem ? m_itemHighlightColor : Color3f(1.0f, 1.0f, 1.0f);
            draw2dItem(oglContext, m_2dGeos[i].p(), color, software, matrixState);
        }
    }

    if (!software) ShaderProgram::useNoProgram(oglContext);
    // Puts back the state that was changed for the flat items.
    RenderStateDepth(true, RenderStateDepth::LESS, true).applyOpenGL(oglContext);
    if (software) RenderStateLighting_FF(true).applyOpenGL(oglContext);
}

// ---------------------------------------------------------------------------------------------
// Interaction
// ---------------------------------------------------------------------------------------------

bool OverlayNavigationCube::pick(int x, int y, const Vec2i& position, const Vec2ui& size, LayoutCorner /*corner*/)
{
    // Narrower than the rectangle test of the base class: true only if the ray through the pixel
    // meets a piece of the cube.
    return pickItem(x, y, position, size) != kNavCubeNoPiece;
}

// Finds the flat button under a window position, or NCI_NONE. It needs no geometry and can run
// before the first draw.
OverlayNavigationCube::NavCubeItem OverlayNavigationCube::pick2dItem(int x, int y, const Vec2i& position, const Vec2ui& size) const
{
    const float halfW = 0.5f * static_cast<float>(size.x());
    const float halfH = 0.5f * static_cast<float>(size.y());
    if (halfW <= 0.0f || halfH <= 0.0f) return NCI_NONE;
    // Maps the rectangle to -1..1 around its centre. In a 120 x 120 rectangle at (0, 0), the pixel
    // (12, 108) gives nx = -0.8 and ny = 0.8, which is inside the home button.
    const float nx = (static_cast<float>(x) - (static_cast<float>(position.x()) + halfW)) / halfW;
    const float ny = (static_cast<float>(y) - (static_cast<float>(position.y()) + halfH)) / halfH;

    const bool faceAligned = isFaceAlignedViewPoint();
    for (const NavCubeButtonRect& button : kNavCubeButtons)
    {
        if (button.faceAlignedOnly && !faceAligned) continue;
        // The home button's upper x bound is the float just below -0.76.
        const float nx1 = button.item == NCI_HOME ? std::nextafter(button.nx1, -1.0f) : button.nx1;
        if (nx >= button.nx0 && nx <= nx1 && ny >= button.ny0 && ny <= button.ny1) return button.item;
    }
    return NCI_NONE;
}

// Returns the index of the cube piece nearest to the eye along the ray through the pixel, or
// kNavCubeNoPiece. The index fits the three piece lists until createCubeGeos() runs again.
size_t OverlayNavigationCube::pickItem(int x, int y, const Vec2i& position, const Vec2ui& size)
{
    if (m_camera.isNull() || size.x() == 0 || size.y() == 0) return kNavCubeNoPiece;
    // Picking may come before the first draw, when no pieces exist yet.
    if (m_cubeGeos.size() == 0) createCubeGeos();

    ref<Camera> camera = new Camera;
    configureLocalCamera(camera.p(), position, size);
    ref<Ray> ray = camera->rayFromWindowCoordinates(x, y);
    if (ray.isNull()) return kNavCubeNoPiece;

    size_t nearest = kNavCubeNoPiece;
    double nearestDistanceSquared = 1e308;
    for (size_t i = 0; i < m_cubeGeos.size(); ++i)
    {
        Vec3d hit;
        if (!m_cubeGeos[i]->rayIntersectCreateDetail(*ray, &hit, nullptr)) continue;
        // Squared distances order the hits just as well and save the square root.
        const double distanceSquared = (hit - ray->origin()).lengthSquared();
        // The ray usually meets a front and a back face, and the nearer hit wins. At equal
        // distance, as on a shared border, the earlier piece is kept.
        if (distanceSquared < nearestDistanceSquared)
        {
            nearestDistanceSquared = distanceSquared;
            nearest = i;
        }
    }
    return nearest;
}

// Sets the highlighted item from the mouse position and returns whether it changed, so that the
// caller can redraw only when needed. Unlike the test in OverlayItem, the borders of the rectangle
// count as inside.
bool OverlayNavigationCube::updateHighlight(int x, int y, const Vec2i& position, const Vec2ui& size)
{
    const NavCubeItem previous = m_highlightItem;
    const bool inside = x >= position.x() && x <= position.x() + static_cast<int>(size.x()) && y >= position.y() &&
                        y <= position.y() + static_cast<int>(size.y());
    if (!inside)
    {
        // Leaving the rectangle ends the highlight, and this counts as a change only if there was
        // one.
        m_highlightItem = NCI_NONE;
        return previous != NCI_NONE;
    }

    // Buttons come before the cube, as in processSelection(), so the highlighted item is the one a
    // click would choose.
    const NavCubeItem button = pick2dItem(x, y, position, size);
    if (button != NCI_NONE)
    {
        m_highlightItem = button;
        return previous != button;
    }

    const size_t piece = pickItem(x, y, position, size);
    m_highlightItem = piece == kNavCubeNoPiece ? NCI_NONE : m_cubeItemType[piece];
    return m_highlightItem != previous;
}

// Turns a click into a view. On a miss it returns false and both results stay undefined, so the
// caller must check the return value before using them. Both pointers are required.
bool OverlayNavigationCube::processSelection(int x, int y, const Vec2i& position, const Vec2ui& size, Vec3d* viewDirection, Vec3d* up)
{
    ZRF_ASSERT_RETURN_VALUE(viewDirection && up, false);
    *viewDirection = Vec3d::UNDEFINED;
    *up = Vec3d::UNDEFINED;

    NavCubeItem item = pick2dItem(x, y, position, size);
    if (item == NCI_NONE)
    {
        const size_t piece = pickItem(x, y, position, size);
        if (piece == kNavCubeNoPiece) return false;
        item = m_cubeItemType[piece];
    }
    if (item == NCI_NONE) return false;

    viewConfigurationFromNavCubeItem(item, viewDirection, up);
    return true;
}

// Computes the view for an item from the current camera. The direction is not normalised: a corner
// such as (1, 1, 1) yields (-1, -1, -1).
void OverlayNavigationCube::viewConfigurationFromNavCubeItem(NavCubeItem item, Vec3d* viewDirection, Vec3d* up)
{
    ZRF_ASSERT_RETURN(viewDirection && up && m_camera.notNull());

    // Relies on the enum running from corners through edges to faces without a gap, in the order
    // of kNavCubeViewPoints. Item 1 is row 0.
    if (item >= NCI_CORNER_XN_YN_ZN && item <= NCI_FACE_Z_NEG)
    {
        const double* p = kNavCubeViewPoints[item - 1];
        const Vec3d viewPoint(p[0], p[1], p[2]);
        *viewDirection = -viewPoint;
        *up = computeNewUpVector(viewPoint, m_camera->up());
        return;
    }

    const Vec3d d = m_camera->direction();
    const Vec3d u = m_camera->up();
    switch (item)
    {
        case NCI_ARROW_LEFT:
        case NCI_ARROW_RIGHT:
        case NCI_ARROW_TOP:
        case NCI_ARROW_BOTTOM:
        {
            // The camera's right-hand direction. Looking along (0, 0, -1) with y up gives r = (1,
            // 0, 0), so the left arrow puts the view point at (-1, 0, 0) and looks along (1, 0,
            // 0).
            const Vec3d r = d.cross(u);
            // Also the value for the top arrow; the other three replace it.
            Vec3d viewPoint = u;
            if (item == NCI_ARROW_LEFT) viewPoint = -r;
            else if (item == NCI_ARROW_RIGHT) viewPoint = r;
            else if (item == NCI_ARROW_BOTTOM) viewPoint = -u;
            *viewDirection = -viewPoint;
            *up = computeNewUpVector(viewPoint, u);
            return;
        }
        case NCI_HOME:
            *viewDirection = m_homeViewDirection;
            *up = m_homeUp;
            return;
        case NCI_ROTATE_CW:
        case NCI_ROTATE_CCW:
        {
            // A quarter turn about the line of sight: the direction stays and only the up vector
            // changes.
            const double angle = (item == NCI_ROTATE_CW ? -0.5 : 0.5) * 3.14159265358979323846;
            *viewDirection = d;
            *up = navCubeRotated(u, d.normalized(), angle);
            return;
        }
        default:
            // Reached for NCI_NONE or a value not handled above. The results are left as the
            // caller had them.
            ZRF_FAIL_MSG("OverlayNavigationCube::viewConfigurationFromNavCubeItem(): unhandled item");
            return;
    }
}

// Chooses an up vector along a coordinate axis for a view from viewPoint. The current up is
// snapped to an axis and turned by the rotation from the old direction to the new one. The turned
// up is used only if it ends up perpendicular to the snapped one; otherwise the snapped up stays,
// which avoids needless rolling. The last step replaces a result that lies along the view.
Vec3d OverlayNavigationCube::computeNewUpVector(const Vec3d& viewPoint, Vec3d currentUp) const
{
    const Vec3d newDirection = -viewPoint;
    const Vec3d cameraDirection = m_camera.notNull() ? m_camera->direction() : Vec3d(0, 0, -1);

    const Vec3d zAxis = Vec3d::Z_AXIS;
    // When two components are nearly equal, z is preferred as up.
    const Vec3d snappedUp = snapToAxis(currentUp.normalized(), &zAxis);

    // For parallel or opposite directions the cross product is close to zero and gives no usable
    // axis, so the turn goes about the current up.
    Vec3d axis = vectorsParallelFuzzy(cameraDirection, newDirection) ? currentUp : cameraDirection.cross(newDirection);
    axis.normalize();
    // View points of edges and corners are longer than 1, so the product can leave the range of
    // acos, which would then return NaN.
    const double cosine = std::min(1.0, std::max(-1.0, newDirection.dot(cameraDirection)));
    const Vec3d rotatedUp = navCubeRotated(snappedUp, axis, std::acos(cosine));

    Vec3d result = snappedUp;
    // Going from the front view, direction (0, 0, -1) with y up, to the view from above turns the
    // up to (0, 0, -1). Its product with y is 0, so it is taken. For the left arrow the turn is
    // about y itself, the product is 1 and y stays up.
    if (std::fabs(rotatedUp.dot(snappedUp)) <= 0.01) result = snapToAxis(rotatedUp, &snappedUp);

    if (vectorsParallelFuzzy(result, newDirection))
    {
        // The up would lie along the view: take the axis the current up leans to most among the others.
        const Vec3d& u = currentUp;
        // Only the two axes across the view are candidates, and the sign follows the current up so
        // that the picture does not flip. The result is an axis here, so a view that is along
        // neither z nor y is along x.
        if (vectorsParallelFuzzy(newDirection, Vec3d::Z_AXIS))
            result = std::fabs(u.x()) > std::fabs(u.y()) ? navCubeSignedAxis(0, u.x()) : navCubeSignedAxis(1, u.y());
        else if (vectorsParallelFuzzy(newDirection, Vec3d::Y_AXIS))
            result = std::fabs(u.z()) > std::fabs(u.x()) ? navCubeSignedAxis(2, u.z()) : navCubeSignedAxis(0, u.x());
        else
            result = std::fabs(u.z()) > std::fabs(u.y()) ? navCubeSignedAxis(2, u.z()) : navCubeSignedAxis(1, u.y());
    }
    return result;
}

// True when both the direction and the up vector lie along coordinate axes, in either sense. The
// threshold of 0.999 allows a deviation of about 2.5 degrees. A view along an axis with a tilted
// up does not count.
bool OverlayNavigationCube::isFaceAlignedViewPoint() const
{
    if (m_camera.isNull()) return false;
    const Vec3d direction = m_camera->direction().normalized();
    const Vec3d up = m_camera->up().normalized();
    const Vec3d axes[3] = {Vec3d::X_AXIS, Vec3d::Y_AXIS, Vec3d::Z_AXIS};

    bool upAligned = false;
    bool directionAligned = false;
    for (const Vec3d& axis : axes)
    {
        if (std::fabs(up.dot(axis)) >= kNavCubeParallelThreshold) upAligned = true;
        if (std::fabs(direction.dot(axis)) > kNavCubeParallelThreshold) directionAligned = true;
    }
    return upAligned && directionAligned;
}

// Returns the signed unit axis nearest to the vector. The preferred axis, if given, wins when its
// component is less than 0.01 smaller in magnitude.
Vec3d OverlayNavigationCube::snapToAxis(const Vec3d& vector, const Vec3d* preferredAxis)
{
    size_t index = navCubeLargestComponent(vector);
    if (preferredAxis)
    {
        const size_t preferred = navCubeLargestComponent(*preferredAxis);
        // For (0.71, 0, 0.704) with z preferred, the difference is 0.006 and the result is z
        // instead of x.
        if (preferred != index && std::fabs(std::fabs(vector[index]) - std::fabs(vector[preferred])) < 0.01) index = preferred;
    }
    // The sign comes from the vector and not from the preferred axis.
    return navCubeSignedAxis(index, vector[index]);
}

// Opposite vectors count as parallel too, because the magnitude of the product is compared. The
// arguments are copies, so normalising them leaves the caller's vectors alone.
bool OverlayNavigationCube::vectorsParallelFuzzy(Vec3d a, Vec3d b)
{
    a.normalize();
    b.normalize();
    return std::fabs(a.dot(b)) >= kNavCubeParallelThreshold;
}

// Gives 0, 1 or 2 for x, y or z and ignores the sign, so (0, -3, 1) gives 1.
size_t OverlayNavigationCube::findClosestAxis(const Vec3d& vector)
{
    return navCubeLargestComponent(vector);
}

} // namespace zrf

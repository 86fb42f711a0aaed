#pragma once

#include "LibCore/zrfCollection.h"
#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibRender/zrfOverlayItem.h"

#include <map>
#include <vector>

namespace zrf {

class Camera;
class DrawableGeo;
class DrawableVectors;
class Font;
class MatrixState;
class RenderState;
class ShaderProgram;
class TextureImage;

// Small cube in a corner of a view that turns with the view's camera, with axis arrows, axis
// labels, optional face images and flat buttons (home, and in face-aligned views four arrows and
// two rotation arrows). Each face is split into nine pickable pieces, offering 26 view points.
// The cube never moves the camera: processSelection() returns the view direction and up vector
// a click asks for, and the owner applies them.
class OverlayNavigationCube : public OverlayItem
{
public:
    enum NavCubeFace
    {
        NCF_X_POS = 0,
        NCF_X_NEG,
        NCF_Y_POS,
        NCF_Y_NEG,
        NCF_Z_POS,
        NCF_Z_NEG
    };

    enum NavCubeItem
    {
        NCI_NONE = 0,
        NCI_CORNER_XN_YN_ZN,
        NCI_CORNER_XP_YN_ZN,
        NCI_CORNER_XP_YP_ZN,
        NCI_CORNER_XN_YP_ZN,
        NCI_CORNER_XN_YN_ZP,
        NCI_CORNER_XP_YN_ZP,
        NCI_CORNER_XP_YP_ZP,
        NCI_CORNER_XN_YP_ZP,
        NCI_EDGE_YN_ZN,
        NCI_EDGE_XP_ZN,
        NCI_EDGE_YP_ZN,
        NCI_EDGE_XN_ZN,
        NCI_EDGE_YN_ZP,
        NCI_EDGE_XP_ZP,
        NCI_EDGE_YP_ZP,
        NCI_EDGE_XN_ZP,
        NCI_EDGE_XN_YN,
        NCI_EDGE_XP_YN,
        NCI_EDGE_XP_YP,
        NCI_EDGE_XN_YP,
        NCI_FACE_X_POS,
        NCI_FACE_X_NEG,
        NCI_FACE_Y_POS,
        NCI_FACE_Y_NEG,
        NCI_FACE_Z_POS,
        NCI_FACE_Z_NEG,
        NCI_ARROW_LEFT,
        NCI_ARROW_RIGHT,
        NCI_ARROW_TOP,
        NCI_ARROW_BOTTOM,
        NCI_HOME,
        NCI_ROTATE_CW,
        NCI_ROTATE_CCW
    };

    // A piece of one face: its centre, the corners at p1..p4 and the edges between them.
    enum NavCubeFaceItem
    {
        NCFI_NONE = 0,
        NCFI_CENTER,
        NCFI_CORNER_1,
        NCFI_EDGE_12,
        NCFI_CORNER_2,
        NCFI_EDGE_23,
        NCFI_CORNER_3,
        NCFI_EDGE_34,
        NCFI_CORNER_4,
        NCFI_EDGE_41
    };

    // camera: the view's camera (needed for drawing and picking); font: for the axis labels, which
    // must be set and loaded whenever a label is not empty. Priority 20.
    OverlayNavigationCube(Camera* camera, Font* font);
    ~OverlayNavigationCube() override;

    Vec2ui sizeHint() override;
    Vec2ui maximumSize() override;
    Vec2ui minimumSize() override;
    void render(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, LayoutCorner corner) override;
    void renderSoftware(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, LayoutCorner corner) override;
    // True over a cube piece; the flat buttons do not count.
    bool pick(int x, int y, const Vec2i& position, const Vec2ui& size, LayoutCorner corner) override;

    void setAxisLabels(const String& x, const String& y, const String& z);
    void setAxisLabelsColor(const Color3f& color) { m_axisLabelsColor = color; }
    const Color3f& axisLabelsColor() const { return m_axisLabelsColor; }
    // The axis arrows are rebuilt with the new colours on the next draw.
    void setAxisArrowColors(const Color3f& x, const Color3f& y, const Color3f& z);
    void setFont(Font* font);
    void setSize(const Vec2ui& size) { m_size = size; }
    // The view the home button asks for.
    void setHome(const Vec3d& viewDirection, const Vec3d& up);
    // Image shown on the face (modulated by white); a null image removes the face's image.
    void setFaceTexture(NavCubeFace face, TextureImage* image);

    // The item under the mouse, shown on the next draw.
    NavCubeItem highlightItem() const { return m_highlightItem; }

    // The eight cube corners in the order of the corner items.
    static void navCubeCornerPoints(Vec3f points[8]);
    // The cube item of a face piece; NCI_NONE for values out of range.
    NavCubeItem navCubeItem(NavCubeFace face, NavCubeFaceItem faceItem) const;

    // The flat button under a window position, or NCI_NONE.
    NavCubeItem pick2dItem(int x, int y, const Vec2i& position, const Vec2ui& size) const;
    // Index of the nearest cube piece under a window position, or size_t(-1).
    size_t pickItem(int x, int y, const Vec2i& position, const Vec2ui& size);
    // Highlights the item under the mouse; true when the highlight changed.
    bool updateHighlight(int x, int y, const Vec2i& position, const Vec2ui& size);
    // True, with the view direction and up vector to apply, when a cube item or button was clicked;
    // otherwise false with both vectors undefined.
    bool processSelection(int x, int y, const Vec2i& position, const Vec2ui& size, Vec3d* viewDirection, Vec3d* up);

    void viewConfigurationFromNavCubeItem(NavCubeItem item, Vec3d* viewDirection, Vec3d* up);
    // Axis-aligned up vector for looking from viewPoint towards the centre, close to currentUp and
    // never along the view direction.
    Vec3d computeNewUpVector(const Vec3d& viewPoint, Vec3d currentUp) const;
    // The camera looks along an axis with an up vector along an axis.
    bool isFaceAlignedViewPoint() const;

    static Vec3d snapToAxis(const Vec3d& vector, const Vec3d* preferredAxis);
    static bool vectorsParallelFuzzy(Vec3d a, Vec3d b);
    static size_t findClosestAxis(const Vec3d& vector);

    // The cube camera: the view's rotation seen from distance 2, 40 degrees, at the item's rectangle.
    void configureLocalCamera(Camera* camera, const Vec2i& position, const Vec2ui& size) const;

private:
    void render(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, bool software);
    void renderAxis(OpenGLContext* oglContext, const MatrixState& matrixState);
    void renderAxisImmediateMode(OpenGLContext* oglContext, const MatrixState& matrixState);
    void renderCubeGeos(OpenGLContext* oglContext, bool software, const MatrixState& matrixState);
    void renderAxisLabels(OpenGLContext* oglContext, bool software, const MatrixState& matrixState);
    void render2dItems(OpenGLContext* oglContext, const Vec2i& position, const Vec2ui& size, bool software);

    void createAxisGeometry(bool software);
    void createCubeGeos();
    void createCubeFaceGeos(NavCubeFace face, const Vec3f& p1, const Vec3f& p2, const Vec3f& p3, const Vec3f& p4);
    static ref<DrawableGeo> createQuadGeo(const Vec3f& v1, const Vec3f& v2, const Vec3f& v3, const Vec3f& v4, const Vec2f& t1, const Vec2f& t2,
                                          const Vec2f& t3, const Vec2f& t4);
    void create2dGeos();
    static ref<DrawableGeo> create2dArrow(const Vec3f& start, const Vec3f& end);
    void createShaderPrograms(OpenGLContext* oglContext);
    void updateTextureBindings(OpenGLContext* oglContext, bool software);
    // Draws one piece with the face's base colour, or highlighted.
    void drawPiece(OpenGLContext* oglContext, DrawableGeo* geo, bool highlighted, bool textured, const Color3f& baseColor, bool software,
                   ShaderProgram* program, const MatrixState& matrixState);
    // Draws one flat item in the given colour.
    void draw2dItem(OpenGLContext* oglContext, DrawableGeo* geo, const Color3f& color, bool software, const MatrixState& matrixState);

    ref<Camera> m_camera;
    ref<Font> m_font;
    String m_xLabel;
    String m_yLabel;
    String m_zLabel;
    Color3f m_axisLabelsColor;
    Color3f m_xAxisColor;
    Color3f m_yAxisColor;
    Color3f m_zAxisColor;
    Vec2ui m_size;
    Vec3d m_homeViewDirection;
    Vec3d m_homeUp;
    Collection<DrawableGeo> m_cubeGeos;
    std::vector<NavCubeItem> m_cubeItemType;
    std::vector<NavCubeFace> m_cubeGeoFace;
    ref<DrawableGeo> m_homeGeo;
    Collection<DrawableGeo> m_2dGeos;
    std::vector<NavCubeItem> m_2dItemTypes;
    ref<ShaderProgram> m_cubeGeoShader;
    ref<ShaderProgram> m_cubeGeoTextureShader;
    ref<DrawableVectors> m_axis;
    bool m_axisSoftware; // pipeline the axis arrows were made for
    NavCubeItem m_highlightItem;
    Color3f m_xFaceColor;
    Color3f m_yFaceColor;
    Color3f m_zFaceColor;
    Color3f m_itemHighlightColor;
    Color3f m_2dItemsColor;
    std::map<NavCubeFace, ref<TextureImage>> m_faceTextures;
    std::map<NavCubeFace, ref<RenderState>> m_faceTextureBindings;
    bool m_faceTexturesSoftware = false; // pipeline the bindings were made for
};

} // namespace zrf

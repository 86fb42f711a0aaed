/*
 * Stores the display settings of one part in a frame set and computes texture coordinates from
 * them. XQFrameSetPartAttributes holds four groups (general, material, texture and scalar), each
 * with a link back to it. A setter compares, stores, and in most cases reports an attribute ID
 * through that link to the owning frame set, returning whether anything changed. The Copy methods
 * transfer values without reporting. ApplyPartAttribute and GetPartAttribute give access to the
 * same settings by ID, using the groups' setters and getters.
 */
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"

#include "LibCore/zrfBoundingBox.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Properties/XQPropertyValue.h"

namespace {

// GetDefaultPartColor masks its index with 7, so this table must keep exactly eight entries unless
// the mask changes too.
const XQByteColor XQ_DEFAULT_PART_COLORS[8] = {
    {81, 134, 148}, {212, 158, 97}, {217, 82, 28},  {212, 148, 138},
    {115, 173, 181}, {125, 84, 56}, {206, 193, 55}, {252, 209, 158},
};

// Zero yields 0, not 1. When used as the mirror factor, that makes u collapse to 0, as happens for
// a zero-length normal.
double PartTextureSign(double value)
{
    return value > 0.0 ? 1.0 : (value < 0.0 ? -1.0 : 0.0);
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// XQPartAttributes

template <class T>
bool XQPartAttributes::Store(T* field, T value, int id)
{
    // An equal value is neither stored nor reported, so setting the same value repeatedly does not
    // trigger the owner again.
    if (*field == value) {
        return false;
    }
    *field = value;
    // An ID of 0 marks a setting whose change is stored silently; only the return value tells the
    // caller.
    if (id > 0) {
        XQFrameSetPartAttributes::SafeTriggerAttributeChangedCall(m_parent, id);
    }
    return true;
}

// Copies field by field and reports nothing, so a caller that needs the owner to react must
// trigger that itself. A new setting has to be added to this list by hand.
void XQPartAttributes::Copy(const XQPartAttributes& other)
{
    // The parent link belongs to this object, not to the copied settings. Taking over the source's
    // link would send later change reports to the wrong owner.
    XQFrameSetPartAttributes* parent = m_parent;
    m_visible = other.m_visible;
    m_drawStyle = other.m_drawStyle;
    m_vectors = other.m_vectors;
    m_displacements = other.m_displacements;
    m_transformations = other.m_transformations;
    m_smooth = other.m_smooth;
    m_mesh = other.m_mesh;
    m_showReferencedNodesOnly = other.m_showReferencedNodesOnly;
    m_outlineMesh = other.m_outlineMesh;
    m_outlineMeshPartColor = other.m_outlineMeshPartColor;
    m_transparent = other.m_transparent;
    m_lighting = other.m_lighting;
    m_pointSize = other.m_pointSize;
    m_lineWidth = other.m_lineWidth;
    m_meshLineWidth = other.m_meshLineWidth;
    m_shrunkenElements = other.m_shrunkenElements;
    m_shrinkFactor = other.m_shrinkFactor;
    m_shrunkenIncludeAll = other.m_shrunkenIncludeAll;
    m_expandElements = other.m_expandElements;
    m_eccentricityScaling = other.m_eccentricityScaling;
    m_highlight = other.m_highlight;
    m_backfaceCulling = other.m_backfaceCulling;
    m_visualPriority = other.m_visualPriority;
    m_forcePolygonOffset = other.m_forcePolygonOffset;
    m_renderingOrderPriority = other.m_renderingOrderPriority;
    m_depthTestFunc = other.m_depthTestFunc;
    m_elementSetFiltering = other.m_elementSetFiltering;
    m_intersectable = other.m_intersectable;
    m_parent = parent;
}

// These setters return true only for a real change, which is also when the ID is reported.
bool XQPartAttributes::SetVisible(bool on) { return Store(&m_visible, on, XQ_PA_VISIBLE); }
bool XQPartAttributes::SetDrawStyle(XQDrawStyle style) { return Store(&m_drawStyle, style, XQ_PA_DRAW_STYLE); }
bool XQPartAttributes::SetVectors(bool on) { return Store(&m_vectors, on, XQ_PA_VECTORS); }
bool XQPartAttributes::SetDisplacements(bool on) { return Store(&m_displacements, on, XQ_PA_DISPLACEMENTS); }
bool XQPartAttributes::SetTransformations(bool on) { return Store(&m_transformations, on, XQ_PA_TRANSFORMATIONS); }
bool XQPartAttributes::SetSmooth(bool on) { return Store(&m_smooth, on, XQ_PA_SMOOTH); }
bool XQPartAttributes::SetMesh(bool on) { return Store(&m_mesh, on, XQ_PA_MESH); }
bool XQPartAttributes::SetShowReferencedNodesOnly(bool on)
{
    return Store(&m_showReferencedNodesOnly, on, XQ_PA_SHOW_REFERENCED_NODES_ONLY);
}
bool XQPartAttributes::SetOutlineMesh(bool on) { return Store(&m_outlineMesh, on, XQ_PA_OUTLINE_MESH); }
bool XQPartAttributes::SetOutlineMeshPartColor(bool on)
{
    return Store(&m_outlineMeshPartColor, on, XQ_PA_OUTLINE_MESH_PART_COLOR);
}
bool XQPartAttributes::SetTransparent(bool on) { return Store(&m_transparent, on, XQ_PA_TRANSPARENT); }
bool XQPartAttributes::SetLighting(bool on) { return Store(&m_lighting, on, XQ_PA_LIGHTING); }
bool XQPartAttributes::SetPointSize(int size) { return Store(&m_pointSize, size, XQ_PA_POINT_SIZE); }
bool XQPartAttributes::SetLineWidth(int width) { return Store(&m_lineWidth, width, XQ_PA_LINE_WIDTH); }
bool XQPartAttributes::SetMeshLineWidth(int width) { return Store(&m_meshLineWidth, width, XQ_PA_MESH_LINE_WIDTH); }
bool XQPartAttributes::SetShrunkenElements(bool on) { return Store(&m_shrunkenElements, on, XQ_PA_SHRUNKEN_ELEMENTS); }
bool XQPartAttributes::SetShrinkFactor(float factor) { return Store(&m_shrinkFactor, factor, XQ_PA_SHRINK_FACTOR); }
bool XQPartAttributes::SetShrunkenIncludeAll(bool on)
{
    return Store(&m_shrunkenIncludeAll, on, XQ_PA_SHRUNKEN_INCLUDE_ALL);
}
bool XQPartAttributes::SetExpandElements(bool on) { return Store(&m_expandElements, on, XQ_PA_EXPAND_ELEMENTS); }
// Differs from the other setters in this group: values within the float tolerance count as equal,
// and a change is not reported to the owner, so callers must use the return value.
bool XQPartAttributes::SetEccentricityScaling(float scaling)
{
    if (XQFeq(m_eccentricityScaling, scaling, XQ_FLOAT_TOLERANCE)) {
        return false;
    }
    m_eccentricityScaling = scaling;
    return true;
}
bool XQPartAttributes::SetHighlight(bool on) { return Store(&m_highlight, on, XQ_PA_HIGHLIGHT); }
bool XQPartAttributes::SetBackfaceCulling(bool on) { return Store(&m_backfaceCulling, on, XQ_PA_BACKFACE_CULLING); }
bool XQPartAttributes::SetVisualPriority(float priority)
{
    return Store(&m_visualPriority, priority, XQ_PA_VISUAL_PRIORITY);
}
// This setter and the four after it pass ID 0, so their changes are never reported to the owner.
bool XQPartAttributes::SetForcePolygonOffset(bool on) { return Store(&m_forcePolygonOffset, on, 0); }
bool XQPartAttributes::SetRenderingOrderPriority(int priority) { return Store(&m_renderingOrderPriority, priority, 0); }
bool XQPartAttributes::SetDepthTestFunc(XQDepthTestFunc func) { return Store(&m_depthTestFunc, func, 0); }
bool XQPartAttributes::SetElementSetFiltering(bool on) { return Store(&m_elementSetFiltering, on, 0); }
bool XQPartAttributes::SetIntersectable(bool on) { return Store(&m_intersectable, on, 0); }

// ---------------------------------------------------------------------------------------------------------
// XQPartMaterial

void XQPartMaterial::Copy(const XQPartMaterial& other)
{
    m_color = other.m_color;
    m_backColor = other.m_backColor;
    m_alpha = other.m_alpha;
    m_differentFrontAndBack = other.m_differentFrontAndBack;
    m_specularIntensity = other.m_specularIntensity;
    // The version is this object's own change counter and is not taken from the source. It goes up
    // even when the copied values are equal, so code comparing versions sees each copy as a
    // change.
    ++m_version;
}

// The color and version are both updated before the owner is called, so a listener that reads the
// material back finds the new state. The other reporting setters of this group keep the same
// order.
bool XQPartMaterial::SetColor(const XQRGBColor& color)
{
    if (m_color == color) {
        return false;
    }
    m_color = color;
    ++m_version;
    XQFrameSetPartAttributes::SafeTriggerAttributeChangedCall(m_parent, XQ_PA_COLOR);
    return true;
}

bool XQPartMaterial::SetBackColor(const XQRGBColor& color)
{
    if (m_backColor == color) {
        return false;
    }
    m_backColor = color;
    ++m_version;
    XQFrameSetPartAttributes::SafeTriggerAttributeChangedCall(m_parent, XQ_PA_BACK_COLOR);
    return true;
}

// Raises the version as the color setters do, so a change of opacity alone is also visible to code
// that compares versions.
bool XQPartMaterial::SetAlpha(unsigned char alpha)
{
    if (m_alpha == alpha) {
        return false;
    }
    m_alpha = alpha;
    ++m_version;
    XQFrameSetPartAttributes::SafeTriggerAttributeChangedCall(m_parent, XQ_PA_ALPHA);
    return true;
}

bool XQPartMaterial::SetDifferentFrontAndBack(bool on)
{
    if (m_differentFrontAndBack == on) {
        return false;
    }
    m_differentFrontAndBack = on;
    ++m_version;
    XQFrameSetPartAttributes::SafeTriggerAttributeChangedCall(m_parent, XQ_PA_DIFFERENT_FRONT_AND_BACK);
    return true;
}

// Raises the version but reports no attribute ID. A change here can be noticed only through the
// version or the return value.
bool XQPartMaterial::SetSpecularIntensity(float intensity)
{
    if (m_specularIntensity == intensity) {
        return false;
    }
    m_specularIntensity = intensity;
    ++m_version;
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// XQTextureAttributes

XQTextureAttributes::XQTextureAttributes() : m_modelScale(0.0, 0.0, 0.0), m_coordinateBox(0, 0, 0, 0, 0, 0) {}

// Gives back the one reference that SetImage or Copy took on the current image.
XQTextureAttributes::~XQTextureAttributes()
{
    XQRefCountClass::SafeRelease(m_image);
}

// Can be const because it changes only the owner's state, reached through the parent link, and
// none of the texture settings.
void XQTextureAttributes::Notify(int id) const
{
    XQFrameSetPartAttributes::SafeTriggerAttributeChangedCall(m_parent, id);
}

template <class T>
bool XQTextureAttributes::Store(T* field, const T& value, int id)
{
    // Unlike the Store of the general attributes, this one has no silent ID: each change is
    // reported.
    if (*field == value) {
        return false;
    }
    *field = value;
    Notify(id);
    return true;
}

// Shares the image with the source by reference counting instead of duplicating its pixels.
// Nothing is reported to the owner, and the parent link stays as it is.
void XQTextureAttributes::Copy(const XQTextureAttributes& other)
{
    m_enabled = other.m_enabled;
    m_environmentMapping = other.m_environmentMapping;
    m_decal = other.m_decal;
    m_filterNearest = other.m_filterNearest;
    m_wrapMode = other.m_wrapMode;
    m_tileFactor = other.m_tileFactor;
    if (m_image != other.m_image) {
        // The new image is referenced before the old one is released, so it stays alive even if
        // the old image held the last other reference to it.
        XQRefCountClass::SafeAddRef(other.m_image);
        XQRefCountClass::SafeRelease(m_image);
        m_image = other.m_image;
    }
    m_plane = other.m_plane;
    m_keepTextureAspect = other.m_keepTextureAspect;
    m_modelScale = other.m_modelScale;
    m_autoModelScale = other.m_autoModelScale;
    m_coordinateBox = other.m_coordinateBox;
    m_autoCoordinateBox = other.m_autoCoordinateBox;
    m_imageScale = other.m_imageScale;
    m_autoImageScale = other.m_autoImageScale;
}

bool XQTextureAttributes::Enable(bool on) { return Store(&m_enabled, on, XQ_PA_TEXTURE_ENABLED); }
bool XQTextureAttributes::SetEnvironmentMapping(bool on)
{
    return Store(&m_environmentMapping, on, XQ_PA_ENVIRONMENT_MAPPING);
}
bool XQTextureAttributes::SetDecal(bool on) { return Store(&m_decal, on, XQ_PA_DECAL); }
bool XQTextureAttributes::SetFilterNearest(bool on) { return Store(&m_filterNearest, on, XQ_PA_FILTER_NEAREST); }
// The wrap mode is reported under the tile ID, the same ID through which ApplyPartAttribute
// switches tiling on and off.
bool XQTextureAttributes::SetTextureWrapMode(XQTextureWrapMode mode) { return Store(&m_wrapMode, mode, XQ_PA_TILE); }
// Maps the flag onto two wrap modes: true repeats the texture, false clamps it at the edge.
bool XQTextureAttributes::SetTile(bool on)
{
    return SetTextureWrapMode(on ? XQ_TEXTURE_WRAP_REPEAT : XQ_TEXTURE_WRAP_CLAMP);
}

bool XQTextureAttributes::SetTileFactor(float factor)
{
    // Compared with a tolerance, so rounding noise in the factor does not count as a change.
    if (XQFeq(m_tileFactor, factor, XQ_FLOAT_TOLERANCE)) {
        return false;
    }
    if (factor > 0.0f) {
        m_tileFactor = factor;
    }
    Notify(XQ_PA_TILE_FACTOR);
    return true;
}

// Takes its own reference, so the caller keeps and must still release the one it holds. Images are
// compared by pointer: passing the same image after editing its pixels returns false and reports
// nothing.
bool XQTextureAttributes::SetImage(XQRGBImage* image)
{
    if (m_image == image) {
        return false;
    }
    XQRefCountClass::SafeAddRef(image);
    XQRefCountClass::SafeRelease(m_image);
    m_image = image;
    Notify(XQ_PA_TEXTURE_IMAGE);
    return true;
}

bool XQTextureAttributes::SetPlane(XQTexturePlane plane) { return Store(&m_plane, plane, XQ_PA_TEXTURE_PLANE); }
bool XQTextureAttributes::SetKeepTextureAspect(bool on)
{
    return Store(&m_keepTextureAspect, on, XQ_PA_KEEP_TEXTURE_ASPECT);
}
bool XQTextureAttributes::SetModelScale(const XQVector& scale) { return Store(&m_modelScale, scale, XQ_PA_MODEL_SCALE); }
bool XQTextureAttributes::SetAutoModelScale(bool on) { return Store(&m_autoModelScale, on, XQ_PA_AUTO_MODEL_SCALE); }

bool XQTextureAttributes::SetCoodinateBox(const XQBox& box)
{
    if (m_coordinateBox == box) {
        return false;
    }
    m_coordinateBox = box;
    // One box is reported as two attributes, its minimum and its maximum. Both reports follow the
    // assignment, so a listener reacting to the first already sees the complete new box.
    Notify(XQ_PA_COORDINATE_BOX_MIN);
    Notify(XQ_PA_COORDINATE_BOX_MAX);
    return true;
}

bool XQTextureAttributes::SetAutoCoordinateBox(bool on)
{
    return Store(&m_autoCoordinateBox, on, XQ_PA_AUTO_COORDINATE_BOX);
}

bool XQTextureAttributes::SetImageScale(const XQFloatCoord2D& scale)
{
    if (m_imageScale == scale) {
        return false;
    }
    // As with the box, the full pair is stored before the separate U and V reports go out.
    m_imageScale = scale;
    Notify(XQ_PA_IMAGE_SCALE_U);
    Notify(XQ_PA_IMAGE_SCALE_V);
    return true;
}

bool XQTextureAttributes::SetAutoImageScale(bool on) { return Store(&m_autoImageScale, on, XQ_PA_AUTO_IMAGE_SCALE); }

// Projects each vertex onto a plane and returns one coordinate pair per vertex, in vertex order.
// Scale, reference box and image correction are settled once up front; the plane, the origin and
// the mirroring are settled per vertex, since the automatic plane depends on the normal.
zrf::ref<zrf::Array<zrf::Vec2f>> XQTextureAttributes::CreateVertexTextureCoordinates(
    const zrf::Array<zrf::Vec3f>& vertices, const zrf::Array<zrf::Vec3f>& normals) const
{
    XQ_ASSERT_TEXT(vertices.size() == normals.size(), "vertices.size() == normals.size()");
    zrf::ref<zrf::Array<zrf::Vec2f>> coords = new zrf::Array<zrf::Vec2f>;
    coords->reserve(vertices.size());

    // The bounds cover only the vertices passed in. With automatic scaling or an automatic box,
    // the same point can therefore get different coordinates when it is passed with a different
    // set of vertices.
    zrf::BoundingBox bounds;
    for (size_t i = 0; i < vertices.size(); ++i) {
        bounds.add(vertices[i]);
    }
    const XQBox modelBox = XQZrfConvertApi::toXQBox(bounds);
    const XQVector extent = modelBox.Extent();

    XQVector scale = m_modelScale;
    if (m_autoModelScale) {
        // Keeping the aspect uses one factor for all axes. Extents of 4, 2 and 1 give 0.25
        // everywhere, so y spans only 0 to 0.5. Otherwise the factors are 0.25, 0.5 and 1, and
        // each axis spans 0 to 1.
        if (m_keepTextureAspect) {
            const double largest = modelBox.LargestExtent();
            // If all vertices coincide there is no extent to divide by, and the stored model scale
            // stays in effect.
            if (!XQFeqZero(largest)) {
                scale = XQVector(1.0 / largest, 1.0 / largest, 1.0 / largest);
            }
        } else {
            for (int axis = 0; axis < 3; ++axis) {
                // A flat axis gets factor 0 instead of a division by zero, which pins its
                // coordinate to 0.
                scale[axis] = XQFeqZero(extent[axis]) ? 0.0 : 1.0 / extent[axis];
            }
        }
    }
    // Stretches the coordinates beyond 1 so the texture repeats. With automatic scaling and a
    // factor of 4, an axis that spanned 0 to 1 now spans 0 to 4. A manually set model scale is
    // multiplied as well.
    if (m_wrapMode == XQ_TEXTURE_WRAP_REPEAT) {
        scale = scale * static_cast<double>(m_tileFactor);
    }

    // The corner of this box is where the coordinates start at 0. The scale above comes from the
    // model's own bounds even when a manual box is used here.
    const XQBox& referenceBox = m_autoCoordinateBox ? modelBox : m_coordinateBox;
    double iu = m_imageScale.x;
    double iv = m_imageScale.y;
    // Corrects for images that are not square by reducing the factor along the longer side. For an
    // image 200 wide and 100 high, iu is halved and iv is kept. Empty or square images leave the
    // stored image scale as it is.
    if (m_autoImageScale && m_image) {
        const double w = m_image->GetSize().width;
        const double h = m_image->GetSize().height;
        if (w > 0.0 && h > 0.0 && w != h) {
            if (h < w) {
                iu *= h / w;
            } else {
                iv *= w / h;
            }
        }
    }

    for (size_t i = 0; i < vertices.size(); ++i) {
        // Vertices without a matching normal still get an entry, so the result stays index-aligned
        // with the vertex array.
        if (i >= normals.size()) {
            coords->add(zrf::Vec2f(0.0f, 0.0f));
            continue;
        }
        const XQVector p(vertices[i].x(), vertices[i].y(), vertices[i].z());
        // A copy, because the mirrored cases below move the origin for this vertex only.
        XQVector origin = referenceBox.GetMin();
        const XQVector& top = referenceBox.GetMax();
        // A fixed plane ignores the normal: no mirroring, and the origin stays at the box minimum.
        double sigma = 1.0;
        int plane = m_plane;
        // Chooses the plane that the normal is most nearly perpendicular to. This is done per
        // vertex, so neighboring vertices can end up on different planes where the surface bends.
        if (plane == XQ_TEXTURE_PLANE_AUTO) {
            const XQVector n(normals[i].x(), normals[i].y(), normals[i].z());
            switch (n.FindClosestAxis()) {
            case 2:
                plane = XQ_TEXTURE_PLANE_XY;
                sigma = PartTextureSign(n.z);
                if (sigma < 0.0) {
                    // For a face looking toward negative z, u runs backward from the far edge, so
                    // the image is not mirrored when seen from that side. With x from 0 to 4, a
                    // scale of 0.25 and p.x = 3, u is (3 - 4) * -1 * 0.25 = 0.25.
                    origin.x = top.x;
                }
                break;
            case 1:
                plane = XQ_TEXTURE_PLANE_XZ;
                // The sign is flipped here because, with x to the right and z up, a viewer in a
                // right-handed system looks at the side facing negative y. That side is the one
                // left unmirrored.
                sigma = PartTextureSign(-n.y);
                if (sigma < 0.0) {
                    origin.x = top.x;
                }
                break;
            // Axis 0 is handled as the default, so plane always leaves this switch with a concrete
            // value.
            default:
                plane = XQ_TEXTURE_PLANE_YZ;
                sigma = PartTextureSign(n.x);
                if (sigma < 0.0) {
                    // On this plane u follows y, so the mirrored origin moves along y rather than
                    // x.
                    origin.y = top.y;
                }
                break;
            }
        }
        double u = 0.0;
        double v = 0.0;
        switch (plane) {
        case XQ_TEXTURE_PLANE_XY:
            u = (p.x - origin.x) * sigma * scale.x * iu;
            v = (p.y - origin.y) * scale.y * iv;
            break;
        case XQ_TEXTURE_PLANE_XZ:
            u = (p.x - origin.x) * sigma * scale.x * iu;
            v = (p.z - origin.z) * scale.z * iv;
            break;
        case XQ_TEXTURE_PLANE_YZ:
            u = (p.y - origin.y) * sigma * scale.y * iu;
            v = (p.z - origin.z) * scale.z * iv;
            break;
        // Uses raw coordinates: neither the reference box nor the normal plays a part. Mixing z
        // into both directions keeps the texture varying on faces along any axis. With all factors
        // at 1, the point (1, 2, 3) gives u = 4 and v = 5.
        case XQ_TEXTURE_PLANE_OBLIQUE:
            u = (scale.z * p.z + scale.x * p.x) * iu;
            v = (scale.y * p.y + scale.z * p.z) * iv;
            break;
        default:
            // With an unknown plane, u and v stay 0 and the pair is still added, so the indices
            // keep matching.
            XQ_ASSERT_TEXT(false, "Unhandled texture plane");
            break;
        }
        // The calculation runs in double and is narrowed to float only at the end.
        coords->add(zrf::Vec2f(static_cast<float>(u), static_cast<float>(v)));
    }
    return coords;
}

// ---------------------------------------------------------------------------------------------------------
// XQScalarAttributes

void XQScalarAttributes::Copy(const XQScalarAttributes& other)
{
    // Copies the values without telling the owner; the parent link is left out on purpose of
    // keeping reports on this object's side.
    m_fringes = other.m_fringes;
    m_fringesType = other.m_fringesType;
    m_allUndefinedColor = other.m_allUndefinedColor;
    m_contourLines = other.m_contourLines;
}

// Fringes can be switched off without losing the chosen fringes type, since the flag and the type
// are stored and reported separately.
bool XQScalarAttributes::SetFringes(bool on)
{
    if (m_fringes == on) {
        return false;
    }
    m_fringes = on;
    XQFrameSetPartAttributes::SafeTriggerAttributeChangedCall(m_parent, XQ_PA_FRINGES);
    return true;
}

// The type also steers the legend choice of the frame set: item colors lead to the items legend,
// while the other types count only when fringes are on.
bool XQScalarAttributes::SetFringesType(XQFringesDisplayType type)
{
    if (m_fringesType == type) {
        return false;
    }
    m_fringesType = type;
    XQFrameSetPartAttributes::SafeTriggerAttributeChangedCall(m_parent, XQ_PA_FRINGES_TYPE);
    return true;
}

bool XQScalarAttributes::SetAllUndefinedColor(const XQByteColor& color)
{
    if (m_allUndefinedColor == color) {
        return false;
    }
    m_allUndefinedColor = color;
    XQFrameSetPartAttributes::SafeTriggerAttributeChangedCall(m_parent, XQ_PA_ALL_UNDEFINED_COLOR);
    return true;
}

bool XQScalarAttributes::SetContourLines(bool on)
{
    if (m_contourLines == on) {
        return false;
    }
    m_contourLines = on;
    XQFrameSetPartAttributes::SafeTriggerAttributeChangedCall(m_parent, XQ_PA_CONTOUR_LINES);
    return true;
}

// ---------------------------------------------------------------------------------------------------------
// XQFrameSetPartAttributes

XQFrameSetPartAttributes::XQFrameSetPartAttributes()
{
    // The groups report through these links, so they are connected before the defaults run through
    // the setters. Index -1 selects the first default color.
    m_partAttributes.m_parent = this;
    m_material.m_parent = this;
    m_textureAttributes.m_parent = this;
    m_scalarAttributes.m_parent = this;
    SetDefaultAttributes(-1);
}

XQFrameSetPartAttributes::~XQFrameSetPartAttributes()
{
    // The matrix is owned by this object alone. The image reference is released by the texture
    // group's own destructor.
    delete m_matrix;
}

XQByteColor XQFrameSetPartAttributes::GetDefaultPartColor(int index)
{
    // Indices wrap around after eight colors, so index 10 gives entry 2. Negative indices give
    // entry 0.
    return XQ_DEFAULT_PART_COLORS[index < 0 ? 0 : (index & 7)];
}

// Takes over the ident, all four groups and the matrix, but not the owner, so the copy keeps
// reporting to its own frame set. Nothing is reported during the copy itself.
void XQFrameSetPartAttributes::Copy(const XQFrameSetPartAttributes& other)
{
    if (&other == this) {
        return;
    }
    m_ident = other.m_ident;
    m_partAttributes.Copy(other.m_partAttributes);
    m_material.Copy(other.m_material);
    m_textureAttributes.Copy(other.m_textureAttributes);
    m_scalarAttributes.Copy(other.m_scalarAttributes);
    // The matrix is duplicated, never shared, since each object deletes its own. An existing
    // allocation is reused, and a source without a matrix leaves this object without one too.
    if (other.m_matrix) {
        if (!m_matrix) {
            m_matrix = new XQMatrix4;
        }
        *m_matrix = *other.m_matrix;
    } else {
        delete m_matrix;
        m_matrix = nullptr;
    }
}

// Works through the setters, so on an object with an owner each reporting setting that really
// changes triggers a call. The ident and the transformation matrix are not reset.
void XQFrameSetPartAttributes::SetDefaultAttributes(int index)
{
    const XQRGBColor color(GetDefaultPartColor(index));
    m_material.SetColor(color);
    // Front and back start out equal, matching the flag below that says they do not differ.
    m_material.SetBackColor(color);
    m_material.SetAlpha(127);
    m_material.SetDifferentFrontAndBack(false);
    m_material.SetSpecularIntensity(0.5f);

    XQPartAttributes& a = m_partAttributes;
    a.SetVisible(true);
    a.SetDrawStyle(XQ_DRAWSTYLE_SURFACE);
    a.SetVectors(true);
    a.SetDisplacements(true);
    a.SetTransformations(true);
    a.SetSmooth(true);
    a.SetMesh(false);
    a.SetShowReferencedNodesOnly(true);
    a.SetOutlineMesh(false);
    a.SetOutlineMeshPartColor(true);
    a.SetTransparent(false);
    a.SetLighting(true);
    a.SetPointSize(1);
    a.SetLineWidth(1);
    a.SetMeshLineWidth(1);
    a.SetShrunkenElements(false);
    a.SetShrinkFactor(0.3f);
    a.SetShrunkenIncludeAll(false);
    a.SetExpandElements(true);
    a.SetEccentricityScaling(1.0f);
    a.SetHighlight(false);
    a.SetBackfaceCulling(false);
    a.SetVisualPriority(0.0f);
    a.SetForcePolygonOffset(false);
    a.SetRenderingOrderPriority(0);
    a.SetDepthTestFunc(XQ_DEPTH_TEST_LESS);
    a.SetElementSetFiltering(true);
    a.SetIntersectable(true);

    XQTextureAttributes& t = m_textureAttributes;
    t.Enable(false);
    t.SetEnvironmentMapping(false);
    t.SetDecal(false);
    t.SetFilterNearest(false);
    t.SetTextureWrapMode(XQ_TEXTURE_WRAP_REPEAT);
    // Together with the repeat mode and the automatic model scale, this repeats the texture four
    // times along each axis that has an extent.
    t.SetTileFactor(4.0f);
    t.SetImage(nullptr);
    t.SetPlane(XQ_TEXTURE_PLANE_AUTO);
    t.SetKeepTextureAspect(false);
    // While the automatic model scale and automatic box are on, this unit scale and the unit box
    // below normally stay in reserve. They take effect when the automatic flags are switched off.
    t.SetModelScale(XQVector(1.0, 1.0, 1.0));
    t.SetAutoModelScale(true);
    t.SetCoodinateBox(XQBox(0.0, 0.0, 0.0, 1.0, 1.0, 1.0));
    t.SetAutoCoordinateBox(true);
    // Not a reserve value like the two above: the automatic image correction multiplies this scale
    // instead of replacing it.
    t.SetImageScale(XQFloatCoord2D(1.0f, 1.0f));
    t.SetAutoImageScale(true);

    XQScalarAttributes& s = m_scalarAttributes;
    s.SetFringes(true);
    // With this default a part shows item colors if the generator has a source for them, and
    // otherwise its fringe result if there is one.
    s.SetFringesType(XQ_FRINGES_ITEM_COLORS_IF_ANY);
    s.SetAllUndefinedColor(XQByteColor(150, 150, 150));
    s.SetContourLines(true);
}

// Stores a copy, so the caller keeps ownership of its matrix; null removes the stored one. No
// comparison is made, so the owner is called even when the matrix is the same as before.
void XQFrameSetPartAttributes::SetTransformationMatrix(const XQMatrix4* matrix)
{
    if (matrix) {
        if (!m_matrix) {
            m_matrix = new XQMatrix4;
        }
        *m_matrix = *matrix;
    } else {
        delete m_matrix;
        m_matrix = nullptr;
    }
    SafeTriggerAttributeChangedCall(this, XQ_PA_TRANSFORMATIONS);
}

// The output is always written. Without a stored matrix it becomes the identity and the return
// value is false, so callers can use it directly or test whether a matrix was set.
bool XQFrameSetPartAttributes::GetTransformationMatrix(XQMatrix4* out) const
{
    if (m_matrix) {
        *out = *m_matrix;
        return true;
    }
    out->LoadIdentity();
    return false;
}

void XQFrameSetPartAttributes::SafeTriggerAttributeChangedCall(XQFrameSetPartAttributes* attributes, int id)
{
    // Both links may be missing: a group need not have a parent, and the attributes need not
    // belong to a frame set. In either case the change is stored without a report.
    if (attributes && attributes->m_owner) {
        attributes->m_owner->AttributeChanged(id);
    }
}

// The return value says whether a setting changed, and the optional rejected flag says whether the
// value could not be used. False with rejected unset means the setting already had that value.
// Reporting to the owner is left to the setters.
bool XQFrameSetPartAttributes::ApplyPartAttribute(const XQPropertyValue* value, bool* rejected)
{
    if (rejected) {
        *rejected = false;
    }
    if (!value) {
        if (rejected) {
            *rejected = true;
        }
        return false;
    }
    XQPartAttributes& a = m_partAttributes;
    XQTextureAttributes& t = m_textureAttributes;
    XQScalarAttributes& s = m_scalarAttributes;
    switch (value->GetID()) {
    case XQ_PA_VISIBLE: return a.SetVisible(value->GetBool());
    // Enum settings travel as plain integers, so the caller must supply a number that belongs to
    // the enum. The same holds for the fringes type and the texture plane.
    case XQ_PA_DRAW_STYLE: return a.SetDrawStyle(static_cast<XQDrawStyle>(value->GetInt()));
    case XQ_PA_DISPLACEMENTS: return a.SetDisplacements(value->GetBool());
    case XQ_PA_TRANSFORMATIONS: return a.SetTransformations(value->GetBool());
    case XQ_PA_SMOOTH: return a.SetSmooth(value->GetBool());
    case XQ_PA_MESH: return a.SetMesh(value->GetBool());
    case XQ_PA_SHOW_REFERENCED_NODES_ONLY: return a.SetShowReferencedNodesOnly(value->GetBool());
    case XQ_PA_OUTLINE_MESH: return a.SetOutlineMesh(value->GetBool());
    case XQ_PA_OUTLINE_MESH_PART_COLOR: return a.SetOutlineMeshPartColor(value->GetBool());
    case XQ_PA_TRANSPARENT: return a.SetTransparent(value->GetBool());
    case XQ_PA_LIGHTING: return a.SetLighting(value->GetBool());
    case XQ_PA_POINT_SIZE: return a.SetPointSize(value->GetInt());
    case XQ_PA_LINE_WIDTH: return a.SetLineWidth(value->GetInt());
    case XQ_PA_MESH_LINE_WIDTH: return a.SetMeshLineWidth(value->GetInt());
    case XQ_PA_SHRUNKEN_ELEMENTS: return a.SetShrunkenElements(value->GetBool());
    case XQ_PA_SHRINK_FACTOR: return a.SetShrinkFactor(value->GetFloat());
    case XQ_PA_SHRUNKEN_INCLUDE_ALL: return a.SetShrunkenIncludeAll(value->GetBool());
    case XQ_PA_EXPAND_ELEMENTS: return a.SetExpandElements(value->GetBool());
    case XQ_PA_HIGHLIGHT: return a.SetHighlight(value->GetBool());
    // Expects an integer from 0 to 255, the range the stored byte can hold.
    case XQ_PA_ALPHA: return m_material.SetAlpha(static_cast<unsigned char>(value->GetInt()));
    case XQ_PA_DIFFERENT_FRONT_AND_BACK: return m_material.SetDifferentFrontAndBack(value->GetBool());
    case XQ_PA_FRINGES: return s.SetFringes(value->GetBool());
    case XQ_PA_FRINGES_TYPE: return s.SetFringesType(static_cast<XQFringesDisplayType>(value->GetInt()));
    case XQ_PA_CONTOUR_LINES: return s.SetContourLines(value->GetBool());
    case XQ_PA_ALL_UNDEFINED_COLOR: return s.SetAllUndefinedColor(value->GetByteColor());
    case XQ_PA_VECTORS: return a.SetVectors(value->GetBool());
    case XQ_PA_BACKFACE_CULLING: return a.SetBackfaceCulling(value->GetBool());
    case XQ_PA_VISUAL_PRIORITY: return a.SetVisualPriority(value->GetFloat());
    // Colors arrive as byte colors and are converted to the material's own format before the
    // setter compares them.
    case XQ_PA_COLOR: return m_material.SetColor(XQRGBColor(value->GetByteColor()));
    case XQ_PA_BACK_COLOR: return m_material.SetBackColor(XQRGBColor(value->GetByteColor()));
    case XQ_PA_TEXTURE_ENABLED: return t.Enable(value->GetBool());
    case XQ_PA_ENVIRONMENT_MAPPING: return t.SetEnvironmentMapping(value->GetBool());
    case XQ_PA_DECAL: return t.SetDecal(value->GetBool());
    case XQ_PA_FILTER_NEAREST: return t.SetFilterNearest(value->GetBool());
    case XQ_PA_TILE: return t.SetTile(value->GetBool());
    case XQ_PA_TILE_FACTOR: return t.SetTileFactor(value->GetFloat());
    case XQ_PA_TEXTURE_PLANE: return t.SetPlane(static_cast<XQTexturePlane>(value->GetInt()));
    case XQ_PA_KEEP_TEXTURE_ASPECT: return t.SetKeepTextureAspect(value->GetBool());
    case XQ_PA_MODEL_SCALE: return t.SetModelScale(value->GetVector());
    case XQ_PA_AUTO_MODEL_SCALE: return t.SetAutoModelScale(value->GetBool());
    case XQ_PA_AUTO_COORDINATE_BOX: return t.SetAutoCoordinateBox(value->GetBool());
    case XQ_PA_AUTO_IMAGE_SCALE: return t.SetAutoImageScale(value->GetBool());
    case XQ_PA_TEXTURE_IMAGE: {
        // The cast yields null both for an object of another type and for a null pointer. Both are
        // rejected, so an image cannot be cleared by this route; SetImage(nullptr) does that.
        auto* image = dynamic_cast<XQRGBImage*>(value->GetPointer());
        if (!image) {
            if (rejected) {
                *rejected = true;
            }
            return false;
        }
        return t.SetImage(image);
    }
    // Also reached by IDs that setters report but that have no case above, such as the two
    // coordinate box IDs and the two image scale IDs.
    default:
        if (rejected) {
            *rejected = true;
        }
        return false;
    }
}

// Answers the same set of IDs that ApplyPartAttribute accepts, so a value read here can be applied
// to another part. The exception is a null image pointer, which that method rejects.
bool XQFrameSetPartAttributes::GetPartAttribute(int id, XQPropertyValue* out) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(out, "pValue", false);
    const XQPartAttributes& a = m_partAttributes;
    const XQTextureAttributes& t = m_textureAttributes;
    const XQScalarAttributes& s = m_scalarAttributes;
    // Built in a local value and assigned at the end, so an unknown ID leaves the caller's object
    // untouched.
    XQPropertyValue value(id);
    switch (id) {
    case XQ_PA_VISIBLE: value.SetBool(a.GetVisible()); break;
    case XQ_PA_DRAW_STYLE: value.SetInt(a.GetDrawStyle()); break;
    case XQ_PA_DISPLACEMENTS: value.SetBool(a.GetDisplacements()); break;
    case XQ_PA_TRANSFORMATIONS: value.SetBool(a.GetTransformations()); break;
    case XQ_PA_SMOOTH: value.SetBool(a.GetSmooth()); break;
    case XQ_PA_MESH: value.SetBool(a.GetMesh()); break;
    case XQ_PA_SHOW_REFERENCED_NODES_ONLY: value.SetBool(a.GetShowReferencedNodesOnly()); break;
    case XQ_PA_OUTLINE_MESH: value.SetBool(a.GetOutlineMesh()); break;
    case XQ_PA_OUTLINE_MESH_PART_COLOR: value.SetBool(a.GetOutlineMeshPartColor()); break;
    case XQ_PA_TRANSPARENT: value.SetBool(a.GetTransparent()); break;
    case XQ_PA_LIGHTING: value.SetBool(a.GetLighting()); break;
    case XQ_PA_POINT_SIZE: value.SetInt(a.GetPointSize()); break;
    case XQ_PA_LINE_WIDTH: value.SetInt(a.GetLineWidth()); break;
    case XQ_PA_MESH_LINE_WIDTH: value.SetInt(a.GetMeshLineWidth()); break;
    case XQ_PA_SHRUNKEN_ELEMENTS: value.SetBool(a.GetShrunkenElements()); break;
    case XQ_PA_SHRINK_FACTOR: value.SetFloat(a.GetShrinkFactor()); break;
    case XQ_PA_SHRUNKEN_INCLUDE_ALL: value.SetBool(a.GetShrunkenIncludeAll()); break;
    case XQ_PA_EXPAND_ELEMENTS: value.SetBool(a.GetExpandElements()); break;
    case XQ_PA_HIGHLIGHT: value.SetBool(a.GetHighlight()); break;
    case XQ_PA_ALPHA: value.SetInt(m_material.GetAlpha()); break;
    case XQ_PA_DIFFERENT_FRONT_AND_BACK: value.SetBool(m_material.GetDifferentFrontAndBack()); break;
    case XQ_PA_FRINGES: value.SetBool(s.GetFringes()); break;
    case XQ_PA_FRINGES_TYPE: value.SetInt(s.GetFringesType()); break;
    case XQ_PA_CONTOUR_LINES: value.SetBool(s.GetContourLines()); break;
    case XQ_PA_ALL_UNDEFINED_COLOR: value.SetByteColor(s.GetAllUndefinedColor()); break;
    case XQ_PA_VECTORS: value.SetBool(a.GetVectors()); break;
    case XQ_PA_BACKFACE_CULLING: value.SetBool(a.GetBackfaceCulling()); break;
    case XQ_PA_VISUAL_PRIORITY: value.SetFloat(a.GetVisualPriority()); break;
    // Converting to a byte color can lose precision, so reading a color and applying it again may
    // store a slightly different one.
    case XQ_PA_COLOR: value.SetByteColor(XQByteColor(m_material.GetColor())); break;
    case XQ_PA_BACK_COLOR: value.SetByteColor(XQByteColor(m_material.GetBackColor())); break;
    case XQ_PA_TEXTURE_ENABLED: value.SetBool(t.IsEnabled()); break;
    case XQ_PA_ENVIRONMENT_MAPPING: value.SetBool(t.GetEnvironmentMapping()); break;
    case XQ_PA_DECAL: value.SetBool(t.GetDecal()); break;
    case XQ_PA_FILTER_NEAREST: value.SetBool(t.GetFilterNearest()); break;
    // Reduces the wrap mode to a flag, the counterpart of SetTile.
    case XQ_PA_TILE: value.SetBool(t.GetTile()); break;
    case XQ_PA_TILE_FACTOR: value.SetFloat(t.GetTileFactor()); break;
    case XQ_PA_TEXTURE_PLANE: value.SetInt(t.GetPlane()); break;
    case XQ_PA_KEEP_TEXTURE_ASPECT: value.SetBool(t.GetKeepTextureAspect()); break;
    case XQ_PA_MODEL_SCALE: value.SetVector(t.GetModelScale()); break;
    case XQ_PA_AUTO_MODEL_SCALE: value.SetBool(t.GetAutoModelScale()); break;
    case XQ_PA_AUTO_COORDINATE_BOX: value.SetBool(t.GetAutoCoordinateBox()); break;
    case XQ_PA_AUTO_IMAGE_SCALE: value.SetBool(t.GetAutoImageScale()); break;
    // The const is cast away only to fit the property's pointer type. The pointer is null when no
    // image is set, and the call still returns true.
    case XQ_PA_TEXTURE_IMAGE: value.SetPointer(const_cast<XQRGBImage*>(t.GetImage())); break;
    default: return false;
    }
    *out = value;
    return true;
}

#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQFloatCoord2D.h"
#include "LibUnstructGrid/Base/XQFrameSetPartIdent.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Derived/XQDrawStyle.h"

class XQFrameSet;
class XQFrameSetPartAttributes;
class XQMatrix4;
class XQPropertyValue;
class XQRGBImage;

/// Depth comparison of a part's surfaces.
enum XQDepthTestFunc : int
{
    XQ_DEPTH_TEST_LESS = 0,
    XQ_DEPTH_TEST_LESS_OR_EQUAL = 1
};

/// What a part's fringes show.
enum XQFringesDisplayType : int
{
    XQ_FRINGES_SCALAR = 0,              ///< the scalar result as stored
    XQ_FRINGES_SCALAR_NODE_AVERAGED = 1, ///< node-averaged scalar values
    XQ_FRINGES_ITEM_COLORS = 2,         ///< element-set or user-property colours
    XQ_FRINGES_ITEM_COLORS_IF_ANY = 3,  ///< item colours when the part has them, else scalar fringes
    XQ_FRINGES_NONE = 4                 ///< neither scalar fringes nor item colours
};

/// OpenGL wrap modes of a part texture.
enum XQTextureWrapMode : int
{
    XQ_TEXTURE_WRAP_CLAMP = 0x2900,
    XQ_TEXTURE_WRAP_REPEAT = 0x2901
};

/// How texture coordinates are projected from the vertex positions.
enum XQTexturePlane : int
{
    XQ_TEXTURE_PLANE_XY = 0,
    XQ_TEXTURE_PLANE_XZ = 1,
    XQ_TEXTURE_PLANE_YZ = 2,
    XQ_TEXTURE_PLANE_OBLIQUE = 3,
    XQ_TEXTURE_PLANE_AUTO = 4 ///< per vertex, from the closest axis of its normal
};

/// Attribute IDs of part attributes; they double as property IDs.
enum XQPartAttributeID : int
{
    XQ_PA_VISIBLE = 16001,
    XQ_PA_DRAW_STYLE = 16002,
    XQ_PA_DISPLACEMENTS = 16003,
    XQ_PA_TRANSFORMATIONS = 16004,
    XQ_PA_SMOOTH = 16005,
    XQ_PA_MESH = 16006,
    XQ_PA_SHOW_REFERENCED_NODES_ONLY = 16008,
    XQ_PA_OUTLINE_MESH = 16011,
    XQ_PA_OUTLINE_MESH_PART_COLOR = 16012,
    XQ_PA_TRANSPARENT = 16013,
    XQ_PA_LIGHTING = 16014,
    XQ_PA_POINT_SIZE = 16015,
    XQ_PA_LINE_WIDTH = 16016,
    XQ_PA_MESH_LINE_WIDTH = 16019,
    XQ_PA_SHRUNKEN_ELEMENTS = 16020,
    XQ_PA_SHRINK_FACTOR = 16021,
    XQ_PA_SHRUNKEN_INCLUDE_ALL = 16022,
    XQ_PA_EXPAND_ELEMENTS = 16023,
    XQ_PA_HIGHLIGHT = 16024,
    XQ_PA_ALPHA = 16030,
    XQ_PA_DIFFERENT_FRONT_AND_BACK = 16037,
    XQ_PA_FRINGES = 16038,
    XQ_PA_FRINGES_TYPE = 16039,
    XQ_PA_CONTOUR_LINES = 16042,
    XQ_PA_ALL_UNDEFINED_COLOR = 16047,
    XQ_PA_VECTORS = 16048,
    XQ_PA_BACKFACE_CULLING = 16050,
    XQ_PA_VISUAL_PRIORITY = 16051,
    XQ_PA_COLOR = 16056,
    XQ_PA_BACK_COLOR = 16059,
    XQ_PA_TEXTURE_ENABLED = 16100,
    XQ_PA_ENVIRONMENT_MAPPING = 16101,
    XQ_PA_DECAL = 16102,
    XQ_PA_FILTER_NEAREST = 16103,
    XQ_PA_TILE = 16104,
    XQ_PA_TILE_FACTOR = 16105,
    XQ_PA_TEXTURE_PLANE = 16107,
    XQ_PA_KEEP_TEXTURE_ASPECT = 16108,
    XQ_PA_MODEL_SCALE = 16109,
    XQ_PA_AUTO_MODEL_SCALE = 16110,
    XQ_PA_COORDINATE_BOX_MIN = 16111, ///< notification only
    XQ_PA_COORDINATE_BOX_MAX = 16112, ///< notification only
    XQ_PA_AUTO_COORDINATE_BOX = 16113,
    XQ_PA_IMAGE_SCALE_U = 16114,      ///< notification only
    XQ_PA_IMAGE_SCALE_V = 16115,      ///< notification only
    XQ_PA_AUTO_IMAGE_SCALE = 16116,
    XQ_PA_TEXTURE_IMAGE = 16117
};

/// How a part is drawn. The constructor zeroes everything; XQFrameSetPartAttributes::SetDefaultAttributes
/// gives the defaults. Setters return whether the value changed and report a change with an ID to the frame
/// set owning the containing entry.
class XQPartAttributes
{
public:
    XQPartAttributes() = default;
    XQPartAttributes(const XQPartAttributes&) = delete;
    XQPartAttributes& operator=(const XQPartAttributes&) = delete;

    /// Copies every value, not the back pointer; no notification.
    void Copy(const XQPartAttributes& other);

    bool SetVisible(bool on);
    bool GetVisible() const { return m_visible; }
    bool SetDrawStyle(XQDrawStyle style);
    XQDrawStyle GetDrawStyle() const { return m_drawStyle; }
    bool SetVectors(bool on);
    bool GetVectors() const { return m_vectors; }
    bool SetDisplacements(bool on);
    bool GetDisplacements() const { return m_displacements; }
    bool SetTransformations(bool on);
    bool GetTransformations() const { return m_transformations; }
    bool SetSmooth(bool on);
    bool GetSmooth() const { return m_smooth; }
    bool SetMesh(bool on);
    bool GetMesh() const { return m_mesh; }
    bool SetShowReferencedNodesOnly(bool on);
    bool GetShowReferencedNodesOnly() const { return m_showReferencedNodesOnly; }
    bool SetOutlineMesh(bool on);
    bool GetOutlineMesh() const { return m_outlineMesh; }
    bool SetOutlineMeshPartColor(bool on);
    bool GetOutlineMeshPartColor() const { return m_outlineMeshPartColor; }
    bool SetTransparent(bool on);
    bool GetTransparent() const { return m_transparent; }
    bool SetLighting(bool on);
    bool GetLighting() const { return m_lighting; }
    bool SetPointSize(int size);
    int GetPointSize() const { return m_pointSize; }
    bool SetLineWidth(int width);
    int GetLineWidth() const { return m_lineWidth; }
    bool SetMeshLineWidth(int width);
    int GetMeshLineWidth() const { return m_meshLineWidth; }
    bool SetShrunkenElements(bool on);
    bool GetShrunkenElements() const { return m_shrunkenElements; }
    bool SetShrinkFactor(float factor);
    float GetShrinkFactor() const { return m_shrinkFactor; }
    bool SetShrunkenIncludeAll(bool on);
    bool GetShrunkenIncludeAll() const { return m_shrunkenIncludeAll; }
    bool SetExpandElements(bool on);
    bool GetExpandElements() const { return m_expandElements; }
    /// Values within the float tolerance count as equal; no notification.
    bool SetEccentricityScaling(float scaling);
    float GetEccentricityScaling() const { return m_eccentricityScaling; }
    bool SetHighlight(bool on);
    bool GetHighlight() const { return m_highlight; }
    bool SetBackfaceCulling(bool on);
    bool GetBackfaceCulling() const { return m_backfaceCulling; }
    bool SetVisualPriority(float priority);
    float GetVisualPriority() const { return m_visualPriority; }
    bool SetForcePolygonOffset(bool on);
    bool GetForcePolygonOffset() const { return m_forcePolygonOffset; }
    bool SetRenderingOrderPriority(int priority);
    int GetRenderingOrderPriority() const { return m_renderingOrderPriority; }
    bool SetDepthTestFunc(XQDepthTestFunc func);
    XQDepthTestFunc GetDepthTestFunc() const { return m_depthTestFunc; }
    bool SetElementSetFiltering(bool on);
    bool GetElementSetFiltering() const { return m_elementSetFiltering; }
    bool SetIntersectable(bool on);
    bool GetIntersectable() const { return m_intersectable; }

private:
    friend class XQFrameSetPartAttributes;
    template <class T>
    bool Store(T* field, T value, int id);

    bool m_visible = false;
    XQDrawStyle m_drawStyle = XQ_DRAWSTYLE_SURFACE;
    bool m_vectors = false;
    bool m_displacements = false;
    bool m_transformations = false;
    bool m_smooth = false;
    bool m_mesh = false;
    bool m_showReferencedNodesOnly = false;
    bool m_outlineMesh = false;
    bool m_outlineMeshPartColor = false;
    bool m_transparent = false;
    bool m_lighting = false;
    int m_pointSize = 0;
    int m_lineWidth = 0;
    int m_meshLineWidth = 0;
    bool m_shrunkenElements = false;
    float m_shrinkFactor = 0.0f;
    bool m_shrunkenIncludeAll = false;
    bool m_expandElements = false;
    float m_eccentricityScaling = 0.0f;
    bool m_highlight = false;
    bool m_backfaceCulling = false;
    float m_visualPriority = 0.0f;
    bool m_forcePolygonOffset = false;
    int m_renderingOrderPriority = 0;
    XQDepthTestFunc m_depthTestFunc = XQ_DEPTH_TEST_LESS;
    bool m_elementSetFiltering = false;
    bool m_intersectable = false;
    XQFrameSetPartAttributes* m_parent = nullptr;
};

/// Colours of a part. Every change, and every copy into it, raises the version.
class XQPartMaterial
{
public:
    XQPartMaterial() = default;
    XQPartMaterial(const XQPartMaterial&) = delete;
    XQPartMaterial& operator=(const XQPartMaterial&) = delete;

    /// Copies every value and raises the version; no notification.
    void Copy(const XQPartMaterial& other);

    bool SetColor(const XQRGBColor& color);
    const XQRGBColor& GetColor() const { return m_color; }
    bool SetBackColor(const XQRGBColor& color);
    const XQRGBColor& GetBackColor() const { return m_backColor; }
    bool SetAlpha(unsigned char alpha);
    unsigned char GetAlpha() const { return m_alpha; }
    bool SetDifferentFrontAndBack(bool on);
    bool GetDifferentFrontAndBack() const { return m_differentFrontAndBack; }
    /// Raises the version but reports nothing.
    bool SetSpecularIntensity(float intensity);
    float GetSpecularIntensity() const { return m_specularIntensity; }
    int GetVersion() const { return m_version; }
    void IncreaseVersion() { ++m_version; }

private:
    friend class XQFrameSetPartAttributes;
    XQRGBColor m_color;
    XQRGBColor m_backColor;
    unsigned char m_alpha = 0;
    bool m_differentFrontAndBack = false;
    float m_specularIntensity = 0.0f;
    int m_version = 0;
    XQFrameSetPartAttributes* m_parent = nullptr;
};

/// How an image is mapped onto a part's surfaces. The constructor zeroes every field; free-standing
/// instances (derived objects) notify nobody.
class XQTextureAttributes
{
public:
    XQTextureAttributes();
    /// Releases the image.
    ~XQTextureAttributes();
    XQTextureAttributes(const XQTextureAttributes&) = delete;
    XQTextureAttributes& operator=(const XQTextureAttributes&) = delete;

    /// Copies every value (sharing the image), not the back pointer; no notification.
    void Copy(const XQTextureAttributes& other);

    bool Enable(bool on);
    bool IsEnabled() const { return m_enabled; }
    bool SetEnvironmentMapping(bool on);
    bool GetEnvironmentMapping() const { return m_environmentMapping; }
    bool SetDecal(bool on);
    bool GetDecal() const { return m_decal; }
    bool SetFilterNearest(bool on);
    bool GetFilterNearest() const { return m_filterNearest; }
    bool SetTextureWrapMode(XQTextureWrapMode mode);
    XQTextureWrapMode GetTextureWrapMode() const { return m_wrapMode; }
    /// True selects repeat, false clamp.
    bool SetTile(bool on);
    bool GetTile() const { return m_wrapMode == XQ_TEXTURE_WRAP_REPEAT; }
    /// A factor equal within the float tolerance gives false; otherwise the change is reported and true
    /// returned, but only a factor above 0 is stored.
    bool SetTileFactor(float factor);
    float GetTileFactor() const { return m_tileFactor; }
    /// References the new image and releases the old one.
    bool SetImage(XQRGBImage* image);
    XQRGBImage* GetImage() { return m_image; }
    const XQRGBImage* GetImage() const { return m_image; }
    bool SetPlane(XQTexturePlane plane);
    XQTexturePlane GetPlane() const { return m_plane; }
    bool SetKeepTextureAspect(bool on);
    bool GetKeepTextureAspect() const { return m_keepTextureAspect; }
    bool SetModelScale(const XQVector& scale);
    const XQVector& GetModelScale() const { return m_modelScale; }
    bool SetAutoModelScale(bool on);
    bool GetAutoModelScale() const { return m_autoModelScale; }
    /// Reports the minimum and then the maximum corner.
    bool SetCoodinateBox(const XQBox& box);
    const XQBox& GetCoodinateBox() const { return m_coordinateBox; }
    bool SetAutoCoordinateBox(bool on);
    bool GetAutoCoordinateBox() const { return m_autoCoordinateBox; }
    /// Reports the u and then the v scale.
    bool SetImageScale(const XQFloatCoord2D& scale);
    const XQFloatCoord2D& GetImageScale() const { return m_imageScale; }
    bool SetAutoImageScale(bool on);
    bool GetAutoImageScale() const { return m_autoImageScale; }

    /// One texture coordinate per vertex, projected as the attributes say. Both arrays should be equally
    /// long; a vertex without a normal gets (0, 0).
    zrf::ref<zrf::Array<zrf::Vec2f>> CreateVertexTextureCoordinates(const zrf::Array<zrf::Vec3f>& vertices,
                                                                     const zrf::Array<zrf::Vec3f>& normals) const;

private:
    friend class XQFrameSetPartAttributes;
    template <class T>
    bool Store(T* field, const T& value, int id);
    void Notify(int id) const;

    bool m_enabled = false;
    bool m_environmentMapping = false;
    bool m_decal = false;
    bool m_filterNearest = false;
    XQTextureWrapMode m_wrapMode = static_cast<XQTextureWrapMode>(0);
    float m_tileFactor = 0.0f;
    XQRGBImage* m_image = nullptr;
    XQTexturePlane m_plane = XQ_TEXTURE_PLANE_XY;
    bool m_keepTextureAspect = false;
    XQVector m_modelScale;
    bool m_autoModelScale = false;
    XQBox m_coordinateBox;
    bool m_autoCoordinateBox = false;
    XQFloatCoord2D m_imageScale;
    bool m_autoImageScale = false;
    XQFrameSetPartAttributes* m_parent = nullptr;
};

/// Scalar display of a part: fringes and contour lines.
class XQScalarAttributes
{
public:
    XQScalarAttributes() = default;
    XQScalarAttributes(const XQScalarAttributes&) = delete;
    XQScalarAttributes& operator=(const XQScalarAttributes&) = delete;

    void Copy(const XQScalarAttributes& other);

    bool SetFringes(bool on);
    bool GetFringes() const { return m_fringes; }
    bool SetFringesType(XQFringesDisplayType type);
    XQFringesDisplayType GetFringesType() const { return m_fringesType; }
    /// Colour of items whose scalar values are all undefined.
    bool SetAllUndefinedColor(const XQByteColor& color);
    const XQByteColor& GetAllUndefinedColor() const { return m_allUndefinedColor; }
    bool SetContourLines(bool on);
    bool GetContourLines() const { return m_contourLines; }

private:
    friend class XQFrameSetPartAttributes;
    bool m_fringes = false;
    XQFringesDisplayType m_fringesType = XQ_FRINGES_SCALAR;
    XQByteColor m_allUndefinedColor;
    bool m_contourLines = false;
    XQFrameSetPartAttributes* m_parent = nullptr;
};

/// The display attributes of one part, shared by every frame of a frame set. Changes made through the
/// sub-records are reported to the owning frame set by attribute ID; entries without an owner notify nobody.
class XQFrameSetPartAttributes : public XQRefCountClass
{
public:
    /// Invalid identity, no matrix, no owner, the defaults of palette entry 0.
    XQFrameSetPartAttributes();
    /// Deletes the matrix; the texture attributes release their image.
    ~XQFrameSetPartAttributes() override;
    XQFrameSetPartAttributes(const XQFrameSetPartAttributes&) = delete;
    XQFrameSetPartAttributes& operator=(const XQFrameSetPartAttributes&) = delete;

    /// Copies identity, every value and the matrix, not the owner; raises the material version. No
    /// notification.
    virtual void Copy(const XQFrameSetPartAttributes& other);
    /// Every default through the setters (notified when owned); colours from the palette entry of index.
    virtual void SetDefaultAttributes(int index);

    /// The default part colour of an index: palette entry index modulo 8, entry 0 for a negative index.
    static XQByteColor GetDefaultPartColor(int index);

    XQPartAttributes& GetPartAttributes() { return m_partAttributes; }
    const XQPartAttributes& GetPartAttributes() const { return m_partAttributes; }
    XQPartMaterial& GetMaterial() { return m_material; }
    const XQPartMaterial& GetMaterial() const { return m_material; }
    XQTextureAttributes& GetTextureAttributes() { return m_textureAttributes; }
    const XQTextureAttributes& GetTextureAttributes() const { return m_textureAttributes; }
    XQScalarAttributes& GetScalarAttributes() { return m_scalarAttributes; }
    const XQScalarAttributes& GetScalarAttributes() const { return m_scalarAttributes; }

    const XQFrameSetPartIdent& GetFrameSetPartIdent() const { return m_ident; }
    void SetFrameSetPartIdent(const XQFrameSetPartIdent& ident) { m_ident = ident; }
    void SetOwner(XQFrameSet* owner) { m_owner = owner; }
    XQFrameSet* GetOwner() const { return m_owner; }

    /// Stores a copy (null deletes the stored one); notifies 16004 in both cases.
    void SetTransformationMatrix(const XQMatrix4* matrix);
    /// Copies the stored matrix, or identity and false.
    bool GetTransformationMatrix(XQMatrix4* out) const;
    const XQMatrix4* GetTransformationMatrix() const { return m_matrix; }

    /// Applies a property value by its ID; true when a value changed. The optional flag tells a rejected
    /// value (unknown ID, null image).
    bool ApplyPartAttribute(const XQPropertyValue* value, bool* rejected);
    /// The attribute as a property value of its type; false for an ID that is no property.
    bool GetPartAttribute(int id, XQPropertyValue* out) const;

    /// Reports the ID to the owner of the entry when both exist.
    static void SafeTriggerAttributeChangedCall(XQFrameSetPartAttributes* attributes, int id);

private:
    XQFrameSetPartIdent m_ident;
    XQMatrix4* m_matrix = nullptr;
    XQFrameSet* m_owner = nullptr;
    XQPartAttributes m_partAttributes;
    XQPartMaterial m_material;
    XQTextureAttributes m_textureAttributes;
    XQScalarAttributes m_scalarAttributes;
};

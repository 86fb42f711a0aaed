// The pass over the view, background, animation, camera, part-attribute, cutting-plane, isosurface, isovolume
// and mirror groups, the camera projection after it, and the queries over the part attributes of derived objects.

#include "LibUnstructXQFx/Properties/XQOXQFxLegacyPropertyConverter.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfMath.h"
#include "LibCore/zrfVariant.h"
#include "LibRender/zrfCamera.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructGrid/Properties/XQPropertyValue.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Background.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Camera.h"
#include "LibUnstructXQFx/Properties/XQFxPC_CuttingPlane.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Isosurface.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Isovolume.h"
#include "LibUnstructXQFx/Properties/XQFxPC_MirrorSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayImage.h"
#include "LibUnstructXQFx/Properties/XQFxPC_PartSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ViewerProperties.h"
#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <cfloat>
#include <climits>
#include <cmath>

namespace
{

// Legacy part types of part-attribute groups (context 1).
constexpr int LPCG_PART_TYPE_PART = 0;
// The queries at the end of this section match derived objects on these three types. Only groups
// of type 0 become part-settings sets of their own; the attributes of the other types end up in
// the set of the cutting plane, isosurface or isovolume they describe.
constexpr int LPCG_PART_TYPE_ISOSURFACE = 1;
constexpr int LPCG_PART_TYPE_CUTTING_PLANE = 2;
constexpr int LPCG_PART_TYPE_ISOVOLUME = 4;

// Integer codes of the part draw styles that the grid component reads beside the text form.
constexpr int LPCG_DRAW_STYLE_SURFACE = 0;
// Codes 5 and 6 are put together here: a group holds plain surface style 0, or no style at all,
// plus a mesh flag, and lpcgProcessPartAttributes folds the two into one code.
constexpr int LPCG_DRAW_STYLE_SURFACE_MESH = 5;
constexpr int LPCG_DRAW_STYLE_SURFACE_OUTLINE_MESH = 6;

// Used for a cutting plane, isosurface or isovolume when no part-attribute group that describes it
// holds a colour.
zrf::Color3f const LPCG_DEFAULT_DERIVED_COLOR(0.5f, 0.5f, 0.5f);

// A missing property counts as false here. Where a missing property has to mean true, the callers
// use GetBoolByID with a default of true instead, as for lighting, so the two are not
// interchangeable.
bool lpcgBoolPresentAndTrue(XQLegacyPropertyGroupAPI const& group, int id)
{
    XQPropertyValue const* value = group.GetPropertyByID(id);
    return value && value->GetBool();
}

// Adds a set even if the collection already has one of this class, which suits groups that occur
// once per object, such as parts and isosurfaces. The local reference is dropped on return, so the
// raw pointer handed back stays valid only because the collection holds the set; callers must not
// use it after the set leaves the collection.
zrf::PropertySet* lpcgAppendNewSet(char const* classType, zrf::PropertySetCollection* collection)
{
    zrf::ref<zrf::PropertySet> set = new zrf::PropertySet(zrf::String(classType));
    collection->addPropertySet(set.p());
    return set.p();
}

// The counterpart of lpcgAppendNewSet for classes whose values come from several groups: viewer
// values from animation control and animation frame groups meet in one set instead of being spread
// over many.
zrf::PropertySet* lpcgSetOfClass(char const* classType, zrf::PropertySetCollection* collection)
{
    return XQFxLegacyPropertyConverter::gocPropertySetOfClass(zrf::String(classType), collection);
}

// GetPropertyByID gives null for a property the group lacks, and that null is passed on as it is,
// so the treatment of missing values lies in setFromXqPropertyValue and not in the callers.
void lpcgSetValue(zrf::PropertySet* set, XQFxPropDef const& def, XQLegacyPropertyGroupAPI const& group, int id)
{
    XQFxLegacyPropertyConverter::setFromXqPropertyValue(set, def, group.GetPropertyByID(id));
}

void lpcgSetResultId(zrf::PropertySet* set, XQFxPropDef const& def, XQLegacyPropertyGroupAPI const& group, int id)
{
    XQFxLegacyPropertyConverter::setIntFromXqPropertyValueResultId(set, def, group.GetPropertyByID(id));
}

// True when the value names a negative result ID: a result-ID value by its result ID, an integer by itself.
bool lpcgIsNegativeResultId(XQPropertyValue const* value)
{
    // A missing value is not a negative ID. The fringe fallback in lpcgSetIsoObject therefore
    // needs a stored negative map scalar and does not react to a group without that property.
    if (!value)
    {
        return false;
    }
    if (value->GetPropertyType() == XQ_PT_RESULT_ID)
    {
        return value->GetResultID().GetResultID() < 0;
    }
    return value->GetPropertyType() == XQ_PT_INT && value->GetInt() < 0;
}

// Keys and legacy IDs of the result IDs, look and part filter that isosurfaces and isovolumes share.
struct LpcgIsoObjectKeys
{
    // The struct is filled by position in processIsosurface and processIsovolume, and neighbouring
    // members share their types, so a changed order here still compiles but sends values to the
    // wrong keys. The definitions are held by reference and must outlive the call.
    XQFxPropDef const& isoScalarResultId;
    int isoScalarLegacyId;
    XQFxPropDef const& mapScalarResultId;
    int mapScalarLegacyId;
    XQFxPropDef const& mapVectorResultId;
    int mapVectorLegacyId;
    XQFxPropDef const& visible;
    XQFxPropDef const& color;
    XQFxPropDef const& computeFromVisibleParts;
    int visiblePartsOnlyLegacyId;
};

// Writes what isosurfaces and isovolumes have in common, while the callers store the iso values
// themselves. Visibility, colour and the fringe flag come in as arguments because they are not in
// this group: the callers look them up in the part-attribute groups that describe the object.
void lpcgSetIsoObject(zrf::PropertySet* set, XQLegacyPropertyGroupAPI const& group, LpcgIsoObjectKeys const& keys,
                      bool visible, zrf::Color3f const& color, bool drawFringes)
{
    lpcgSetResultId(set, keys.isoScalarResultId, group, keys.isoScalarLegacyId);
    lpcgSetResultId(set, keys.mapScalarResultId, group, keys.mapScalarLegacyId);
    lpcgSetResultId(set, keys.mapVectorResultId, group, keys.mapVectorLegacyId);

    set->setValue(keys.visible.keyword(), visible);
    set->setValue(keys.color.keyword(), color);

    // Fringes without a map scalar colour the object by its own iso scalar.
    if (drawFringes && lpcgIsNegativeResultId(group.GetPropertyByID(keys.mapScalarLegacyId)))
    {
        // This has to follow the plain copy of the map scalar above, since it overwrites the same
        // key. With iso scalar 7, map scalar -1 and fringes on, the key first takes the -1 and
        // ends as 7; with fringes off it is left as copied.
        lpcgSetResultId(set, keys.mapScalarResultId, group, keys.isoScalarLegacyId);
    }
    lpcgSetValue(set, keys.computeFromVisibleParts, group, keys.visiblePartsOnlyLegacyId);
}

// Writes the key only when the group holds the colour, so a missing one leaves the set as it was
// rather than storing black or some default.
void lpcgSetColor(zrf::PropertySet* set, XQFxPropDef const& def, XQLegacyPropertyGroupAPI const& group, int id)
{
    if (XQPropertyValue const* value = group.GetPropertyByID(id))
    {
        set->setValue(def.keyword(), XQZrfConvertApi::toColor3f(value->GetByteColor()));
    }
}

void lpcgSetVector(zrf::PropertySet* set, XQFxPropDef const& def, XQVector const& vector)
{
    set->setValue(def.keyword(), XQZrfConvertApi::toVec3d(vector));
}

// Turns a logo into an overlay image and a description into a viewer title. The projection is only
// reported through the two flags, because the camera set it belongs to may come from a group that
// has not been reached yet.
void lpcgProcessViewSettings(XQLegacyPropertyGroupAPI const& group, zrf::PropertySetCollection* collection,
                             bool* perspective, bool* orthographic)
{
    XQPropertyValue const* logoShow = group.GetPropertyByID(XQ_PB_VS_LO_LOGO_SHOW);
    XQPropertyValue const* logoImage = group.GetPropertyByID(XQ_PG_VS_LO_LOGO_IMAGE);
    // The logo property holds the image's name as text.
    XQString const imageName = logoImage ? logoImage->GetString() : XQString();
    // The logo needs both properties, the show flag on and a name that is more than blanks;
    // otherwise no overlay set is added at all.
    if (logoShow && logoImage && logoShow->GetBool() && !imageName.IsBlank())
    {
        using PC = XQFxPC_OverlayImage;
        zrf::PropertySet* set = lpcgAppendNewSet(PC::sm_classTypeString, collection);
        set->setValue(PC::IMAGE_NAME.keyword(), XQZrfConvertApi::toString(imageName));

        static char const* const corners[] = {"top_left", "bottom_left", "top_right", "bottom_right"};
        // The position is an index into the corners above: 0 is top left, 3 is bottom right, and a
        // missing position counts as 2, top right. The range test guards the array access, and a
        // code such as 7 leaves the corner key unset.
        int const corner = group.GetIntByID(XQ_PI_VS_LO_LOGO_POSITION, 2);
        if (corner >= 0 && corner <= 3)
        {
            set->setValue(PC::LAYOUT_CORNER.keyword(), corners[corner]);
        }

        float const alpha = group.GetFloatByID(XQ_PF_VS_LO_LOGO_ALPHA, 1.0f);
        // An alpha close enough to 1 counts as opaque and gets no blending keys: 0.9995 is
        // skipped, while 0.5 selects global alpha with that value. A missing alpha counts as 1.
        if (static_cast<double>(alpha) < 0.999)
        {
            set->setValue(PC::BLENDING_MODE.keyword(), "global_alpha");
            set->setValue(PC::GLOBAL_ALPHA.keyword(), alpha);
        }

        lpcgSetValue(set, PC::IMAGE_SCALE_WIDTH, group, XQ_PF_VS_LO_LOGO_XSCALE);
        lpcgSetValue(set, PC::IMAGE_SCALE_HEIGHT, group, XQ_PF_VS_LO_LOGO_YSCALE);
    }

    XQPropertyValue const* showDescription = group.GetPropertyByID(XQ_PB_VS_SHOW_DESCRIPTION);
    XQPropertyValue const* description = group.GetPropertyByID(XQ_PS_VS_VIEW_DESCRIPTION);
    if (showDescription && description && showDescription->GetBool() && !description->GetString().IsBlank())
    {
        // A set of its own, even when animation settings made a viewer set before.
        zrf::PropertySet* set = lpcgAppendNewSet(XQFxPC_ViewerProperties::sm_classTypeString, collection);
        set->setValue(XQFxPC_ViewerProperties::VIEW_TITLE.keyword(), XQZrfConvertApi::toString(description->GetString()));
    }

    // Both flags are written together and are opposites once this property has been seen. A group
    // without it leaves them alone, so both stay false if no view settings name a projection, and
    // the last group that does name one decides.
    if (XQPropertyValue const* projection = group.GetPropertyByID(XQ_PB_VS_PERSPECTIVE_PROJECTION))
    {
        *perspective = projection->GetBool();
        *orthographic = !projection->GetBool();
    }
}

// Type 0 gives one colour, type 1 a top and a bottom colour. The set is fetched before the type is
// known, so a background set is there even when a group has no usable type or colours.
void lpcgProcessBackground(XQLegacyPropertyGroupAPI const& group, zrf::PropertySetCollection* collection)
{
    using PC = XQFxPC_Background;
    zrf::PropertySet* set = lpcgSetOfClass(PC::sm_classTypeString, collection);
    // INT_MAX stands for a missing type and matches neither branch, so a group without the
    // property is not mistaken for type 0.
    int const type = group.GetIntByID(XQ_PI_BG_TYPE, INT_MAX);
    if (type == 0)
    {
        lpcgSetColor(set, PC::SINGLE_BACKGROUND_COLOR, group, XQ_PC_BG_CENTER_COLOR);
    }
    else if (type == 1 && group.GetPropertyByID(XQ_PC_BG_TOP_LEFT_COLOR) && group.GetPropertyByID(XQ_PC_BG_BOTTOM_LEFT_COLOR))
    {
        // Only the left corner colours are read, and the branch asks for both of them, so a
        // gradient is not written with just one of its ends.
        lpcgSetColor(set, PC::TOP_BACKGROUND_COLOR, group, XQ_PC_BG_TOP_LEFT_COLOR);
        lpcgSetColor(set, PC::BOTTOM_BACKGROUND_COLOR, group, XQ_PC_BG_BOTTOM_LEFT_COLOR);
    }
}

// Each value is copied only if the group has it, so keys that the group does not mention keep what
// they had. The viewer set is shared with the particle step count from animation frame groups.
void lpcgProcessAnimationControl(XQLegacyPropertyGroupAPI const& group, zrf::PropertySetCollection* collection)
{
    using PC = XQFxPC_ViewerProperties;
    // Fetched at each use rather than once up front, so a group with nothing to store does not
    // bring an empty viewer set into the collection.
    auto viewer = [collection]() { return lpcgSetOfClass(PC::sm_classTypeString, collection); };

    if (XQPropertyValue const* delay = group.GetPropertyByID(XQ_PI_AC_FRAME_CHANGE_DELAY))
    {
        // The delay is the time per frame in milliseconds and is turned into a rate: a delay of 40
        // gives 1000 / 40 = 25 frames per second. The test for a positive delay also keeps the
        // division away from zero.
        if (delay->GetInt() > 0)
        {
            viewer()->setValue(PC::ANIMATION_FRAMES_PER_SECOND.keyword(), 1000.0 / static_cast<double>(delay->GetInt()));
        }
    }
    if (XQPropertyValue const* firstDelay = group.GetPropertyByID(XQ_PI_AC_FIRST_FRAME_DELAY))
    {
        // The first and last frame delays, unlike the frame delay, are stored as they are, without
        // conversion. Zero or negative delays are left out.
        if (firstDelay->GetInt() > 0)
        {
            viewer()->setValue(PC::ANIMATION_FIRST_FRAME_DELAY.keyword(), firstDelay->GetInt());
        }
    }
    if (XQPropertyValue const* lastDelay = group.GetPropertyByID(XQ_PI_AC_LAST_FRAME_DELAY))
    {
        if (lastDelay->GetInt() > 0)
        {
            viewer()->setValue(PC::ANIMATION_LAST_FRAME_DELAY.keyword(), lastDelay->GetInt());
        }
    }
    if (XQPropertyValue const* running = group.GetPropertyByID(XQ_PB_AC_ANIMATION_RUNNING))
    {
        viewer()->setValue(PC::START_ANIMATION.keyword(), running->GetBool());
    }
    if (XQPropertyValue const* distance = group.GetPropertyByID(XQ_PF_AC_CUTPLANE_DISTANCE))
    {
        viewer()->setValue(PC::CUTTING_PLANE_ANIM_PER_FRAME_DISTANCE.keyword(), static_cast<double>(distance->GetFloat()));
    }
    if (XQPropertyValue const* index = group.GetPropertyByID(XQ_PI_AC_CUTPLANE_INDEX))
    {
        viewer()->setValue(PC::CUTTING_PLANE_INDEX_TO_ANIMATE.keyword(), index->GetInt());
    }
    if (XQPropertyValue const* frames = group.GetPropertyByID(XQ_PI_AC_CUTPLANE_NUM_FRAMES))
    {
        viewer()->setValue(PC::CUTTING_PLANE_NUM_ANIM_FRAMES.keyword(), frames->GetInt());
    }
}

// Eye, reference point and up vector into the camera set, which it returns; *zoomFactor takes the group's zoom.
zrf::PropertySet* lpcgProcessNavigationSetup(XQLegacyPropertyGroupAPI const& group, zrf::PropertySetCollection* collection,
                                             float* zoomFactor)
{
    using PC = XQFxPC_Camera;
    zrf::PropertySet* set = lpcgSetOfClass(PC::sm_classTypeString, collection);

    XQVector const eye = group.GetVectorByID(XQ_PV_NS_EYE_POINT, XQ_UNDEFINED_VECTOR);
    XQVector const viewReferencePoint = group.GetVectorByID(XQ_PV_NS_VIEW_REF_POINT, XQ_UNDEFINED_VECTOR);
    XQVector const up = group.GetVectorByID(XQ_PV_NS_UP_VECTOR, XQ_UNDEFINED_VECTOR);
    XQMatrix4 const navigation = group.GetMatrix4ByID(XQ_PM_NS_NAVIGATION_MATRIX, XQ_UNDEFINED_MATRIX4);

    // The three vectors count only as a whole. If one of them is missing, the others are ignored
    // too and the navigation matrix is tried, so that eye, reference point and up vector always
    // come from one source.
    if (!eye.IsUndefined() && !viewReferencePoint.IsUndefined() && !up.IsUndefined())
    {
        lpcgSetVector(set, PC::EYE, eye);
        lpcgSetVector(set, PC::VRP, viewReferencePoint);
        lpcgSetVector(set, PC::VUP, up);
    }
    else if (!navigation.IsUndefined())
    {
        // The camera is a scratch object: it takes the view matrix and hands back the look-at form
        // that the keys need, and it is released at the end of the block.
        zrf::ref<zrf::Camera> camera = new zrf::Camera;
        camera->setViewMatrix(XQZrfConvertApi::toMat4d(navigation));
        zrf::Vector3<double> cameraEye;
        zrf::Vector3<double> cameraReferencePoint;
        zrf::Vector3<double> cameraUp;
        camera->toLookAt(&cameraEye, &cameraReferencePoint, &cameraUp);
        set->setValue(PC::EYE.keyword(), cameraEye);
        set->setValue(PC::VRP.keyword(), cameraReferencePoint);
        set->setValue(PC::VUP.keyword(), cameraUp);
    }

    *zoomFactor = group.GetFloatByID(XQ_PF_NS_ZOOM_FACTOR, FLT_MAX);
    // The set is returned even if neither the vectors nor the matrix were defined, so the
    // projection can still be written to it. A missing zoom has been reported as FLT_MAX, which
    // processGroupPass leaves unused.
    return set;
}

// Makes one new set per group, tied to its part by the part ID from context 3. Steps that write
// the same key twice rely on their order, with the later write winning, as for line width, point
// size and the fringe and contour flags.
void lpcgProcessPartAttributes(XQLegacyPropertyGroupAPI const& group, zrf::PropertySetCollection* collection,
                               bool contourLinesResultSelected)
{
    using PC = XQFxPC_PartSettings;
    zrf::PropertySet* set = lpcgAppendNewSet(PC::sm_classTypeString, collection);
    set->setValue(PC::CONTEXT_GEOMETRY_INDEX.keyword(), 0u);
    set->setValue(PC::CONTEXT_PART_ID.keyword(), group.GetContext(3));

    // The draw style is kept as its integer code, which the grid component reads beside the text.
    zrf::String const drawStyleKey(PC::DRAW_STYLE.keyword());
    if (XQPropertyValue const* drawStyle = group.GetPropertyByID(XQ_PI_PA_DRAW_STYLE))
    {
        int const style = drawStyle->GetInt();
        // Codes 1 to 4 pass through unchanged. Code 0 is refined by the mesh flags, so 0 with the
        // mesh flag on is stored as 5, and a code outside the known range, such as 9, falls back
        // to plain surface.
        if (style >= 1 && style <= 4)
        {
            set->setValue(drawStyleKey, style);
        }
        else if (style == 0 && lpcgBoolPresentAndTrue(group, XQ_PB_PA_MESH))
        {
            set->setValue(drawStyleKey, LPCG_DRAW_STYLE_SURFACE_MESH);
        }
        else if (style == 0 && lpcgBoolPresentAndTrue(group, XQ_PB_PA_OUTLINE_MESH))
        {
            set->setValue(drawStyleKey, LPCG_DRAW_STYLE_SURFACE_OUTLINE_MESH);
        }
        else
        {
            set->setValue(drawStyleKey, LPCG_DRAW_STYLE_SURFACE);
        }
    }
    else if (lpcgBoolPresentAndTrue(group, XQ_PB_PA_OUTLINE_MESH))
    {
        // Without a draw style property a mesh flag alone still selects a surface style. If
        // neither flag is on, the key is not written, unlike in the branch above, which always
        // stores a code.
        set->setValue(drawStyleKey, LPCG_DRAW_STYLE_SURFACE_OUTLINE_MESH);
    }
    else if (lpcgBoolPresentAndTrue(group, XQ_PB_PA_MESH))
    {
        set->setValue(drawStyleKey, LPCG_DRAW_STYLE_SURFACE_MESH);
    }

    lpcgSetColor(set, PC::COLOR, group, XQ_PC_PA_PART_COLOR);

    XQPropertyValue const* transparent = group.GetPropertyByID(XQ_PB_PA_TRANSPARENT);
    XQPropertyValue const* alpha = group.GetPropertyByID(XQ_PI_PA_ALPHA_FRONT);
    if (transparent && alpha)
    {
        // Alpha runs from 0 to 255 and is scaled to 0 to 1, so 128 gives about 0.502. It counts
        // only while the transparent flag is on; with the flag off the part is fully opaque
        // whatever alpha says. If either property is missing, the opacity key stays unset.
        float const opacity = transparent->GetBool() ? static_cast<float>(alpha->GetInt() / 255.0) : 1.0f;
        set->setValue(PC::OPACITY.keyword(), opacity);
    }

    lpcgSetValue(set, PC::VISIBLE, group, XQ_PB_PA_VISIBLE);
    lpcgSetValue(set, PC::SMOOTH_SHADING, group, XQ_PB_PA_SMOOTH);
    lpcgSetValue(set, PC::FRINGES_VISIBLE, group, XQ_PB_PA_DRAW_FRINGE_COLORS);
    lpcgSetValue(set, PC::CONTOUR_LINES_VISIBLE, group, XQ_PB_PA_CONTOUR_LINES);
    lpcgSetValue(set, PC::VECTORS_VISIBLE, group, XQ_PB_PA_DRAW_VECTORS);
    lpcgSetValue(set, PC::DISPLACEMENT_VISIBLE, group, XQ_PB_PA_DISPLACEMENTS);
    if (XQPropertyValue const* priority = group.GetPropertyByID(XQ_PB_PA_VISUAL_PRIORITY))
    {
        // The flag has no counterpart of its own and becomes a lift: 0.5 when on, 0 when off, and
        // no key when the group lacks the property.
        set->setValue(PC::EYE_LIFT_FACTOR.keyword(), priority->GetBool() ? 0.5f : 0.0f);
    }
    // The plain width and size win over the polygon ones.
    lpcgSetValue(set, PC::LINE_WIDTH, group, XQ_PI_PA_POLYGON_LINE_WIDTH);
    lpcgSetValue(set, PC::LINE_WIDTH, group, XQ_PI_PA_LINE_WIDTH);
    lpcgSetValue(set, PC::POINT_SIZE, group, XQ_PI_PA_POLYGON_POINT_SIZE);
    lpcgSetValue(set, PC::POINT_SIZE, group, XQ_PI_PA_POINT_SIZE);

    // A group that is silent about fringes gets an explicit false, so the outcome does not hang on
    // the default of the key.
    if (!group.GetPropertyByID(XQ_PB_PA_DRAW_FRINGE_COLORS))
    {
        set->setValue(PC::FRINGES_VISIBLE.keyword(), false);
    }
    if (!contourLinesResultSelected)
    {
        set->setValue(PC::CONTOUR_LINES_VISIBLE.keyword(), true);
    }

    XQPropertyValue const* textureImage = group.GetPropertyByID(XQ_PS_PA_TX_TEXTURE_IMAGE_PTR);
    // The image name needs texturing switched on, whereas the mapping, scale, modulate and filter
    // keys below are copied even while it is off.
    if (lpcgBoolPresentAndTrue(group, XQ_PB_PA_TX_ENABLE_TM) && textureImage)
    {
        set->setValue(PC::TEXTURE_IMAGE_NAME.keyword(), XQZrfConvertApi::toString(textureImage->GetAsString()));
    }
    lpcgSetValue(set, PC::TEXTURE_ENVIRONMENT_MAPPING, group, XQ_PB_PA_TX_ENVIRONMENTMAPPING);
    lpcgSetValue(set, PC::TEXTURE_AUTO_IMAGE_SCALE, group, XQ_PB_PA_TX_AUTO_IMAGE_SCALE);
    if (XQPropertyValue const* decal = group.GetPropertyByID(XQ_PB_PA_TX_TEXTURE_DECAL))
    {
        // The two flags are opposites: a decal covers the part's colour, and modulating blends
        // with it, so decal true is stored as modulate false.
        set->setValue(PC::TEXTURE_MODULATE.keyword(), !decal->GetBool());
    }
    lpcgSetValue(set, PC::TEXTURE_FILTER_NEAREST, group, XQ_PB_PA_TX_FILTER_NEAREST);

    // A decal texture replaces the lit colour.
    bool lighting = group.GetBoolByID(XQ_PB_PA_LIGHTING, true);
    // Lighting is turned off only if the decal can really be drawn: texturing on, the decal flag
    // on and an image name that is not empty. In that case it overrides a lighting flag the group
    // has set to true; otherwise the group's flag holds, with true for a missing one.
    if (lpcgBoolPresentAndTrue(group, XQ_PB_PA_TX_ENABLE_TM) && lpcgBoolPresentAndTrue(group, XQ_PB_PA_TX_TEXTURE_DECAL) &&
        textureImage && !textureImage->GetAsString().IsEmpty())
    {
        lighting = false;
    }
    set->setValue(PC::LIGHTING.keyword(), lighting);

    XQPropertyValue const* tile = group.GetPropertyByID(XQ_PB_PA_TX_TEXTURE_TILE);
    XQPropertyValue const* tileFactor = group.GetPropertyByID(XQ_PF_PA_TX_TILE_FACTOR);
    if (tile && tileFactor)
    {
        // The factor applies only while tiling is on. With tiling off, a stored factor of 4 still
        // gives 1, one copy of the image. Both properties must be present for the key to be
        // written.
        set->setValue(PC::TEXTURE_REPEAT_FACTOR.keyword(), tile->GetBool() ? tileFactor->GetFloat() : 1.0f);
    }
}

void lpcgProcessMirrorSettings(XQLegacyPropertyGroupAPI const& group, zrf::PropertySetCollection* collection)
{
    // Leaves before a set is added, so a group with mirroring off, or without the flag, leaves no
    // trace in the collection even if it holds plane values.
    if (!lpcgBoolPresentAndTrue(group, XQ_PB_MI_ENABLE_MIRRORING))
    {
        return;
    }
    using PC = XQFxPC_MirrorSettings;
    zrf::PropertySet* set = lpcgAppendNewSet(PC::sm_classTypeString, collection);
    lpcgSetValue(set, PC::NUM_MIRROR_PASSES, group, XQ_PI_MI_NUM_PASSES);
    lpcgSetValue(set, PC::PLANE_FIRST_A, group, XQ_PF_MI_PLANE_1_A);
    lpcgSetValue(set, PC::PLANE_FIRST_B, group, XQ_PF_MI_PLANE_1_B);
    lpcgSetValue(set, PC::PLANE_FIRST_C, group, XQ_PF_MI_PLANE_1_C);
    lpcgSetValue(set, PC::PLANE_FIRST_D, group, XQ_PF_MI_PLANE_1_D);
    lpcgSetValue(set, PC::PLANE_SECOND_A, group, XQ_PF_MI_PLANE_2_A);
    lpcgSetValue(set, PC::PLANE_SECOND_B, group, XQ_PF_MI_PLANE_2_B);
    lpcgSetValue(set, PC::PLANE_SECOND_C, group, XQ_PF_MI_PLANE_2_C);
    lpcgSetValue(set, PC::PLANE_SECOND_D, group, XQ_PF_MI_PLANE_2_D);
    lpcgSetValue(set, PC::PLANE_MASTER_A, group, XQ_PF_MI_MASTER_PLANE_A);
    lpcgSetValue(set, PC::PLANE_MASTER_B, group, XQ_PF_MI_MASTER_PLANE_B);
    lpcgSetValue(set, PC::PLANE_MASTER_C, group, XQ_PF_MI_MASTER_PLANE_C);
    lpcgSetValue(set, PC::PLANE_MASTER_D, group, XQ_PF_MI_MASTER_PLANE_D);
    lpcgSetValue(set, PC::REFLECTIVE, group, XQ_PB_MI_REFLECTIVE_SYMMETRY);
}

// True when the part-attribute group describes the object of the part type and ID.
bool lpcgDescribes(XQLegacyPropertyGroupAPI const* group, int partType, int id)
{
    // The null test comes first so that callers can pass the result of GetGroup straight in. In a
    // part-attribute group the object's type is in context 1 and its ID in context 3; both must
    // match, since a cutting plane and an isosurface can share an ID.
    return group && group->GetClassType() == XQ_CT_PART_ATTRIBUTES && group->GetContext(1) == partType &&
           group->GetContext(3) == id;
}

} // namespace

// Walks the legacy groups once, in their stored order, and sends each to the code for its class;
// groups of other classes are passed over. Appended sets therefore keep the order of their groups.
// What depends on more than one group, the camera projection, waits until the loop has ended.
void XQFxLegacyPropertyConverter::processGroupPass(zrf::PropertySetCollection* collection,
                                                   bool contourLinesResultSelected) const
{
    ZRF_ASSERT_RETURN(collection);

    // These four carry findings from the loop to the projection step after it. With both flags
    // false, no projection is written.
    bool perspective = false;
    bool orthographic = false;
    zrf::PropertySet* cameraSet = nullptr;
    float zoomFactor = FLT_MAX;

    for (int i = 0; i < m_legacyProps.GetNumGroups(); ++i)
    {
        XQLegacyPropertyGroupAPI const* group = m_legacyProps.GetGroup(i);
        if (!group)
        {
            continue;
        }
        switch (group->GetClassType())
        {
        case XQ_CT_VIEW_SETTINGS:
            lpcgProcessViewSettings(*group, collection, &perspective, &orthographic);
            break;
        case XQ_CT_BACKGROUND:
            lpcgProcessBackground(*group, collection);
            break;
        case XQ_CT_ANIMATION_CONTROL:
            lpcgProcessAnimationControl(*group, collection);
            break;
        case XQ_CT_ANIMATION_FRAME:
            if (XQPropertyValue const* steps = group->GetPropertyByID(XQ_PI_AF_NUM_PARTICLE_STEPS))
            {
                lpcgSetOfClass(XQFxPC_ViewerProperties::sm_classTypeString, collection)
                    ->setValue(XQFxPC_ViewerProperties::NUM_PARTICLE_TRACE_STEPS.keyword(), steps->GetInt());
            }
            break;
        case XQ_CT_NAVIGATION_SETUP:
            // With several navigation groups, the zoom of the last one is what counts, even if it
            // has none and so resets the value to FLT_MAX.
            cameraSet = lpcgProcessNavigationSetup(*group, collection, &zoomFactor);
            break;
        case XQ_CT_CUTPLANE:
            processCuttingPlane(*group, collection);
            break;
        case XQ_CT_ISO_SURFACE:
            processIsosurface(*group, collection);
            break;
        case XQ_CT_PART_ATTRIBUTES:
            // Attributes of isosurfaces, cutting planes and isovolumes are not turned into sets
            // here. The process methods of those objects fetch them through the queries below,
            // wherever in the group list they stand.
            if (group->GetContext(1) == LPCG_PART_TYPE_PART)
            {
                lpcgProcessPartAttributes(*group, collection, contourLinesResultSelected);
            }
            break;
        case XQ_CT_MIRROR_SETTINGS:
            lpcgProcessMirrorSettings(*group, collection);
            break;
        case XQ_CT_ISO_VOLUME:
            processIsovolume(*group, collection);
            break;
        default:
            break;
        }
    }

    // Without a navigation group there is no camera set to write to, and the projection from the
    // view settings is dropped.
    if (!cameraSet)
    {
        return;
    }
    // The upper bound filters out FLT_MAX, about 3.4e38, which marks a missing zoom, and the lower
    // one keeps the division below valid. If the zoom fails the test, the projection type is left
    // unset too.
    if (perspective && zoomFactor > 0.0f && static_cast<double>(zoomFactor) <= 2.99e38)
    {
        // The field of view of the legacy viewer is 40 degrees at zoom 1, narrowing as the zoom grows.
        double const halfAngle = std::atan(std::tan(zrf::Math::toRadians(20.0)) / static_cast<double>(zoomFactor));
        cameraSet->setValue(XQFxPC_Camera::PROJECTION_TYPE.keyword(), "perspective");
        // The zoom divides the tangent of the half angle, not the angle itself. At zoom 2,
        // tan(20°) = 0.364 becomes 0.182, a half angle of about 10.3 degrees and a field of view
        // of about 20.6 rather than exactly 20.
        cameraSet->setValue(XQFxPC_Camera::FIELD_OF_VIEW_Y_DEGREES.keyword(), 2.0 * zrf::Math::toDegrees(halfAngle));
    }
    if (orthographic)
    {
        cameraSet->setValue(XQFxPC_Camera::PROJECTION_TYPE.keyword(), "ortho");
    }
}

// Joins two sources: position, results and grid come from the cutting plane's own group, while
// visibility, colour and draw style come from the part-attribute groups with the same ID, by way
// of cuttingPlaneSettings.
void XQFxLegacyPropertyConverter::processCuttingPlane(XQLegacyPropertyGroupAPI const& group,
                                                      zrf::PropertySetCollection* collection) const
{
    using PC = XQFxPC_CuttingPlane;
    zrf::PropertySet* set = lpcgAppendNewSet(PC::sm_classTypeString, collection);
    // In the group of a derived object the ID is in context 1. Part-attribute groups have their
    // type there and the ID in context 3, so the two must not be mixed up.
    int const id = group.GetContext(1);

    lpcgSetValue(set, PC::POINT, group, XQ_PV_CP_POSITION);
    lpcgSetValue(set, PC::NORMAL, group, XQ_PV_CP_NORMAL);
    lpcgSetResultId(set, PC::MAP_SCALAR_RESULT_ID, group, XQ_PR_CP_MAP_SCALAR_RES_ID);
    // Vectors are drawn on the plane's regular grid, so the vector result is taken only if that
    // grid is computed. The defaults differ: a missing show flag means yes, a missing compute flag
    // means no.
    if (group.GetBoolByID(XQ_PB_CP_SHOW_REG_GRID_VECTORS, true) && group.GetBoolByID(XQ_PB_CP_COMPUTE_GRID, false))
    {
        lpcgSetResultId(set, PC::MAP_VECTOR_RESULT_ID, group, XQ_PR_CP_MAP_VECTOR_RES_ID);
    }
    if (XQPropertyValue const* spacing = group.GetPropertyByID(XQ_PF_CP_GRID_SPACING))
    {
        double const value = spacing->GetFloat();
        // Mode and spacing are written together or not at all, so a zero or negative spacing
        // leaves both keys unset. Without the relative flag the spacing counts as relative.
        if (value > 0.0)
        {
            bool const relative = group.GetBoolByID(XQ_PB_CP_RELATIVE_GRID_SPACING, true);
            set->setValue(PC::VECTOR_GRID_SPACING_MODE.keyword(), relative ? "relative" : "absolute");
            set->setValue(PC::VECTOR_GRID_SPACING.keyword(), value);
        }
    }

    bool visible = true;
    zrf::Color3f color;
    zrf::String drawStyle;
    // Fills all three values, using its defaults where no part attributes match, so the three keys
    // after it are always written.
    cuttingPlaneSettings(id, &visible, &color, &drawStyle);
    set->setValue(PC::SURFACE_VISIBLE.keyword(), visible);
    set->setValue(PC::SURFACE_COLOR.keyword(), color);
    set->setValue(PC::DRAW_STYLE.keyword(), drawStyle);

    XQPropertyValue const* clipPlane = group.GetPropertyByID(XQ_PI_CP_ASSOCIATED_CLIP_PLANE_ID);
    // Clipping is on when the plane names a clip plane, with ID 0 as a valid one. A negative ID or
    // a missing property is stored as false rather than left out.
    set->setValue(PC::CLIP_MODEL.keyword(), clipPlane ? clipPlane->GetInt() >= 0 : false);
    lpcgSetValue(set, PC::COMPUTE_FROM_VISIBLE_PARTS, group, XQ_PB_CP_VISIBLE_PARTS_ONLY);
    lpcgSetValue(set, PC::GRID_LINES_VISIBLE, group, XQ_PB_CP_SHOW_REG_GRID_LINES);
}

void XQFxLegacyPropertyConverter::processIsosurface(XQLegacyPropertyGroupAPI const& group,
                                                    zrf::PropertySetCollection* collection) const
{
    using PC = XQFxPC_Isosurface;
    zrf::PropertySet* set = lpcgAppendNewSet(PC::sm_classTypeString, collection);
    int const id = group.GetContext(1);

    lpcgSetValue(set, PC::ISO_VALUE, group, XQ_PF_IS_ISO_SCALAR_VALUE);
    bool drawFringes = false;
    // Called in a statement of its own because it also sets drawFringes. Inside the argument list
    // below, the flag might be read before it is set, as C++ leaves the order of arguments open.
    // The flag starts as false since the query leaves it alone when nothing matches.
    zrf::Color3f const color = isosurfaceColor(id, &drawFringes);
    lpcgSetIsoObject(set, group,
                     {PC::ISO_SCALAR_RESULT_ID, XQ_PR_IS_ISO_SCALAR_RESULT_ID, PC::MAP_SCALAR_RESULT_ID,
                      XQ_PR_IS_MAP_SCALAR_RESULT_ID, PC::MAP_VECTOR_RESULT_ID, XQ_PR_IS_MAP_VECTOR_RESULT_ID,
                      PC::SURFACE_VISIBLE, PC::SURFACE_COLOR, PC::COMPUTE_FROM_VISIBLE_PARTS, XQ_PB_IS_VISIBLE_PARTS_ONLY},
                     isIsosurfaceGeometryVisible(id), color, drawFringes);
}

// The same path as processIsosurface, but with a range of two iso values in place of one and with
// the isovolume's own keys, legacy IDs and part type.
void XQFxLegacyPropertyConverter::processIsovolume(XQLegacyPropertyGroupAPI const& group,
                                                   zrf::PropertySetCollection* collection) const
{
    using PC = XQFxPC_Isovolume;
    zrf::PropertySet* set = lpcgAppendNewSet(PC::sm_classTypeString, collection);
    int const id = group.GetContext(1);

    lpcgSetValue(set, PC::MIN_ISO_VALUE, group, XQ_PF_IV_ISO_SCALAR_MIN_VALUE);
    lpcgSetValue(set, PC::MAX_ISO_VALUE, group, XQ_PF_IV_ISO_SCALAR_MAX_VALUE);
    bool drawFringes = false;
    zrf::Color3f const color = isovolumeColor(id, &drawFringes);
    lpcgSetIsoObject(set, group,
                     {PC::ISO_SCALAR_RESULT_ID, XQ_PR_IV_ISO_SCALAR_RESULT_ID, PC::MAP_SCALAR_RESULT_ID,
                      XQ_PR_IV_MAP_SCALAR_RESULT_ID, PC::MAP_VECTOR_RESULT_ID, XQ_PR_IV_MAP_VECTOR_RESULT_ID,
                      PC::VOLUME_VISIBLE, PC::VOLUME_COLOR, PC::COMPUTE_FROM_VISIBLE_PARTS, XQ_PB_IV_VISIBLE_PARTS_ONLY},
                     isIsovolumeGeometryVisible(id), color, drawFringes);
}

// ---- Queries over part attributes ----

void XQFxLegacyPropertyConverter::cuttingPlaneSettings(int cuttingPlaneId, bool* visible, zrf::Color3f* color,
                                                       zrf::String* drawStyle) const
{
    ZRF_ASSERT_RETURN(visible && color && drawStyle);
    *visible = true;
    *color = LPCG_DEFAULT_DERIVED_COLOR;
    *drawStyle = "surface";

    // Goes through all groups without stopping, so if several describe the same plane, the later
    // ones override the earlier, property by property. The two queries for isosurfaces and
    // isovolumes below stop at the first group that settles the answer.
    for (int i = 0; i < m_legacyProps.GetNumGroups(); ++i)
    {
        XQLegacyPropertyGroupAPI const* group = m_legacyProps.GetGroup(i);
        if (!lpcgDescribes(group, LPCG_PART_TYPE_CUTTING_PLANE, cuttingPlaneId))
        {
            continue;
        }
        if (XQPropertyValue const* visibleValue = group->GetPropertyByID(XQ_PB_PA_VISIBLE))
        {
            *visible = visibleValue->GetBool();
        }
        if (XQPropertyValue const* colorValue = group->GetPropertyByID(XQ_PC_PA_PART_COLOR))
        {
            *color = XQZrfConvertApi::toColor3f(colorValue->GetByteColor());
        }
        if (XQPropertyValue const* styleValue = group->GetPropertyByID(XQ_PI_PA_DRAW_STYLE))
        {
            // The style is given as text here, not as the integer code that part settings store.
            // For code 0 the mesh flag is asked before the outline mesh flag, so a group with both
            // on gives surface_mesh. A code without a case, such as 2, keeps the style found so
            // far.
            switch (styleValue->GetInt())
            {
            case 0:
                if (group->GetBoolByID(XQ_PB_PA_MESH, false))
                {
                    *drawStyle = "surface_mesh";
                }
                else if (group->GetBoolByID(XQ_PB_PA_OUTLINE_MESH, false))
                {
                    *drawStyle = "surface_outline_mesh";
                }
                else
                {
                    *drawStyle = "surface";
                }
                break;
            case 1:
                *drawStyle = "line";
                break;
            case 3:
                *drawStyle = "outline";
                break;
            case 5:
                *visible = false;
                break;
            default:
                break;
            }
        }
    }
}

// The first matching group that settles the question ends the search. A matching group that says
// nothing about visibility is passed over and the next one is tried.
bool XQFxLegacyPropertyConverter::isDerivedGeometryVisible(int partType, int id) const
{
    for (int i = 0; i < m_legacyProps.GetNumGroups(); ++i)
    {
        XQLegacyPropertyGroupAPI const* group = m_legacyProps.GetGroup(i);
        if (!lpcgDescribes(group, partType, id))
        {
            continue;
        }
        XQPropertyValue const* style = group->GetPropertyByID(XQ_PI_PA_DRAW_STYLE);
        if (style && style->GetInt() == 7)
        {
            return false;
        }
        if (XQPropertyValue const* visible = group->GetPropertyByID(XQ_PB_PA_VISIBLE))
        {
            return visible->GetBool();
        }
    }
    // An object that no group describes, or whose groups are silent, counts as visible.
    return true;
}

// Returns the colour of the first matching group that has one, and reports the fringe flag on the
// way. Fringes are read before the colour because finding a colour ends the search.
zrf::Color3f XQFxLegacyPropertyConverter::derivedGeometryColor(int partType, int id, bool* drawFringes) const
{
    for (int i = 0; i < m_legacyProps.GetNumGroups(); ++i)
    {
        XQLegacyPropertyGroupAPI const* group = m_legacyProps.GetGroup(i);
        if (!lpcgDescribes(group, partType, id))
        {
            continue;
        }
        XQPropertyValue const* fringes = group->GetPropertyByID(XQ_PB_PA_DRAW_FRINGE_COLORS);
        // drawFringes may be null if the caller does not need it. It is written only when a
        // matching group has the property, so callers must set it to a default first.
        if (fringes && drawFringes)
        {
            *drawFringes = fringes->GetBool();
        }
        if (XQPropertyValue const* color = group->GetPropertyByID(XQ_PC_PA_PART_COLOR))
        {
            return XQZrfConvertApi::toColor3f(color->GetByteColor());
        }
    }
    return LPCG_DEFAULT_DERIVED_COLOR;
}

// This and the three methods below only fix the part type, so that an isosurface and an isovolume
// with the same ID do not pick up each other's attributes.
bool XQFxLegacyPropertyConverter::isIsosurfaceGeometryVisible(int isosurfaceId) const
{
    return isDerivedGeometryVisible(LPCG_PART_TYPE_ISOSURFACE, isosurfaceId);
}

bool XQFxLegacyPropertyConverter::isIsovolumeGeometryVisible(int isovolumeId) const
{
    return isDerivedGeometryVisible(LPCG_PART_TYPE_ISOVOLUME, isovolumeId);
}

zrf::Color3f XQFxLegacyPropertyConverter::isosurfaceColor(int isosurfaceId, bool* drawFringes) const
{
    return derivedGeometryColor(LPCG_PART_TYPE_ISOSURFACE, isosurfaceId, drawFringes);
}

zrf::Color3f XQFxLegacyPropertyConverter::isovolumeColor(int isovolumeId, bool* drawFringes) const
{
    return derivedGeometryColor(LPCG_PART_TYPE_ISOVOLUME, isovolumeId, drawFringes);
}

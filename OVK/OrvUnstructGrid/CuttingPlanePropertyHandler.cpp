/*
 * Carries the settings of a cutting plane between a property set and a CuttingPlane. The private
 * part ties each key to its definition. Applying sends every value through one reader and calls a
 * setter only for a key that was read, while building writes the plane's current values back under
 * the same keys. Position, normal, vector grid and mapped results pass one more test on the way
 * in, because a precomputed plane cannot take new ones.
 */
#include "OrvUnstructGrid/CuttingPlanePropertyHandler.h"

#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/CuttingPlane_p.h"
#include "OrvUnstructGrid/DerivedDrawStyleTexts_p.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_CuttingPlane.h"

#include <cmath>

namespace orv {
namespace ug {

// The 18 is the number of enumerators in PropertyKey, VISIBLE = 0 to CRINKLE_CUT_SURFACE = 17. A
// new key needs its enumerator, a higher count here and a case in keyEnumToPropDef().
class CuttingPlanePropertyHandlerPrivate : public PropertyHandlerRecord<CuttingPlanePropertyHandlerPrivate, 18>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = CuttingPlanePropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_CuttingPlane::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = CuttingPlanePropertyHandler;
        switch (key)
        {
        case Keys::VISIBLE: return XQFxPC_CuttingPlane::VISIBLE;
        case Keys::POINT: return XQFxPC_CuttingPlane::POINT;
        case Keys::NORMAL: return XQFxPC_CuttingPlane::NORMAL;
        case Keys::MAP_SCALAR_RESULT_ID: return XQFxPC_CuttingPlane::MAP_SCALAR_RESULT_ID;
        case Keys::MAP_VECTOR_RESULT_ID: return XQFxPC_CuttingPlane::MAP_VECTOR_RESULT_ID;
        case Keys::VECTOR_GRID_SPACING_MODE: return XQFxPC_CuttingPlane::VECTOR_GRID_SPACING_MODE;
        case Keys::VECTOR_GRID_SPACING: return XQFxPC_CuttingPlane::VECTOR_GRID_SPACING;
        case Keys::SURFACE_VISIBLE: return XQFxPC_CuttingPlane::SURFACE_VISIBLE;
        case Keys::SURFACE_COLOR: return XQFxPC_CuttingPlane::SURFACE_COLOR;
        case Keys::CLIP_MODEL: return XQFxPC_CuttingPlane::CLIP_MODEL;
        case Keys::COMPUTE_FROM_VISIBLE_PARTS: return XQFxPC_CuttingPlane::COMPUTE_FROM_VISIBLE_PARTS;
        case Keys::DRAW_STYLE: return XQFxPC_CuttingPlane::DRAW_STYLE;
        case Keys::OPACITY: return XQFxPC_CuttingPlane::OPACITY;
        case Keys::SPECULAR_INTENSITY: return XQFxPC_CuttingPlane::SPECULAR_INTENSITY;
        case Keys::USE_SOURCE_PART_COLOR: return XQFxPC_CuttingPlane::USE_SOURCE_PART_COLOR;
        case Keys::GRID_LINES_VISIBLE: return XQFxPC_CuttingPlane::GRID_LINES_VISIBLE;
        case Keys::PROJECT_VECTORS_ON_PLANE: return XQFxPC_CuttingPlane::PROJECT_VECTORS_ON_PLANE;
        case Keys::CRINKLE_CUT_SURFACE: return XQFxPC_CuttingPlane::CRINKLE_CUT_SURFACE;
        // An enumerator without a case ends here: the failure is reported and, if execution goes
        // on, the empty definition is returned so that the function still yields a value.
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }

    // The plane's two vector flags, read by their keywords only.
    static const PropertyHandlerKey& showVectorsKey()
    {
        // Built on the first call and then kept, so the returned reference stays valid for later
        // reads. The key stands outside the 18 of the key table because PropertyKey has no
        // enumerator for it.
        static const PropertyHandlerKey key = {Str("show_vectors"), "show_vectors", Variant::BOOL};
        return key;
    }

    static const PropertyHandlerKey& showGridVectorsKey()
    {
        static const PropertyHandlerKey key = {Str("show_grid_vectors"), "show_grid_vectors", Variant::BOOL};
        return key;
    }
};

// The one instantiation that the extern template declaration in the header relies on. It stands
// after the private class because the base's members need that class complete.
template class PropertyHandlerBase<CuttingPlanePropertyHandlerKeys, CuttingPlanePropertyHandlerPrivate>;

CuttingPlanePropertyHandler::CuttingPlanePropertyHandler(PropertySet* propSet)
    : PropertyHandlerBase(new CuttingPlanePropertyHandlerPrivate(propSet))
{
}

namespace {

// A precomputed plane keeps its position, normal, grid and mapped results: its setters refuse new ones
// by assertion. A value equal to the plane's own changes nothing and passes silently; another is refused.
bool cuttingPlaneHandlerKeepsPrecomputed(const CuttingPlane& plane, bool equal, PropertyHandlerReader& reader,
                                         const PropertyHandlerKey& key)
{
    // True tells the caller to skip the setter, whether the value was equal or refused. An
    // ordinary plane gets false at once, and the equal argument then plays no part.
    if (!plane.isPrecomputed()) return false;
    if (!equal) reader.refuse(key);
    return true;
}

bool cuttingPlaneHandlerSameVector(const Vec3d& a, const Vec3d& b)
{
    // Exact comparison without a tolerance: a coordinate that differs only in its last digit
    // counts as a new value, and a NaN component equals nothing, not even itself.
    return a.x() == b.x() && a.y() == b.y() && a.z() == b.z();
}

} // namespace

void CuttingPlanePropertyHandler::applyToCuttingPlane(CuttingPlane* plane) const
{
    ZRF_ASSERT_RETURN(plane);
    const CuttingPlanePropertyHandlerPrivate::KeyTable& keys = m_pimpl->keys();
    PropertyHandlerReader reader(m_pimpl->propertySet());

    // The locals flag, vector, resultId and value are reused from key to key. This works because
    // each setter runs only after its own read has succeeded, so a value left over from an earlier
    // key is not applied.
    bool flag = false;
    if (reader.readBool(keys[VISIBLE], &flag)) plane->setVisible(flag);
    Vec3d vector;
    if (reader.readVec3d(keys[POINT], &vector) &&
        !cuttingPlaneHandlerKeepsPrecomputed(*plane, cuttingPlaneHandlerSameVector(vector, plane->point()), reader,
                                             keys[POINT]))
    {
        plane->setPoint(vector);
    }
    if (reader.readVec3d(keys[NORMAL], &vector))
    {
        // A normal without a length a double holds (zero, or components so small that their squares vanish)
        // gives no plane: the plane keeps the normal it has.
        const double length = vector.length();
        // Written as !(length > 0.0) so that a NaN length is refused too, since every comparison
        // with NaN is false. The isfinite test covers the other end: a component of 1e200
        // overflows to infinity when squared. This refusal applies to ordinary planes as well as
        // precomputed ones.
        if (!(length > 0.0) || !std::isfinite(length))
            reader.refuse(keys[NORMAL]);
        else if (!cuttingPlaneHandlerKeepsPrecomputed(*plane, cuttingPlaneHandlerSameVector(vector, plane->normal()),
                                                      reader, keys[NORMAL]))
            plane->setNormal(vector);
    }
    // A precomputed plane takes no mapped result, but may drop one (-1).
    int resultId = -1;
    // The test for a negative id comes first and so bypasses the precomputed check. With result 3
    // mapped on a precomputed plane, 3 passes silently, 5 is refused and -1 reaches the setter.
    if (reader.readInt(keys[MAP_SCALAR_RESULT_ID], &resultId) &&
        (resultId < 0 || !cuttingPlaneHandlerKeepsPrecomputed(*plane, resultId == plane->mapScalarResultId(), reader,
                                                              keys[MAP_SCALAR_RESULT_ID])))
    {
        plane->setMapScalarResultId(resultId);
    }
    if (reader.readInt(keys[MAP_VECTOR_RESULT_ID], &resultId) &&
        (resultId < 0 || !cuttingPlaneHandlerKeepsPrecomputed(*plane, resultId == plane->mapVectorResultId(), reader,
                                                              keys[MAP_VECTOR_RESULT_ID])))
    {
        plane->setMapVectorResultId(resultId);
    }

    Str spacingMode;
    double spacing = 0.0;
    // The two keys form one setting, since setVectorGridSpacing() takes mode and spacing in a
    // single call. Neither value is used unless both were read.
    if (reader.readTogether([&] { return reader.readString(keys[VECTOR_GRID_SPACING_MODE], &spacingMode); },
                            [&] { return reader.readDouble(keys[VECTOR_GRID_SPACING], &spacing); },
                            "Both VECTOR_GRID_SPACING_MODE and VECTOR_GRID_SPACING must be set"))
    {
        static const Str ABSOLUTE_TEXT("absolute");
        static const Str RELATIVE_TEXT("relative");
        // Lower-casing lets "Absolute" match as well; buildProperties() writes the lower-case
        // form.
        const Str lower = spacingMode.toLower();
        const bool absolute = lower == ABSOLUTE_TEXT;
        // An unknown mode drops the spacing along with it, because a number alone does not say how
        // it is to be measured.
        if (!absolute && !(lower == RELATIVE_TEXT))
        {
            ORV_UG_PROPERTY_HANDLER_WARNING("Unknown value for VECTOR_GRID_SPACING_MODE.");
        }
        else
        {
            const CuttingPlane::SpacingMode mode = absolute ? CuttingPlane::ABSOLUTE : CuttingPlane::RELATIVE;
            // Mode and number must both match. On a precomputed plane with relative spacing 2.0, a
            // request for absolute 2.0 counts as new and is refused under the spacing key.
            const bool same = mode == plane->vectorGridSpacingMode() && spacing == plane->vectorGridSpacing();
            if (!cuttingPlaneHandlerKeepsPrecomputed(*plane, same, reader, keys[VECTOR_GRID_SPACING]))
            {
                plane->setVectorGridSpacing(mode, spacing);
            }
        }
    }

    if (reader.readBool(keys[SURFACE_VISIBLE], &flag)) plane->setPlaneSurfaceVisible(flag);
    Color3f color;
    if (reader.readColor(keys[SURFACE_COLOR], &color)) plane->setSurfaceColor(color);
    if (reader.readBool(keys[CLIP_MODEL], &flag)) plane->setClipping(flag);
    if (reader.readBool(keys[COMPUTE_FROM_VISIBLE_PARTS], &flag)) plane->setComputeFromVisibleParts(flag);

    // Lower-cased; a text of no plane style (such as "point") leaves the style, silently.
    Str drawStyle;
    if (reader.readString(keys[DRAW_STYLE], &drawStyle))
    {
        // The cast below relies on DerivedDrawStyleTexts numbering its styles as
        // CuttingPlane::DrawStyle does. buildProperties() uses the same numbering the other way
        // round, as an index into texts().
        const int style = DerivedDrawStyleTexts::valueOf(drawStyle);
        if (style >= 0) plane->setDrawStyle(static_cast<CuttingPlane::DrawStyle>(style));
    }

    float value = 0.0f;
    if (reader.readFloat(keys[OPACITY], &value)) plane->setOpacity(value);
    // Specular intensity is read with the bounds 0 and 1, whereas opacity above goes to its setter
    // as read.
    if (reader.readFloatInRange(keys[SPECULAR_INTENSITY], 0.0f, 1.0f, &value)) plane->setSpecularIntensity(value);
    if (reader.readBool(keys[USE_SOURCE_PART_COLOR], &flag)) plane->setUseSourcePartColor(flag);
    if (reader.readBool(keys[GRID_LINES_VISIBLE], &flag)) plane->setGridLinesVisible(flag);
    if (reader.readBool(keys[PROJECT_VECTORS_ON_PLANE], &flag)) plane->setProjectVectorsOnPlane(flag);
    if (reader.readBool(keys[CRINKLE_CUT_SURFACE], &flag)) plane->setCrinkleCutSurface(flag);

    // The two vector flags have no setter of the plane: they live in its display attributes.
    XQCutPlaneAttributes* attributes = plane->internal_private()->m_xqAttributes.p();
    // Written straight into the attributes object, which the plane shares with the model's
    // cut-plane manager once it is in a model.
    if (reader.readBool(CuttingPlanePropertyHandlerPrivate::showVectorsKey(), &flag)) attributes->showVectors = flag;
    if (reader.readBool(CuttingPlanePropertyHandlerPrivate::showGridVectorsKey(), &flag))
        attributes->showGridVectors = flag;
}

void CuttingPlanePropertyHandler::buildProperties(const CuttingPlane& plane)
{
    setPropertyValue(VISIBLE, Variant(plane.visible()));
    setPropertyValue(POINT, Variant(plane.point()));
    setPropertyValue(NORMAL, Variant(plane.normal()));
    setPropertyValue(MAP_SCALAR_RESULT_ID, Variant(plane.mapScalarResultId()));
    setPropertyValue(MAP_VECTOR_RESULT_ID, Variant(plane.mapVectorResultId()));
    // Mode and spacing are written as a pair because applyToCuttingPlane() takes them only
    // together. For any other mode neither is written, and whatever the set already held under
    // these keys stays.
    switch (plane.vectorGridSpacingMode())
    {
    case CuttingPlane::ABSOLUTE:
        setPropertyValue(VECTOR_GRID_SPACING_MODE, Variant("absolute"));
        setPropertyValue(VECTOR_GRID_SPACING, Variant(plane.vectorGridSpacing()));
        break;
    case CuttingPlane::RELATIVE:
        setPropertyValue(VECTOR_GRID_SPACING_MODE, Variant("relative"));
        setPropertyValue(VECTOR_GRID_SPACING, Variant(plane.vectorGridSpacing()));
        break;
    default: break;
    }
    setPropertyValue(SURFACE_VISIBLE, Variant(plane.planeSurfaceVisible()));
    setPropertyValue(SURFACE_COLOR, Variant(plane.surfaceColor()));
    setPropertyValue(CLIP_MODEL, Variant(plane.clipping()));
    setPropertyValue(COMPUTE_FROM_VISIBLE_PARTS, Variant(plane.computeFromVisibleParts()));
    const int drawStyle = static_cast<int>(plane.drawStyle());
    // hasText() guards the index into texts(). A style without a text writes nothing, so an
    // earlier DRAW_STYLE in the set is left as it was.
    if (DerivedDrawStyleTexts::hasText(drawStyle))
        setPropertyValue(DRAW_STYLE, Variant(DerivedDrawStyleTexts::texts()[static_cast<size_t>(drawStyle)]));
    setPropertyValue(OPACITY, Variant(plane.opacity()));
    setPropertyValue(SPECULAR_INTENSITY, Variant(plane.specularIntensity()));
    setPropertyValue(USE_SOURCE_PART_COLOR, Variant(plane.useSourcePartColor()));
    setPropertyValue(GRID_LINES_VISIBLE, Variant(plane.gridLinesVisible()));
    setPropertyValue(PROJECT_VECTORS_ON_PLANE, Variant(plane.projectVectorsOnPlane()));
    setPropertyValue(CRINKLE_CUT_SURFACE, Variant(plane.crinkleCutSurface()));
}

} // namespace ug
} // namespace orv

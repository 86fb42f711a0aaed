/*
 * Translates legacy property groups into a new collection of container property sets, one
 * processing step per subject. Each step searches the legacy groups by class type, reads
 * properties by ID and writes the values under the keywords of the matching property class. A
 * legacy property that is absent generally leaves its key out, so the receiver can tell "not
 * stated" from a stated value. Steps share the growing collection, and the result selection step
 * also passes a flag on to the group pass, which therefore has to run after it.
 */
#include "LibUnstructXQFx/Properties/XQOXQFxLegacyPropertyConverter.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfVariant.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructGrid/Properties/XQPropertyValue.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ParticleTraceGroup.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ResultSelection.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ScalarSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_SetProperties.h"
#include "LibUnstructXQFx/Properties/XQFxPC_StateSelection.h"
#include "LibUnstructXQFx/Properties/XQFxPC_VectorSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPropDef.h"

#include <vector>

namespace
{

// A new set of the class, already appended to the collection.
zrf::PropertySet* lpcAppendNewSet(char const* classType, zrf::PropertySetCollection* collection)
{
    // The local reference ends with this function, so the returned raw pointer relies on the
    // collection holding the set. Nothing looks for an existing set here: two calls with the same
    // class type give two sets, unlike gocPropertySetOfClass().
    zrf::ref<zrf::PropertySet> set = new zrf::PropertySet(zrf::String(classType));
    collection->addPropertySet(set.p());
    return set.p();
}

// Treats a missing property like a stored false, for switches where absence means "off".
bool lpcBoolPresentAndTrue(XQLegacyPropertyGroupAPI const& group, int id)
{
    XQPropertyValue const* value = group.GetPropertyByID(id);
    return value && value->GetBool();
}

void lpcSetColorIfPresent(zrf::PropertySet* set, XQFxPropDef const& def, XQLegacyPropertyGroupAPI const& group, int id)
{
    // The key is written only when the property exists; a missing colour is not replaced by black
    // or any other default.
    if (XQPropertyValue const* value = group.GetPropertyByID(id))
    {
        set->setValue(def.keyword(), XQZrfConvertApi::toColor3f(value->GetByteColor()));
    }
}

void lpcSetDoubleIfPresent(zrf::PropertySet* set, XQFxPropDef const& def, XQLegacyPropertyGroupAPI const& group, int id)
{
    if (XQPropertyValue const* value = group.GetPropertyByID(id))
    {
        // Widens the legacy float so that the set receives a double. The kind stated in the
        // definition is not consulted here, so callers must pass definitions that expect a double.
        set->setValue(def.keyword(), static_cast<double>(value->GetFloat()));
    }
}

// Packs the integers into one array variant in their original order, one variant per element: 3, 7
// becomes an array holding 3 and 7. An empty input gives an empty array, so the caller tests the
// count first when it wants the key left out.
zrf::Variant lpcIntArrayVariant(XQIntArray const& values)
{
    std::vector<zrf::Variant> elements;
    elements.reserve(static_cast<size_t>(values.GetNumItems()));
    for (int i = 0; i < values.GetNumItems(); ++i)
    {
        elements.emplace_back(values[i]);
    }
    return zrf::Variant(elements);
}

zrf::Variant lpcResultIdArrayVariant(XQResultIDArray const& values)
{
    std::vector<zrf::Variant> elements;
    elements.reserve(static_cast<size_t>(values.GetNumItems()));
    for (int i = 0; i < values.GetNumItems(); ++i)
    {
        // Reduces each legacy result ID object to its plain integer; whatever else the object
        // carries does not reach the property set.
        elements.emplace_back(values.Get(i).GetResultID());
    }
    return zrf::Variant(elements);
}

// Turns a negative index, meaning no such group, into null. The result and state selection steps
// take null as "nothing to convert" and return without adding a set.
XQLegacyPropertyGroupAPI const* lpcFirstGroupOfType(XQLegacyPropertyGroupAPI const& root, int classType)
{
    int const index = root.FindGroup(-1, classType, 0);
    return index >= 0 ? root.GetGroup(index) : nullptr;
}

} // namespace

XQFxLegacyPropertyConverter::XQFxLegacyPropertyConverter(XQLegacyPropertyGroupAPI const& legacyProps,
                                                         XQDatabaseMetaData const& metaData)
    : m_legacyProps(legacyProps), m_metaData(metaData)
{
}

zrf::ref<zrf::PropertySetCollection> XQFxLegacyPropertyConverter::convertToXQFx3Properties() const
{
    zrf::ref<zrf::PropertySetCollection> collection = new zrf::PropertySetCollection;

    // Needs its initial false: processResultSelection() returns without writing the flag when
    // there is no frame generator group.
    bool contourLinesResultSelected = false;
    processResultSelection(collection.p(), &contourLinesResultSelected);
    processStateSelection(collection.p());
    produceColorMappers(collection.p());
    processScalarSettings(collection.p());
    processVectorSettings(collection.p());
    processParticleTraces(collection.p());
    processSets(collection.p());
    // Receives the contour flag found by the first step, so moving this call ahead of
    // processResultSelection() would always pass false.
    processGroupPass(collection.p(), contourLinesResultSelected);

    return collection;
}

// ---- Shared operations ----

zrf::PropertySet* XQFxLegacyPropertyConverter::gocPropertySetOfClass(zrf::String const& classType,
                                                                      zrf::PropertySetCollection* collection)
{
    ZRF_ASSERT_RETURN_VALUE(collection, nullptr);
    // Reusing the first set of the class lets several legacy groups contribute to one set; a later
    // write to the same key replaces the earlier value.
    if (zrf::PropertySet* existing = collection->firstPropertySetOfType(classType))
    {
        return existing;
    }
    // The reference keeps the new set alive until the collection has taken it; the raw pointer
    // returned afterwards depends on the collection.
    zrf::ref<zrf::PropertySet> set = new zrf::PropertySet(classType);
    collection->addPropertySet(set.p());
    return set.p();
}

void XQFxLegacyPropertyConverter::setFromXqPropertyValue(zrf::PropertySet* set, XQFxPropDef const& def,
                                                         XQPropertyValue const* value)
{
    ZRF_ASSERT_RETURN(set);
    // Lets callers pass the result of GetPropertyByID() directly: a missing property is a normal
    // case and leaves the set untouched.
    if (!value)
    {
        return;
    }

    zrf::String const key(def.keyword());
    // The target definition, not the legacy value, decides which getter is used and which kind is
    // stored. This matters because validation rejects a value whose kind differs from the
    // definition's.
    switch (def.valueType())
    {
    case zrf::Variant::INT:
        set->setValue(key, value->GetInt());
        break;
    case zrf::Variant::UINT:
    {
        // Older files store -1 for "not set"; as unsigned it would become a huge width or size.
        int const number = value->GetInt();
        // Zero is kept: 0 is stored as unsigned 0, while -1 leaves the key out.
        if (number >= 0)
        {
            set->setValue(key, static_cast<unsigned int>(number));
        }
        break;
    }
    case zrf::Variant::DOUBLE:
        // Widening keeps the float's rounding: a legacy 0.1f arrives as about 0.100000001, not as
        // the double 0.1.
        set->setValue(key, static_cast<double>(value->GetFloat()));
        break;
    case zrf::Variant::FLOAT:
        set->setValue(key, value->GetFloat());
        break;
    case zrf::Variant::BOOL:
        set->setValue(key, value->GetBool());
        break;
    case zrf::Variant::VEC3D:
        set->setValue(key, XQZrfConvertApi::toVec3d(value->GetVector()));
        break;
    default:
        // A definition of any other kind needs its own case above; until then the assertion
        // reports it and nothing is written.
        ZRF_FAIL_MSG("Variant type not supported");
        break;
    }
}

void XQFxLegacyPropertyConverter::setIntFromXqPropertyValueResultId(zrf::PropertySet* set, XQFxPropDef const& def,
                                                                    XQPropertyValue const* value)
{
    ZRF_ASSERT_RETURN(set);
    // Both branches below store an int, so a definition of another kind would end up with a value
    // that fails validation.
    ZRF_ASSERT_RETURN(def.valueType() == zrf::Variant::INT);
    if (!value)
    {
        return;
    }

    // A value of any other type carries no result ID: nothing is written rather than a made-up ID.
    if (value->GetPropertyType() == XQ_PT_RESULT_ID)
    {
        set->setValue(def.keyword(), value->GetResultID().GetResultID());
    }
    else if (value->GetPropertyType() == XQ_PT_INT)
    {
        // A plain integer property is accepted as the ID itself. Negative numbers pass through
        // unchanged, so a stored -1 still creates the key and readers have to test the sign.
        set->setValue(def.keyword(), value->GetInt());
    }
}

// ---- Steps ----

void XQFxLegacyPropertyConverter::processResultSelection(zrf::PropertySetCollection* collection,
                                                         bool* contourLinesResultSelected) const
{
    ZRF_ASSERT_RETURN(collection && contourLinesResultSelected);
    XQLegacyPropertyGroupAPI const* group = lpcFirstGroupOfType(m_legacyProps, XQ_CT_FRAME_GENERATOR_SETTINGS);
    if (!group)
    {
        return;
    }

    zrf::ref<zrf::PropertySet> set = new zrf::PropertySet(zrf::String(XQFxPC_ResultSelection::sm_classTypeString));
    setIntFromXqPropertyValueResultId(set.p(), XQFxPC_ResultSelection::FRINGES_RESULT_ID,
                                      group->GetPropertyByID(XQ_PR_FG_FRINGE_RESULT_ID));
    setIntFromXqPropertyValueResultId(set.p(), XQFxPC_ResultSelection::CONTOUR_LINES_RESULT_ID,
                                      group->GetPropertyByID(XQ_PR_FG_CONTOUR_RESULT_ID));
    setIntFromXqPropertyValueResultId(set.p(), XQFxPC_ResultSelection::DISPLACEMENT_RESULT_ID,
                                      group->GetPropertyByID(XQ_PI_FG_DISPLACEMENT_RESULT_ID));

    XQResultIDArray vectorIds;
    // An existing but empty array is handled like a missing one, so the key never holds an empty
    // list.
    if (group->GetResArray(XQ_PR_FG_VECTOR_RESULT_IDS, &vectorIds) && vectorIds.GetNumItems() > 0)
    {
        set->setValue(XQFxPC_ResultSelection::VECTOR_RESULT_IDS.keyword(), lpcResultIdArrayVariant(vectorIds));
    }

    XQIntArray transformationIds;
    // Only the fact that at least one transformation result is listed survives; the IDs themselves
    // are not carried over, and the key is never written as false.
    if (group->GetIntArray(XQ_PI_FG_TRANSFORMATION_RESULT_IDS, &transformationIds) &&
        transformationIds.GetNumItems() > 0)
    {
        set->setValue(XQFxPC_ResultSelection::TRANSFORMATION_RESULT.keyword(), true);
    }

    // The fallback -1 makes a missing property look like an unset one. ID 0 counts as a selection,
    // hence >= 0 rather than > 0.
    if (group->GetIntByID(XQ_PI_FG_VISIBILITY_RESULT_ID, -1) >= 0)
    {
        set->setValue(XQFxPC_ResultSelection::VISIBILITY_RESULT.keyword(), true);
    }

    // Read back from the set so that both accepted legacy types are covered. The key must be
    // tested before its value is read: ID 0 gives true, while a stored -1 or a missing key gives
    // false.
    zrf::String const contourKey(XQFxPC_ResultSelection::CONTOUR_LINES_RESULT_ID.keyword());
    *contourLinesResultSelected = set->contains(contourKey) && set->value(contourKey).getInt() >= 0;

    // The set is built first and added only if some key was written, which avoids an empty result
    // selection in the collection. A contour ID of -1 is still a key, so it is enough to have the
    // set added.
    if (!set->isEmpty())
    {
        collection->addPropertySet(set.p());
    }
}

void XQFxLegacyPropertyConverter::processStateSelection(zrf::PropertySetCollection* collection) const
{
    ZRF_ASSERT_RETURN(collection);
    XQLegacyPropertyGroupAPI const* group = lpcFirstGroupOfType(m_legacyProps, XQ_CT_FRAME_GENERATOR_SETTINGS);
    if (!group)
    {
        return;
    }

    zrf::ref<zrf::PropertySet> set = new zrf::PropertySet(zrf::String(XQFxPC_StateSelection::sm_classTypeString));

    XQIntArray stateIds;
    if (group->GetIntArray(XQ_PI_FG_STATE_IDS, &stateIds) && stateIds.GetNumItems() > 0)
    {
        set->setValue(XQFxPC_StateSelection::STATE_IDS.keyword(), lpcIntArrayVariant(stateIds));
    }

    // The mode shape keys are written as a block: without a positive frame count, none of them
    // appears, even if the legacy group holds the other mode shape properties.
    int const numFrames = group->GetIntByID(XQ_PI_FG_NUM_MODE_SHAPE_FRAMES, 0);
    if (numFrames > 0)
    {
        set->setValue(XQFxPC_StateSelection::MODE_SHAPE_NUM_FRAMES.keyword(), numFrames);
        // The fallback is simply nonzero, so a missing property means true; only a stored 0
        // switches interpolation off.
        set->setValue(XQFxPC_StateSelection::MODE_SHAPE_INTERPOLATE_SCALARS.keyword(),
                      group->GetIntByID(XQ_PI_FG_MODE_SHAPE_INTERPOLATE_SCL, 2147483647) != 0);

        bool const bounce = group->GetBoolByID(XQ_PB_FG_MODE_SHAPE_BOUNCE, false);
        bool const onlyPositive = group->GetBoolByID(XQ_PB_FG_MODE_SHAPE_ONLY_POSITIVE, false);
        // "full" covers both cases without onlyPositive, whatever bounce says. With onlyPositive
        // set, bounce decides: true gives "half", false gives "quarter".
        char const* type = "full";
        if (bounce && onlyPositive)
        {
            type = "half";
        }
        else if (!bounce && onlyPositive)
        {
            type = "quarter";
        }
        set->setValue(XQFxPC_StateSelection::MODE_SHAPE_ANIMATION_TYPE.keyword(), type);
    }

    if (!set->isEmpty())
    {
        collection->addPropertySet(set.p());
    }
}

void XQFxLegacyPropertyConverter::processScalarSettings(zrf::PropertySetCollection* collection) const
{
    ZRF_ASSERT_RETURN(collection);
    XQIntArray scalarIds;
    m_metaData.GetAllScalarIDs(&scalarIds);
    // Determined once for the whole model, since the legacy switch sits on part and cutting plane
    // groups, not on the single scalar result.
    bool const nodeAverage = isNodeAverageEnabled();

    for (int i = 0; i < m_legacyProps.GetNumGroups(); ++i)
    {
        XQLegacyPropertyGroupAPI const* group = m_legacyProps.GetGroup(i);
        if (!group || group->GetClassType() != XQ_CT_SCALAR_SETTINGS)
        {
            continue;
        }
        int const resultId = group->GetContext(1);
        // Settings of a result that the database does not list are dropped. The test comes before
        // the set is appended, because an appended set would stay in the collection.
        if (scalarIds.Find(resultId) < 0)
        {
            continue;
        }

        zrf::PropertySet* set = lpcAppendNewSet(XQFxPC_ScalarSettings::sm_classTypeString, collection);
        set->setValue(XQFxPC_ScalarSettings::CONTEXT_RESULT_ID.keyword(), resultId);

        XQPropertyValue const* minValue = group->GetPropertyByID(XQ_PF_SA_VISIBLE_RANGE_MIN);
        XQPropertyValue const* maxValue = group->GetPropertyByID(XQ_PF_SA_VISIBLE_RANGE_MAX);
        // A filter needs the switch and both limits; with one limit missing, neither key is
        // written.
        if (lpcBoolPresentAndTrue(*group, XQ_PB_SA_FILTER) && minValue && maxValue)
        {
            double const min = minValue->GetFloat();
            double const max = maxValue->GetFloat();
            // Limits 2 and 2 are kept as a one-value range, whereas 5 and 2 are dropped as a pair.
            // A NaN limit fails the comparison and is dropped too.
            if (min <= max)
            {
                set->setValue(XQFxPC_ScalarSettings::FILTER_MIN.keyword(), min);
                set->setValue(XQFxPC_ScalarSettings::FILTER_MAX.keyword(), max);
            }
        }

        // Written to every converted scalar set or to none; false is expressed by leaving the key
        // out.
        if (nodeAverage)
        {
            set->setValue(XQFxPC_ScalarSettings::NODE_AVERAGE.keyword(), true);
        }
    }
}

// One matching group anywhere is enough, so the search stops at the first hit. Part attributes
// count when their fringes type is exactly 1, cutting planes when their per-node switch is present
// and true; null groups are passed over.
bool XQFxLegacyPropertyConverter::isNodeAverageEnabled() const
{
    for (int i = 0; i < m_legacyProps.GetNumGroups(); ++i)
    {
        XQLegacyPropertyGroupAPI const* group = m_legacyProps.GetGroup(i);
        if (!group)
        {
            continue;
        }
        if (group->GetClassType() == XQ_CT_PART_ATTRIBUTES)
        {
            XQPropertyValue const* fringesType = group->GetPropertyByID(XQ_PI_PA_FRINGES_TYPE);
            if (fringesType && fringesType->GetInt() == 1)
            {
                return true;
            }
        }
        else if (group->GetClassType() == XQ_CT_CUTPLANE && lpcBoolPresentAndTrue(*group, XQ_PB_CP_USE_PER_NODE_SCALAR_RES))
        {
            return true;
        }
    }
    return false;
}

void XQFxLegacyPropertyConverter::processVectorSettings(zrf::PropertySetCollection* collection) const
{
    ZRF_ASSERT_RETURN(collection);
    XQIntArray vectorIds;
    m_metaData.GetAllVectorIDs(&vectorIds);

    for (int i = 0; i < m_legacyProps.GetNumGroups(); ++i)
    {
        XQLegacyPropertyGroupAPI const* group = m_legacyProps.GetGroup(i);
        if (!group || group->GetClassType() != XQ_CT_VECTOR_SETTINGS)
        {
            continue;
        }
        int const resultId = group->GetContext(1);
        // As with scalars, the check against the database IDs must precede the append, so that a
        // skipped group leaves no set behind.
        if (vectorIds.Find(resultId) < 0)
        {
            continue;
        }

        zrf::PropertySet* set = lpcAppendNewSet(XQFxPC_VectorSettings::sm_classTypeString, collection);
        set->setValue(XQFxPC_VectorSettings::CONTEXT_RESULT_ID.keyword(), resultId);

        if (XQPropertyValue const* autoScale = group->GetPropertyByID(XQ_PB_VA_AUTO_SCALE))
        {
            XQPropertyValue const* relative = group->GetPropertyByID(XQ_PF_VA_MAX_VECTOR_MODEL_EXT_RAT);
            XQPropertyValue const* absolute = group->GetPropertyByID(XQ_PF_VA_VECTOR_SCALE_FACTOR);
            // Mode and factor are written together or not at all. With auto scale on, only the
            // relative factor counts: if just the absolute one exists, neither key is written,
            // since a factor read under the wrong mode would change the vector sizes.
            if (autoScale->GetBool() && relative)
            {
                set->setValue(XQFxPC_VectorSettings::SCALE_MODE.keyword(), "relative");
                set->setValue(XQFxPC_VectorSettings::SCALE_FACTOR.keyword(), static_cast<double>(relative->GetFloat()));
            }
            else if (!autoScale->GetBool() && absolute)
            {
                set->setValue(XQFxPC_VectorSettings::SCALE_MODE.keyword(), "absolute");
                set->setValue(XQFxPC_VectorSettings::SCALE_FACTOR.keyword(), static_cast<double>(absolute->GetFloat()));
            }
        }

        if (XQPropertyValue const* colorMode = group->GetPropertyByID(XQ_PI_VA_COLOR_MODE))
        {
            // Numbers other than 0 and 1 have no counterpart here and leave the key out; the draw
            // mode below is handled the same way.
            if (colorMode->GetInt() == 0)
            {
                set->setValue(XQFxPC_VectorSettings::COLOR_MODE.keyword(), "single");
            }
            else if (colorMode->GetInt() == 1)
            {
                set->setValue(XQFxPC_VectorSettings::COLOR_MODE.keyword(), "color_by_fringes");
            }
        }
        lpcSetColorIfPresent(set, XQFxPC_VectorSettings::SINGLE_COLOR, *group, XQ_PC_VA_VECTOR_COLOR);

        // The limits matter only while their switch is on, so values left in a disabled clamp or
        // filter are not carried over. Each limit is written on its own, so a set may hold just
        // one of the two.
        if (lpcBoolPresentAndTrue(*group, XQ_PB_VA_CLAMP))
        {
            lpcSetDoubleIfPresent(set, XQFxPC_VectorSettings::CLAMP_MIN_LENGTH, *group, XQ_PF_VA_CLAMP_RANGE_MIN);
            lpcSetDoubleIfPresent(set, XQFxPC_VectorSettings::CLAMP_MAX_LENGTH, *group, XQ_PF_VA_CLAMP_RANGE_MAX);
        }
        if (lpcBoolPresentAndTrue(*group, XQ_PB_VA_FILTER))
        {
            lpcSetDoubleIfPresent(set, XQFxPC_VectorSettings::FILTER_MIN_LENGTH, *group, XQ_PF_VA_VISIBLE_RANGE_MIN);
            lpcSetDoubleIfPresent(set, XQFxPC_VectorSettings::FILTER_MAX_LENGTH, *group, XQ_PF_VA_VISIBLE_RANGE_MAX);
        }

        if (XQPropertyValue const* lineWidth = group->GetPropertyByID(XQ_PI_VA_LINE_WIDTH))
        {
            set->setValue(XQFxPC_VectorSettings::SIMPLE_VECTOR_LINE_WIDTH.keyword(), lineWidth->GetInt());
        }
        if (XQPropertyValue const* drawMode = group->GetPropertyByID(XQ_PI_VA_VECTOR_DRAW_MODE))
        {
            if (drawMode->GetInt() == 0)
            {
                set->setValue(XQFxPC_VectorSettings::DRAW_MODE.keyword(), "simple");
            }
            else if (drawMode->GetInt() == 1)
            {
                set->setValue(XQFxPC_VectorSettings::DRAW_MODE.keyword(), "normal");
            }
        }
    }
}

void XQFxLegacyPropertyConverter::processParticleTraces(zrf::PropertySetCollection* collection) const
{
    ZRF_ASSERT_RETURN(collection);

    // The step count is needed below to turn emit factors into pulses. The first animation frame
    // group that has the property supplies it; frame groups without it are passed over, and 100
    // remains if none has it.
    int numSteps = 100;
    for (int i = 0; i < m_legacyProps.GetNumGroups(); ++i)
    {
        XQLegacyPropertyGroupAPI const* group = m_legacyProps.GetGroup(i);
        if (group && group->GetClassType() == XQ_CT_ANIMATION_FRAME)
        {
            if (XQPropertyValue const* steps = group->GetPropertyByID(XQ_PI_AF_NUM_PARTICLE_STEPS))
            {
                numSteps = steps->GetInt();
                break;
            }
        }
    }

    for (int i = 0; i < m_legacyProps.GetNumGroups(); ++i)
    {
        XQLegacyPropertyGroupAPI const* trace = m_legacyProps.GetGroup(i);
        if (!trace || trace->GetClassType() != XQ_CT_PARTICLE_TRACE)
        {
            continue;
        }
        XQPropertyValue const* start = trace->GetPropertyByID(XQ_PV_PT_START_POSITION);
        // Without a start position there is no seed point, so the trace is skipped before a set is
        // appended.
        if (!start)
        {
            continue;
        }

        zrf::PropertySet* set = lpcAppendNewSet(XQFxPC_ParticleTraceGroup::sm_classTypeString, collection);
        // Each legacy trace has one start position, but the key takes an array, so the point is
        // wrapped in a list of one. Every trace gets its own set; traces are not merged.
        std::vector<zrf::Variant> seeds{zrf::Variant(XQZrfConvertApi::toVec3d(start->GetVector()))};
        set->setValue(XQFxPC_ParticleTraceGroup::SEED_POINTS.keyword(), zrf::Variant(seeds));
        setIntFromXqPropertyValueResultId(set, XQFxPC_ParticleTraceGroup::VECTOR_RESULT_ID,
                                          trace->GetPropertyByID(XQ_PR_PT_TRACE_VECTOR_ID));
        setIntFromXqPropertyValueResultId(set, XQFxPC_ParticleTraceGroup::MAP_SCALAR_RESULT_ID,
                                          trace->GetPropertyByID(XQ_PR_PT_MAP_SCALAR_RES_ID));

        int const traceId = trace->GetContext(1);
        XQLegacyPropertyGroupAPI const* attributes = nullptr;
        // Trace and attributes are separate groups linked by an equal number in context 1. The
        // added loop condition ends the search at the first match.
        for (int j = 0; j < m_legacyProps.GetNumGroups() && !attributes; ++j)
        {
            XQLegacyPropertyGroupAPI const* candidate = m_legacyProps.GetGroup(j);
            if (candidate && candidate->GetClassType() == XQ_CT_PARTICLE_TRACE_ATTRIBUTES &&
                candidate->GetContext(1) == traceId)
            {
                attributes = candidate;
            }
        }
        // The set is already in the collection and stays there with its seed point and any result
        // IDs; only the appearance keys are left out.
        if (!attributes)
        {
            continue;
        }

        zrf::String const styleKey(XQFxPC_ParticleTraceGroup::VISUALIZATION_STYLE.keyword());
        // A missing switch counts as off and gives "lines", in which case the stored draw style is
        // not looked at.
        if (!lpcBoolPresentAndTrue(*attributes, XQ_PB_TA_DRAW_3D_PRIMITIVES))
        {
            set->setValue(styleKey, "lines");
        }
        else if (XQPropertyValue const* drawStyle = attributes->GetPropertyByID(XQ_PI_TA_DRAW_STYLE))
        {
            static char const* const styles[] = {"cylinders", "spheres", "ribbons", "comets"};
            int const style = drawStyle->GetInt();
            if (style >= 1 && style <= 4)
            {
                // Legacy styles start at 1 and the table at 0: style 3 reads index 2, "ribbons".
                // The range test guards the array access, so 0 or 5 writes no style.
                set->setValue(styleKey, styles[style - 1]);
            }
        }

        lpcSetColorIfPresent(set, XQFxPC_ParticleTraceGroup::COLOR, *attributes, XQ_PC_TA_COLOR);

        if (XQPropertyValue const* featureSize = attributes->GetPropertyByID(XQ_PF_TA_FEATURE_SIZE))
        {
            // A missing switch means relative. The mode is written only along with a feature size,
            // because it says how that number is to be read.
            bool const relative = attributes->GetBoolByID(XQ_PB_TA_RELATIVE_FEATURE_SIZE, true);
            set->setValue(XQFxPC_ParticleTraceGroup::RADIUS_SCALE_MODE.keyword(), relative ? "relative" : "absolute");
            set->setValue(XQFxPC_ParticleTraceGroup::RADIUS_SCALE_FACTOR.keyword(),
                          static_cast<double>(featureSize->GetFloat()));
        }

        if (XQPropertyValue const* emitFactor = attributes->GetPropertyByID(XQ_PI_TA_EMIT_FACTOR))
        {
            int const factor = emitFactor->GetInt();
            // Converts a factor into a number of pulses: 100 steps with factor 20 give 5. Dividing
            // as doubles keeps fractions, so factor 30 gives about 3.33 instead of 3. A factor of
            // zero or less would make the division meaningless and yields 10.
            double const pulses = factor > 0 ? static_cast<double>(numSteps) / static_cast<double>(factor) : 10.0;
            set->setValue(XQFxPC_ParticleTraceGroup::POINT_SAMPLING_NUM_PULSES.keyword(), pulses);
        }

        lpcSetDoubleIfPresent(set, XQFxPC_ParticleTraceGroup::COMET_LENGTH, *attributes, XQ_PF_TA_COMET_LENGTH);
        lpcSetDoubleIfPresent(set, XQFxPC_ParticleTraceGroup::RIBBON_RELATIVE_WIDTH, *attributes,
                              XQ_PF_TA_RIBBON_REL_WIDTH);
        lpcSetDoubleIfPresent(set, XQFxPC_ParticleTraceGroup::RIBBON_RELATIVE_THICKNESS, *attributes,
                              XQ_PF_TA_RIBBON_REL_THICKNESS);
        lpcSetDoubleIfPresent(set, XQFxPC_ParticleTraceGroup::ARROW_LENGTH, *attributes, XQ_PF_TA_ARROW_LENGTH);
    }
}

// All groups are scanned, whatever their class type, and everything found goes into one shared
// set. If several groups state a mode or IDs, the last one wins.
void XQFxLegacyPropertyConverter::processSets(zrf::PropertySetCollection* collection) const
{
    ZRF_ASSERT_RETURN(collection);
    zrf::String const classType(XQFxPC_SetProperties::sm_classTypeString);

    for (int i = 0; i < m_legacyProps.GetNumGroups(); ++i)
    {
        XQLegacyPropertyGroupAPI const* group = m_legacyProps.GetGroup(i);
        if (!group)
        {
            continue;
        }

        if (XQPropertyValue const* setMode = group->GetPropertyByID(XQ_PI_FG_SET_MODE))
        {
            int const mode = setMode->GetInt();
            // The three-way legacy mode shrinks to a bool that is true only for 2. Modes 0 and 1
            // both store false and differ in what follows: 0 skips this group's IDs, 1 still reads
            // them.
            gocPropertySetOfClass(classType, collection)->setValue(XQFxPC_SetProperties::SET_MODE.keyword(), mode == 2);
            if (mode == 0)
            {
                continue;
            }
        }

        XQResultIDArray setIds;
        if (group->GetResArray(XQ_PI_FG_VISIBLE_SET_IDS, &setIds))
        {
            // Fetched before the count is tested, so an empty ID array still puts a set of this
            // class into the collection, just without the ID key. A group with IDs but no mode
            // gets here as well.
            zrf::PropertySet* set = gocPropertySetOfClass(classType, collection);
            if (setIds.GetNumItems() > 0)
            {
                set->setValue(XQFxPC_SetProperties::SET_IDS.keyword(), lpcResultIdArrayVariant(setIds));
            }
        }
    }
}

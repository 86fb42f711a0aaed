/*
 * Carries the settings of a trace group to and from a property set. Applying goes through a reader
 * that checks each value's presence and type, and calls a group setter only after a successful
 * read, so a missing or unusable key leaves that setting alone. Building goes the other way and
 * writes the group's current values under the same keys. The private class ties the key
 * enumeration to the library's property definitions and holds the style texts both directions
 * share. Directions, point limit and extrapolation ratio are not carried.
 */
#include "OrvUnstructGrid/ParticleTraceGroupPropertyHandler.h"

#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "OrvCore/Convert.h"

#include "LibUnstructXQFx/Properties/XQFxPC_ParticleTraceGroup.h"

#include <utility>
#include <vector>

namespace orv {
namespace ug {

// The 13 matches the enumerators of PropertyKey, VISIBLE = 0 to ARROW_LENGTH = 12. Adding a key
// means changing the enumeration, this number and the switch in keyEnumToPropDef together.
class ParticleTraceGroupPropertyHandlerPrivate
    : public PropertyHandlerRecord<ParticleTraceGroupPropertyHandlerPrivate, 13>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = ParticleTraceGroupPropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_ParticleTraceGroup::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = ParticleTraceGroupPropertyHandler;
        switch (key)
        {
        case Keys::VISIBLE: return XQFxPC_ParticleTraceGroup::VISIBLE;
        case Keys::SEED_POINTS: return XQFxPC_ParticleTraceGroup::SEED_POINTS;
        case Keys::VECTOR_RESULT_ID: return XQFxPC_ParticleTraceGroup::VECTOR_RESULT_ID;
        case Keys::MAP_SCALAR_RESULT_ID: return XQFxPC_ParticleTraceGroup::MAP_SCALAR_RESULT_ID;
        case Keys::VISUALIZATION_STYLE: return XQFxPC_ParticleTraceGroup::VISUALIZATION_STYLE;
        case Keys::COLOR: return XQFxPC_ParticleTraceGroup::COLOR;
        case Keys::RADIUS_SCALE_MODE: return XQFxPC_ParticleTraceGroup::RADIUS_SCALE_MODE;
        case Keys::RADIUS_SCALE_FACTOR: return XQFxPC_ParticleTraceGroup::RADIUS_SCALE_FACTOR;
        case Keys::POINT_SAMPLING_NUM_PULSES: return XQFxPC_ParticleTraceGroup::POINT_SAMPLING_NUM_PULSES;
        case Keys::COMET_LENGTH: return XQFxPC_ParticleTraceGroup::COMET_LENGTH;
        case Keys::RIBBON_RELATIVE_WIDTH: return XQFxPC_ParticleTraceGroup::RIBBON_RELATIVE_WIDTH;
        case Keys::RIBBON_RELATIVE_THICKNESS: return XQFxPC_ParticleTraceGroup::RIBBON_RELATIVE_THICKNESS;
        case Keys::ARROW_LENGTH: return XQFxPC_ParticleTraceGroup::ARROW_LENGTH;
        // Reached only by a value without a case. Because a default exists, compilers usually do
        // not warn about a forgotten enumerator, so it shows up only at run time, through this
        // assertion.
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }

    // Texts of ParticleTraceGroup::VisualizationStyle, by value; apply reads all but the last ("arrows").
    static const std::array<Str, 6>& styleTexts()
    {
        // The position of a text is the numeric value of its style, for example "comets" at 3 for
        // COMETS. Apply casts the index to the style and build indexes by the style, so the order
        // must follow the enumeration.
        static const std::array<Str, 6> texts = {Str("cylinders"), Str("spheres"), Str("ribbons"),
                                                 Str("comets"),    Str("lines"),   Str("arrows")};
        return texts;
    }
};

// Stands after the private class because the base's members need its full definition to be
// instantiated.
template class PropertyHandlerBase<ParticleTraceGroupPropertyHandlerKeys, ParticleTraceGroupPropertyHandlerPrivate>;

ParticleTraceGroupPropertyHandler::ParticleTraceGroupPropertyHandler(PropertySet* propSet)
    : PropertyHandlerBase(new ParticleTraceGroupPropertyHandlerPrivate(propSet))
{
}

namespace {

// The seed points of an array of vectors into *points. An element of another type skips the array whole
// with the wrong-type warning, an element that is not finite with the invalid-value warning.
bool traceHandlerReadSeedPoints(PropertyHandlerReader& reader, const PropertyHandlerKey& key,
                                std::vector<Vec3d>* points)
{
    // Read where the set stores them, each straight into a point.
    const std::vector<zrf::Variant>* elements = reader.readArrayElements(key, Variant::VEC3D);
    // Without a usable array the caller's vector is left untouched, and false keeps the group's
    // present seeds.
    if (!elements) return false;
    // Points gather in a local vector and reach the caller only once all have passed. If the third
    // of three vectors holds a NaN, the first two are dropped as well, so a group never gets part
    // of a seed list.
    std::vector<Vec3d> read;
    read.reserve(elements->size());
    for (const zrf::Variant& element : *elements)
    {
        const Vec3d point = orv::Convert::toVec3d(element.getVec3d());
        if (!PropertyHandlerReader::isFiniteVector(point))
        {
            reader.refuse(key);
            return false;
        }
        read.push_back(point);
    }
    *points = std::move(read);
    return true;
}

} // namespace

// Applies the settings one after another, not as a single transaction: a skipped value does not
// undo earlier ones or stop later ones.
void ParticleTraceGroupPropertyHandler::applyToParticleTraceGroup(ParticleTraceGroup* group) const
{
    ZRF_ASSERT_RETURN(group);
    const ParticleTraceGroupPropertyHandlerPrivate::KeyTable& keys = m_pimpl->keys();
    PropertyHandlerReader reader(m_pimpl->propertySet());

    bool flag = false;
    if (reader.readBool(keys[VISIBLE], &flag)) group->setVisible(flag);
    // One variable serves both result ids. This is sound because each setter runs only when its
    // own read succeeded, so the vector id cannot slip into the scalar setting.
    int resultId = -1;
    if (reader.readInt(keys[VECTOR_RESULT_ID], &resultId)) group->setVectorResultId(resultId);
    if (reader.readInt(keys[MAP_SCALAR_RESULT_ID], &resultId)) group->setMapScalarResultId(resultId);

    std::vector<Vec3d> seedPoints;
    // An array that is read but has no elements still counts as a success and clears the group's
    // seeds. In a model, the group may refuse the new seeds for lack of work account; the
    // remaining keys are applied all the same.
    if (traceHandlerReadSeedPoints(reader, keys[SEED_POINTS], &seedPoints)) group->setSeedPoints(seedPoints);

    Str style;
    if (reader.readString(keys[VISUALIZATION_STYLE], &style))
    {
        const std::array<Str, 6>& texts = ParticleTraceGroupPropertyHandlerPrivate::styleTexts();
        const Str lower = style.toLower();
        // ARROWS (5) doubles as the "not found" mark, since only texts 0 to 4 are compared.
        // "Ribbons" is lower-cased, matches index 2 and sets RIBBONS; "arrows" or an unknown text
        // leaves 5, which gives the warning and keeps the present style.
        size_t found = ParticleTraceGroup::ARROWS;
        for (size_t i = 0; i < ParticleTraceGroup::ARROWS && found == ParticleTraceGroup::ARROWS; ++i)
        {
            if (lower == texts[i]) found = i;
        }
        if (found < ParticleTraceGroup::ARROWS)
            group->setVisualizationStyle(static_cast<ParticleTraceGroup::VisualizationStyle>(found));
        else
            ORV_UG_PROPERTY_HANDLER_WARNING("Unknown value for VISUALIZATION_STYLE.");
    }

    Color3f color;
    if (reader.readColor(keys[COLOR], &color)) group->setColor(color);

    Str scaleMode;
    double scaleFactor = 0.0;
    // The group takes mode and factor in one call, so neither is applied without the other; a lone
    // key gets the message given here.
    if (reader.readTogether([&] { return reader.readString(keys[RADIUS_SCALE_MODE], &scaleMode); },
                            [&] { return reader.readDouble(keys[RADIUS_SCALE_FACTOR], &scaleFactor); },
                            "Both RADIUS_SCALE_MODE and RADIUS_SCALE_FACTOR must be set"))
    {
        static const Str ABSOLUTE_TEXT("absolute");
        static const Str RELATIVE_TEXT("relative");
        const Str lower = scaleMode.toLower();
        if (lower == ABSOLUTE_TEXT) group->set3DPrimitiveRadius(ParticleTraceGroup::ABSOLUTE, scaleFactor);
        else if (lower == RELATIVE_TEXT) group->set3DPrimitiveRadius(ParticleTraceGroup::RELATIVE, scaleFactor);
        else ORV_UG_PROPERTY_HANDLER_WARNING("Unknown value for RADIUS_SCALE_MODE.");
    }

    double value = 0.0;
    if (reader.readDouble(keys[POINT_SAMPLING_NUM_PULSES], &value)) group->setPointSamplingNumberOfPulses(value);
    if (reader.readDouble(keys[COMET_LENGTH], &value)) group->setCometLength(value);
    if (reader.readDouble(keys[RIBBON_RELATIVE_WIDTH], &value)) group->setRibbonRelativeWidth(value);
    if (reader.readDouble(keys[RIBBON_RELATIVE_THICKNESS], &value)) group->setRibbonRelativeThickness(value);
    if (reader.readDouble(keys[ARROW_LENGTH], &value)) group->setArrowLength(value);
}

// Writes default values too, so applying the set to another group also resets settings that group
// had changed.
void ParticleTraceGroupPropertyHandler::buildProperties(const ParticleTraceGroup& group)
{
    setPropertyValue(VISIBLE, Variant(group.visible()));
    // A group without a result writes -1, and applying that removes the result from the target
    // group.
    setPropertyValue(VECTOR_RESULT_ID, Variant(group.vectorResultId()));
    setPropertyValue(MAP_SCALAR_RESULT_ID, Variant(group.mapScalarResultId()));

    // The getter returns by value; binding the temporary to a const reference keeps it alive to
    // the end of this method.
    const std::vector<Vec3d>& points = group.seedPoints();
    std::vector<zrf::Variant> seedPoints;
    seedPoints.reserve(points.size());
    for (const Vec3d& point : points) seedPoints.emplace_back(orv::Convert::toZrfVec3d(point));
    setPropertyValue(SEED_POINTS, propertyHandlerArray(std::move(seedPoints)));

    const int style = static_cast<int>(group.visualizationStyle());
    // The range test guards the index into the six texts. ARROWS is written as "arrows", so a
    // group this set is applied to keeps its own style.
    if (style >= ParticleTraceGroup::CYLINDERS && style <= ParticleTraceGroup::ARROWS)
    {
        setPropertyValue(VISUALIZATION_STYLE,
                         Variant(ParticleTraceGroupPropertyHandlerPrivate::styleTexts()[static_cast<size_t>(style)]));
    }

    // These texts must stay the same as the ones apply compares with. Mode and factor are both
    // written, which gives apply the complete pair it requires.
    setPropertyValue(RADIUS_SCALE_MODE,
                     Variant(group.scaleMode() == ParticleTraceGroup::ABSOLUTE ? "absolute" : "relative"));
    setPropertyValue(RADIUS_SCALE_FACTOR, Variant(group.scaleFactor()));

    setPropertyValue(COLOR, Variant(group.color()));
    setPropertyValue(POINT_SAMPLING_NUM_PULSES, Variant(group.pointSamplingNumberOfPulses()));
    setPropertyValue(COMET_LENGTH, Variant(group.cometLength()));
    setPropertyValue(RIBBON_RELATIVE_WIDTH, Variant(group.ribbonRelativeWidth()));
    setPropertyValue(RIBBON_RELATIVE_THICKNESS, Variant(group.ribbonRelativeThickness()));
    setPropertyValue(ARROW_LENGTH, Variant(group.arrowLength()));
}

} // namespace ug
} // namespace orv

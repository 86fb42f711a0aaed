#pragma once

// For use inside the SDK only: what the isosurface and isovolume handlers share. Both sets hold the same
// keys around their iso values (visibility, the three results, the geometry's visibility and colour, the
// visible-parts flag, draw style, opacity and specular intensity) and both objects offer the same setters
// for them; only the geometry's visibility and colour differ in name. Shape names them for one object:
//   using Object (Isosurface or Isovolume), using Handler (its property handler, whose enumerators name the
//   shared keys), static constexpr Handler::PropertyKey GEOMETRY_VISIBLE and GEOMETRY_COLOR, and the
//   member pointers setGeometryVisible, geometryVisible, setGeometryColor and geometryColor.

#include "OrvUnstructGrid/DerivedDrawStyleTexts_p.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include <cstddef>

namespace orv {
namespace ug {

template <class Shape>
class IsoPropertyHandlerSteps
{
public:
    using Object = typename Shape::Object;
    using Handler = typename Shape::Handler;
    using DrawStyle = typename Object::DrawStyle;

    // Applies the shared keys present in the order of the key tables; applyIsoValues applies the object's
    // own iso values after "visible".
    template <class KeyTable, class ApplyIsoValues>
    static void apply(PropertyHandlerReader& reader, const KeyTable& keys, Object* object,
                      ApplyIsoValues applyIsoValues)
    {
        bool flag = false;
        if (reader.readBool(keys[Handler::VISIBLE], &flag)) object->setVisible(flag);
        applyIsoValues();
        applyResultId(reader, keys[Handler::ISO_SCALAR_RESULT_ID], object, &Object::isoScalarResultId,
                      &Object::setIsoScalarResultId);
        applyResultId(reader, keys[Handler::MAP_SCALAR_RESULT_ID], object, &Object::mapScalarResultId,
                      &Object::setMapScalarResultId);
        applyResultId(reader, keys[Handler::MAP_VECTOR_RESULT_ID], object, &Object::mapVectorResultId,
                      &Object::setMapVectorResultId);
        if (reader.readBool(keys[Shape::GEOMETRY_VISIBLE], &flag)) (object->*Shape::setGeometryVisible)(flag);
        Color3f color;
        if (reader.readColor(keys[Shape::GEOMETRY_COLOR], &color)) (object->*Shape::setGeometryColor)(color);
        if (reader.readBool(keys[Handler::COMPUTE_FROM_VISIBLE_PARTS], &flag))
            object->setComputeFromVisibleParts(flag);

        // Lower-cased; a text of no style leaves the style, silently.
        Str text;
        if (reader.readString(keys[Handler::DRAW_STYLE], &text))
        {
            const int style = DerivedDrawStyleTexts::valueOf(text);
            if (style >= 0) object->setDrawStyle(static_cast<DrawStyle>(style));
        }

        float value = 0.0f;
        if (reader.readFloat(keys[Handler::OPACITY], &value)) object->setOpacity(value);
        if (reader.readFloatInRange(keys[Handler::SPECULAR_INTENSITY], 0.0f, 1.0f, &value))
            object->setSpecularIntensity(value);
    }

    // An iso value through the object's getter and setter. A precomputed object keeps its iso values: its
    // setter refuses them by assertion. The value it holds passes silently; another is refused.
    static void applyIsoValue(PropertyHandlerReader& reader, const PropertyHandlerKey& key, Object* object,
                              double (Object::*getter)() const, void (Object::*setter)(double))
    {
        double value = 0.0;
        if (!reader.readDouble(key, &value)) return;
        if (object->isPrecomputed())
        {
            if (value != (object->*getter)()) reader.refuse(key);
            return;
        }
        (object->*setter)(value);
    }

    // Writes the shared keys in the order of the key tables; buildIsoValues writes the object's own iso values
    // after "visible".
    template <class BuildIsoValues>
    static void build(Handler& handler, const Object& object, BuildIsoValues buildIsoValues)
    {
        handler.setPropertyValue(Handler::VISIBLE, Variant(object.visible()));
        buildIsoValues();
        handler.setPropertyValue(Handler::ISO_SCALAR_RESULT_ID, Variant(object.isoScalarResultId()));
        handler.setPropertyValue(Handler::MAP_SCALAR_RESULT_ID, Variant(object.mapScalarResultId()));
        handler.setPropertyValue(Handler::MAP_VECTOR_RESULT_ID, Variant(object.mapVectorResultId()));
        handler.setPropertyValue(Shape::GEOMETRY_VISIBLE, Variant((object.*Shape::geometryVisible)()));
        handler.setPropertyValue(Shape::GEOMETRY_COLOR, Variant((object.*Shape::geometryColor)()));
        handler.setPropertyValue(Handler::COMPUTE_FROM_VISIBLE_PARTS, Variant(object.computeFromVisibleParts()));
        const int style = static_cast<int>(object.drawStyle());
        if (DerivedDrawStyleTexts::hasText(style))
        {
            handler.setPropertyValue(Handler::DRAW_STYLE,
                                     Variant(DerivedDrawStyleTexts::texts()[static_cast<size_t>(style)]));
        }
        handler.setPropertyValue(Handler::OPACITY, Variant(object.opacity()));
        handler.setPropertyValue(Handler::SPECULAR_INTENSITY, Variant(object.specularIntensity()));
    }

private:
    // A result id. A precomputed object takes no result but may drop one (a negative id): the id it holds
    // passes silently, another is refused.
    static void applyResultId(PropertyHandlerReader& reader, const PropertyHandlerKey& key, Object* object,
                              int (Object::*getter)() const, void (Object::*setter)(int))
    {
        int resultId = -1;
        if (!reader.readInt(key, &resultId)) return;
        if (resultId >= 0 && object->isPrecomputed())
        {
            if (resultId != (object->*getter)()) reader.refuse(key);
            return;
        }
        (object->*setter)(resultId);
    }

    IsoPropertyHandlerSteps() = delete;
};

} // namespace ug
} // namespace orv

/*
 * Moves an isosurface's settings between the object and a property set, in both directions. The
 * private class ties each key to its definition, and a shape struct gives the shared iso steps the
 * isosurface's own names for geometry visibility and colour. Those steps do most of the reading
 * and writing; the iso value is added here through a lambda they call right after visibility.
 */
#include "OrvUnstructGrid/IsosurfacePropertyHandler.h"

#include "OrvUnstructGrid/IsoPropertyHandlerSteps_p.h"
#include "OrvUnstructGrid/Isosurface.h"
#include "OrvUnstructGrid/PropertyHandlerCommon_p.h"

#include "LibUnstructXQFx/Properties/XQFxPC_Isosurface.h"

namespace orv {
namespace ug {

// The 11 is the number of keys, VISIBLE = 0 to SPECULAR_INTENSITY = 10. A new key needs a higher
// count, an enumerator in the header and a case in keyEnumToPropDef.
class IsosurfacePropertyHandlerPrivate : public PropertyHandlerRecord<IsosurfacePropertyHandlerPrivate, 11>
{
public:
    using PropertyHandlerRecord::PropertyHandlerRecord;
    using PropertyKey = IsosurfacePropertyHandler::PropertyKey;

    static const char* classTypeString() { return XQFxPC_Isosurface::sm_classTypeString; }

    static XQFxPropDef keyEnumToPropDef(PropertyKey key)
    {
        using Keys = IsosurfacePropertyHandler;
        switch (key)
        {
        case Keys::VISIBLE: return XQFxPC_Isosurface::VISIBLE;
        case Keys::ISO_VALUE: return XQFxPC_Isosurface::ISO_VALUE;
        case Keys::ISO_SCALAR_RESULT_ID: return XQFxPC_Isosurface::ISO_SCALAR_RESULT_ID;
        case Keys::MAP_SCALAR_RESULT_ID: return XQFxPC_Isosurface::MAP_SCALAR_RESULT_ID;
        case Keys::MAP_VECTOR_RESULT_ID: return XQFxPC_Isosurface::MAP_VECTOR_RESULT_ID;
        case Keys::SURFACE_VISIBLE: return XQFxPC_Isosurface::SURFACE_VISIBLE;
        case Keys::SURFACE_COLOR: return XQFxPC_Isosurface::SURFACE_COLOR;
        case Keys::COMPUTE_FROM_VISIBLE_PARTS: return XQFxPC_Isosurface::COMPUTE_FROM_VISIBLE_PARTS;
        case Keys::DRAW_STYLE: return XQFxPC_Isosurface::DRAW_STYLE;
        case Keys::OPACITY: return XQFxPC_Isosurface::OPACITY;
        case Keys::SPECULAR_INTENSITY: return XQFxPC_Isosurface::SPECULAR_INTENSITY;
        // Reached only by a value outside the enumeration or a key added without a case; the empty
        // definition gives the function something to return if execution goes on after the
        // failure.
        default: ZRF_FAIL_MSG("Unhandled property enum"); return propertyHandlerEmptyDefinition();
        }
    }
};

// Counterpart of the extern template declaration in the header, which stops other sources from
// instantiating these members; without this line they would not link. It stands after the private
// class because the members need its full definition.
template class PropertyHandlerBase<IsosurfacePropertyHandlerKeys, IsosurfacePropertyHandlerPrivate>;

// The isosurface's names of the keys and accessors the iso handlers share.
struct IsosurfacePropertyHandlerShape
{
    using Object = Isosurface;
    using Handler = IsosurfacePropertyHandler;
    static constexpr Handler::PropertyKey GEOMETRY_VISIBLE = Handler::SURFACE_VISIBLE;
    static constexpr Handler::PropertyKey GEOMETRY_COLOR = Handler::SURFACE_COLOR;
    // Member pointers let the shared steps call accessors whose names differ between isosurface
    // and isovolume; their types must match the accessors' signatures exactly.
    static constexpr void (Isosurface::*setGeometryVisible)(bool) = &Isosurface::setSurfaceGeometryVisible;
    static constexpr bool (Isosurface::*geometryVisible)() const = &Isosurface::surfaceGeometryVisible;
    static constexpr void (Isosurface::*setGeometryColor)(const Color3f&) = &Isosurface::setSurfaceColor;
    static constexpr Color3f (Isosurface::*geometryColor)() const = &Isosurface::surfaceColor;
};

using IsosurfacePropertyHandlerSteps = IsoPropertyHandlerSteps<IsosurfacePropertyHandlerShape>;

IsosurfacePropertyHandler::IsosurfacePropertyHandler(PropertySet* propSet)
    : PropertyHandlerBase(new IsosurfacePropertyHandlerPrivate(propSet))
{
}

void IsosurfacePropertyHandler::applyToIsosurface(Isosurface* isosurface) const
{
    // Has to come first, since the shared steps dereference the pointer without a test of their
    // own.
    ZRF_ASSERT_RETURN(isosurface);
    const IsosurfacePropertyHandlerPrivate::KeyTable& keys = m_pimpl->keys();
    PropertyHandlerReader reader(m_pimpl->propertySet());
    IsosurfacePropertyHandlerSteps::apply(reader, keys, isosurface, [&] {
        // On a precomputed isosurface holding 2.5, a set with 2.5 passes unnoticed, while 3.0 is
        // refused and the remaining keys still apply. The lambda runs inside apply, so its
        // references to reader and keys stay valid.
        IsosurfacePropertyHandlerSteps::applyIsoValue(reader, keys[ISO_VALUE], isosurface, &Isosurface::isoValue,
                                                      &Isosurface::setIsoValue);
    });
}

void IsosurfacePropertyHandler::buildProperties(const Isosurface& isosurface)
{
    IsosurfacePropertyHandlerSteps::build(*this, isosurface,
                                          [&] { setPropertyValue(ISO_VALUE, Variant(isosurface.isoValue())); });
}

} // namespace ug
} // namespace orv

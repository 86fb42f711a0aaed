#include "LibUnstructXQFx/Properties/XQFxPropDefCollection.h"

#include "LibUnstructXQFx/Properties/PropertyDocumenter.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Background.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Camera.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperContinuous.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperFilledContours.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ColorMapperFilledContoursUniform.h"
#include "LibUnstructXQFx/Properties/XQFxPC_CuttingPlane.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Isosurface.h"
#include "LibUnstructXQFx/Properties/XQFxPC_Isovolume.h"
#include "LibUnstructXQFx/Properties/XQFxPC_MirrorSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayColorLegend.h"
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayImage.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ParticleTraceGroup.h"
#include "LibUnstructXQFx/Properties/XQFxPC_PartSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ResultSelection.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ScalarSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_StateSelection.h"
#include "LibUnstructXQFx/Properties/XQFxPC_VectorSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ViewerProperties.h"
#include "LibUnstructXQFx/Properties/XQFxPropClassDef.h"

namespace
{

// Holds the address of the class's type string pointer, so that the table needs no dynamic initialisation.
struct ValidatedClassEntry
{
    char const* const* classTypeString;
    bool (*validate)(zrf::PropertySet const&, std::vector<zrf::String>*);
};

template <typename T>
constexpr ValidatedClassEntry ValidatedClass()
{
    return {&T::sm_classTypeString, &XQFxPropClassDef<T>::validate};
}

// Classes in the order the class types are tried.
ValidatedClassEntry const VALIDATED_CLASSES[] = {
    ValidatedClass<XQFxPC_Background>(),
    ValidatedClass<XQFxPC_OverlayImage>(),
    ValidatedClass<XQFxPC_Camera>(),
    ValidatedClass<XQFxPC_StateSelection>(),
    ValidatedClass<XQFxPC_ResultSelection>(),
    ValidatedClass<XQFxPC_ColorMapperFilledContoursUniform>(),
    ValidatedClass<XQFxPC_ColorMapperFilledContours>(),
    ValidatedClass<XQFxPC_ColorMapperContinuous>(),
    ValidatedClass<XQFxPC_OverlayColorLegend>(),
    ValidatedClass<XQFxPC_ScalarSettings>(),
    ValidatedClass<XQFxPC_VectorSettings>(),
    ValidatedClass<XQFxPC_PartSettings>(),
    ValidatedClass<XQFxPC_CuttingPlane>(),
    ValidatedClass<XQFxPC_Isosurface>(),
    ValidatedClass<XQFxPC_Isovolume>(),
    ValidatedClass<XQFxPC_ParticleTraceGroup>(),
    ValidatedClass<XQFxPC_MirrorSettings>(),
    ValidatedClass<XQFxPC_ViewerProperties>(),
};

} // namespace

bool XQFxPropDefCollection::validate(zrf::PropertySetCollection const& collection,
                                     std::vector<zrf::String>* messages)
{
    bool valid = true;
    for (size_t i = 0; i < collection.count(); ++i)
    {
        zrf::PropertySet const* set = collection.propertySet(i);
        if (!set)
        {
            continue;
        }

        zrf::String const classType = set->classType();
        bool known = false;
        for (ValidatedClassEntry const& entry : VALIDATED_CLASSES)
        {
            if (classType == zrf::String(*entry.classTypeString))
            {
                valid = entry.validate(*set, messages) && valid;
                known = true;
                break;
            }
        }
        if (!known)
        {
            if (messages)
            {
                messages->push_back(zrf::String("Property group '%1' does not exist.").arg(classType));
            }
            valid = false;
        }
    }
    return valid;
}

bool XQFxPropDefCollection::generateDocumentation(zrf::String fileName)
{
    PropertyDocumenter documenter;
    return documenter.createDocumentation(fileName);
}

/*
 * Builds one constant table with an entry per container property class and answers questions about
 * it by count, position or class type string. Each entry points into the statics of its class, so
 * the definitions stay there and nothing is copied or freed. Callers either walk from 0 to count()
 * - 1 or look up a single class type.
 */
#include "LibUnstructXQFx/Properties/XQFxPropClassList.h"

#include "LibCore/zrfAssert.h"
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
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayPlot.h"
#include "LibUnstructXQFx/Properties/XQFxPC_OverlayPlotCurve.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ParticleTraceGroup.h"
#include "LibUnstructXQFx/Properties/XQFxPC_PartSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ResultSelection.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ScalarSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_SetProperties.h"
#include "LibUnstructXQFx/Properties/XQFxPC_StateSelection.h"
#include "LibUnstructXQFx/Properties/XQFxPC_VectorSettings.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ViewClippingPlane.h"
#include "LibUnstructXQFx/Properties/XQFxPC_ViewerProperties.h"

#include <cstring>

namespace
{

template <typename T>
constexpr XQFxPropClassList::Entry PropClass(bool validated)
{
    // Takes the address of the type string pointer, which is a constant even where the pointer's
    // value is not; classType() reads through it at call time.
    return {&T::sm_classTypeString, T::sm_propDefsArr, T::sm_propDefsCount, validated};
}

// Position matters: the entries flagged true come first, and a new class belongs in the block that
// matches its flag. The count follows from the array size, so adding a line is enough.
XQFxPropClassList::Entry const CLASSES[] = {
    PropClass<XQFxPC_Background>(true),
    PropClass<XQFxPC_OverlayImage>(true),
    PropClass<XQFxPC_Camera>(true),
    PropClass<XQFxPC_StateSelection>(true),
    PropClass<XQFxPC_ResultSelection>(true),
    PropClass<XQFxPC_ColorMapperFilledContoursUniform>(true),
    PropClass<XQFxPC_ColorMapperFilledContours>(true),
    PropClass<XQFxPC_ColorMapperContinuous>(true),
    PropClass<XQFxPC_OverlayColorLegend>(true),
    PropClass<XQFxPC_ScalarSettings>(true),
    PropClass<XQFxPC_VectorSettings>(true),
    PropClass<XQFxPC_PartSettings>(true),
    PropClass<XQFxPC_CuttingPlane>(true),
    PropClass<XQFxPC_Isosurface>(true),
    PropClass<XQFxPC_Isovolume>(true),
    PropClass<XQFxPC_ParticleTraceGroup>(true),
    PropClass<XQFxPC_MirrorSettings>(true),
    PropClass<XQFxPC_ViewerProperties>(true),
    PropClass<XQFxPC_OverlayPlot>(false),
    PropClass<XQFxPC_OverlayPlotCurve>(false),
    PropClass<XQFxPC_ViewClippingPlane>(false),
    PropClass<XQFxPC_SetProperties>(false),
};

} // namespace

size_t XQFxPropClassList::count()
{
    return sizeof(CLASSES) / sizeof(CLASSES[0]);
}

XQFxPropClassList::Entry const& XQFxPropClassList::entry(size_t index)
{
    ZRF_ASSERT_MSG(index < count(), "XQFxPropClassList::entry(): index out of range");
    // If execution continues past the assertion, a bad index yields the first entry instead of
    // reading beyond the array: with 22 entries, index 22 returns the background class.
    return CLASSES[index < count() ? index : 0];
}

XQFxPropClassList::Entry const* XQFxPropClassList::find(char const* classType)
{
    if (!classType) return nullptr;
    for (Entry const& entry : CLASSES)
    {
        // Exact comparison, case included; the returned pointer refers to the static table and
        // stays valid for the whole run.
        if (std::strcmp(entry.classType(), classType) == 0) return &entry;
    }
    return nullptr;
}

/*
 * Lets callers read and change how vectors are drawn, covering scaling, colour, arrow shape,
 * clamping, filtering and thinning out. The values live in the display library's vector settings,
 * which the accessors fetch anew from the private part on each call, so nothing is cached here.
 * When there are no such settings, the guard macros assert, getters give a fixed fallback and
 * setters change nothing. In between, the methods translate public modes to library constants and
 * fit unsigned counts into int.
 */
#include "OrvUnstructGrid/VectorSettings.h"

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/VectorSettings_p.h"

#include "OrvCore/Color3f.h"

#include "LibCore/zrfAssert.h"

#include <climits>

namespace orv {
namespace ug {

// Every operation needs the display vector settings.
#define ORV_UG_VECTOR_SETTINGS(failValue) \
    XQVectorSettings* settings = m_pimpl->settings(); \
    ZRF_ASSERT_RETURN_VALUE(settings, failValue)
// The guard for setters, which have no value to give back. Both macros declare the local variable
// settings that the method bodies then use, so only one of them can stand in a scope.
#define ORV_UG_VECTOR_SETTINGS_VOID() \
    XQVectorSettings* settings = m_pimpl->settings(); \
    ZRF_ASSERT_RETURN(settings)

VectorSettings::VectorSettings() : m_pimpl(new VectorSettingsPrivate)
{
}

// Defined here, where the private class is complete, since deleting it needs the full type.
VectorSettings::~VectorSettings()
{
}

// The mode is not stored as such but read from the autoscaling flag.
VectorSettings::ScaleMode VectorSettings::scaleMode() const
{
    ORV_UG_VECTOR_SETTINGS(RELATIVE);
    return settings->IsAutoscalingEnabled() ? RELATIVE : ABSOLUTE;
}

// The meaning of the number depends on scaleMode(): a ratio to the model extent when relative, a
// plain factor when absolute. The two are separate values in the display settings.
double VectorSettings::scaleFactor() const
{
    ORV_UG_VECTOR_SETTINGS(0.0);
    return settings->IsAutoscalingEnabled() ? settings->GetMaxVectorModelExtentRatio() : settings->GetVectorScaleFactor();
}

// Writes the flag and only the value belonging to that mode. After RELATIVE with 0.1,
// scaleFactor() reads 0.1 from the extent ratio, and the absolute factor has not been written.
void VectorSettings::setScaleFactor(ScaleMode mode, double factor)
{
    ORV_UG_VECTOR_SETTINGS_VOID();
    if (mode == RELATIVE)
    {
        settings->EnableAutoScale(true);
        settings->SetMaxVectorModelExtentRatio(factor);
    }
    else
    {
        settings->EnableAutoScale(false);
        settings->SetVectorScaleFactor(factor);
    }
}

bool VectorSettings::resultInLocalCoordinates() const
{
    ORV_UG_VECTOR_SETTINGS(true);
    return settings->GetLocalCoordinates();
}

void VectorSettings::setResultInLocalCoordinates(bool local)
{
    ORV_UG_VECTOR_SETTINGS_VOID();
    settings->SetLocalCoordinates(local);
}

VectorSettings::ColorMode VectorSettings::colorMode() const
{
    ORV_UG_VECTOR_SETTINGS(SINGLE);
    // A library mode other than single colour reads as COLOR_BY_FRINGES. Writing that answer back
    // would therefore replace such a mode with the fringes colour.
    return settings->GetColorMode() != XQ_VECTOR_SINGLE_COLOR ? COLOR_BY_FRINGES : SINGLE;
}

void VectorSettings::setColorMode(ColorMode mode)
{
    ORV_UG_VECTOR_SETTINGS_VOID();
    settings->SetColorMode(mode == COLOR_BY_FRINGES ? XQ_VECTOR_FRINGES_COLOR : XQ_VECTOR_SINGLE_COLOR);
}

// The colour is stored in bytes, so a component may come back slightly changed: 0.5 lies between
// 127/255 and 128/255.
Color3f VectorSettings::singleVectorColor() const
{
    ORV_UG_VECTOR_SETTINGS(Color3f());
    return Convert::toColor3f(settings->GetColor());
}

void VectorSettings::setSingleVectorColor(const Color3f& color)
{
    ZRF_ASSERT_MSG(color.isValid(), "Invalid color specified. All components must be in the 0.0 to 1.0 range.");
    ORV_UG_VECTOR_SETTINGS_VOID();
    settings->SetColor(Convert::toXQByteColor(color));
}

int VectorSettings::simpleVectorLineWidth() const
{
    ORV_UG_VECTOR_SETTINGS(1);
    return settings->GetSimpleVectorLineWidth();
}

void VectorSettings::setSimpleVectorLineWidth(int width)
{
    ZRF_ASSERT_MSG(width > 0, "Invalid simple vector line width specified. Need to be greater than 0.");
    ORV_UG_VECTOR_SETTINGS_VOID();
    settings->SetSimpleVectorLineWidth(width);
}

VectorSettings::DrawMode VectorSettings::drawMode() const
{
    ORV_UG_VECTOR_SETTINGS(NORMAL);
    return settings->GetDrawMode() == XQ_VECTOR_DRAW_SIMPLE ? SIMPLE : NORMAL;
}

void VectorSettings::setDrawMode(DrawMode mode)
{
    ORV_UG_VECTOR_SETTINGS_VOID();
    settings->SetDrawMode(mode == SIMPLE ? XQ_VECTOR_DRAW_SIMPLE : XQ_VECTOR_DRAW_NORMAL);
}

bool VectorSettings::isClampingEnabled() const
{
    ORV_UG_VECTOR_SETTINGS(false);
    return settings->IsClampingEnabled();
}

// Answers whether or not clamping is on, so isClampingEnabled() tells if the range is in use. The
// same holds for the maximum.
double VectorSettings::clampingRangeMinimum() const
{
    ORV_UG_VECTOR_SETTINGS(0.0);
    return settings->GetClampRange().GetMin();
}

double VectorSettings::clampingRangeMaximum() const
{
    ORV_UG_VECTOR_SETTINGS(0.0);
    return settings->GetClampRange().GetMax();
}

// Setting a range also turns clamping on. The range goes first, so clamping is not switched on
// with the earlier limits. The order of min and max is not checked here.
void VectorSettings::setClampingRange(double min, double max)
{
    ORV_UG_VECTOR_SETTINGS_VOID();
    settings->SetClampRange(min, max);
    settings->EnableClamping(true);
}

// Clears only the flag; the range is not written.
void VectorSettings::disableClamping()
{
    ORV_UG_VECTOR_SETTINGS_VOID();
    settings->EnableClamping(false);
}

bool VectorSettings::isLengthFilteringEnabled() const
{
    ORV_UG_VECTOR_SETTINGS(false);
    return settings->IsFilteringEnabled();
}

double VectorSettings::lengthFilteringMinimum() const
{
    ORV_UG_VECTOR_SETTINGS(0.0);
    return settings->GetVisibleRange().GetMin();
}

double VectorSettings::lengthFilteringMaximum() const
{
    ORV_UG_VECTOR_SETTINGS(0.0);
    return settings->GetVisibleRange().GetMax();
}

// Works like setClampingRange(), but with a flag and range of its own, so filtering and clamping
// can be on independently of each other.
void VectorSettings::setLengthFilteringRange(double min, double max)
{
    ORV_UG_VECTOR_SETTINGS_VOID();
    settings->SetVisibleRange(min, max);
    settings->EnableFiltering(true);
}

void VectorSettings::disableLengthFiltering()
{
    ORV_UG_VECTOR_SETTINGS_VOID();
    settings->EnableFiltering(false);
}

double VectorSettings::arrowShaftRelativeRadius() const
{
    ORV_UG_VECTOR_SETTINGS(0.0);
    return settings->GetShaftRelativeRadius();
}

// The arrow proportions are passed on as given, with no range check in this class.
void VectorSettings::setArrowShaftRelativeRadius(double radius)
{
    ORV_UG_VECTOR_SETTINGS_VOID();
    settings->SetShaftRelativeRadius(radius);
}

double VectorSettings::arrowHeadRelativeRadius() const
{
    ORV_UG_VECTOR_SETTINGS(0.0);
    return settings->GetHeadRelativeRadius();
}

void VectorSettings::setArrowHeadRelativeRadius(double radius)
{
    ORV_UG_VECTOR_SETTINGS_VOID();
    settings->SetHeadRelativeRadius(radius);
}

double VectorSettings::arrowHeadRelativeLength() const
{
    ORV_UG_VECTOR_SETTINGS(0.0);
    return settings->GetHeadRelativeLength();
}

void VectorSettings::setArrowHeadRelativeLength(double length)
{
    ORV_UG_VECTOR_SETTINGS_VOID();
    settings->SetHeadRelativeLength(length);
}

// The library flag has the opposite sense, showing referenced nodes only, so it is inverted here
// and in the setter. The fallback false is returned as it stands, without inversion.
bool VectorSettings::showInteriorVectors() const
{
    ORV_UG_VECTOR_SETTINGS(false);
    return !settings->GetShowReferencedNodesOnly();
}

void VectorSettings::setShowInteriorVectors(bool show)
{
    ORV_UG_VECTOR_SETTINGS_VOID();
    settings->SetShowReferencedNodesOnly(!show);
}

unsigned int VectorSettings::drawSkipBy() const
{
    ORV_UG_VECTOR_SETTINGS(0u);
    const int skipBy = settings->GetDrawSkipBy();
    // A negative number would become a very large unsigned one, so it reads as 0.
    return skipBy < 0 ? 0u : static_cast<unsigned int>(skipBy);
}

// Values above INT_MAX are cut to it instead of wrapping to a negative number. Setting 3000000000
// stores 2147483647, which is also what drawSkipBy() then returns.
void VectorSettings::setDrawSkipBy(unsigned int skipBy)
{
    ORV_UG_VECTOR_SETTINGS_VOID();
    settings->SetDrawSkipBy(skipBy > static_cast<unsigned int>(INT_MAX) ? INT_MAX : static_cast<int>(skipBy));
}

// The result 0 can stand for a stored 0, a negative stored count or absent settings.
size_t VectorSettings::drawMaximumCount() const
{
    ORV_UG_VECTOR_SETTINGS(0);
    const int count = settings->GetDrawMaxCount();
    return count < 0 ? 0 : static_cast<size_t>(count);
}

void VectorSettings::setDrawMaximumCount(size_t count)
{
    ORV_UG_VECTOR_SETTINGS_VOID();
    // The display draws at most INT_MAX vectors anyway.
    settings->SetDrawMaxCount(count > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(count));
}

// The private part stays owned by this object, so the pointer must not be deleted or kept longer
// than the settings.
VectorSettingsPrivate* VectorSettings::internal_private()
{
    return m_pimpl.get();
}

const VectorSettingsPrivate* VectorSettings::internal_private() const
{
    return m_pimpl.get();
}

#undef ORV_UG_VECTOR_SETTINGS
#undef ORV_UG_VECTOR_SETTINGS_VOID

} // namespace ug
} // namespace orv

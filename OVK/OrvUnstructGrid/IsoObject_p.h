#pragma once

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/DerivedAttributeChecks_p.h"
#include "OrvUnstructGrid/IsoData_p.h"
#include "OrvUnstructGrid/IsoPieces_p.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructGrid/Base/XQResultID.h"

#include <cstddef>
#include <limits>
#include <type_traits>

class XQDisplayIsoSurface;
class XQDisplayIsoVolume;

namespace orv {
namespace ug {

// What the private parts of Isosurface and Isovolume share: the computation parameters and display
// attributes shared with the manager of the model the object is in, that model's frame set (null while in
// no model), and the setters, sampling and data collection that read or change them alike. Display is the
// displayed object a frame holds for one of them.
template <typename Parameters, typename Attributes, typename Display>
class IsoObjectPrivate
{
public:
    IsoObjectPrivate() : m_xqParameters(new Parameters), m_xqAttributes(new Attributes) {}
    ~IsoObjectPrivate()
    {
        // Released in reverse order of taking.
        m_frameSet = nullptr;
        m_xqAttributes = nullptr;
        m_xqParameters = nullptr;
    }
    IsoObjectPrivate(const IsoObjectPrivate&) = delete;
    IsoObjectPrivate& operator=(const IsoObjectPrivate&) = delete;

    bool isPrecomputed() const { return m_xqParameters->GetPrecomputed(); }

    // Completes the iso scalar, map scalar and map vector results that have no section with the first
    // section the model's file lists for them. Nothing while in no model or without a results database.
    void setValidResultSections()
    {
        if (m_frameSet.isNull()) return;
        Parameters* params = m_xqParameters.p();
        params->SetIsoScalarID(IsoPieces::withFirstSection(m_frameSet.p(), XQ_RESTYPE_SCALAR, params->GetIsoScalarID()));
        params->SetMapScalarID(IsoPieces::withFirstSection(m_frameSet.p(), XQ_RESTYPE_SCALAR, params->GetMapScalarID()));
        params->SetMapVectorID(IsoPieces::withFirstSection(m_frameSet.p(), XQ_RESTYPE_VECTOR, params->GetMapVectorID()));
    }

    // Components outside 0 to 1 are refused.
    void setColor(const Color3f& color)
    {
        if (!derivedColorAccepted(color)) return;
        m_xqAttributes->color = Convert::toXQByteColor(color);
    }

    // The stored style when it is one of the public ones, else SURFACE. DrawStyle is the public class's.
    template <typename DrawStyle>
    DrawStyle drawStyle() const
    {
        const int style = m_xqAttributes->drawStyle;
        return style >= DrawStyle::SURFACE_MESH && style <= DrawStyle::OUTLINE ? static_cast<DrawStyle>(style)
                                                                               : DrawStyle::SURFACE;
    }

    // Values above OUTLINE are ignored.
    template <typename DrawStyle>
    void setDrawStyle(DrawStyle drawStyle)
    {
        if (static_cast<int>(drawStyle) > DrawStyle::OUTLINE) return;
        m_xqAttributes->drawStyle = static_cast<int>(drawStyle);
    }

    // Values outside 0 to 1 are refused.
    void setSpecularIntensity(float intensity)
    {
        if (!derivedSpecularIntensityAccepted(intensity)) return;
        m_xqAttributes->specularIntensity = intensity;
    }

    // Sets an iso value through the parameters' setter; refused with the text on a precomputed object.
    void setIsoValue(void (Parameters::*setter)(double), double value, const char* refusal)
    {
        if (isPrecomputed())
        {
            ZRF_ASSERT_MSG(!isPrecomputed(), refusal);
            return;
        }
        (m_xqParameters.p()->*setter)(value);
    }

    // Sets a result (no section yet) through the parameters' setter and completes the sections; on a
    // precomputed object only a negative id is accepted, others are refused with the text.
    template <typename Setter>
    void setResultId(Setter setter, int resultId, const char* refusal)
    {
        if (isPrecomputed() && resultId >= 0)
        {
            ZRF_ASSERT_MSG(!isPrecomputed() || (resultId < 0), refusal);
            return;
        }
        (m_xqParameters.p()->*setter)(XQResultID(resultId, -1));
        setValidResultSections();
    }

    // The mapped scalar at the point on the object computed for the first frame showing stateId; the
    // largest double when there is none or when in no model (failing the not-in-model text).
    double sampleScalar(int stateId, const Vec3d& point, size_t triangleIndex, const char* notInModel) const
    {
        if (!inModel(notInModel)) return std::numeric_limits<double>::max();
        return IsoPieces::sampleScalar(displayed(stateId), point, triangleIndex);
    }

    // The mapped vector likewise; three largest doubles.
    Vec3d sampleVector(int stateId, const Vec3d& point, size_t triangleIndex, const char* notInModel) const
    {
        if (!inModel(notInModel)) return UNDEFINED_VECTOR;
        return IsoPieces::sampleVector(displayed(stateId), point, triangleIndex);
    }

    // Appends the object computed for the first frame showing stateId; null data is refused.
    void appendData(int stateId, IsoDataArrays* data, const char* notInModel) const
    {
        if (!inModel(notInModel)) return;
        ZRF_ASSERT_RETURN(data);
        IsoPieces::append(displayed(stateId), data);
    }

    // Members, in construction order; released in reverse order.
    zrf::ref<Parameters> m_xqParameters;
    zrf::ref<Attributes> m_xqAttributes;
    zrf::ref<XQFrameSet> m_frameSet;

private:
    bool inModel(const char* notInModel) const
    {
        if (m_frameSet.isNull())
        {
            // Worded as the public class's own check.
            zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "m_pimpl->m_frameSet.notNull()", notInModel);
            return false;
        }
        return true;
    }

    const Display* displayed(int stateId) const
    {
        if constexpr (std::is_same_v<Display, XQDisplayIsoSurface>)
            return IsoPieces::displayedSurface(m_frameSet.p(), stateId, m_xqParameters->GetID());
        else
            return IsoPieces::displayedVolume(m_frameSet.p(), stateId, m_xqParameters->GetID());
    }
};

} // namespace ug
} // namespace orv

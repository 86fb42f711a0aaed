#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Vec3d.h"

#include <vector>

namespace orv {
namespace ug {

class ParticleTraceDataPrivate;

// One particle trace of a frame: the point positions in trace order, a time stamp per point and,
// when the trace maps a scalar, a scalar value per point. A plain value: copies copy all three arrays.
// The setters do not compare the sizes of the arrays.
class ParticleTraceData
{
public:
    // All three arrays empty.
    ParticleTraceData();
    ParticleTraceData(const ParticleTraceData& other);
    ParticleTraceData& operator=(const ParticleTraceData& other);
    ~ParticleTraceData();

    // Copies of the arrays.
    std::vector<Vec3d> positions() const;
    std::vector<double> timeStamps() const;
    std::vector<double> scalarValues() const;

    void setPositions(const std::vector<Vec3d>& positions);
    void setTimeStamps(const std::vector<double>& timeStamps);
    void setScalarValues(const std::vector<double>& scalarValues);

    ParticleTraceDataPrivate* internal_private();
    const ParticleTraceDataPrivate* internal_private() const;

private:
    internal::PimplPointerHolder<ParticleTraceDataPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv

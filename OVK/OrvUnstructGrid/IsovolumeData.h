#pragma once

#include "OrvCore/PimplPointerHolder.h"

#include <vector>

namespace orv {

class Vec3d;

namespace ug {

class IsovolumeDataPrivate;

// What Isovolume::data() collected: triangles (three indices each into the vertices), vertices, and the
// values of the mapped scalar and vector results, piece after piece. Created empty; it only grows.
class IsovolumeData
{
public:
    IsovolumeData();
    ~IsovolumeData();
    IsovolumeData(const IsovolumeData&) = delete;
    IsovolumeData& operator=(const IsovolumeData&) = delete;

    // Each copies one array into the caller's vector, replacing its contents; a null pointer is refused.
    void allTriangles(std::vector<unsigned int>* triangles) const;
    void allVertices(std::vector<Vec3d>* vertices) const;
    void allScalarResults(std::vector<double>* scalarResult) const;
    void allVectorResults(std::vector<Vec3d>* vectorResult) const;

    IsovolumeDataPrivate* internal_private();
    const IsovolumeDataPrivate* internal_private() const;

private:
    internal::PimplPointerHolder<IsovolumeDataPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv

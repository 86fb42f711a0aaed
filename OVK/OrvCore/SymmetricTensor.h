#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Vec3d.h"

namespace orv {

class SymmetricTensorPrivate;

// Symmetric 3x3 tensor of components xx, yy, zz, xy, yz, zx (in this order everywhere), standing
// for the matrix with rows (xx, xy, zx), (xy, yy, yz), (zx, yz, zz), with its derived quantities.
// Von Mises and the principal values and vectors are computed on first query and cached until a
// component may have changed: set(), a non-const component accessor (when it hands out the
// reference) or a new shared address. A tensor with a component equal to the largest double is
// undefined: its principal values are that value and its principal vectors UNDEFINED_VECTOR.
// Queries write the cache: one thread at a time, also through const operations.
class SymmetricTensor
{
public:
    // All components 0.
    SymmetricTensor();
    SymmetricTensor(double xx, double yy, double zz, double xy, double yz, double zx);
    // Works on six caller-owned doubles, as SharedMemorySymmetricTensor.
    explicit SymmetricTensor(double* sharedData);
    // Own storage, with the components, cached values and flags of other.
    SymmetricTensor(const SymmetricTensor& other);
    ~SymmetricTensor();
    // Copies the components into this tensor's storage (a shared tensor's: the caller's array), then
    // the cached values and flags.
    SymmetricTensor& operator=(const SymmetricTensor& other);

    // Exact comparison of the six components.
    bool operator==(const SymmetricTensor& rhs) const;
    bool operator!=(const SymmetricTensor& rhs) const;

    const SymmetricTensor operator+(const SymmetricTensor& rhs) const;
    const SymmetricTensor operator-(const SymmetricTensor& rhs) const;
    const SymmetricTensor operator*(double scalar) const;
    const SymmetricTensor operator/(double scalar) const;
    SymmetricTensor& operator+=(const SymmetricTensor& rhs);
    SymmetricTensor& operator-=(const SymmetricTensor& rhs);
    SymmetricTensor& operator*=(double scalar);
    SymmetricTensor& operator/=(double scalar);
    // The tensor matrix times v.
    const Vec3d operator*(const Vec3d& v) const;

    const double& xx() const;
    const double& yy() const;
    const double& zz() const;
    const double& xy() const;
    const double& yz() const;
    const double& zx() const;
    // Modifiable references; handing one out marks the cached values stale.
    double& xx();
    double& yy();
    double& zz();
    double& xy();
    double& yz();
    double& zx();
    void set(double xx, double yy, double zz, double xy, double yz, double zx);
    // The six components in order.
    const double* rawPointer() const;

    // (1, 1, 1, 0, 0, 0).
    static SymmetricTensor identity();
    double trace() const;
    // This minus a third of the trace on the diagonal.
    SymmetricTensor deviator() const;

    double vonMises() const;
    // first >= second >= third; for a tensor without zz, yz and zx the out-of-plane value, exactly 0,
    // is third.
    double firstPrincipalValue() const;
    double secondPrincipalValue() const;
    double thirdPrincipalValue() const;
    // Along the unit eigenvector, reversed for a negative value, with the length of the value's
    // magnitude; (0, 0, 0) when no direction can be determined.
    Vec3d firstPrincipalVector() const;
    Vec3d secondPrincipalVector() const;
    Vec3d thirdPrincipalVector() const;

protected:
    friend class SymmetricTensorPrivate;
    internal::PimplPointerHolder<SymmetricTensorPrivate> m_pimpl;
};

} // namespace orv

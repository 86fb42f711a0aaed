/*
 * Provides the arithmetic, component access and derived values of the tensor on top of a private
 * part that holds the data pointer and the caches. Operations that change components write through
 * data() and call markStale(), without which later queries would return results for the old
 * components. The binary operators copy the left operand and apply the compound operator to the
 * copy. Principal queries first have the private part bring its cache up to date and then read the
 * cached entry.
 */
#include "OrvCore/SymmetricTensor.h"

#include "OrvCore/SymmetricTensor_p.h"

namespace orv {

SymmetricTensor::SymmetricTensor() : m_pimpl(new SymmetricTensorPrivate)
{
}

SymmetricTensor::SymmetricTensor(double xx, double yy, double zz, double xy, double yz, double zx)
    : m_pimpl(new SymmetricTensorPrivate)
{
    m_pimpl->set(xx, yy, zz, xy, yz, zx);
}

// The array stays the caller's and must outlive its use here. Writing to it directly does not mark
// the caches stale, so a von Mises value already computed would be returned again.
SymmetricTensor::SymmetricTensor(double* sharedData) : m_pimpl(new SymmetricTensorPrivate(sharedData))
{
}

// Starts from a private part with storage of its own and copies values into it. Copying the data
// pointer instead would tie the new tensor to the memory of other.
SymmetricTensor::SymmetricTensor(const SymmetricTensor& other) : m_pimpl(new SymmetricTensorPrivate)
{
    m_pimpl->assign(*other.m_pimpl);
}

SymmetricTensor::~SymmetricTensor()
{
}

SymmetricTensor& SymmetricTensor::operator=(const SymmetricTensor& other)
{
    m_pimpl->assign(*other.m_pimpl);
    return *this;
}

bool SymmetricTensor::operator==(const SymmetricTensor& rhs) const
{
    const double* a = m_pimpl->rawPointer();
    const double* b = rhs.m_pimpl->rawPointer();
    for (int i = 0; i < 6; ++i)
    {
        // Written as a negated equality so that a not-a-number component makes tensors unequal,
        // even a tensor and itself; 0.0 and -0.0 count as equal.
        if (!(a[i] == b[i])) return false;
    }
    return true;
}

bool SymmetricTensor::operator!=(const SymmetricTensor& rhs) const
{
    return !(*this == rhs);
}

const SymmetricTensor SymmetricTensor::operator+(const SymmetricTensor& rhs) const
{
    // The copy has its own storage, so the caller's array behind a shared operand is not changed.
    SymmetricTensor result(*this);
    result += rhs;
    return result;
}

const SymmetricTensor SymmetricTensor::operator-(const SymmetricTensor& rhs) const
{
    SymmetricTensor result(*this);
    result -= rhs;
    return result;
}

const SymmetricTensor SymmetricTensor::operator*(double scalar) const
{
    SymmetricTensor result(*this);
    result *= scalar;
    return result;
}

const SymmetricTensor SymmetricTensor::operator/(double scalar) const
{
    SymmetricTensor result(*this);
    result /= scalar;
    return result;
}

SymmetricTensor& SymmetricTensor::operator+=(const SymmetricTensor& rhs)
{
    const double* b = rhs.m_pimpl->rawPointer();
    double* a = m_pimpl->data();
    // Each component is read before it is written, so adding a tensor to itself doubles it.
    for (int i = 0; i < 6; ++i) a[i] += b[i];
    m_pimpl->markStale();
    return *this;
}

SymmetricTensor& SymmetricTensor::operator-=(const SymmetricTensor& rhs)
{
    const double* b = rhs.m_pimpl->rawPointer();
    double* a = m_pimpl->data();
    for (int i = 0; i < 6; ++i) a[i] -= b[i];
    m_pimpl->markStale();
    return *this;
}

SymmetricTensor& SymmetricTensor::operator*=(double scalar)
{
    double* a = m_pimpl->data();
    for (int i = 0; i < 6; ++i) a[i] *= scalar;
    m_pimpl->markStale();
    return *this;
}

SymmetricTensor& SymmetricTensor::operator/=(double scalar)
{
    double* a = m_pimpl->data();
    // A scalar of 0 is not tested for: components become infinite, or not-a-number where they were
    // 0.
    for (int i = 0; i < 6; ++i) a[i] /= scalar;
    m_pimpl->markStale();
    return *this;
}

// Each row takes its off-diagonal entries from the shared components: (1, 2, 3, 4, 5, 6) times (1,
// 0, 0) gives the first column, (1, 4, 6).
const Vec3d SymmetricTensor::operator*(const Vec3d& v) const
{
    const double* c = m_pimpl->rawPointer();
    return Vec3d(c[0] * v.x() + c[3] * v.y() + c[5] * v.z(), c[3] * v.x() + c[1] * v.y() + c[4] * v.z(),
                 c[5] * v.x() + c[4] * v.y() + c[2] * v.z());
}

// The reference points into the live storage, so it shows later changes to the component.
const double& SymmetricTensor::xx() const
{
    return m_pimpl->rawPointer()[0];
}

const double& SymmetricTensor::yy() const
{
    return m_pimpl->rawPointer()[1];
}

const double& SymmetricTensor::zz() const
{
    return m_pimpl->rawPointer()[2];
}

const double& SymmetricTensor::xy() const
{
    return m_pimpl->rawPointer()[3];
}

const double& SymmetricTensor::yz() const
{
    return m_pimpl->rawPointer()[4];
}

const double& SymmetricTensor::zx() const
{
    return m_pimpl->rawPointer()[5];
}

// The caches are marked when the reference is handed out, not when it is written. If it is kept, a
// query made and the component then written through it, the cached result stays. On a non-const
// tensor even a plain read chooses this overload and costs a recomputation.
double& SymmetricTensor::xx()
{
    m_pimpl->markStale();
    return m_pimpl->data()[0];
}

double& SymmetricTensor::yy()
{
    m_pimpl->markStale();
    return m_pimpl->data()[1];
}

double& SymmetricTensor::zz()
{
    m_pimpl->markStale();
    return m_pimpl->data()[2];
}

double& SymmetricTensor::xy()
{
    m_pimpl->markStale();
    return m_pimpl->data()[3];
}

double& SymmetricTensor::yz()
{
    m_pimpl->markStale();
    return m_pimpl->data()[4];
}

double& SymmetricTensor::zx()
{
    m_pimpl->markStale();
    return m_pimpl->data()[5];
}

void SymmetricTensor::set(double xx, double yy, double zz, double xy, double yz, double zx)
{
    m_pimpl->set(xx, yy, zz, xy, yz, zx);
}

const double* SymmetricTensor::rawPointer() const
{
    return m_pimpl->rawPointer();
}

SymmetricTensor SymmetricTensor::identity()
{
    return SymmetricTensor(1.0, 1.0, 1.0, 0.0, 0.0, 0.0);
}

double SymmetricTensor::trace() const
{
    return m_pimpl->trace();
}

SymmetricTensor SymmetricTensor::deviator() const
{
    // Evaluated from left to right as (identity * trace) / 3: for (3, 6, 9, 1, 1, 1) the trace is
    // 18, so 6 leaves the diagonal and the result is (-3, 0, 3, 1, 1, 1).
    return *this - identity() * trace() / 3.0;
}

double SymmetricTensor::vonMises() const
{
    return m_pimpl->vonMises();
}

double SymmetricTensor::firstPrincipalValue() const
{
    // Has to come before the read: a new tensor's cache holds the largest double, and a changed
    // one's holds values of the old components.
    m_pimpl->ensurePrincipals();
    return m_pimpl->m_principalValues[0];
}

double SymmetricTensor::secondPrincipalValue() const
{
    m_pimpl->ensurePrincipals();
    return m_pimpl->m_principalValues[1];
}

double SymmetricTensor::thirdPrincipalValue() const
{
    m_pimpl->ensurePrincipals();
    return m_pimpl->m_principalValues[2];
}

Vec3d SymmetricTensor::firstPrincipalVector() const
{
    // The values step leaves zero vectors and a flag behind, so the vectors need this further step
    // before they can be read.
    m_pimpl->ensurePrincipalVectors();
    return m_pimpl->m_principalVectors[0];
}

Vec3d SymmetricTensor::secondPrincipalVector() const
{
    m_pimpl->ensurePrincipalVectors();
    return m_pimpl->m_principalVectors[1];
}

Vec3d SymmetricTensor::thirdPrincipalVector() const
{
    m_pimpl->ensurePrincipalVectors();
    return m_pimpl->m_principalVectors[2];
}

} // namespace orv

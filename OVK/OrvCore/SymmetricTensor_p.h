#pragma once

#include "OrvCore/Vec3d.h"

namespace orv {

// Private part of orv::SymmetricTensor: the storage (own or the caller's) and the cached results.
class SymmetricTensorPrivate
{
public:
    // Own storage, zero-filled.
    SymmetricTensorPrivate();
    // The caller's six doubles, never freed.
    explicit SymmetricTensorPrivate(double* sharedData);
    virtual ~SymmetricTensorPrivate();

    SymmetricTensorPrivate(const SymmetricTensorPrivate&) = delete;
    SymmetricTensorPrivate& operator=(const SymmetricTensorPrivate&) = delete;

    // Copies the components into this storage, then the cached values and flags.
    void assign(const SymmetricTensorPrivate& other);
    void set(double xx, double yy, double zz, double xy, double yz, double zx);
    void setSharedData(double* sharedData);
    void markStale();

    double trace() const;
    const double* rawPointer() const { return m_data; }
    double* data() { return m_data; }

    // Computed when stale, then cached (the cache is mutable: queries are const). The principal
    // vectors are derived, when first asked for, from the components the values were computed from.
    double vonMises() const;
    void computePrincipals() const;
    void computePrincipalVectors() const;
    void ensurePrincipals() const
    {
        if (m_principalsStale) computePrincipals();
    }
    void ensurePrincipalVectors() const
    {
        if (m_principalsStale) computePrincipals();
        if (m_principalVectorsStale) computePrincipalVectors();
    }

    // Eigenvector of the symmetric matrix of the six components c for the eigenvalue value, from its
    // largest cofactor. False, vector UNDEFINED_VECTOR, when it cannot be determined.
    static bool eigenVector(const double* c, double value, Vec3d* vector);

    double* m_data;
    mutable bool m_principalsStale;
    mutable bool m_vonMisesStale;
    mutable double m_vonMises;
    mutable double m_principalValues[3];
    mutable Vec3d m_principalVectors[3];
    bool m_shared;
    // The vectors lag behind the values until asked for; they are computed from the (scaled)
    // components and values kept with the values.
    mutable bool m_principalVectorsStale;
    mutable double m_scaledComponents[6];
    mutable double m_scaledValues[3];

private:
    double m_ownData[6];
};

} // namespace orv

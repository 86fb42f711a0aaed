/*
 * Holds the per-part wrappers of a tensor result and derives scalar and vector results from them.
 * The shared state is m_parts: updateLkObjects rebuilds it from m_xqResult, findPart searches it
 * and both derive methods read it. A derive call checks the output pointer and the operation
 * first, then hands derivePartwise a lambda that turns one source part, six doubles per value,
 * into one output part. After setXQTensorResult the list still describes the earlier result until
 * updateLkObjects has run.
 */
#include "OrvUnstructGrid/DataResultSymmetricTensor_p.h"

#include "OrvUnstructGrid/DataResultSymmetricTensor.h"
#include "OrvUnstructGrid/DataPartSymmetricTensor_p.h"
#include "OrvUnstructGrid/DataPartScalar.h"
#include "OrvUnstructGrid/DataPartVector.h"
#include "OrvUnstructGrid/DataPartVector_p.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataResultVector.h"

#include "OrvCore/SymmetricTensor.h"
#include "OrvCore/Vec3d.h"

#include "OrvUnstructGrid/PartWrapperList_p.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

DataResultSymmetricTensorPrivate::DataResultSymmetricTensorPrivate() : m_xqResult(new XQDataTensorResult)
{
}

DataPartSymmetricTensor* DataResultSymmetricTensorPrivate::findPart(const XQDataPartTensorResult* xqPart) const
{
    return findPartWrapper<DataPartSymmetricTensorPrivate>(m_parts, xqPart);
}

void DataResultSymmetricTensorPrivate::updateLkObjects(DataSourcePrivate* /*source*/)
{
    rebuildPartWrappers<DataPartSymmetricTensorPrivate>(m_parts, m_xqResult.p());
}

// Reaches m_pimpl through the friend declaration in the public class; a null result gives null
// instead of being dereferenced.
DataResultSymmetricTensorPrivate* DataResultSymmetricTensorPrivate::get(DataResultSymmetricTensor* result)
{
    return result ? result->m_pimpl.get() : nullptr;
}

const DataResultSymmetricTensorPrivate* DataResultSymmetricTensorPrivate::get(const DataResultSymmetricTensor* result)
{
    return result ? result->m_pimpl.get() : nullptr;
}

bool DataResultSymmetricTensorPrivate::deriveScalar(DeriveOperation operation, DataResultScalar* derivedScalar) const
{
    if (!derivedScalar)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "derivedScalar", nullptr);
        return false;
    }
    // The range test relies on the order of the enumerators: an operation declared between
    // COMPONENT_XX and PRINCIPAL_3 passes here and must be handled by a branch below.
    if (operation < COMPONENT_XX || operation > PRINCIPAL_3)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "0", "Unsupported derive operation for a tensor result");
        return false;
    }
    derivePartwise<DataPartScalar>(
        m_parts, derivedScalar,
        [operation](size_t, const DataPartSymmetricTensor& source, DataPartScalar& output, size_t count) {
            output.resize(count);
            // Both pointers are fetched after the resize, which could move the output storage.
            const double* in = source.rawValuePointer();
            double* out = output.rawValuePointer();
            if (operation <= COMPONENT_ZX)
            {
                // The distance from COMPONENT_XX is the offset within a group of six, so the
                // enumerators must follow the storage order. Distance 1 for j = 2 reads in[13].
                const size_t component = static_cast<size_t>(operation - COMPONENT_XX);
                for (size_t j = 0; j < count; ++j) out[j] = in[6 * j + component];
            }
            else
            {
                for (size_t j = 0; j < count; ++j, in += 6)
                {
                    const SymmetricTensor t(in[0], in[1], in[2], in[3], in[4], in[5]);
                    switch (operation)
                    {
                    case VON_MISES: out[j] = t.vonMises(); break;
                    case PRINCIPAL_1: out[j] = t.firstPrincipalValue(); break;
                    case PRINCIPAL_2: out[j] = t.secondPrincipalValue(); break;
                    default: out[j] = t.thirdPrincipalValue(); break;
                    }
                }
            }
            // The values went in through the raw pointer, so the range is computed once all of
            // them are in place.
            output.updateMinMax();
            return true;
        });
    return true;
}

bool DataResultSymmetricTensorPrivate::deriveVector(DeriveOperation operation, DataResultVector* derivedVector) const
{
    if (!derivedVector)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "derivedVector", nullptr);
        return false;
    }
    if (operation < PRINCIPAL_VECTOR_1 || operation > PRINCIPAL_VECTOR_3)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "0", "Unsupported derive operation for a tensor result");
        return false;
    }
    derivePartwise<DataPartVector>(
        m_parts, derivedVector,
        [operation](size_t, const DataPartSymmetricTensor& source, DataPartVector& output, size_t count) {
            output.resize(count);
            const double* in = source.rawValuePointer();
            double* out = output.rawValuePointer();
            // Each step consumes six doubles and produces three: for j = 2 the reads start at
            // offset 12 and the writes at offset 6.
            for (size_t j = 0; j < count; ++j, in += 6, out += 3)
            {
                const SymmetricTensor t(in[0], in[1], in[2], in[3], in[4], in[5]);
                // The range test above leaves just three operations, so the last alternative needs
                // no comparison.
                const Vec3d v = operation == PRINCIPAL_VECTOR_1   ? t.firstPrincipalVector()
                                : operation == PRINCIPAL_VECTOR_2 ? t.secondPrincipalVector()
                                                                  : t.thirdPrincipalVector();
                out[0] = v.x();
                out[1] = v.y();
                out[2] = v.z();
            }
            // The range is refreshed on the library part itself, reached through the private
            // class, after the last write.
            DataPartVectorPrivate::get(&output)->xqPart()->RecomputeMinMax();
            return true;
        });
    return true;
}

} // namespace ug
} // namespace orv

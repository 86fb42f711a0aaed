/*
 * Declares the holder of the data-library matrices behind the public transformation result, with
 * access to the wrapped object and a way to exchange it.
 */
#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Data/XQDataTransformations.h"

namespace orv {
namespace ug {

class DataResultTransformation;

// Private part of DataResultTransformation: the data-library result holding the matrices.
class DataResultTransformationPrivate
{
public:
    DataResultTransformationPrivate();

    XQDataTransformations* xqTransformations() { return m_xqResult.p(); }
    const XQDataTransformations* xqTransformations() const { return m_xqResult.p(); }
    // Needs no rebuild step afterwards, because the public class reads the matrices from the
    // wrapped object on each call.
    void setXQTransformations(XQDataTransformations* xqResult) { m_xqResult = xqResult; }

    static DataResultTransformationPrivate* get(DataResultTransformation* result);
    static const DataResultTransformationPrivate* get(const DataResultTransformation* result);

private:
    zrf::ref<XQDataTransformations> m_xqResult;
};

} // namespace ug
} // namespace orv

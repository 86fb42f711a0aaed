/*
 * Passes the node-average choice between factories, leaving type and display-model flag alone.
 */
#include "LibUnstructGrid/Data/XQDataInterfaceFactory.h"

void XQDataInterfaceFactory::CopySettings(const XQDataInterfaceFactory* other)
{
    if (other) {
        m_computeNodeAverage = other->m_computeNodeAverage;
    }
}

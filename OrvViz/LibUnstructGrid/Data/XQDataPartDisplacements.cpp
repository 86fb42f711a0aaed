/*
 * Holds one part's displaced nodes by reference count and owns its unscaled vectors outright. Copy
 * and SetNodes replace both, and ComputeMinMax measures the stored positions, so its lengths
 * include the current scale factor. After SetNodes the extremes still describe the old nodes until
 * ComputeMinMax runs again.
 */
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"

#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <cmath>

XQDataPartDisplacements::~XQDataPartDisplacements()
{
    XQRefCountClass::SafeRelease(m_nodes);
    delete m_unscaled;
}

bool XQDataPartDisplacements::Copy(const XQDataPartDisplacements& other)
{
    // Without this guard the nodes would be released before being copied from.
    if (&other == this) {
        return true;
    }
    m_scaleFactor = other.m_scaleFactor;
    m_minMax = other.m_minMax;
    XQRefCountClass::SafeRelease(m_nodes);
    m_nodes = nullptr;
    if (other.m_nodes) {
        m_nodes = new XQNodes;
        m_nodes->Copy(*other.m_nodes);
        m_nodes->addRef();
    }
    delete m_unscaled;
    m_unscaled = other.m_unscaled ? new XQVectorArray(*other.m_unscaled) : nullptr;
    return true;
}

void XQDataPartDisplacements::SetNodes(XQNodes* nodes)
{
    if (nodes == m_nodes) {
        return;
    }
    // Referencing first keeps the new nodes alive should releasing the old ones drop another
    // reference to them.
    XQRefCountClass::SafeAddRef(nodes);
    XQRefCountClass::SafeRelease(m_nodes);
    m_nodes = nodes;
    delete m_unscaled;
    m_unscaled = nullptr;
}

bool XQDataPartDisplacements::ComputeMinMax(const XQNodes* undisplaced)
{
    if (!m_nodes || !undisplaced || undisplaced->GetNumNodes() < m_nodes->GetNumNodes()) {
        return false;
    }
    const int n = m_nodes->GetNumNodes();
    const XQVector* displaced = m_nodes->GetNodePtr();
    const XQVector* original = undisplaced->GetNodePtr();
    // Reversed limits let the first node set both; with no nodes they stay reversed, which gives
    // the range 0 to 0 with indices -1.
    double min = 1e300;
    double max = -1e300;
    int minIndex = -1;
    int maxIndex = -1;
    for (int i = 0; i < n; ++i) {
        const double dx = displaced[i].x - original[i].x;
        const double dy = displaced[i].y - original[i].y;
        const double dz = displaced[i].z - original[i].z;
        // Squares order like lengths, so roots are taken just for the two extremes: an offset of
        // (3, 4, 0) compares as 25 and is stored as 5.
        const double squared = dx * dx + dy * dy + dz * dz;
        if (squared < min) {
            min = squared;
            minIndex = i;
        }
        if (squared > max) {
            max = squared;
            maxIndex = i;
        }
    }
    if (min <= max && min >= 0.0) {
        m_minMax.Set(std::sqrt(min), std::sqrt(max));
    } else {
        m_minMax.Set(0.0, 0.0);
    }
    m_minMax.SetIndices(minIndex, maxIndex);
    return true;
}

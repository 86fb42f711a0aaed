/*
 * Hands each camera it is given on to the view's private part, which it points to without owning,
 * and keeps no camera state of its own.
 */
#include "OrvVisualization/CamDepClippingUpdateHelper.h"

#include "OrvVisualization/View_p.h"

namespace orv {
namespace vis {

CamDepClippingUpdateHelper::CamDepClippingUpdateHelper(ViewPrivate* viewPrivate) : m_viewPrivate(viewPrivate)
{
}

CamDepClippingUpdateHelper::~CamDepClippingUpdateHelper()
{
}

void CamDepClippingUpdateHelper::updateFromCamera(const zrf::Camera& camera)
{
    if (m_viewPrivate) m_viewPrivate->applyCameraTransformationToClippingPlanesInAllModels(camera);
}

} // namespace vis
} // namespace orv

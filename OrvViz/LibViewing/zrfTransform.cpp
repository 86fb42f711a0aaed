/*
 * Computes world matrices from the top down: a node combines its parent's world matrix with its
 * own local one, then recurses into its children. An update should therefore start at the root,
 * and is needed again after a local matrix or the shape of the tree changes.
 */
#include "LibViewing/zrfTransform.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfVector3.h"
#include "LibRender/zrfCamera.h"

namespace zrf {

Transform::Transform() : m_parent(nullptr), m_eyeLiftFactor(0.0)
{
}

Transform::~Transform()
{
    // Children can outlive this node through other references, so their plain parent pointers are
    // cleared first.
    removeAllChildren();
}

void Transform::setLocalTransform(const Matrix4<double>& transform)
{
    m_localTransform = transform;
    m_worldTransform = transform;
}

void Transform::addChild(Transform* transform)
{
    ZRF_ASSERT_RETURN(transform);
    // Keep the child alive while it moves between lists.
    ref<Transform> keep = transform;
    if (transform->m_parent) transform->m_parent->removeChild(transform);
    m_children.push_back(transform);
    transform->m_parent = this;
}

void Transform::removeChild(Transform* child)
{
    m_children.erase(child);
    child->m_parent = nullptr;
}

void Transform::removeAllChildren()
{
    for (ref<Transform>& c : m_children)
    {
        if (c.notNull() && c->m_parent == this) c->m_parent = nullptr;
    }
    m_children.clear();
}

void Transform::updateWorldTransform(const Camera* camera)
{
    if (m_parent)
        m_worldTransform = m_parent->m_worldTransform * m_localTransform;
    else
        m_worldTransform = m_localTransform;

    for (ref<Transform>& c : m_children)
    {
        if (c.notNull()) c->updateWorldTransform(camera);
    }
}

FixedSizeTransform::FixedSizeTransform() : m_fixedPixelSizeModelUnits(1.0)
{
}

FixedSizeTransform::~FixedSizeTransform() = default;

void FixedSizeTransform::updateWorldTransform(const Camera* camera)
{
    // The base update rebuilds the matrix, so scales do not pile up, and places the children
    // before any scaling.
    Transform::updateWorldTransform(camera);
    if (m_fixedPixelSizeModelUnits <= 0.0 || !camera) return;

    const Vector3<double> origin(m_worldTransform(0, 3), m_worldTransform(1, 3), m_worldTransform(2, 3));
    const double distance = (origin - camera->position()).dot(camera->direction());
    if (distance <= 0.0) return;

    const double pixelHeight = camera->frontPlanePixelHeight();
    double scale = pixelHeight;
    // Growing with distance cancels perspective shrinking: pixel height 0.002, size 1, near plane
    // 1 and distance 50 give 0.1, distance 100 gives 0.2.
    if (camera->projection() == Camera::PERSPECTIVE)
        scale = pixelHeight * m_fixedPixelSizeModelUnits * distance / camera->nearPlane();

    // Column 3 holds the position and is left out, so the node does not move.
    for (int col = 0; col < 3; ++col)
    {
        for (int row = 0; row < 4; ++row) m_worldTransform(row, col) *= scale;
    }
}

} // namespace zrf

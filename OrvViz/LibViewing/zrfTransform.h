#pragma once

#include "LibCore/zrfCollection.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfObject.h"

namespace zrf {

class Camera;

// Node of a transform tree: a local matrix relative to the parent and the world matrix of the last
// update. Children are held by reference, the parent by plain pointer.
class Transform : public Object
{
public:
    Transform();
    ~Transform() override;

    // Sets the local matrix and copies it into the world matrix, so a root is right before any update.
    void setLocalTransform(const Matrix4<double>& transform);
    const Matrix4<double>& localTransform() const { return m_localTransform; }
    const Matrix4<double>& worldTransform() const { return m_worldTransform; }

    // Eye lift read by the render engine: positive pulls the parts towards the eye, 0 means none.
    void setEyeLiftFactor(double factor) { m_eyeLiftFactor = factor; }
    double eyeLiftFactor() const { return m_eyeLiftFactor; }

    // Appends child (not null), taking it out of the list of its previous parent first.
    void addChild(Transform* transform);
    // Clears the parent of every child, then releases them.
    void removeAllChildren();
    size_t childCount() const { return m_children.size(); }
    Transform* child(size_t index) { return m_children[index].p(); }
    const Transform* child(size_t index) const { return m_children[index].p(); }
    Transform* getParent() { return m_parent; }
    const Transform* getParent() const { return m_parent; }

    // world = parent world * local, then the children in order. The base node ignores the camera.
    virtual void updateWorldTransform(const Camera* camera);

protected:
    Matrix4<double> m_worldTransform;

private:
    void removeChild(Transform* child);

    Transform* m_parent;
    Collection<Transform> m_children;
    Matrix4<double> m_localTransform;
    double m_eyeLiftFactor;
};

// Node whose world matrix is rescaled at every update so that its geometry keeps its size on
// screen; its children are placed with the unscaled matrix.
class FixedSizeTransform : public Transform
{
public:
    FixedSizeTransform();
    ~FixedSizeTransform() override;

    // Model units per screen pixel; 0 or less switches the scaling off. Default 1.
    void setFixedPixelSizeInModelUnits(double size) { m_fixedPixelSizeModelUnits = size; }
    double fixedPixelSizeModelUnits() const { return m_fixedPixelSizeModelUnits; }

    void updateWorldTransform(const Camera* camera) override;

private:
    double m_fixedPixelSizeModelUnits;
};

} // namespace zrf

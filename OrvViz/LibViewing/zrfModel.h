#pragma once

#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfCollection.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfString.h"

namespace zrf {

class Camera;
class CullSettings;
class HitItemCollection;
class OpenGLContext;
class Part;
class PartRenderHintCollection;
class RayIntersectSpec;
class Transform;

// A collection of parts with an optional transform tree.
class Model : public Object
{
public:
    Model();
    ~Model() override;

    virtual String name() const = 0;
    // Appends the visible parts to the hints (without clearing them).
    virtual void findVisibleParts(PartRenderHintCollection* hints, const Camera& camera, const CullSettings& cullSettings,
                                  unsigned int enableMask) = 0;
    // Appends every part to the collection.
    virtual void allParts(Collection<Part>* parts) = 0;
    virtual void updateBoundingBoxesRecursive() = 0;
    virtual BoundingBox boundingBox() const = 0;
    // Appends the hits of the intersection request's ray; true when anything was hit.
    virtual bool rayIntersect(const RayIntersectSpec& spec, HitItemCollection* hitItems) = 0;

    // ANDed with the rendering's mask and each part's mask. Default all bits.
    void setPartEnableMask(unsigned int mask) { m_partEnableMask = mask; }
    unsigned int partEnableMask() const { return m_partEnableMask; }

    void setTransformTree(Transform* transform);
    Transform* transformTree();
    const Transform* transformTree() const;

    // Releases the OpenGL objects of all parts.
    void deleteOrReleaseOpenGLResources(OpenGLContext* oglContext);

private:
    unsigned int m_partEnableMask;
    ref<Transform> m_transformTree;
};

} // namespace zrf

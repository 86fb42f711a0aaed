#pragma once

#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfCollection.h"
#include "LibCore/zrfObject.h"

namespace zrf {

class Camera;
class CullSettings;
class Model;
class Part;
class PartRenderHintCollection;
class Transform;

// The ordered models one rendering draws, with an optional transform tree.
class Scene : public Object
{
public:
    Scene();
    ~Scene() override;

    void addModel(Model* model);
    // Removes the first entry holding the model.
    void removeModel(const Model* model);
    void removeAllModels();
    unsigned int modelCount() const { return static_cast<unsigned int>(m_models.size()); }
    // No index check.
    Model* model(unsigned int index) { return m_models[index].p(); }
    const Model* model(unsigned int index) const { return m_models[index].p(); }

    void setTransformTree(Transform* transform);
    Transform* transformTree();

    // Updates the scene's and the models' trees, then the boxes of models under a tree.
    void updateTransformTree(const Camera* camera);
    // Zeroes the hints, then collects the visible parts of every enabled model.
    void findVisibleParts(PartRenderHintCollection* hints, const Camera& camera, const CullSettings& cullSettings, unsigned int enableMask);
    void allParts(Collection<Part>* parts);
    void updateBoundingBoxesRecursive();
    BoundingBox boundingBox() const;

private:
    Collection<Model> m_models;
    ref<Transform> m_transformTree;
};

} // namespace zrf

/*
 * Keeps an ordered list of models and passes whole-scene requests on to them in that order,
 * gathering the answers into one hint collection, part list or merged box. The scene's own
 * transform tree is optional and works beside the trees that models may carry. After a matrix
 * changes, updateTransformTree() belongs before boundingBox(), which only merges the boxes the
 * models report.
 */
#include "LibViewing/zrfScene.h"

#include "LibCore/zrfAssert.h"
#include "LibViewing/zrfModel.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfPartRenderHintCollection.h"
#include "LibViewing/zrfTransform.h"

namespace zrf {

Scene::Scene() = default;

Scene::~Scene() = default;

void Scene::addModel(Model* model)
{
    ZRF_ASSERT_RETURN(model);
    m_models.push_back(model);
}

void Scene::removeModel(const Model* model)
{
    ZRF_ASSERT_RETURN(model);
    m_models.erase(model);
}

void Scene::removeAllModels()
{
    m_models.clear();
}

void Scene::setTransformTree(Transform* transform)
{
    m_transformTree = transform;
}

Transform* Scene::transformTree()
{
    return m_transformTree.p();
}

void Scene::updateTransformTree(const Camera* camera)
{
    if (m_transformTree.notNull()) m_transformTree->updateWorldTransform(camera);
    for (ref<Model>& modelRef : m_models)
    {
        Model* model = modelRef.p();
        ZRF_ASSERT(model);
        if (!model) continue;
        Transform* tree = model->transformTree();
        if (tree) tree->updateWorldTransform(camera);
        // A scene tree may move parts of any model, so with one set even a model without its own
        // tree refreshes its boxes. Both trees are updated by now, so the boxes see the new
        // matrices.
        if (tree || m_transformTree.notNull()) model->updateBoundingBoxesRecursive();
    }
}

void Scene::findVisibleParts(PartRenderHintCollection* hints, const Camera& camera, const CullSettings& cullSettings, unsigned int enableMask)
{
    ZRF_ASSERT_RETURN(hints);
    hints->setCountZero();
    for (ref<Model>& modelRef : m_models)
    {
        Model* model = modelRef.p();
        // One shared bit is enough: model mask 0x6 with enableMask 0x4 is searched, with 0x1 the
        // whole model is skipped.
        if (model && (model->partEnableMask() & enableMask) != 0)
            model->findVisibleParts(hints, camera, cullSettings, enableMask);
    }
}

void Scene::allParts(Collection<Part>* parts)
{
    for (ref<Model>& modelRef : m_models)
    {
        Model* model = modelRef.p();
        ZRF_ASSERT(model);
        if (model) model->allParts(parts);
    }
}

void Scene::updateBoundingBoxesRecursive()
{
    for (ref<Model>& modelRef : m_models)
    {
        Model* model = modelRef.p();
        ZRF_ASSERT(model);
        if (model) model->updateBoundingBoxesRecursive();
    }
}

BoundingBox Scene::boundingBox() const
{
    BoundingBox box;
    for (const ref<Model>& modelRef : m_models)
    {
        const Model* model = modelRef.p();
        ZRF_ASSERT(model);
        if (model) box.add(model->boundingBox());
    }
    return box;
}

} // namespace zrf

/*
 * Keeps the state that concrete models share, a part mask and an optional transform tree, and
 * releases OpenGL resources through whatever parts the subclass reports from allParts().
 */
#include "LibViewing/zrfModel.h"

#include "LibCore/zrfAssert.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfTransform.h"

namespace zrf {

Model::Model() : m_partEnableMask(0xFFFFFFFFu)
{
}

Model::~Model() = default;

void Model::setTransformTree(Transform* transform)
{
    m_transformTree = transform;
}

Transform* Model::transformTree()
{
    return m_transformTree.p();
}

const Transform* Model::transformTree() const
{
    return m_transformTree.p();
}

void Model::deleteOrReleaseOpenGLResources(OpenGLContext* oglContext)
{
    ZRF_ASSERT_RETURN(oglContext);
    Collection<Part> parts;
    allParts(&parts);
    for (ref<Part>& partRef : parts)
    {
        Part* part = partRef.p();
        ZRF_ASSERT(part);
        // A null entry is passed over so that the parts after it are still released.
        if (part) part->deleteOrReleaseOpenGLResources(oglContext);
    }
}

} // namespace zrf

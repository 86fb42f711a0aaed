#pragma once

#include "LibCore/zrfCollection.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibViewing/zrfRenderSequenceComposer.h"
#include "LibViewing/zrfTransparentCachingShaderFactory.h"
#include "LibViewing/zrfTransparentPassCopyCache.h"

namespace zrf {

class Camera;
class FramebufferObject;
class Model;
class ModelBasicList;
class RenderStateBlending;
class RenderStateDepth;
class Rendering;

// Order-independent transparency by weighted averaging, in four renderings whatever the number of
// layers: the view's renderings and the opaque model into a solid framebuffer, a clear of two float
// accumulation textures, copies of the transparent parts summed into them, and a full-screen quad that
// composes the average over the solid image in the view's target.
class TransparentWeightedAverage : public RenderSequenceComposer
{
public:
    // Null models or camera are kept as null. A multisample count of 0 or 1 means no multisampling.
    TransparentWeightedAverage(Model* opaqueModel, Model* transparentModel, Camera* camera, unsigned int multisampleCount,
                               const OpenGLCapabilities& capabilities);
    ~TransparentWeightedAverage() override;

    // Redirects the window renderings of the sequence into the solid framebuffer (remembering their
    // viewport positions) and appends the composer's renderings.
    void addRenderingsToSequence(RenderSequence* renderSequence) override;
    // Removes the composer's renderings and gives the redirected renderings back.
    void removeRenderingsFromSequence(RenderSequence* renderSequence) override;
    void setRenderQueueSorter(RenderQueueSorter* sorter) override;
    // Sizes the buffers; the final rendering's viewport is (x, y, width, height), the others' start at (0, 0).
    void resize(int x, int y, unsigned int width, unsigned int height) override;
    // Follows the view camera's projection, view matrix and clear colour.
    void prepareForRedraw() override;
    // Refills the transparent pass model with copies of the transparent parts. A part whose inputs are
    // unchanged since the last call keeps its copy and pass effect; the copies of parts no longer drawn are released.
    void updateFromModels() override;

    // The composer's renderings in drawing order.
    size_t renderingCount() const { return m_renderings.size(); }
    Rendering* rendering(size_t index) { return m_renderings[index].p(); }
    // The copies drawn in the transparent pass.
    ModelBasicList* transparentPassModel() { return m_transparentPassModel.p(); }

private:
    void setupRenderings();
    void setupTransparentPassModel();

    unsigned int m_multisampleCount;
    ref<Model> m_transparentModel;
    ref<Model> m_opaqueModel;
    ref<ModelBasicList> m_transparentPassModel;
    // The copies in the pass model, kept across updates of unchanged parts.
    TransparentPassCopyCache m_passCopies;
    // What the copies share: additive blending and the depth test without writes.
    ref<RenderStateBlending> m_passBlending;
    ref<RenderStateDepth> m_passDepth;
    ref<Camera> m_camera;
    ref<Camera> m_internalCamera;
    OpenGLCapabilities m_capabilities;
    ref<FramebufferObject> m_transparentFramebuffer;
    ref<FramebufferObject> m_solidFramebuffer;
    ref<FramebufferObject> m_clearFramebuffer;
    TransparentCachingShaderFactory m_shaderFactory;
    String m_finalFragmentSource;
    Collection<Rendering> m_renderings;
    ref<Rendering> m_finalRendering;
};

} // namespace zrf

#pragma once

#include "LibCore/zrfCollection.h"
#include "LibCore/zrfString.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibViewing/zrfRenderSequenceComposer.h"
#include "LibViewing/zrfTransparentCachingShaderFactory.h"
#include "LibViewing/zrfTransparentPassCopyCache.h"

#include <cstdint>
#include <vector>

namespace zrf {

class Camera;
class FramebufferObject;
class Model;
class ModelBasicList;
class RenderStateDepth;
class RenderStateTextureBindings;
class Rendering;
class Sampler;
class Texture;

// Order-independent transparency by front-to-back depth peeling: every pass extracts the nearest
// transparent layer behind the previous one and in front of the opaque scene and blends it under the
// colour accumulated so far; a full-screen quad puts the result over the opaque image in the view's
// target. With N passes the composer adds 3N + 3 renderings; layers beyond the N-th are not drawn.
class DepthPeelerFront : public RenderSequenceComposer
{
public:
    // Null models or camera are kept as null.
    DepthPeelerFront(Model* opaqueModel, Model* transparentModel, Camera* camera, unsigned int numPasses,
                     const OpenGLCapabilities& capabilities);
    ~DepthPeelerFront() override;

    // Redirects the window renderings of the sequence into the solid framebuffer (remembering their
    // viewport positions) and appends the composer's renderings. Requires that nothing is redirected yet.
    void addRenderingsToSequence(RenderSequence* renderSequence) override;
    // Removes the composer's renderings and gives the redirected renderings back.
    void removeRenderingsFromSequence(RenderSequence* renderSequence) override;
    void setRenderQueueSorter(RenderQueueSorter* sorter) override;
    // Sizes the textures; the final rendering's viewport is (x, y, width, height), the others' start at (0, 0).
    void resize(int x, int y, unsigned int width, unsigned int height) override;
    // Follows the view camera's projection, view matrix and clear colour.
    void prepareForRedraw() override;
    // Refills both pass models with copies of the transparent parts. A part whose inputs are unchanged
    // since the last call keeps its copy and pass effect; the copies of parts no longer drawn are released.
    void updateFromModels() override;

    // The composer's renderings in drawing order.
    size_t renderingCount() const { return m_renderings.size(); }
    Rendering* rendering(size_t index) { return m_renderings[index].p(); }
    // The copies peeled by the passes of set index (0 or 1).
    ModelBasicList* transparentPassModel(unsigned int index) { return m_transparentPassModels[index & 1u].p(); }

private:
    void setupRenderings(unsigned int numPasses);
    // sources: the transparent parts that can be peeled, collected once for both sets.
    void setupTransparentPassModels(unsigned int index, const std::vector<TransparentPassUtils::SourcePart>& sources);

    ref<Model> m_transparentModel;
    ref<Model> m_opaqueModel;
    ref<ModelBasicList> m_transparentPassModels[2];
    // The copies in each pass model, kept across updates of unchanged parts.
    TransparentPassCopyCache m_passCopies[2];
    ref<Camera> m_camera;
    ref<Camera> m_peelCamera;
    uint32_t m_numPasses;
    OpenGLCapabilities m_capabilities;
    TransparentCachingShaderFactory m_shaderFactory;
    String m_blendFragmentSource;
    String m_finalFragmentSource;
    Collection<Rendering> m_renderings;
    ref<FramebufferObject> m_solidFramebuffer;
    ref<FramebufferObject> m_accumulationFramebuffer;
    ref<FramebufferObject> m_peelFramebuffers[2];
    ref<Texture> m_solidDepthTexture;
    ref<Texture> m_depthTextures[2];
    ref<Sampler> m_sampler;
    // What the colour copies of set k share: the solid depth and the depth of the other set, and the depth test.
    ref<RenderStateTextureBindings> m_passBindings[2];
    ref<RenderStateDepth> m_passDepth;
    ref<Rendering> m_finalRendering;
};

} // namespace zrf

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
class RenderStateBlending;
class RenderStateDepth;
class RenderStateTextureBindings;
class Rendering;
class Sampler;
class Texture;

// Order-independent transparency by dual depth peeling: every pass peels the nearest and the farthest
// remaining transparent layer, accumulating the near layers front to back and blending the far layers
// back to front over the opaque image; a full-screen quad composes both into the view's target. With N
// passes the composer adds 4N + 5 renderings; two texture sets are used alternately.
class DepthPeeler : public RenderSequenceComposer
{
public:
    // Null models or camera are kept as null.
    DepthPeeler(Model* opaqueModel, Model* transparentModel, Camera* camera, unsigned int numPasses, const OpenGLCapabilities& capabilities);
    ~DepthPeeler() override;

    // Redirects the window renderings of the sequence into the solid framebuffer (remembering their
    // viewport positions) and appends the composer's renderings.
    void addRenderingsToSequence(RenderSequence* renderSequence) override;
    // Removes the composer's renderings and gives the redirected renderings back.
    void removeRenderingsFromSequence(RenderSequence* renderSequence) override;
    void setRenderQueueSorter(RenderQueueSorter* sorter) override;
    // Sizes the textures; the final rendering's viewport is (x, y, width, height), the others' start at (0, 0).
    void resize(int x, int y, unsigned int width, unsigned int height) override;
    // Follows the view camera's projection, view matrix and clear colour.
    void prepareForRedraw() override;
    // Refills both pass models and the init model with copies of the transparent parts. A part whose inputs
    // are unchanged since the last call keeps its copies and their effects; the copies of parts no longer
    // drawn are released.
    void updateFromModels() override;

    // The composer's renderings in drawing order.
    size_t renderingCount() const { return m_renderings.size(); }
    Rendering* rendering(size_t index) { return m_renderings[index].p(); }
    // The copies peeled by the passes of set index (0 or 1), and those of the init pass.
    ModelBasicList* transparentPassModel(unsigned int index) { return m_transparentPassModels[index & 1u].p(); }
    ModelBasicList* initBlendModel() { return m_initBlendModel.p(); }

private:
    void setupRenderings(unsigned int numPasses);
    void setupInitBlendModel();
    // sources: the transparent parts that can be peeled, collected once for both sets.
    void setupTransparentPassModels(unsigned int index, const std::vector<TransparentPassUtils::SourcePart>& sources);

    ref<Model> m_transparentModel;
    ref<Model> m_opaqueModel;
    ref<ModelBasicList> m_initBlendModel;
    ref<ModelBasicList> m_transparentPassModels[2];
    // The copies in the init model and in each pass model, kept across updates of unchanged parts.
    TransparentPassCopyCache m_initCopies;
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
    ref<FramebufferObject> m_initFramebuffer;
    ref<FramebufferObject> m_depthClearFramebuffers[2];
    ref<FramebufferObject> m_colorClearFramebuffers[2];
    ref<FramebufferObject> m_peelFramebuffers[2];
    ref<FramebufferObject> m_backBlendFramebuffers[2];
    ref<Texture> m_depthBlenderTextures[2];
    ref<Texture> m_frontBlenderTextures[2];
    ref<Texture> m_solidDepthTexture;
    ref<Sampler> m_sampler;
    // What the init copies share: MAX blending and the depth state.
    ref<RenderStateBlending> m_initBlending;
    ref<RenderStateDepth> m_initDepth;
    // What the copies of set k share: MAX blending, the textures of the other set and the solid depth, and the depth state.
    ref<RenderStateBlending> m_passBlending;
    ref<RenderStateTextureBindings> m_passBindings[2];
    ref<RenderStateDepth> m_passDepth;
    ref<Rendering> m_finalRendering;
};

} // namespace zrf

#pragma once

#include "LibCore/zrfString.h"
#include "LibViewing/zrfTransparentCachingShaderFactory.h"
#include "LibViewing/zrfTransparentPassUtils.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace zrf {

class Effect;
class ModelBasicList;
class Part;
class RenderStateTextureBindings;
class ShaderProgram;

// The copies a pass model was filled with, kept from one fill to the next: a source whose part and effect
// inputs are what they were at the last fill keeps its copy and the copy's effect, so that filling the model
// again with an unchanged scene makes nothing per part. The inputs are the part's own fields (drawables,
// transform, name, id, masks, flags, the effects of the other levels), its effect and program, the options,
// the values copied (colours, alpha), its texture bindings, and the states and uniforms the copy shares
// (front face, polygon offset, clipping, mode shape, ambient intensity), and the pass states. A source whose
// inputs changed gets a new copy and effect; the copy of a part that is no longer a source is released.
// The init copies of dual peeling read fewer inputs: no program name, colours, texture bindings, front face
// or ambient intensity.
class TransparentPassCopyCache
{
public:
    // The effect the copies are drawn with.
    enum CopyEffect
    {
        // TransparentPassUtils::createPassEffect.
        PASS_EFFECT,
        // TransparentPassUtils::createDepthPeelingInitEffect.
        DEPTH_PEELING_INIT_EFFECT
    };

    explicit TransparentPassCopyCache(CopyEffect copyEffect = PASS_EFFECT);
    ~TransparentPassCopyCache();
    TransparentPassCopyCache(const TransparentPassCopyCache&) = delete;
    TransparentPassCopyCache& operator=(const TransparentPassCopyCache&) = delete;

    // Fills the pass model with one copy per source, in order, drawn with the cache's kind of effect; the
    // copies are kept where the inputs are unchanged.
    void fill(ModelBasicList* passModel, const std::vector<TransparentPassUtils::SourcePart>& sources,
              TransparentCachingShaderFactory* factory, const TransparentPassUtils::PassStates& states);
    // The number of parts whose copies are kept.
    size_t size() const { return m_entries.size(); }
    // Releases every copy.
    void clear();

private:
    // A source's copy and the inputs it was made from that the copy does not show itself.
    struct Entry
    {
        ref<Part> source;
        ref<Effect> sourceEffect;
        ref<ShaderProgram> sourceProgram;
        // The program's name at the time, which chose the variant.
        String programName;
        ref<RenderStateTextureBindings> sourceBindings;
        int sourceBindingCount = 0;
        TransparentPassUtils::ProgramGroup group = TransparentPassUtils::COLOR_PROGRAM;
        TransparentCachingShaderFactory::Options options;
        TransparentPassUtils::PassStates states;
        ref<Part> copy;
        uint64_t lastFill = 0;
    };
    bool copyIsCurrent(const Entry& entry, const TransparentPassUtils::SourcePart& source,
                       const TransparentPassUtils::PassStates& states) const;

    CopyEffect m_copyEffect;
    std::unordered_map<const Part*, Entry> m_entries;
    uint64_t m_fillCount;
};

} // namespace zrf

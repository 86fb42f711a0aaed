#pragma once

#include "LibViewing/zrfModel.h"

namespace zrf {

// The model of a plain ordered list of parts; the same part may be listed twice.
class ModelBasicList : public Model
{
public:
    ModelBasicList();
    ~ModelBasicList() override;

    String name() const override { return m_name; }
    void setName(const String& name) { m_name = name; }

    void addPart(Part* part);
    // Removes the first entry holding the part; nothing when absent.
    void removePart(Part* part);
    // Empties the list and resets the bounding box.
    void removeAllParts();
    size_t partCount() const { return m_parts.size(); }
    Part* part(size_t index);
    // First part, in list order, with the id or name; null when none.
    Part* findPartByID(long id);
    Part* findPartByName(const String& name);

    void allParts(Collection<Part>* parts) override;
    // Updates every part's box and makes the model's box their union.
    void updateBoundingBoxesRecursive() override;
    BoundingBox boundingBox() const override { return m_boundingBox; }
    void findVisibleParts(PartRenderHintCollection* hints, const Camera& camera, const CullSettings& cullSettings,
                          unsigned int enableMask) override;
    bool rayIntersect(const RayIntersectSpec& spec, HitItemCollection* hitItems) override;

    // The visibility test of culling: enable mask, level-0 drawable, frustum and pixel size. Without
    // a camera or cull settings nothing is culled. *pixelArea (when given) gets the projected area or -1.
    // A part with an invalid box (empty geometry) is not visible under either culling.
    bool partVisible(Part* part, const Camera* camera, const CullSettings* cullSettings, unsigned int enableMask, double* pixelArea);

    // Replaces runs of small neighbouring parts (fewer than maxFaceCount faces, joined box diagonal
    // below maxExtent) by one merged part each, appended at the end.
    virtual void mergeParts(double maxExtent, unsigned int maxFaceCount);
    // The merged world-space part of a group (not added to the model).
    ref<Part> mergeAndAddPart(Collection<Part>& partCollection) const;

private:
    String m_name;
    Collection<Part> m_parts;
    BoundingBox m_boundingBox;
};

} // namespace zrf

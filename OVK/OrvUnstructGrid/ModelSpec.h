#pragma once

#include "OrvCore/PimplPointerHolder.h"

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace orv {
namespace ug {

class ModeShapeAnimation;
class ModelSpecPrivate;
class UnstructGridModelPrivate;

// What a grid model shows: the states (one frame each, or the mode-shape frames of one state), the
// scalar result drawn as fringes (with per-part overrides) and as contour lines, the vector results,
// the displacement, the transformation and visibility results, the visible element sets and where part
// colours come from. The setters store ids only; the model checks them against its data source when it
// updates its visualization, and removeInvalidSpecifications() prunes them on request.
class ModelSpec
{
public:
    enum ModelColorSource : int
    {
        NONE = 0,
        // Coloured by element set.
        SETS = 1,
        // Coloured by element type.
        ELEMENT_TYPES = 2
    };

    // Shows nothing.
    ModelSpec();
    virtual ~ModelSpec();
    ModelSpec(const ModelSpec&) = delete;
    ModelSpec& operator=(const ModelSpec&) = delete;

    // The states to show, in frame order.
    std::vector<int> stateIds() const;
    void setStateIds(const std::vector<int>& stateIds);
    // The state list becomes that one id, which must not be negative.
    void setStateId(int stateId);

    // -1: none.
    int fringesResultId() const;
    void setFringesResultId(int resultId);
    int contourLinesResultId() const;
    void setContourLinesResultId(int resultId);
    std::vector<int> vectorResultIds() const;
    void setVectorResultIds(const std::vector<int>& resultIds);
    // The list becomes that one id; a negative id empties it.
    void setVectorResultId(int resultId);
    int displacementResultId() const;
    void setDisplacementResultId(int resultId);
    bool transformationResult() const;
    void setTransformationResult(bool apply);

    // Empty shows all elements.
    std::vector<int> visibleSetIds() const;
    void setVisibleSetIds(const std::vector<int>& setIds);
    // The list becomes that one id; a negative id empties it.
    void setVisibleSetId(int setId);
    bool showComplementOfVisibleSets() const;
    void setShowComplementOfVisibleSets(bool showComplement);
    bool visibilityResult() const;
    void setVisibilityResult(bool apply);

    ModelColorSource modelColorSource() const;
    void setModelColorSource(ModelColorSource source);
    ModeShapeAnimation& modeShapeAnimation();
    const ModeShapeAnimation& modeShapeAnimation() const;

    // A per-part replacement of the fringes result; -1 is stored like any id (the part then shows no
    // fringes).
    void setOverridePartFringesResultId(size_t geometryIndex, int partId, int resultId);
    // The stored id, or -1.
    int overridePartFringesResultId(size_t geometryIndex, int partId) const;
    // The part's stored id when it has one, else the fringes result id.
    int effectiveFringesResultId(size_t geometryIndex, int partId) const;
    void removeAllOverridePartFringesResultIds();
    std::map<std::pair<size_t, int>, int> internal_partFringesResultIdMap() const;
    // The fringes result id and every override, without -1 or duplicates, ascending.
    std::vector<int> allFringesResultIds() const;

    // Everything back to the defaults except the per-part overrides.
    void clear();
    // From the owning model's data source: the transformation and visibility flags, and the file's
    // default displacement when the first state has it. Nothing without a data source or directory.
    void setDefaultResults();
    // Drops the ids the owning model's data source does not have (see the model's documentation);
    // without a data source or directory, clears.
    void removeInvalidSpecifications();

    ModelSpecPrivate* internal_private();
    const ModelSpecPrivate* internal_private() const;

private:
    friend class UnstructGridModelPrivate;
    internal::PimplPointerHolder<ModelSpecPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv

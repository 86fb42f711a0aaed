#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfCollection.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfVector2.h"
#include "LibCore/zrfVector3.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQPartID.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibViewing/zrfTransform.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class XQFrameSet;
class XQFrameSetPartAttributes;

namespace zrf {
class Effect;
class ModelBasicList;
class Part;
} // namespace zrf

using XQZrfVertexArray = zrf::Array<zrf::Vector3<float>>;
using XQZrfIndexArray = zrf::Array<unsigned int>;
using XQZrfTexCoordArray = zrf::Array<zrf::Vector2<float>>;

/// The look of a triangle set packed into two words; sets with equal words are joined.
/// Word 0: front rgb (bits 0-23), alpha (24-31), back rgb (32-55), polygon offset (56), z-buffer only (57),
/// highlight (58), lighting (59), fringes (60), displacements (61), smooth (62).
/// Word 1: visual priority truncated to an int (bits 0-31), geometry ID (32-63).
class XQZrfTriangleIdent
{
public:
    XQZrfTriangleIdent(int geometryId, const XQByteColor& front, const XQByteColor& back, unsigned char alpha,
                       bool polygonOffset, bool zBufferOnly, bool highlight, bool lighting, float visualPriority,
                       bool fringes, bool displacements, bool smooth);

    XQByteColor GetFrontColor() const;
    XQByteColor GetBackColor() const;
    unsigned char GetAlpha() const { return static_cast<unsigned char>((m_word0 >> 24) & 0xff); }
    bool GetPolygonOffset() const { return Bit(56); }
    bool GetZBufferOnly() const { return Bit(57); }
    bool GetHighlight() const { return Bit(58); }
    bool GetLighting() const { return Bit(59); }
    bool GetFringes() const { return Bit(60); }
    bool GetDisplacements() const { return Bit(61); }
    bool GetSmooth() const { return Bit(62); }
    /// The truncated priority, read back signed.
    float GetVisualPriority() const { return static_cast<float>(static_cast<int32_t>(m_word1 & 0xffffffffu)); }
    int GetGeometryId() const { return static_cast<int32_t>(m_word1 >> 32); }

    bool operator<(const XQZrfTriangleIdent& o) const;
    bool operator==(const XQZrfTriangleIdent& o) const { return m_word0 == o.m_word0 && m_word1 == o.m_word1; }

private:
    bool Bit(int bit) const { return ((m_word0 >> bit) & 1u) != 0; }

    uint64_t m_word0 = 0;
    uint64_t m_word1 = 0;
};

/// The look of a line set. Word 0: rgb (bits 0-23), line width 0-255 (24-31), hidden lines (32),
/// highlight (36), fringes (37), displacements (38). Word 1 as for triangles.
class XQZrfLineIdent
{
public:
    XQZrfLineIdent(int geometryId, const XQByteColor& color, int lineWidth, bool hiddenLines, bool highlight,
                   bool fringes, float visualPriority, bool displacements);

    XQByteColor GetColor() const;
    int GetLineWidth() const { return static_cast<int>((m_word0 >> 24) & 0xff); }
    bool GetHiddenLines() const { return Bit(32); }
    bool GetHighlight() const { return Bit(36); }
    bool GetFringes() const { return Bit(37); }
    bool GetDisplacements() const { return Bit(38); }
    float GetVisualPriority() const { return static_cast<float>(static_cast<int32_t>(m_word1 & 0xffffffffu)); }
    int GetGeometryId() const { return static_cast<int32_t>(m_word1 >> 32); }

    bool operator<(const XQZrfLineIdent& o) const;
    bool operator==(const XQZrfLineIdent& o) const { return m_word0 == o.m_word0 && m_word1 == o.m_word1; }

private:
    bool Bit(int bit) const { return ((m_word0 >> bit) & 1u) != 0; }

    uint64_t m_word0 = 0;
    uint64_t m_word1 = 0;
};

/// One group of triangle sets of identical look.
class XQZrfCombinedTriangles : public zrf::Object
{
public:
    XQZrfCombinedTriangles(const XQZrfTriangleIdent& ident, int partIndex) : m_ident(ident), m_partIndex(partIndex) {}

    void AddTrianglesPart(const XQZrfVertexArray* vertices, const XQZrfIndexArray* indices,
                          const XQZrfVertexArray* normals, const XQZrfTexCoordArray* textureCoordinates,
                          zrf::Transform* transform, const XQZrfVertexArray* undisplacedVertices = nullptr,
                          const XQZrfVertexArray* undisplacedNormals = nullptr);
    const XQZrfTriangleIdent& GetIdentifier() const { return m_ident; }
    int GetPartIndex() const { return m_partIndex; }

    std::vector<zrf::cref<XQZrfVertexArray>> m_vertices;
    std::vector<zrf::cref<XQZrfVertexArray>> m_normals;
    /// The undisplaced twins of the vertices and normals that mode-shape animation blends from (entries may be empty).
    std::vector<zrf::cref<XQZrfVertexArray>> m_undisplacedVertices;
    std::vector<zrf::cref<XQZrfVertexArray>> m_undisplacedNormals;
    std::vector<zrf::cref<XQZrfIndexArray>> m_indices;
    std::vector<zrf::cref<XQZrfTexCoordArray>> m_textureCoordinates;
    std::vector<zrf::ref<zrf::Transform>> m_transforms;

private:
    XQZrfTriangleIdent m_ident;
    int m_partIndex;
};

/// One group of line sets of identical look.
class XQZrfCombinedLines : public zrf::Object
{
public:
    XQZrfCombinedLines(const XQZrfLineIdent& ident, int partIndex) : m_ident(ident), m_partIndex(partIndex) {}

    void AddLinesPart(const XQZrfVertexArray* vertices, const XQZrfIndexArray* indices,
                      const XQZrfTexCoordArray* textureCoordinates, zrf::Transform* transform,
                      const XQZrfVertexArray* undisplacedVertices = nullptr);
    const XQZrfLineIdent& GetIdentifier() const { return m_ident; }
    int GetPartIndex() const { return m_partIndex; }

    std::vector<zrf::cref<XQZrfVertexArray>> m_vertices;
    /// The undisplaced twins of the vertices (entries may be empty).
    std::vector<zrf::cref<XQZrfVertexArray>> m_undisplacedVertices;
    std::vector<zrf::cref<XQZrfIndexArray>> m_indices;
    std::vector<zrf::cref<XQZrfTexCoordArray>> m_textureCoordinates;
    std::vector<zrf::ref<zrf::Transform>> m_transforms;

private:
    XQZrfLineIdent m_ident;
    int m_partIndex;
};

/// A triangle set that keeps its own transform and is only split.
class XQZrfSplitOnlyTriangleData : public XQRefCountClass
{
public:
    XQZrfSplitOnlyTriangleData(const XQZrfTriangleIdent& ident, int partIndex) : m_ident(ident), m_partIndex(partIndex) {}

    XQZrfTriangleIdent m_ident;
    int m_partIndex;
    zrf::cref<XQZrfVertexArray> m_vertices;
    zrf::cref<XQZrfVertexArray> m_normals;
    zrf::cref<XQZrfVertexArray> m_undisplacedVertices;
    zrf::cref<XQZrfVertexArray> m_undisplacedNormals;
    zrf::cref<XQZrfIndexArray> m_indices;
    zrf::cref<XQZrfTexCoordArray> m_textureCoordinates;
    zrf::ref<zrf::Transform> m_transform;
};

/// A line set that keeps its own transform and is only split.
class XQZrfSplitOnlyLineData : public XQRefCountClass
{
public:
    XQZrfSplitOnlyLineData(const XQZrfLineIdent& ident, int partIndex) : m_ident(ident), m_partIndex(partIndex) {}

    XQZrfLineIdent m_ident;
    int m_partIndex;
    zrf::cref<XQZrfVertexArray> m_vertices;
    zrf::cref<XQZrfVertexArray> m_undisplacedVertices;
    zrf::cref<XQZrfIndexArray> m_indices;
    zrf::cref<XQZrfTexCoordArray> m_textureCoordinates;
    zrf::ref<zrf::Transform> m_transform;
};

/// What is kept of one group across frames: its captured batches and the drawables they gave.
class XQZrfPrimitiveGroupData : public XQRefCountClass
{
public:
    std::vector<std::vector<unsigned int>> m_batches;
    std::vector<zrf::ref<zrf::DrawableGeo>> m_drawables;
};

/// Batch layouts captured on the first frame of an animation and prescribed to the later frames.
class XQZrfPartOptimizerSplitBatches : public XQRefCountClass
{
public:
    using UniqueTrianglesBatches_T = std::map<XQZrfTriangleIdent, zrf::ref<XQZrfPrimitiveGroupData>>;
    using UniqueLinesBatches_T = std::map<XQZrfLineIdent, zrf::ref<XQZrfPrimitiveGroupData>>;
    using UniqueSplitOnlyPartBatches_T = std::map<XQPartID, zrf::ref<XQZrfPrimitiveGroupData>>;

    UniqueTrianglesBatches_T m_triangles;
    UniqueLinesBatches_T m_lines;
    UniqueSplitOnlyPartBatches_T m_splitOnlyTriangles;
    UniqueSplitOnlyPartBatches_T m_splitOnlyLines;
};

/// Joins the triangle and line sets of equal look of one frame's display parts into drawables in global
/// coordinates, splits them into batches of a bounded number of primitives and makes one render part per
/// batch. Sets with their own transform are only split.
class XQZrfPartOptimizer
{
public:
    XQZrfPartOptimizer();
    virtual ~XQZrfPartOptimizer();
    XQZrfPartOptimizer(const XQZrfPartOptimizer&) = delete;
    XQZrfPartOptimizer& operator=(const XQZrfPartOptimizer&) = delete;

    void SetFrameSet(XQFrameSet* frameSet) { m_frameSet = frameSet; }
    XQFrameSet* GetFrameSet() const { return m_frameSet; }
    void SetPrimitivesPerOutputGeo(size_t count) { m_primitivesPerOutputGeo = count; }
    size_t GetPrimitivesPerOutputGeo() const { return m_primitivesPerOutputGeo; }

    /// Empties the collected sets and starts collecting afresh; the batch size and frame set stay. The render
    /// parts produced so far stay drawn until OptimizeParts replaces them with whole new ones.
    void Clear();
    /// Told by a display part whose sets could not all be handed over (out of memory part-way): the sets
    /// collected since Clear lack some of its own, so OptimizeParts keeps the render parts drawn so far.
    void MarkHandOverFailed() { m_handOverFailed = true; }
    /// The undisplaced twins of the vertices (and normals) go with the set when the frame set animates mode shapes
    /// in the vertex program, which blends every vertex from its twin; a set without twins is drawn where it is.
    void AddTrianglesPart(bool splitOnly, int partIndex, const XQPartID& partId, const XQZrfVertexArray* vertices,
                          const XQZrfIndexArray* indices, const XQZrfVertexArray* normals,
                          const XQZrfTexCoordArray* textureCoordinates, zrf::Transform* transform,
                          const XQFrameSetPartAttributes* attributes, bool displacements, bool contourLines,
                          const XQZrfVertexArray* undisplacedVertices = nullptr,
                          const XQZrfVertexArray* undisplacedNormals = nullptr);
    void AddLinesPart(bool splitOnly, int partIndex, const XQPartID& partId, const XQZrfVertexArray* vertices,
                      const XQZrfIndexArray* indices, const XQZrfTexCoordArray* textureCoordinates,
                      zrf::Transform* transform, const XQByteColor& color, int lineWidth, bool hiddenLines,
                      bool highlight, float visualPriority, bool displacements,
                      const XQZrfVertexArray* undisplacedVertices = nullptr);
    /// Turns the collected sets into render parts, which replace the produced ones only when all are made;
    /// batches may be null, and take the batches captured here only then. False, logged at error level, when
    /// memory ran out or a display part's hand-over failed: the render parts produced before stay, and the
    /// batches object is left as it was.
    bool OptimizeParts(XQZrfPartOptimizerSplitBatches* batches);
    void AppendPartsToModel(zrf::ModelBasicList* model) const;
    size_t GetNumProducedParts() const { return m_parts.size(); }
    zrf::Part* GetProducedPart(size_t index) { return m_parts[index].p(); }

    /// Gives the effect the clipping the frame set has active: its shared uniforms with shader programs, else
    /// the fixed-function clip-plane state when the pipeline supports it.
    static void ConfigureEffectWithNeededClipping(XQFrameSet* frameSet, zrf::Effect* effect);
    /// The part ID and FEM model ID of the frame-set part ident at a frame-set index (-1 when out of range).
    int GetPartIdFromFrameSetIndex(int frameSetIndex) const;
    int GetFEMModelIdFromFrameSetIndex(int frameSetIndex) const;

private:
    using DrawableList = std::vector<zrf::ref<zrf::DrawableGeo>>;

    void ProduceParts(XQZrfPartOptimizerSplitBatches* batches, zrf::Collection<zrf::Part>* out);
    void OptimizeLineGroups(XQZrfPartOptimizerSplitBatches::UniqueLinesBatches_T* map, zrf::Collection<zrf::Part>* out);
    void OptimizeTriangleGroups(XQZrfPartOptimizerSplitBatches::UniqueTrianglesBatches_T* map,
                                zrf::Collection<zrf::Part>* out);
    void OptimizeSplitOnlyTriangles(XQZrfPartOptimizerSplitBatches::UniqueSplitOnlyPartBatches_T* map,
                                    zrf::Collection<zrf::Part>* out);
    void OptimizeSplitOnlyLines(XQZrfPartOptimizerSplitBatches::UniqueSplitOnlyPartBatches_T* map,
                                zrf::Collection<zrf::Part>* out);
    zrf::ref<zrf::Part> MakeTrianglesPart(const char* name, const XQZrfTriangleIdent& ident, zrf::DrawableGeo* drawable,
                                          int partIndex, bool artefact, const XQPartID* splitOnlyKey,
                                          zrf::Transform* ownTransform);
    zrf::ref<zrf::Part> MakeLinesPart(const XQZrfLineIdent& ident, zrf::DrawableGeo* drawable, int partIndex,
                                      bool artefact, const XQPartID* splitOnlyKey, zrf::Transform* ownTransform);

    std::map<XQZrfLineIdent, zrf::ref<XQZrfCombinedLines>> m_lineGroups;
    std::map<XQZrfTriangleIdent, zrf::ref<XQZrfCombinedTriangles>> m_triangleGroups;
    std::map<XQPartID, zrf::ref<XQZrfSplitOnlyTriangleData>> m_splitOnlyTriangles;
    std::map<XQPartID, zrf::ref<XQZrfSplitOnlyLineData>> m_splitOnlyLines;
    zrf::Collection<zrf::Part> m_parts;
    XQFrameSet* m_frameSet = nullptr;
    size_t m_primitivesPerOutputGeo = 0;
    bool m_handOverFailed = false;
};

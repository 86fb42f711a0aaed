/*
 * Turns the triangle and line sets of display parts into render parts, joining sets that look
 * alike so that fewer parts are drawn. AddTrianglesPart and AddLinesPart collect the sets, either
 * in a group keyed by look or alone under the part id. OptimizeParts then builds drawables from
 * them, splits these into batches, gives each an effect and replaces the stored parts once all
 * steps are done; AppendPartsToModel passes them on. Batch maps kept by the caller carry the
 * layout, and where possible the drawables, from one run to the next. Clear must come before a new
 * round of sets, or they pile up on the old ones.
 */
#include "LibUnstructDisplay/XQOZrfPartOptimizer.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfTimer.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfDrawableGeoSplitter.h"
#include "LibRender/zrfPrimitiveSetDirect.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibRender/zrfRenderStateCullFace.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibRender/zrfRenderStatePolygonOffset.h"
#include "LibRender/zrfRenderState_FF.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOOutOfMemoryLog.h"
#include "LibUnstructDisplay/XQOZrfEffectFactory.h"
#include "LibUnstructDisplay/XQOZrfPartSourceInfoWriter.h"
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfTransform.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

namespace xqo_part_optimizer {

using Batches = zrf::DrawableGeoSplitter::BatchList;

// Red goes to bits 0 to 7, green to 8 to 15 and blue to 16 to 23: (255, 128, 0) gives 0x0080ff.
// The 64-bit result lets the triangle identity shift a colour up by 32 without losing bits.
uint64_t PackRgb(const XQByteColor& c)
{
    return uint64_t(c.r) | (uint64_t(c.g) << 8) | (uint64_t(c.b) << 16);
}

// Reads the low 24 bits and ignores what lies above, so a whole identity word can be passed in
// without masking it first.
XQByteColor UnpackRgb(uint64_t word)
{
    return XQByteColor(static_cast<unsigned char>(word & 0xff), static_cast<unsigned char>((word >> 8) & 0xff),
                       static_cast<unsigned char>((word >> 16) & 0xff));
}

// The priority fills the low half and the geometry id the high half. The cast drops the fraction,
// so 1.2 and 1.9 both give 1 and do not keep two sets apart. Going through uint32_t stops a
// negative priority from spreading its sign into the geometry half: -1 becomes 0xffffffff in the
// low 32 bits.
uint64_t PackPriorityAndGeometry(float visualPriority, int geometryId)
{
    const int32_t priority = static_cast<int32_t>(visualPriority);
    return uint64_t(static_cast<uint32_t>(priority)) | (uint64_t(static_cast<uint32_t>(geometryId)) << 32);
}

// Orders by the first word and looks at the second only on a tie. The words are compared as signed
// numbers, so one with bit 63 set sorts first; a geometry id of -1 sets that bit in the second
// word and comes before geometry 0 when the first words are equal.
bool LessSigned(uint64_t a0, uint64_t a1, uint64_t b0, uint64_t b1)
{
    const int64_t x0 = static_cast<int64_t>(a0);
    const int64_t y0 = static_cast<int64_t>(b0);
    if (x0 != y0) {
        return x0 < y0;
    }
    return static_cast<int64_t>(a1) < static_cast<int64_t>(b1);
}

zrf::DrawableGeo::RenderMode RenderModeOf(const XQFrameSet* frameSet)
{
    return frameSet && frameSet->GetUseVBOs() ? zrf::DrawableGeo::GPU_BUFFERS : zrf::DrawableGeo::CLIENT_MEMORY;
}

zrf::Logger* OptimizerLogger()
{
    return zrf::LogManager::instance()->logger("orv.zrf.unstruct");
}

// Made at start-up: logging them after running out of memory asks for no more than the log's record.
const zrf::String HAND_OVER_FAILED("XQZrfPartOptimizer::OptimizeParts(): a display part could not hand over its sets; "
                                   "the previous optimised render parts are kept");
const zrf::String OPTIMIZE_OUT_OF_MEMORY("XQZrfPartOptimizer::OptimizeParts(): out of memory; the previous optimised "
                                         "render parts are kept");

// A surface looks closed when its normals nearly cancel out.
bool LooksClosed(const zrf::DrawableGeo& geo)
{
    const XQZrfVertexArray* normals = geo.normalArray();
    // Without normals nothing can be told about the shape, so it counts as open. This test also
    // keeps the division below away from a count of zero.
    if (!normals || normals->size() == 0) {
        return false;
    }
    double sx = 0.0;
    double sy = 0.0;
    double sz = 0.0;
    const zrf::Vector3<float>* n = normals->ptr();
    const size_t count = normals->size();
    for (size_t i = 0; i < count; ++i) {
        sx += n[i].x();
        sy += n[i].y();
        sz += n[i].z();
    }
    sx /= double(count);
    sy /= double(count);
    sz /= double(count);
    // This is the length of the mean normal, in which each vertex weighs the same. Normals of +x
    // and -x average to length 0 and count as closed; a flat sheet of unit normals averages to 1
    // and counts as open; half +x and half +y give about 0.71, which is open as well.
    return std::sqrt(sx * sx + sy * sy + sz * sz) < 0.4;
}

// The transform must not be null; the joining loops test for it before they call. The result
// includes the transforms above this one, so points taken through it are in world coordinates.
zrf::Matrix4<float> WorldMatrixOf(const zrf::Transform* transform)
{
    return zrf::Matrix4<float>(transform->worldTransform());
}

// Overwrites *out, nothing is appended. Column 3 holds the translation, and row 3 is not read, so
// the matrix is taken to be affine: there is no division by a fourth coordinate.
void AppendTransformedPoint(const zrf::Matrix4<float>& m, const zrf::Vector3<float>& v, zrf::Vector3<float>* out)
{
    *out = zrf::Vector3<float>(m.rowCol(0, 0) * v.x() + m.rowCol(0, 1) * v.y() + m.rowCol(0, 2) * v.z() + m.rowCol(0, 3),
                               m.rowCol(1, 0) * v.x() + m.rowCol(1, 1) * v.y() + m.rowCol(1, 2) * v.z() + m.rowCol(1, 3),
                               m.rowCol(2, 0) * v.x() + m.rowCol(2, 1) * v.y() + m.rowCol(2, 2) * v.z() + m.rowCol(2, 3));
}

// Leaves out column 3, since a direction must not move with the object: under a pure translation
// by (10, 0, 0) the normal (0, 0, 1) stays (0, 0, 1), where the point version would give (10, 0,
// 1).
void AppendTransformedVector(const zrf::Matrix4<float>& m, const zrf::Vector3<float>& v, zrf::Vector3<float>* out)
{
    *out = zrf::Vector3<float>(m.rowCol(0, 0) * v.x() + m.rowCol(0, 1) * v.y() + m.rowCol(0, 2) * v.z(),
                               m.rowCol(1, 0) * v.x() + m.rowCol(1, 1) * v.y() + m.rowCol(1, 2) * v.z(),
                               m.rowCol(2, 0) * v.x() + m.rowCol(2, 1) * v.y() + m.rowCol(2, 2) * v.z());
}

// Copies a set's points (or direction vectors) into the joined array from position base on, through the set's
// world matrix when it has one.
void JoinArray(const zrf::Matrix4<float>* m, bool points, const XQZrfVertexArray& src, XQZrfVertexArray* dst, size_t base)
{
    // The target must already have at least base + n elements; nothing is resized here. With base
    // 4 and 3 points, elements 4, 5 and 6 are written.
    const size_t n = src.size();
    if (!m) {
        std::copy(src.ptr(), src.ptr() + n, dst->ptr() + base);
        return;
    }
    for (size_t i = 0; i < n; ++i) {
        if (points) {
            AppendTransformedPoint(*m, src[i], &(*dst)[base + i]);
        } else {
            AppendTransformedVector(*m, src[i], &(*dst)[base + i]);
        }
    }
}

// The undisplaced twin of a set's array, or the array itself when the set brings none that fits.
const XQZrfVertexArray& TwinOf(const zrf::cref<XQZrfVertexArray>& twin, const XQZrfVertexArray& own)
{
    // Falling back to the set's own array fills its range of the joined twin array with the
    // current points. Sets with and without a twin can so share one drawable, and the positions of
    // the sets after them stay right.
    return twin.notNull() && twin->size() == own.size() ? *twin : own;
}

// Whether the drawables must carry undisplaced twins: the frame set animates mode shapes in the vertex program.
bool ModeShapeTwins(const XQFrameSet* frameSet)
{
    return frameSet && frameSet->GetShaderBasedModeShapeAnimationActive();
}

// Runs the splitter the way the map asks: prescribed when it holds the key, capturing into a new entry
// when capturing, else a free split. Without a map the source is returned alone unless splitAlways.
template <class Map, class Key>
std::vector<zrf::ref<zrf::DrawableGeo>> SplitDrawable(zrf::DrawableGeo* source, Map* map, const Key& key, bool capture,
                                                      size_t primitivesPerGeo, bool splitWithoutMap, const char* prefix)
{
    std::vector<zrf::ref<zrf::DrawableGeo>> out;
    zrf::Logger* logger = OptimizerLogger();
    // With neither a map nor a batch size there is nothing to split by, so the source itself is
    // the result. A map lets the call go on even with a batch size of 0, because prescribed
    // batches bring their own layout.
    if (!map && !(splitWithoutMap && primitivesPerGeo > 0)) {
        out.emplace_back(source);
        return out;
    }
    zrf::DrawableGeoSplitter splitter;
    zrf::ref<XQZrfPrimitiveGroupData> captured;
    const char* what = "split";
    // The default iterator only gives found its type when there is no map; the test of map below
    // comes first, so it is not compared then.
    auto found = map ? map->find(key) : typename Map::iterator();
    if (map && found != map->end()) {
        splitter.splitUsingPrescribedBatches(*source, found->second->m_batches);
        what = "splitUsingPrescribedBatches";
    } else if (map && capture) {
        // Stays null in the other branches, which is how the code after the loop knows whether an
        // entry was captured. The batch size is at least 1, even for a source without faces.
        captured = new XQZrfPrimitiveGroupData;
        // Without a batch size the whole source is one batch.
        const size_t batchSize = primitivesPerGeo > 0 ? primitivesPerGeo : std::max<size_t>(source->faceCount(), 1);
        captured->m_batches = splitter.splitAndCaptureBatches(*source, batchSize);
        (*map)[key] = captured;
        what = "splitAndCaptureBatches";
    } else if (primitivesPerGeo > 0) {
        // Reached when a map was filled by an earlier run but has no entry for this key, such as a
        // look that appears later, or when there is no map and splitWithoutMap is set. The map is
        // left as it is.
        splitter.split(*source, primitivesPerGeo, nullptr);
    } else {
        // A map without this key, no capturing and no batch size: the source stays whole.
        out.emplace_back(source);
        return out;
    }
    for (size_t i = 0; i < splitter.geoCount(); ++i) {
        zrf::DrawableGeo* geo = splitter.geo(i);
        geo->setRenderMode(source->renderMode());
        out.emplace_back(geo);
    }
    if (captured.notNull()) {
        // The map already refers to this entry, so filling it here completes what the map holds.
        // ReuseDrawables returns these drawables in a later run; an entry without them would make
        // the part vanish there.
        captured->m_drawables = out;
    }
    // A null prefix turns the log line off, an empty one does not: joined lines pass null, joined
    // triangles an empty string.
    if (prefix) {
        ZRF_LOG_DEBUG(logger, zrf::String("%1%2: GeoCount: %3").arg(prefix).arg(what).arg(static_cast<unsigned long>(out.size())));
    }
    return out;
}

// The drawables stored for the key when a map holds it and the look cannot change between frames.
template <class Map, class Key>
bool ReuseDrawables(Map* map, const Key& key, bool fringes, bool displacements, const char* prefix,
                    std::vector<zrf::ref<zrf::DrawableGeo>>* out)
{
    // Fringes and displacements mean that texture coordinates or points can differ from frame to
    // frame, so the stored drawables would show old values. Such sets are built anew and take only
    // the batch layout from the map, through SplitDrawable.
    if (!map || fringes || displacements) {
        return false;
    }
    auto found = map->find(key);
    if (found == map->end()) {
        return false;
    }
    *out = found->second->m_drawables;
    ZRF_LOG_DEBUG(OptimizerLogger(), zrf::String("%1split: Just reusing drawableGeos: GeoCount: %2")
                                         .arg(prefix)
                                         .arg(static_cast<unsigned long>(out->size())));
    return true;
}

} // namespace xqo_part_optimizer

using namespace xqo_part_optimizer;

// ---- Identities ----

XQZrfTriangleIdent::XQZrfTriangleIdent(int geometryId, const XQByteColor& front, const XQByteColor& back,
                                       unsigned char alpha, bool polygonOffset, bool zBufferOnly, bool highlight,
                                       bool lighting, float visualPriority, bool fringes, bool displacements,
                                       bool smooth)
{
    // Front colour in bits 0 to 23, alpha in 24 to 31, back colour in 32 to 55, flags from 56 to
    // 62. Opaque red on both sides with lighting alone gives 0x080000ffff0000ff. Bit 63 stays
    // clear, so this word is not negative in LessSigned. Two sets are joined when both words are
    // equal, so a property that must keep sets apart has to have bits of its own here.
    m_word0 = PackRgb(front) | (uint64_t(alpha) << 24) | (PackRgb(back) << 32) | (uint64_t(polygonOffset) << 56) |
              (uint64_t(zBufferOnly) << 57) | (uint64_t(highlight) << 58) | (uint64_t(lighting) << 59) |
              (uint64_t(fringes) << 60) | (uint64_t(displacements) << 61) | (uint64_t(smooth) << 62);
    m_word1 = PackPriorityAndGeometry(visualPriority, geometryId);
}

XQByteColor XQZrfTriangleIdent::GetFrontColor() const { return UnpackRgb(m_word0); }
// After the shift the flags start at bit 24, just above what UnpackRgb reads, so they do not
// disturb the colour.
XQByteColor XQZrfTriangleIdent::GetBackColor() const { return UnpackRgb(m_word0 >> 32); }

bool XQZrfTriangleIdent::operator<(const XQZrfTriangleIdent& o) const
{
    return LessSigned(m_word0, m_word1, o.m_word0, o.m_word1);
}

XQZrfLineIdent::XQZrfLineIdent(int geometryId, const XQByteColor& color, int lineWidth, bool hiddenLines,
                               bool highlight, bool fringes, float visualPriority, bool displacements)
{
    // The width has 8 bits, 24 to 31, and must not run over them: 300 shifted by 24 would set bit
    // 32, the hidden-lines flag. It is stored as 255 instead, and a negative width as 0.
    const int width = lineWidth < 0 ? 0 : (lineWidth > 255 ? 255 : lineWidth);
    m_word0 = PackRgb(color) | (uint64_t(width) << 24) | (uint64_t(hiddenLines) << 32) | (uint64_t(highlight) << 36) |
              (uint64_t(fringes) << 37) | (uint64_t(displacements) << 38);
    m_word1 = PackPriorityAndGeometry(visualPriority, geometryId);
}

XQByteColor XQZrfLineIdent::GetColor() const { return UnpackRgb(m_word0); }

bool XQZrfLineIdent::operator<(const XQZrfLineIdent& o) const
{
    return LessSigned(m_word0, m_word1, o.m_word0, o.m_word1);
}

void XQZrfCombinedTriangles::AddTrianglesPart(const XQZrfVertexArray* vertices, const XQZrfIndexArray* indices,
                                              const XQZrfVertexArray* normals,
                                              const XQZrfTexCoordArray* textureCoordinates, zrf::Transform* transform,
                                              const XQZrfVertexArray* undisplacedVertices,
                                              const XQZrfVertexArray* undisplacedNormals)
{
    // The lists run in parallel: position s stands for the same set in each of them. A missing
    // array is therefore pushed as null and not left out, or later sets would be paired with the
    // wrong normals or transform.
    m_vertices.emplace_back(vertices);
    m_indices.emplace_back(indices);
    m_normals.emplace_back(normals);
    m_undisplacedVertices.emplace_back(undisplacedVertices);
    m_undisplacedNormals.emplace_back(undisplacedNormals);
    m_textureCoordinates.emplace_back(textureCoordinates);
    m_transforms.emplace_back(transform);
}

void XQZrfCombinedLines::AddLinesPart(const XQZrfVertexArray* vertices, const XQZrfIndexArray* indices,
                                      const XQZrfTexCoordArray* textureCoordinates, zrf::Transform* transform,
                                      const XQZrfVertexArray* undisplacedVertices)
{
    // Parallel lists as for triangles, without normals. One entry goes into each list per call,
    // null included.
    m_vertices.emplace_back(vertices);
    m_undisplacedVertices.emplace_back(undisplacedVertices);
    m_indices.emplace_back(indices);
    m_textureCoordinates.emplace_back(textureCoordinates);
    m_transforms.emplace_back(transform);
}

// ---- Optimizer ----

XQZrfPartOptimizer::XQZrfPartOptimizer() = default;
XQZrfPartOptimizer::~XQZrfPartOptimizer() = default;

// Drops the collected sets and the hand-over flag, which would otherwise make OptimizeParts go on
// returning false. The finished parts in m_parts are kept, so the previous result can still be
// appended to a model until a new run succeeds.
void XQZrfPartOptimizer::Clear()
{
    m_lineGroups.clear();
    m_triangleGroups.clear();
    m_splitOnlyTriangles.clear();
    m_splitOnlyLines.clear();
    m_handOverFailed = false;
}

// Boils the attributes down to an identity and files the set under it, or under its part id when
// splitOnly is set. What is not in the identity cannot influence the effect of a joined part
// later, because MakeTrianglesPart sees the identity and no attributes.
void XQZrfPartOptimizer::AddTrianglesPart(bool splitOnly, int partIndex, const XQPartID& partId,
                                          const XQZrfVertexArray* vertices, const XQZrfIndexArray* indices,
                                          const XQZrfVertexArray* normals,
                                          const XQZrfTexCoordArray* textureCoordinates, zrf::Transform* transform,
                                          const XQFrameSetPartAttributes* attributes, bool displacements,
                                          bool contourLines, const XQZrfVertexArray* undisplacedVertices,
                                          const XQZrfVertexArray* undisplacedNormals)
{
    ZRF_ASSERT_RETURN(attributes);
    const XQPartAttributes& part = attributes->GetPartAttributes();
    const XQPartMaterial& material = attributes->GetMaterial();
    const XQScalarAttributes& scalar = attributes->GetScalarAttributes();

    XQByteColor front(material.GetColor());
    XQByteColor back = material.GetDifferentFrontAndBack() ? XQByteColor(material.GetBackColor()) : front;
    // Where a result colours the part, the material colour gives way to the colour for undefined
    // values. Parts of different materials then get the same identity and can be joined: a red and
    // a blue part that both show fringes end up in one group if the rest agrees.
    if (scalar.GetFringes() && m_frameSet && m_frameSet->GetGenerator() &&
        m_frameSet->GetGenerator()->GetEffectiveFringesResultID(attributes->GetFrameSetPartIdent()) != XQ_NO_RESULT_ID) {
        front = scalar.GetAllUndefinedColor();
        back = front;
    }
    const bool hiddenLines = part.GetDrawStyle() == XQ_DRAWSTYLE_HIDDEN_LINES;
    // Alpha counts only for parts drawn transparent; otherwise it is 255, so a leftover material
    // alpha of 128 does not split two opaque parts into separate groups. Hidden-line faces are
    // always opaque.
    const unsigned char alpha = hiddenLines ? 255 : (part.GetTransparent() ? material.GetAlpha() : 255);
    // Each of these cases draws lines in the plane of the faces. The offset moves the faces in
    // depth, so that the two do not compete for the same pixels.
    const bool polygonOffset =
        part.GetForcePolygonOffset() || part.GetMesh() || part.GetOutlineMesh() || contourLines || hiddenLines;
    // Asks for texture coordinates as well as the attribute, because without them there is nothing
    // to look up in the legend. Such a set is drawn in its plain colours, which may already be the
    // colour for undefined values from above.
    const bool fringes = textureCoordinates && scalar.GetFringes();
    const XQZrfTriangleIdent ident(partId.GetGeometryID(), front, back, alpha, polygonOffset, hiddenLines,
                                   part.GetHighlight(), part.GetLighting(), part.GetVisualPriority(), fringes,
                                   displacements, part.GetSmooth());
    if (splitOnly) {
        zrf::ref<XQZrfSplitOnlyTriangleData> data = new XQZrfSplitOnlyTriangleData(ident, partIndex);
        data->m_vertices = vertices;
        data->m_normals = normals;
        data->m_undisplacedVertices = undisplacedVertices;
        data->m_undisplacedNormals = undisplacedNormals;
        data->m_indices = indices;
        data->m_textureCoordinates = textureCoordinates;
        data->m_transform = transform;
        // Keyed by part id, so a second set with the same id replaces the first instead of joining
        // it.
        m_splitOnlyTriangles[partId] = data;
        return;
    }
    // A reference into the map: a new identity starts as a null entry that is filled in place. The
    // part index of the first set becomes that of the whole group, and the ids written into the
    // render parts come from it.
    zrf::ref<XQZrfCombinedTriangles>& group = m_triangleGroups[ident];
    if (group.isNull()) {
        group = new XQZrfCombinedTriangles(ident, partIndex);
    }
    group->AddTrianglesPart(vertices, indices, normals, textureCoordinates, transform, undisplacedVertices,
                            undisplacedNormals);
}

void XQZrfPartOptimizer::AddLinesPart(bool splitOnly, int partIndex, const XQPartID& partId,
                                      const XQZrfVertexArray* vertices, const XQZrfIndexArray* indices,
                                      const XQZrfTexCoordArray* textureCoordinates, zrf::Transform* transform,
                                      const XQByteColor& color, int lineWidth, bool hiddenLines, bool highlight,
                                      float visualPriority, bool displacements,
                                      const XQZrfVertexArray* undisplacedVertices)
{
    // A line set counts as fringed as soon as it brings texture coordinates. Its colour stays in
    // the identity even then, so fringed line sets of different colours are not joined.
    const XQZrfLineIdent ident(partId.GetGeometryID(), color, lineWidth, hiddenLines, highlight,
                               textureCoordinates != nullptr, visualPriority, displacements);
    if (splitOnly) {
        zrf::ref<XQZrfSplitOnlyLineData> data = new XQZrfSplitOnlyLineData(ident, partIndex);
        data->m_vertices = vertices;
        data->m_undisplacedVertices = undisplacedVertices;
        data->m_indices = indices;
        data->m_textureCoordinates = textureCoordinates;
        data->m_transform = transform;
        // As for triangles, a later set with the same part id takes the place of the earlier one.
        m_splitOnlyLines[partId] = data;
        return;
    }
    // The first set creates the group and lends it its part index; later sets with an equal
    // identity are appended.
    zrf::ref<XQZrfCombinedLines>& group = m_lineGroups[ident];
    if (group.isNull()) {
        group = new XQZrfCombinedLines(ident, partIndex);
    }
    group->AddLinesPart(vertices, indices, textureCoordinates, transform, undisplacedVertices);
}

// Returns false, with m_parts untouched, when a set could not be handed over or memory runs out.
// Other exceptions than bad_alloc pass through to the caller.
bool XQZrfPartOptimizer::OptimizeParts(XQZrfPartOptimizerSplitBatches* batches)
{
    zrf::Timer timer;
    // Checked before any work: with a set missing, the new parts would show an incomplete frame,
    // and an incomplete layout could be captured into the batch maps.
    if (m_handOverFailed) {
        XQOutOfMemoryLog::Error(OptimizerLogger, xqo_part_optimizer::HAND_OVER_FAILED);
        return false;
    }
    // Made aside and taken whole: a frame draws its previous batches or its new ones, never a part of them.
    try {
        zrf::Collection<zrf::Part> produced;
        ProduceParts(batches, &produced);
        ZRF_LOG_INFO(OptimizerLogger(), zrf::String("XQZrfPartOptimizer::OptimizeParts() Time: %1").arg(timer.time()));
        // Comes last in the block, so a failed allocation above, even in the log line, leaves
        // m_parts as it was. The old parts move into the local collection and are let go with it.
        std::swap(m_parts, produced);
    } catch (std::bad_alloc const&) {
        XQOutOfMemoryLog::Error(OptimizerLogger, xqo_part_optimizer::OPTIMIZE_OUT_OF_MEMORY);
        return false;
    }
    return true;
}

namespace xqo_part_optimizer {

// The map a step captures into: a fresh one when it captures (the given map is empty), so that the given map
// gets the batches only once every step is done, and never a layout cut short; else the given map itself.
template <class Map>
Map* CaptureTarget(Map* given, Map* fresh)
{
    // A null map stays null, which the steps read as no capturing. A map that already has entries
    // is handed on and only looked up, since the steps capture only into a map that is empty when
    // they start.
    return given && given->empty() ? fresh : given;
}

template <class Map>
void TakeCaptured(Map* given, Map* fresh)
{
    // Gives the same answer as the test in CaptureTarget: when the given map was empty, the step
    // wrote to the fresh one and left the given one alone. If nothing was captured, both are empty
    // and the next run tries again.
    if (given && given->empty()) {
        given->swap(*fresh);
    }
}

} // namespace xqo_part_optimizer

// Runs the four steps into one collection, lines first. Each map is judged by itself, so in one
// run the triangles can follow a known layout while the lines, absent until now, capture theirs.
void XQZrfPartOptimizer::ProduceParts(XQZrfPartOptimizerSplitBatches* batches, zrf::Collection<zrf::Part>* out)
{
    XQZrfPartOptimizerSplitBatches::UniqueLinesBatches_T lines;
    XQZrfPartOptimizerSplitBatches::UniqueTrianglesBatches_T triangles;
    XQZrfPartOptimizerSplitBatches::UniqueSplitOnlyPartBatches_T splitOnlyTriangles;
    XQZrfPartOptimizerSplitBatches::UniqueSplitOnlyPartBatches_T splitOnlyLines;
    auto* givenLines = batches ? &batches->m_lines : nullptr;
    auto* givenTriangles = batches ? &batches->m_triangles : nullptr;
    auto* givenSplitOnlyTriangles = batches ? &batches->m_splitOnlyTriangles : nullptr;
    auto* givenSplitOnlyLines = batches ? &batches->m_splitOnlyLines : nullptr;
    OptimizeLineGroups(CaptureTarget(givenLines, &lines), out);
    OptimizeTriangleGroups(CaptureTarget(givenTriangles, &triangles), out);
    OptimizeSplitOnlyTriangles(CaptureTarget(givenSplitOnlyTriangles, &splitOnlyTriangles), out);
    OptimizeSplitOnlyLines(CaptureTarget(givenSplitOnlyLines, &splitOnlyLines), out);
    // Taken over only after all four steps. If the third one runs out of memory, the exception
    // skips these lines, and the layouts captured by the first two are dropped with the local
    // maps.
    TakeCaptured(givenLines, &lines);
    TakeCaptured(givenTriangles, &triangles);
    TakeCaptured(givenSplitOnlyTriangles, &splitOnlyTriangles);
    TakeCaptured(givenSplitOnlyLines, &splitOnlyLines);
}

void XQZrfPartOptimizer::AppendPartsToModel(zrf::ModelBasicList* model) const
{
    ZRF_ASSERT_RETURN(model);
    for (size_t i = 0; i < m_parts.size(); ++i) {
        // Passes on the stored parts themselves. The cast is needed because this method is const
        // and sees them as const, while the model takes parts it may change.
        model->addPart(const_cast<zrf::Part*>(m_parts[i].p()));
    }
}

void XQZrfPartOptimizer::OptimizeTriangleGroups(XQZrfPartOptimizerSplitBatches::UniqueTrianglesBatches_T* map,
                                                zrf::Collection<zrf::Part>* out)
{
    // Decided once before the loop. The first captured group puts an entry into the map, so a test
    // inside the loop would stop capturing at the second group.
    const bool capture = map && map->empty();
    for (auto& entry : m_triangleGroups) {
        const XQZrfTriangleIdent& ident = entry.first;
        const XQZrfCombinedTriangles& group = *entry.second;
        DrawableList drawables;
        if (!ReuseDrawables(map, ident, ident.GetFringes(), ident.GetDisplacements(), "", &drawables)) {
            size_t vertexCount = 0;
            size_t indexCount = 0;
            for (size_t s = 0; s < group.m_vertices.size(); ++s) {
                vertexCount += group.m_vertices[s].notNull() ? group.m_vertices[s]->size() : 0;
                // Counts whole triangles only: 8 indices count as 6. The copying loop below rounds
                // the same way.
                indexCount += group.m_indices[s].notNull() ? group.m_indices[s]->size() / 3 * 3 : 0;
            }
            // A group without points or triangles gives no render part and leaves no entry in the
            // map.
            if (vertexCount == 0 || indexCount == 0) {
                continue;
            }
            // The first set decides for the group whether normals and texture coordinates are
            // joined. For later sets the copy below takes place only if their array is there and
            // has one entry per point.
            const bool hasNormals = !group.m_normals.empty() && group.m_normals[0].notNull();
            const bool hasTexCoords = !group.m_textureCoordinates.empty() && group.m_textureCoordinates[0].notNull();
            const bool twins = ModeShapeTwins(m_frameSet);
            // Allocated at full size up front, because the sets are written by position. Twins are
            // allocated only when the frame set animates mode shapes in the vertex program.
            zrf::ref<XQZrfVertexArray> vertices = new XQZrfVertexArray(vertexCount);
            zrf::ref<XQZrfVertexArray> normals = hasNormals ? new XQZrfVertexArray(vertexCount) : new XQZrfVertexArray;
            zrf::ref<XQZrfVertexArray> twinVertices = twins ? new XQZrfVertexArray(vertexCount) : nullptr;
            zrf::ref<XQZrfVertexArray> twinNormals = twins && hasNormals ? new XQZrfVertexArray(vertexCount) : nullptr;
            zrf::ref<XQZrfTexCoordArray> texCoords =
                hasTexCoords ? new XQZrfTexCoordArray(vertexCount) : new XQZrfTexCoordArray;
            zrf::ref<XQZrfIndexArray> indices = new XQZrfIndexArray(indexCount);
            size_t vertexBase = 0;
            size_t indexPos = 0;
            for (size_t s = 0; s < group.m_vertices.size(); ++s) {
                if (group.m_vertices[s].isNull()) {
                    continue;
                }
                const XQZrfVertexArray& src = *group.m_vertices[s];
                const size_t n = src.size();
                const XQZrfVertexArray* srcNormals = hasNormals ? group.m_normals[s].p() : nullptr;
                const bool normalsFit = srcNormals && srcNormals->size() == n;
                const bool transformed = group.m_transforms[s].notNull();
                // Joined sets share one drawable and cannot keep their own transforms, so the
                // world matrix is worked into the points here. That is why MakeTrianglesPart gets
                // no transform for them. A null matrix pointer selects the plain copy in
                // JoinArray.
                const zrf::Matrix4<float> m = transformed ? WorldMatrixOf(group.m_transforms[s].p()) : zrf::Matrix4<float>();
                const zrf::Matrix4<float>* matrix = transformed ? &m : nullptr;
                JoinArray(matrix, true, src, vertices.p(), vertexBase);
                if (normalsFit) {
                    JoinArray(matrix, false, *srcNormals, normals.p(), vertexBase);
                }
                if (twins) {
                    // Twins go through the same matrix as the points; otherwise the two positions
                    // of a vertex would lie in different coordinate systems and the animation
                    // between them would be wrong.
                    JoinArray(matrix, true, TwinOf(group.m_undisplacedVertices[s], src), twinVertices.p(), vertexBase);
                }
                if (twins && normalsFit) {
                    JoinArray(matrix, false, TwinOf(group.m_undisplacedNormals[s], *srcNormals), twinNormals.p(), vertexBase);
                }
                const XQZrfTexCoordArray* srcTex = hasTexCoords ? group.m_textureCoordinates[s].p() : nullptr;
                if (srcTex && srcTex->size() == n) {
                    std::copy(srcTex->ptr(), srcTex->ptr() + n, texCoords->ptr() + vertexBase);
                }
                if (group.m_indices[s].notNull()) {
                    const XQZrfIndexArray& idx = *group.m_indices[s];
                    const size_t count = idx.size() / 3 * 3;
                    // Indices count from the start of their own set and are moved to where its
                    // points begin in the joined array: after a first set of 4 points, index 2 of
                    // the second set becomes 6.
                    const unsigned int base = static_cast<unsigned int>(vertexBase);
                    for (size_t i = 0; i < count; ++i) {
                        (*indices)[indexPos++] = idx[i] + base;
                    }
                }
                // Moves on by the points copied, even for a set without indices, since its points
                // take up room in the joined arrays all the same.
                vertexBase += n;
            }
            zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
            geo->setVertexArray(vertices.p());
            // An empty array stands for absent normals here, so it is not given to the drawable;
            // the same goes for texture coordinates below.
            if (normals->size() > 0) {
                geo->setNormalArray(normals.p());
            }
            if (texCoords->size() > 0) {
                geo->setTextureCoordArray(texCoords.p());
            }
            geo->addPrimitiveSet(new zrf::PrimitiveSetIndexedUInt(zrf::PT_TRIANGLES, indices.p()));
            geo->setRenderMode(RenderModeOf(m_frameSet));
            // Set before the split, so that the splitter works on a drawable that already has its
            // twins.
            if (twins) {
                XQPart::SetModeShapeAttributes(geo.p(), twinVertices.p(), twinNormals.p());
            }
            // With false, joined triangles stay in one drawable when no map is given, whatever the
            // batch size.
            drawables = SplitDrawable(geo.p(), map, ident, capture, m_primitivesPerOutputGeo, false, "");
        }
        // With two or more drawables, each shows just a piece of the group and its render part is
        // marked as such. A single drawable is the whole group and gets no mark.
        const bool artefact = drawables.size() >= 2;
        for (const zrf::ref<zrf::DrawableGeo>& geo : drawables) {
            zrf::ref<zrf::Part> part =
                MakeTrianglesPart("OptimizedTrianglesPart", ident, geo.p(), group.GetPartIndex(), artefact, nullptr, nullptr);
            if (part.notNull()) {
                out->push_back(part.p());
            }
        }
    }
}

// Joins line sets without keeping their indices: one point is written per index, so 100 points
// with 180 indices become 180 points that are drawn in pairs. No index has to be moved when sets
// are joined. Joined lines are built anew in each run; the map gives them their batch layout but
// no stored drawables.
void XQZrfPartOptimizer::OptimizeLineGroups(XQZrfPartOptimizerSplitBatches::UniqueLinesBatches_T* map,
                                            zrf::Collection<zrf::Part>* out)
{
    const bool capture = map && map->empty();
    for (auto& entry : m_lineGroups) {
        const XQZrfLineIdent& ident = entry.first;
        const XQZrfCombinedLines& group = *entry.second;
        size_t expanded = 0;
        for (size_t s = 0; s < group.m_vertices.size(); ++s) {
            // The same condition as in the copying loop below, so the points allocated and the
            // points written agree.
            if (group.m_vertices[s].notNull() && group.m_indices[s].notNull()) {
                expanded += group.m_indices[s]->size();
            }
        }
        size_t vertexCount = 0;
        for (size_t s = 0; s < group.m_vertices.size(); ++s) {
            vertexCount += group.m_vertices[s].notNull() ? group.m_vertices[s]->size() : 0;
        }
        if (vertexCount == 0 || expanded == 0) {
            continue;
        }
        const bool hasTexCoords = !group.m_textureCoordinates.empty() && group.m_textureCoordinates[0].notNull();
        const bool twins = ModeShapeTwins(m_frameSet);
        zrf::ref<XQZrfVertexArray> vertices = new XQZrfVertexArray(expanded);
        zrf::ref<XQZrfVertexArray> twinVertices = twins ? new XQZrfVertexArray(expanded) : nullptr;
        zrf::ref<XQZrfTexCoordArray> texCoords = hasTexCoords ? new XQZrfTexCoordArray(expanded) : new XQZrfTexCoordArray;
        size_t pos = 0;
        for (size_t s = 0; s < group.m_vertices.size(); ++s) {
            if (group.m_vertices[s].isNull() || group.m_indices[s].isNull()) {
                continue;
            }
            const XQZrfVertexArray& src = *group.m_vertices[s];
            const XQZrfVertexArray& twin = TwinOf(group.m_undisplacedVertices[s], src);
            const XQZrfIndexArray& idx = *group.m_indices[s];
            const XQZrfTexCoordArray* srcTex = hasTexCoords ? group.m_textureCoordinates[s].p() : nullptr;
            const bool texFits = srcTex && srcTex->size() == src.size();
            const bool transformed = group.m_transforms[s].notNull();
            const zrf::Matrix4<float> m = transformed ? WorldMatrixOf(group.m_transforms[s].p()) : zrf::Matrix4<float>();
            // Serves current and undisplaced points alike, so both end up in world coordinates
            // when the set has a transform. Its parameter out hides the method's collection of the
            // same name inside the lambda.
            auto put = [&](const zrf::Vector3<float>& point, zrf::Vector3<float>* out) {
                if (transformed) {
                    AppendTransformedPoint(m, point, out);
                } else {
                    *out = point;
                }
            };
            for (size_t i = 0; i < idx.size(); ++i) {
                const unsigned int v = idx[i] < src.size() ? idx[i] : 0;
                put(src[v], &(*vertices)[pos]);
                if (twins) {
                    put(twin[v], &(*twinVertices)[pos]);
                }
                if (texFits) {
                    (*texCoords)[pos] = (*srcTex)[v];
                }
                // Moves on once per index, also when twins or texture coordinates are left out, so
                // that the arrays stay in step.
                ++pos;
            }
        }
        zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
        geo->setVertexArray(vertices.p());
        if (texCoords->size() > 0) {
            geo->setTextureCoordArray(texCoords.p());
        }
        // The points already stand in drawing order, so no index array is needed: points 0 and 1
        // make the first line, 2 and 3 the second.
        zrf::ref<zrf::PrimitiveSetDirect> lines = new zrf::PrimitiveSetDirect(zrf::PT_LINES);
        lines->setIndexCount(expanded);
        geo->addPrimitiveSet(lines.p());
        geo->setRenderMode(RenderModeOf(m_frameSet));
        if (twins) {
            XQPart::SetModeShapeAttributes(geo.p(), twinVertices.p(), nullptr);
        }
        const DrawableList drawables = SplitDrawable(geo.p(), map, ident, capture, m_primitivesPerOutputGeo, false, nullptr);
        const bool artefact = drawables.size() >= 2;
        for (const zrf::ref<zrf::DrawableGeo>& d : drawables) {
            zrf::ref<zrf::Part> part = MakeLinesPart(ident, d.p(), group.GetPartIndex(), artefact, nullptr, nullptr);
            if (part.notNull()) {
                out->push_back(part.p());
            }
        }
    }
}

// Makes drawables from single sets without joining them. The arrays are used as they came, in the
// set's own coordinates, and the transform goes to the render part instead of into the points. The
// map is keyed by part id, so a stored drawable is found again even when the part's colour has
// changed; the effect is made anew from the current identity in either case.
void XQZrfPartOptimizer::OptimizeSplitOnlyTriangles(XQZrfPartOptimizerSplitBatches::UniqueSplitOnlyPartBatches_T* map,
                                                    zrf::Collection<zrf::Part>* out)
{
    const bool capture = map && map->empty();
    for (auto& entry : m_splitOnlyTriangles) {
        const XQZrfSplitOnlyTriangleData& data = *entry.second;
        const XQZrfTriangleIdent& ident = data.m_ident;
        DrawableList drawables;
        if (!ReuseDrawables(map, entry.first, ident.GetFringes(), ident.GetDisplacements(), "onlySplit: ", &drawables)) {
            // Checked only when drawables have to be built. A part without points or indices gives
            // no render part and no map entry.
            if (data.m_vertices.isNull() || data.m_vertices->size() == 0 || data.m_indices.isNull() ||
                data.m_indices->size() == 0) {
                continue;
            }
            zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
            geo->setVertexArray(data.m_vertices.p());
            geo->setNormalArray(data.m_normals.p());
            geo->setTextureCoordArray(data.m_textureCoordinates.p());
            geo->addPrimitiveSet(new zrf::PrimitiveSetIndexedUInt(zrf::PT_TRIANGLES, data.m_indices.p()));
            geo->setRenderMode(RenderModeOf(m_frameSet));
            if (ModeShapeTwins(m_frameSet)) {
                XQPart::SetModeShapeAttributes(geo.p(), data.m_undisplacedVertices.p(), data.m_undisplacedNormals.p());
            }
            // Passes true, unlike the other three steps: these triangles are split by the batch
            // size even when there is no map.
            drawables = SplitDrawable(geo.p(), map, entry.first, capture, m_primitivesPerOutputGeo, true, "onlySplit: ");
        }
        const bool artefact = drawables.size() >= 2;
        for (const zrf::ref<zrf::DrawableGeo>& d : drawables) {
            // The part id tells MakeTrianglesPart that this is a split-only part, which affects
            // its legend and its transform. The pieces of one set all get the same transform
            // object.
            zrf::ref<zrf::Part> part = MakeTrianglesPart("OptimizedOnlySplitTrianglesPart", ident, d.p(), data.m_partIndex,
                                                         artefact, &entry.first, data.m_transform.p());
            if (part.notNull()) {
                out->push_back(part.p());
            }
        }
    }
}

// Treats single line sets as the step above treats triangles, with stored drawables reused where
// the look allows it. The lines keep their index array here, since no other set is joined to them.
void XQZrfPartOptimizer::OptimizeSplitOnlyLines(XQZrfPartOptimizerSplitBatches::UniqueSplitOnlyPartBatches_T* map,
                                                zrf::Collection<zrf::Part>* out)
{
    const bool capture = map && map->empty();
    for (auto& entry : m_splitOnlyLines) {
        const XQZrfSplitOnlyLineData& data = *entry.second;
        const XQZrfLineIdent& ident = data.m_ident;
        DrawableList drawables;
        if (!ReuseDrawables(map, entry.first, ident.GetFringes(), ident.GetDisplacements(), "onlySplitLines: ",
                            &drawables)) {
            if (data.m_vertices.isNull() || data.m_vertices->size() == 0 || data.m_indices.isNull() ||
                data.m_indices->size() == 0) {
                continue;
            }
            zrf::ref<zrf::DrawableGeo> geo = new zrf::DrawableGeo;
            geo->setVertexArray(data.m_vertices.p());
            geo->setTextureCoordArray(data.m_textureCoordinates.p());
            geo->addPrimitiveSet(new zrf::PrimitiveSetIndexedUInt(zrf::PT_LINES, data.m_indices.p()));
            geo->setRenderMode(RenderModeOf(m_frameSet));
            if (ModeShapeTwins(m_frameSet)) {
                XQPart::SetModeShapeAttributes(geo.p(), data.m_undisplacedVertices.p(), nullptr);
            }
            // Passes false, so without a map the lines stay in one drawable whatever the batch
            // size.
            drawables =
                SplitDrawable(geo.p(), map, entry.first, capture, m_primitivesPerOutputGeo, false, "onlySplitLines: ");
        }
        const bool artefact = drawables.size() >= 2;
        for (const zrf::ref<zrf::DrawableGeo>& d : drawables) {
            zrf::ref<zrf::Part> part =
                MakeLinesPart(ident, d.p(), data.m_partIndex, artefact, &entry.first, data.m_transform.p());
            if (part.notNull()) {
                out->push_back(part.p());
            }
        }
    }
}

namespace xqo_part_optimizer {

// Eye lift of a visual priority: a new transform for joined parts, the set's own (or a new one) for
// split-only parts.
void ApplyEyeLift(zrf::Part* part, float visualPriority, bool splitOnly, zrf::Transform* ownTransform)
{
    // Joined parts ignore ownTransform, as their points are already in world coordinates. With
    // priority 0 they get no transform at all; with priority 2 they get a new one that holds just
    // the lift of 2.
    zrf::Transform* transform = splitOnly ? ownTransform : nullptr;
    if (visualPriority != 0.0f) {
        if (!transform) {
            // The part holds the new transform after setTransform, so the plain pointer stays
            // valid when the local reference ends.
            zrf::ref<zrf::Transform> created = new zrf::Transform;
            transform = created.p();
            part->setTransform(created.p());
        }
        transform->setEyeLiftFactor(static_cast<double>(visualPriority));
    }
    // Needed apart from the lift: the points of a split-only part are in its own coordinates, so
    // it must get its transform even when the priority is 0.
    if (splitOnly && ownTransform) {
        part->setTransform(ownTransform);
    }
}

XQColorLegend* LegendFor(XQFrameSet* frameSet, const XQPartID* splitOnlyKey, int partIndex)
{
    if (!frameSet) {
        return nullptr;
    }
    // A split-only part stands for one part of the frame set, so its own result decides the
    // legend. Only the presence of the key is tested, not its value. Joined parts and indices
    // outside the frame set get the legend for no particular result below.
    if (splitOnlyKey && frameSet->GetGenerator() && partIndex >= 0 && partIndex < frameSet->GetNumParts()) {
        const XQFrameSetPartIdent& ident = frameSet->GetPartAttributes(partIndex)->GetFrameSetPartIdent();
        return frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, frameSet->GetGenerator()->GetEffectiveFringesResultID(ident));
    }
    return frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, XQ_NO_RESULT_ID);
}

} // namespace xqo_part_optimizer

zrf::ref<zrf::Part> XQZrfPartOptimizer::MakeTrianglesPart(const char* name, const XQZrfTriangleIdent& ident,
                                                          zrf::DrawableGeo* drawable, int partIndex, bool artefact,
                                                          const XQPartID* splitOnlyKey, zrf::Transform* ownTransform)
{
    // Without a frame set or effect factory no part can be made. Null is returned and the callers
    // leave it out, so OptimizeParts can succeed with an empty result.
    XQZrfEffectFactory* factory = m_frameSet ? m_frameSet->GetEffectFactory() : nullptr;
    if (!drawable || !factory) {
        return nullptr;
    }
    zrf::ref<zrf::Part> part = new zrf::Part(0, name);
    part->setDrawable(drawable);
    const bool transparent = ident.GetAlpha() != 255;
    XQZrfEffectOptions options;
    if (transparent) {
        // Alpha goes from 0 to 255 in the identity and from 0 to 1 in the effect: 128 becomes
        // about 0.5. Since 255 marks an opaque part, 254 is the highest alpha treated as
        // transparent.
        options.setTransparent(true, ident.GetAlpha() / 255.0f);
        part->setPriority(500000);
    }
    options.setLighting(ident.GetLighting());
    options.setTriangleNormalMode(ident.GetSmooth() ? XQZrfEffectOptions::SMOOTH
                                  : m_frameSet->GetUseShaderComputedFlatNormals()
                                      ? XQZrfEffectOptions::FLAT_SHADER_COMPUTED
                                      : XQZrfEffectOptions::FLAT_NORMAL_INTERPOLATION);
    zrf::ref<zrf::Effect> effect;
    // May be null even for fringes, in which case the choice below falls through to the plain
    // colours.
    XQColorLegend* legend = ident.GetFringes() ? LegendFor(m_frameSet, splitOnlyKey, partIndex) : nullptr;
    if (ident.GetZBufferOnly()) {
        effect = factory->createZBufferOnlyTriangles();
        // Lies below the 700000 that MakeLinesPart gives to hidden lines. Lines can be hidden only
        // by depth that is already there, so these two values have to keep their order.
        part->setPriority(600000);
    } else if (legend) {
        effect = factory->createScalarFringesTriangles(legend, options);
    } else if (ident.GetFrontColor() == ident.GetBackColor()) {
        // AddTrianglesPart copies the front colour to the back when the material makes no
        // difference or fringes are shown, so equal colours mean that one colour serves both
        // sides.
        effect = factory->createNormalTriangles(XQRGBColor(ident.GetFrontColor()), 0.5f, options);
    } else {
        effect = factory->createTwoSidedNormalTriangles(XQRGBColor(ident.GetFrontColor()),
                                                        XQRGBColor(ident.GetBackColor()), 0.5f, options);
    }
    if (effect.isNull()) {
        return nullptr;
    }
    // LEQUAL also lets through what lies at exactly the stored depth, which a strict comparison
    // would reject.
    effect->setRenderState(new zrf::RenderStateDepth(true, zrf::RenderStateDepth::LEQUAL, true));
    if (ident.GetPolygonOffset() && m_frameSet->GetRenderStatePolygonOffset()) {
        effect->setRenderState(m_frameSet->GetRenderStatePolygonOffset());
    }
    if (transparent) {
        const int cullMode = m_frameSet->GetAttributes().m_simpleTransparencyCullMode;
        // Mode 0 decides by shape, mode 1 keeps the back faces, and other values cull them. On a
        // closed transparent body the far side would otherwise blend through the near one, whereas
        // an open sheet must stay visible from behind. In mode 0 the shape is judged for this
        // drawable alone.
        const bool cull = cullMode == 0 ? LooksClosed(*drawable) : cullMode != 1;
        if (cull) {
            effect->setRenderState(new zrf::RenderStateCullFace(true, zrf::RenderStateCullFace::BACK));
        }
    }
    ConfigureEffectWithNeededClipping(m_frameSet, effect.p());
    part->setEffect(effect.p());
    ApplyEyeLift(part.p(), ident.GetVisualPriority(), splitOnlyKey != nullptr, ownTransform);
    part->setVisualHintFlag(2, ident.GetHighlight());
    part->setVisualHintFlag(1, transparent);
    // For joined triangles the index is that of the first set in the group, so the part and model
    // ids written here name that set's part and not the others.
    XQZrfPartSourceInfoWriter::writeCoreInfo(part.p(), XQ_ENTITY_PART, GetPartIdFromFrameSetIndex(partIndex),
                                             GetFEMModelIdFromFrameSetIndex(partIndex), partIndex);
    if (artefact) {
        XQZrfPartSourceInfoWriter::addInfoIsPartOptimizerSplittingArtifact(part.p(), true);
    }
    return part;
}

zrf::ref<zrf::Part> XQZrfPartOptimizer::MakeLinesPart(const XQZrfLineIdent& ident, zrf::DrawableGeo* drawable,
                                                      int partIndex, bool artefact, const XQPartID* splitOnlyKey,
                                                      zrf::Transform* ownTransform)
{
    XQZrfEffectFactory* factory = m_frameSet ? m_frameSet->GetEffectFactory() : nullptr;
    if (!drawable || !factory) {
        return nullptr;
    }
    zrf::ref<zrf::Part> part = new zrf::Part(0, "OptimizedLinePart");
    part->setDrawable(drawable);
    // Hidden lines get the higher value, above the 600000 of the faces that write only depth.
    part->setPriority(ident.GetHiddenLines() ? 700000 : 100000);
    // Asked for without looking at the identity, so a legend can turn up for plain lines as well.
    // The texture coordinates of the drawable settle whether it is used.
    XQColorLegend* legend = LegendFor(m_frameSet, splitOnlyKey, partIndex);
    const XQZrfTexCoordArray* texCoords = drawable->textureCoordArray();
    zrf::ref<zrf::Effect> effect = legend && texCoords && texCoords->size() > 0
                                       ? factory->createScalarFringesLines(legend, ident.GetLineWidth())
                                       : factory->createNormalLines(XQRGBColor(ident.GetColor()), ident.GetLineWidth());
    if (effect.isNull()) {
        return nullptr;
    }
    // Lines in the plane of a face can have the same depth as the face, and LEQUAL still draws
    // them.
    effect->setRenderState(new zrf::RenderStateDepth(true, zrf::RenderStateDepth::LEQUAL, true));
    ConfigureEffectWithNeededClipping(m_frameSet, effect.p());
    part->setEffect(effect.p());
    ApplyEyeLift(part.p(), ident.GetVisualPriority(), splitOnlyKey != nullptr, ownTransform);
    part->setVisualHintFlag(2, ident.GetHighlight());
    XQZrfPartSourceInfoWriter::writeCoreInfo(part.p(), XQ_ENTITY_PART, GetPartIdFromFrameSetIndex(partIndex),
                                             GetFEMModelIdFromFrameSetIndex(partIndex), partIndex);
    if (artefact) {
        XQZrfPartSourceInfoWriter::addInfoIsPartOptimizerSplittingArtifact(part.p(), true);
    }
    return part;
}

// Gives an effect the frame set's shared clipping, as uniforms when shader programs are in use and
// as fixed-function clip planes otherwise. If neither way is open, the effect stays unclipped. An
// effect made while no clipping is active gets nothing here, so it does not take part in clipping
// that is switched on later unless this is called again.
void XQZrfPartOptimizer::ConfigureEffectWithNeededClipping(XQFrameSet* frameSet, zrf::Effect* effect)
{
    if (!frameSet || !effect || !frameSet->IsAnyClippingActive()) {
        return;
    }
    if (frameSet->GetShaderProgramFactory()) {
        effect->setUniformsFromUniformSet(frameSet->GetSharedClippingUniformSet());
    } else if (frameSet->GetOpenGLCapabilities().supportsFixedFunction()) {
        effect->setRenderState(frameSet->GetSharedRenderStateClipPlanes_FF());
    }
}

int XQZrfPartOptimizer::GetPartIdFromFrameSetIndex(int frameSetIndex) const
{
    // The index is a position in the frame set's part list, not an id. With 3 parts, 0 to 2 are
    // looked up; -1 and 3 give -1, as does a missing frame set.
    if (!m_frameSet || frameSetIndex < 0 || frameSetIndex >= m_frameSet->GetNumParts()) {
        return -1;
    }
    return m_frameSet->GetPartAttributes(frameSetIndex)->GetFrameSetPartIdent().GetPartID();
}

int XQZrfPartOptimizer::GetFEMModelIdFromFrameSetIndex(int frameSetIndex) const
{
    // The same bounds as for the part id, so both ids of a render part are -1 together when the
    // index names no part.
    if (!m_frameSet || frameSetIndex < 0 || frameSetIndex >= m_frameSet->GetNumParts()) {
        return -1;
    }
    return m_frameSet->GetPartAttributes(frameSetIndex)->GetFrameSetPartIdent().GetFEMModelID();
}

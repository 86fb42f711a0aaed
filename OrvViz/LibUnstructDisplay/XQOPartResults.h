#pragma once

#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfVector3.h"

#include <cstdint>

class XQColorLegend;
class XQDataFEMElements;
class XQDataPartDisplacements;
class XQDataPartElementResult;
class XQDataPartScalarResult;
class XQDataPartVectorResult;
class XQDatabase;
class XQFeatureExtractionResult;
class XQNodes;
class XQPart;
class XQRealRange;
class XQScalarSettings;
class XQVector;
class XQWorkBudget;

/// Bounds the contour segments one or more computations make (see XQComputeContourVertices).
struct XQContourSegmentLimit
{
    int64_t left = INT64_MAX; ///< segments the computations may still make
    int64_t asked = 0;        ///< segments the levels made or asked for, over every computation
    bool refused = false;     ///< a computation asked for more than was left; nothing was made
};

/// The fringe result of a display part: a result ID and the per-part values of the frame's state.
class XQPartScalarResult : public XQRefCountClass
{
public:
    XQPartScalarResult();
    ~XQPartScalarResult() override;
    XQPartScalarResult(const XQPartScalarResult&) = delete;
    XQPartScalarResult& operator=(const XQPartScalarResult&) = delete;

    const XQResultID& GetID() const { return m_id; }
    void SetID(const XQResultID& id) { m_id = id; }
    void SetDataScalarPart(XQDataPartScalarResult* data);
    XQDataPartScalarResult* GetDataScalarPart() { return m_data; }
    const XQDataPartScalarResult* GetDataScalarPart() const { return m_data; }
    /// The data's mapping, 99 without data.
    XQFEMResultMappingType GetResultMappingType() const;

    /// Values a + (b - a) * factor, with a's ID; no data unless both have data.
    void CreateInterpolatedResult(const XQPartScalarResult& a, const XQPartScalarResult& b, double factor);
    /// factor * b, with b's ID.
    void CreateInterpolatedResultFromZero(const XQPartScalarResult& b, double factor);

private:
    XQResultID m_id;
    XQDataPartScalarResult* m_data = nullptr;
};

/// One vector result of a display part.
class XQPartVectorResult : public XQRefCountClass
{
public:
    XQPartVectorResult();
    ~XQPartVectorResult() override;
    XQPartVectorResult(const XQPartVectorResult&) = delete;
    XQPartVectorResult& operator=(const XQPartVectorResult&) = delete;

    const XQResultID& GetID() const { return m_id; }
    void SetID(const XQResultID& id) { m_id = id; }
    void SetDataVectorPart(XQDataPartVectorResult* data);
    XQDataPartVectorResult* GetDataVectorPart() { return m_data; }
    const XQDataPartVectorResult* GetDataVectorPart() const { return m_data; }
    XQFEMResultMappingType GetResultMappingType() const;

    /// The stored vectors, null without data.
    const XQVectorArray* GetVectorArray() const;
    /// The stored vectors for their own mapping, the node averages for mapping 1, else null.
    const XQVectorArray* GetVectorArray(XQFEMResultMappingType mapping) const;
    const XQVectorArray* GetNodeAverageVectorArray() const;

    void CreateInterpolatedResult(const XQPartVectorResult& a, const XQPartVectorResult& b, double factor);

private:
    XQResultID m_id;
    XQDataPartVectorResult* m_data = nullptr;
};

/// One element result (beam and shell element values) of a display part.
class XQPartElementResult : public XQRefCountClass
{
public:
    XQPartElementResult();
    ~XQPartElementResult() override;
    XQPartElementResult(const XQPartElementResult&) = delete;
    XQPartElementResult& operator=(const XQPartElementResult&) = delete;

    const XQResultID& GetID() const { return m_id; }
    void SetID(const XQResultID& id) { m_id = id; }
    void SetScaleFactor(double factor) { m_scaleFactor = factor; }
    double GetScaleFactor() const { return m_scaleFactor; }
    void SetDataElementResultPart(XQDataPartElementResult* data);
    XQDataPartElementResult* GetDataElementResultPart() { return m_data; }
    const XQDataPartElementResult* GetDataElementResultPart() const { return m_data; }
    bool GetMinMax1D(XQRealRange* range) const;
    bool GetMinMax3D(XQRealRange* range) const;

private:
    XQResultID m_id;
    double m_scaleFactor = 1.0;
    XQDataPartElementResult* m_data = nullptr;
};

/// The displaced nodes of a display part and the displacement scale factor they were made with.
class XQPartDisplacements : public XQRefCountClass
{
public:
    XQPartDisplacements();
    ~XQPartDisplacements() override;
    XQPartDisplacements(const XQPartDisplacements&) = delete;
    XQPartDisplacements& operator=(const XQPartDisplacements&) = delete;

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    void SetDataPart(XQDataPartDisplacements* data);
    XQDataPartDisplacements* GetDataPart() { return m_data; }
    const XQDataPartDisplacements* GetDataPart() const { return m_data; }
    XQNodes* GetNodes();
    const XQNodes* GetNodes() const;

    /// New data displacements with nodes from + (to - from) * factor and the given scale factor.
    void CreateInterpolatedDisplacements(const XQNodes& from, const XQNodes& to, double factor, double scaleFactor);
    void CreateInterpolatedDisplacements(const XQPartDisplacements& a, const XQPartDisplacements& b, double factor);

private:
    int m_id = -1;
    XQDataPartDisplacements* m_data = nullptr;
};

/// Contour-line geometry of a display part: segments from node values and from element-node values, with
/// the level value of every segment.
class XQPartContourLines : public XQRefCountClass
{
public:
    XQPartContourLines();
    ~XQPartContourLines() override;
    XQPartContourLines(const XQPartContourLines&) = delete;
    XQPartContourLines& operator=(const XQPartContourLines&) = delete;

    const XQResultID& GetID() const { return m_id; }
    void SetID(const XQResultID& id) { m_id = id; }
    void SetDataScalarPart(XQDataPartScalarResult* data);
    XQDataPartScalarResult* GetDataScalarPart() { return m_data; }
    const XQDataPartScalarResult* GetDataScalarPart() const { return m_data; }
    XQFEMResultMappingType GetResultMappingType() const;
    int GetCurrentIFSVersion() const { return m_ifsVersion; }
    void SetCurrentIFSVersion(int version) { m_ifsVersion = version; }

    int GetNumNodeLines() const { return m_nodeVertices.GetNumItems() / 2; }
    int GetNumElementNodeLines() const { return m_elementNodeVertices.GetNumItems() / 2; }
    XQVectorArray& GetNodeVertexArray() { return m_nodeVertices; }
    const XQVectorArray& GetNodeVertexArray() const { return m_nodeVertices; }
    XQRealArray& GetNodeLevelArray() { return m_nodeLevels; }
    const XQRealArray& GetNodeLevelArray() const { return m_nodeLevels; }
    XQVectorArray& GetElementNodeVertexArray() { return m_elementNodeVertices; }
    const XQVectorArray& GetElementNodeVertexArray() const { return m_elementNodeVertices; }
    XQRealArray& GetElementNodeLevelArray() { return m_elementNodeLevels; }
    const XQRealArray& GetElementNodeLevelArray() const { return m_elementNodeLevels; }

    /// The segment ends at the undisplaced nodes, end for end as the vertex arrays: kept for the mode-shape frames
    /// of a displaced part, whose steps lie between these and the displaced ends; empty otherwise.
    const XQVectorArray& GetUndisplacedNodeVertexArray() const { return m_undisplacedNodeVertices; }
    const XQVectorArray& GetUndisplacedElementNodeVertexArray() const { return m_undisplacedElementNodeVertices; }

    /// The segments all the arrays hold (the undisplaced ends included), as the work budget counts them.
    int64_t GetNumHeldSegments() const;
    /// The work budget that counts these lines' segments (held); null: none counts them.
    void SetWorkBudget(XQWorkBudget* budget);
    XQWorkBudget* GetWorkBudget() const { return m_budget; }
    /// Empties every array and takes the lines off the budget's account.
    void Empty();

    /// Same ID, copies of the arrays, the same data and budget (which counts the copy too); render-data version -1.
    XQPartContourLines* Clone() const;
    /// The segments at the given node coordinates; limit, when given, bounds the segments made (see
    /// XQComputeContourVertices).
    bool UpdateVertices(const XQScalarSettings& settings, const XQColorLegend* legend, const XQPart* part,
                        const XQVector* nodeCoordinates, const XQDataFEMElements* elements,
                        XQContourSegmentLimit* limit = nullptr);
    /// The undisplaced segment ends at the given node coordinates; emptied when they are null.
    bool UpdateUndisplacedVertices(const XQScalarSettings& settings, const XQColorLegend* legend, const XQPart* part,
                                   const XQVector* undisplacedNodeCoordinates, const XQDataFEMElements* elements,
                                   XQContourSegmentLimit* limit = nullptr);
    static bool ComputeContourLinesFromFeatureExtraction(const XQFeatureExtractionResult* result,
                                                         const XQScalarSettings& settings, const XQColorLegend& legend,
                                                         XQVectorArray* vertices, XQRealArray* levels,
                                                         XQContourSegmentLimit* limit = nullptr);

private:
    bool ComputeVertices(const XQScalarSettings& settings, const XQColorLegend* legend, const XQPart* part,
                         const XQVector* nodeCoordinates, const XQDataFEMElements* elements, XQVectorArray* nodeVertices,
                         XQRealArray* nodeLevels, XQVectorArray* elementNodeVertices, XQRealArray* elementNodeLevels,
                         XQContourSegmentLimit* limit) const;

    XQResultID m_id;
    XQVectorArray m_nodeVertices;
    XQRealArray m_nodeLevels;
    XQVectorArray m_elementNodeVertices;
    XQRealArray m_elementNodeLevels;
    XQVectorArray m_undisplacedNodeVertices;
    XQVectorArray m_undisplacedElementNodeVertices;
    XQDataPartScalarResult* m_data = nullptr;
    XQWorkBudget* m_budget = nullptr;
    int m_ifsVersion = -1;
};

enum XQItemColorSource : int;

/// Per-polygon (and per-element) colour indices of a display part from element sets or a user property.
class XQPartItemColors : public XQRefCountClass
{
public:
    XQPartItemColors();
    ~XQPartItemColors() override;
    XQPartItemColors(const XQPartItemColors&) = delete;
    XQPartItemColors& operator=(const XQPartItemColors&) = delete;

    XQItemColorSource GetSource() const { return m_source; }
    void SetSource(XQItemColorSource source) { m_source = source; }
    int GetSourceID() const { return m_sourceID; }
    void SetSourceID(int id) { m_sourceID = id; }
    int GetNumPolygonColorIndices() const { return m_numPolygonColors; }
    const unsigned short* GetPolygonColorIndices() const { return m_polygonColors; }
    int GetNumElementColorIndices() const { return m_numElementColors; }
    const unsigned short* GetElementColorIndices() const { return m_elementColors; }
    void DeleteNodeColorIndices();

    void ComputeItemColorIndices(const XQPart* part, const XQColorLegend* legend, const XQDatabase* database);
    void ComputeItemColorIndicesIFS(const XQPart* part, const XQColorLegend* legend, const XQDatabase* database);

private:
    bool PreparePolygonColors(int count);
    void DeleteElementColorIndices();

    XQItemColorSource m_source;
    int m_sourceID = -1;
    int m_numPolygonColors = 0;
    unsigned short* m_polygonColors = nullptr;
    int m_numElementColors = 0;
    unsigned short* m_elementColors = nullptr;
};

/// The contour levels the settings draw: their own count, or with a negative count one per legend level
/// boundary (0 when the legend gives none).
int XQContourLevelCount(const XQScalarSettings& settings, const XQColorLegend* legend);

/// Contour segments of feature-extraction triangles: corner values are given per triangle corner. With a limit,
/// the segments are counted first; when they (or the levels alone) are more than limit->left, nothing is made,
/// the outputs are emptied, limit->refused is set and false returned; else limit->left shrinks by them. The
/// segments counted are added to limit->asked either way.
bool XQComputeContourVertices(const XQScalarSettings& settings, const XQColorLegend& legend,
                              const zrf::Array<unsigned int>& triangleIndices,
                              const zrf::Array<zrf::Vector3<float>>& vertices, const XQRealArray& cornerValues,
                              XQVectorArray* outVertices, XQRealArray* outLevels, XQContourSegmentLimit* limit = nullptr);
/// Contour segments on the triangles of a display part: values are given per connect. The limit as above.
bool XQComputeContourVertices(const XQScalarSettings& settings, const XQColorLegend* legend, const XQPart* part,
                              const XQVector* nodeCoordinates, const XQRealArray& connectValues,
                              XQVectorArray* outVertices, XQRealArray* outLevels, XQContourSegmentLimit* limit = nullptr);

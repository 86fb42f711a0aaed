#pragma once

#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataInterface.h"

#include <vector>

// In-memory result "file" for the results-database tests, and a reader that serves it.
//
// The file: FEM model 0 on geometry 10 with two hexahedron parts (part 1: 2x1x1 cells at the origin, part 2:
// one cell at x = 5); states 100, 101, 102 ... named "Step 1", "Step 2" ...; scalar 1 "Stress" (element
// values (state - 100) * 10 + element index), scalar 2 "Pressure" with section 5 (section infos 5 "Top" and
// 6 "Bottom"; values of a section add 1000), vector 3 "Velocity" (node vectors (state - 99, 0, 0)),
// displacement 4 "Displacement" (every node moved by (0, 0, 0.5)), transformation 7 (a translation by
// (0, 0, 100) per part), visibility 8, position result 9, tensor 11, sets 20 "Hot elements" (elements 0 of
// both parts) and 21.
struct XQTestFileContent
{
    int numStates = 3;                  // states 100 ... 100 + numStates - 1
    float displacementScale = 1.0f;     // default scale factor of displacement 4
    bool extraScalar = false;           // adds scalar 12 (a change of the file's result lists)
    bool renameFirstState = false;      // names state 100 "Renamed"
    bool undefinedDisplacement = false; // the first displaced node of part 1 is undefined
};

class XQTestDataInterface : public XQDataInterface
{
public:
    XQTestDataInterface();
    ~XQTestDataInterface() override;

    XQDataInterfaceInfo GetInfo() const override;
    bool IsDatabase(const XQStringArray& fileNames) const override;
    XQDataInterface* CreateInterface() const override;
    bool Open(const XQStringArray& fileNames, XQProgress* progress, XQError* error) override;
    bool Close() override;
    bool GetMetaData(XQDatabaseMetaData* metaData, XQProgress* progress, XQError* error) override;
    bool GetGeometry(const XQFEMGeometrySpec& spec, XQDataFEMGeometry* geometry, XQProgress* progress,
                     XQError* error) override;
    bool GetSet(const XQFEMSetSpec& spec, XQDataSet* set, XQProgress* progress, XQError* error) override;
    bool GetScalar(const XQFEMResultSpec& spec, XQDataScalarResult* result, XQProgress* progress,
                   XQError* error) override;
    bool GetVector(const XQFEMResultSpec& spec, XQDataVectorResult* result, XQProgress* progress,
                   XQError* error) override;
    bool GetDisplacement(const XQFEMResultSpec& spec, XQDataDisplacements* result, XQProgress* progress,
                         XQError* error) override;
    bool GetVisibility(const XQFEMResultSpec& spec, XQDataVisibilityResult* result, XQProgress* progress,
                       XQError* error) override;
    bool GetTensor(const XQFEMResultSpec& spec, XQDataTensorResult* result, XQProgress* progress,
                   XQError* error) override;
    bool GetElementResult(const XQFEMResultSpec& spec, XQDataElementResult* result, XQProgress* progress,
                          XQError* error) override;
    bool GetTransformations(const XQFEMResultSpec& spec, XQDataTransformations* result, XQProgress* progress,
                            XQError* error) override;

    XQTestFileContent m_content;   // what the "file" holds; may change between opens
    bool m_fileExists = true;      // Open fails with "file not found" when false
    bool m_failGeometry = false;   // GetGeometry fails
    bool m_failScalar = false;     // GetScalar fails
    bool m_shortScalar = false;    // GetScalar gives part 1 one value less than it has elements
    bool m_longVisibility = false; // GetVisibility gives part 2 one byte more than it has elements
    bool m_failSet = false;        // GetSet fails
    XQStringArray m_openedFiles;   // the names of the last Open
    int m_geometryCalls = 0;
    int m_scalarCalls = 0;
    int m_vectorCalls = 0;
    int m_displacementCalls = 0;
    int m_transformationCalls = 0;
    int m_visibilityCalls = 0;
    int m_elementCalls = 0;
    int m_tensorCalls = 0;
    int m_setCalls = 0;
};

// Progress receiver that records every reported value.
class XQRecordingProgress : public XQProgress
{
public:
    void OnUpdateProgress(int percent) override { m_values.push_back(percent); }
    std::vector<int> m_values;
};

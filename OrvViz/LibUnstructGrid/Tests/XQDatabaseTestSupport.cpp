/*
 * Serves a small simulation model from memory through the reader calls of XQDataInterface, with
 * values that a test can work out by hand. GetMetaData announces the IDs of states, geometry,
 * parts and results; the other getters take a spec with such IDs and compute their data from it.
 * The result getters read the part, node and element counts from the geometry attached to the
 * spec, so that geometry has to be filled by GetGeometry beforehand. Public switches make single
 * calls fail or give arrays of the wrong length, and each data getter raises its counter before it
 * looks at a switch, so failed calls count too.
 */
#include "XQDatabaseTestSupport.h"

#include "FemTestModels.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataDisplacements.h"
#include "LibUnstructGrid/Data/XQDataElementResult.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataTensorResult.h"
#include "LibUnstructGrid/Data/XQDataTransformations.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQDataVisibilityResult.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Data/XQFEMSetSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

namespace {

// Builds one entry for the result lists of the metadata. Section IDs and the default scale factor
// are left as constructed; GetMetaData sets them afterwards for the two results that need them.
XQDataResultInfo* MakeResultInfo(int id, const wchar_t* name, XQFEMResultType type, XQFEMResultMappingType mapping)
{
    XQDataResultInfo* info = new XQDataResultInfo;
    info->m_id = id;
    info->m_name = XQString(name);
    info->m_resultType = type;
    info->m_resultMapping = mapping;
    return info;
}

// Builds the entry of an element set. The item type has to agree with the one GetSet puts on the
// loaded set, which is XQ_ITEM_ELEMENT in both places.
XQDataSetInfo* MakeSetInfo(int id, const wchar_t* name)
{
    XQDataSetInfo* info = new XQDataSetInfo;
    info->m_id = id;
    info->m_name = XQString(name);
    info->m_description = XQString(L"Set description");
    info->m_itemType = XQ_ITEM_ELEMENT;
    return info;
}

// Turns a state ID into a zero-based index, the inverse of the 100 + s in GetMetaData: state 102
// gives 2. There is no range check, so an ID below 100 gives a negative index.
int StateIndex(const XQFEMResultSpec& spec)
{
    return spec.m_stateID - 100;
}

} // namespace

XQTestDataInterface::XQTestDataInterface() : XQDataInterface(XQ_INTERFACE_XQF)
{
}

XQTestDataInterface::~XQTestDataInterface() = default;

XQDataInterfaceInfo XQTestDataInterface::GetInfo() const
{
    XQDataInterfaceInfo info;
    info.m_name = XQString(L"TEST");
    info.m_description = XQString(L"Test files (*.tst)");
    info.m_fileMask = XQString(L"*.tst");
    return info;
}

// Only the first name decides, and the count is tested before it is read, so an empty list gives
// false. The mask text may stand anywhere in the name: "a.tst.bak" matches as well.
bool XQTestDataInterface::IsDatabase(const XQStringArray& fileNames) const
{
    return fileNames.GetNumItems() > 0 && fileNames[0].Contains(XQString(L".tst"));
}

// The class has no CopySettings of its own, so only what the base class knows is carried over. The
// content, the switches and the counters of the new reader start at their defaults, and a test has
// to set them on the reader that is really used.
XQDataInterface* XQTestDataInterface::CreateInterface() const
{
    XQTestDataInterface* reader = new XQTestDataInterface;
    reader->CopySettings(this);
    return reader;
}

bool XQTestDataInterface::Open(const XQStringArray& fileNames, XQProgress*, XQError* error)
{
    // The names are stored before the existence check, so a test can read them after a failed Open
    // too.
    m_openedFiles = fileNames;
    if (!m_fileExists) {
        XQError::SafeSetError(error, XQError::XQ_ERR_FILE_NOT_FOUND);
        return false;
    }
    return XQDataInterface::Open();
}

bool XQTestDataInterface::Close()
{
    return XQDataInterface::Close();
}

// Fills the metadata from m_content at the time of the call, so a change to m_content shows up at
// the next call. The IDs used here are the contract with the other getters: StateIndex relies on
// states starting at 100, and GetGeometry on parts 1 and 2.
bool XQTestDataInterface::GetMetaData(XQDatabaseMetaData* metaData, XQProgress*, XQError*)
{
    metaData->m_simulationInfo.m_title = XQString(L"Test model");
    metaData->m_simulationInfo.m_filename = XQString(L"set-by-reader.tst");

    XQDataFEMModelInfo* model = new XQDataFEMModelInfo;
    model->m_id = 0;
    model->m_name = XQString(L"Model");
    model->m_loadable = true;
    metaData->m_femModelInfos.Add(model);

    // With numStates = 3 this gives the IDs 100, 101, 102 and the names "Step 1" to "Step 3"; with
    // 0 the file has no states.
    for (int s = 0; s < m_content.numStates; ++s) {
        XQDataStateInfo* state = new XQDataStateInfo;
        state->m_id = 100 + s;
        state->m_name = XQString::MakeForm("Step %d", s + 1);
        // Only the name changes. The ID stays 100, so the values computed for this state stay the
        // same.
        if (s == 0 && m_content.renameFirstState) {
            state->m_name = XQString(L"Renamed");
        }
        // Every state refers to the same model 0 and geometry 10, so the geometry does not change
        // over time.
        state->m_femModelIDs.AddGrow(0);
        state->m_femGeometryIDs.AddGrow(10);
        metaData->m_stateInfos.Add(state);
    }

    XQDataFEMGeometryInfo* geometry = new XQDataFEMGeometryInfo;
    geometry->m_ids.AddGrow(10);
    // The order of the part infos matches the order in which GetGeometry adds the parts: part ID 1
    // is index 0, part ID 2 is index 1.
    for (int partID = 1; partID <= 2; ++partID) {
        XQDataFEMPartInfo* part = new XQDataFEMPartInfo;
        part->m_id = partID;
        part->m_name = XQString::MakeForm("Part %d", partID);
        geometry->m_partInfos.Add(part);
    }
    metaData->m_femGeometryInfos.Add(geometry);

    metaData->m_scalarInfos.Add(MakeResultInfo(1, L"Stress", XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_ELEMENT));
    XQDataResultInfo* pressure = MakeResultInfo(2, L"Pressure", XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_ELEMENT);
    // Pressure refers to section 5 only. Section 6 is listed below without a result that refers to
    // it.
    pressure->m_sectionIDs.AddGrow(5);
    metaData->m_scalarInfos.Add(pressure);
    if (m_content.extraScalar) {
        metaData->m_scalarInfos.Add(MakeResultInfo(12, L"Strain", XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_ELEMENT));
    }
    for (int id = 5; id <= 6; ++id) {
        XQDataResultSectionInfo* section = new XQDataResultSectionInfo;
        section->m_id = id;
        section->m_name = XQString(id == 5 ? L"Top" : L"Bottom");
        metaData->m_resultSectionInfos.Add(section);
    }
    metaData->m_vectorInfos.Add(MakeResultInfo(3, L"Velocity", XQ_RESTYPE_VECTOR, XQFEM_RESMAPPING_NODES));
    XQDataResultInfo* displacement = MakeResultInfo(4, L"Displacement", XQ_RESTYPE_DISPLACEMENT, XQFEM_RESMAPPING_NODES);
    // The scale is only announced here. GetDisplacement does not apply it and moves the nodes by
    // the same 0.5 whatever its value.
    displacement->m_defaultScaleFactor = m_content.displacementScale;
    metaData->m_displacementInfos.Add(displacement);
    XQDataTransformationInfo* transformation = new XQDataTransformationInfo;
    transformation->m_id = 7;
    transformation->m_name = XQString(L"Placement");
    metaData->m_transformationInfos.Add(transformation);
    metaData->m_visibilityInfos.Add(MakeResultInfo(8, L"Shown", XQ_RESTYPE_VISIBILITY, XQFEM_RESMAPPING_ELEMENT));
    metaData->m_elementResultInfos.Add(MakeResultInfo(9, L"Beam forces", XQ_RESTYPE_ELEMENT, XQFEM_RESMAPPING_ELEMENT));
    metaData->m_tensorInfos.Add(MakeResultInfo(11, L"Stress tensor", XQ_RESTYPE_TENSOR, XQFEM_RESMAPPING_ELEMENT));
    metaData->m_setInfos.Add(MakeSetInfo(20, L"Hot elements"));
    metaData->m_setInfos.Add(MakeSetInfo(21, L"Cold elements"));
    return true;
}

// Builds new parts on each call and gives the geometry the ID asked for. On failure the geometry
// is left untouched and no progress is reported.
bool XQTestDataInterface::GetGeometry(const XQFEMGeometrySpec& spec, XQDataFEMGeometry* geometry, XQProgress* progress,
                                      XQError* error)
{
    ++m_geometryCalls;
    if (m_failGeometry) {
        XQError::SafeSetError(error, XQError::XQ_ERR_READ);
        return false;
    }
    geometry->SetID(spec.m_geometryID);
    // Part index 0 has two elements and part index 1 has one. The switches for short and long
    // arrays in GetScalar and GetVisibility count on this order.
    zrf::ref<XQDataFEMPart> first = FemTestModels::CreateHexahedronBlockPart(2, 1, 1, 1);
    geometry->AddPart(first.p());
    zrf::ref<XQDataFEMPart> second(new XQDataFEMPart);
    second->SetID(2);
    zrf::ref<XQNodes> nodes = FemTestModels::CreateGridNodes(1, 1, 1, 1.0, XQVector(5.0, 0.0, 0.0));
    zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(1, 1, 1);
    second->SetNodes(nodes.p());
    second->SetElements(elements.p());
    geometry->AddPart(second.p());
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

// The items do not depend on the set ID, so sets 20 and 21 load with the same content. For each
// geometry in the spec, element 0 of part 1 and of part 2 is added; without geometries the set
// stays empty and the call still succeeds.
bool XQTestDataInterface::GetSet(const XQFEMSetSpec& spec, XQDataSet* set, XQProgress*, XQError* error)
{
    ++m_setCalls;
    if (m_failSet) {
        XQError::SafeSetError(error, XQError::XQ_ERR_READ);
        return false;
    }
    set->SetType(XQ_ITEM_ELEMENT);
    set->SetID(spec.m_setID);
    const XQDataFEMGeometryPtrArray& geometries = spec.GetFEMGeometries();
    for (int g = 0; g < geometries.GetSize(); ++g) {
        set->Add(XQDataSetItem(geometries[g]->GetID(), 1, 0));
        set->Add(XQDataSetItem(geometries[g]->GetID(), 2, 0));
    }
    return true;
}

// The values depend on state, element and section, not on the result ID, so Stress, Pressure and
// Strain agree for the same state when no section is given.
bool XQTestDataInterface::GetScalar(const XQFEMResultSpec& spec, XQDataScalarResult* result, XQProgress* progress,
                                    XQError* error)
{
    ++m_scalarCalls;
    if (m_failScalar) {
        XQError::SafeSetError(error, XQError::XQ_ERR_READ);
        return false;
    }
    const XQDataFEMGeometry* geometry = spec.GetFEMGeometry();
    result->SetNumParts(geometry->GetNumParts());
    for (int p = 0; p < geometry->GetNumParts(); ++p) {
        // With m_shortScalar the first part gets 1 value for its 2 elements, while the second part
        // stays correct.
        const int numElements = geometry->GetPart(p)->GetNumElements() - (m_shortScalar && p == 0 ? 1 : 0);
        zrf::ref<XQDataPartScalarResult> part(new XQDataPartScalarResult);
        part->SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
        part->SetNumResults(numElements);
        for (int e = 0; e < numElements; ++e) {
            // State 102, element 1 without a section gives 2 * 10 + 1 = 21; with section 5 it
            // gives 1021. The steps of 10 and 1000 keep states and sections apart, as a part has
            // at most two elements.
            part->SetValue(e, StateIndex(spec) * 10.0 + e + (spec.m_sectionID > 0 ? 1000.0 : 0.0));
        }
        // Has to follow the loop, because the range is taken from the values just set.
        part->RecomputeMinMax();
        result->SetPart(p, part.p());
    }
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

// Gives all nodes of a state the same vector. The x component is the state index plus 1, so state
// 100 gives (1, 0, 0) and no state of the file has a zero vector.
bool XQTestDataInterface::GetVector(const XQFEMResultSpec& spec, XQDataVectorResult* result, XQProgress* progress,
                                    XQError*)
{
    ++m_vectorCalls;
    const XQDataFEMGeometry* geometry = spec.GetFEMGeometry();
    result->SetNumParts(geometry->GetNumParts());
    for (int p = 0; p < geometry->GetNumParts(); ++p) {
        const int numNodes = geometry->GetPart(p)->GetNumNodes();
        zrf::ref<XQDataPartVectorResult> part(new XQDataPartVectorResult);
        part->SetResultMapping(XQFEM_RESMAPPING_NODES);
        XQVectorArray* vectors = new XQVectorArray;
        for (int n = 0; n < numNodes; ++n) {
            vectors->AddGrow(XQVector(StateIndex(spec) + 1.0, 0.0, 0.0));
        }
        part->SetVectors(vectors);
        result->SetPart(p, part.p());
    }
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

bool XQTestDataInterface::GetDisplacement(const XQFEMResultSpec& spec, XQDataDisplacements* result,
                                          XQProgress* progress, XQError*)
{
    ++m_displacementCalls;
    const XQDataFEMGeometry* geometry = spec.GetFEMGeometry();
    result->SetID(spec.m_resultID);
    result->SetNumParts(geometry->GetNumParts());
    for (int p = 0; p < geometry->GetNumParts(); ++p) {
        const XQNodes* nodes = geometry->GetPart(p)->GetNodes();
        XQVectorArray* positions = new XQVectorArray;
        for (int n = 0; n < nodes->GetNumNodes(); ++n) {
            // A displacement result holds the moved positions, not the offsets: the node at (5, 0,
            // 0) is stored as (5, 0, 0.5).
            positions->AddGrow(nodes->GetNodeCoordinates(n) + XQVector(0.0, 0.0, 0.5));
        }
        // Overwrites the x of one node with the largest finite double, the mark for an undefined
        // position. The other nodes keep their valid positions.
        if (p == 0 && m_content.undefinedDisplacement) {
            (*positions)[0] = XQVector(1.7976931348623157e308, 0.0, 0.0);
        }
        zrf::ref<XQNodes> displaced(new XQNodes(positions, nullptr, nullptr));
        zrf::ref<XQDataPartDisplacements> part(new XQDataPartDisplacements);
        part->SetNodes(displaced.p());
        result->SetPart(p, part.p());
    }
    // Runs after the loop because the range covers all parts. The geometry supplies the
    // undisplaced nodes.
    result->ComputeMinMax(geometry, true);
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

bool XQTestDataInterface::GetVisibility(const XQFEMResultSpec& spec, XQDataVisibilityResult* result,
                                        XQProgress* progress, XQError*)
{
    ++m_visibilityCalls;
    const XQDataFEMGeometry* geometry = spec.GetFEMGeometry();
    result->SetID(spec.m_resultID);
    result->SetNumParts(geometry->GetNumParts());
    for (int p = 0; p < geometry->GetNumParts(); ++p) {
        zrf::ref<XQDataPartVisibilityResult> part(new XQDataPartVisibilityResult);
        // With m_longVisibility the second part gets 2 bytes for its single element.
        const int numBytes = geometry->GetPart(p)->GetNumElements() + (m_longVisibility && p == 1 ? 1 : 0);
        for (int e = 0; e < numBytes; ++e) {
            // Hides element 0 of the first part and shows everything else, so the normal bytes are
            // 0, 1 for the first part and 1 for the second.
            part->GetVisibility()->AddGrow(p == 0 && e == 0 ? 0 : 1);
        }
        result->SetPart(p, part.p());
    }
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

// Sizes one tensor result per part by its element count but writes no values, so a test can rely
// on the structure only.
bool XQTestDataInterface::GetTensor(const XQFEMResultSpec& spec, XQDataTensorResult* result, XQProgress* progress,
                                    XQError*)
{
    ++m_tensorCalls;
    const XQDataFEMGeometry* geometry = spec.GetFEMGeometry();
    result->SetNumParts(geometry->GetNumParts());
    for (int p = 0; p < geometry->GetNumParts(); ++p) {
        zrf::ref<XQDataPartTensorResult> part(new XQDataPartTensorResult);
        part->SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
        part->SetNumResults(geometry->GetPart(p)->GetNumElements());
        result->SetPart(p, part.p());
    }
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

// Gives each part an empty result object, enough to show that the call was made and that the part
// counts agree.
bool XQTestDataInterface::GetElementResult(const XQFEMResultSpec& spec, XQDataElementResult* result,
                                           XQProgress* progress, XQError*)
{
    ++m_elementCalls;
    const XQDataFEMGeometry* geometry = spec.GetFEMGeometry();
    result->SetNumParts(geometry->GetNumParts());
    for (int p = 0; p < geometry->GetNumParts(); ++p) {
        zrf::ref<XQDataPartElementResult> part(new XQDataPartElementResult);
        result->SetPart(p, part.p());
    }
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

bool XQTestDataInterface::GetTransformations(const XQFEMResultSpec& spec, XQDataTransformations* result,
                                             XQProgress* progress, XQError*)
{
    ++m_transformationCalls;
    const XQDataFEMGeometry* geometry = spec.GetFEMGeometry();
    result->SetID(spec.m_resultID);
    for (int p = 0; p < geometry->GetNumParts(); ++p) {
        XQMatrix4 matrix;
        // Translate works on the current matrix, so the identity has to be loaded first to get a
        // pure shift by 100 along Z.
        matrix.LoadIdentity();
        matrix.Translate(0.0, 0.0, 100.0);
        // Matrices are appended, so their order is the part order, with one matrix for each part
        // of the geometry.
        result->AddMatrix(matrix);
    }
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

/*
 * Exercises the metadata records of a finite element result database: result descriptions,
 * per-state result lists, part, property and transformation records, and the database object that
 * holds them. The tests build small records by hand, put them into pointer lists and compare
 * lookups, generated ID strings and copies with literal values. Where a failing assertion is the
 * expected outcome, a scope guard lets execution continue and a capture object collects the log
 * text, so the fallback return value can be checked too. The last test covers the compact form of
 * the state list, where records are made only when asked for; there the order of the calls
 * matters, because queries must be checked before the first record is made.
 */
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

// Converts through the string's operator~ so that EXPECT_EQ compares against a wide literal by
// content.
std::wstring Text(const XQString& s)
{
    return std::wstring(~s);
}

// Leaves m_idString unset, so ID lookups on these records work with the generated string: "Temp"
// on nodes is found as TEMP_N. The record is allocated with new and the tests hand it to a list
// without deleting it themselves.
XQDataResultInfo* MakeResult(int id, const wchar_t* name, XQFEMResultMappingType mapping, std::initializer_list<int> sections = {})
{
    auto* info = new XQDataResultInfo;
    info->m_id = id;
    info->m_name = name;
    info->m_resultMapping = mapping;
    for (int s : sections)
    {
        info->m_sectionIDs.AddGrow(s);
    }
    return info;
}

// Copies the items into a vector, so one comparison covers the count, the order and the values.
std::vector<int> Items(const XQIntArray& a)
{
    return std::vector<int>(a.GetData(), a.GetData() + a.GetNumItems());
}

} // namespace

TEST(XQDataResultInfoTest, IDStrings)
{
    XQDataResultInfo info;
    // Without a name only the suffix remains, here _UN. A stored ID of nothing but blanks counts
    // as not set and gives the same result.
    EXPECT_EQ(Text(info.GetIDString()), L"_UN");
    info.m_idString = L"   ";
    EXPECT_EQ(Text(info.GetIDString()), L"_UN");

    // The generated ID is the upper-case name with blanks turned into underscores, plus a suffix
    // for the mapping. Stored IDs and lookups depend on this exact spelling, so a change to a
    // suffix breaks matching.
    EXPECT_EQ(Text(XQDataResultInfo::CreateDefaultIDString(L"Von Mises stress", XQFEM_RESMAPPING_ELEMENT_NODES)),
              L"VON_MISES_STRESS_EL");
    // A mapping value without a suffix of its own yields the bare name instead of failing.
    EXPECT_EQ(Text(XQDataResultInfo::CreateDefaultIDString(L"disp", static_cast<XQFEMResultMappingType>(7))), L"DISP");
    EXPECT_EQ(Text(XQDataResultInfo::CreateDefaultIDString(L"Temp", XQFEM_RESMAPPING_NODES)), L"TEMP_N");
    EXPECT_EQ(Text(XQDataResultInfo::CreateDefaultIDString(L"Temp", XQFEM_RESMAPPING_ELEMENT)), L"TEMP_E");
    EXPECT_EQ(Text(XQDataResultInfo::CreateDefaultIDString(L"Temp", XQFEM_RESMAPPING_ELEMENT_FACE)), L"TEMP_ES");

    // A stored, non-blank ID takes precedence over the generated one.
    info.m_idString = L"MY_ID";
    EXPECT_EQ(Text(info.GetIDString()), L"MY_ID");
}

TEST(XQDataResultInfoTest, DerivedNamesIDStringsAndTypes)
{
    // One row per operation: the base text that goes in, then the expected display name, ID string
    // and result type.
    struct Case
    {
        XQFEMResultDeriveOperation op;
        const wchar_t* base;
        const wchar_t* name;
        const wchar_t* idString;
        XQFEMResultType type;
    };
    // The operation goes in front of the display name but behind a dot in the ID, so "Stress"
    // becomes "vonMises Stress" and STRESS.VONMISES. Principal vectors have names and IDs of the
    // same form as principal values; only the type, vector instead of scalar, tells them apart.
    // XQ_DERIVE_NONE and XQ_DERIVE_UNKNOWN add nothing.
    const Case cases[] = {
        {XQ_DERIVE_NONE, L"Stress", L"Stress", L"STRESS", XQ_RESTYPE_TENSOR},
        {XQ_DERIVE_TENSOR_VON_MISES, L"Stress", L"vonMises Stress", L"STRESS.VONMISES", XQ_RESTYPE_SCALAR},
        {XQ_DERIVE_TENSOR_PRINCIPAL_2, L"Stress", L"2nd Principal Stress", L"STRESS.2ND_PRINCIPAL", XQ_RESTYPE_SCALAR},
        {XQ_DERIVE_VECTOR_LENGTH, L"Disp", L"All Disp", L"DISP.ALL", XQ_RESTYPE_SCALAR},
        {XQ_DERIVE_TENSOR_PRINCIPAL_3, L"S", L"3rd Principal S", L"S.3RD_PRINCIPAL", XQ_RESTYPE_SCALAR},
        {XQ_DERIVE_TENSOR_PRINCIPAL_VECTOR_1, L"S", L"1st Principal S", L"S.1ST_PRINCIPAL", XQ_RESTYPE_VECTOR},
        {XQ_DERIVE_DISPLACEMENT_VECTOR, L"Disp", L"Disp", L"DISP", XQ_RESTYPE_VECTOR},
        {XQ_DERIVE_UNKNOWN, L"Disp", L"Disp", L"DISP", XQ_RESTYPE_TENSOR},
    };
    for (const Case& c : cases)
    {
        XQDataResultInfo info;
        // Starting from tensor shows which operations leave the type alone: the rows for none and
        // unknown still expect tensor afterwards.
        info.m_resultType = XQ_RESTYPE_TENSOR;
        info.m_deriveOperation = c.op;
        // Name and ID are both derived from the plain base text. Feeding the already derived name
        // into the ID would put the operation into it twice.
        info.SetDerivedName(c.base);
        info.SetDerivedIDString(c.base);
        info.SetDerivedResultType();
        EXPECT_EQ(Text(info.m_name), c.name) << c.op;
        EXPECT_EQ(Text(info.GetIDString()), c.idString) << c.op;
        EXPECT_EQ(info.m_resultType, c.type) << c.op;
    }
}

TEST(XQDataResultInfoTest, DimensionsAttributesAndCopies)
{
    XQDataResultInfo info;
    // Expected number of components per type. Visibility and none are valid types with zero
    // components, unlike the element type below, which is reported as unhandled.
    const std::pair<XQFEMResultType, int> dims[] = {{XQ_RESTYPE_SCALAR, 1}, {XQ_RESTYPE_VECTOR, 3},
                                                    {XQ_RESTYPE_DISPLACEMENT, 3}, {XQ_RESTYPE_TENSOR, 6},
                                                    {XQ_RESTYPE_VISIBILITY, 0}, {XQ_RESTYPE_NONE, 0}};
    for (const auto& d : dims)
    {
        info.m_resultType = d.first;
        EXPECT_EQ(info.GetDimension(), d.second);
    }
    {
        // The element type triggers an assertion. CONTINUE lets the call return its fallback of 0,
        // and the inner block limits both guards to this one case.
        zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
        zrf::LogCaptureScope capture;
        info.m_resultType = XQ_RESTYPE_ELEMENT;
        EXPECT_EQ(info.GetDimension(), 0);
        // Must be a fatal check, because front() on an empty message list is undefined.
        ASSERT_FALSE(capture.messages().empty());
        EXPECT_NE(std::wstring(capture.messages().front().c_str()).find(L"Unhandled result type"), std::wstring::npos);
    }

    info.SetAttribute(L"b", L"1");
    info.SetAttribute(L"a", L"2");
    // The first value set for a name stays: "b" keeps "1" and the later "3" is dropped.
    info.SetAttribute(L"b", L"3");
    EXPECT_EQ(Text(info.GetAttributeValue(L"b")), L"1");
    EXPECT_TRUE(info.GetAttributeValue(L"zz").IsEmpty());
    const XQStringArray names = info.GetAttributeNames();
    ASSERT_EQ(names.GetNumItems(), 2);
    // "b" was set first, yet "a" comes first, so names are not returned in the order of insertion.
    EXPECT_EQ(Text(names[0]), L"a");

    info.m_sectionIDs.AddGrow(4);
    info.m_calculatorID = L"calc";
    // The copy has to carry the attributes and the section list as well as the plain fields.
    const XQDataResultInfo copy(info);
    EXPECT_EQ(Text(copy.GetAttributeValue(L"a")), L"2");
    EXPECT_EQ(copy.m_sectionIDs.GetNumItems(), 1);
    EXPECT_EQ(Text(copy.m_calculatorID), L"calc");
}

TEST(XQDataResultInfoTest, FindIDStringWithCandidates)
{
    XQDataResultInfoINPArray list;
    list.Add(MakeResult(1, L"Temp", XQFEM_RESMAPPING_NODES));
    list.Add(MakeResult(2, L"Stress", XQFEM_RESMAPPING_ELEMENT));
    // Same name and mapping as the first record, so both generate TEMP_N. An unrestricted search
    // returns the lower index, 0.
    list.Add(MakeResult(3, L"Temp", XQFEM_RESMAPPING_NODES));
    EXPECT_EQ(list.FindIDString(L"TEMP_N"), 0);
    EXPECT_EQ(list.FindIDString(L"NONE"), -1);
    XQIntArray candidates;
    // An empty candidate list is a restriction to nothing and finds no match, whereas omitting the
    // argument searches the whole list.
    EXPECT_EQ(list.FindIDString(L"TEMP_N", &candidates), -1);
    candidates.AddGrow(7);  // outside the list: skipped
    // Candidates are list positions, not record IDs: position 2 holds the record whose m_id is 3.
    candidates.AddGrow(2);
    EXPECT_EQ(list.FindIDString(L"TEMP_N", &candidates), 2);
    ASSERT_NE(list.GetByIDString(L"STRESS_E"), nullptr);
    EXPECT_EQ(list.GetByIDString(L"STRESS_E")->m_id, 2);
}

TEST(XQDataRecordTest, SimulationTexts)
{
    EXPECT_EQ(XQDataFEMSimulationInfo::GetSimulationTypeFromString(L"Diffusion"), XQ_SIMULATION_DIFFUSION);
    // Matching is case-sensitive, and text that is not recognised maps to the "other" value.
    EXPECT_EQ(XQDataFEMSimulationInfo::GetSimulationTypeFromString(L"diffusion"), XQ_SIMULATION_OTHER);
    EXPECT_EQ(XQDataFEMSimulationInfo::GetSimulationTypeFromString(L"Other"), XQ_SIMULATION_OTHER);
    EXPECT_EQ(XQDataFEMSimulationInfo::GetSolutionTypeFromString(L"Singular"), XQ_SOLUTION_SINGULAR);
    EXPECT_EQ(XQDataFEMSimulationInfo::GetSolutionTypeFromString(L""), XQ_SOLUTION_OTHER);
    // Values outside the table of texts, negative ones included, give "Unknown" rather than an
    // out-of-range read.
    EXPECT_EQ(Text(XQDataFEMSimulationInfo::GetSolutionTypeAsString(static_cast<XQFEMSolutionType>(12))), L"Unknown");
    EXPECT_EQ(Text(XQDataFEMSimulationInfo::GetSimulationTypeAsString(static_cast<XQFEMSimulationType>(-1))), L"Unknown");
    EXPECT_EQ(Text(XQDatabaseMetaData::GetSolutionTypeAsText(XQ_SOLUTION_FREQUENCY_RESPONSE)), L"Frequency response");
    EXPECT_EQ(Text(XQDatabaseMetaData::GetAnalysisTypeAsText(XQ_SIMULATION_STRUCTURAL)), L"Structural");
}

TEST(XQDataRecordTest, StateInfoResultLists)
{
    XQDataStateInfo state;
    EXPECT_EQ(Text(state.GetReferenceTypeAsString()), L"Time");
    // A reference type without a text gives an empty string, not "Unknown" as the simulation texts
    // do.
    state.m_referenceType = 5;
    EXPECT_EQ(Text(state.GetReferenceTypeAsString()), L"");

    // A missing list is created by adding; an empty list means "none present".
    EXPECT_EQ(state.GetScalarResultIDs(), nullptr);
    state.AddScalarResultID(3);
    // A repeated ID is ignored, so the list below still holds a single 3.
    state.AddScalarResultID(3);
    ASSERT_NE(state.GetScalarResultIDs(), nullptr);
    EXPECT_EQ(Items(*state.GetScalarResultIDs()), std::vector<int>({3}));
    XQIntArray empty;
    state.SetVectorResultIDs(&empty);
    ASSERT_NE(state.GetVectorResultIDs(), nullptr);
    EXPECT_EQ(state.GetVectorResultIDs()->GetNumItems(), 0);

    XQDataStateInfo copy(state);
    EXPECT_EQ(Items(*copy.GetScalarResultIDs()), std::vector<int>({3}));
    // A list missing in the source stays missing in the copy; it must not turn into an empty one,
    // since the two mean different things.
    EXPECT_EQ(copy.GetDisplacementResultIDs(), nullptr);
    XQDataStateInfo assigned;
    // Gives the target a list that the source lacks. Assignment has to remove it, otherwise the
    // target would mix the results of two states.
    assigned.AddDisplacementResultID(9);
    assigned = state;
    EXPECT_EQ(assigned.GetDisplacementResultIDs(), nullptr);
    // Different pointers show that the list was duplicated, so clearing it in one state cannot
    // affect the other.
    EXPECT_NE(assigned.GetScalarResultIDs(), state.GetScalarResultIDs());

    state.ClearScalarResultIDs();
    EXPECT_EQ(state.GetScalarResultIDs(), nullptr);
}

TEST(XQDataRecordTest, StateInfoSetResultIDsSortsByKind)
{
    // One record per kind, with ID 2 used for both a vector and a displacement result to show
    // which kind wins.
    XQDatabaseMetaData meta;
    meta.m_scalarInfos.Add(MakeResult(1, L"a", XQFEM_RESMAPPING_NODES));
    meta.m_vectorInfos.Add(MakeResult(2, L"b", XQFEM_RESMAPPING_NODES));
    meta.m_tensorInfos.Add(MakeResult(3, L"c", XQFEM_RESMAPPING_NODES));
    meta.m_visibilityInfos.Add(MakeResult(4, L"d", XQFEM_RESMAPPING_ELEMENT));
    meta.m_displacementInfos.Add(MakeResult(2, L"e", XQFEM_RESMAPPING_NODES));

    XQDataStateInfo state;
    XQIntArray ids;
    // Mixed order on purpose: sorting into kinds must depend on the metadata and not on the
    // position in the input.
    for (int id : {4, 2, 1, 99, 3})
    {
        ids.AddGrow(id);
    }
    {
        zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
        zrf::LogCaptureScope capture;
        // An unknown ID is reported and skipped; the 3 that follows 99 still reaches the tensor
        // list.
        state.SetResultIDs(&meta, &ids);
        EXPECT_FALSE(capture.messages().empty());  // 99 is unknown
    }
    EXPECT_EQ(Items(*state.GetScalarResultIDs()), std::vector<int>({1}));
    EXPECT_EQ(Items(*state.GetVectorResultIDs()), std::vector<int>({2}));  // vector is looked up first
    // The displacement list exists but is empty, because ID 2 was already taken as a vector. After
    // this call a kind without IDs reads as "none present", not as missing.
    EXPECT_EQ(state.GetDisplacementResultIDs()->GetNumItems(), 0);
    EXPECT_EQ(Items(*state.GetTensorResultIDs()), std::vector<int>({3}));
    EXPECT_EQ(Items(*state.GetVisibilityResultIDs()), std::vector<int>({4}));
    EXPECT_EQ(state.GetElementResultIDs()->GetNumItems(), 0);

    // A null ID list removes the lists altogether, unlike an ID list that merely lacks a kind.
    state.SetResultIDs(&meta, nullptr);
    EXPECT_EQ(state.GetScalarResultIDs(), nullptr);
    EXPECT_EQ(state.GetVisibilityResultIDs(), nullptr);
}

TEST(XQDataRecordTest, CopiesOfTransformationAndElementPropertyRecordsCopyEverything)
{
    XQDataTransformationInfo transformation;
    transformation.m_id = 5;
    transformation.m_name = L"T";
    transformation.m_ids.AddGrow(2);
    transformation.m_marked = true;
    const XQDataTransformationInfo copied(transformation);
    EXPECT_EQ(copied.m_id, 5);
    EXPECT_EQ(Items(copied.m_ids), std::vector<int>({2}));
    EXPECT_TRUE(copied.m_marked);
    XQDataTransformationInfo assigned;
    // The old 8 must be replaced, not kept in front of the copied 2.
    assigned.m_ids.AddGrow(8);
    assigned = transformation;
    EXPECT_EQ(Items(assigned.m_ids), std::vector<int>({2}));
    EXPECT_TRUE(assigned.m_marked);

    XQDataElementPropertyInfo property;
    property.m_id = 1;
    property.m_name = L"P";
    auto* name = new XQDataElementPropertyName;
    name->m_id = 7;
    name->m_name = L"thickness";
    // This list holds pointers, so copying the property has to duplicate the name records
    // themselves. Shared pointers would tie two properties to the same record.
    property.m_propertyNames.Add(name);
    const XQDataElementPropertyInfo propertyCopy(property);
    ASSERT_EQ(propertyCopy.m_propertyNames.GetSize(), 1);
    EXPECT_NE(propertyCopy.m_propertyNames.GetAt(0), name);
    EXPECT_EQ(Text(propertyCopy.m_propertyNames.GetAt(0)->m_name), L"thickness");
    XQDataElementPropertyInfo propertyAssigned;
    // The target's own entry has to go first: the size after assignment is 1, not 2.
    propertyAssigned.m_propertyNames.Add(new XQDataElementPropertyName);
    propertyAssigned = property;
    ASSERT_EQ(propertyAssigned.m_propertyNames.GetSize(), 1);
    EXPECT_EQ(propertyAssigned.m_propertyNames.GetAt(0)->m_id, 7);
}

TEST(XQDataRecordTest, PartRecordListMapsIDs)
{
    XQDataFEMPartInfoINPArray parts;
    auto* first = new XQDataFEMPartInfo;
    first->m_id = 4;
    auto* second = new XQDataFEMPartInfo;
    // Two records may carry the same ID. Both stay in the list, and the ID lookup answers with the
    // one added last, here index 1.
    second->m_id = 4;
    auto* third = new XQDataFEMPartInfo;
    third->m_id = 6;
    EXPECT_EQ(parts.Add(first), 0);
    EXPECT_EQ(parts.Add(second), 1);
    parts.Add(third);
    EXPECT_EQ(parts.GetByID(4), second);
    EXPECT_EQ(parts.GetPartIndex(4), 1);
    EXPECT_EQ(parts.GetPartIndex(5), -1);

    // Replacing drops the replaced record's entry; a lookup falls back to the list.
    auto* replacement = new XQDataFEMPartInfo;
    replacement->m_id = 9;
    // Index 1 held the record that the lookup knew for ID 4. Once it is replaced, ID 4 must
    // resolve to the other holder at index 0 instead of to a stale entry.
    EXPECT_TRUE(parts.SetAt(1, replacement, true));
    EXPECT_EQ(parts.GetByID(4), first);
    EXPECT_EQ(parts.GetByID(9), replacement);
    EXPECT_FALSE(parts.SetAt(3, nullptr, true));
    {
        zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
        zrf::LogCaptureScope capture;
        // Inserting null asserts and is refused. The list stays as it was, which the next check
        // confirms by finding ID 6 still at index 2.
        EXPECT_FALSE(parts.InsertAt(0, nullptr));
    }
    EXPECT_EQ(parts.GetPartIndex(6), 2);
    // Removal shifts the later records down, so ID 6 moves from index 2 to 1. The removed record
    // was the last one with ID 4, which is now unknown.
    parts.RemoveAt(0);
    EXPECT_EQ(parts.GetPartIndex(6), 1);
    EXPECT_EQ(parts.GetPartIndex(4), -1);
    // Shrinking keeps only index 0, the record with ID 9. The lookup must forget the records cut
    // off, or it would return indices beyond the end.
    parts.SetSize(1);
    EXPECT_EQ(parts.GetPartIndex(6), -1);
    EXPECT_EQ(parts.GetByID(6), nullptr);
    // Grows the list from one entry to four. The skipped positions 1 and 2 hold null, so code that
    // walks the list has to expect null entries.
    EXPECT_TRUE(parts.SetAtGrow(3, new XQDataFEMPartInfo, true));
    EXPECT_EQ(parts.GetSize(), 4);
    EXPECT_EQ(parts.GetAt(2), nullptr);
    parts.RemoveAll();
    EXPECT_EQ(parts.GetPartIndex(4), -1);

    XQDataFEMPartInfo info;
    info.SetAttribute(L"k", L"v1");
    info.SetAttribute(L"k", L"v2");
    EXPECT_EQ(Text(info.GetAttributeValue(L"k")), L"v1");
    // A colour of -1 lies outside the usual 0 to 1 range and is what a new part record starts
    // with.
    EXPECT_EQ(info.m_color.r, -1.0f);
}

TEST(XQDatabaseMetaDataTest, IDListsAndLookups)
{
    XQDatabaseMetaData meta;
    // Contains a state group, 100, and a repeated ID, 1. The state ID list below leaves out the
    // group and names 1 once.
    for (auto [id, group] : {std::pair<int, bool>{1, false}, {100, true}, {2, false}, {1, false}})
    {
        auto* state = new XQDataStateInfo;
        state->m_id = id;
        state->m_isStateGroup = group;
        meta.m_stateInfos.Add(state);
    }
    // Unlike states and scalars, sets are listed without removing duplicates, so 3 is expected
    // twice.
    for (int id : {3, 3})
    {
        auto* set = new XQDataSetInfo;
        set->m_id = id;
        meta.m_setInfos.Add(set);
    }
    meta.m_scalarInfos.Add(MakeResult(10, L"a", XQFEM_RESMAPPING_NODES, {3, 7}));
    meta.m_scalarInfos.Add(MakeResult(11, L"b", XQFEM_RESMAPPING_NODES));
    meta.m_scalarInfos.Add(MakeResult(10, L"c", XQFEM_RESMAPPING_NODES, {3}));

    auto* geometryA = new XQDataFEMGeometryInfo;
    geometryA->m_ids.AddGrow(5);
    auto* part = new XQDataFEMPartInfo;
    part->m_id = 1;
    part->m_name = L"in A";
    geometryA->m_partInfos.Add(part);
    // Has no IDs of its own and thereby serves as the fallback for geometry IDs that no other
    // record lists.
    auto* geometryAll = new XQDataFEMGeometryInfo;
    part = new XQDataFEMPartInfo;
    part->m_id = 1;
    part->m_name = L"in all";
    geometryAll->m_partInfos.Add(part);
    part = new XQDataFEMPartInfo;
    part->m_id = 2;
    geometryAll->m_partInfos.Add(part);
    meta.m_femGeometryInfos.Add(geometryA);
    meta.m_femGeometryInfos.Add(geometryAll);

    XQIntArray ids;
    meta.GetAllStateIDs(&ids);
    EXPECT_EQ(Items(ids), std::vector<int>({1, 2}));
    // The same array is reused for each query, so a query must replace the contents and not append
    // to them.
    meta.GetAllSetIDs(&ids);
    EXPECT_EQ(Items(ids), std::vector<int>({3, 3}));
    meta.GetAllScalarIDs(&ids);
    EXPECT_EQ(Items(ids), std::vector<int>({10, 11}));
    meta.GetAllFEMGeometryIDs(&ids);
    EXPECT_EQ(Items(ids), std::vector<int>({5}));
    // Parts are merged over both geometries: part 1 occurs in each but is listed once.
    meta.GetAllPartIDs(&ids);
    EXPECT_EQ(Items(ids), std::vector<int>({1, 2}));

    XQResultIDArray resultIDs;
    meta.GetAllScalarResultIDs(&resultIDs);
    ASSERT_EQ(resultIDs.GetNumItems(), 3);
    // A result yields one pair per section, or a single pair with section -1 if it has none. The
    // third record repeats 10 with section 3 and adds nothing.
    EXPECT_EQ(resultIDs.Get(0), XQResultID(10, 3));
    EXPECT_EQ(resultIDs.Get(1), XQResultID(10, 7));
    EXPECT_EQ(resultIDs.Get(2), XQResultID(11, -1));

    // Geometry -1 accepts the first geometry that has the part. Geometry 8 is not listed by the
    // first record, so the search ends at the one without IDs. Part 3 exists nowhere and gives
    // null.
    EXPECT_EQ(Text(meta.GetFEMPartInfo(XQPartID(-1, 1))->m_name), L"in A");
    EXPECT_EQ(Text(meta.GetFEMPartInfo(XQPartID(8, 1))->m_name), L"in all");
    EXPECT_EQ(meta.GetFEMPartInfo(XQPartID(5, 3)), nullptr);

    EXPECT_EQ(meta.GetResults(XQ_RESTYPE_ELEMENT), &meta.m_elementResultInfos);
    EXPECT_EQ(meta.GetResults(static_cast<XQFEMResultType>(9)), nullptr);

    meta.m_scalarInfos.GetAt(1)->m_calculatorID = L"calc";
    meta.m_vectorInfos.Add(MakeResult(20, L"v", XQFEM_RESMAPPING_NODES));
    meta.m_vectorInfos.GetAt(0)->m_calculatorID = L"calc";
    XQFEMResultType type = XQ_RESTYPE_NONE;
    int id = -1;
    EXPECT_TRUE(meta.FindResultCalculatorResult(L"calc", L"B_N", &type, &id));
    EXPECT_EQ(type, XQ_RESTYPE_SCALAR);
    EXPECT_EQ(id, 11);
    // The vector record has the same calculator ID and would generate V_N, yet it is not reported:
    // a vector result does not count as a match here.
    EXPECT_FALSE(meta.FindResultCalculatorResult(L"calc", L"V_N", &type, &id));

    meta.m_simulationInfo.m_title = L"T";
    meta.m_hasPrecomputedFeatures = 1;
    // Clears the record lists but leaves the simulation info and the feature flag alone, so
    // callers that want those reset must do it themselves.
    meta.ClearAll();
    meta.GetAllStateIDs(&ids);
    EXPECT_EQ(ids.GetNumItems(), 0);
    meta.GetAllPartIDs(&ids);
    EXPECT_EQ(ids.GetNumItems(), 0);
    EXPECT_EQ(Text(meta.m_simulationInfo.m_title), L"T");
    EXPECT_EQ(meta.m_hasPrecomputedFeatures, 1);
}

TEST(XQDatabaseMetaDataTest, CompactStatesAreMadeWhenAskedFor)
{
    // A generated name, a group with a stored name, a state of that group with a stored name.
    auto compact = [](int id, int nameStart, int nameLength, double value, int group, bool isGroup) {
        XQDataCompactState state;
        state.m_id = id;
        state.m_nameStart = nameStart;
        state.m_nameLength = nameLength;
        state.m_referenceValue = value;
        state.m_stateGroupID = group;
        state.m_isStateGroup = isGroup;
        // Ties the geometry to the state ID so that a mix-up would show: state 2 must end up with
        // geometry 12.
        state.m_femGeometryID = id + 10;
        state.m_referenceType = 1;
        return state;
    };
    // Names lie back to back without terminators and are found by start and length: "G" is 0 and
    // 1, "Second" is 1 and 6. A start of -1 means there is no stored name, and the length then
    // holds the step number, giving "Step : 7".
    const std::wstring text = L"GSecond";
    XQDatabaseMetaData meta;
    XQDataStateInfoINPArray& states = meta.m_stateInfos;
    states.SetCompactStates({compact(1, -1, 7, 0.5, -1, false), compact(100, 0, 1, 0.0, -1, true),
                             compact(2, 1, 6, 2.5, 100, false)},
                            std::vector<wchar_t>(text.begin(), text.end()));
    ASSERT_EQ(states.GetSize(), 3);

    // Queried in place: nothing is made.
    struct Expected
    {
        int id;
        const wchar_t* name;
        double value;
        int group;
        bool isGroup;
    } const expected[] = {{1, L"Step : 7", 0.5, -1, false}, {100, L"G", 0.0, -1, true}, {2, L"Second", 2.5, 100, false}};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // True even though no record object exists yet; it tells that the position is occupied,
        // not that its record was made.
        EXPECT_TRUE(states.HasRecord(i));
        EXPECT_EQ(states.GetStateID(i), expected[i].id);
        EXPECT_EQ(Text(states.GetName(i)), expected[i].name);
        EXPECT_EQ(states.GetReferenceValue(i), expected[i].value);
        EXPECT_EQ(states.GetStateGroupID(i), expected[i].group);
        EXPECT_EQ(states.IsStateGroup(i), expected[i].isGroup);
    }
    XQIntArray ids;
    meta.GetAllStateIDs(&ids);
    EXPECT_EQ(Items(ids), std::vector<int>({1, 2}));
    // FindID returns a list index. State 2 happens to sit at index 2.
    EXPECT_EQ(states.FindID(2), 2);
    EXPECT_EQ(states.FindID(3), -1);
    for (int i = 0; i < 3; ++i)
    {
        // GetMadeAt only looks and does not make a record, so it can prove that the queries above
        // made none.
        EXPECT_EQ(states.GetMadeAt(i), nullptr) << i;
    }

    // Asked for, one record is made whole, and kept; a change to it is what the queries answer.
    XQDataStateInfo* second = states.GetByID(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(states.GetMadeAt(2), second);
    EXPECT_EQ(states.GetMadeAt(0), nullptr);
    EXPECT_EQ(Text(second->m_name), L"Second");
    EXPECT_EQ(second->m_referenceValue, 2.5);
    EXPECT_EQ(second->m_referenceType, 1);
    EXPECT_EQ(second->m_stateGroupID, 100);
    // The compact form was given no model ID, and the made record lists model 0. Result lists are
    // missing, not empty.
    EXPECT_EQ(Items(second->m_femModelIDs), std::vector<int>({0}));
    EXPECT_EQ(Items(second->m_femGeometryIDs), std::vector<int>({12}));
    EXPECT_EQ(second->GetScalarResultIDs(), nullptr);
    second->m_name = L"Changed";
    // Changes the ID behind the list's back. FindID must read made records and not just the
    // compact data, or 5 would not be found.
    second->m_id = 5;
    EXPECT_EQ(states[2], second);
    EXPECT_EQ(Text(states.GetName(2)), L"Changed");
    EXPECT_EQ(states.FindID(5), 2);
    // The index operator makes the record on first use, unlike GetName and the other queries.
    EXPECT_EQ(Text(states[0]->m_name), L"Step : 7");

    // Adding makes every record first; the records keep what they held.
    auto* added = new XQDataStateInfo;
    added->m_id = 3;
    EXPECT_EQ(states.Add(added), 3);
    EXPECT_FALSE(states.IsCompact());
    ASSERT_NE(states.GetMadeAt(1), nullptr);
    EXPECT_EQ(Text(states.GetMadeAt(1)->m_name), L"G");
    // Converting the list must keep records that were already made, since callers may hold
    // pointers to them and may have changed them.
    EXPECT_EQ(states.GetMadeAt(2), second);
    meta.GetAllStateIDs(&ids);
    EXPECT_EQ(Items(ids), std::vector<int>({1, 5, 3}));
    states.RemoveAll();
    EXPECT_EQ(states.GetSize(), 0);
}

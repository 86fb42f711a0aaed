/*
 * Result infos are made directly, by the directory's setters, or from records put straight into
 * the library's metadata, and are then read back through the directory. The directory works on the
 * metadata it was configured with, so a record added later through addRecord is found without
 * another call. The id counters are kept per result type and shared by the whole process, so the
 * statements of the counter test depend on their order and on no other test having run before.
 */
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceDirectory_p.h"
#include "OrvUnstructGrid/ResultInfo.h"

#include "UgTestSupport.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"

#include <gtest/gtest.h>

#include <limits>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

// The caller needs both objects: the directory to query and the metadata to add records to. The
// metadata therefore goes out through the parameter, and the caller's reference stays with it.
PtrRef<DataSourceDirectory> emptyDirectory(zrf::ref<XQDatabaseMetaData>* metaData)
{
    *metaData = new XQDatabaseMetaData;
    PtrRef<DataSourceDirectory> directory = new DataSourceDirectory;
    DataSourceDirectoryPrivate::get(directory.get())->configure(metaData->p(), 1);
    return directory;
}

// The record is returned after it was added, so a caller can still fill in other fields, such as
// the mapping or the nature, through the pointer.
XQDataResultInfo* addRecord(XQDataResultInfoINPArray* list, int id, const wchar_t* name)
{
    XQDataResultInfo* record = new XQDataResultInfo;
    record->m_id = id;
    record->m_name = XQString(name);
    list->Add(record);
    return record;
}

} // namespace

// Runs in a process of its own, so the counters start fresh.
TEST(ResultInfo, IdCountersOnlyGrow)
{
    EXPECT_EQ(0, ResultInfo::nextId(SCALAR));
    // An explicit id of 7 raises the counter to 8. The later id 3 lies below and leaves it at 8,
    // and reading the counter does not use up a number.
    ResultInfo(SCALAR, 7, Str("A"), PER_NODE);
    EXPECT_EQ(8, ResultInfo::nextId(SCALAR));
    ResultInfo(SCALAR, 3, Str("B"), PER_NODE);
    EXPECT_EQ(8, ResultInfo::nextId(SCALAR));

    zrf::ref<XQDatabaseMetaData> metaData;
    PtrRef<DataSourceDirectory> directory = emptyDirectory(&metaData);
    addRecord(&metaData->m_vectorInfos, 10, L"V10");
    addRecord(&metaData->m_vectorInfos, 20, L"V20");
    // The records were added without making a ResultInfo, so the counter can learn of 10 and 20
    // only when the directory turns them into infos. The larger one, 20, then requires at least
    // 21.
    EXPECT_EQ(2u, directory->vectorResultInfos().size());
    EXPECT_GE(ResultInfo::nextId(VECTOR), 21);

    std::vector<ResultInfo> arguments;
    // This constructor takes no id and draws one from the counter, so two infos made in a row get
    // neighbouring ids.
    const ResultInfo first(DISPLACEMENT, Str("C1"), PER_NODE, arguments, nullptr);
    const ResultInfo second(DISPLACEMENT, Str("C2"), PER_NODE, arguments, nullptr);
    EXPECT_EQ(first.id() + 1, second.id());

    // A file may use the largest int as an id: the counter stays there and hands out no id.
    ResultInfo(SYMMETRIC_TENSOR, std::numeric_limits<int>::max(), Str("Last"), PER_NODE);
    // One more than the largest int would overflow, so -1 stands for "no id left". An info that
    // asks for an id now is invalid.
    EXPECT_EQ(-1, ResultInfo::nextId(SYMMETRIC_TENSOR));
    EXPECT_FALSE(ResultInfo(SYMMETRIC_TENSOR, Str("None"), PER_NODE, arguments, nullptr).isValid());
}

TEST(ResultInfo, EqualityAttributesAndNames)
{
    ResultInfo a(SCALAR, 1, Str("Stress"), PER_ELEMENT);
    ResultInfo b(a);
    // The id string, strain type, section ids and attributes may differ between equal infos. The
    // nature set further down does count.
    b.setIdString(Str("OTHER"));
    b.setStrainType(ENGINEERING);
    b.setSectionIds({1, 2});
    b.setAttribute(Str("unit"), Str("MPa"));
    EXPECT_TRUE(a == b);
    b.setNature(Str("Stress"));
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(ResultInfo().isValid());

    // The name "unit" already has a value, and the first one, MPa, is kept.
    b.setAttribute(Str("unit"), Str("Pa"));
    b.setAttribute(Str("alpha"), Str("1"));
    EXPECT_EQ(Str("MPa"), b.attribute(Str("unit")));
    // Names come back sorted: "alpha" was added last but is listed first.
    EXPECT_EQ((std::vector<Str>{Str("alpha"), Str("unit")}), b.attributeNames());
    EXPECT_TRUE(b.attribute(Str("missing")).isEmpty());

    // Two numbers can share a name, as 12 and 15 do, so a name does not lead back to one
    // operation.
    const struct { int operation; const char* name; } names[] = {
        {0, "Not derived"}, {3, "Z"}, {4, "Magnitude"}, {10, "ZX"}, {11, "vonMises"}, {12, "1st Principal"},
        {14, "3rd Principal"}, {15, "1st Principal"}, {18, "Displacement Vector"}, {99, "Unknown"}};
    for (const auto& c : names)
        EXPECT_EQ(Str(c.name), ResultInfo::deriveOperationName(static_cast<DeriveOperation>(c.operation))) << c.operation;
    zrf::LogCaptureScope capture("orv.comp.UnstructGrid");
    // Unlike 99, which has a name of its own, 42 is not in the table: it gives an empty name and a
    // logged message.
    EXPECT_TRUE(ResultInfo::deriveOperationName(static_cast<DeriveOperation>(42)).isEmpty());
    EXPECT_TRUE(ugLogged(capture, "Invalid derive operation : 42"));
}

TEST(DataSourceDirectory, ResultInfosAreSetInPlaceAndOfferedInEveryState)
{
    zrf::ref<XQDatabaseMetaData> metaData;
    PtrRef<DataSourceDirectory> directory = emptyDirectory(&metaData);
    XQDataStateInfo* listing = new XQDataStateInfo;
    listing->m_id = 1;
    // The state's list of scalar ids starts empty, so hasScalarResult(1, 5) can become true only
    // if the setter offers the new result in the state.
    listing->m_scalarResultIDs = new XQIntArray;
    metaData->m_stateInfos.Add(listing);

    directory->setScalarResultInfo(ResultInfo(SCALAR, 5, Str("Stress"), PER_ELEMENT));
    EXPECT_TRUE(directory->hasScalarResult(1, 5));
    // The same id 5 updates the existing entry, so the list stays at one. The base result 9 given
    // here is not taken over: the base id reads -1 afterwards.
    ResultInfo renamed(SCALAR, 5, Str("Stress new"), PER_ELEMENT, SCALAR, 9, COMPONENT_X);
    directory->setScalarResultInfo(renamed);
    ASSERT_EQ(1u, directory->scalarResultInfos().size());
    EXPECT_EQ(Str("Stress new"), directory->findScalarResultInfo(5).name());
    EXPECT_EQ(-1, directory->findScalarResultInfo(5).baseResultId());
    EXPECT_EQ(1u, directory->derivedScalarResultInfos(-1).size());

    // A displacement is given as PER_ELEMENT here but reads back as PER_NODE.
    directory->setDisplacementResultInfo(ResultInfo(DISPLACEMENT, 2, Str("Disp"), PER_ELEMENT));
    EXPECT_EQ(PER_NODE, directory->findDisplacementResultInfo(2).resultMapping());

    // A blank id string lists as the default one made from name and mapping.
    XQDataResultInfo* vonMises = addRecord(&metaData->m_scalarInfos, 6, L"Von Mises");
    vonMises->m_resultMapping = XQFEM_RESMAPPING_NODES;
    // "Von Mises" in capitals, with an underscore for the space and N for the node mapping, gives
    // VON_MISES_N.
    EXPECT_EQ(6, directory->findScalarResultInfo(Str("VON_MISES_N")).id());
    XQDataResultInfo* tensor = addRecord(&metaData->m_tensorInfos, 3, L"Stress tensor");
    tensor->SetIDString(XQString(L"MY_TENSOR"));
    EXPECT_EQ(3, directory->findSymmetricTensorResultInfo(Str("MY_TENSOR")).id());

    // Two of the records share the nature "Stress", which is listed once, and the natures come
    // back sorted.
    const wchar_t* natures[] = {L"Stress", L"Stress", L"", L"Pressure"};
    for (int i = 0; i < 4; ++i) addRecord(&metaData->m_vectorInfos, 30 + i, L"V")->m_nature = XQString(natures[i]);
    EXPECT_EQ((std::vector<Str>{Str("Pressure"), Str("Stress")}), directory->resultNatures(VECTOR));

    // The calls below fail assertions on purpose, as these types have no list. With CONTINUE they
    // return an empty answer or change nothing, and the test can check the messages.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    EXPECT_TRUE(directory->resultInfos(VISIBILITY).empty());
    EXPECT_FALSE(directory->findResultInfo(VISIBILITY, 1).isValid());
    directory->setResultInfo(ResultInfo(VISIBILITY, 1, Str("V"), PER_ELEMENT));
    directory->removeAllResultInfos(ELEMENT_RESULT);
    EXPECT_TRUE(ugLogged(capture, "Cannot return result infos - there is no list for this result type."));
    EXPECT_TRUE(ugLogged(capture, "Cannot find result info - result type does not have a list of result infos"));
    EXPECT_TRUE(ugLogged(capture, "Cannot set result info - result type does not have a list of result infos"));
    EXPECT_TRUE(ugLogged(capture, "Cannot remove result infos - result type does not have a list of result infos"));

    // Both scalars go, the one set through the directory and the one added as a raw record.
    directory->removeAllScalarResultInfos();
    EXPECT_TRUE(directory->scalarResultInfos().empty());
}

/*
 * Checks the specs that point at FEM geometries: how they share ownership, and how a query turns
 * IDs into indices. The ownership tests read refCount after each set, copy, assignment and clear,
 * so the order of the statements fixes the expected numbers. The query test feeds items through
 * ComputeIndices under different result mappings and reads the indices back from the same items.
 */
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Data/XQFEMQuerySpec.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Data/XQFEMSetSpec.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Tests/XQDataTwoHexFixture.h"

#include <gtest/gtest.h>

TEST(XQFEMSpecTest, ResultSpecReferencesItsGeometry)
{
    XQFEMGeometrySpec geometrySpec;
    EXPECT_EQ(geometrySpec.m_geometryID, -1);

    zrf::ref<XQDataFEMGeometry> geometry(new XQDataFEMGeometry);
    XQFEMResultSpec spec;
    EXPECT_EQ(spec.m_resultID, -1);
    EXPECT_EQ(spec.m_sectionID, -1);
    EXPECT_EQ(spec.m_reserved, 1);
    EXPECT_EQ(spec.GetFEMGeometry(), nullptr);
    spec.SetFEMGeometry(geometry.p());
    // Setting the same geometry again must not add a reference: the local ref and the spec make 2.
    spec.SetFEMGeometry(geometry.p());
    EXPECT_EQ(geometry->refCount(), 2);
    {
        XQFEMResultSpec copy(spec);
        EXPECT_EQ(geometry->refCount(), 3);
        // Assigning an empty spec releases the geometry held by the copy, so the count falls from
        // 3 to 2 before the copy leaves its scope.
        copy = XQFEMResultSpec();
        EXPECT_EQ(copy.GetFEMGeometry(), nullptr);
        EXPECT_EQ(geometry->refCount(), 2);
    }
    spec.SetFEMGeometry(nullptr);
    EXPECT_EQ(geometry->refCount(), 1);
}

TEST(XQFEMSpecTest, SetSpecReferencesItsGeometries)
{
    zrf::ref<XQDataFEMGeometry> a(new XQDataFEMGeometry);
    zrf::ref<XQDataFEMGeometry> b(new XQDataFEMGeometry);
    a->SetID(4);
    // Both geometries share ID 4, so the lookup below shows that the first match wins, and that
    // the null entry ahead of it is passed over.
    b->SetID(4);
    XQDataFEMGeometryPtrArray geometries;
    geometries.Add(nullptr);
    geometries.Add(a.p());
    geometries.Add(b.p());
    XQFEMSetSpec spec;
    spec.SetFEMGeometries(geometries);
    EXPECT_EQ(a->refCount(), 2);
    EXPECT_EQ(spec.GetFEMGeometryByID(4), a.p());
    EXPECT_EQ(spec.GetFEMGeometryByID(5), nullptr);
    {
        XQFEMSetSpec copy(spec);
        EXPECT_EQ(b->refCount(), 3);
        // Here spec already holds the same geometries as copy. The count of b stays at 3: the
        // local ref, spec and copy.
        spec = copy;
        EXPECT_EQ(b->refCount(), 3);
    }
    spec.SetFEMGeometries(XQDataFEMGeometryPtrArray());
    EXPECT_EQ(spec.GetFEMGeometries().GetSize(), 0);
    EXPECT_EQ(spec.GetFEMGeometries().GetNumAllocated(), 0);
    EXPECT_EQ(a->refCount(), 1);
}

TEST(XQFEMSpecTest, QuerySpecResolvesItemIDs)
{
    XQDataTwoHexFixture fixture;
    auto* ids = new XQIntArray;
    // Thirteen IDs from 100 to 112, so a node's index is its ID minus 100: 105 resolves to 5 and
    // 112 to 12.
    for (int id = 100; id < 113; ++id)
    {
        ids->AddGrow(id);
    }
    fixture.nodes->SetIDArray(ids);
    XQFEMQuerySpec query;
    EXPECT_EQ(query.m_resultMapping, XQFEM_RESMAPPING_UNKNOWN);
    EXPECT_FALSE(query.ComputeIndices());
    EXPECT_EQ(query.GetResultDim(), 1);
    query.m_resultType = XQ_RESTYPE_VISIBILITY;
    EXPECT_EQ(query.GetResultDim(), -1);
    query.m_resultType = XQ_RESTYPE_TENSOR;
    EXPECT_EQ(query.GetResultDim(), 6);

    query.SetFEMGeometry(fixture.geometry.p());
    XQFEMGeometryItemArray items;
    items.Add(XQFEMGeometryItem(XQIndexID(-1, 1), XQIndexID(-1, 105), 255));   // part by ID
    items.Add(XQFEMGeometryItem(XQIndexID(0, -1), XQIndexID(-1, 112), 255));   // part by index
    items.Add(XQFEMGeometryItem(XQIndexID(-1, 9), XQIndexID(-1, 105), 255));   // no such part
    items.Add(XQFEMGeometryItem(XQIndexID(-1, 1), XQIndexID(-1, 999), 255));   // no such node
    // The item index 3 disagrees with ID 105, which would give 5. With no usable part the given
    // index is expected to stay 3.
    items.Add(XQFEMGeometryItem(XQIndexID(7, -1), XQIndexID(3, 105), 255));    // index outside the geometry
    query.SetItems(items);
    query.m_resultMapping = XQFEM_RESMAPPING_NODES;
    // The result is true although items 2 and 3 stay unresolved, so callers have to look at each
    // index for -1.
    EXPECT_TRUE(query.ComputeIndices());
    EXPECT_EQ(query.GetItem(0).GetPart().GetIndex(), 0);
    EXPECT_EQ(query.GetItem(0).GetItem().GetIndex(), 5);
    EXPECT_EQ(query.GetItem(1).GetItem().GetIndex(), 12);
    EXPECT_EQ(query.GetItem(2).GetPart().GetIndex(), -1);
    EXPECT_EQ(query.GetItem(2).GetItem().GetIndex(), -1);
    EXPECT_EQ(query.GetItem(3).GetItem().GetIndex(), -1);
    EXPECT_EQ(query.GetItem(4).GetItem().GetIndex(), 3);
    // Past the end, GetItem still yields an item whose part index is -1, while GetItemPtr yields
    // null.
    EXPECT_EQ(query.GetItem(9).GetPart().GetIndex(), -1);
    EXPECT_EQ(query.GetItemPtr(9), nullptr);

    // Elements without IDs resolve nothing.
    query.m_resultMapping = XQFEM_RESMAPPING_ELEMENT;
    query.ComputeIndices();
    // Item 0 held index 5 from the node lookup; it must drop to -1 and not keep the stale value.
    EXPECT_EQ(query.GetItem(0).GetItem().GetIndex(), -1);

    {
        // The unknown mapping is reported while indices are computed. CONTINUE lets the test run
        // on past a failed assertion, and the capture proves that something was logged.
        zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
        zrf::LogCaptureScope capture;
        query.m_resultMapping = XQFEM_RESMAPPING_UNKNOWN;
        // Index 2 is set against ID 105 on purpose: with no known mapping the index must stay 2
        // and not become 5.
        query.GetItemPtr(0)->SetItem(XQIndexID(2, 105));
        EXPECT_TRUE(query.ComputeIndices());
        EXPECT_EQ(query.GetItem(0).GetItem().GetIndex(), 2);
        ASSERT_FALSE(capture.messages().empty());
    }

    XQFEMQuerySpec copy(query);
    EXPECT_EQ(copy.GetNumItems(), 5);
    EXPECT_EQ(fixture.geometry->refCount(), 3);
    XQFEMGeometryItemArray out;
    copy.GetItems(&out);
    EXPECT_EQ(out.GetSize(), 5);
    // SetItem replaces the whole list, so five items become one.
    copy.SetItem(XQFEMGeometryItem());
    EXPECT_EQ(copy.GetNumItems(), 1);
}

/*
 * Writes result blocks and result values blocks to a test database, reopens it for reading and
 * compares what comes back. The parameterized round trip covers both block kinds in the storage
 * modes; the other tests use blocks without a database for states and value filling, or
 * hand-written XML for defaults, over-long keywords and broken data. DatabaseWriter carries the
 * state: blocks are built on writer.Writer(), and after Reopen() the returned reader is used
 * instead. Metadata are expected right after reopening, whereas states and values are there only
 * once ReadBlock() has run.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQFloatRange.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

using xqfxtest::DatabaseWriter;
using xqfxtest::DatabaseWriterOptions;

namespace {

// Parameters in order: text instead of binary data, the table of contents flag handed to Reopen(),
// and whether the database gets a password.
class XQFxResultRoundTripTest : public testing::TestWithParam<std::tuple<bool, bool, bool>>
{
};

} // namespace

TEST_P(XQFxResultRoundTripTest, ResultsAndValues)
{
    DatabaseWriterOptions options;
    options.ascii = std::get<0>(GetParam());
    const bool withToc = std::get<1>(GetParam());
    if (std::get<2>(GetParam())) options.password = "results";
    DatabaseWriter writer(options);
    {
        // The blocks being written live in this inner scope, so they are gone before Reopen() is
        // called on the writer whose database they refer to.
        XQFxResultBlock result(writer.Writer(), 3);
        // These blocks are reference counted but live on the stack. The reference taken here keeps
        // the count above zero, so a counted pointer taken and released during writing is not the
        // last one.
        result.addRef();
        result.SetName("Stress");
        result.SetResultType(XQ_RESTYPE_TENSOR);
        result.SetResultMapping(XQFEM_RESMAPPING_ELEMENT_NODES);
        result.SetResultID(XQResultID(12, 2));
        result.SetStrainType(XQ_STRAIN_ENGINEERING);
        result.SetDefaultScaleFactor(2.5f);
        result.SetRelativeDisplacementResults(true);
        result.SetBaseResultID(4);
        result.SetBaseResultType(XQ_RESTYPE_VECTOR);
        result.SetDeriveOperation(XQ_DERIVE_TENSOR_VON_MISES);
        result.AddAttribute("Unit", "MPa");
        result.AddAttribute("Layer", "Top");
        // The name is already in use, and the first value wins: the reader must find "MPa", and
        // the file must hold two attributes, not three.
        result.AddAttribute("Unit", "Pa");
        XQFxResultBlock plain(writer.Writer(), 4);
        plain.addRef();
        // Block 4 is written with nothing set, so that the strain type's absence from its XML can
        // be checked below.
        ASSERT_TRUE(plain.WriteBlock());
        // State 1 refers to two values blocks and state 2 to none, so a state with an empty list
        // has to survive the round trip too.
        auto* first = new XQFxResultState(1);
        first->m_valueBlockIDs.AddGrow(1);
        first->m_valueBlockIDs.AddGrow(2);
        result.AddState(first);
        result.AddState(new XQFxResultState(2));
        ASSERT_TRUE(result.WriteBlock());

        // IDs follow the loop order: dimension 1 gets blocks 1 and 2, dimension 3 gets 3 and 4,
        // dimension 6 gets 5 and 6, the even ones with item IDs. The reading loops below must run
        // in the same order.
        int id = 1;
        for (int dimension : {1, 3, 6})
        {
            for (bool withIds : {false, true})
            {
                XQFxResultValuesBlock values(writer.Writer(), id++);
                values.addRef();
                values.SetMapToBlockID(7);
                values.SetDimension(dimension);
                std::vector<float> data;
                // Four items per block, so 4, 12 or 24 floats. Float i holds 0.25 * i, except
                // float 1, which is FLT_MAX, the mark of an undefined value.
                for (int i = 0; i < 4 * (dimension == 3 ? 3 : dimension); ++i) data.push_back(i == 1 ? FLT_MAX : 0.25f * static_cast<float>(i));
                // Deliberately unsorted: ID 20 stands last, so GetIndex(20) must give its position
                // 3, not its rank.
                std::vector<int> ids = {40, 10, 30, 20};
                ASSERT_TRUE(values.SetResults(data.data(), static_cast<int>(data.size()), withIds ? ids.data() : nullptr));
                ASSERT_TRUE(values.WriteBlock());
            }
        }
    }
    XQFxDatabase* reader = writer.Reopen(withToc);
    ASSERT_TRUE(reader);
    auto* result = static_cast<XQFxResultBlock*>(reader->GetBlockByID(XQFX_BLOCK_RESULTS, 3));
    ASSERT_TRUE(result);
    // The lookup needs the result type and both parts of the result ID to match; a difference in
    // one of them alone gives null.
    EXPECT_EQ(reader->GetResultBlockByID(XQ_RESTYPE_TENSOR, XQResultID(12, 2)), result);
    EXPECT_EQ(reader->GetResultBlockByID(XQ_RESTYPE_TENSOR, XQResultID(12, 1)), nullptr);
    EXPECT_EQ(reader->GetResultBlockByID(XQ_RESTYPE_SCALAR, XQResultID(12, 2)), nullptr);
    // Strain type 0 is left out of the XML.
    zrf::ref<zrf::XmlDocument> plainDoc = zrf::XmlDocument::create();
    ASSERT_TRUE(reader->ReadXmlFile("Results\\Results0004.xml", plainDoc.p()));
    // Starts as true, so the false expected below can only come from the call itself.
    bool strainFound = true;
    plainDoc->getRootElement("Results")->getAttributeString("StrainType", "", &strainFound);
    EXPECT_FALSE(strainFound);
    zrf::ref<zrf::XmlDocument> resultDoc = zrf::XmlDocument::create();
    ASSERT_TRUE(reader->ReadXmlFile("Results\\Results0003.xml", resultDoc.p()));
    // Attributes are written sorted by name: "Layer" comes first although "Unit" was added before
    // it.
    zrf::XmlElement const* firstAttribute = resultDoc->getRootElement("Results")->firstChildElement("Attribute");
    ASSERT_TRUE(firstAttribute && firstAttribute->nextSiblingElement("Attribute"));
    EXPECT_EQ(firstAttribute->getAttributeString("Name", "").toUtf8String(), "Layer");
    EXPECT_EQ(firstAttribute->nextSiblingElement("Attribute")->getAttributeString("Value", "").toUtf8String(), "MPa");
    EXPECT_FALSE(firstAttribute->nextSiblingElement("Attribute")->nextSiblingElement("Attribute"));
    // Metadata are known from the parse alone.
    EXPECT_EQ(result->GetName(), XQString("Stress"));
    EXPECT_EQ(result->GetResultType(), XQ_RESTYPE_TENSOR);
    EXPECT_EQ(result->GetResultMapping(), XQFEM_RESMAPPING_ELEMENT_NODES);
    EXPECT_TRUE(result->GetResultID() == XQResultID(12, 2));
    EXPECT_EQ(result->GetStrainType(), XQ_STRAIN_ENGINEERING);
    EXPECT_FLOAT_EQ(result->GetDefaultScaleFactor(), 2.5f);
    EXPECT_TRUE(result->GetRelativeDisplacementResults());
    EXPECT_EQ(result->GetBaseResultID(), 4);
    EXPECT_EQ(result->GetBaseResultType(), XQ_RESTYPE_VECTOR);
    EXPECT_EQ(result->GetDeriveOperation(), XQ_DERIVE_TENSOR_VON_MISES);
    EXPECT_EQ(result->GetAttribute("Unit"), XQString("MPa"));
    EXPECT_TRUE(result->GetAttribute("Nothing").IsEmpty());
    XQStringArray names = result->GetAttributeNames();
    ASSERT_EQ(names.GetNumItems(), 2);
    EXPECT_EQ(names[0], XQString("Layer"));
    // States come with the block's data, not with the metadata, so they can be counted only after
    // this call.
    ASSERT_TRUE(result->ReadBlock());
    ASSERT_EQ(result->GetNumStates(), 2);
    EXPECT_EQ(result->GetStateByID(1)->m_valueBlockIDs.GetNumItems(), 2);
    EXPECT_EQ(result->GetStateByID(2)->m_valueBlockIDs.GetNumItems(), 0);
    EXPECT_EQ(result->GetStateByID(3), nullptr);
    // Freeing drops the states but keeps the metadata, so the name still answers without another
    // read.
    result->FreeBlock();
    EXPECT_EQ(result->GetNumStates(), 0);
    EXPECT_EQ(result->GetName(), XQString("Stress"));

    int id = 1;
    for (int dimension : {1, 3, 6})
    {
        for (bool withIds : {false, true})
        {
            SCOPED_TRACE(testing::Message() << "dimension " << dimension << " ids " << withIds);
            auto* values = static_cast<XQFxResultValuesBlock*>(reader->GetBlockByID(XQFX_BLOCK_RESULT_VALUES, id++));
            ASSERT_TRUE(values && values->ReadBlock());
            EXPECT_EQ(values->GetMapToBlockID(), 7);
            EXPECT_EQ(values->GetDimension(), dimension);
            EXPECT_EQ(values->GetNumResultItems(), 4);
            EXPECT_EQ(values->WithID(), withIds);
            if (withIds) { EXPECT_EQ(values->GetIndex(20), 3); }
            if (dimension == 3)
            {
                ASSERT_TRUE(values->Get3DValues());
                // The z of item 3 is float 3 * 3 + 2 = 11, hence 11 * 0.25 = 2.75. The y of item 0
                // is the undefined float 1, which only has to stay above the bound.
                EXPECT_FLOAT_EQ((*values->Get3DValues())[3].z, 2.75f);
                EXPECT_GT((*values->Get3DValues())[0].y, 2.99e38f);
            }
            else
            {
                ASSERT_TRUE(values->Get1DValues());
                // Text mode writes a tensor with an undefined component as undefined altogether.
                const int probe = dimension == 6 ? 8 : 2;
                // For tensors the probe is float 8, component 2 of the second tensor (8 * 0.25 =
                // 2.0), because the first tensor holds the undefined float 1. Scalars can use
                // float 2, right after the undefined one.
                EXPECT_FLOAT_EQ((*values->Get1DValues())[probe], 0.25f * static_cast<float>(probe));
                EXPECT_EQ((*values->Get1DValues())[1], FLT_MAX);
            }
        }
    }
}

// Three flags give 2 * 2 * 2 = 8 runs.
INSTANTIATE_TEST_SUITE_P(Modes, XQFxResultRoundTripTest, testing::Combine(testing::Bool(), testing::Bool(), testing::Bool()));

TEST(XQFxResultBlockTest, StatesDefaultsAndMetaData)
{
    XQFxResultBlock single(nullptr, 1);
    // A lone state with ID -1 stands for whatever state is asked for, here 42.
    single.AddState(new XQFxResultState(-1));
    EXPECT_EQ(single.GetStateByID(42), single.GetState(0));
    single.AddState(new XQFxResultState(5));
    // A repeated state ID is kept as a state of its own, giving three IDs, but the lookup returns
    // the first match, index 1. With several states, the one with ID -1 no longer answers for 42.
    single.AddState(new XQFxResultState(5));
    EXPECT_EQ(single.GetStateByID(42), nullptr);
    EXPECT_EQ(single.GetStateByID(5), single.GetState(1));
    EXPECT_EQ(single.GetStateIDs().GetNumItems(), 3);

    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    DatabaseWriter writer;
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    // The root gets no result attributes, so the getters below have to answer with their defaults.
    doc->createRootElement("Results", 2, XQString(XQFX_NAMESPACE_URI));
    ASSERT_TRUE(writer.Writer()->WriteBlock("Results", 2, "Results\\Results0002.xml", *doc, true));
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    auto* result = static_cast<XQFxResultBlock*>(reader->GetBlockByID(XQFX_BLOCK_RESULTS, 2));
    EXPECT_EQ(result->GetResultType(), XQ_RESTYPE_SCALAR);
    EXPECT_EQ(result->GetBaseResultType(), XQ_RESTYPE_SCALAR);
    EXPECT_EQ(result->GetDeriveOperation(), XQ_DERIVE_NONE);
    EXPECT_EQ(result->GetStrainType(), XQ_STRAIN_NONE);
    EXPECT_EQ(result->GetResultMapping(), XQFEM_RESMAPPING_UNKNOWN);
    EXPECT_FLOAT_EQ(result->GetDefaultScaleFactor(), 1.0f);

    // A block whose XML cannot be read keeps answering false.
    XQFxResultBlock missing(reader, 9);
    missing.SetFilename("Results\\Missing.xml");
    EXPECT_FALSE(missing.ReadMetaData());
    // Asked twice because a failed first attempt must not leave the metadata marked as read.
    EXPECT_FALSE(missing.ReadMetaData());
}

// A result's types are read from short keywords: a long value of one names none, reads as the keyword's fallback and
// is not decoded (the metadata are read again for each open of the case). The control holds the same long text in
// an attribute the reader does not read; a value that could name a keyword is still read.
TEST(XQFxResultBlockTest, ALongTypeValueIsNotDecoded)
{
    const std::string longText(std::size_t(1) << 20, 'Q');
    struct Case
    {
        const char* attribute; // null: the control
        const char* value;
    };
    // The control has to stay first, since the later cases are compared with its peak. The values
    // point into longText, which must outlive this array.
    const Case cases[] = {
        {nullptr, ""},
        {"ResultType", longText.c_str()},
        {"StrainType", longText.c_str()},
        {"ResultMapping", longText.c_str()},
        {"BaseResultType", longText.c_str()},
        {"DeriveOperation", longText.c_str()},
    };
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    int64_t controlPeak = 0;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.attribute ? c.attribute : "control");
        DatabaseWriter writer;
        zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
        zrf::XmlElement* root = doc->createRootElement("Results", 2, XQString(XQFX_NAMESPACE_URI));
        // Valid values go in first; the one under test is then overwritten with the long text,
        // while the control puts that text into "Note". The XML is thus about equally large in all
        // cases.
        root->setAttributeString("Name", "Stress");
        root->setAttributeString("ResultType", "Tensor");
        root->setAttributeString("StrainType", "engineering");
        root->setAttributeString("ResultMapping", "ElementNode");
        root->setAttributeString("BaseResultType", "Vector");
        root->setAttributeString("DeriveOperation", "Von Mises");
        root->setAttributeString(c.attribute ? c.attribute : "Note", c.attribute ? c.value : longText.c_str());
        ASSERT_TRUE(writer.Writer()->WriteBlock("Results", 2, "Results\\Results0002.xml", *doc, true));
        // Counting starts after the writing, so the peak covers only the reopening, which already
        // reads the metadata.
        XQHeapCounter::Scope held;
        XQFxDatabase* reader = writer.Reopen();
        const int64_t peak = held.PeakBytes();
        ASSERT_TRUE(reader);
        auto* result = static_cast<XQFxResultBlock*>(reader->GetBlockByID(XQFX_BLOCK_RESULTS, 2));
        ASSERT_TRUE(result && result->IsMetaDataRead());
        const std::string field = c.attribute ? c.attribute : "";
        // Only the attribute under test may fall back; the other four must keep the valid values
        // set above.
        EXPECT_EQ(result->GetResultType(), field == "ResultType" ? XQ_RESTYPE_SCALAR : XQ_RESTYPE_TENSOR);
        EXPECT_EQ(result->GetStrainType(), field == "StrainType" ? XQ_STRAIN_NONE : XQ_STRAIN_ENGINEERING);
        EXPECT_EQ(result->GetResultMapping(), field == "ResultMapping" ? XQFEM_RESMAPPING_UNKNOWN : XQFEM_RESMAPPING_ELEMENT_NODES);
        EXPECT_EQ(result->GetBaseResultType(), field == "BaseResultType" ? XQ_RESTYPE_SCALAR : XQ_RESTYPE_VECTOR);
        EXPECT_EQ(result->GetDeriveOperation(), field == "DeriveOperation" ? XQ_DERIVE_UNKNOWN : XQ_DERIVE_TENSOR_VON_MISES);
        // The slack of 64 << 10 = 65536 bytes is a sixteenth of the 1 << 20 characters of long
        // text, so even a one-byte-per-character copy would break the bound.
        if (!c.attribute)
            controlPeak = peak;
        else
            EXPECT_LE(peak - controlPeak, int64_t(64) << 10) << controlPeak << " " << peak;
    }
}

TEST(XQFxResultBlockTest, ValuesFillingAndCounts)
{
    XQFxResultValuesBlock tensors(nullptr, 1);
    tensors.SetDimension(6);
    std::vector<float> thirteen(13, 1.0f);
    // Only whole tensors count: 13 / 6 = 2, with one float left over. Tensors are kept in the flat
    // float array, so the vector array stays null.
    ASSERT_TRUE(tensors.SetResults(thirteen.data(), 13, nullptr));
    EXPECT_EQ(tensors.GetNumResultItems(), 2);
    EXPECT_TRUE(tensors.Get1DValues());
    EXPECT_FALSE(tensors.Get3DValues());
    XQIntArray ids;
    for (int i = 0; i < 3; ++i) ids.AddGrow(i);
    XQFloatArray floats;
    for (int i = 0; i < 14; ++i) floats.AddGrow(0.0f);
    ASSERT_TRUE(tensors.SetResults(floats, &ids));
    // The first argument is a float index, the last an item ID. Float 13 belongs to item 13 / 6 =
    // 2, so that item's ID changes from 2 to 7. With 14 floats, the indices -1 and 14 are refused.
    EXPECT_TRUE(tensors.SetResult(13, 5.0f, 7));
    EXPECT_EQ((*tensors.GetIDs())[2], 7);
    EXPECT_FALSE(tensors.SetResult(-1, 5.0f, -1));
    EXPECT_FALSE(tensors.SetResult(14, 5.0f, -1));
    // SetResults replaces: the length is the new data's.
    XQFloatArray two;
    two.AddGrow(1.0f);
    two.AddGrow(2.0f);
    ASSERT_TRUE(tensors.SetResults(two, nullptr));
    EXPECT_EQ(tensors.Get1DValues()->GetNumItems(), 2);

    XQFxResultValuesBlock odd(nullptr, 2);
    odd.SetDimension(2);
    EXPECT_EQ(odd.GetNumResultItems(), 0);

    XQFxResultValuesBlock scalars(nullptr, 3);
    EXPECT_FALSE(scalars.Allocate(0, true, false));
    ASSERT_TRUE(scalars.Allocate(2, true, false));
    EXPECT_TRUE(scalars.AddResult(1.0f, 10));
    // An ID of -1 means none: the value is stored but no ID is added, which leaves two values and
    // one ID. The next call fails because both allocated places are taken.
    EXPECT_TRUE(scalars.AddResult(2.0f, -1));
    EXPECT_FALSE(scalars.AddResult(3.0f, 11));
    EXPECT_EQ(scalars.Get1DValues()->GetNumItems(), 2);
    EXPECT_EQ(scalars.GetIDs()->GetNumItems(), 1);
    EXPECT_FALSE(scalars.AddResult(XQVectorFloat(), -1));

    XQFxResultValuesBlock relative(nullptr, 4);
    const float data[] = {1.0f, FLT_MAX, 3.0f};
    relative.SetResults(data, 3, nullptr);
    // The upper end of the range maps to 1.0, while an undefined value stays undefined instead of
    // being scaled.
    relative.MakeRelativeScalarResults(XQFloatRange(1.0f, 3.0f));
    EXPECT_FLOAT_EQ((*relative.Get1DValues())[2], 1.0f);
    EXPECT_EQ((*relative.Get1DValues())[1], FLT_MAX);
    // The conversion works in place, so the data are set again before the next range. That range
    // has zero width, which leaves nothing to divide by, and the value must become undefined.
    relative.SetResults(data, 3, nullptr);
    relative.MakeRelativeScalarResults(XQFloatRange(2.0f, 2.0f));
    EXPECT_EQ((*relative.Get1DValues())[0], FLT_MAX);
}

TEST(XQFxResultBlockTest, ValuesReadFailures)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    DatabaseWriter writer;
    XQFxDatabase* db = writer.Writer();
    XQFloatArray four;
    for (int i = 0; i < 4; ++i) four.AddGrow(static_cast<float>(i));
    ASSERT_TRUE(db->WriteDataFloat("four", four));
    for (int id : {1, 2})
    {
        zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
        zrf::XmlElement* root = doc->createRootElement("ResultValues", id, XQString(XQFX_NAMESPACE_URI));
        // Block 1 asks for two dimensions, which reading refuses. Block 2 is a valid scalar block
        // that claims IDs although its entry "four" was written from floats alone.
        root->setAttributeInt("NumDimensions", id == 1 ? 2 : 1);
        root->setAttributeBool("WithID", true);
        db->AddFile(root, "four", id == 1 ? 2 : 4, "");
        root->firstChildElement("File")->setAttributeString("Filename", "four.dat");
        ASSERT_TRUE(db->WriteBlock("ResultValues", id, XQString::MakeForm("ResultValues\\R%d.xml", id), *doc, true));
    }
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    EXPECT_FALSE(reader->GetBlockByID(XQFX_BLOCK_RESULT_VALUES, 1)->ReadBlock());
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("Illegal number of dimensions for result values"), std::string::npos);
    auto* noIds = static_cast<XQFxResultValuesBlock*>(reader->GetBlockByID(XQFX_BLOCK_RESULT_VALUES, 2));
    // The missing IDs do not make the read fail: the four values are kept and WithID() follows
    // what was found, not the attribute.
    ASSERT_TRUE(noIds->ReadBlock());
    EXPECT_FALSE(noIds->WithID());
    EXPECT_EQ(noIds->GetNumResultItems(), 4);
}

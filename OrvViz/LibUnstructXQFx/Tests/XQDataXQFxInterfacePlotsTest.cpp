/*
 * Checks how the container reader hands out 2D plots: their count, names, variables and values,
 * for good containers as well as for wrong indices and damaged data. A test builds a container,
 * opens a reader on it, calls the plot getters and compares both what they return and what they
 * log. The log capture in the fixture is shared by the steps of a test, and reading it empties it,
 * so the order of getter calls and message checks matters.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructXQFx/Tests/XQDataXQFxReaderTestContainers.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFx2DPlotDataBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using xqfxreadertest::CaseSpec;
using xqfxreadertest::ContainerBuilder;

namespace {

std::vector<std::string> plotTestNames(XQStringArray const& names)
{
    std::vector<std::string> out;
    for (int i = 0; i < names.GetNumItems(); ++i) out.push_back(zrf::String(names[i]).toUtf8String());
    return out;
}

std::vector<float> plotTestValues(XQFloatArray const& values)
{
    return std::vector<float>(values.GetData(), values.GetData() + values.GetNumItems());
}

class XQDataXQFxInterfacePlotsTest : public ::testing::Test
{
protected:
    // Takes the text logged since the last call, so a call whose result is ignored serves to
    // discard earlier messages.
    std::string Messages() { return xqfxtest::TakeMessageText(capture); }

    zrf::LogCaptureScope capture{"orv.zrf.unstruct.xqfx"};
};

} // namespace

TEST_F(XQDataXQFxInterfacePlotsTest, PlotsOfFixtureA)
{
    for (bool ascii : {false, true})
    {
        SCOPED_TRACE(ascii);
        xqfxfixture::FixtureOptions options;
        options.ascii = ascii;
        XQFxZipMemFile* memory = xqfxfixture::NewFixtureMemFile(xqfxfixture::WriteFixtureA(options));
        XQDataXQFxInterface reader;
        ASSERT_TRUE(reader.Open(memory, -1, nullptr, nullptr)) << Messages();
        // The test gives up its own reference only after Open; the reader goes on using the file
        // below.
        memory->release();

        EXPECT_EQ(reader.GetNum2DPlots(), 2);
        EXPECT_EQ(reader.GetPlotName(0), XQString("Plot A"));
        EXPECT_EQ(reader.GetPlotName(1), XQString("Plot B"));
        EXPECT_EQ(reader.GetPlotNumVariablesX(0), 3);
        EXPECT_EQ(reader.GetPlotNumVariablesY(0), 3);
        std::vector<std::string> const names = {"Time", "Force", "Energy"};
        EXPECT_EQ(plotTestNames(reader.GetPlotVariableNamesX(0)), names);
        EXPECT_EQ(plotTestNames(reader.GetPlotVariableNamesY(0)), names);

        XQFloatArray values;
        // The leftover value shows that GetPlotValues replaces the contents of the array and does
        // not append to them.
        values.AddGrow(99.0f);
        ASSERT_TRUE(reader.GetPlotValues(0, 2, &values));
        EXPECT_EQ(plotTestValues(values), std::vector<float>({5, 4, 3}));
        // Variable indices outside the plot leave the array as it is.
        EXPECT_FALSE(reader.GetPlotValues(0, 3, &values));
        EXPECT_FALSE(reader.GetPlotValues(0, -1, &values));
        EXPECT_EQ(plotTestValues(values), std::vector<float>({5, 4, 3}));
        // A wrong variable index fails silently, unlike the wrong plot indices below, which are
        // logged.
        EXPECT_EQ(Messages(), "");

        EXPECT_EQ(reader.GetPlotNumVariablesX(2), -1);
        EXPECT_TRUE(reader.GetPlotVariableNamesX(2).GetNumItems() == 0);
        EXPECT_FALSE(reader.GetPlotValues(-1, 0, &values));
        // Index 2 is one past the last plot and was used in two calls, so its message comes twice;
        // -1 was used once.
        EXPECT_EQ(Messages(), "Plot index 2 not valid. (DB ID 1)\nPlot index 2 not valid. (DB ID 1)\n"
                              "Plot index -1 not valid. (DB ID 1)\n");
    }
}

TEST_F(XQDataXQFxInterfacePlotsTest, NoPlotsAndUnreadablePlot)
{
    ContainerBuilder builder;
    ContainerBuilder::WriteMinimalModel(builder.Db());
    builder.AddCase(CaseSpec());
    XQDataXQFxInterface reader;
    ASSERT_TRUE(reader.Open(builder.Finish(), -1, nullptr, nullptr));
    EXPECT_EQ(reader.GetNum2DPlots(), 0);
    // In a container without plots the variable getters return their empty results without
    // logging, while GetPlotName logs the bad index.
    EXPECT_EQ(reader.GetPlotNumVariablesX(0), -1);
    EXPECT_EQ(reader.GetPlotVariableNamesY(0).GetNumItems(), 0);
    EXPECT_EQ(Messages(), "");
    EXPECT_EQ(reader.GetPlotName(0), XQString());
    EXPECT_EQ(Messages(), "Plot index 0 not valid. (DB ID 1)\n");

    // A plot whose data entry is cut short cannot be read.
    ContainerBuilder broken;
    ContainerBuilder::WriteMinimalModel(broken.Db());
    XQFx2DPlotDataBlock plot(broken.Db(), 1);
    // The block lives on the stack, so this reference keeps its count from reaching zero and the
    // object from being deleted.
    plot.addRef();
    plot.SetName("Broken");
    auto* variable = new XQFx2DPlotVariable;
    variable->m_name = "Time";
    for (float v : {1.0f, 2.0f, 3.0f}) variable->m_values.AddGrow(v);
    plot.AddVariable(variable);
    ASSERT_TRUE(plot.WriteBlock());
    XQStringArray entries;
    // Entries are listed after the plot is written, since its data entry has to be among them.
    ASSERT_TRUE(broken.Access()->FindFiles("", true, &entries));
    int cut = 0;
    for (int i = 0; i < entries.GetNumItems(); ++i)
    {
        std::string const name = zrf::String(entries[i]).toUtf8String();
        if (name.find("-0001") != std::string::npos)
        {
            broken.WriteEntry(name, "12");
            ++cut;
        }
    }
    // Exactly one entry must match; otherwise the damage missed the plot's data or hit something
    // else as well, and the checks below would prove nothing.
    ASSERT_EQ(cut, 1);
    broken.AddCase(CaseSpec());
    XQDataXQFxInterface brokenReader;
    ASSERT_TRUE(brokenReader.Open(broken.Finish(), -1, nullptr, nullptr)) << Messages();
    // Opening and counting still work with the damaged entry; the error shows once a getter needs
    // the plot itself.
    EXPECT_EQ(brokenReader.GetNum2DPlots(), 1);
    // Drops whatever was logged so far, so that only the getter calls below are counted.
    Messages();
    XQFloatArray values;
    EXPECT_EQ(brokenReader.GetPlotName(0), XQString());
    EXPECT_EQ(brokenReader.GetPlotNumVariablesX(0), -1);
    EXPECT_EQ(brokenReader.GetPlotVariableNamesX(0).GetNumItems(), 0);
    EXPECT_FALSE(brokenReader.GetPlotValues(0, 0, &values));
    std::string const log = Messages();
    size_t count = 0;
    for (size_t at = log.find("Error reading block (DB ID 1)\n"); at != std::string::npos;
         at = log.find("Error reading block (DB ID 1)\n", at + 1))
    {
        ++count;
    }
    // Four getters were called and each logs the error once, so a failed read is reported again on
    // the next call.
    EXPECT_EQ(count, 4u) << log;
}

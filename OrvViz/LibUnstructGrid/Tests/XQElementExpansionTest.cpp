/*
 * Checks the beam cross sections and the manager that creates them and assigns them to elements.
 * The cross-section tests feed flat parameter lists, offsets first, through the factory or
 * SetParameterValues and compare what the getters report. The manager tests fill expansion slots
 * and per-element data, then read them back, including indices with nothing behind them. The three
 * helpers convert between the library's arrays and standard vectors, so whole lists can be
 * compared in one expectation. Each test builds its own objects and shares no state with the
 * others.
 */
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionBar.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionBox.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionChannel.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionCone.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionCylinder.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionIORH.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionL.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionPipe.h"
#include "LibUnstructGrid/Fem/XQBeamCrossSectionUnsymmetricI.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
XQFloatArray ExpansionParameters(std::vector<float> const& values)
{
    XQFloatArray array;
    for (float v : values)
        array.AddGrow(v);
    return array;
}

// Copies the items out through the raw data pointer, so that the comparison covers length, order
// and exact float values together.
std::vector<float> Values(XQFloatArray const& array)
{
    return std::vector<float>(array.GetData(), array.GetData() + array.GetNumItems());
}

// Each entry becomes a std::string, so the expectations compare text and not character pointers.
std::vector<std::string> Names(XQStringArray const& array)
{
    std::vector<std::string> names;
    for (int i = 0; i < array.GetNumItems(); ++i)
        names.push_back(array[i].ShortChar());
    return names;
}
} // namespace

// Every shape takes the offsets 0.5 and -0.25 followed by 1, 2, 3, ... in the order of its names,
// so a swapped or dropped parameter shows up as a wrong number. The expected radii follow from
// those values: a pipe or cylinder has outer diameter 1, hence 0.5; the cone has diameters 1 and
// 2, hence 1.0; shapes without a radius report -1.
TEST(XQBeamCrossSection, ShapesReportTheirParameters)
{
    struct ShapeCase
    {
        XQCrossectionType type;
        std::vector<std::string> names; // after OffsetY, OffsetZ
        float radius;                   // for parameters 1, 2, 3, ...
    } const cases[] = {
        {XQ_CROSSSECTION_IORH, {"Height", "WidthTop", "ThicknessTop", "ThicknessWeb", "WidthBottom", "ThicknessBottom"}, -1.0f},
        {XQ_CROSSSECTION_PIPE, {"OuterDiameter", "Thickness"}, 0.5f},
        {XQ_CROSSSECTION_BOX, {"Height", "Width", "ThicknessTop", "ThicknessWebs", "ThicknessBottom"}, -1.0f},
        {XQ_CROSSSECTION_CYLINDER, {"OuterDiameter"}, 0.5f},
        {XQ_CROSSSECTION_L, {"Height", "Width", "ThicknessWeb", "ThicknessFlange", "Orientation"}, -1.0f},
        {XQ_CROSSSECTION_CHANNEL, {"Height", "Width", "ThicknessWeb", "ThicknessFlange", "Orientation"}, -1.0f},
        {XQ_CROSSSECTION_BAR, {"Height", "WidthTop", "WidthBottom"}, -1.0f},
        {XQ_CROSSSECTION_UNSYMMETRIC_I,
         {"Height", "ThicknessWeb", "WidthTop", "WidthTopPos", "ThicknessTop", "WidthBottom", "WidthBottomPos", "ThicknessBottom"},
         -1.0f},
        {XQ_CROSSSECTION_CONE, {"OuterDiameter1", "OuterDiameter2"}, 1.0f},
    };
    for (ShapeCase const& c : cases)
    {
        // Adds the type to failure messages, since all shapes run through the same expectations.
        SCOPED_TRACE(c.type);
        // Round trip: the values written by GetParametersAndNames recreate the section.
        std::vector<float> input = {0.5f, -0.25f};
        for (size_t k = 0; k < c.names.size(); ++k)
            input.push_back(static_cast<float>(k + 1));
        std::unique_ptr<XQElementExpansion> section(XQElementExpansionManager::ElementExpansionFactory(c.type, ExpansionParameters(input)));
        // Must be an ASSERT: the lines below dereference the section, so a null one has to end the
        // test here.
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->GetExpansionType(), XQ_EXPANSION_BEAM_CROSS_SECTION);
        EXPECT_EQ(section->GetCrossSectionType(), c.type);

        XQStringArray names;
        XQFloatArray values;
        // The arrays start with one entry each to show that GetParametersAndNames appends and
        // leaves existing content in place.
        names.AddGrow(XQString("kept"));
        values.AddGrow(42.0f);
        section->GetParametersAndNames(names, values);
        std::vector<std::string> expectedNames = {"kept", "OffsetY", "OffsetZ"};
        expectedNames.insert(expectedNames.end(), c.names.begin(), c.names.end());
        EXPECT_EQ(Names(names), expectedNames);
        std::vector<float> expectedValues = {42.0f};
        expectedValues.insert(expectedValues.end(), input.begin(), input.end());
        EXPECT_EQ(Values(values), expectedValues);
        // GetRadius is called through the cross-section type; the unchecked cast relies on the
        // expansion type expected above.
        EXPECT_EQ(static_cast<XQBeamCrossSection*>(section.get())->GetRadius(), c.radius);

        // One value short: an empty slot, never a read past the array.
        input.pop_back();
        EXPECT_EQ(XQElementExpansionManager::ElementExpansionFactory(c.type, ExpansionParameters(input)), nullptr);
    }
    EXPECT_EQ(XQElementExpansionManager::ElementExpansionFactory(-999, ExpansionParameters({1, 2, 3})), nullptr);
    EXPECT_EQ(XQElementExpansionManager::ElementExpansionFactory(9, ExpansionParameters({1, 2, 3})), nullptr);
    // A known type with no values at all also yields null.
    EXPECT_EQ(XQElementExpansionManager::ElementExpansionFactory(XQ_CROSSSECTION_CYLINDER, XQFloatArray()), nullptr);
}

TEST(XQBeamCrossSection, Defaults)
{
    XQBeamCrossSectionIORH section;
    XQStringArray names;
    XQFloatArray values;
    section.GetParametersAndNames(names, values);
    EXPECT_EQ(Names(names), (std::vector<std::string>{"OffsetY", "OffsetZ", "Height", "WidthTop", "ThicknessTop",
                                                      "ThicknessWeb", "WidthBottom", "ThicknessBottom"}));
    // Eight zeros: the two offsets and the six dimensions of this shape.
    EXPECT_EQ(Values(values), std::vector<float>(8, 0.0f));
    EXPECT_EQ(XQBeamCrossSectionCylinder().GetNumSlices(), 8u);
    EXPECT_EQ(XQBeamCrossSectionPipe().GetNumSlices(), 8u);
}

// Orientation arrives as a float and is cut toward zero: 1.9 gives 1 and -1.5 gives -1, where
// rounding would give 2 and -2.
TEST(XQBeamCrossSection, OrientationAndScaling)
{
    XQBeamCrossSectionL l;
    ASSERT_TRUE(l.SetParameterValues(ExpansionParameters({1, 2, 300, 200, 10, 12, 1.9f})));
    EXPECT_EQ(l.GetOffsetY(), 1.0f);
    EXPECT_EQ(l.GetOffsetZ(), 2.0f);
    EXPECT_EQ(l.GetOrientation(), 1);
    ASSERT_TRUE(l.SetParameterValues(ExpansionParameters({1, 2, 300, 200, 10, 12, -1.5f})));
    EXPECT_EQ(l.GetOrientation(), -1);
    // GetParameters leaves out the two offsets, so five of the seven values come back, with the
    // orientation already cut to -1.
    EXPECT_EQ(Values(l.GetParameters()), (std::vector<float>{300, 200, 10, 12, -1}));

    // Scaling multiplies offsets and lengths, but the orientation is no length and stays -1.
    l.Scale(2.0f);
    EXPECT_EQ(l.GetOffsetY(), 2.0f);
    EXPECT_EQ(l.GetOffsetZ(), 4.0f);
    EXPECT_EQ(Values(l.GetParameters()), (std::vector<float>{600, 400, 20, 24, -1}));

    EXPECT_FALSE(l.SetParameterValues(ExpansionParameters({9, 9, 9})));
    EXPECT_EQ(l.GetOffsetY(), 2.0f) << "a short array changes nothing";

    XQBeamCrossSectionChannel channel;
    // 3e10 lies beyond the range of a 32-bit int, and converting such a float directly is
    // undefined in C++. The call still succeeds and the orientation becomes 0.
    ASSERT_TRUE(channel.SetParameterValues(ExpansionParameters({0, 0, 1, 1, 1, 1, 3e10f})));
    EXPECT_EQ(channel.GetOrientation(), 0) << "an orientation no int can hold";

    XQBeamCrossSectionCylinder cylinder;
    cylinder.SetOuterDiameter(4.0f);
    // A count other than the default 8 shows that Scale neither resets nor halves it.
    cylinder.SetNumSlices(30);
    cylinder.Scale(0.5f);
    EXPECT_EQ(cylinder.GetOuterDiameter(), 2.0f);
    EXPECT_EQ(cylinder.GetNumSlices(), 30u);
    EXPECT_EQ(cylinder.GetRadius(), 1.0f);

    XQBeamCrossSectionCone cone;
    cone.SetOuterDiameter1(3.0f);
    cone.SetOuterDiameter2(5.0f);
    // The larger diameter, 5, gives the radius 2.5.
    EXPECT_EQ(cone.GetRadius(), 2.5f);
    EXPECT_EQ(XQBeamCrossSectionBox().GetRadius(), -1.0f);
    EXPECT_EQ(XQBeamCrossSectionBar().GetRadius(), -1.0f);
    EXPECT_EQ(XQBeamCrossSectionUnsymmetricI().GetRadius(), -1.0f);

    std::unique_ptr<XQElementExpansion> made(
        XQElementExpansionManager::ElementExpansionFactory(XQ_CROSSSECTION_CYLINDER, ExpansionParameters({0.5f, -0.25f, 2})));
    auto const* madeCylinder = static_cast<XQBeamCrossSectionCylinder const*>(made.get());
    EXPECT_EQ(madeCylinder->GetOffsetY(), 0.5f);
    EXPECT_EQ(madeCylinder->GetOffsetZ(), -0.25f);
    EXPECT_EQ(madeCylinder->GetOuterDiameter(), 2.0f);
    // The slice count is not among the factory's parameters, so the default remains.
    EXPECT_EQ(madeCylinder->GetNumSlices(), 8u);
}

TEST(XQElementExpansionManager, SlotsAndMapping)
{
    XQElementExpansionManager manager(true, 3);
    EXPECT_EQ(manager.AddExpansion(new XQBeamCrossSectionBar), 0);
    // A null expansion still takes a slot, so the next one gets index 2. GetNumExpansions counts
    // such empty slots only when passed true: 3 against 2.
    EXPECT_EQ(manager.AddExpansion(nullptr), 1);
    EXPECT_EQ(manager.AddExpansion(new XQBeamCrossSectionCylinder), 2);
    EXPECT_EQ(manager.GetNumExpansions(true), 3);
    EXPECT_EQ(manager.GetNumExpansions(false), 2);

    manager.SetNumItems(4, true);
    manager.SetMapping(0, 2);
    manager.SetMapping(1, 1);
    manager.SetMapping(2, 5); // as a damaged file may say
    // Only element 0 leads to a section. Element 1 points at the empty slot, element 2 past the
    // last slot, and element 3 was never mapped; all three give null.
    EXPECT_EQ(manager.GetElementExpansion(0), manager.GetExpansion(2));
    EXPECT_EQ(manager.GetElementExpansion(1), nullptr);
    EXPECT_EQ(manager.GetElementExpansion(2), nullptr);
    EXPECT_EQ(manager.GetElementExpansion(3), nullptr);

    // The switch overrides the mapping: every element now gets slot 0, even element 2 with its
    // invalid index.
    manager.SetMapAllElementsToSingleExpansion(true);
    for (int e = 0; e < 4; ++e)
        EXPECT_EQ(manager.GetElementExpansion(e), manager.GetExpansion(0));

    // Without any slot, the single-expansion switch has no slot 0 to return and gives null. With
    // zero eccentricities per element there is no array, yet a single query still answers with the
    // zero vector.
    XQElementExpansionManager none(false, 0);
    none.SetMapAllElementsToSingleExpansion(true);
    none.SetNumItems(2, true);
    EXPECT_EQ(none.GetElementExpansion(0), nullptr);
    EXPECT_EQ(none.GetEccentricities(), nullptr);
    EXPECT_EQ(none.GetEccentricity(1, 0), XQVector(0, 0, 0));
}

TEST(XQElementExpansionManager, DirectionsAndEccentricities)
{
    XQElementExpansionManager two(true, 2);
    XQElementExpansionManager three(true, 3);
    for (XQElementExpansionManager* manager : {&two, &three})
    {
        manager->SetNumItems(3, true);
        manager->SetDirection(1, XQVector(0, 0, 1));
        // The x component carries the index k, so a value stored under the wrong index would be
        // noticed.
        for (int k = 0; k < manager->GetNumEccentricitiesPerElement(); ++k)
            manager->SetEccentricity(1, k, XQVector(k, 1, 0));
        EXPECT_EQ(manager->GetDirection(1), XQVector(0, 0, 1));
        EXPECT_EQ(manager->GetEccentricity(1, 1), XQVector(1, 1, 0));
    }
    // Index 2 exists only with three eccentricities per element; with two it reads as the zero
    // vector.
    EXPECT_EQ(two.GetEccentricity(1, 2), XQVector(0, 0, 0));
    EXPECT_EQ(three.GetEccentricity(1, 2), XQVector(2, 1, 0));
    EXPECT_EQ(three.GetEccentricities()->GetNumItems(), 9);

    // Calling SetNumItems again with true, even for the same count, clears directions and
    // eccentricities to zero and the mapping to -1. Per-element data therefore has to be set after
    // sizing.
    three.SetMapping(0, 0);
    three.SetNumItems(3, true);
    EXPECT_EQ(three.GetDirection(1), XQVector(0, 0, 0));
    EXPECT_EQ(three.GetEccentricity(1, 2), XQVector(0, 0, 0));
    EXPECT_EQ(three.GetElementToExpansionMapping()[0], -1);
    EXPECT_FALSE(three.GetUseLOD());
    three.SetUseLOD(true);
    EXPECT_TRUE(three.GetUseLOD());
}

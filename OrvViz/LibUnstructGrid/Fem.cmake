# FEM element topology: element-type table, edge order table, nodes, polygons and elements, indexed face
# sets, beam cross-sections and their expansion manager, selection and pick records.
list(APPEND LIB_SOURCES
  Fem/XQFEMElementDescription.cpp
  Fem/XQFEMElement.cpp
  Fem/XQElementEdgeHardTab.cpp
  Fem/XQNodes.cpp
  Fem/XQNodesValueArray.cpp
  Fem/XQPolygon.cpp
  Fem/XQElement.cpp
  Fem/XQIFS.cpp
  Fem/XQIFSConverter.cpp
  Fem/XQElementExpansion.cpp
  Fem/XQBeamCrossSection.cpp
  Fem/XQBeamCrossSectionIORH.cpp
  Fem/XQBeamCrossSectionPipe.cpp
  Fem/XQBeamCrossSectionBox.cpp
  Fem/XQBeamCrossSectionCylinder.cpp
  Fem/XQBeamCrossSectionL.cpp
  Fem/XQBeamCrossSectionChannel.cpp
  Fem/XQBeamCrossSectionBar.cpp
  Fem/XQBeamCrossSectionUnsymmetricI.cpp
  Fem/XQBeamCrossSectionCone.cpp
  Fem/XQElementExpansionManager.cpp
  Fem/XQSelectItem.cpp
  Fem/XQPickItem.cpp
  Fem/XQPickResult.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQFEMElementTest.cpp
  Tests/XQNodesTest.cpp
  Tests/XQElementTest.cpp
  Tests/XQIFSTest.cpp
  Tests/XQElementExpansionTest.cpp
  Tests/XQSelectItemTest.cpp
  Tools/XQElementEdgeHardTabGenerator.cpp
)

# Writes Fem/XQElementEdgeHardTab.cpp from the element-type table (built on request only):
#   cmake --build <dir> --target XQElementEdgeHardTabGen
#   <dir>/OrvViz/LibUnstructGrid/XQElementEdgeHardTabGen OrvViz/LibUnstructGrid/Fem/XQElementEdgeHardTab.cpp
add_executable(XQElementEdgeHardTabGen EXCLUDE_FROM_ALL
  Tools/XQElementEdgeHardTabGen.cpp
  Tools/XQElementEdgeHardTabGenerator.cpp
  Fem/XQFEMElementDescription.cpp
)
target_include_directories(XQElementEdgeHardTabGen PRIVATE ${PROJECT_SOURCE_DIR}/OrvViz)

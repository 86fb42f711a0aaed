# Container property definitions, their validation and documentation.
list(APPEND LIB_SOURCES
  Properties/XQFxPC_Background.cpp
  Properties/XQFxPC_Camera.cpp
  Properties/XQFxPC_ColorMapperContinuous.cpp
  Properties/XQFxPC_ColorMapperFilledContours.cpp
  Properties/XQFxPC_ColorMapperFilledContoursUniform.cpp
  Properties/XQFxPC_CuttingPlane.cpp
  Properties/XQFxPC_Isosurface.cpp
  Properties/XQFxPC_Isovolume.cpp
  Properties/XQFxPC_MirrorSettings.cpp
  Properties/XQFxPC_OverlayColorLegend.cpp
  Properties/XQFxPC_OverlayImage.cpp
  Properties/XQFxPC_OverlayPlot.cpp
  Properties/XQFxPC_OverlayPlotCurve.cpp
  Properties/XQFxPC_PartSettings.cpp
  Properties/XQFxPC_ParticleTraceGroup.cpp
  Properties/XQFxPC_ResultSelection.cpp
  Properties/XQFxPC_ScalarSettings.cpp
  Properties/XQFxPC_SetProperties.cpp
  Properties/XQFxPC_StateSelection.cpp
  Properties/XQFxPC_VectorSettings.cpp
  Properties/XQFxPC_ViewClippingPlane.cpp
  Properties/XQFxPC_ViewerProperties.cpp
  Properties/XQFxPropClassDef.cpp
  Properties/XQFxPropDefCollection.cpp
  Properties/PropertyDocumenter.cpp
  Properties/XQXQFxLegacyProperties.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQFxPropDefTest.cpp
  Tests/XQFxPropDefCollectionTest.cpp
  Tests/PropertyDocumenterTest.cpp
  Tests/XQXQFxLegacyPropertiesTest.cpp
)

# Per-result display settings: scalar settings with contour lines, vector settings.
list(APPEND LIB_SOURCES
  XQContourLines.cpp
  XQScalarSettings.cpp
  XQVectorSettings.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQResultSettingsTest.cpp
)

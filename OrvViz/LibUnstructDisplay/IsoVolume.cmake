# Isovolumes of a frame set: display attributes with their texture image and the isovolume list.
list(APPEND LIB_SOURCES
  XQOIsoVolume.cpp
  XQOIsoVolumeDisplay.cpp
)
list(APPEND LIB_TEST_SOURCES
  Tests/XQOIsoVolumeTest.cpp
)

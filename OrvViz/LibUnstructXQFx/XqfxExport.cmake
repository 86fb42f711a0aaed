# Container export: frame sets into XQFx containers.
list(APPEND LIB_SOURCES
  XqfxExport/XQFxExport.cpp
)

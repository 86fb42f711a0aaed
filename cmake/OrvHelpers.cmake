# Shared helpers for the project's libraries, tests and benchmarks.

# orv_add_library(<target> SOURCES ... [PUBLIC_LINKS ...] [PRIVATE_LINKS ...])
# A static library whose headers are included library-rooted ("LibCore/zrfObject.h").
function(orv_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/OrvViz ${PROJECT_SOURCE_DIR})
  # Project libraries that have no sources yet are skipped.
  set(publicLinks)
  foreach(lib ${ARG_PUBLIC_LINKS})
    if(NOT lib MATCHES "^Orv" OR TARGET ${lib})
      list(APPEND publicLinks ${lib})
    endif()
  endforeach()
  target_link_libraries(${target} PUBLIC ${publicLinks} PRIVATE ${ARG_PRIVATE_LINKS})
endfunction()

# orv_add_test(<target> SOURCES ... LINKS ...)
# One GoogleTest executable per library; each test case becomes its own CTest entry.
function(orv_add_test target)
  if(NOT ORV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES LABELS "${target};${ARG_LABELS}" ENVIRONMENT "ORV_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/Tests/Data")
endfunction()

# orv_add_benchmark(<target> SOURCES ... LINKS ...)
# Google Benchmark executables stand beside their library and are never run by ctest.
function(orv_add_benchmark target)
  if(NOT ORV_BUILD_BENCHMARKS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} benchmark::benchmark Threads::Threads)
endfunction()

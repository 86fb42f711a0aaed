# Included by ctest: registers one test entry per GoogleTest suite of one test executable. Expects
# ORV_SUITES_TARGET, ORV_SUITES_EXECUTABLE, ORV_SUITES_WORKING_DIRECTORY, ORV_SUITES_LABELS and
# ORV_SUITES_TEST_DATA. The executable's list of suites is kept beside it and read again only when the
# executable is newer than the list.

set(_orvSuitesList "${ORV_SUITES_EXECUTABLE}.suites")

if(NOT EXISTS "${ORV_SUITES_EXECUTABLE}")
  # Not built: one entry that fails, naming the missing executable.
  add_test("${ORV_SUITES_TARGET}_NOT_BUILT" "${ORV_SUITES_TARGET}_NOT_BUILT")
  return()
endif()

if(NOT EXISTS "${_orvSuitesList}" OR "${ORV_SUITES_EXECUTABLE}" IS_NEWER_THAN "${_orvSuitesList}")
  execute_process(
    COMMAND "${ORV_SUITES_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${ORV_SUITES_WORKING_DIRECTORY}"
    OUTPUT_VARIABLE _orvListed
    ERROR_VARIABLE _orvListError
    RESULT_VARIABLE _orvListResult
    TIMEOUT 120)
  if(NOT _orvListResult EQUAL 0)
    message(FATAL_ERROR "Listing the tests of ${ORV_SUITES_EXECUTABLE} failed (${_orvListResult}):\n${_orvListed}\n${_orvListError}")
  endif()
  # A suite's line starts the line and ends with its dot (a typed suite adds "  # TypeParam = ...");
  # its tests follow, indented. Lines are taken one by one, with any semicolon made harmless first.
  string(REPLACE ";" "," _orvListed "${_orvListed}")
  string(REPLACE "\n" ";" _orvLines "${_orvListed}")
  set(_orvSuites)
  foreach(_orvLine IN LISTS _orvLines)
    if(_orvLine MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.(  #.*)?$")
      list(APPEND _orvSuites "${CMAKE_MATCH_1}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES _orvSuites)
  file(WRITE "${_orvSuitesList}" "${_orvSuites}")
else()
  file(READ "${_orvSuitesList}" _orvSuites)
endif()

if(NOT _orvSuites)
  add_test("${ORV_SUITES_TARGET}_NO_TESTS" "${ORV_SUITES_TARGET}_NO_TESTS")
  return()
endif()

foreach(_orvSuite IN LISTS _orvSuites)
  set(_orvTest "${ORV_SUITES_TARGET}.${_orvSuite}")
  add_test("${_orvTest}" "${ORV_SUITES_EXECUTABLE}" "--gtest_filter=${_orvSuite}.*")
  set_tests_properties("${_orvTest}" PROPERTIES
    WORKING_DIRECTORY "${ORV_SUITES_WORKING_DIRECTORY}"
    LABELS "${ORV_SUITES_LABELS}"
    ENVIRONMENT "ORV_TEST_DATA=${ORV_SUITES_TEST_DATA}")
endforeach()

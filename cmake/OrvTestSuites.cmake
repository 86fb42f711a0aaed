# Included by ctest: registers the test entries of one test executable, each running a group of whole
# GoogleTest suites in one process. Expects ORV_SUITES_TARGET, ORV_SUITES_EXECUTABLE,
# ORV_SUITES_WORKING_DIRECTORY, ORV_SUITES_LABELS and ORV_SUITES_TEST_DATA. The executable's list of suites
# (each with its number of test cases) is kept beside it and read again only when the executable is newer
# than the list.
#
# Consecutive suites join one entry until it holds ORV_SUITES_GROUP_CASES cases: a process's start and its
# leak check at exit cost half a second to two seconds of processor time under the sanitizers (the leak check
# reads the sanitizer runtime's debug information to match its suppressions), more than many small suites take,
# while entries of two dozen cases still share the processors of a small machine evenly once ctest knows their
# costs (test.sh gives a fresh build folder the project's record of them).

if(NOT DEFINED ORV_SUITES_GROUP_CASES)
  set(ORV_SUITES_GROUP_CASES 24)
endif()

set(_orvSuitesList "${ORV_SUITES_EXECUTABLE}.suite-cases")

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
  # The list holds "<suite>=<number of cases>" items.
  set(_orvSuites)
  set(_orvSuite)
  set(_orvCases 0)
  foreach(_orvLine IN LISTS _orvLines)
    if(_orvLine MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.(  #.*)?$")
      if(_orvSuite)
        list(APPEND _orvSuites "${_orvSuite}=${_orvCases}")
      endif()
      set(_orvSuite "${CMAKE_MATCH_1}")
      set(_orvCases 0)
    elseif(_orvSuite AND _orvLine MATCHES "^  [A-Za-z_]")
      math(EXPR _orvCases "${_orvCases} + 1")
    endif()
  endforeach()
  if(_orvSuite)
    list(APPEND _orvSuites "${_orvSuite}=${_orvCases}")
  endif()
  file(WRITE "${_orvSuitesList}" "${_orvSuites}")
else()
  file(READ "${_orvSuitesList}" _orvSuites)
endif()

if(NOT _orvSuites)
  add_test("${ORV_SUITES_TARGET}_NO_TESTS" "${ORV_SUITES_TARGET}_NO_TESTS")
  return()
endif()

# Registers the entry of the suites gathered so far.
macro(_orv_add_suite_group)
  if(_orvGroup)
    list(JOIN _orvGroup "+" _orvGroupName)
    list(TRANSFORM _orvGroup APPEND ".*")
    list(JOIN _orvGroup ":" _orvFilter)
    set(_orvTest "${ORV_SUITES_TARGET}.${_orvGroupName}")
    add_test("${_orvTest}" "${ORV_SUITES_EXECUTABLE}" "--gtest_filter=${_orvFilter}")
    set_tests_properties("${_orvTest}" PROPERTIES
      WORKING_DIRECTORY "${ORV_SUITES_WORKING_DIRECTORY}"
      LABELS "${ORV_SUITES_LABELS}"
      ENVIRONMENT "ORV_TEST_DATA=${ORV_SUITES_TEST_DATA}")
  endif()
  set(_orvGroup)
  set(_orvGroupCases 0)
endmacro()

set(_orvGroup)
set(_orvGroupCases 0)
foreach(_orvItem IN LISTS _orvSuites)
  string(REGEX REPLACE "=.*" "" _orvSuite "${_orvItem}")
  string(REGEX REPLACE ".*=" "" _orvCases "${_orvItem}")
  # A sweep (a parameterised suite named ...Sweep...) takes minutes under the sanitizers: it is an entry of its own, so that
  # no entry holds two of them and ctest's timeout applies to each alone.
  if(_orvSuite MATCHES "/[A-Za-z]*Sweep")
    _orv_add_suite_group()
    list(APPEND _orvGroup "${_orvSuite}")
    _orv_add_suite_group()
    continue()
  endif()
  list(APPEND _orvGroup "${_orvSuite}")
  math(EXPR _orvGroupCases "${_orvGroupCases} + ${_orvCases}")
  if(_orvGroupCases GREATER_EQUAL ORV_SUITES_GROUP_CASES)
    _orv_add_suite_group()
  endif()
endforeach()
_orv_add_suite_group()

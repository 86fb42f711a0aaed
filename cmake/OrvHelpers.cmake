# Shared helpers for the project's libraries, tests and benchmarks.

# Executables link with lld where the toolchain has it: the sanitized test executables are large, and
# lld links one in about a third of the processor time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ORV_HAS_LLD)
if(ORV_HAS_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# orv_add_library(<target> SOURCES ... [PUBLIC_LINKS ...] [PRIVATE_LINKS ...])
# A static library whose headers are included library-rooted ("LibCore/zrfObject.h").
function(orv_add_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  # The framework headers stay in the source tree: installed copies of these libraries are link-only.
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/OrvViz> $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  # Project libraries that have no sources yet are skipped.
  set(publicLinks)
  foreach(lib ${ARG_PUBLIC_LINKS})
    if(NOT lib MATCHES "^Orv" OR TARGET ${lib})
      list(APPEND publicLinks ${lib})
    endif()
  endforeach()
  target_link_libraries(${target} PUBLIC ${publicLinks} PRIVATE ${ARG_PRIVATE_LINKS})
  set_property(GLOBAL APPEND PROPERTY ORV_TARGETS ${target})
endfunction()

# orv_test_code_options(<target>)
# For test and benchmark executables. Their own code is compiled without optimisation in Debug builds: test
# files are mostly GoogleTest macro expansions, which compile three times faster at -O0, while the library
# code under test keeps the build type's flags (benchmarks are measured in Release builds only). Their debug
# information is line tables only (-g1): reports and backtraces keep file and line, and a test file compiles
# 4 to 14 % faster. In unity builds they are compiled in smaller batches than the libraries: at -O0 a test
# file's time is mostly the code of the inline functions and templates it uses, which each file emits again,
# so a batch of 8 files compiles in half the time of its files apart, and more batches keep both processors
# of a small machine busy. File-local helpers of one test executable therefore need names of their own.
function(orv_test_code_options target)
  target_compile_options(${target} PRIVATE "$<$<CONFIG:Debug>:-O0;-g1>")
  set_target_properties(${target} PROPERTIES UNITY_BUILD_BATCH_SIZE ${ORV_TEST_UNITY_BATCH_SIZE})
endfunction()

# orv_add_test(<target> SOURCES ... LINKS ...)
# One GoogleTest executable per library; its suites become CTest entries of a dozen cases or more, one
# process for each entry (cmake/OrvTestSuites.cmake lists the suites when ctest starts): a process per test
# case spent more time starting (the sanitizer runtime, Qt, the X connection, the leak check at exit) than
# most tests take.
# A main of an executable's own may still run each case in a child process. The shared test main
# (Tests/Support) fails a test on every OpenGL error it causes; an executable with a main of its own
# installs that check itself (OpenGLErrorCheck::install()). Test executables are
# linked without PIE: under the sanitizers they carry over a million relative relocations, which every
# test process would otherwise apply at start (a third of a short test's run time).
function(orv_add_test target)
  if(NOT ORV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;LABELS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} OrvTestMain OrvTestSupport GTest::gtest GTest::gmock Threads::Threads)
  orv_test_code_options(${target})
  target_link_options(${target} PRIVATE -no-pie)
  if(ORV_SANITIZE)
    # The test support's dlopen, which keeps the software OpenGL driver loaded, must be the one the libraries call.
    target_link_options(${target} PRIVATE -Wl,--export-dynamic-symbol=dlopen)
  endif()
  set(includeFile "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${includeFile}" CONTENT
"set(ORV_SUITES_TARGET \"${target}\")
set(ORV_SUITES_EXECUTABLE \"$<TARGET_FILE:${target}>\")
set(ORV_SUITES_WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\")
set(ORV_SUITES_LABELS \"${target};${ARG_LABELS}\")
set(ORV_SUITES_TEST_DATA \"${CMAKE_CURRENT_SOURCE_DIR}/Tests/Data\")
include(\"${PROJECT_SOURCE_DIR}/cmake/OrvTestSuites.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${includeFile}")
  set_property(GLOBAL APPEND PROPERTY ORV_TARGETS ${target})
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
  orv_test_code_options(${target})
  set_property(GLOBAL APPEND PROPERTY ORV_TARGETS ${target})
endfunction()

# Precompiled headers: only third-party headers that never change, so they never force a rebuild. A target
# gets those of the packages it compiles against (directly or through a project library's public links),
# and only when it has enough compilations (sources, or batches in a unity build) for the header to pay off:
# making it takes 3 to 14 s, and it saves about 2 s a compilation.
set(ORV_PCH_GTest GTest::gtest <gtest/gtest.h>)
set(ORV_PCH_Qt5Core Qt5::Core <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QVariant>)
set(ORV_PCH_Qt5Gui Qt5::Gui <QtGui/QColor> <QtGui/QImage> <QtGui/QOpenGLFunctions>)
set(ORV_PCH_Qt5Widgets Qt5::Widgets <QtWidgets/QWidget>)
set(ORV_PCH_MIN_SOURCES 4)

# Collects into <out> the link items that <target> compiles against, following public links of targets.
function(_orv_compile_links out target)
  set(seen)
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending item)
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(aliased ${item} ALIASED_TARGET)
    if(aliased)
      list(APPEND pending ${aliased})
    endif()
    set(links)
    if(item STREQUAL target)
      get_target_property(links ${item} LINK_LIBRARIES)
    endif()
    get_target_property(interfaceLinks ${item} INTERFACE_LINK_LIBRARIES)
    foreach(link ${links} ${interfaceLinks})
      # Link-only items (private links of static libraries) give no headers.
      if(link AND NOT link MATCHES "^\\$<LINK_ONLY:")
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_orv_precompile_headers target)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.(cpp|cxx|cc)$")
  list(LENGTH sources sourceCount)
  # In a unity build the header is read once a batch, so what counts is the number of batches.
  get_target_property(unity ${target} UNITY_BUILD)
  get_target_property(batchSize ${target} UNITY_BUILD_BATCH_SIZE)
  if(unity AND batchSize GREATER 0)
    math(EXPR sourceCount "(${sourceCount} + ${batchSize} - 1) / ${batchSize}")
  elseif(unity)
    set(sourceCount 1)
  endif()
  if(sourceCount LESS ORV_PCH_MIN_SOURCES)
    return()
  endif()
  _orv_compile_links(links ${target})
  set(headers)
  foreach(package GTest Qt5Core Qt5Gui Qt5Widgets)
    set(entry ${ORV_PCH_${package}})
    list(POP_FRONT entry packageTarget)
    if(packageTarget IN_LIST links)
      list(APPEND headers ${entry})
    endif()
  endforeach()
  if(NOT headers)
    return()
  endif()
  foreach(header ${headers})
    target_precompile_headers(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:${header}>")
  endforeach()
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(${target} PRIVATE "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
  endif()
  # ccache caches compilations that use a precompiled header only with this sloppiness.
  if(CCACHE_PROGRAM)
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "${CMAKE_COMMAND};-E;env;CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime;${CCACHE_PROGRAM}")
  endif()
endfunction()

# orv_finish_targets(): called once at the end of the top-level CMakeLists.txt, when every link is known.
function(orv_finish_targets)
  if(NOT ORV_PRECOMPILED_HEADERS)
    return()
  endif()
  get_property(targets GLOBAL PROPERTY ORV_TARGETS)
  foreach(target ${targets})
    _orv_precompile_headers(${target})
  endforeach()
endfunction()

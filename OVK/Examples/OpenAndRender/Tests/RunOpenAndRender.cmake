# cmake -DSTEP=output|install ... -P RunOpenAndRender.cmake (see OpenAndRenderTests.cmake).
#  output:  FIXTURES, PROGRAM, RUN_DIR, EXPECTED: writes the fixtures into RUN_DIR, runs the program on them
#           (picture RUN_DIR/picture.png) and compares its standard output with EXPECTED.
#  install: BUILD_DIR, PROJECT_SOURCE_DIR, SOURCE_DIR, RUN_DIR, EXPECTED, GENERATOR, CXX_COMPILER, COMPILER_LAUNCHER: installs the
#           SDK of BUILD_DIR into RUN_DIR/Sdk, builds SOURCE_DIR against it alone and runs that program on the
#           fixtures of the output step.

set(password "Op3n-And-Render")

function(open_and_render_run program picture)
  execute_process(COMMAND ${program} ${RUN_DIR}/model.xqf ${RUN_DIR}/model.xqfx ${password} ${picture}
                  OUTPUT_VARIABLE output ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${program} failed (${result}):\n${output}\n${errors}")
  endif()
  file(READ ${EXPECTED} expected)
  if(NOT output STREQUAL expected)
    message(FATAL_ERROR "The output differs from ${EXPECTED}:\n--- output\n${output}--- expected\n${expected}--- errors\n${errors}")
  endif()
endfunction()

function(open_and_render_step command)
  execute_process(COMMAND ${command} ${ARGN} OUTPUT_VARIABLE output ERROR_VARIABLE output RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${command} ${ARGN} failed (${result}):\n${output}")
  endif()
endfunction()

if(STEP STREQUAL "output")
  file(REMOVE_RECURSE ${RUN_DIR})
  file(MAKE_DIRECTORY ${RUN_DIR})
  open_and_render_step(${FIXTURES} ${RUN_DIR}/model.xqf ${RUN_DIR}/model.xqfx ${password})
  open_and_render_run(${PROGRAM} ${RUN_DIR}/picture.png)
elseif(STEP STREQUAL "install")
  set(prefix ${RUN_DIR}/Sdk)
  set(build ${RUN_DIR}/FromInstall)
  file(REMOVE_RECURSE ${prefix} ${build})
  open_and_render_step(${CMAKE_COMMAND} --install ${BUILD_DIR} --component OrvSdk --prefix ${prefix})
  set(launcher)
  if(COMPILER_LAUNCHER)
    set(launcher -DCMAKE_CXX_COMPILER_LAUNCHER=${COMPILER_LAUNCHER})
  endif()
  # Nothing of the source tree but the example's own folder: the SDK comes from the prefix.
  open_and_render_step(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${build} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Debug
                       -DCMAKE_CXX_COMPILER=${CXX_COMPILER} ${launcher} -DCMAKE_PREFIX_PATH=${prefix}
                       -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
  # The prefix may lie in the build tree, under the source tree: every other folder of the tree is an error.
  file(READ ${build}/compile_commands.json commands)
  string(REPLACE "${prefix}/" "<prefix>/" commands "${commands}")
  foreach(flag -I -isystem)
    string(FIND "${commands}" "${flag}${PROJECT_SOURCE_DIR}/" at1)
    string(FIND "${commands}" "${flag} ${PROJECT_SOURCE_DIR}/" at2)
    if(at1 GREATER -1 OR at2 GREATER -1)
      message(FATAL_ERROR "The build from the installed SDK has the source tree on its include path:\n${commands}")
    endif()
  endforeach()
  open_and_render_step(${CMAKE_COMMAND} --build ${build})
  open_and_render_run(${build}/OpenAndRender ${build}/picture.png)
  # The prefix holds copies of every static library: kept only when the step failed.
  file(REMOVE_RECURSE ${prefix} ${build})
else()
  message(FATAL_ERROR "Unknown STEP \"${STEP}\"")
endif()

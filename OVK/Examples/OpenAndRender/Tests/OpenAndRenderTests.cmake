# Tests of the example program, included from its CMakeLists.txt inside the project's tree.
#  - OpenAndRender.Output writes the fixtures with the project's writers (OpenAndRenderFixtures, defined in
#    the example's CMakeLists.txt), runs the program and compares its standard output with ExpectedOutput.txt;
#  - OpenAndRender.Picture checks the picture that run wrote;
#  - OpenAndRender.FromInstall installs the SDK into a prefix of the build tree, builds the program from that
#    prefix alone and compares its output likewise.

add_executable(OpenAndRenderPictureCheck Tests/OpenAndRenderPictureCheck.cpp)
target_link_libraries(OpenAndRenderPictureCheck PRIVATE Qt5::Gui)
orv_test_code_options(OpenAndRenderPictureCheck)

set(ORV_OPEN_AND_RENDER_RUN ${CMAKE_CURRENT_BINARY_DIR}/Run)
set(ORV_OPEN_AND_RENDER_SCRIPT ${CMAKE_CURRENT_SOURCE_DIR}/Tests/RunOpenAndRender.cmake)
set(ORV_OPEN_AND_RENDER_EXPECTED ${CMAKE_CURRENT_SOURCE_DIR}/Tests/ExpectedOutput.txt)

add_test(NAME OpenAndRender.Output
  COMMAND ${CMAKE_COMMAND} -DSTEP=output -DRUN_DIR=${ORV_OPEN_AND_RENDER_RUN}
          -DFIXTURES=$<TARGET_FILE:OpenAndRenderFixtures> -DPROGRAM=$<TARGET_FILE:OpenAndRender>
          -DEXPECTED=${ORV_OPEN_AND_RENDER_EXPECTED} -P ${ORV_OPEN_AND_RENDER_SCRIPT})
set_tests_properties(OpenAndRender.Output PROPERTIES FIXTURES_SETUP OpenAndRenderRun LABELS "OpenAndRender;gl")

add_test(NAME OpenAndRender.Picture
  COMMAND $<TARGET_FILE:OpenAndRenderPictureCheck> ${ORV_OPEN_AND_RENDER_RUN}/picture.png)
set_tests_properties(OpenAndRender.Picture PROPERTIES FIXTURES_REQUIRED OpenAndRenderRun LABELS "OpenAndRender;gl")

add_test(NAME OpenAndRender.FromInstall
  COMMAND ${CMAKE_COMMAND} -DSTEP=install -DRUN_DIR=${ORV_OPEN_AND_RENDER_RUN} -DBUILD_DIR=${PROJECT_BINARY_DIR}
          -DSOURCE_DIR=${CMAKE_CURRENT_SOURCE_DIR} -DPROJECT_SOURCE_DIR=${PROJECT_SOURCE_DIR}
          -DGENERATOR=${CMAKE_GENERATOR}
          -DCXX_COMPILER=${CMAKE_CXX_COMPILER} -DCOMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
          -DEXPECTED=${ORV_OPEN_AND_RENDER_EXPECTED} -P ${ORV_OPEN_AND_RENDER_SCRIPT})
set_tests_properties(OpenAndRender.FromInstall PROPERTIES FIXTURES_REQUIRED OpenAndRenderRun LABELS "OpenAndRender;gl")

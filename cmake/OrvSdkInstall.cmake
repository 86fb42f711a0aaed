# Installation of the component SDK: `cmake --install <build> --component OrvSdk --prefix <prefix>` puts the
# public headers (OVK-rooted) under include/OrvSdk, the SDK libraries and the framework libraries they link
# privately (all static) under lib, and the package OrvSdk (OrvSdkConfig.cmake and its imported targets
# OrvSdk::<library>, which bring their system libraries through find_dependency) under lib/cmake/OrvSdk.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(ORV_SDK_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/OrvSdk)
set(ORV_SDK_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/OrvSdk)

# Collects into <out> the project's libraries that <targets> link, publicly or privately, themselves included.
function(_orv_sdk_link_closure out)
  set(seen)
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending item)
    if(item IN_LIST seen OR NOT TARGET ${item})
      continue()
    endif()
    get_target_property(imported ${item} IMPORTED)
    if(imported)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(links ${item} LINK_LIBRARIES)
    foreach(link ${links})
      if(link)
        list(APPEND pending ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# orv_install_sdk(): called once, after every SDK library is defined. Also gives each SDK library the alias
# OrvSdk::<library>, so that programs in the tree link the names an installed package has.
function(orv_install_sdk)
  get_property(sdkTargets GLOBAL PROPERTY ORV_SDK_TARGETS)
  _orv_sdk_link_closure(libraries ${sdkTargets})
  foreach(target ${sdkTargets})
    add_library(OrvSdk::${target} ALIAS ${target})
    get_target_property(headers ${target} ORV_SDK_PUBLIC_HEADERS)
    foreach(header ${headers})
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/OVK ${header})
      get_filename_component(folder ${relative} DIRECTORY)
      install(FILES ${header} DESTINATION ${ORV_SDK_INCLUDE_DIR}/${folder} COMPONENT OrvSdk)
    endforeach()
    # Generated headers the public ones include: pairs of file and folder below the include root.
    get_target_property(extra ${target} ORV_SDK_EXTRA_HEADERS)
    while(extra)
      list(POP_FRONT extra file folder)
      install(FILES ${file} DESTINATION ${ORV_SDK_INCLUDE_DIR}/${folder} COMPONENT OrvSdk)
    endwhile()
  endforeach()
  # A program linking the sanitized libraries links the sanitizer runtimes too.
  if(ORV_SANITIZE)
    set(options -fsanitize=address,undefined)
    if(ORV_HAS_FLOAT_CAST_OVERFLOW_SANITIZER)
      list(APPEND options -fsanitize=float-cast-overflow)
    endif()
    target_link_options(OrvCore INTERFACE $<INSTALL_INTERFACE:${options}>)
  endif()
  install(TARGETS ${libraries} EXPORT OrvSdkTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT OrvSdk)
  install(EXPORT OrvSdkTargets NAMESPACE OrvSdk:: DESTINATION ${ORV_SDK_PACKAGE_DIR} COMPONENT OrvSdk)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/OrvSdkConfig.cmake.in
                                ${PROJECT_BINARY_DIR}/OrvSdk/OrvSdkConfig.cmake
                                INSTALL_DESTINATION ${ORV_SDK_PACKAGE_DIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/OrvSdk/OrvSdkConfigVersion.cmake
                                   VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/OrvSdk/OrvSdkConfig.cmake ${PROJECT_BINARY_DIR}/OrvSdk/OrvSdkConfigVersion.cmake
          DESTINATION ${ORV_SDK_PACKAGE_DIR} COMPONENT OrvSdk)
endfunction()

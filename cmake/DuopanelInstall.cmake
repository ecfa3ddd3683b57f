# Installing duopanel as a C++ library: `cmake --install build --prefix P`
# puts under P
#   lib/      libduopanel.so (versioned, with its soname) and the host window
#             library libduopanel_host.so
#   include/duopanel/
#             the headers of the system (control/, presenter/, ...) and of the
#             platform layer (win32/, vcl/, ddraw/, d3d/, d3drm/, host/, ...)
#   bin/      the programs, the tool stand-ins they start and the files they
#             find beside themselves (global property DUOPANEL_PROGRAM_FILES)
#   share/duopanel/
#             generated resources (the demo's stereo pair, and whatever the
#             build lists in the global property DUOPANEL_RESOURCE_FILES)
#   lib/cmake/duopanel/
#             the CMake package: find_package(duopanel) gives the imported
#             targets duopanel::duopanel and duopanel::host
#   lib/pkgconfig/
#             duopanel.pc and duopanel-host.pc
#   share/doc/duopanel/examples/
#             the example host programs, to build against this tree
#
# Everything is found, not listed: a subsystem folder or a tool that gains a
# target later goes into the package or is installed without an edit here.
include(CMakePackageConfigHelpers)

set(DUOPANEL_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/duopanel)
set(DUOPANEL_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/duopanel)

# ---- What the package is made of ----------------------------------------------

# Appends to `out` the targets made in `folder` and below.
function(_duopanel_targets_below folder out)
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  set(found ${${out}} ${targets})
  foreach(child IN LISTS children)
    _duopanel_targets_below(${child} found)
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Appends to `out` the static libraries made in `folder` and below.
function(_duopanel_collect_static folder out)
  set(targets)
  _duopanel_targets_below(${folder} targets)
  set(found ${${out}})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The package takes every static library of src/ and platform/ whole, but
# for the host window library, which has a shared library of its own.
#
# The libraries also reach the link line through each other, so a link
# feature on them would meet the same library without one (which CMake
# refuses, and which taken whole twice defines everything twice). Instead
# each archive is named once between --whole-archive and --no-whole-archive
# ahead of the objects; the ordinary occurrences after it then add nothing,
# and bring in the outside libraries they need. Inside the build tree the
# package carries its libraries' include folders and link lines to whoever
# links it; installed, it carries only its own include folder.
set(_duopanel_parts)
_duopanel_collect_static(${CMAKE_SOURCE_DIR}/platform _duopanel_parts)
_duopanel_collect_static(${CMAKE_SOURCE_DIR}/src _duopanel_parts)
list(REMOVE_ITEM _duopanel_parts host)
set(_whole)
foreach(library IN LISTS _duopanel_parts)
  list(APPEND _whole $<TARGET_FILE:${library}>)
  target_link_libraries(duopanel PUBLIC $<BUILD_INTERFACE:${library}>)
endforeach()
target_link_options(duopanel PRIVATE "LINKER:--whole-archive" ${_whole} "LINKER:--no-whole-archive")

# ---- The libraries ------------------------------------------------------------

# The host window library: platform/host as a shared library on top of the
# package, so that a host program links the package once.
if(TARGET host)
  add_library(duopanel_host SHARED ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  target_link_options(duopanel_host PRIVATE "LINKER:--whole-archive" $<TARGET_FILE:host> "LINKER:--no-whole-archive")
  target_link_libraries(duopanel_host PUBLIC duopanel PRIVATE $<BUILD_INTERFACE:host>)
  set_target_properties(duopanel_host PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
                                                 EXPORT_NAME host)
  install(TARGETS duopanel_host EXPORT duopanelTargets
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()

target_include_directories(duopanel INTERFACE $<INSTALL_INTERFACE:${DUOPANEL_INSTALL_INCLUDEDIR}>)
install(TARGETS duopanel EXPORT duopanelTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

install(EXPORT duopanelTargets NAMESPACE duopanel:: DESTINATION ${DUOPANEL_INSTALL_CMAKEDIR})
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/duopanelConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/duopanelConfig.cmake
  INSTALL_DESTINATION ${DUOPANEL_INSTALL_CMAKEDIR})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/duopanelConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/duopanelConfig.cmake ${CMAKE_BINARY_DIR}/package/duopanelConfigVersion.cmake
        DESTINATION ${DUOPANEL_INSTALL_CMAKEDIR})

file(RELATIVE_PATH DUOPANEL_PC_TO_PREFIX /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" DUOPANEL_PC_TO_PREFIX "${DUOPANEL_PC_TO_PREFIX}")
foreach(pc duopanel duopanel-host)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/${pc}.pc.in ${CMAKE_BINARY_DIR}/package/${pc}.pc @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/package/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endforeach()

# ---- Headers ------------------------------------------------------------------

# The system's folders hold their headers beside their sources and are
# included as <folder/header.h>; the platform's libraries keep theirs in
# include/ folders (platform/d3drm/xfile/include among them).
install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/ DESTINATION ${DUOPANEL_INSTALL_INCLUDEDIR}
        FILES_MATCHING PATTERN "*.h")
file(GLOB_RECURSE _platform_headers CONFIGURE_DEPENDS LIST_DIRECTORIES false
     ${CMAKE_SOURCE_DIR}/platform/*/include/*.h ${CMAKE_SOURCE_DIR}/platform/*/*/include/*.h)
foreach(header IN LISTS _platform_headers)
  string(REGEX REPLACE "^.*/include/" "" relative ${header})
  get_filename_component(folder ${relative} DIRECTORY)
  install(FILES ${header} DESTINATION ${DUOPANEL_INSTALL_INCLUDEDIR}/${folder})
endforeach()

# ---- Programs -----------------------------------------------------------------

# Every program built into the shared program folder (the demos and the
# tool stand-ins; tests and benchmarks live elsewhere).
function(_duopanel_collect_programs folder out)
  set(targets)
  _duopanel_targets_below(${folder} targets)
  set(programs ${${out}})
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(where ${target} RUNTIME_OUTPUT_DIRECTORY)
    if(type STREQUAL "EXECUTABLE" AND where STREQUAL "${CMAKE_BINARY_DIR}/bin")
      list(APPEND programs ${target})
    endif()
  endforeach()
  set(${out} ${programs} PARENT_SCOPE)
endfunction()

set(_duopanel_programs)
_duopanel_collect_programs(${CMAKE_SOURCE_DIR} _duopanel_programs)
if(_duopanel_programs)
  install(TARGETS ${_duopanel_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# ---- Generated resources ------------------------------------------------------

if(DUOPANEL_STEREO_PAIR_DIR)
  install(FILES ${DUOPANEL_STEREO_PAIR_DIR}/left.bmp ${DUOPANEL_STEREO_PAIR_DIR}/right.bmp
          DESTINATION ${CMAKE_INSTALL_DATADIR}/duopanel/stereo-pair)
endif()
# Files the programs find beside themselves (the default object texture).
get_property(_duopanel_program_files GLOBAL PROPERTY DUOPANEL_PROGRAM_FILES)
if(_duopanel_program_files)
  install(FILES ${_duopanel_program_files} DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
get_property(_duopanel_resources GLOBAL PROPERTY DUOPANEL_RESOURCE_FILES)
if(_duopanel_resources)
  install(FILES ${_duopanel_resources} DESTINATION ${CMAKE_INSTALL_DATADIR}/duopanel)
endif()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)

# The test of the installed tree installs this build: everything installed
# must be built before it runs, also when only the test is asked for.
if(TARGET package_tests)
  add_dependencies(package_tests duopanel ${_duopanel_programs})
  foreach(part duopanel_host duopanel_stereo_pair duopanel_default_texture)
    if(TARGET ${part})
      add_dependencies(package_tests ${part})
    endif()
  endforeach()
endif()

# How rooms, stand-ins and tests become targets. The host seam is kept by the link graph: an engine
# room links spr_host (the headers of host/include, no implementation) and other engine rooms, and
# nothing else of the project, so it cannot include a stand-in's header or reach the window toolkit;
# only executables and test binaries link what answers the host's calls (spr_standins here).

# Libraries outside the project that an engine room may link: none of them brings a toolkit.
set(SPR_ENGINE_LIBS nlohmann_json::nlohmann_json ${CMAKE_DL_LIBS})

# spr_add_room(name SOURCES ... [DEPS ...]): the engine room src/<name> as the static library
# spr_<name>. DEPS names engine rooms defined before it (spr_core, ...) or entries of SPR_ENGINE_LIBS;
# anything else is a configure error, so that a stand-in or the toolkit cannot creep in by a link.
function(spr_add_room name)
  cmake_parse_arguments(R "" "" "SOURCES;DEPS" ${ARGN})
  foreach(dep IN LISTS R_DEPS)
    if(dep IN_LIST SPR_ENGINE_LIBS)
      continue()
    endif()
    if(TARGET ${dep})
      get_target_property(is_room ${dep} SPR_ENGINE_ROOM)
    else()
      set(is_room NO)
    endif()
    if(NOT is_room)
      message(FATAL_ERROR "engine room ${name} links ${dep}: an engine room links only engine rooms defined "
                          "before it and the libraries of SPR_ENGINE_LIBS; the host's calls go through spr_host")
    endif()
  endforeach()
  add_library(spr_${name} STATIC ${R_SOURCES})
  set_target_properties(spr_${name} PROPERTIES SPR_ENGINE_ROOM YES)
  target_include_directories(spr_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(spr_${name} PUBLIC spr_host ${R_DEPS} PRIVATE spr_warnings)
  set_property(GLOBAL APPEND PROPERTY SPR_ENGINE_ROOMS spr_${name})
endfunction()

# spr_add_standin(target): marks a library as a stand-in of the host, so that the link-closure
# check refuses it in every engine room.
function(spr_add_standin target)
  set_property(GLOBAL APPEND PROPERTY SPR_STANDINS ${target})
endfunction()

# spr_add_test(name SOURCES ... DEPS ...): one GoogleTest binary registered with CTest. A test of an
# engine room that calls the host adds spr_standins to DEPS; it is then built in the full build only.
function(spr_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} spr_samples GTest::gtest GTest::gtest_main spr_warnings)
  # tests/common: what tests of several rooms share (the sample springs, golden files, a command's
  # captured output).
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  target_compile_definitions(${name} PRIVATE
    SPR_SOURCE_DIR="${PROJECT_SOURCE_DIR}" SPR_RUNTIME_DIR="${SPR_RUNTIME_DIR}")
  if(WIN32)
    # Under wine every start of a program costs a good part of a second: one test a binary, all of
    # its cases in one run, rather than one wine start per case.
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "SPR_RUNTIME_DIR=${SPR_RUNTIME_DIR}")
    return()
  endif()
  # Named without the bytes of their parameter values, which change from build to build.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "SPR_RUNTIME_DIR=${SPR_RUNTIME_DIR}")
endfunction()

# Written at the end of the configure step for scripts/check_link_closure.py: the engine rooms and
# the stand-ins, one target a line.
function(spr_write_seam_lists)
  get_property(rooms GLOBAL PROPERTY SPR_ENGINE_ROOMS)
  get_property(standins GLOBAL PROPERTY SPR_STANDINS)
  list(JOIN rooms "\n" rooms_text)
  list(JOIN standins "\n" standins_text)
  file(WRITE ${PROJECT_BINARY_DIR}/seam/engine_rooms.txt "${rooms_text}\n")
  file(WRITE ${PROJECT_BINARY_DIR}/seam/standins.txt "${standins_text}\n")
endfunction()

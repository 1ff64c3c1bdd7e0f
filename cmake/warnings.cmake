# Warning and sanitizer flags shared by every target of the project.
add_library(spr_warnings INTERFACE)
target_compile_options(spr_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion
  -Werror=switch -Wnon-virtual-dtor -Wold-style-cast -Wcast-align -Woverloaded-virtual)
# GCC 12 at -O3 reports impossible overlaps and uninitialised members inside std::string's own code
# (its bugs 105329 and 107138); those two are kept as warnings so that a Release build still builds.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(spr_warnings INTERFACE -Wno-error=restrict -Wno-error=maybe-uninitialized)
endif()
if(SPR_WERROR)
  target_compile_options(spr_warnings INTERFACE -Werror)
endif()
if(SPR_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# spr_add_room(name SOURCES ... DEPS ...): one engine room as one library.
function(spr_add_room name)
  cmake_parse_arguments(R "" "" "SOURCES;DEPS" ${ARGN})
  add_library(spr_${name} STATIC ${R_SOURCES})
  target_include_directories(spr_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR})
  target_link_libraries(spr_${name} PUBLIC ${R_DEPS} PRIVATE spr_warnings)
endfunction()

# spr_add_test(name SOURCES ... DEPS ...): one GoogleTest binary registered with CTest.
function(spr_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main spr_warnings)
  target_compile_definitions(${name} PRIVATE
    SPR_SOURCE_DIR="${CMAKE_SOURCE_DIR}" SPR_RUNTIME_DIR="${SPR_RUNTIME_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SPR_RUNTIME_DIR=${SPR_RUNTIME_DIR}")
endfunction()

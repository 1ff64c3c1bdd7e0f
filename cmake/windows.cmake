# The 32-bit Windows build (cmake/mingw-i686.cmake): what the engine-only build needs from outside,
# made for the cross-compiler. GoogleTest is built from Debian's source package; nlohmann-json and
# CLI11 are header packages, reached through a folder that holds only them, so that no other header
# of the build machine's /usr/include can be picked up by the cross-compiler.
set(SPR_GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources (Debian package googletest)")
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
add_subdirectory(${SPR_GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
if(NOT TARGET GTest::gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)
endif()

set(spr_header_packages ${CMAKE_BINARY_DIR}/header_packages)
file(MAKE_DIRECTORY ${spr_header_packages})
foreach(dir nlohmann CLI)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} is missing: install nlohmann-json3-dev and libcli11-dev")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${spr_header_packages}/${dir} SYMBOLIC)
endforeach()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${spr_header_packages})
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${spr_header_packages})

# Windows 7 and later: the calls of the file writer (MoveFileExW, GetFinalPathNameByHandleW, ...).
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE)

# Import libraries of the host's DLLs are made from .def files.
find_program(SPR_DLLTOOL NAMES i686-w64-mingw32-dlltool REQUIRED)

# The window rooms on Qt cross-built for this compiler from Debian's source (scripts/build_qt_mingw.sh,
# which prints the prefix): static, so that Spr_Tlv.dll holds its windows and needs no Qt DLL. Its
# moc, rcc and uic are the host Qt's, the very same version.
set(SPR_QT_MINGW_PREFIX "" CACHE PATH "The cross-built static Qt (the prefix scripts/build_qt_mingw.sh prints)")
if(NOT EXISTS "${SPR_QT_MINGW_PREFIX}/lib/cmake/Qt6/Qt6Config.cmake")
  message(FATAL_ERROR "SPR_QT_MINGW_PREFIX='${SPR_QT_MINGW_PREFIX}' holds no Qt for Windows: build it with "
                      "scripts/build_qt_mingw.sh and pass the prefix it prints")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH ${SPR_QT_MINGW_PREFIX})
list(APPEND CMAKE_PREFIX_PATH ${SPR_QT_MINGW_PREFIX})
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
find_package(Qt6 REQUIRED COMPONENTS Widgets Test Gui PrintSupport)

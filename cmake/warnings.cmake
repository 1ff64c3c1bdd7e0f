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
  # A sanitizer build is there to find faults, not to be fast: unoptimised (the -O0 comes after the
  # build type's level) it compiles in about a third of the time, and nothing is optimised out of
  # its checks. The build type's other flags (NDEBUG) stay, so it runs the code that ships.
  add_compile_options(-O0)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

# Shared libraries are linked with --no-undefined so that a missing symbol fails at build time.
# A clang sanitizer or fuzz build links its runtime statically into the executables only, which
# leaves the runtime's symbols undefined in every shared library: there the flag cannot be given.
set(SPR_NO_UNDEFINED -Wl,--no-undefined)
if(SPR_FUZZ OR (CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND (SPR_SANITIZE OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")))
  set(SPR_NO_UNDEFINED "")
endif()

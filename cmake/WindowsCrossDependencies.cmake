# The libraries of a Windows cross-build on Debian, which packages none of them for mingw-w64:
# - nlohmann_json: header-only; its headers alone go on the include path (not /usr/include,
#   whose C library headers are the build machine's).
# - tinyobjloader: its single header, compiled here.
# - GoogleTest: built from Debian's sources in /usr/src/googletest with the same toolchain.
# - libserialport: built from its upstream release (VANTREL_LIBSERIALPORT_SOURCE, see
#   LibserialportFromSource.cmake).
set(staged ${CMAKE_BINARY_DIR}/cross-headers)
file(MAKE_DIRECTORY ${staged})
if(NOT EXISTS ${staged}/nlohmann)
  file(CREATE_LINK /usr/include/nlohmann ${staged}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json INTERFACE)
target_include_directories(nlohmann_json SYSTEM INTERFACE ${staged})
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)

if(NOT EXISTS ${staged}/tiny_obj_loader.h)
  file(CREATE_LINK /usr/include/tiny_obj_loader.h ${staged}/tiny_obj_loader.h SYMBOLIC)
endif()
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/cross-sources/tinyobjloader.cpp
     CONTENT "#define TINYOBJLOADER_IMPLEMENTATION\n#include <tiny_obj_loader.h>\n")
add_library(tinyobjloader STATIC ${CMAKE_BINARY_DIR}/cross-sources/tinyobjloader.cpp)
target_include_directories(tinyobjloader SYSTEM PUBLIC ${staged})
target_compile_options(tinyobjloader PRIVATE -w)  # upstream's code
add_library(tinyobjloader::tinyobjloader ALIAS tinyobjloader)

if(VANTREL_BUILD_TESTS)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

# Programs and DLLs side by side, where Windows looks for a program's DLLs.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# libserialport built from its unmodified upstream release, for a cross-build where no package of
# it exists: VANTREL_LIBSERIALPORT_SOURCE names the unpacked 0.1.1 sources. Defines the target
# `serialport`: on Windows serialport.dll, the name under which the port descriptions are looked
# up at run time. Windows only: elsewhere the system's package is used.
set(source ${VANTREL_LIBSERIALPORT_SOURCE})
if(NOT EXISTS ${source}/libserialport.h.in)
  message(FATAL_ERROR "VANTREL_LIBSERIALPORT_SOURCE=${source} holds no libserialport sources")
endif()
set(generated ${CMAKE_BINARY_DIR}/libserialport)

# The public header is the template with its version macros defined, as the release's own
# configure step makes it.
file(READ ${source}/libserialport.h.in header)
foreach(definition
    "SP_PACKAGE_VERSION_MAJOR 0" "SP_PACKAGE_VERSION_MINOR 1" "SP_PACKAGE_VERSION_MICRO 1"
    "SP_PACKAGE_VERSION_STRING \"0.1.1\"" "SP_LIB_VERSION_CURRENT 1" "SP_LIB_VERSION_REVISION 0"
    "SP_LIB_VERSION_AGE 1" "SP_LIB_VERSION_STRING \"1:0:1\"")
  string(REGEX REPLACE " .*" "" name "${definition}")
  string(REPLACE "#undef ${name}\n" "#define ${definition}\n" header "${header}")
endforeach()
file(WRITE ${generated}/libserialport.h.new "${header}")
configure_file(${generated}/libserialport.h.new ${generated}/libserialport.h COPYONLY)
file(WRITE ${generated}/config.h.new "#define SP_API\n#define SP_PRIV\n")
configure_file(${generated}/config.h.new ${generated}/config.h COPYONLY)

if(NOT WIN32)
  message(FATAL_ERROR "libserialport from source is set up for Windows only; elsewhere use the "
                      "system's package")
endif()
add_library(serialport SHARED ${source}/serialport.c ${source}/windows.c)
target_link_libraries(serialport PRIVATE setupapi cfgmgr32 advapi32)
set_target_properties(serialport PROPERTIES PREFIX "" OUTPUT_NAME serialport)
target_include_directories(serialport PUBLIC ${generated} PRIVATE ${source})
target_compile_definitions(serialport PRIVATE HAVE_CONFIG_H)
# Upstream's code, built as it is: its warnings are not ours to fix.
target_compile_options(serialport PRIVATE -w)

# libserialport built from its upstream release, for a cross-build where no package of it exists:
# VANTREL_LIBSERIALPORT_SOURCE names the unpacked 0.1.1 sources, which stay untouched; one fix is
# applied to a copy of serialport.c (see the patch beside this file). Defines the target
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
# The fix: closing a port left the port's pending wait for events running, and the system wrote
# that wait's result into the port structure after sp_close, once sp_free_port had freed it
# (under wine into whatever the memory held by then, seen as crashes in the next connection).
set(fix ${CMAKE_CURRENT_LIST_DIR}/libserialport-close-pending-wait.patch)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source}/serialport.c ${fix})
file(COPY ${source}/serialport.c DESTINATION ${generated}/patching)
execute_process(COMMAND patch --quiet -p1 -i ${fix} WORKING_DIRECTORY ${generated}/patching
                RESULT_VARIABLE patched)
if(NOT patched EQUAL 0)
  message(FATAL_ERROR "libserialport: ${fix} does not apply to ${source}/serialport.c")
endif()
configure_file(${generated}/patching/serialport.c ${generated}/serialport.c COPYONLY)

add_library(serialport SHARED ${generated}/serialport.c ${source}/windows.c)
target_link_libraries(serialport PRIVATE setupapi cfgmgr32 advapi32)
set_target_properties(serialport PROPERTIES PREFIX "" OUTPUT_NAME serialport)
target_include_directories(serialport PUBLIC ${generated} PRIVATE ${source})
target_compile_definitions(serialport PRIVATE HAVE_CONFIG_H)
# Upstream's code: its warnings are not ours to fix.
target_compile_options(serialport PRIVATE -w)

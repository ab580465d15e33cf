# The Windows installer (cpack -G NSIS, in the build folder): the program with its resources and
# its download web view library, Qt's libraries and plugins as windeployqt gathers them for both,
# the libraries from vcpkg, a Start-menu entry and the program's icon. Included by host/ for the
# MSVC build.
install(TARGETS Vantrel RUNTIME DESTINATION .)
# The download page's web view, which the program loads when the page is first opened.
install(TARGETS vantrel_download_web_view LIBRARY DESTINATION .)
install(FILES $<TARGET_RUNTIME_DLLS:Vantrel> DESTINATION .)

find_program(VANTREL_WINDEPLOYQT windeployqt HINTS "${Qt6_DIR}/../../../bin" REQUIRED)
install(CODE "
  execute_process(COMMAND \"${VANTREL_WINDEPLOYQT}\" --release --no-compiler-runtime
                          --dir \"\${CMAKE_INSTALL_PREFIX}\" \"\${CMAKE_INSTALL_PREFIX}/Vantrel.exe\"
                          \"\${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:vantrel_download_web_view>\"
                  COMMAND_ERROR_IS_FATAL ANY)")
# The compiler's runtime libraries, installed beside the program rather than system-wide.
set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
include(InstallRequiredSystemLibraries)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Vantrel)
set(CPACK_PACKAGE_VENDOR "${VANTREL_COMPANY_NAME}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_FILE_NAME "Vantrel-${VANTREL_VERSION_TEXT}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY Vantrel)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Service tool for the eight-channel line-tracking sensor board")
# Start menu: "Vantrel" starts Vantrel.exe.
set(CPACK_PACKAGE_EXECUTABLES Vantrel Vantrel)
set(CPACK_NSIS_DISPLAY_NAME Vantrel)
set(CPACK_NSIS_PACKAGE_NAME "Vantrel ${VANTREL_VERSION_TEXT}")
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/host/windows/vantrel.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/host/windows/vantrel.ico")
set(CPACK_NSIS_INSTALLED_ICON_NAME Vantrel.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
include(CPack)

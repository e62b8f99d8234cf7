# The Windows installer, TransOrbetaArdel-<version>-instalador.exe in the build folder (target
# "instalador"): the programs, stripped of their debug information into a staging folder, packed
# by makensis from packaging/instalador.nsi.in.
find_program(TOA_MAKENSIS makensis REQUIRED)

set(TOA_PUBLISHER "TransOrbetaArdel" CACHE STRING "Publisher shown by the installer and by Windows")
set(TOA_STAGING ${PROJECT_BINARY_DIR}/instalador)
set(TOA_INSTALADOR ${PROJECT_BINARY_DIR}/TransOrbetaArdel-${PROJECT_VERSION}-instalador.exe)
# Windows wants four numbers in a file's version.
string(REGEX MATCH "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+" TOA_VERSION_4 "${PROJECT_VERSION}.0.0.0")

set(programs transorbeta)
set(TOA_NSIS_VENTANA "")
if(TARGET TransOrbetaArdel)
  list(APPEND programs TransOrbetaArdel)
  set(TOA_NSIS_VENTANA "!define VENTANA")
endif()
set(staged)
foreach(program IN LISTS programs)
  add_custom_command(OUTPUT ${TOA_STAGING}/${program}.exe
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOA_STAGING}
    COMMAND ${CMAKE_STRIP} -o ${TOA_STAGING}/${program}.exe $<TARGET_FILE:${program}>
    DEPENDS ${program}
    VERBATIM)
  list(APPEND staged ${TOA_STAGING}/${program}.exe)
endforeach()

configure_file(${PROJECT_SOURCE_DIR}/packaging/instalador.nsi.in ${PROJECT_BINARY_DIR}/instalador.nsi
  @ONLY)
add_custom_command(OUTPUT ${TOA_INSTALADOR}
  COMMAND ${TOA_MAKENSIS} -V2 -WX -INPUTCHARSET UTF8 ${PROJECT_BINARY_DIR}/instalador.nsi
  DEPENDS ${staged} ${PROJECT_BINARY_DIR}/instalador.nsi ${PROJECT_SOURCE_DIR}/packaging/TransOrbetaArdel.ico
  VERBATIM)
add_custom_target(instalador DEPENDS ${TOA_INSTALADOR})

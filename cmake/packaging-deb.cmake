# The Debian package (cpack -G DEB in the build folder, or "make deb"): both programs under
# /usr/bin, stripped, with the dependencies dpkg-shlibdeps finds for them; the manual page of
# transorbeta; and the window's desktop entry and icon. packaging/TransOrbetaArdel.ico, the
# Windows icon, is made from the same SVG: rsvg-convert at 16, 24, 32, 48 and 256 pixels, then
# ImageMagick's convert of the five PNG files into one .ico.
set(TOA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)

# Manual pages are installed compressed.
set(TOA_MAN_PAGE ${PROJECT_BINARY_DIR}/packaging/transorbeta.1.gz)
add_custom_command(OUTPUT ${TOA_MAN_PAGE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND gzip -9 -n -c ${TOA_PACKAGING_DIR}/transorbeta.1 > ${TOA_MAN_PAGE}
  DEPENDS ${TOA_PACKAGING_DIR}/transorbeta.1
  VERBATIM)
add_custom_target(man_page ALL DEPENDS ${TOA_MAN_PAGE})
install(FILES ${TOA_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TARGET TransOrbetaArdel)
  install(FILES ${TOA_PACKAGING_DIR}/transorbeta-ardel.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${TOA_PACKAGING_DIR}/transorbeta-ardel.svg
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# Installing packs what was built: "make deb" builds first, and the package test must not build
# while other tests run.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(TOA_MAINTAINER "TransOrbetaArdel <transorbeta-ardel@localhost>"
  CACHE STRING "Maintainer named in the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME transorbeta-ardel)
set(CPACK_PACKAGE_CONTACT "${TOA_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "intercambio de horarios escolares entre Ardel y Tabuleo")
# The summary comes first by itself; CPack indents these lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION [[
Exporta los datos de un centro desde el documento XML de intercambio de Ardel
a las tablas dBase de Tabuleo en C:\XTEMP (la unidad C: de Wine), e importa
el horario calculado por Tabuleo en un documento de resultado para Ardel.
Incluye la ventana TransOrbetaArdel y la orden transorbeta.]])
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)

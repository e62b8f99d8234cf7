# What is installed, and the packages made from it: a .deb with CPack on Linux, a per-user
# installer with NSIS for Windows. Included last, once every program's target exists; the window
# is installed only where it is built.
include(GNUInstallDirs)

install(TARGETS transorbeta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET TransOrbetaArdel)
  install(TARGETS TransOrbetaArdel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/packaging-nsis.cmake)
else()
  include(${CMAKE_CURRENT_LIST_DIR}/packaging-deb.cmake)
endif()

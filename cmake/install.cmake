# Installs the program, its manual page, and the library with a CMake
# package and a pkg-config file, both at the project's one version.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VALUEIO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/valueio)

install(TARGETS tubewall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/calculator/tubewall.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(TARGETS valueio EXPORT valueioTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${PROJECT_SOURCE_DIR}/valueio/include/valueio/valueio.hpp
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/valueio)
install(EXPORT valueioTargets NAMESPACE valueio:: DESTINATION ${VALUEIO_CMAKE_DIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/valueioConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/valueioConfig.cmake INSTALL_DESTINATION ${VALUEIO_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/valueioConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/valueioConfig.cmake ${PROJECT_BINARY_DIR}/valueioConfigVersion.cmake
        DESTINATION ${VALUEIO_CMAKE_DIR})

# The pkg-config file finds the prefix from its own place, so that it stays
# right for whatever prefix `cmake --install --prefix` is given.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(VALUEIO_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  set(VALUEIO_PC_PREFIX "\${pcfiledir}/..")
  string(REGEX MATCHALL "[^/]+" libdir_parts "${CMAKE_INSTALL_LIBDIR}")
  foreach(part IN LISTS libdir_parts)
    string(APPEND VALUEIO_PC_PREFIX "/..")
  endforeach()
endif()
foreach(dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${dir}}")
    set(VALUEIO_PC_${dir} "${CMAKE_INSTALL_${dir}}")
  else()
    set(VALUEIO_PC_${dir} "\${prefix}/${CMAKE_INSTALL_${dir}}")
  endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/valueio.pc.in ${PROJECT_BINARY_DIR}/valueio.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/valueio.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

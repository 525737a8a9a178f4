# Installs the program, its manual page and its completion scripts, and the
# library with a CMake package and a pkg-config file, all at the project's
# one version.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VALUEIO_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/valueio)

# Three components, which the packages follow: the program, the shared
# library's runtime file, and what building against the library needs.
install(TARGETS tubewall RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)

# The manual page states the version and the date of the build it comes
# from; SOURCE_DATE_EPOCH sets that date for a reproducible build.
string(TIMESTAMP TUBEWALL_MANUAL_DATE "%Y-%m-%d" UTC)
set(manual_page ${PROJECT_BINARY_DIR}/tubewall.1)
configure_file(${PROJECT_SOURCE_DIR}/calculator/tubewall.1.in ${manual_page} @ONLY)
if(WIN32)
  # Windows has no man: the manual goes as plain text, rendered by groff on
  # the build machine.
  find_program(TUBEWALL_GROFF groff REQUIRED)
  set(manual_text ${PROJECT_BINARY_DIR}/tubewall.txt)
  add_custom_command(OUTPUT ${manual_text}
                     COMMAND ${TUBEWALL_GROFF} -man -Tascii -P-cbou ${manual_page} > ${manual_text}
                     DEPENDS ${manual_page} VERBATIM)
  add_custom_target(tubewall_manual ALL DEPENDS ${manual_text})
  install(FILES ${manual_text} DESTINATION doc COMPONENT program)
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION doc RENAME LICENSE.txt COMPONENT program)
else()
  # man reads pages gzipped, as Debian installs them; -n leaves the name and
  # the time out of the file, so that the same page compresses the same.
  find_program(TUBEWALL_GZIP gzip REQUIRED)
  add_custom_command(OUTPUT ${manual_page}.gz
                     COMMAND ${TUBEWALL_GZIP} -9nkf ${manual_page}
                     DEPENDS ${manual_page} VERBATIM)
  add_custom_target(tubewall_manual ALL DEPENDS ${manual_page}.gz)
  install(FILES ${manual_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
endif()

# The completion scripts, where bash-completion, zsh and fish look for
# those of packages; a cross build has none to install.
if(TUBEWALL_COMPLETION_DIR AND NOT WIN32)
  install(FILES ${TUBEWALL_COMPLETION_DIR}/tubewall DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/bash-completion/completions
          COMPONENT program)
  install(FILES ${TUBEWALL_COMPLETION_DIR}/_tubewall DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/zsh/site-functions
          COMPONENT program)
  install(FILES ${TUBEWALL_COMPLETION_DIR}/tubewall.fish
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/fish/vendor_completions.d COMPONENT program)
endif()

install(TARGETS valueio EXPORT valueioTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
# The headers, C++ and C, and the ones the C++ header includes from valueio/detail.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/valueio/include/valueio DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT development FILES_MATCHING PATTERN "*.hpp" PATTERN "*.h")
install(EXPORT valueioTargets NAMESPACE valueio:: DESTINATION ${VALUEIO_CMAKE_DIR} COMPONENT development)

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/valueioConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/valueioConfig.cmake INSTALL_DESTINATION ${VALUEIO_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/valueioConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/valueioConfig.cmake ${PROJECT_BINARY_DIR}/valueioConfigVersion.cmake
        DESTINATION ${VALUEIO_CMAKE_DIR} COMPONENT development)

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
# A shared library's users define VALUEIO_SHARED (it matters to a DLL); a
# static one's need the C++ runtime when a C compiler links them, the same
# libraries that the CMake target names for them.
if(BUILD_SHARED_LIBS)
  set(VALUEIO_PC_CFLAGS " -DVALUEIO_SHARED")
endif()
get_target_property(cxx_runtime valueio VALUEIO_CXX_RUNTIME)
list(TRANSFORM cxx_runtime PREPEND -l)
list(JOIN cxx_runtime " " VALUEIO_PC_LIBS_PRIVATE)
configure_file(${PROJECT_SOURCE_DIR}/cmake/valueio.pc.in ${PROJECT_BINARY_DIR}/valueio.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/valueio.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

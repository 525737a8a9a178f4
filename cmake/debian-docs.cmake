# What Debian wants of every package besides its files: the license as
# usr/share/doc/<package>/copyright, in Debian's machine-readable form, and
# the history as usr/share/doc/<package>/changelog.gz. The project's version
# has no Debian revision, so the packages are native ones, whose changelog
# is a Debian changelog made here from CHANGELOG.md.
#
# The program's copy also goes with a plain install, as the documentation
# of the whole; the library packages' copies, in directories named after
# Debian packages, only into those packages. Included from packaging.cmake,
# once the package names are set.

# LICENSE gives the copyright line and the license text.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "Copyright \\(c\\) ([^\n]+)\n+(Permission[^\n]*\n.*)$")
  message(FATAL_ERROR "LICENSE has no copyright line and permission text")
endif()
set(TUBEWALL_COPYRIGHT "${CMAKE_MATCH_1}")
# Each line of a field's text starts with a blank, and an empty line is " .".
string(STRIP "${CMAKE_MATCH_2}" license_text)
string(REGEX REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REGEX REPLACE "\n" "\n " TUBEWALL_LICENSE_TEXT " ${license_text}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/debian/copyright.in ${PROJECT_BINARY_DIR}/debian/copyright @ONLY)

set(debian_changelog ${PROJECT_BINARY_DIR}/debian/changelog)
add_custom_command(OUTPUT ${debian_changelog}.gz
                   COMMAND ${CMAKE_COMMAND} -DCHANGELOG=${PROJECT_SOURCE_DIR}/CHANGELOG.md -DOUTPUT=${debian_changelog}
                           -DSOURCE=${CPACK_DEBIAN_PROGRAM_PACKAGE_NAME} -DVERSION=${PROJECT_VERSION}
                           "-DMAINTAINER=${CPACK_PACKAGE_CONTACT}" -P ${PROJECT_SOURCE_DIR}/cmake/debian-changelog.cmake
                   COMMAND ${TUBEWALL_GZIP} -9nkf ${debian_changelog}
                   DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/cmake/debian-changelog.cmake
                   COMMENT "Writing the Debian changelog" VERBATIM)
add_custom_target(tubewall_debian_changelog ALL DEPENDS ${debian_changelog}.gz)

set(docs ${PROJECT_BINARY_DIR}/debian/copyright ${debian_changelog}.gz)
install(FILES ${docs} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_PROGRAM_PACKAGE_NAME}
        COMPONENT program)
install(FILES ${docs} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME}
        COMPONENT development EXCLUDE_FROM_ALL)
if(BUILD_SHARED_LIBS)
  install(FILES ${docs} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME}
          COMPONENT runtime EXCLUDE_FROM_ALL)
  install(FILES ${PROJECT_SOURCE_DIR}/cmake/debian/libvalueio.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME ${CPACK_DEBIAN_RUNTIME_PACKAGE_NAME}
          COMPONENT runtime EXCLUDE_FROM_ALL)
endif()

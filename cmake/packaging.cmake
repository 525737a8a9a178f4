# Packages of the install: `cpack -G DEB` in a build directory makes Debian
# packages, one a component, `cpack -G TGZ` one tarball of everything, and
# `cpack -G ZIP` in a Windows build one zip of everything.
#
# The Debian split is the usual one for a program with a library:
#   tubewall         the program, its manual page and completion scripts;
#   libvalueio3      the shared library, when the build makes one;
#   libvalueio-dev   the header, the static library or the shared one's
#                    link name, the CMake package and the pkg-config file.
# Each carries the license and the history as Debian wants them
# (cmake/debian-docs.cmake); `bash .ci/run packages` has lintian judge them.
# Configure with -DCMAKE_INSTALL_PREFIX=/usr for packages, so that the
# library lands in Debian's multiarch directory.
set(CPACK_PACKAGE_NAME tubewall)
set(CPACK_PACKAGE_VENDOR "tubewall")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_CONTACT "${TUBEWALL_PACKAGE_CONTACT}")
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGE_CHECKSUM SHA256)
set(CPACK_PACKAGE_FILE_NAME ${CPACK_PACKAGE_NAME}-${PROJECT_VERSION}-${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR})

set(CPACK_COMPONENTS_ALL program development)
if(BUILD_SHARED_LIBS)
  list(APPEND CPACK_COMPONENTS_ALL runtime)
  set(CPACK_COMPONENT_PROGRAM_DEPENDS runtime)
  set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
endif()
# A Debian package's description is its synopsis, under 80 characters and
# without a full stop, then the text, whose lines CPack indents by a blank
# and whose empty lines it marks " ." as Debian has them. Each package has
# its own synopsis: the project's summary is cleared for the DEB generator
# (cmake/cpack-options.cmake), since CPack would put it before every
# package's description.
string(CONCAT CPACK_COMPONENT_PROGRAM_DESCRIPTION
       "${PROJECT_DESCRIPTION}\n"
       "tubewall asks the micrometer anvil diameter, the tube outside diameter and\n"
       "the micrometer reading, and prints the true wall thickness, corrected for\n"
       "the flat anvil that bridges the curved inner wall, and the inside diameter.")
string(CONCAT CPACK_COMPONENT_RUNTIME_DESCRIPTION
       "Console value input and output by printf-style conversion texts\n"
       "valueio prompts for and prints variables described by conversion texts,\n"
       "with round-trip decimals, engineering form and grouped digits.\n"
       "\n"
       "This package holds the shared library.")
string(CONCAT CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
       "Console value input and output by printf-style conversion texts (development)\n"
       "valueio prompts for and prints variables described by conversion texts,\n"
       "with round-trip decimals, engineering form and grouped digits.\n"
       "\n"
       "This package holds the header, the library to link, a CMake package and\n"
       "a pkg-config file.")
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/cpack-options.cmake)

# Packages and archives carry the binaries without their symbol tables, as
# Debian has them; the build tree keeps them for debugging.
set(CPACK_STRIP_FILES ON)
# The license, for the generators that show one before installing.
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)

# Debian: a package a component, dependencies from the binaries.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME tubewall)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libvalueio${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libvalueio-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
# The shared library is this build's own: its dependency is the component
# one above, and its package says which soname it provides.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/valueio)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
# The library's packages come from the program's sources, which their
# changelogs name.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SOURCE ${CPACK_DEBIAN_PROGRAM_PACKAGE_NAME})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SOURCE ${CPACK_DEBIAN_PROGRAM_PACKAGE_NAME})
# The shared library lives in the loader's directories, so the package
# activates libc's ldconfig trigger, which updates the loader's cache once
# for all the packages of an installation.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/cmake/debian/triggers)

if(NOT WIN32)
  include(${PROJECT_SOURCE_DIR}/cmake/debian-docs.cmake)
endif()

# Archives: the whole install in one.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)

include(CPack)

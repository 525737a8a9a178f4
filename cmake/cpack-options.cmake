# cpack reads this for each generator it runs. A Debian package's synopsis
# is the first line of its component's description, and CPack puts the
# project's summary before that when there is one, which would give all the
# packages one synopsis and each a synopsis twice.
if(CPACK_GENERATOR STREQUAL "DEB")
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()

# Checks that a shared library exports exactly the expected operations: run
# as `cmake -DNM=<nm> -DLIBRARY=<file> -DEXPECTED=<name;name;...> -P`.
# Overloads are compared by name with their number, since parameter types
# are spelled differently by each C library (FILE is _IO_FILE in glibc).
# The C names have no parameters to strip: nm lists them as they stand.
execute_process(COMMAND ${NM} -D -C --defined-only ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} could not list ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(exported)
foreach(line IN LISTS lines)
  # "<address> <type> <name>(<parameters>)" for a C++ function, and
  # "<address> <type> <name>" for a C one: keep the name.
  if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] (.+)$")
    string(REGEX REPLACE "\\(.*$" "" name "${CMAKE_MATCH_1}")
    list(APPEND exported "${name}")
  endif()
endforeach()
list(SORT exported)
set(expected ${EXPECTED})
list(SORT expected)
if(NOT exported STREQUAL expected)
  string(REPLACE ";" "\n  " exported_lines "${exported}")
  string(REPLACE ";" "\n  " expected_lines "${expected}")
  message(FATAL_ERROR "${LIBRARY} exports\n  ${exported_lines}\nbut should export\n  ${expected_lines}\n"
                      "Full listing:\n${listing}")
endif()
list(LENGTH exported count)
message(STATUS "${LIBRARY} exports the ${count} public operations and nothing else")

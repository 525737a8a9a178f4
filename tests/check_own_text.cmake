# Checks that each own-text form compiles to the code of its twin with the
# text written out: run as
#   cmake -DCXX=<compiler> -DSOURCE=<own_text.cpp> -DINCLUDE=<dir> -DWORK=<dir> -DLEVEL=<-O2> -P
# The assembly of own_N and literal_N must match once local labels are
# renamed alike, and each must call a *_described entry (or snvin_coded,
# which takes the type code alone), so that neither describes its text
# while the program runs.
cmake_minimum_required(VERSION 3.21)
set(assembly ${WORK}/own_text${LEVEL}.s)
execute_process(COMMAND ${CXX} -std=c++20 ${LEVEL} -fno-asynchronous-unwind-tables -I${INCLUDE} -S -o ${assembly}
                        ${SOURCE} RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CXX} ${LEVEL} could not compile ${SOURCE}:\n${errors}")
endif()
file(STRINGS ${assembly} lines)

# The instructions of one function, from its label to its .size, with local
# labels and constants' names made alike, and comments, label lines and
# alignment and unwinding directives left out.
function(body name out)
  set(inside FALSE)
  set(result)
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]*#.*$" "" line "${line}")  # Clang's comments
    if(line STREQUAL "${name}:")
      set(inside TRUE)
    elseif(inside AND line MATCHES "^[ \t]*\\.size")
      break()
    elseif(inside AND NOT line MATCHES "^\\.L[A-Za-z0-9_]*:" AND NOT line MATCHES "^[ \t]*\\.(p2align|align|cfi)")
      string(REGEX REPLACE "\\.L[A-Za-z_]*[0-9_]+" ".L" line "${line}")
      list(APPEND result "${line}")
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

foreach(n RANGE 1 6)
  body(own_${n} own)
  body(literal_${n} literal)
  if(own STREQUAL "")
    message(FATAL_ERROR "no own_${n} in ${assembly}")
  endif()
  if(NOT own MATCHES "_described|snvin_coded")
    message(FATAL_ERROR "own_${n} at ${LEVEL} calls no *_described or snvin_coded entry:\n${own}")
  endif()
  if(NOT own STREQUAL literal)
    string(REPLACE ";" "\n" own_lines "${own}")
    string(REPLACE ";" "\n" literal_lines "${literal}")
    message(FATAL_ERROR "own_${n} and literal_${n} differ at ${LEVEL}:\n${own_lines}\n---\n${literal_lines}")
  endif()
endforeach()
message(STATUS "each own-text form at ${LEVEL} is its twin's code")

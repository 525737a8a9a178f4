# Runs tubewall and the C dialogue on a pipe, each with the same answers,
# and fails unless both print the same transcript and end the same way:
#   cmake -DDIALOGUE=<program> -DTUBEWALL=<program> [-DEMULATOR=<wine>] -P same_dialogue.cmake
# Each input is what a user types: the defaults, answers, grouped digits and
# the engineering form, text after the number, unreadable answers, Windows
# line ends, and the end of input before any answer.
set(inputs
  "\n\n\n"
  "0.25\n1\n0.1\n"
  "1,000 E-3\n10 mm\n0.5\n"
  "abc\n1\nx\n"
  "0.25\r\n1\r\n0.1\r\n"
  "0.25\n")
list(APPEND inputs "")

set(input_file dialogue-input.txt)
foreach(input IN LISTS inputs)
  file(WRITE ${input_file} "${input}")
  foreach(program TUBEWALL DIALOGUE)
    execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${input_file}
                    COMMAND ${EMULATOR} ${${program}}
                    OUTPUT_VARIABLE out_${program} ERROR_VARIABLE err_${program} RESULT_VARIABLE status_${program})
  endforeach()
  string(REPLACE "\n" "\\n" shown "${input}")
  string(REPLACE "\r" "\\r" shown "${shown}")
  if(NOT out_DIALOGUE STREQUAL out_TUBEWALL OR NOT status_DIALOGUE STREQUAL status_TUBEWALL)
    message(SEND_ERROR "on \"${shown}\" the C dialogue printed (status ${status_DIALOGUE})\n${out_DIALOGUE}\n"
                       "and tubewall (status ${status_TUBEWALL})\n${out_TUBEWALL}")
  elseif(NOT status_TUBEWALL EQUAL 0 OR NOT out_TUBEWALL MATCHES "Tube inside diameter = [0-9]")
    message(SEND_ERROR "on \"${shown}\" tubewall itself failed (status ${status_TUBEWALL}):\n"
                       "${out_TUBEWALL}${err_TUBEWALL}")
  else()
    message(STATUS "\"${shown}\": the same transcript")
  endif()
endforeach()
file(REMOVE ${input_file})

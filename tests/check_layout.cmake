# Fails when a piece of the program includes one that it does not stand on.
# PIECES is "piece=what it stands on" for each piece, as
# calculator/CMakeLists.txt sets them, separated by '|'; SOURCE is the
# folder of the pieces. A piece may include its own headers and those of
# the pieces it names; a header at the top (options, run) stands above
# every piece.
cmake_minimum_required(VERSION 3.21)
string(REPLACE "|" ";" pieces "${PIECES}")
foreach(entry IN LISTS pieces)
  # "piece=below": the name before the '=', the names it stands on after.
  string(REPLACE "=" ";" sides "${entry};")
  list(GET sides 0 piece)
  list(GET sides 1 below)
  string(REPLACE " " ";" below "${below}")
  file(GLOB files "${SOURCE}/${piece}/*.hpp" "${SOURCE}/${piece}/*.cpp")
  if(NOT files)
    message(SEND_ERROR "the piece ${piece} has no sources")
  endif()
  foreach(file IN LISTS files)
    file(STRINGS "${file}" includes REGEX "^#include \"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${line}")
      string(REGEX MATCH "^[^/]*/" folder "${header}")
      string(REPLACE "/" "" folder "${folder}")
      if(folder STREQUAL "")
        message(SEND_ERROR "${piece}: ${file} includes ${header}, which stands above every piece")
      elseif(NOT folder STREQUAL piece AND NOT folder IN_LIST below)
        message(SEND_ERROR "${piece}: ${file} includes ${header}, but ${piece} stands only on: ${below}")
      endif()
    endforeach()
  endforeach()
endforeach()

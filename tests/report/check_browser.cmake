# The report of tests/report/day.csv in a real browser: headless Chromium
# prints it to PDF, pdfinfo counts its pages, and pdftotext finds each
# tube's section, its ID, mean wall and status, whole on one page. The
# figures expected are the program's own, from its --summary of the file.
#
# TUBEWALL is the program, FIXTURE the CSV file, WORK a directory of the
# test's own. Without Chromium or poppler's tools the test says SKIPPED
# and why.
cmake_minimum_required(VERSION 3.21)

find_program(CHROMIUM NAMES chromium chromium-browser)
find_program(PDFTOTEXT pdftotext)
find_program(PDFINFO pdfinfo)
if(NOT CHROMIUM)
  message("SKIPPED: Chromium is not installed (Debian's chromium package)")
  return()
endif()
if(NOT PDFTOTEXT OR NOT PDFINFO)
  message("SKIPPED: pdftotext and pdfinfo, of Debian's poppler-utils, are not installed")
  return()
endif()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/profile")
set(report "${WORK}/day.html")
set(pdf "${WORK}/day.pdf")
set(options -a 6.35 -o 50 --wall 2 --tolerance 10% --input "${FIXTURE}")
execute_process(COMMAND "${TUBEWALL}" ${options} --report "${report}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
if(NOT EXISTS "${report}")
  message(FATAL_ERROR "tubewall (status ${status}) wrote no report")
endif()
execute_process(COMMAND "${TUBEWALL}" ${options} --summary --csv OUTPUT_VARIABLE summary ERROR_QUIET)

# Chromium's sandbox refuses to run as root; as anyone else it stays on. A
# new empty profile, and nothing fetched or updated in the background.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(sandbox)
if(uid STREQUAL "0")
  set(sandbox --no-sandbox)
endif()
string(REPLACE "%" "%25" url "${report}")
string(REPLACE " " "%20" url "${url}")
execute_process(
  COMMAND "${CHROMIUM}" --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
          --disable-component-update --disable-sync ${sandbox} "--user-data-dir=${WORK}/profile"
          --no-pdf-header-footer "--print-to-pdf=${pdf}" "file://${url}"
  RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE chromium_errors TIMEOUT 120)
if(NOT EXISTS "${pdf}")
  message(FATAL_ERROR "Chromium (status ${status}) printed no PDF:\n${chromium_errors}")
endif()

execute_process(COMMAND "${PDFINFO}" "${pdf}" OUTPUT_VARIABLE info RESULT_VARIABLE status)
if(NOT info MATCHES "Pages: +([0-9]+)" OR CMAKE_MATCH_1 LESS 1)
  message(FATAL_ERROR "pdfinfo (status ${status}) gives no pages:\n${info}")
endif()
set(pages ${CMAKE_MATCH_1})

# The text of each page, as laid out.
foreach(page RANGE 1 ${pages})
  execute_process(COMMAND "${PDFTOTEXT}" -layout -f ${page} -l ${page} "${pdf}" - OUTPUT_VARIABLE text_${page})
endforeach()

# Each tube of the summary: its section's heading, its mean wall and the
# first word of its status on one page.
string(REPLACE "\r" "" summary "${summary}")
string(REPLACE "\n" ";" rows "${summary}")
list(REMOVE_AT rows 0)
set(tubes 0)
foreach(row IN LISTS rows)
  if(row STREQUAL "")
    continue()
  endif()
  string(REPLACE "," ";" fields "${row}")
  list(GET fields 0 id)
  list(GET fields 3 mean)
  list(GET fields -1 status)
  string(REGEX MATCH "^[a-z]+" word "${status}")
  math(EXPR tubes "${tubes} + 1")
  set(found 0)
  foreach(page RANGE 1 ${pages})
    if(text_${page} MATCHES "(^|\n) *Tube ${id} *\n")
      math(EXPR found "${found} + 1")
      if(NOT text_${page} MATCHES "Mean wall +${mean}[^\n]*\n")
        message(SEND_ERROR "page ${page}, with tube ${id}'s section, lacks its mean wall ${mean}")
      endif()
      if(NOT text_${page} MATCHES "Status of tube ${id} +[^a-z\n]*${word}")
        message(SEND_ERROR "page ${page}, with tube ${id}'s section, does not end it with its status '${word}'")
      endif()
    endif()
  endforeach()
  if(NOT found EQUAL 1)
    message(SEND_ERROR "tube ${id}'s heading is on ${found} pages, not one")
  endif()
endforeach()
if(NOT tubes EQUAL 3)
  message(SEND_ERROR "the summary has ${tubes} tubes, not 3:\n${summary}")
endif()

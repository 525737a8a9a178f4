# The reports in a real browser: headless Chromium prints them to PDF,
# pdfinfo counts the pages, and pdftotext reads them back.
#
# The report of tests/report/day.csv: each tube's section, its ID, mean
# wall and status, whole on one page. The figures expected are the
# program's own, from its --summary of the file.
#
# The report of a traced day made here: 60 tubes after two with IDs of 40
# characters, the first with a note of 80, measured under the conformance
# rule with the overdue gauge M-03 of tests/report/lab.csv, whose mark
# lengthens every status, for an order whose text needs escaping. Page 1
# holds the order, the heat, the gauge with its calibration date, and the
# first tube, its long ID whole; every tube's section stands on one page;
# each page of the overview starts with its header; no word stands past
# the page's right margin.
#
# TUBEWALL is the program, FIXTURE the CSV file, GAUGES the register, WORK
# a directory of the test's own. Without Chromium or poppler's tools the
# test says SKIPPED and why.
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

include(${CMAKE_CURRENT_LIST_DIR}/print_to_pdf.cmake)

# Prints the report `html` to `pdf`, and sets `pages` to its count of pages
# and text_1, text_2, ... to each page's text as laid out.
function(print html pdf)
  print_to_pdf("${html}" "${pdf}")
  execute_process(COMMAND "${PDFINFO}" "${pdf}" OUTPUT_VARIABLE info RESULT_VARIABLE status)
  if(NOT info MATCHES "Pages: +([0-9]+)" OR CMAKE_MATCH_1 LESS 1)
    message(FATAL_ERROR "pdfinfo (status ${status}) gives no pages:\n${info}")
  endif()
  set(pages ${CMAKE_MATCH_1} PARENT_SCOPE)
  foreach(page RANGE 1 ${CMAKE_MATCH_1})
    execute_process(COMMAND "${PDFTOTEXT}" -layout -f ${page} -l ${page} "${pdf}" - OUTPUT_VARIABLE text)
    set(text_${page} "${text}" PARENT_SCOPE)
  endforeach()
endfunction()

# Fails unless the section of tube `id` starts on exactly one page.
function(expect_one_page id)
  set(found 0)
  foreach(page RANGE 1 ${pages})
    if(text_${page} MATCHES "(^|\n) *Tube ${id} *\n")
      math(EXPR found "${found} + 1")
    endif()
  endforeach()
  if(NOT found EQUAL 1)
    message(SEND_ERROR "tube ${id}'s heading is on ${found} pages, not one")
  endif()
endfunction()

# Fails unless each page ends every section it starts: as many headings of
# a tube, each above the line that numbers it, as lines with a tube's
# status, which ends its section.
function(expect_whole_sections)
  foreach(page RANGE 1 ${pages})
    string(REGEX MATCHALL "\n *Tube [^ \n]+ *\n *Tube [0-9]+ of the run" headings "\n${text_${page}}")
    string(REGEX MATCHALL "Status of tube" statuses "${text_${page}}")
    list(LENGTH headings starts)
    list(LENGTH statuses ends)
    if(NOT starts EQUAL ends)
      message(SEND_ERROR "page ${page} starts ${starts} sections of tubes but ends ${ends}")
    endif()
  endforeach()
endfunction()

print("${report}" "${pdf}")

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
  expect_one_page(${id})
  foreach(page RANGE 1 ${pages})
    if(text_${page} MATCHES "(^|\n) *Tube ${id} *\n")
      if(NOT text_${page} MATCHES "Mean wall +${mean}[^\n]*\n")
        message(SEND_ERROR "page ${page}, with tube ${id}'s section, lacks its mean wall ${mean}")
      endif()
      if(NOT text_${page} MATCHES "Status of tube ${id} +[^a-z\n]*${word}")
        message(SEND_ERROR "page ${page}, with tube ${id}'s section, does not end it with its status '${word}'")
      endif()
    endif()
  endforeach()
endforeach()
expect_whole_sections()
if(NOT tubes EQUAL 3)
  message(SEND_ERROR "the summary has ${tubes} tubes, not 3:\n${summary}")
endif()

# ---------------------------------------------------------------- a traced day

# Two IDs of 40 characters: one that may break at its hyphens, one with
# nowhere to break.
set(long_id "TUBE-2026-11-HEAT2291-LOT0042-SEQ-000017")
set(serial "HEAT2291LOT0042TUBE000017ORDER4711XY0001")
set(note "pitted near the weld seam; re-measured twice at 90 degrees, with the same result")
set(day "${WORK}/traced.csv")
file(WRITE "${day}" "tube,reading,angle,note\n${long_id},2.22,0,\n${long_id},2.23,90,\"${note}\"\n")
file(APPEND "${day}" "${long_id},2.21,180,\n${long_id},2.24,270,\n")
foreach(reading 2.22 2.23 2.21 2.24)
  file(APPEND "${day}" "${serial},${reading},,\n")
endforeach()
set(ids ${long_id} ${serial})
foreach(i RANGE 1 60)
  string(LENGTH "${i}" digits)
  math(EXPR zeros "3 - ${digits}")
  string(REPEAT "0" ${zeros} padding)
  set(id "T${padding}${i}")
  list(APPEND ids ${id})
  foreach(reading 2.22 2.23 2.21 2.24)
    file(APPEND "${day}" "${id},${reading},,\n")
  endforeach()
endforeach()
set(order "<4711 & \"x\">")
set(report "${WORK}/traced.html")
set(pdf "${WORK}/traced.pdf")
execute_process(COMMAND "${TUBEWALL}" --gauges "${GAUGES}" --gauge M-03 --allow-overdue --operator "A. Inspector"
                        --order "${order}" --heat H-2291 --lot L-42 -o 50 --wall 2 --tolerance 10%
                        --decision-rule conformance --input "${day}" --report "${report}"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tubewall exited with ${status}, not 0, for the traced day: ${errors}")
endif()
print("${report}" "${pdf}")

# Page 1: the head of the inspection, and the first tube below it rather
# than on page 2.
foreach(shown "Order +${order}" "Heat +H-2291" "Gauge +M-03, calibrated 2019-01-15" "\n *Tube ${long_id} *\n")
  string(REPLACE "&" "\\&" shown "${shown}")
  if(NOT text_1 MATCHES "${shown}")
    message(SEND_ERROR "page 1 lacks '${shown}':\n${text_1}")
  endif()
endforeach()

# Every section on one page, the long IDs' and the 60 after them.
foreach(id IN LISTS ids)
  expect_one_page(${id})
endforeach()
expect_whole_sections()

# The note, wrapped in its cell, comes back whole in reading order; but
# for its spaces and hyphens, where pdftotext may join its lines.
execute_process(COMMAND "${PDFTOTEXT}" "${pdf}" - OUTPUT_VARIABLE words)
string(REGEX REPLACE "[- \n]+" "" words "${words}")
string(REGEX REPLACE "[- ]+" "" joined "${note}")
string(FIND "${words}" "${joined}" at)
if(at EQUAL -1)
  message(SEND_ERROR "the printed report lacks the note '${note}'")
endif()

# Each page with rows of the overview starts them with its header.
set(overview_pages 0)
foreach(page RANGE 1 ${pages})
  if(text_${page} MATCHES "\n *[0-9]+ +T0[0-9][0-9] +4 ")
    math(EXPR overview_pages "${overview_pages} + 1")
    if(NOT text_${page} MATCHES "# +tube +readings +smallest( \\(mm\\))? +mean( \\(mm\\))? +largest")
      message(SEND_ERROR "page ${page} has rows of the overview without its header")
    endif()
  endif()
endforeach()
if(overview_pages LESS 2)
  message(SEND_ERROR "the overview of 62 tubes is on ${overview_pages} pages, not several")
endif()

# No word past the right margin of its page: nothing spilled, nothing cut.
execute_process(COMMAND "${PDFTOTEXT}" -bbox "${pdf}" - OUTPUT_VARIABLE boxes)
# Nor shrunk to fit: Chromium scales every page down to the width of the
# widest thing on any. The heading, 1.6 times 9 points, stands in a box of
# 16 points or more in DejaVu and Liberation Sans alike, and of 15 or less
# at a scale of 0.94.
string(REGEX MATCH "yMin=\"([0-9]+)\\.([0-9][0-9])[0-9]*\" xMax=\"[0-9.]+\" yMax=\"([0-9]+)\\.([0-9][0-9])" box
             "${boxes}")
math(EXPR height "${CMAKE_MATCH_3}${CMAKE_MATCH_4} - ${CMAKE_MATCH_1}${CMAKE_MATCH_2}")
if(height LESS 1550)
  message(SEND_ERROR "the heading is ${height} hundredths of a point high: the pages were shrunk to fit (${box})")
endif()
string(REGEX MATCH "<page width=\"([0-9]+)" width "${boxes}")
math(EXPR right "${CMAKE_MATCH_1} - 34 + 1")  # 12 mm of margin is 34 points
string(REGEX MATCHALL "xMax=\"[0-9]+[^>]*>[^<]*" ends "${boxes}")
foreach(end IN LISTS ends)
  string(REGEX MATCH "xMax=\"([0-9]+)[^>]*>(.*)" end "${end}")
  if(CMAKE_MATCH_1 GREATER right)
    message(SEND_ERROR "'${CMAKE_MATCH_2}' ends at ${CMAKE_MATCH_1} points, past the margin at ${right}")
  endif()
endforeach()

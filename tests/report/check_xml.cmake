# The report of tests/report/day.csv read by an XML parser, libxml2's
# xmllint: it must be well-formed; every text copied from the input must
# come back as it was, which only escaping gives; each reading drawn must
# carry one <title>, and each picture a <title> and a <desc>; and nothing
# in it may point outside the file. The same file measured with the
# overdue gauge M-03 of tests/report/lab.csv, for an order, a heat, a lot
# and an operator that need escaping: its head gives them back as they
# were, and each reading, tube and row of the overview is marked overdue.
#
# TUBEWALL is the program, FIXTURE the CSV file, GAUGES the register, REPORT
# where the report goes. Without xmllint the test says SKIPPED and why.
cmake_minimum_required(VERSION 3.21)

find_program(XMLLINT xmllint)
if(NOT XMLLINT)
  message("SKIPPED: xmllint, of Debian's libxml2-utils, is not installed")
  return()
endif()

file(REMOVE "${REPORT}")
execute_process(COMMAND "${TUBEWALL}" -a 6.35 -o 50 --wall 2 --tolerance 10% --input "${FIXTURE}" --report "${REPORT}"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
# The fixture's error row makes the status 1, but the report is whole.
if(NOT status EQUAL 1)
  message(FATAL_ERROR "tubewall exited with ${status}, not 1")
endif()

execute_process(COMMAND "${XMLLINT}" --noout "${REPORT}" RESULT_VARIABLE status ERROR_VARIABLE parse_errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the report is not well-formed XML:\n${parse_errors}")
endif()

# Fails unless the XPath expression `expr` on the report gives `want`.
function(expect want expr what)
  execute_process(COMMAND "${XMLLINT}" --xpath "${expr}" "${REPORT}" OUTPUT_VARIABLE got ERROR_VARIABLE errors)
  string(STRIP "${got}" got)
  if(NOT got STREQUAL want)
    message(SEND_ERROR "${what}: ${expr} gives '${got}', not '${want}' ${errors}")
  endif()
endfunction()

# The document's namespace is XHTML's and the pictures' SVG's; local-name()
# matches either without binding a prefix.
macro(el name)
  set(${name} "*[local-name()='${name}']")
endmacro()
foreach(name section svg g title desc td tr tbody table head meta script link img iframe object embed style)
  el(${name})
endforeach()

expect(1 "count(//${head}/${title})" "the document has a title")
expect(1 "count(//${meta}[@charset='utf-8'])" "the document says it is UTF-8")
expect(3 "count(//${section}[@class='tube'])" "a section for each tube")
expect(3 "count(//${svg}[@class='section'][${title} and ${desc}])" "each section has a title and a description")
# The overview's bars and the marks of each status as well as the sections.
set(pictures "//${svg}[@class='bar' or @class='mark' or @class='section']")
expect(0 "count(//${svg}[not(${title}) or not(${desc})])" "no picture lacks its title or its description")
expect(true "count(//${svg}) > 20 and count(//${svg}) = count(${pictures})" "the bars, marks and sections are all there are")
expect(11 "count(//${g}[@class='reading'])" "each reading is drawn")
expect(0 "count(//${g}[@class='reading'][count(${title}) != 1])" "each reading drawn has one title")
expect(1 "count(//${g}[@class='reading']/${title}[starts-with(., 'Reading 2: ') and contains(., 'error')])"
       "the reading that could not be read is drawn as one")
expect(3 "count(//${table}[@class='tubes']/${tbody}/${tr})" "the overview lists each tube")

# What the input holds, read back from the parsed document as it stood.
expect(1 "count(//${td}[. = 'smudged <b> & \"wet\"'])" "the note comes back as it was")
expect(1 "count(//${td}[. = '2.2x'])" "the unreadable reading comes back as it was")
expect(1 "count(//${td}[. = 'end A, 0 degrees'])" "the note with a comma comes back as it was")
file(READ "${REPORT}" html)
foreach(raw "<b>" "& \"" "smudged <")
  string(FIND "${html}" "${raw}" at)
  if(NOT at EQUAL -1)
    message(SEND_ERROR "the report holds '${raw}' unescaped")
  endif()
endforeach()

# Nothing to fetch: no script, no element that loads, no attribute or text
# (the style sheet is text) with an address; a link goes within the file.
expect(0 "count(//${script} | //${link} | //${img} | //${iframe} | //${object} | //${embed})" "nothing loads")
expect(0 "count(//@*[contains(., 'http') or contains(., 'url(') or contains(., '//')])" "no attribute points out")
expect(0 "count(//@*[local-name() = 'src'])" "no src attribute")
expect(0 "count(//@*[local-name() = 'href'][not(starts-with(., '#'))])" "every link stays in the file")
expect(0 "count(//text()[contains(., 'http') or contains(., 'url(') or contains(., '@import')])"
       "no text, the style sheet's included, points out")
# The same of the bytes: 'http' only where a namespace is named, which is
# no address to fetch but XML's name for XHTML and SVG.
string(REGEX MATCHALL "http" http "${html}")
string(REGEX MATCHALL "xmlns=\"http://www\\.w3\\.org/(1999/xhtml|2000/svg)\"" namespaces "${html}")
list(LENGTH http http_count)
list(LENGTH namespaces namespace_count)
if(NOT http_count EQUAL namespace_count)
  message(SEND_ERROR "'http' stands ${http_count} times in the report, but only ${namespace_count} namespaces")
endif()
foreach(raw "src=" "url(")
  string(FIND "${html}" "${raw}" at)
  if(NOT at EQUAL -1)
    message(SEND_ERROR "the report holds '${raw}'")
  endif()
endforeach()

# ---------------------------------------------------------------- a traced day

set(REPORT "${REPORT}.traced.html")
file(REMOVE "${REPORT}")
set(order "<4711 & \"x\">")
set(operator "A. O'Brien & <Sons>")
execute_process(COMMAND "${TUBEWALL}" --gauges "${GAUGES}" --gauge M-03 --allow-overdue --operator "${operator}"
                        --order "${order}" --heat "H<2291>" --lot "L&42" -o 50 --wall 2 --tolerance 10%
                        --input "${FIXTURE}" --report "${REPORT}"
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 1)
  message(FATAL_ERROR "tubewall exited with ${status}, not 1, for the traced day: ${errors}")
endif()
execute_process(COMMAND "${XMLLINT}" --noout "${REPORT}" RESULT_VARIABLE status ERROR_VARIABLE parse_errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the traced report is not well-formed XML:\n${parse_errors}")
endif()

# The fields as given, each in the head; the operator again to sign. XPath
# 1.0 has no escape within a string: concat() joins the quotes.
foreach(name dl dt dd)
  el(${name})
endforeach()
set(head "//${dl}[@class='settings']")
expect(1 "count(${head}/${dd}[preceding-sibling::${dt}[1] = 'Order'][. = concat('<4711 & ', '\"x\"', '>')])"
       "the order as given")
expect(1 "count(${head}/${dd}[preceding-sibling::${dt}[1] = 'Heat'][. = 'H<2291>'])" "the heat as given")
expect(1 "count(${head}/${dd}[preceding-sibling::${dt}[1] = 'Lot'][. = 'L&42'])" "the lot as given")
expect(1 "count(${head}/${dd}[preceding-sibling::${dt}[1] = 'Operator'][. = concat(\"A. O'Brien\", ' & <Sons>')])"
       "the operator as given")
expect(1 "count(//*[@class='signature']//${dd}[preceding-sibling::${dt}[1] = 'Name'][starts-with(., 'A. O')])"
       "the operator's name to sign")
expect("M-03, calibrated 2019-01-15, calibration overdue since 2020-01-15"
       "string(${head}/${dd}[preceding-sibling::${dt}[1] = 'Gauge'])" "the gauge, its calibration, and overdue")

# Each result of the overdue gauge says so: the 11 readings, the 3 tubes'
# statuses and their 3 rows of the overview.
set(overdue "contains(., ', calibration overdue since 2020-01-15')")
expect(11 "count(//${table}[@class='readings']/${tbody}/${tr}[not(@class='reason')]/${td}[${overdue}])"
       "each reading marked overdue")
expect(3 "count(//${table}[@class='figures']//${td}[${overdue}])" "each tube's status marked overdue")
expect(3 "count(//${table}[@class='tubes']/${tbody}/${tr}/${td}[${overdue}])" "each row of the overview marked overdue")
expect(0 "count(//${svg}[not(${title}) or not(${desc})])" "no picture of the traced day lacks its title or description")

# Headless Chromium printing a report to PDF, for the report checks that
# include this: CHROMIUM is the browser, WORK a directory of the check's
# own, whose profile directory the browser starts in, new and empty.

# Chromium's sandbox refuses to run as root; as anyone else it stays on.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
set(sandbox)
if(uid STREQUAL "0")
  set(sandbox --no-sandbox)
endif()

# Prints the page `html` to `pdf`, with nothing fetched or updated in the
# background, or fails.
function(print_to_pdf html pdf)
  string(REPLACE "%" "%25" url "${html}")
  string(REPLACE " " "%20" url "${url}")
  execute_process(
    COMMAND "${CHROMIUM}" --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
            --disable-component-update --disable-sync ${sandbox} "--user-data-dir=${WORK}/profile"
            --no-pdf-header-footer "--print-to-pdf=${pdf}" "file://${url}"
    RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE chromium_errors TIMEOUT 120)
  if(NOT EXISTS "${pdf}")
    message(FATAL_ERROR "Chromium (status ${status}) printed no PDF of ${html}:\n${chromium_errors}")
  endif()
endfunction()

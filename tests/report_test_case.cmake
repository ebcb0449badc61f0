# One case's result from its test file's run (run_test_file.cmake): passes, fails with the case's
# failure messages, or is skipped as the case skipped itself.
#   cmake -DRESULT=... -P report_test_case.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT EXISTS "${RESULT}")
  message(FATAL_ERROR "No result: the test file's process ended before this case finished")
endif()
file(READ "${RESULT}" text)
string(REGEX MATCH "^[A-Z]+ [^\n]*" first "${text}")
message("${text}")
if(first MATCHES "^FAILED")
  message(FATAL_ERROR "Failed")
elseif(first MATCHES "^SKIPPED")
  message("The case skipped itself")
endif()

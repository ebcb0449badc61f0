#!/bin/sh
# One case's result from its test file's run (run_test_file.cmake): passes, fails with the case's
# failure messages, or is skipped as the case skipped itself. A shell script: it runs once per case,
# thousands of times a suite, and a shell starts in a fraction of the time CMake takes.
#   report_test_case.sh RESULT_FILE
if [ ! -f "$1" ]; then
  echo "No result: the test file's process ended before this case finished" >&2
  exit 1
fi
cat "$1"
IFS= read -r first < "$1"
case $first in
  FAILED*) echo "Failed" >&2; exit 1 ;;
  SKIPPED*) echo "The case skipped itself" ;;
esac
exit 0

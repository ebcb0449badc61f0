# Run by CTest when it starts, for a test program built since its last listing: lists the program's
# cases with the file each is written in, and writes the CTest tests of each test file: one that
# runs the file's cases in one process of the program (so that they share its start, as the game
# shares it), named by the file under tests/ without ".cpp" (Game/world/streaming_test), and one per
# case, named Suite.Case as gtest names it, which reports that case's result from the run (the run
# is its fixture: `ctest -R Suite.Case` runs the file's process first). Labelled with the file's
# top folder. A file whose opening comment says "// Its cases run in processes of their own" has
# one CTest test per case, each its own process. The integration tests copy the sample data set that
# the run's set-up test writes once (the fixture sample_data_set, the folder tests/sample_data).
#   cmake -DPROGRAM=... -DOUT=... -DBUILD_ROOT=... -DTESTS_DIR=... -DCASE_TIMEOUT=... -P discover_test_files.cmake
cmake_minimum_required(VERSION 3.25)
set(json_file "${OUT}.json")
file(REMOVE "${json_file}")
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests "--gtest_output=json:${json_file}"
                WORKING_DIRECTORY "${BUILD_ROOT}/tests" RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT EXISTS "${json_file}")
  message(FATAL_ERROR "${PROGRAM} did not list its tests (${result}):\n${output}")
endif()
file(READ "${json_file}" json)
file(REMOVE "${json_file}")

set(files "")
string(JSON suite_count LENGTH "${json}" testsuites)
if(suite_count GREATER 0)
  math(EXPR last_suite "${suite_count} - 1")
  foreach(i RANGE ${last_suite})
    string(JSON suite GET "${json}" testsuites ${i})
    string(JSON suite_name GET "${suite}" name)
    string(JSON case_count LENGTH "${suite}" testsuite)
    math(EXPR last_case "${case_count} - 1")
    set(suite_files "")
    foreach(j RANGE ${last_case})
      string(JSON case_name GET "${suite}" testsuite ${j} name)
      string(JSON case_file GET "${suite}" testsuite ${j} file)
      get_filename_component(case_file "${case_file}" ABSOLUTE BASE_DIR "${BUILD_ROOT}")
      file(RELATIVE_PATH case_file "${TESTS_DIR}" "${case_file}")
      string(REGEX REPLACE "\\.(cpp|h)$" "" key "${case_file}")
      string(MAKE_C_IDENTIFIER "${key}" id)
      if(NOT key IN_LIST files)
        list(APPEND files "${key}")
        set(filter_${id} "")
        set(cases_${id} "")
      endif()
      if(NOT key IN_LIST suite_files)
        list(APPEND suite_files "${key}")
      endif()
      list(APPEND filter_${id} "${suite_name}.${case_name}")
      list(APPEND cases_${id} "${suite_name}.${case_name}")
    endforeach()
    # A suite written whole in one file is filtered by its name alone.
    list(LENGTH suite_files suite_file_count)
    if(suite_file_count EQUAL 1)
      string(MAKE_C_IDENTIFIER "${suite_files}" id)
      string(REGEX REPLACE "([][+*?.^$()|\\\\])" "\\\\\\1" suite_pattern "${suite_name}")
      list(FILTER filter_${id} EXCLUDE REGEX "^${suite_pattern}\\.")
      list(APPEND filter_${id} "${suite_name}.*")
    endif()
  endforeach()
endif()

set(script "")
foreach(key ${files})
  string(MAKE_C_IDENTIFIER "${key}" id)
  list(JOIN filter_${id} ":" filter)
  string(REGEX MATCH "^[^/]+" folder "${key}")
  list(LENGTH cases_${id} count)
  math(EXPR timeout "${CASE_TIMEOUT} * ${count}")
  set(results "${BUILD_ROOT}/tests/results/${id}")
  set(sample_data "")
  if(folder STREQUAL "integration")
    set(sample_data " FIXTURES_REQUIRED sample_data_set ENVIRONMENT [==[GAME_TEST_SAMPLE_DATA=${BUILD_ROOT}/tests/sample_data]==]")
  endif()
  # A file of long cases that share nothing says so in its opening comment: each case runs in a
  # process of its own, so that they run side by side.
  set(own_processes "")
  if(EXISTS "${TESTS_DIR}/${key}.cpp")
    file(STRINGS "${TESTS_DIR}/${key}.cpp" own_processes LIMIT_INPUT 4000 REGEX "^// Its cases run in processes of their own")
  endif()
  if(own_processes)
    foreach(case ${cases_${id}})
      string(APPEND script
             "add_test([==[${case}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${case}]==])\n"
             "set_tests_properties([==[${case}]==] PROPERTIES TIMEOUT ${CASE_TIMEOUT} LABELS [==[${folder}]==]"
             " WORKING_DIRECTORY [==[${BUILD_ROOT}/tests]==] SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==]${sample_data})\n")
    endforeach()
    continue()
  endif()
  string(APPEND script
         "add_test([==[${key}]==] [==[${CMAKE_COMMAND}]==] [==[-DPROGRAM=${PROGRAM}]==] [==[-DFILTER=${filter}]==]"
         " [==[-DRESULTS=${results}]==] -P [==[${CMAKE_CURRENT_LIST_DIR}/run_test_file.cmake]==])\n"
         "set_tests_properties([==[${key}]==] PROPERTIES TIMEOUT ${timeout} LABELS [==[${folder}]==]"
         " WORKING_DIRECTORY [==[${BUILD_ROOT}/tests]==] FIXTURES_SETUP [==[${key}]==]${sample_data})\n")
  foreach(case ${cases_${id}})
    string(APPEND script
           "add_test([==[${case}]==] /bin/sh [==[${CMAKE_CURRENT_LIST_DIR}/report_test_case.sh]==]"
           " [==[${results}/${case}]==])\n"
           "set_tests_properties([==[${case}]==] PROPERTIES LABELS [==[${folder}]==] FIXTURES_REQUIRED [==[${key}]==]"
           " SKIP_REGULAR_EXPRESSION [==[The case skipped itself]==])\n")
  endforeach()
endforeach()
file(WRITE "${OUT}" "${script}")

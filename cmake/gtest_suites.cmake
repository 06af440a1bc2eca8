# Run after a test program is built: lists its test suites and writes one
# CTest test per suite (the program run with a filter on that suite). A test
# per suite rather than per case keeps the number of processes, and so the
# sanitizer start-up cost, small; the program's own output names each case.
#   -D TEST_EXECUTABLE=… -D TEST_PREFIX=… -D WORKING_DIR=… -D CTEST_FILE=…
# A program linked a moment ago can still be open for writing in a process a
# parallel build step forked meanwhile ("Text file busy"): try again shortly.
foreach(attempt RANGE 10)
  execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
    OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
  if(NOT status MATCHES "Text file busy")
    break()
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E sleep 1)
endforeach()
if(NOT status EQUAL 0)
  file(REMOVE "${CTEST_FILE}")
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z0-9_/]+)\\.( +#.*)?$")
    set(suite "${CMAKE_MATCH_1}")
    set(test "${TEST_PREFIX}.${suite}")
    string(APPEND script
      "add_test([==[${test}]==] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKING_DIR}]==]"
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
  endif()
endforeach()
file(WRITE "${CTEST_FILE}" "${script}")

# CTest runs a test binary once per gtest suite (`<binary>:<Suite>`, the suite's cases
# in one process), not once per case: a process start, with Qt's application object,
# the platform plugin and the fonts it loads, costs more than most cases do, and a
# binary with 200 cases paid it 200 times (docs/build-time.md). The suites are listed
# when the tests run (as gtest_discover_tests' PRE_TEST mode does), so building never
# needs a display.
#
# zantor_discover_test_suites(target TIMEOUT seconds-per-case
#                             [FILTER gtest-filter] [ENVIRONMENT_MODIFICATION mod]
#                             [LAUNCHER command] [SERIAL suite...] [BENCH suite...])
# FILTER selects whole suites (`Suite.*` patterns): the listing is filtered, and every
# suite listed runs whole. SERIAL names suites (as in their TEST macros; a
# parameterised or typed suite's instantiations are theirs too) that CTest runs with
# no other test beside them. BENCH names, by the same rule, the benchmark suites: they
# carry the label "bench", by which scripts/bench runs each of them alone. LAUNCHER
# runs each suite through a command that ends with the binary and its arguments (a
# wrapper that provides a service the suites need).

set(ZANTOR_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/TestSuitesList.cmake)

function(zantor_discover_test_suites target)
  cmake_parse_arguments(S "" "TIMEOUT;FILTER;ENVIRONMENT_MODIFICATION;NAME;LAUNCHER" "SERIAL;BENCH" ${ARGN})
  if(NOT S_NAME)
    set(S_NAME main)
  endif()
  set(base "${CMAKE_CURRENT_BINARY_DIR}/${target}_${S_NAME}_suites")
  set(list_file "${base}.cmake")
  string(CONCAT content
    "if(EXISTS \"$<TARGET_FILE:${target}>\")\n"
    "  if(NOT EXISTS \"${list_file}\" OR\n"
    "     NOT \"${list_file}\" IS_NEWER_THAN \"$<TARGET_FILE:${target}>\" OR\n"
    "     NOT \"${list_file}\" IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR\n"
    "     NOT \"${list_file}\" IS_NEWER_THAN [==[${ZANTOR_TEST_SUITES_SCRIPT}]==])\n"
    "    set(zantor_suites_binary [==[$<TARGET_FILE:${target}>]==])\n"
    "    set(zantor_suites_name [==[${target}]==])\n"
    "    set(zantor_suites_workdir [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
    "    set(zantor_suites_filter [==[${S_FILTER}]==])\n"
    "    set(zantor_suites_environment_modification [==[${S_ENVIRONMENT_MODIFICATION}]==])\n"
    "    set(zantor_suites_case_timeout [==[${S_TIMEOUT}]==])\n"
    "    set(zantor_suites_timeout_scale [==[${ZANTOR_TEST_TIMEOUT_SCALE}]==])\n"
    "    set(zantor_suites_serial [==[${S_SERIAL}]==])\n"
    "    set(zantor_suites_bench [==[${S_BENCH}]==])\n"
    "    set(zantor_suites_launcher [==[${S_LAUNCHER}]==])\n"
    "    set(zantor_suites_output [==[${list_file}]==])\n"
    "    include([==[${ZANTOR_TEST_SUITES_SCRIPT}]==])\n"
    "  endif()\n"
    "  include(\"${list_file}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT "${base}_include.cmake" CONTENT "${content}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${base}_include.cmake")
endfunction()

# The test ctest_registers_every_case (CheckRegisteredCases.cmake): every case each test
# binary lists runs in exactly one CTest test. Called once every test binary is added.
function(zantor_check_registered_cases)
  get_property(binaries GLOBAL PROPERTY ZANTOR_TEST_BINARIES)
  list(JOIN binaries "\n" content)
  set(list_file "${CMAKE_BINARY_DIR}/test_binaries.txt")
  file(GENERATE OUTPUT "${list_file}" CONTENT "${content}\n")
  add_test(NAME ctest_registers_every_case
    COMMAND ${CMAKE_COMMAND} -DCTEST=${CMAKE_CTEST_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DBINARIES=${list_file} -DTIMEOUT_SCALE=${ZANTOR_TEST_TIMEOUT_SCALE}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/CheckRegisteredCases.cmake)
  math(EXPR timeout "900 * ${ZANTOR_TEST_TIMEOUT_SCALE}")
  set_tests_properties(ctest_registers_every_case PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT ${timeout})
endfunction()

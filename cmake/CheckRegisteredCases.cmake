# A test of its own (ctest_registers_every_case): every case a test binary lists with
# `--gtest_list_tests` runs in exactly one CTest test. CTest runs a binary once per suite
# (TestSuites.cmake), so a suite the listing loses is a suite nobody runs while the run
# stays green; this check names it. Run with
#   cmake -DCTEST=<ctest> -DBUILD_DIR=<build folder> -DBINARIES=<file, one binary a line>
#         [-DTIMEOUT_SCALE=<factor on the listings' time limit>] -P CheckRegisteredCases.cmake
if(NOT TIMEOUT_SCALE)
  set(TIMEOUT_SCALE 1)
endif()

# The cases of a listing as Suite.Case, in the listing's order. Lines that are neither a
# suite nor one of its cases (a log line) are skipped.
function(listed_cases listing out)
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  set(cases "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(suite AND line MATCHES "^  ([A-Za-z0-9_/]+)")
      list(APPEND cases "${suite}.${CMAKE_MATCH_1}")
    else()
      set(suite "")
    endif()
  endforeach()
  set(${out} "${cases}" PARENT_SCOPE)
endfunction()

math(EXPR listing_timeout "120 * ${TIMEOUT_SCALE}")
function(list_binary binary filter out)
  set(args --gtest_list_tests)
  if(filter)
    list(APPEND args "--gtest_filter=${filter}")
  endif()
  get_filename_component(folder "${binary}" DIRECTORY)
  execute_process(
    COMMAND "${binary}" ${args}
    WORKING_DIRECTORY "${folder}"
    TIMEOUT ${listing_timeout}
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${binary} ${args} failed (${result}):\n${errors}")
  endif()
  listed_cases("${listing}" cases)
  set(${out} "${cases}" PARENT_SCOPE)
endfunction()

execute_process(
  COMMAND "${CTEST}" --show-only=json-v1
  WORKING_DIRECTORY "${BUILD_DIR}"
  OUTPUT_VARIABLE json
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "ctest --show-only=json-v1 failed (${result})")
endif()

# The suites each binary's CTest tests run (`[launcher] <binary> --gtest_filter=<Suite>.*`, the
# binary and its filter ending the command). Read with one pass of a regular expression over
# the listing: string(JSON) parses its whole input on every call, which made the walk over
# the tests array quadratic (76 s for 1 900 tests).
# The filter is the command's last argument: a line break follows it, not a comma. (A ]
# may not end the match: a list element with an unbalanced bracket would swallow the rest.)
set(pattern "\"([^\"]*)\",[ \t\r\n]*\"--gtest_filter=([A-Za-z_][A-Za-z0-9_/]*)\\.\\*\"[\r\n]")
string(REGEX MATCHALL "${pattern}" commands "${json}")
set(keys "")
foreach(command IN LISTS commands)
  string(REGEX MATCH "${pattern}" command "${command}")
  set(binary "${CMAKE_MATCH_1}")
  string(MAKE_C_IDENTIFIER "${binary}" key)
  list(APPEND keys ${key})
  list(APPEND suites_${key} "${CMAKE_MATCH_2}")
endforeach()

file(STRINGS "${BINARIES}" binaries)
set(faults "")
set(checked 0)
foreach(binary IN LISTS binaries)
  get_filename_component(target "${binary}" NAME)
  if(NOT EXISTS "${binary}")
    string(APPEND faults "\n${target}: not built")
    continue()
  endif()
  string(MAKE_C_IDENTIFIER "${binary}" key)
  set(faults_before "${faults}")
  list_binary("${binary}" "" listed)
  set(registered "")
  if(suites_${key})
    set(filter "")
    set(seen "")
    foreach(suite IN LISTS suites_${key})
      list(FIND seen "${suite}" found)
      if(NOT found EQUAL -1)
        string(APPEND faults "\n${target}: suite ${suite} runs in more than one CTest test")
      endif()
      list(APPEND seen "${suite}")
      string(APPEND filter ":${suite}.*")
    endforeach()
    string(SUBSTRING "${filter}" 1 -1 filter)
    list_binary("${binary}" "${filter}" registered)
  endif()
  if(NOT "${listed}" STREQUAL "${registered}")
    # Name the suites whose cases run in no test, with how many cases each has.
    set(missing "")
    set(left_out ${listed})
    if(registered)
      list(REMOVE_ITEM left_out ${registered})
    endif()
    foreach(case IN LISTS left_out)
      string(REGEX REPLACE "\\.[^.]*$" "" suite "${case}")
      list(FIND missing "${suite}" found)
      if(found EQUAL -1)
        list(APPEND missing "${suite}")
        set(missing_${suite} 0)
      endif()
      math(EXPR missing_${suite} "${missing_${suite}} + 1")
    endforeach()
    foreach(suite IN LISTS missing)
      string(APPEND faults "\n${target}: suite ${suite} (${missing_${suite}} cases) runs in no CTest test")
    endforeach()
    if(NOT missing)
      string(APPEND faults "\n${target}: its CTest tests run cases it does not list")
    endif()
  endif()
  list(LENGTH listed n)
  math(EXPR checked "${checked} + ${n}")
  if("${faults}" STREQUAL "${faults_before}")
    message(STATUS "${target}: ${n} cases, each in one CTest test")
  endif()
endforeach()

if(faults)
  message(FATAL_ERROR "Cases that CTest does not run as listed:${faults}")
endif()
list(LENGTH binaries nbinaries)
message(STATUS "${checked} cases of ${nbinaries} test binaries, each in one CTest test")

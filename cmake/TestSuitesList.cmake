# Included by CTest (see TestSuites.cmake): lists a test binary's suites and writes
# one test per suite into ${zantor_suites_output}.
#
# The listing reads, for `--gtest_list_tests`:
#   Suite.                      a suite (a typed one ends "  # TypeParam = ...")
#     Case                      its cases, indented (a parameterised one "  # GetParam() = ...")
# Anything else on the output (a log line) is neither and is ignored.
# A suite named in ${zantor_suites_serial} runs alone (RUN_SERIAL): a listed name
# "Prefix/Suite" or "Suite/0" is the suite's when one of its parts is. With
# ${zantor_suites_launcher} set, each suite runs through that command. A suite named in
# ${zantor_suites_bench} (by the same rule) carries the label "bench": scripts/bench runs those.
# Every time limit, the listing's too, is multiplied by ${zantor_suites_timeout_scale} (1 when
# unset; the sanitized build's tests run several times slower).

# Whether a listed suite ("Prefix/Suite/0") is one of names: any of its parts is.
function(zantor_suite_named_in suite names out)
  string(REPLACE "/" ";" parts "${suite}")
  foreach(part IN LISTS parts)
    list(FIND names "${part}" found)
    if(NOT found EQUAL -1)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

if(NOT zantor_suites_timeout_scale)
  set(zantor_suites_timeout_scale 1)
endif()
math(EXPR listing_timeout "60 * ${zantor_suites_timeout_scale}")
set(args --gtest_list_tests)
if(zantor_suites_filter)
  list(APPEND args "--gtest_filter=${zantor_suites_filter}")
endif()
execute_process(
  COMMAND "${zantor_suites_binary}" ${args}
  WORKING_DIRECTORY "${zantor_suites_workdir}"
  TIMEOUT ${listing_timeout}
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE listed)

set(script "")
if(NOT listed EQUAL 0)
  # The binary could not say what it holds: one failing test shows why, instead of a
  # run that silently leaves the binary out.
  string(APPEND script
    "add_test([==[${zantor_suites_name}:LISTING]==] [==[${zantor_suites_binary}]==] ${args})\n"
    "set_tests_properties([==[${zantor_suites_name}:LISTING]==] PROPERTIES"
    " WORKING_DIRECTORY [==[${zantor_suites_workdir}]==] ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
else()
  string(REPLACE ";" "\\;" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  # CTest includes the listing of every test binary in one scope, so what one listing
  # counted is still set when the next runs: a suite is new to this listing when it is
  # not in ${suites} yet, whatever an earlier binary of the same suite name left behind.
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( +#.*)?$")
      set(suite "${CMAKE_MATCH_1}")
    elseif(suite AND line MATCHES "^  [A-Za-z0-9_/]")
      list(FIND suites "${suite}" seen)
      if(seen EQUAL -1)
        list(APPEND suites "${suite}")
        set(cases_${suite} 0)
      endif()
      math(EXPR cases_${suite} "${cases_${suite}} + 1")
    else()
      set(suite "")
    endif()
  endforeach()
  set(launcher "")
  if(zantor_suites_launcher)
    set(launcher "[==[${zantor_suites_launcher}]==] ")
  endif()
  foreach(suite IN LISTS suites)
    set(name "${zantor_suites_name}:${suite}")
    # A hung case fails its suite within the time a case may take, plus a share per
    # further case.
    math(EXPR timeout "(${zantor_suites_case_timeout} + 5 * (${cases_${suite}} - 1)) * ${zantor_suites_timeout_scale}")
    string(APPEND script
      "add_test([==[${name}]==] ${launcher}[==[${zantor_suites_binary}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${name}]==] PROPERTIES"
      " WORKING_DIRECTORY [==[${zantor_suites_workdir}]==]"
      " TIMEOUT ${timeout}"
      " ENVIRONMENT QT_QPA_PLATFORM=offscreen"
      # Printed by the tests' main when every case it ran skipped and none failed.
      " SKIP_REGULAR_EXPRESSION [==[\\[ ALL SKIPPED \\]]==]")
    zantor_suite_named_in("${suite}" "${zantor_suites_serial}" serial)
    if(serial)
      string(APPEND script " RUN_SERIAL TRUE")
    endif()
    zantor_suite_named_in("${suite}" "${zantor_suites_bench}" bench)
    if(bench)
      string(APPEND script " LABELS bench")
    endif()
    if(zantor_suites_environment_modification)
      string(APPEND script " ENVIRONMENT_MODIFICATION [==[${zantor_suites_environment_modification}]==]")
    endif()
    string(APPEND script ")\n")
  endforeach()
endif()
file(WRITE "${zantor_suites_output}" "${script}")

# Checks what TestSuitesList.cmake makes of a test binary's listing: run with
#   cmake -DLISTER=<TestSuitesList.cmake> -DWORK=<scratch folder> -P test_suites_list_check.cmake
# A stand-in binary (a shell script) prints the listing; the written test file is
# read back through add_test/set_tests_properties stand-ins.

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(expect_equal what actual expected)
  if(NOT "${actual}" STREQUAL "${expected}")
    message(FATAL_ERROR "${what}:\n  got      [${actual}]\n  expected [${expected}]")
  endif()
endfunction()

# Makes a stand-in binary <name> that prints the listing and sets what the include file
# of TestSuites.cmake sets before it includes the lister (a macro: in the caller's scope,
# as CTest includes every binary's listing in one scope). Further arguments: the suites
# to run alone.
macro(fake_binary name listing exit_code filter)
  set(binary "${WORK}/${name}")
  file(WRITE "${WORK}/${name}_listing.txt" "${listing}")
  file(WRITE "${binary}" "#!/bin/sh\necho \"$@\" > \"${WORK}/args.txt\"\ncat \"${WORK}/${name}_listing.txt\"\necho 'a log line on stderr' >&2\nexit ${exit_code}\n")
  file(CHMOD "${binary}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set(zantor_suites_binary "${binary}")
  set(zantor_suites_name ${name})
  set(zantor_suites_workdir "${WORK}")
  set(zantor_suites_filter "${filter}")
  set(zantor_suites_environment_modification "")
  set(zantor_suites_case_timeout 120)
  set(zantor_suites_timeout_scale "${check_timeout_scale}")
  set(zantor_suites_serial "${ARGN}")
  set(zantor_suites_bench "${check_bench}")
  set(zantor_suites_launcher "${check_launcher}")
  set(zantor_suites_output "${WORK}/${name}_suites.cmake")
endmacro()

# Lists the tests the stand-in's listing gives, as "name|first argument|timeout|skips" entries
# (skips: the skip expression matches the mains' marker and not gtest's own skip line),
# "|serial" added to those that run alone. Further arguments: the suites to run alone.
function(list_suites listing exit_code filter out)
  fake_binary(fake_tests "${listing}" ${exit_code} "${filter}" ${ARGN})
  include("${LISTER}")
  read_suites("${WORK}/fake_tests_suites.cmake" entries)
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

# The tests a written test file registers, as list_suites gives them.
function(read_suites file out)
  set_property(GLOBAL PROPERTY listed_tests "")
  function(add_test name)
    set_property(GLOBAL PROPERTY command_${name} "${ARGN}")
    set_property(GLOBAL APPEND PROPERTY listed_tests "${name}")
  endfunction()
  function(set_tests_properties name)
    cmake_parse_arguments(P "" "TIMEOUT;SKIP_REGULAR_EXPRESSION;WORKING_DIRECTORY;ENVIRONMENT;RUN_SERIAL;LABELS" ""
                          ${ARGN})
    set(skips NO)
    if("[ ALL SKIPPED ]" MATCHES "${P_SKIP_REGULAR_EXPRESSION}" AND NOT "[  SKIPPED ] 1 test" MATCHES
                                                                    "${P_SKIP_REGULAR_EXPRESSION}")
      set(skips YES)
    endif()
    set(serial "")
    if(P_RUN_SERIAL)
      set(serial "|serial")
    endif()
    if(P_LABELS)
      string(APPEND serial "|${P_LABELS}")
    endif()
    set_property(GLOBAL PROPERTY properties_${name} "${P_TIMEOUT}|${skips}${serial}")
  endfunction()
  include("${file}")
  set(entries "")
  get_property(order GLOBAL PROPERTY listed_tests)
  foreach(name IN LISTS order)
    get_property(command GLOBAL PROPERTY command_${name})
    get_property(properties GLOBAL PROPERTY properties_${name})
    list(GET command 1 first_argument)
    list(APPEND entries "${name}|${first_argument}|${properties}")
  endforeach()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

# Plain, parameterised and typed suites; log lines between them are no suite.
string(CONCAT listing
  "[2026-01-01 00:00:00.000][INFO] starting.\n"
  "Plain.\n"
  "  First\n"
  "  Second\n"
  "Channels/Param.\n"
  "  Case/plain  # GetParam() = false\n"
  "  Case/encrypted  # GetParam() = true\n"
  "  Other/0  # GetParam() = 3.5\n"
  "Typed/0.  # TypeParam = int\n"
  "  Works\n"
  "Empty.\n"
  "QStandardPaths: XDG_RUNTIME_DIR not set.\n"
  "  not a case of the line above\n")
list_suites("${listing}" 0 "" entries)
expect_equal("suites of a listing" "${entries}"
  "fake_tests:Plain|--gtest_filter=Plain.*|125|YES;fake_tests:Channels/Param|--gtest_filter=Channels/Param.*|130|YES;fake_tests:Typed/0|--gtest_filter=Typed/0.*|120|YES")
file(READ "${WORK}/args.txt" args)
expect_equal("listing arguments without a filter" "${args}" "--gtest_list_tests\n")

# Suites named to run alone do, by their name in the TEST macros: the instantiations of a
# parameterised or typed one too, and no suite whose name only starts the same.
string(CONCAT listing
  "Plain.\n"
  "  First\n"
  "PlainBench.\n"
  "  Times\n"
  "Channels/Param.\n"
  "  Case/plain  # GetParam() = false\n"
  "Typed/0.  # TypeParam = int\n"
  "  Works\n"
  "Typed/1.  # TypeParam = char\n"
  "  Works\n")
list_suites("${listing}" 0 "" entries PlainBench Param Typed)
expect_equal("suites that run alone" "${entries}"
  "fake_tests:Plain|--gtest_filter=Plain.*|120|YES;fake_tests:PlainBench|--gtest_filter=PlainBench.*|120|YES|serial;fake_tests:Channels/Param|--gtest_filter=Channels/Param.*|120|YES|serial;fake_tests:Typed/0|--gtest_filter=Typed/0.*|120|YES|serial;fake_tests:Typed/1|--gtest_filter=Typed/1.*|120|YES|serial")

# Benchmark suites carry the label scripts/bench finds them by, their instantiations too.
set(check_bench "PlainBench;Param")
list_suites("${listing}" 0 "" entries PlainBench Param Typed)
set(check_bench "")
expect_equal("benchmark suites" "${entries}"
  "fake_tests:Plain|--gtest_filter=Plain.*|120|YES;fake_tests:PlainBench|--gtest_filter=PlainBench.*|120|YES|serial|bench;fake_tests:Channels/Param|--gtest_filter=Channels/Param.*|120|YES|serial|bench;fake_tests:Typed/0|--gtest_filter=Typed/0.*|120|YES|serial;fake_tests:Typed/1|--gtest_filter=Typed/1.*|120|YES|serial")

# A benchmark suite not named to run alone carries the label and runs beside the others
# (the whole suite only prints its bounds; scripts/bench runs it alone).
set(check_bench "PlainBench;Param")
list_suites("${listing}" 0 "" entries Typed)
set(check_bench "")
expect_equal("benchmark suites beside the others" "${entries}"
  "fake_tests:Plain|--gtest_filter=Plain.*|120|YES;fake_tests:PlainBench|--gtest_filter=PlainBench.*|120|YES|bench;fake_tests:Channels/Param|--gtest_filter=Channels/Param.*|120|YES|bench;fake_tests:Typed/0|--gtest_filter=Typed/0.*|120|YES|serial;fake_tests:Typed/1|--gtest_filter=Typed/1.*|120|YES|serial")

# A build's factor on the time limits (the sanitized build's) scales each suite's whole
# limit, its share per further case too; unset, the limits are the plain ones above.
set(check_timeout_scale 10)
list_suites("Plain.\n  First\n  Second\nChannels/Param.\n  Case/plain\n  Case/encrypted\n  Other/0\n" 0 "" entries)
set(check_timeout_scale "")
expect_equal("time limits scaled" "${entries}"
  "fake_tests:Plain|--gtest_filter=Plain.*|1250|YES;fake_tests:Channels/Param|--gtest_filter=Channels/Param.*|1300|YES")

# A filter reaches the listing.
list_suites("Plain.\n  First\n" 0 "-Video*" entries)
file(READ "${WORK}/args.txt" args)
expect_equal("listing arguments with a filter" "${args}" "--gtest_list_tests --gtest_filter=-Video*\n")

# With a launcher each suite runs through it; the listing itself does not.
set(check_launcher "/src/testing/with-keyring")
list_suites("Keyring.\n  Reads\n" 0 "Keyring.*" entries)
set(check_launcher "")
get_property(command GLOBAL PROPERTY command_fake_tests:Keyring)
expect_equal("a launched suite's command" "${command}"
  "/src/testing/with-keyring;${WORK}/fake_tests;--gtest_filter=Keyring.*")
file(READ "${WORK}/args.txt" args)
expect_equal("the listing runs without the launcher" "${args}" "--gtest_list_tests --gtest_filter=Keyring.*\n")

# A binary that cannot list gives one test that fails the same way, never none.
list_suites("Plain.\n  First\n" 3 "" entries)
expect_equal("a failed listing" "${entries}" "fake_tests:LISTING|--gtest_list_tests||NO")
# Two binaries listed in one scope, as CTest lists them, that share a suite name: each
# registers it with its own cases, and the count of the first does not reach the second.
fake_binary(first_tests "Shared.\n  One\n  Two\n  Three\n" 0 "")
include("${LISTER}")
fake_binary(second_tests "Own.\n  One\nShared.\n  One\n" 0 "")
include("${LISTER}")
read_suites("${WORK}/first_tests_suites.cmake" first)
read_suites("${WORK}/second_tests_suites.cmake" second)
expect_equal("a suite name of an earlier binary, first" "${first}" "first_tests:Shared|--gtest_filter=Shared.*|130|YES")
expect_equal("a suite name of an earlier binary, second" "${second}"
  "second_tests:Own|--gtest_filter=Own.*|120|YES;second_tests:Shared|--gtest_filter=Shared.*|120|YES")
message(STATUS "test suite listing: all checks passed")

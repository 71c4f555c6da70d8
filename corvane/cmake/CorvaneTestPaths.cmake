# corvane_test_paths(target NAME="path" ...): the programs and folders a test binary is
# configured with (foundation/tests/test_paths.h), compiled into its test_paths.cpp only
# (zantor_compile_paths_into). A second call adds to the first.
get_filename_component(CORVANE_TEST_PATHS_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../foundation/tests/test_paths.cpp
                       ABSOLUTE)

function(corvane_test_paths target)
  get_target_property(sources ${target} SOURCES)
  if(NOT CORVANE_TEST_PATHS_SOURCE IN_LIST sources)
    target_sources(${target} PRIVATE ${CORVANE_TEST_PATHS_SOURCE})
  endif()
  zantor_compile_paths_into(${target} ${CORVANE_TEST_PATHS_SOURCE} ${ARGN})
endfunction()

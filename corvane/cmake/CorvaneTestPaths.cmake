# corvane_test_paths(target NAME="path" ...): the programs and folders a test binary is
# configured with (foundation/tests/test_paths.h). They are compiled into one file of the
# binary only, out of its unity batches, so that the test batches stay the same in the
# compiler cache whatever folder the checkout is in. A second call adds to the first.
get_filename_component(CORVANE_TEST_PATHS_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../foundation/tests/test_paths.cpp
                       ABSOLUTE)

function(corvane_test_paths target)
  get_target_property(sources ${target} SOURCES)
  if(NOT CORVANE_TEST_PATHS_SOURCE IN_LIST sources)
    target_sources(${target} PRIVATE ${CORVANE_TEST_PATHS_SOURCE})
  endif()
  set_property(SOURCE ${CORVANE_TEST_PATHS_SOURCE} TARGET_DIRECTORY ${target}
               APPEND PROPERTY COMPILE_DEFINITIONS ${ARGN})
  set_property(SOURCE ${CORVANE_TEST_PATHS_SOURCE} TARGET_DIRECTORY ${target}
               PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

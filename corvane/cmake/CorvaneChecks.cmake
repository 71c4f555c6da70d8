# Checks that belong to corvane as a whole.

if(WIN32)
  # Compile-and-link check of the Windows build: one program that pulls in every
  # object of the platform layer, the foundation, the analysis, the engine and the application, so that an unresolved Windows
  # call fails the link.
  set(_libs corvane_platform)
  foreach(_lib corvane_foundation corvane_analysis corvane_engine corvane_ui)
    if(TARGET ${_lib})
      list(APPEND _libs ${_lib})
    endif()
  endforeach()
  add_executable(corvane_link_check ${CMAKE_CURRENT_LIST_DIR}/link_check_main.cpp)
  target_link_libraries(corvane_link_check PRIVATE ${_libs})
  set(_whole "LINKER:--whole-archive")
  foreach(lib IN LISTS _libs)
    list(APPEND _whole "$<TARGET_FILE:${lib}>")
  endforeach()
  list(APPEND _whole "LINKER:--no-whole-archive")
  target_link_options(corvane_link_check PRIVATE ${_whole})
elseif(CORVANE_BUILD_TESTS)
  # Configures and builds corvane/ with the mingw-w64 toolchain into a folder of the
  # main build; skipped (code 77) only when the cross compiler is not installed.
  add_test(NAME corvane_mingw_build
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/mingw_build_check.sh
                   ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_BINARY_DIR}/corvane-mingw)
  # The longest test by far: a high cost makes CTest start it first, so the rest of
  # the suite runs beside it instead of after it.
  set_tests_properties(corvane_mingw_build PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900 COST 10000)
endif()

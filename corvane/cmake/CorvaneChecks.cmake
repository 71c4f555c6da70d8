# Checks that belong to corvane as a whole.

if(WIN32)
  # Compile-and-link check of the Windows build: one program that pulls in every
  # object of the platform layer, the foundation, the analysis, the engine and the application, so that an unresolved Windows
  # call fails the link.
  set(_libs corvane_platform)
  foreach(_lib corvane_foundation corvane_analysis corvane_engine corvane_ui corvane_ui_framework)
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

# The installer and its libraries never link Qt (only the test tools that paint the
# simulated windows do): checked over every library they link, directly or through
# another target of the build.
function(_corvane_refuse_qt target path)
  if(NOT TARGET ${target} OR "${target}" IN_LIST _corvane_qt_seen)
    return()
  endif()
  list(APPEND _corvane_qt_seen ${target})
  set(_corvane_qt_seen ${_corvane_qt_seen} PARENT_SCOPE)
  get_target_property(_aliased ${target} ALIASED_TARGET)
  if(_aliased)
    set(target ${_aliased})
  endif()
  get_target_property(_type ${target} TYPE)
  set(_links)
  if(NOT _type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(_direct ${target} LINK_LIBRARIES)
    if(_direct)
      list(APPEND _links ${_direct})
    endif()
  endif()
  get_target_property(_interface ${target} INTERFACE_LINK_LIBRARIES)
  if(_interface)
    list(APPEND _links ${_interface})
  endif()
  foreach(_lib IN LISTS _links)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _lib "${_lib}")
    if(_lib MATCHES "^Qt[0-9]*::" OR _lib MATCHES "libQt[0-9]")
      message(FATAL_ERROR "${path} -> ${_lib}: the installer's libraries must not link Qt")
    endif()
    _corvane_refuse_qt("${_lib}" "${path} -> ${_lib}")
    set(_corvane_qt_seen ${_corvane_qt_seen} PARENT_SCOPE)
  endforeach()
endfunction()
function(corvane_check_no_qt)
  set(_corvane_qt_seen)
  foreach(_target IN ITEMS corvane corvane_engine corvane_analysis corvane_ui corvane_ui_framework corvane_platform)
    _corvane_refuse_qt(${_target} ${_target})
  endforeach()
endfunction()
# Run when the whole directory is configured, so that every target is known.
cmake_language(DEFER DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} CALL corvane_check_no_qt)

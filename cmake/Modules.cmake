# Helpers that keep every module's CMakeLists.txt a few declarative lines.

# Parameter structs are initialised in part on purpose (left-out fields keep their
# default member initialisers), so -Wextra's missing-initializer warning is off.
# C++20 has no trigraphs: test patterns such as "??-" are plain text.
set(ZANTOR_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter -Wno-missing-field-initializers -Wno-trigraphs
                    -Winvalid-pch)
# In a unity batch every source is included from the batch file, so GCC takes a type
# in a source's anonymous namespace for one in a header and warns about each class or
# coroutine frame that holds it (-Wsubobject-linkage); compiled alone the same source
# is silent.
if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND ZANTOR_WARNINGS -Wno-subobject-linkage)
endif()

# Test sources are compiled without optimisation: in a batch of test files most of
# the compile time is optimising and generating code, and -O0 takes a tenth to a fifth off
# a test batch against -O1 (docs/build-time.md). The libraries and programs under
# test keep the build type's optimisation, so what the tests run is the program's
# code. Benchmark sources keep it too (see zantor_keep_benchmarks_optimised), whose
# reference loops sit in the test file. Test sources keep the build's line tables
# (without them a -O0 batch compiled no faster), so a backtrace names their lines.
set(ZANTOR_TEST_OPTIMIZATION -O0 CACHE STRING
    "Optimisation of test sources in optimised builds; empty keeps the build type's")
string(TOUPPER "${CMAKE_BUILD_TYPE}" zantor_config)
string(REGEX MATCH "-O[0-9a-z]*" ZANTOR_BUILD_OPTIMIZATION "${CMAKE_CXX_FLAGS_${zantor_config}}")
set(ZANTOR_TEST_COMPILE_OPTIONS)
if(ZANTOR_BUILD_OPTIMIZATION AND NOT ZANTOR_BUILD_OPTIMIZATION STREQUAL "-O0" AND ZANTOR_TEST_OPTIMIZATION)
  set(ZANTOR_TEST_COMPILE_OPTIONS ${ZANTOR_TEST_OPTIMIZATION})
endif()
# What a benchmark source adds to its test binary's options (zantor_keep_benchmarks_optimised):
# the build type's optimisation back. GCC 12 at -O2 takes the move of a std::variant held
# in an optional for a read of uninitialised memory (its flow analysis of the library's
# own code); the other test sources, at -O0, never run that analysis.
set(ZANTOR_BENCHMARK_COMPILE_OPTIONS ${ZANTOR_BUILD_OPTIMIZATION})
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  list(APPEND ZANTOR_BENCHMARK_COMPILE_OPTIONS -Wno-maybe-uninitialized)
endif()

# The compiler of the test sources (clang++ where it is installed; empty: the build's
# own compiler). clang compiles the unoptimised test batches 30 % cheaper than GCC (a
# clean two-core run, docs/build-time.md); the libraries, programs and benchmark
# sources stay with the build's compiler, so what the tests run and time is the
# shipped code. Through a compiler launcher (cmake/clang-for-tests), since CMake has
# one compiler per build folder.
find_program(ZANTOR_CLANG_CXX clang++)
set(zantor_test_compiler_default "")
if(ZANTOR_CLANG_CXX AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(zantor_test_compiler_default ${ZANTOR_CLANG_CXX})
endif()
set(ZANTOR_TEST_COMPILER "${zantor_test_compiler_default}" CACHE STRING
    "Compiler of the unoptimised test sources (clang++); empty: the build's")
function(zantor_use_test_compiler target)
  # Only beside GCC, and not in a sanitizer build: clang's instrumentation needs its
  # own runtime, which GCC's link does not bring.
  if(NOT ZANTOR_TEST_COMPILER OR NOT ZANTOR_TEST_COMPILE_OPTIONS STREQUAL "-O0"
     OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR ZANTOR_SANITIZE)
    return()
  endif()
  set(launcher ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/clang-for-tests ${ZANTOR_TEST_COMPILER})
  if(CCACHE_PROGRAM)
    list(APPEND launcher ${CCACHE_PROGRAM})
  endif()
  set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
endfunction()

# Precompiled headers shared by the Qt modules: the Qt and standard headers that
# nearly every file includes, and the declarations that keep the JSON type's classes
# out of every object (core/json_instantiations.h).
set(ZANTOR_QT_PCH
  <QtCore/QObject> <QtCore/QString> <QtCore/QByteArray> <QtCore/QVector>
  <QtCore/QTimer> <QtCore/QDebug>
  <nlohmann/json.hpp> <core/json_instantiations.h> <functional> <memory> <string> <vector> <map>)
# The same without the project's declarations, for the benchmark sources (zantor_use_benchmark_pch).
set(ZANTOR_PCH_SYSTEM_HEADERS ${ZANTOR_QT_PCH})
list(REMOVE_ITEM ZANTOR_PCH_SYSTEM_HEADERS <core/json_instantiations.h>)
set(ZANTOR_JSON_INSTANTIATIONS_HEADER ${CMAKE_CURRENT_LIST_DIR}/../app/core/json_instantiations.h)

# The JSON type's classes, instantiated once (app/core/json_instantiations.cpp) for
# every target whose files see the declarations through a shared precompiled header.
# At the libraries' optimisation, so the tests call the same code the program runs.
# A shared library like the modules that link it (see add_app_module): as a static
# one, every module library would carry a copy.
function(zantor_json_instantiations_target)
  if(TARGET zantor_json_instantiations)
    return()
  endif()
  get_filename_component(app_root ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../app ABSOLUTE)
  set(source ${app_root}/core/json_instantiations.cpp)
  add_library(zantor_json_instantiations SHARED ${source})
  zantor_shared_library_options(zantor_json_instantiations)
  target_include_directories(zantor_json_instantiations PUBLIC ${app_root})
  target_link_libraries(zantor_json_instantiations PUBLIC nlohmann_json::nlohmann_json)
  target_compile_options(zantor_json_instantiations PRIVATE ${ZANTOR_WARNINGS})
  set_target_properties(zantor_json_instantiations PROPERTIES AUTOMOC OFF POSITION_INDEPENDENT_CODE ON)
  # The declarations must not come first from a precompiled header: here they are the
  # definitions.
  set_source_files_properties(${source} TARGET_DIRECTORY zantor_json_instantiations PROPERTIES
    SKIP_PRECOMPILE_HEADERS ON SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# GCC's precompiled headers differ byte for byte between two builds of the same
# headers, and the compiler cache hashes the header a file is compiled with, so with
# precompiled headers no file of a fresh build folder would ever be found in the
# cache. The cache hashes a checksum file beside the header instead
# (CCACHE_PCH_EXTSUM, set by scripts/build): it names everything the header is made
# of, namely the system headers (through the installed packages' versions), the
# compiler and the flags, so it changes exactly when the header's content can.
function(zantor_write_pch_checksum owner gch kind)
  set(test_options)
  set(test_compiler)
  set(library_options)
  set(headers ${ZANTOR_QT_PCH})
  if(kind STREQUAL "lib")
    set(library_options ${ZANTOR_SHARED_LIBRARY_COMPILE_OPTIONS})
  elseif(kind STREQUAL "bench_program")
    set(headers ${ZANTOR_PCH_SYSTEM_HEADERS})
  elseif(kind MATCHES "bench$")
    set(test_options ${ZANTOR_TEST_COMPILE_OPTIONS} ${ZANTOR_BENCHMARK_COMPILE_OPTIONS})
    set(headers ${ZANTOR_PCH_SYSTEM_HEADERS})
  else()
    set(test_options ${ZANTOR_TEST_COMPILE_OPTIONS})
    if(ZANTOR_TEST_COMPILER)
      execute_process(COMMAND ${ZANTOR_TEST_COMPILER} --version OUTPUT_VARIABLE test_compiler ERROR_QUIET)
    endif()
  endif()
  get_property(versions GLOBAL PROPERTY ZANTOR_PCH_PACKAGE_VERSIONS)
  if(NOT versions)
    find_program(DPKG_QUERY dpkg-query)
    if(DPKG_QUERY)
      execute_process(
        COMMAND ${DPKG_QUERY} -W "-f=\${Package}=\${Version}\n"
                qt6-base-dev nlohmann-json3-dev libgtest-dev libgmock-dev qcoro-qt6-dev libstdc++-12-dev
                libc6-dev linux-libc-dev
        OUTPUT_VARIABLE versions ERROR_QUIET)
    endif()
    if(NOT versions)
      # Unknown system headers: a checksum of its own per configure keeps the cache
      # from ever reusing a file compiled against other headers.
      string(RANDOM LENGTH 32 versions)
    endif()
    set_property(GLOBAL PROPERTY ZANTOR_PCH_PACKAGE_VERSIONS "${versions}")
  endif()
  string(TOUPPER "${CMAKE_BUILD_TYPE}" config)
  file(MD5 ${ZANTOR_JSON_INSTANTIATIONS_HEADER} project_headers)
  set(content "kind ${kind}
compiler ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} ${CMAKE_CXX_COMPILER}
test compiler ${test_compiler}
flags ${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${config}} ${ZANTOR_WARNINGS}
standard ${CMAKE_CXX_STANDARD}
options sanitize=${ZANTOR_SANITIZE} full-debug=${ZANTOR_FULL_DEBUG_INFO} test-optimization=${test_options} library=${library_options}
headers ${headers}
project headers ${project_headers}
packages ${versions}
")
  string(MD5 sum "${content}")
  file(CONFIGURE OUTPUT ${gch}.sum CONTENT "${sum}\n")
endfunction()

# The owner of a test kind's precompiled header (kind gui_*: the widget tests') links
# what the tests of that kind link and makes the header of ARGN and gtest's.
function(zantor_test_pch_owner_headers owner kind)
  if(kind MATCHES "^gui_")
    target_link_libraries(${owner} PRIVATE test_main_gui)
  else()
    target_link_libraries(${owner} PRIVATE test_main_core)
  endif()
  target_link_libraries(${owner} PRIVATE nlohmann_json::nlohmann_json GTest::gtest GTest::gmock)
  target_precompile_headers(${owner} PRIVATE ${ARGN} <gtest/gtest.h>)
endfunction()

# Every target of a kind (module library, test, widget test) reuses one precompiled
# header, built once by a small owner target of that kind: a copy is ~170 MB on disk
# and ~20 s of compiling, and there are dozens of targets. The owner has the same
# kind of code (library or program) and the same Qt parts as the targets that reuse it,
# so the compiler accepts the header for them (-Winvalid-pch says when it does not).
function(zantor_use_shared_pch target kind)
  zantor_json_instantiations_target()
  set(owner zantor_pch_${kind})
  if(NOT TARGET ${owner})
    set(source ${CMAKE_BINARY_DIR}/${owner}.cpp)
    if(kind STREQUAL "lib")
      file(CONFIGURE OUTPUT ${source} CONTENT "// owner of the module libraries' precompiled header\n")
      add_library(${owner} STATIC ${source})
      target_link_libraries(${owner} PRIVATE Qt6::Core nlohmann_json::nlohmann_json)
      target_precompile_headers(${owner} PRIVATE ${ZANTOR_QT_PCH})
      # Made with the module libraries' code generation options.
      target_compile_options(${owner} PRIVATE ${ZANTOR_SHARED_LIBRARY_COMPILE_OPTIONS})
    else()
      file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
      add_executable(${owner} ${source})
      zantor_test_pch_owner_headers(${owner} ${kind} ${ZANTOR_QT_PCH})
      # The header is made with the test sources' optimisation: GCC refuses (or, from
      # -O1 to -O2, can crash on) a header made at another level.
      target_compile_options(${owner} PRIVATE ${ZANTOR_TEST_COMPILE_OPTIONS})
      zantor_use_test_compiler(${owner})
    endif()
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${owner} PRIVATE zantor_json_instantiations)
    target_compile_options(${owner} PRIVATE ${ZANTOR_WARNINGS})
    zantor_write_pch_checksum(${owner} ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${owner}.dir/cmake_pch.hxx.gch "${kind}")
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
  # The header declares the JSON type's classes instantiated elsewhere: their code.
  target_link_libraries(${target} PRIVATE zantor_json_instantiations)
endfunction()

# Every target with AUTOMOC compiles a mocs_compilation.cpp, and with the shared
# precompiled header even an empty one spends seconds loading that header; most test
# binaries and many modules declare no QObject, so theirs is empty. Where no source
# (or the header of the same name beside it) declares one, that file is compiled
# without the header. A QObject added later still builds: its moc code is then only
# compiled without the precompiled header until the next configure.
function(zantor_moc_without_pch_when_empty target)
  set(files)
  foreach(source IN LISTS ARGN)
    list(APPEND files ${source})
    if(source MATCHES "\\.(cpp|cc|cxx)$")
      string(REGEX REPLACE "\\.[^.]+$" ".h" header ${source})
      list(APPEND files ${header})
    endif()
  endforeach()
  foreach(file IN LISTS files)
    if(EXISTS ${file})
      file(STRINGS ${file} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
      if(hits)
        return()
      endif()
    endif()
  endforeach()
  get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
  if(NOT autogen_dir)
    set(autogen_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen)
  endif()
  set_source_files_properties(${autogen_dir}/mocs_compilation.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# What every shared library of the project is built with.
# - -fno-semantic-interposition and -Bsymbolic-functions: a call from the library to a
#   function of its own goes straight there, not through the procedure table, and may
#   be inlined, as it was when the modules were static archives linked into one image.
#   Nothing replaces one of the project's functions at run time (the check
#   `images_single_copy` fails when two images of a process define one), so the
#   binding is the same. Data is still reached through the global offset table, so a
#   program's copy of a variable stays the one every library sees.
# - --no-undefined: a library names every library whose symbols it uses, so what a
#   program loads is whole and a missing dependency is a link error, not a failure at
#   start.
# - installed in one folder (lib/ under the program's), a library finds the others
#   there.
set(ZANTOR_SHARED_LIBRARY_COMPILE_OPTIONS -fno-semantic-interposition)
function(zantor_shared_library_options target)
  target_compile_options(${target} PRIVATE ${ZANTOR_SHARED_LIBRARY_COMPILE_OPTIONS})
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions -Wl,--no-undefined)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
endfunction()

# The pkg-config modules a module finds in its own folder are visible there only (the
# packages' targets are global, CMAKE_FIND_PACKAGE_TARGETS_GLOBAL); the program's one
# library (zantor_single_image) links them from another folder, so at the end of the
# module's folder they are made visible to all.
function(zantor_outside_links_global target)
  get_target_property(links ${target} LINK_LIBRARIES)
  foreach(link IN LISTS links)
    if(NOT TARGET "${link}")
      continue()
    endif()
    get_target_property(imported ${link} IMPORTED)
    get_target_property(global ${link} IMPORTED_GLOBAL)
    get_target_property(folder ${link} SOURCE_DIR)
    if(imported AND NOT global AND folder STREQUAL CMAKE_CURRENT_SOURCE_DIR)
      set_property(TARGET ${link} PROPERTY IMPORTED_GLOBAL TRUE)
    endif()
  endforeach()
endfunction()

# add_app_module(NAME name SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...] [NO_PCH])
# A shared library, bin/lib<name>.so, whose include root is the folder above the
# module, so includes name their module: #include "core/clock.h".
#
# Shared, so that an edit of a library's file relinks that library alone: a program
# or test is not linked again when a shared library it links only changes its
# contents (CMAKE_LINK_DEPENDS_NO_SHARED). Every module is shared, so that no module's
# code (and no global of it: the clock seam, the service locator, the registries,
# the Qt resources) can end up in two images of one process; the project's only
# static libraries are the test entry points and the installer's, which only
# programs link. The program itself loads libapp.so, made of the modules' objects
# (zantor_single_image), and none of them. The test `images_single_copy` checks all
# of it over the built images.
function(add_app_module)
  cmake_parse_arguments(M "NO_PCH" "NAME;INCLUDE_ROOT" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  if(NOT M_SOURCES)
    # A module whose first files have not arrived yet is still a real target.
    set(M_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/${M_NAME}_empty.cpp)
    file(WRITE ${M_SOURCES} "")
  endif()
  add_library(${M_NAME} SHARED ${M_SOURCES})
  zantor_shared_library_options(${M_NAME})
  # (A deferred call reads its variables when it runs: the name is written in now.)
  cmake_language(EVAL CODE "cmake_language(DEFER CALL zantor_outside_links_global [[${M_NAME}]])")
  if(NOT M_INCLUDE_ROOT)
    get_filename_component(M_INCLUDE_ROOT ${CMAKE_CURRENT_SOURCE_DIR} DIRECTORY)
  endif()
  target_include_directories(${M_NAME} PUBLIC ${M_INCLUDE_ROOT})
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPENDS} PRIVATE ${M_PRIVATE_DEPENDS})
  target_compile_options(${M_NAME} PRIVATE ${ZANTOR_WARNINGS})
  if(NOT M_NO_PCH)
    zantor_use_shared_pch(${M_NAME} lib)
    zantor_moc_without_pch_when_empty(${M_NAME} ${M_SOURCES})
  endif()
endfunction()

# add_module_bench(NAME name SOURCES ... DEPENDS ...)
# A benchmark program of a module, bin/<name>: it times its subject and the floor of
# the same work in one run and prints its "[ bound ]" lines (testing/bench_timing.h),
# which scripts/bench runs and judges; no test runs it. The name ends in _bench, by
# which scripts/bench finds it. It sees the test helpers (testing/include) and is
# compiled like the program's own code, at the build type's optimisation.
function(add_module_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;DEPENDS" ${ARGN})
  if(NOT B_NAME MATCHES "_bench$")
    message(FATAL_ERROR "add_module_bench: ${B_NAME}: a benchmark's name ends in _bench "
                        "(scripts/bench finds it by that)")
  endif()
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_DEPENDS})
  target_include_directories(${B_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/testing/include)
  target_compile_options(${B_NAME} PRIVATE ${ZANTOR_WARNINGS})
  zantor_use_benchmark_pch(${B_NAME} bench_program)
  zantor_moc_without_pch_when_empty(${B_NAME} ${B_SOURCES})
endfunction()

# zantor_compile_paths_into(target source NAME="path" ...): the build paths a target's
# code needs (programs and libraries of the build folder, data of the checkout) are
# defined for one small source of the target only, kept out of its unity batch and
# its precompiled header: a definition holding a checkout's path makes every file
# compiled with it differ between checkouts in the compiler cache, so the rest of the
# target stays shared by every checkout. A second call adds to the first.
function(zantor_compile_paths_into target source)
  set_property(SOURCE ${source} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_DEFINITIONS ${ARGN})
  set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY SKIP_UNITY_BUILD_INCLUSION ON)
  set_property(SOURCE ${source} TARGET_DIRECTORY ${target} PROPERTY SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The benchmark sources among ARGN, into out: those named *bench* and those that
# include the timing helpers. The sources are read at configure time: a file that
# starts including the timing helpers is found at the next configure.
function(zantor_benchmark_sources out)
  set(found "")
  foreach(source IN LISTS ARGN)
    # The tests of the benchmarks' own arithmetic (testing/tests/) are no benchmarks.
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$" OR source MATCHES "/testing/tests/")
      continue()
    endif()
    get_filename_component(name ${source} NAME)
    if(name MATCHES "bench")
      list(APPEND found ${source})
    elseif(EXISTS ${source})
      file(STRINGS ${source} hits REGEX "#include \"testing/bench_timing\\.h\"" LIMIT_COUNT 1)
      if(hits)
        list(APPEND found ${source})
      endif()
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The benchmark sources (ARGN) of the test binary `test` keep the build type's
# optimisation, so that what they time (and the reference they time it against, often
# a loop in the test file itself) is the program's code. They leave the unity batches
# and the test sources' precompiled header (made at the test level) for one of their own
# (zantor_use_benchmark_pch) and are compiled file by file,
# in an object library whose objects the linker reads before the binary's -O0 ones:
# of an inline or template function that a test file uses too, the linker keeps the
# first copy it reads, so a benchmark linked after the test batches would time their
# unoptimised copy (the check `bench_link_order` reads the link lines). The library is
# compiled with the binary's own include folders, definitions and options, also those
# added to the binary after this call.
#
# zantor_keep_benchmarks_optimised(test SOURCES ... DEPENDS ... [PCH bench|gui_bench])
function(zantor_keep_benchmarks_optimised test)
  cmake_parse_arguments(K "" "PCH" "SOURCES;DEPENDS" ${ARGN})
  if(NOT K_SOURCES)
    return()
  endif()
  set(library ${test}_benchmarks)
  add_library(${library} OBJECT ${K_SOURCES})
  # What the binary links, for the usage requirements that are target properties
  # (position-independent code).
  target_link_libraries(${library} PRIVATE ${K_DEPENDS})
  set(moc OFF)
  foreach(source IN LISTS K_SOURCES)
    file(STRINGS ${source} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
    if(hits)
      set(moc ON)
    endif()
  endforeach()
  set_target_properties(${library} PROPERTIES
    AUTOMOC ${moc}
    UNITY_BUILD OFF
    INCLUDE_DIRECTORIES $<TARGET_PROPERTY:${test},INCLUDE_DIRECTORIES>
    COMPILE_DEFINITIONS $<TARGET_PROPERTY:${test},COMPILE_DEFINITIONS>
    COMPILE_OPTIONS $<TARGET_PROPERTY:${test},COMPILE_OPTIONS>)
  # Objects of a linked object library come first on the binary's link line.
  target_link_libraries(${test} PRIVATE ${library})
  if(NOT ZANTOR_TEST_COMPILE_OPTIONS)
    return()
  endif()
  set_source_files_properties(${K_SOURCES} PROPERTIES COMPILE_OPTIONS "${ZANTOR_BENCHMARK_COMPILE_OPTIONS}")
  if(K_PCH)
    zantor_use_benchmark_pch(${library} ${K_PCH})
  else()
    set_source_files_properties(${K_SOURCES} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# The benchmarks' precompiled header, made once at their optimisation: most of a
# benchmark source's compile was parsing the Qt, gtest and JSON headers
# (docs/build-time.md). Kind bench or gui_bench: the benchmark sources of a test binary
# (an object library); bench_program: a benchmark program (add_module_bench). It holds
# the system headers of the other shared headers but not the JSON type's instantiation
# declarations, so a benchmark still instantiates what it uses of the JSON type itself,
# inlined at -O2 as before.
function(zantor_use_benchmark_pch target kind)
  set(owner zantor_pch_${kind})
  if(NOT TARGET ${owner})
    set(source ${CMAKE_BINARY_DIR}/${owner}.cpp)
    if(kind STREQUAL "bench_program")
      file(CONFIGURE OUTPUT ${source} CONTENT "int main() { return 0; }\n")
      add_executable(${owner} ${source})
      target_link_libraries(${owner} PRIVATE Qt6::Core nlohmann_json::nlohmann_json)
      target_precompile_headers(${owner} PRIVATE ${ZANTOR_PCH_SYSTEM_HEADERS})
      target_compile_options(${owner} PRIVATE ${ZANTOR_WARNINGS})
    else()
      file(CONFIGURE OUTPUT ${source} CONTENT "// owner of the benchmark sources' precompiled header\n")
      # An object library, as the benchmark sources' own (the same code generation).
      add_library(${owner} OBJECT ${source})
      zantor_test_pch_owner_headers(${owner} ${kind} ${ZANTOR_PCH_SYSTEM_HEADERS})
      target_compile_options(${owner} PRIVATE ${ZANTOR_WARNINGS} ${ZANTOR_TEST_COMPILE_OPTIONS}
                                              ${ZANTOR_BENCHMARK_COMPILE_OPTIONS})
    endif()
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF)
    zantor_write_pch_checksum(${owner} ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${owner}.dir/cmake_pch.hxx.gch "${kind}")
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
  if(kind STREQUAL "bench_program")
    return()
  endif()
  # The library's moc file is compiled at the test sources' level, which the header's
  # level refuses.
  set(library ${target})
  get_target_property(autogen_dir ${library} AUTOGEN_BUILD_DIR)
  if(NOT autogen_dir)
    set(autogen_dir ${CMAKE_CURRENT_BINARY_DIR}/${library}_autogen)
  endif()
  set_source_files_properties(${autogen_dir}/mocs_compilation.cpp PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# The gtest suites of the benchmark sources (ARGN; the first argument of their TEST,
# TEST_F, TEST_P and TYPED_TEST cases), into out. Their bounds compare times on the
# wall clock, which tests running beside them disturb: scripts/bench runs each of them
# alone and judges the bounds. In the whole suite they run beside the other tests (a
# bound printed there is never judged), so that CTest need not drain every running
# test before each of them while a core waits.
function(zantor_benchmark_suites out)
  set(suites "")
  foreach(source IN LISTS ARGN)
    if(NOT EXISTS ${source})
      continue()
    endif()
    file(STRINGS ${source} cases REGEX "^(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\\( *[A-Za-z_][A-Za-z0-9_]* *,")
    foreach(line IN LISTS cases)
      string(REGEX REPLACE "^[A-Z_]+\\( *([A-Za-z0-9_]+).*" "\\1" suite "${line}")
      list(APPEND suites ${suite})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES suites)
  set(${out} "${suites}" PARENT_SCOPE)
endfunction()

# add_module_test(NAME name SOURCES ... DEPENDS ... [GUI] [NO_PCH]
#                 [SUITE_ENVIRONMENT filter VAR=value] [SUITE_LAUNCHER filter command])
# One test binary per module, discovered by CTest when the tests run (not at build
# time, so building never needs a display). GUI tests get a QApplication.
# SUITE_ENVIRONMENT: the suites the gtest filter selects run with VAR set to value, the
# others without it, for a setting the code reads once per process (CTest runs every
# suite in a process of its own, cmake/TestSuites.cmake). TIMEOUT: seconds a case may
# take (120). SERIAL_SUITES: suites (names as in their TEST macros) that CTest runs
# alone; the benchmark suites are found by themselves and carry the label "bench".
# SUITE_LAUNCHER: the suites the gtest filter selects run through the command (for
# example testing/with-keyring), the others directly. It may not be combined with
# SUITE_ENVIRONMENT.
function(add_module_test)
  if(NOT ZANTOR_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "GUI;NO_PCH" "NAME;TIMEOUT" "SOURCES;DEPENDS;SUITE_ENVIRONMENT;SUITE_LAUNCHER;SERIAL_SUITES"
                        ${ARGN})
  # The benchmark sources are read once: they keep the build's optimisation, in a
  # library of their own (zantor_keep_benchmarks_optimised), and their suites carry the
  # label "bench".
  zantor_benchmark_sources(bench_sources ${T_SOURCES})
  set(test_sources ${T_SOURCES})
  if(bench_sources)
    list(REMOVE_ITEM test_sources ${bench_sources})
  endif()
  add_executable(${T_NAME} ${test_sources})
  # Every test binary's listing is checked against the tests CTest registers
  # (zantor_check_registered_cases).
  set_property(GLOBAL APPEND PROPERTY ZANTOR_TEST_BINARIES "$<TARGET_FILE:${T_NAME}>")
  if(T_GUI)
    set(links test_main_gui)
  else()
    set(links test_main_core)
  endif()
  list(APPEND links ${T_DEPENDS} GTest::gtest GTest::gmock)
  target_link_libraries(${T_NAME} PRIVATE ${links})
  target_compile_options(${T_NAME} PRIVATE ${ZANTOR_WARNINGS} ${ZANTOR_TEST_COMPILE_OPTIONS})
  set_target_properties(${T_NAME} PROPERTIES UNITY_BUILD_BATCH_SIZE ${ZANTOR_TEST_UNITY_BATCH_SIZE})
  zantor_use_test_compiler(${T_NAME})
  set(bench_pch)
  if(NOT T_NO_PCH)
    set(bench_pch PCH bench)
    if(T_GUI)
      set(bench_pch PCH gui_bench)
    endif()
  endif()
  zantor_keep_benchmarks_optimised(${T_NAME} SOURCES ${bench_sources} DEPENDS ${links} ${bench_pch})
  if(NOT T_NO_PCH)
    if(T_GUI)
      zantor_use_shared_pch(${T_NAME} gui_test)
    else()
      zantor_use_shared_pch(${T_NAME} test)
    endif()
    zantor_moc_without_pch_when_empty(${T_NAME} ${test_sources})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  zantor_benchmark_suites(bench ${bench_sources})
  # The benchmark suites carry the label "bench", by which scripts/bench finds them.
  set(serial SERIAL ${T_SERIAL_SUITES} BENCH ${bench})
  set(filter)
  if(T_SUITE_ENVIRONMENT)
    list(GET T_SUITE_ENVIRONMENT 0 suites)
    list(GET T_SUITE_ENVIRONMENT 1 variable)
    string(REGEX REPLACE "^([^=]*)=" "\\1=set:" variable "${variable}")
    zantor_discover_test_suites(${T_NAME} NAME environment TIMEOUT ${T_TIMEOUT} FILTER "${suites}"
                                ENVIRONMENT_MODIFICATION "${variable}" ${serial})
    set(filter FILTER "-${suites}")
  elseif(T_SUITE_LAUNCHER)
    list(GET T_SUITE_LAUNCHER 0 suites)
    list(GET T_SUITE_LAUNCHER 1 launcher)
    zantor_discover_test_suites(${T_NAME} NAME launcher TIMEOUT ${T_TIMEOUT} FILTER "${suites}"
                                LAUNCHER "${launcher}" ${serial})
    set(filter FILTER "-${suites}")
  endif()
  zantor_discover_test_suites(${T_NAME} TIMEOUT ${T_TIMEOUT} ${filter} ${serial})
endfunction()

# One test binary per module, <prefix>_tests, from every tests/<group>/*.cpp and the
# shared helpers in tests/support/. The group folders organise the tests; they are not
# binaries of their own: a test batch costs about as much as 17 of its files on top of
# them (its headers, gtest's, Qt's and the JSON type's instantiations and their code),
# and most groups held a handful of files, so a binary per group paid that cost once
# per group (docs/build-time.md). The sources are listed group by group (the glob is
# sorted by path), so a batch mostly holds the files of one group.
#
# add_module_test_groups(PREFIX prefix DEPENDS ... [GUI] [TIMEOUT s]
#                        [SUITE_ENVIRONMENT filter VAR=value] [SUITE_LAUNCHER filter command]
#                        [SERIAL_SUITES suite ...])
function(add_module_test_groups)
  cmake_parse_arguments(G "GUI" "PREFIX;TIMEOUT" "DEPENDS;SUITE_ENVIRONMENT;SUITE_LAUNCHER;SERIAL_SUITES" ${ARGN})
  set(base ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  file(GLOB sources CONFIGURE_DEPENDS ${base}/*/*.cpp)
  if(NOT sources)
    return()
  endif()
  set(gui)
  if(G_GUI)
    set(gui GUI)
  endif()
  set(timeout)
  if(G_TIMEOUT)
    set(timeout TIMEOUT ${G_TIMEOUT})
  endif()
  set(environment)
  if(G_SUITE_ENVIRONMENT)
    set(environment SUITE_ENVIRONMENT ${G_SUITE_ENVIRONMENT})
  elseif(G_SUITE_LAUNCHER)
    set(environment SUITE_LAUNCHER ${G_SUITE_LAUNCHER})
  endif()
  set(serial)
  if(G_SERIAL_SUITES)
    set(serial SERIAL_SUITES ${G_SERIAL_SUITES})
  endif()
  add_module_test(NAME ${G_PREFIX}_tests SOURCES ${sources} DEPENDS ${G_DEPENDS} ${gui} ${timeout} ${environment}
                  ${serial})
  if(TARGET ${G_PREFIX}_tests)
    target_include_directories(${G_PREFIX}_tests PRIVATE ${base})
  endif()
endfunction()

# zantor_linked_shared_libraries(out target): the project's own shared libraries that
# target links, directly or through the libraries it links (what the program loads
# at start, and so what its package installs beside it).
function(zantor_linked_shared_libraries out target)
  set(found)
  set(seen ${target})
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue current)
    get_target_property(type ${current} TYPE)
    set(links)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${current} LINK_LIBRARIES)
    endif()
    get_target_property(interface_links ${current} INTERFACE_LINK_LIBRARIES)
    foreach(link IN LISTS links interface_links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(NOT TARGET "${link}" OR link IN_LIST seen)
        continue()
      endif()
      get_target_property(imported ${link} IMPORTED)
      if(imported)
        continue()
      endif()
      list(APPEND seen ${link})
      list(APPEND queue ${link})
      get_target_property(link_type ${link} TYPE)
      if(link_type STREQUAL "SHARED_LIBRARY")
        list(APPEND found ${link})
      endif()
    endforeach()
  endwhile()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# zantor_single_image(target ROOT ...): the shared library target is made of the
# objects of the project's shared libraries ROOT ... and all they link, and links what
# those link from outside the project (Qt, OpenSSL, ...): one image that holds them
# whole, for the program. The program loads that one library instead of some forty:
# each library of a process costs every symbol look-up of its start-up a step (about
# 25 ms of the program's start, measured with one library per module). Tests and tools
# link the module libraries themselves; no process loads both (the test
# `images_single_copy` checks that).
function(zantor_single_image target)
  # What the libraries link from outside is found in their own folders
  # (zantor_outside_links_global).

  set(own)
  foreach(root IN LISTS ARGN)
    zantor_linked_shared_libraries(found ${root})
    list(APPEND own ${root} ${found})
  endforeach()
  list(REMOVE_DUPLICATES own)
  set(objects)
  set(outside)
  set(includes)
  foreach(library IN LISTS own)
    list(APPEND objects $<TARGET_OBJECTS:${library}>)
    list(APPEND includes $<TARGET_PROPERTY:${library},INTERFACE_INCLUDE_DIRECTORIES>)
    get_target_property(links ${library} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      if(link MATCHES "^::@")
        continue()
      endif()
      if(TARGET "${link}")
        get_target_property(imported ${link} IMPORTED)
        get_target_property(type ${link} TYPE)
        if(imported)
          list(APPEND outside ${link})
        elseif(type STREQUAL "OBJECT_LIBRARY")
          # The Qt resources of a library are object libraries of their own.
          list(APPEND objects $<TARGET_OBJECTS:${link}>)
        elseif(NOT type STREQUAL "SHARED_LIBRARY")
          message(FATAL_ERROR "zantor_single_image: ${library} links ${link}, a ${type} "
                              "of the project; its code would be in the image twice or not at all")
        endif()
      else()
        list(APPEND outside ${link})
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES outside)
  target_sources(${target} PRIVATE ${objects})
  target_link_libraries(${target} PUBLIC ${outside})
  target_include_directories(${target} INTERFACE ${includes})
endfunction()

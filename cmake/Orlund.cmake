# Shared build settings and helpers for every folder of the tree.

set(ORLUND_ROOT ${CMAKE_CURRENT_SOURCE_DIR})

add_library(orlund_options INTERFACE)
target_include_directories(orlund_options INTERFACE ${ORLUND_ROOT} ${ORLUND_ROOT}/platform)
target_compile_options(orlund_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(ORLUND_WERROR)
  target_compile_options(orlund_options INTERFACE -Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 at -O3 (Release) gets two things wrong. Its straight-line
  # vectoriser folds a count of comparisons over constant data
  # ("n += t != 0" across a constexpr array) to -1 per match instead of 1;
  # and it warns of overlapping copies inside std::string's operator+ that
  # cannot happen.
  target_compile_options(orlund_options INTERFACE -fno-tree-slp-vectorize -Wno-restrict)
endif()
# With ORLUND_FUZZ the libraries and modules carry the fuzzers' coverage
# too, so that a fuzzer sees past its own file (orlund_fuzz_coverage below);
# tests and programs do not, which keeps the sanitizer build's compile and
# test run short.
if(ORLUND_SANITIZE)
  target_compile_options(orlund_options INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(orlund_options INTERFACE -fsanitize=address,undefined)
endif()

# Unity builds: a target's sources compile in batches, so the Qt, test
# framework and layer headers are parsed once a batch rather than once a
# source, which was most of a cold build's time. Names private to a source
# (anonymous namespaces, statics) must therefore differ across the sources of
# one target.
option(ORLUND_UNITY "Compile each target's sources in batches" ON)
function(orlund_unity target)
  if(ORLUND_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # A batch includes its sources, so GCC takes a source's own anonymous
      # types for a header's and warns of their linkage.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# orlund_library(NAME folder_lib DEPS a b ... [EXCLUDE regex]): one static
# library from every .cpp in the calling folder (recursively, less subfolders
# that are libraries of their own, less sources matching EXCLUDE, which a
# module of the folder builds); the folder adds files without touching its
# CMakeLists.
function(orlund_library name)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS;SOURCES" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  file(GLOB_RECURSE own_lists ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(lists IN LISTS own_lists)
    get_filename_component(sub ${lists} DIRECTORY)
    list(FILTER srcs EXCLUDE REGEX "^${sub}/")
  endforeach()
  if(NOT srcs AND NOT ARG_SOURCES)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE orlund_options ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${srcs} ${ARG_SOURCES})
  target_link_libraries(${name} PUBLIC orlund_options ${ARG_DEPS})
  orlund_unity(${name})
  orlund_fuzz_coverage(${name})
endfunction()

function(orlund_fuzz_coverage target)
  if(ORLUND_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# orlund_module(NAME SOURCES a.cpp ... DEPS libs...): a shared module the
# programs open on first use (win32/ProgramModule.h), so that the large
# libraries it links are loaded only when needed. Modules are built beside
# the user program, which finds them there; the build tree's other programs
# (tests, benchmarks) are pointed at that folder by ORLUND_MODULE_DIR.
# Installed, they go to lib/orlund beside bin. A module binds the library
# code it shares with the program to the program's own copy (the program
# exports its symbols), so both see one state.
set(ORLUND_MODULE_DIR ${CMAKE_BINARY_DIR}/apps/orlund)
function(orlund_module name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" LIBRARY_OUTPUT_DIRECTORY ${ORLUND_MODULE_DIR})
  target_link_libraries(${name} PRIVATE orlund_options ${ARG_DEPS})
  orlund_fuzz_coverage(${name})
  install(TARGETS ${name} LIBRARY DESTINATION lib/orlund)
  set_property(GLOBAL APPEND PROPERTY ORLUND_MODULES ${name})
endfunction()

# orlund_test(NAME test_x LABEL unit|gui DEPS libs... [SHARDS n]): one
# GoogleTest executable from every .cpp in the calling folder (or SOURCES).
# A suite that runs much longer than the others is run as n processes of a
# share of its cases each, so that the full test run, whose suites run side
# by side, does not wait on it alone.
function(orlund_test name)
  cmake_parse_arguments(ARG "" "LABEL;SHARDS" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  else()
    set(srcs ${ARG_SOURCES})
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  list(TRANSFORM ARG_DEPS REPLACE "^Qt6::Test$" orlund_qt_test)
  target_link_libraries(${name} PRIVATE orlund_options ${ARG_DEPS} GTest::gtest GTest::gtest_main)
  orlund_unity(${name})
  orlund_test_code(${name})
  orlund_test_pch(${name})
  orlund_add_tests(${name} ${ARG_LABEL} ${ARG_SHARDS})
endfunction()

# With clang every suite starts from one precompiled header of the test
# framework, Qt and the standard library (tests/TestPch.h), a tenth or so of
# a suite's compile. Its compile flags must match the suites': each suite
# therefore links what the header needs. GCC loads a precompiled header
# whole, which takes longer than parsing these.
function(orlund_test_pch target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang" AND ORLUND_TEST_PCH)
    target_link_libraries(${target} PRIVATE ${ORLUND_TEST_PCH_DEPS})
    if(target STREQUAL "orlund_test_pch")
      target_precompile_headers(${target} PRIVATE ${ORLUND_ROOT}/tests/TestPch.h)
    else()
      target_precompile_headers(${target} REUSE_FROM orlund_test_pch)
    endif()
  endif()
endfunction()
option(ORLUND_TEST_PCH "Precompile the suites' common headers (clang)" ON)
set(ORLUND_TEST_PCH_DEPS orlund_options Qt6::Widgets Qt6::Gui Qt6::PrintSupport Qt6::Core orlund_qt_test
                         GTest::gtest)

# orlund_test_program(NAME SOURCES a.cpp ... DEPS libs...): a program the
# suites start (the user program driven by a test's steps), built as the
# suites are.
function(orlund_test_program name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE orlund_options ${ARG_DEPS})
  orlund_test_code(${name})
endfunction()

# The tests' own code is built unoptimised in every build, which halves its
# compile time (a third of it under the sanitizers); the libraries it
# exercises keep the build type's optimisation.
function(orlund_test_code target)
  target_compile_options(${target} PRIVATE -O0)
  target_compile_definitions(${target} PRIVATE ORLUND_FIXTURES="${ORLUND_ROOT}/tests/fixtures"
                                               ORLUND_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()

# How a suite's cases reach ctest: each case as a test of its own (a fresh
# process each, a failed case retried alone), or with ORLUND_TEST_PER_CASE off
# the whole suite as one test in one process: the full test run, where
# starting a process costs more than most cases take.
option(ORLUND_TEST_PER_CASE "Register each test case with ctest on its own" ON)
# Suites that keep a process per case whatever the option says: the media
# back end (the value viewers', the media window's) leaves sound-server
# threads that the leak checker cannot stop once many cases have run in one
# process.
set(ORLUND_TEST_ALWAYS_PER_CASE test_grid test_ui_media)
function(orlund_add_tests name label)
  set(shards ${ARGN})
  # Suites reach the modules (a PostgreSQL server, a medium that plays).
  get_property(modules GLOBAL PROPERTY ORLUND_MODULES)
  if(modules)
    add_dependencies(${name} ${modules})
  endif()
  # Every suite and case runs through scripts/run-suite.sh, which in CI runs
  # what failed once more and names it.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR ${ORLUND_ROOT}/scripts/run-suite.sh)
  if(NOT ORLUND_TEST_PER_CASE AND NOT name IN_LIST ORLUND_TEST_ALWAYS_PER_CASE)
    if(NOT shards OR shards LESS 2)
      add_test(NAME ${name} COMMAND ${ORLUND_ROOT}/scripts/run-suite.sh $<TARGET_FILE:${name}>)
      set_tests_properties(${name} PROPERTIES LABELS ${label} ENVIRONMENT ORLUND_MODULE_DIR=${ORLUND_MODULE_DIR})
      return()
    endif()
    # GoogleTest's own sharding: shard i of n runs every n-th case.
    math(EXPR last "${shards} - 1")
    foreach(i RANGE ${last})
      math(EXPR n "${i} + 1")
      add_test(NAME ${name}_${n}of${shards} COMMAND ${ORLUND_ROOT}/scripts/run-suite.sh $<TARGET_FILE:${name}>)
      set_tests_properties(${name}_${n}of${shards} PROPERTIES LABELS ${label} ENVIRONMENT
                           "ORLUND_MODULE_DIR=${ORLUND_MODULE_DIR};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}")
    endforeach()
  else()
    # Cases whose name holds "Postgres" need the throwaway server: label them pg.
    gtest_discover_tests(${name} TEST_FILTER "-*Postgres*" DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS ${label} ENVIRONMENT ORLUND_MODULE_DIR=${ORLUND_MODULE_DIR})
    gtest_discover_tests(${name} TEST_FILTER "*Postgres*" DISCOVERY_TIMEOUT 60
                         PROPERTIES LABELS pg ENVIRONMENT ORLUND_MODULE_DIR=${ORLUND_MODULE_DIR})
  endif()
endfunction()

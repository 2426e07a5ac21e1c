# Build helpers shared by every module.

set(SQUISH_ROOT ${CMAKE_CURRENT_LIST_DIR}/..)

# Compiler flags for all of the project's own targets.
function(squish_target_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow=local -Wnon-virtual-dtor
                         -Wno-missing-field-initializers)
  if(SQUISH_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

if(SQUISH_SANITIZE)
  add_compile_options(-fsanitize=${SQUISH_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=${SQUISH_SANITIZE})
endif()

# Adds DIR when it has a CMakeLists.txt; otherwise looks into its subfolders (alphabetically) in turn.
# Target names resolve at generation time, so the order of folders does not matter.
function(squish_add_subdirs dir)
  set(full ${CMAKE_SOURCE_DIR}/${dir})
  if(EXISTS ${full}/CMakeLists.txt)
    add_subdirectory(${full} ${CMAKE_BINARY_DIR}/${dir})
    return()
  endif()
  file(GLOB children RELATIVE ${full} ${full}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${full}/${child})
      squish_add_subdirs(${dir}/${child})
    endif()
  endforeach()
endfunction()

# squish_library(NAME [SOURCES ...] [DEPS ...])
# A static library of every .cpp in the current folder (and its subfolders) unless SOURCES is given.
# Headers are included as "<top folder>/<module>/file.h" from the repository root.
function(squish_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB_RECURSE ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(ARG_SOURCES)
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${SQUISH_ROOT})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    squish_target_options(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${SQUISH_ROOT})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# squish_test(NAME [SOURCES ...] [DEPS ...] [LABELS ...])
# A GoogleTest program of every *_test.cpp in the current folder unless SOURCES is given; a program
# without sources stops the configure. Each case runs as a test of its own, and the whole program
# runs once more as NAME.shuffled (label 'shuffled'): in one process, in random order, so state that
# one case leaves behind for the next shows up.
# Tests labelled 'threads' are the ones that also run under ThreadSanitizer; they must not use oneTBB.
function(squish_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;LABELS" ${ARGN})
  if(SQUISH_THREAD_TESTS_ONLY AND NOT "threads" IN_LIST ARG_LABELS)
    return()
  endif()
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
  endif()
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "squish_test(${name}): no *_test.cpp in ${CMAKE_CURRENT_SOURCE_DIR} and no SOURCES given")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${SQUISH_ROOT})
  target_compile_definitions(${name} PRIVATE SQUISH_TEST_ASSETS="${SQUISH_ROOT}/assets")
  squish_target_options(${name})
  set(props ENVIRONMENT "SQUISH_ASSETS=${SQUISH_ROOT}/assets")
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${SQUISH_ROOT}
    PROPERTIES ${props}
    NO_PRETTY_VALUES
    DISCOVERY_TIMEOUT 60)
  add_test(NAME ${name}.shuffled COMMAND ${name} --gtest_shuffle WORKING_DIRECTORY ${SQUISH_ROOT})
  set_tests_properties(${name}.shuffled PROPERTIES
    ENVIRONMENT "SQUISH_ASSETS=${SQUISH_ROOT}/assets"
    LABELS "shuffled;${ARG_LABELS}")
endfunction()

# squish_bench(NAME [SOURCES ...] [DEPS ...])
function(squish_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  squish_target_options(${name})
endfunction()

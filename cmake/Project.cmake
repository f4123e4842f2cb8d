# Warnings for the project's own code; errors only in the developers' and CI
# builds (ZM_WERROR), never in a user's build.
option(ZM_WERROR "Treat warnings as errors" OFF)
set(ZM_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
# g++ 12 at -O3 reports overlapping copies inside std::string assignments of
# libstdc++ that cannot overlap (GCC bug 105651, fixed in 13): a false
# positive in the library headers, silenced for that compiler only.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND ZM_WARNINGS -Wno-restrict)
endif()
if(ZM_WERROR)
  list(APPEND ZM_WARNINGS -Werror)
endif()

# zm_library(name [DEPS ...] [DEFINES ...] [SOURCES_FROM dir])
# One static library from the .cpp files of the current folder (tests and
# *_main.cpp left out), with the given public dependencies.
function(zm_library name)
  cmake_parse_arguments(ARG "" "SOURCES_FROM" "DEPS;DEFINES;EXCLUDE" ${ARGN})
  if(NOT ARG_SOURCES_FROM)
    set(ARG_SOURCES_FROM ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${ARG_SOURCES_FROM}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "(_test|_main)\\.cpp$")
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER srcs EXCLUDE REGEX "/${ex}$")
  endforeach()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${ZM_WARNINGS})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_DEFINES)
    target_compile_definitions(${name} PUBLIC ${ARG_DEFINES})
  endif()
endfunction()

# zm_tests(name DEPS ... [DEFINES ...] [SOURCES_FROM dir])
# One GoogleTest executable from the *_test.cpp files of the current folder.
function(zm_tests name)
  cmake_parse_arguments(ARG "" "SOURCES_FROM" "DEPS;DEFINES" ${ARGN})
  if(NOT ARG_SOURCES_FROM)
    set(ARG_SOURCES_FROM ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${ARG_SOURCES_FROM}/*_test.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_compile_options(${name} PRIVATE ${ZM_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main pthread)
  if(ARG_DEFINES)
    target_compile_definitions(${name} PRIVATE ${ARG_DEFINES})
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

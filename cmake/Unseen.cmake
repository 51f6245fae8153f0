# Shared helpers for the project's CMake files.

# Precompiled headers, built twice for the whole build instead of once per target: the JSON library
# is the heaviest header every component includes (through the type registry), and the tests add
# GoogleTest. Targets take one with unseen_use_shared_pch / unseen_use_test_pch.
set(_pch_source ${CMAKE_BINARY_DIR}/unseen_pch.cpp)
if(NOT EXISTS ${_pch_source})
  file(WRITE ${_pch_source} "// Holds the shared precompiled headers.\n")
endif()
set(UNSEEN_PCH_HEADERS <nlohmann/json.hpp> <functional> <memory> <string> <vector>)
add_library(unseen_pch STATIC ${_pch_source})
target_link_libraries(unseen_pch PRIVATE nlohmann_json::nlohmann_json)
target_precompile_headers(unseen_pch PRIVATE ${UNSEEN_PCH_HEADERS})

function(unseen_use_shared_pch target)
  target_precompile_headers(${target} REUSE_FROM unseen_pch)
endfunction()


# unseen_engine_library(NAME SOURCES... [DEPS libs...])
# Every engine module is a static library named unseen_<module>, with the repository root on its
# include path so code includes "engine/<module>/<file>.h".
function(unseen_engine_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(unseen_${name} STATIC ${ARG_SOURCES})
  target_include_directories(unseen_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(unseen_${name} PUBLIC ${ARG_DEPS})
  if(NOT name STREQUAL "core")
    unseen_use_shared_pch(unseen_${name})
  endif()
  set_property(GLOBAL APPEND PROPERTY UNSEEN_ENGINE_LIBS unseen_${name})
endfunction()

# unseen_game_library(FOLDER [DEPS libs...])
# Each game folder is a static library unseen_game_<folder> of every source in it, with the engine
# modules and the other game folders it uses named explicitly.
function(unseen_game_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(unseen_game_${name} STATIC ${_sources})
  target_include_directories(unseen_game_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(unseen_game_${name} PUBLIC unseen_core ${ARG_DEPS})
  unseen_use_shared_pch(unseen_game_${name})
endfunction()

# unseen_test(NAME SOURCES... [DEPS libs...]): a GoogleTest executable registered with CTest.
function(unseen_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE UNSEEN_TEST_CONTENT_DIR="${UNSEEN_CONTENT_DIR}"
                                             UNSEEN_TEST_FIXTURE_DIR="${CMAKE_SOURCE_DIR}/tests/fixtures")
  target_precompile_headers(${name} REUSE_FROM unseen_test_pch)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
endfunction()

# unseen_bench(NAME SOURCES... [DEPS libs...]): a Google Benchmark executable (not run by ./test).
function(unseen_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} unseen_alloc_counter benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE UNSEEN_TEST_CONTENT_DIR="${UNSEEN_CONTENT_DIR}")
  unseen_use_shared_pch(${name})
endfunction()

# Small helpers so that every folder's CMakeLists.txt stays a few lines long.

# Adds each listed folder that has a CMakeLists.txt.
macro(eon_add_subdirs)
  foreach(dir ${ARGN})
    if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      add_subdirectory(${dir})
    endif()
  endforeach()
endmacro()

# eon_library(<name> [DEPS <targets...>] [SOURCES <files...>])
# A static library of every .cpp of the current folder (or the given SOURCES),
# with the source root on the include path so that headers are included as
# "client/net/uBuffer.h".
function(eon_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    set(srcs ${ARG_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    list(FILTER srcs EXCLUDE REGEX "/main\\.cpp$")
  endif()
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC "${CMAKE_SOURCE_DIR}" "${EON_GENERATED_INCLUDE_DIR}")
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# eon_test(<name> SOURCES <files...> LIBS <targets...> [LABELS unit|e2e|gui|tsan] [TIMEOUT s]
#          [OWN_RUNTIME_DIR])
# A GoogleTest executable; every test case becomes its own CTest entry (found when ctest
# starts, so sanitizer builds never run test binaries at build time). Each case runs in the
# build folder with EON_TEST_OUTPUT naming a folder of its own for artefacts (failing
# pictures and the like), the project's own font configuration, and SDL's dummy drivers.
# OWN_RUNTIME_DIR gives each case a fresh XDG_RUNTIME_DIR inside its output folder.
function(eon_test name)
  if(NOT EON_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "OWN_RUNTIME_DIR" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} test_support GTest::gtest GTest::gtest_main GTest::gmock
                                        Threads::Threads)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}" "${EON_GENERATED_INCLUDE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
  if("tsan" IN_LIST ARG_LABELS)
    add_dependencies(tsan_tests ${name})
  endif()
  # A tsan program usually repeats the cases of an ASan one; its own prefix keeps names unique.
  set(prefix "")
  if("tsan" IN_LIST ARG_LABELS)
    set(prefix "tsan.")
  endif()
  gtest_discover_tests(${name}
    EXTRA_ARGS --gtest_color=no
    TEST_PREFIX "${prefix}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    TEST_LIST ${name}_CASES)
  # Properties with lists in them (labels, environment) cannot pass through the discovery
  # script, so a second ctest-time script sets them on every case found.
  set(env
    "EON_BIN_DIR=${EON_BIN_DIR}" "EON_DIST_DIR=${EON_DIST_DIR}" "EON_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    "SDL_VIDEODRIVER=dummy" "SDL_AUDIODRIVER=dummy" "FONTCONFIG_FILE=${EON_TEST_FONTCONFIG}")
  set(runtime "")
  if(ARG_OWN_RUNTIME_DIR)
    set(runtime "  file(MAKE_DIRECTORY \"\${_out}/runtime\")\n  list(APPEND _env \"XDG_RUNTIME_DIR=\${_out}/runtime\")\n")
  endif()
  set(props "${CMAKE_CURRENT_BINARY_DIR}/${name}_case_properties.cmake")
  file(WRITE "${props}" "\
foreach(_case IN LISTS ${name}_CASES)
  string(REGEX REPLACE \"[^A-Za-z0-9_.-]\" \"_\" _dir \"\${_case}\")
  set(_out \"${CMAKE_BINARY_DIR}/test-output/${name}/\${_dir}\")
  set(_env \"EON_TEST_OUTPUT=\${_out}\" [==[${env}]==])
${runtime}  set_tests_properties(\"\${_case}\" PROPERTIES
    LABELS [==[${ARG_LABELS}]==]
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT \"\${_env}\")
endforeach()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${props}")
endfunction()

# eon_fuzz(<name> SOURCES <files...> LIBS <targets...> [SECONDS n])
# A libFuzzer target, built only in the clang fuzz build and run for a bounded time by CTest.
function(eon_fuzz name)
  if(NOT EON_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_SECONDS)
    set(ARG_SECONDS 20)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}" "${EON_GENERATED_INCLUDE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/fuzz")
  add_dependencies(fuzzers ${name})
  set(corpus "${CMAKE_BINARY_DIR}/fuzz-corpus/${name}")
  file(MAKE_DIRECTORY ${corpus})
  add_test(NAME ${name}
    COMMAND ${name} -max_total_time=${ARG_SECONDS} -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 ${corpus})
  set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT 600)
endfunction()

# eon_bench(<name> SOURCES <files...> LIBS <targets...>)
function(eon_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}" "${EON_GENERATED_INCLUDE_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
  add_dependencies(benchmarks ${name})
endfunction()

# eon_program(<target> OUTPUT_NAME <file name> DIR dist|bin SOURCES ... LIBS ...)
function(eon_program target)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME;DIR" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} Threads::Threads)
  target_include_directories(${target} PRIVATE "${CMAKE_SOURCE_DIR}" "${EON_GENERATED_INCLUDE_DIR}")
  if(ARG_DIR STREQUAL "dist")
    set(outdir ${EON_DIST_DIR})
  else()
    set(outdir ${EON_BIN_DIR})
  endif()
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${outdir})
  if(ARG_OUTPUT_NAME)
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  if(EON_FUZZ)
    set_target_properties(${target} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
endfunction()

include(GoogleTest)

add_custom_target(fuzzers)
add_custom_target(tsan_tests)
add_custom_target(benchmarks)

# Adds every child folder of the current folder that has a CMakeLists.txt, in name order.
macro(eon_add_all_subdirs)
  file(GLOB _eon_children RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt")
  list(SORT _eon_children)
  foreach(_eon_child ${_eon_children})
    get_filename_component(_eon_dir "${_eon_child}" DIRECTORY)
    add_subdirectory(${_eon_dir})
  endforeach()
endmacro()

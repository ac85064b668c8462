# Helpers shared by the project's CMake files.

# Adds every immediate sub-folder of the current source folder that has a CMakeLists.txt.
function(tessan_add_subfolders)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# tessan_add_gtest(NAME name SOURCES a.cpp b.cpp LIBS lib1 lib2 [TIMEOUT s])
# Builds a GoogleTest program and registers its tests with CTest, headless.
function(tessan_add_gtest)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    TESSAN_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    TESSAN_JET_SAMPLES_DIR="${TESSAN_SHARED_DIR}/jet-samples"
    TESSAN_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT ${T_TIMEOUT})
endfunction()

# tessan_add_fuzzer(NAME name SOURCES a.cpp b.cpp [LIBS lib1 lib2])
# A libFuzzer target (-DTESSAN_FUZZ=ON, clang). Its sources, which list the project's code it exercises, are
# built with the fuzzer's coverage, AddressSanitizer and UndefinedBehaviorSanitizer; undefined behaviour and
# Qt's own asserts (an index past a container's end, which a release Qt lets through) stop the run.
# The sanitizers of the fuzz build, for the targets and for the libraries built for them.
set(TESSAN_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined)
function(tessan_add_fuzzer)
  cmake_parse_arguments(F "" "NAME" "SOURCES;LIBS" ${ARGN})
  set(sanitizers -fsanitize=fuzzer ${TESSAN_FUZZ_SANITIZERS})
  add_executable(${F_NAME} ${F_SOURCES})
  set_target_properties(${F_NAME} PROPERTIES AUTOMOC OFF)
  target_compile_options(${F_NAME} PRIVATE ${sanitizers})
  target_link_options(${F_NAME} PRIVATE ${sanitizers})
  target_compile_definitions(${F_NAME} PRIVATE QT_FORCE_ASSERTS)
  target_link_libraries(${F_NAME} PRIVATE ${F_LIBS})
endfunction()

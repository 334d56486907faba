# torvane_add_test(<name> SOURCES <files...> LIBS <targets...> [TIMEOUT <s>] [THREADED])
# One GoogleTest program per call; every case becomes its own CTest test and
# runs headless, in the C locale, with the Fusion style. THREADED programs
# start threads of their own; their cases carry the label "threaded" and the
# target threaded_tests builds them all (the thread checker's build needs
# nothing else).
include(GoogleTest)

function(torvane_add_test name)
  cmake_parse_arguments(ARG "THREADED" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main
                                        Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The environment is set by the program itself (tests/support), so a case
  # started by hand behaves as under CTest.
  target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/TestEnvironment.cpp)
  # Under the thread checker, what it needs to see of Qt's own hand-overs
  # between threads (see the file).
  if(TORVANE_TSAN)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/CheckerQtHandOvers.cpp)
    target_link_libraries(${name} PRIVATE ${CMAKE_DL_LIBS})
  endif()
  target_compile_definitions(${name} PRIVATE
    TORVANE_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}" TORVANE_TEST_BIN_DIR="${TORVANE_BIN_DIR}")
  set(labels "")
  if(ARG_THREADED)
    set(labels threaded)
    set_property(GLOBAL APPEND PROPERTY TORVANE_THREADED_TESTS ${name})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${labels}")
endfunction()

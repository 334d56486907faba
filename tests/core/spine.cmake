# The core spine: debug log, global state, library binding and lock, display
# texts, utility routines and the start-up.
torvane_add_test(core_spine_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/DebugLogTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/UtilityTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/GlobalVarTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DisplayTextTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/LibraryBindingTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StartupTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ThreadBoundTest.cpp
  LIBS torvane_core THREADED)
foreach(needed VantorWL VantorWL_noapfilter)
  if(TARGET ${needed})
    add_dependencies(core_spine_tests ${needed})
  endif()
endforeach()
# The process tests start the built Torvane from copies of its folder; they
# live apart so the spine builds without the whole program.
torvane_add_test(core_process_tests
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/TwoProcessTest.cpp
  LIBS torvane_core)
foreach(needed Torvane VantorWL)
  if(TARGET ${needed})
    add_dependencies(core_process_tests ${needed})
  endif()
endforeach()

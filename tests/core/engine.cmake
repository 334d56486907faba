# The adapter engine: per-device settings, the profile form of a section,
# the engine thread and its loop, construction and the profile store. An
# in-process fake stands in for the adapter library; one group runs the
# engine over the built simulated library.
torvane_add_test(core_engine_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EngineTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineSettingsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProfileIniTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineLoopTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineInitTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ProfileStoreTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StoreIncompleteTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/EngineSimTest.cpp
  LIBS torvane_core THREADED)
if(TARGET VantorWL)
  add_dependencies(core_engine_tests VantorWL)
endif()

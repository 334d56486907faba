# Device detection, the form-closing thread, connect and apply, the engine's
# services and IP renewal. A scripted library and a window on the test's own
# clock show the rules; groups over the built simulated library (and
# vantorsim) show them end to end.
torvane_add_test(core_detect_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/EngineTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DetectTestSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DetectTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConnectTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ServicesTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IPConfigTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DetectSimSupport.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DetectGuiTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ConnectSimTest.cpp
  LIBS torvane_core_gui Qt6::Widgets THREADED)
if(TARGET VantorWL)
  add_dependencies(core_detect_tests VantorWL)
endif()
if(TARGET vantorsim)
  add_dependencies(core_detect_tests vantorsim)
endif()

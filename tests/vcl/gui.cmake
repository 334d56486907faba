torvane_add_test(vcl_gui_tests
    SOURCES
        ${CMAKE_CURRENT_LIST_DIR}/GuiTestMain.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GuiControlsTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GuiDrawTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GuiPictureTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GuiInputTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GuiListViewTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GuiMessagesTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GuiFormsTest.cpp
    LIBS vcl_gui Qt6::Widgets THREADED)

# Qt stays inside the class library: the folders built on it compile without
# Qt's headers in reach.
set(TORVANE_QT_REACH "")
foreach(consumer torvane_controls torvane_core_gui torvane_ui)
  if(TARGET ${consumer})
    string(APPEND TORVANE_QT_REACH
           "${consumer}: $<TARGET_PROPERTY:${consumer},INCLUDE_DIRECTORIES>\n")
  endif()
endforeach()
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/vcl-consumer-includes.txt CONTENT "${TORVANE_QT_REACH}")
add_test(NAME vcl_gui_keeps_qt_private
  COMMAND sh -c "! grep -i qt \"$1\"" sh ${CMAKE_BINARY_DIR}/vcl-consumer-includes.txt)

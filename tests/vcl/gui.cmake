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
    LIBS vcl_gui)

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
        ${CMAKE_CURRENT_LIST_DIR}/GuiFontTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/GuiExitTest.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DisplayCheckTest.cpp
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

# Nor can they name a Qt type through the class library: only the internal
# bridge headers listed here may speak Qt.
set(TORVANE_VCL_BRIDGE_HEADERS EditHost.h ImageData.h QtBridge.h WidgetHost.h WindowRegistry.h)
set(TORVANE_QT_HEADER_SCAN ${CMAKE_CURRENT_LIST_DIR}/qt_free_headers.sh)
add_test(NAME vcl_public_headers_name_no_qt
  COMMAND sh ${TORVANE_QT_HEADER_SCAN} ${CMAKE_SOURCE_DIR}/vcl ${TORVANE_VCL_BRIDGE_HEADERS})
# The scan itself: it must name every leaking line of a public header, leave
# the near misses and the internal header alone, and refuse a missing bridge.
add_test(NAME vcl_qt_header_scan_names_each_leak
  COMMAND sh -c [=[
scan="sh $0 $1"
out=$($scan Bridge.h) && { echo "a leaking header passed"; exit 1; }
echo "$out"
for line in Leaky.h:3: Leaky.h:4: Leaky.h:5: Leaky.h:6:; do
    echo "$out" | grep -q "$line" || { echo "missed $line"; exit 1; }
done
echo "$out" | grep -qE 'Clean.h|Bridge.h' && { echo "flagged a clean or internal header"; exit 1; }
missing=$($scan Bridge.h Gone.h) && exit 1
echo "$missing" | grep -q "Gone.h"
]=] ${TORVANE_QT_HEADER_SCAN} ${CMAKE_CURRENT_LIST_DIR}/qt_header_fixture)

# The visual part of the class library stand-in, on Qt 6 Widgets.
find_package(Fontconfig REQUIRED)
add_library(vcl_gui STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Application.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ApplicationFonts.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Bitmap.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Blit.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Canvas.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Colors.cpp
    ${CMAKE_CURRENT_LIST_DIR}/QtText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ComCtrls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Component.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Controls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DisplayCheck.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DisplayWatch.cpp
    ${CMAKE_CURRENT_LIST_DIR}/DrawText.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ExtCtrls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FontStrikes.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FirstFrame.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Forms.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ImgList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Jpeg.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Mask.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Menus.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Messages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Regions.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StdCtrls.cpp
    ${CMAKE_CURRENT_LIST_DIR}/TrayIcon.cpp
    ${CMAKE_CURRENT_LIST_DIR}/WidgetHost.cpp
)
target_include_directories(vcl_gui PUBLIC ${CMAKE_SOURCE_DIR})
# The display is tried with libxcb (which Qt's X11 platform loads anyway)
# before Qt tries it; without the library the check is left to Qt.
find_path(TORVANE_XCB_INCLUDE xcb/xcb.h)
find_library(TORVANE_XCB_LIBRARY xcb)
if(TORVANE_XCB_INCLUDE AND TORVANE_XCB_LIBRARY)
  target_compile_definitions(vcl_gui PRIVATE TORVANE_HAVE_XCB)
  target_link_libraries(vcl_gui PRIVATE ${TORVANE_XCB_LIBRARY})
endif()
# Qt stays inside the class library: no other folder can reach its headers.
target_link_libraries(vcl_gui PUBLIC vcl_base platform PRIVATE Qt6::Widgets Qt6::DBus JPEG::JPEG Fontconfig::Fontconfig)

torvane_add_test(vcl_base_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/AnsiStringTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/IniFileTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/StringListTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/SysUtilsTest.cpp
            ${CMAKE_CURRENT_LIST_DIR}/ThreadTest.cpp
    LIBS vcl_base THREADED)

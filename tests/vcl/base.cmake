torvane_add_test(vcl_base_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/AnsiStringTest.cpp
    LIBS vcl_base)

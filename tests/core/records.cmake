# The adapter records and their shared operations.
torvane_add_test(core_records_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/RecordsTest.cpp
    LIBS torvane_core)

add_library(vcl_base STATIC
    ${CMAKE_CURRENT_LIST_DIR}/AnsiString.cpp
)
target_include_directories(vcl_base PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vcl_base PUBLIC Threads::Threads)

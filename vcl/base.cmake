add_library(vcl_base STATIC
    ${CMAKE_CURRENT_LIST_DIR}/AnsiString.cpp
    ${CMAKE_CURRENT_LIST_DIR}/FileRead.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IniDocument.cpp
    ${CMAKE_CURRENT_LIST_DIR}/IniFiles.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Lists.cpp
    ${CMAKE_CURRENT_LIST_DIR}/StringList.cpp
    ${CMAKE_CURRENT_LIST_DIR}/SysUtils.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Thread.cpp
)
target_include_directories(vcl_base PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vcl_base PUBLIC platform Threads::Threads)

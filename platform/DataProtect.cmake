# The per-user data protection on its own: POSIX and OpenSSL, no handle,
# message or last-error state. The stand-in links it, and so does the
# simulated adapter library, which protects its profile files with the same
# key and form. Included from both list files; the first one defines it.
if(TARGET platform_protect)
  return()
endif()
add_library(platform_protect STATIC
  ${CMAKE_SOURCE_DIR}/platform/Base64.cpp
  ${CMAKE_SOURCE_DIR}/platform/CryptoLibrary.cpp
  ${CMAKE_SOURCE_DIR}/platform/DataProtect.cpp
  ${CMAKE_SOURCE_DIR}/platform/PrivateFolders.cpp
)
target_include_directories(platform_protect PUBLIC ${CMAKE_SOURCE_DIR})
# OpenSSL's headers only: the crypto library is opened when first needed.
target_include_directories(platform_protect PUBLIC ${OPENSSL_INCLUDE_DIR})
target_link_libraries(platform_protect PUBLIC ${CMAKE_DL_LIBS})

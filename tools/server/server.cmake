# lumirose-server: the reference server of the maker's API and the master-data server (cpp-httplib +
# SQLite). The library is linked into the framework tests, which start it on loopback.
add_library(lumirose_server_core STATIC ${LUMIROSE_TOOLS_DIR}/server/ReferenceServer.cpp)
target_include_directories(lumirose_server_core PUBLIC ${LUMIROSE_TOOLS_DIR})
target_link_libraries(lumirose_server_core PUBLIC PkgConfig::HTTPLIB SQLite::SQLite3 OpenSSL::Crypto
  nlohmann_json::nlohmann_json Threads::Threads)
target_compile_options(lumirose_server_core PRIVATE ${LUMIROSE_WARNINGS})

add_executable(lumirose-server ${LUMIROSE_TOOLS_DIR}/server/main.cpp)
target_link_libraries(lumirose-server PRIVATE lumirose_server_core)
target_compile_options(lumirose-server PRIVATE ${LUMIROSE_WARNINGS})

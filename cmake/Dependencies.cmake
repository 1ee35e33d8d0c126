# The libraries the rooms link, all from Debian packages (scripts/install-deps.sh).
find_package(Threads REQUIRED)
find_package(Boost 1.74 REQUIRED COMPONENTS
  log log_setup thread filesystem regex locale date_time system)
# Boost.Log is linked as a shared library.
add_compile_definitions(BOOST_LOG_DYN_LINK BOOST_ALL_DYN_LINK)
find_package(XercesC REQUIRED)
# JsonCpp reads the sign-in reply (target JsonCpp::JsonCpp).
find_package(jsoncpp CONFIG REQUIRED)
find_package(GTest REQUIRED)
find_package(PkgConfig REQUIRED)
# libcurl carries the client's HTTP layer; OpenSSL the test site's TLS listener.
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
# Crypto++: MD5 of files (target PkgConfig::CRYPTOPP).
pkg_check_modules(CRYPTOPP REQUIRED IMPORTED_TARGET libcrypto++)

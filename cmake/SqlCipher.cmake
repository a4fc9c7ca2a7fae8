# SQLCipher, compiled from the amalgamation that scripts/setup unpacks into .deps/sqlcipher.
# Every symbol is hidden: the web view loads the system's libsqlite3, and neither side may bind
# to the other's functions.
set(ZELTO_SQLCIPHER_DIR "${CMAKE_SOURCE_DIR}/.deps/sqlcipher" CACHE PATH "SQLCipher amalgamation")
if(NOT EXISTS "${ZELTO_SQLCIPHER_DIR}/sqlite3.c")
  message(FATAL_ERROR "SQLCipher source missing in ${ZELTO_SQLCIPHER_DIR}: run scripts/setup")
endif()

add_library(zelto_sqlcipher STATIC "${ZELTO_SQLCIPHER_DIR}/sqlite3.c")
target_include_directories(zelto_sqlcipher SYSTEM PUBLIC "${ZELTO_SQLCIPHER_DIR}")
target_compile_definitions(zelto_sqlcipher
  PUBLIC
    SQLITE_HAS_CODEC
    "SQLITE_API=__attribute__((visibility(\"hidden\")))"
  PRIVATE
    SQLCIPHER_CRYPTO_OPENSSL
    HAVE_STDINT_H=1
    HAVE_USLEEP=1
    _REENTRANT=1
    SQLITE_EXTRA_INIT=sqlcipher_extra_init
    SQLITE_EXTRA_SHUTDOWN=sqlcipher_extra_shutdown
    SQLITE_ENABLE_FTS5
    SQLITE_ENABLE_FTS3
    SQLITE_ENABLE_FTS3_PARENTHESIS
    SQLITE_ENABLE_RTREE
    SQLITE_ENABLE_DBSTAT_VTAB
    SQLITE_ENABLE_STAT4
    SQLITE_USE_URI=1
    SQLITE_DEFAULT_FOREIGN_KEYS=1
    SQLITE_THREADSAFE=1
    SQLITE_TEMP_STORE=3
)
set_target_properties(zelto_sqlcipher PROPERTIES
  C_VISIBILITY_PRESET hidden
  POSITION_INDEPENDENT_CODE ON)
target_compile_options(zelto_sqlcipher PRIVATE -w)
target_link_libraries(zelto_sqlcipher PUBLIC OpenSSL::Crypto Threads::Threads ${CMAKE_DL_LIBS} m)

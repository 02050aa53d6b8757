# talvine_add_test(<name> SOURCES ... [LIBS ...] [LABELS unit|integration|ui ...] [TIMEOUT s]
#                  [FIXTURES fixture ...])
#
# Registers a QtTest executable with CTest, with TALVINE_GALLERY_DIR defined as the build tree's
# gallery folder. Every test runs on the offscreen platform with a
# private HOME and XDG directories under the build tree, so no test touches the real user's files.
# Integration tests reach the local backend that the CTest fixture "LocalBackend" starts on these
# ports (pick other ones per build tree when several trees test at once).
set(TALVINE_TEST_BACKEND_PORT 24329 CACHE STRING "Port of the local backend started for tests")
set(TALVINE_TEST_PG_PORT 24339 CACHE STRING "Port of the PostgreSQL cluster started for tests")

function(talvine_add_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS;LABELS;FIXTURES" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
  # Where gallery tests write their pictures.
  target_compile_definitions(${name} PRIVATE TALVINE_GALLERY_DIR="${CMAKE_BINARY_DIR}/gallery")
  set(_home "${CMAKE_BINARY_DIR}/test-home/${name}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    LABELS "${T_LABELS}"
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "TALVINE_TEST_BACKEND_URL=http://127.0.0.1:${TALVINE_TEST_BACKEND_PORT};TALVINE_TEST_ANON_KEY=${TALVINE_ANON_KEY};QT_QPA_PLATFORM=offscreen;HOME=${_home};XDG_CONFIG_HOME=${_home}/config;XDG_CACHE_HOME=${_home}/cache;XDG_DATA_HOME=${_home}/data;XDG_RUNTIME_DIR=${_home}/runtime;TALVINE_TEST_HOME=${_home};QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox;QT_LOGGING_RULES=qt.qpa.*=false")
  if(T_FIXTURES)
    # Tests on the local backend share its demo rows: they run one at a time, beside the tests
    # that need no backend.
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED "${T_FIXTURES}" RESOURCE_LOCK talvine_backend_data)
  endif()
  # The directories must exist (and the runtime dir be private) before the test starts.
  file(MAKE_DIRECTORY "${_home}/config" "${_home}/cache" "${_home}/data" "${_home}/runtime")
  file(CHMOD "${_home}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

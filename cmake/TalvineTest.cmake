# talvine_add_test(<name> SOURCES ... [LIBS ...] [LABELS unit|integration|ui ...] [TIMEOUT s]
#                  [FIXTURES fixture ...] [TURKISH_PASS [TURKISH_FUNCTIONS function ...]])
#
# Registers a QtTest executable with CTest, with TALVINE_GALLERY_DIR defined as the build tree's
# gallery folder; a screens gallery with TURKISH_PASS is registered a second time as <name>_tr. Every test runs on the offscreen platform with a
# private HOME and XDG directories under the build tree, so no test touches the real user's files.
# Integration tests reach the local backend that the CTest fixture "LocalBackend" starts on these
# ports (pick other ones per build tree when several trees test at once).
set(TALVINE_TEST_BACKEND_PORT 24329 CACHE STRING "Port of the local backend started for tests")
set(TALVINE_TEST_PG_PORT 24339 CACHE STRING "Port of the PostgreSQL cluster started for tests")

# One CTest run of a test executable: `test` names it (and its private home), the arguments after
# the environment list are the executable's (the test functions to run, none for all).
function(_talvine_register_test test exe labels timeout fixtures extra_env)
  set(_home "${CMAKE_BINARY_DIR}/test-home/${test}")
  add_test(NAME ${test} COMMAND ${exe} ${ARGN})
  set(_env "TALVINE_TEST_BACKEND_URL=http://127.0.0.1:${TALVINE_TEST_BACKEND_PORT};TALVINE_TEST_ANON_KEY=${TALVINE_ANON_KEY};QT_QPA_PLATFORM=offscreen;HOME=${_home};XDG_CONFIG_HOME=${_home}/config;XDG_CACHE_HOME=${_home}/cache;XDG_DATA_HOME=${_home}/data;XDG_RUNTIME_DIR=${_home}/runtime;TALVINE_TEST_HOME=${_home};QTWEBENGINE_DISABLE_SANDBOX=1;QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu --no-sandbox;QT_LOGGING_RULES=qt.qpa.*=false")
  if(extra_env)
    list(APPEND _env ${extra_env})
  endif()
  set_tests_properties(${test} PROPERTIES
    LABELS "${labels}"
    TIMEOUT ${timeout}
    ENVIRONMENT "${_env}")
  if(fixtures)
    # Tests on the local backend share its demo rows: they run one at a time, beside the tests
    # that need no backend.
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED "${fixtures}" RESOURCE_LOCK talvine_backend_data)
  endif()
  # The directories must exist (and the runtime dir be private) before the test starts.
  file(MAKE_DIRECTORY "${_home}/config" "${_home}/cache" "${_home}/data" "${_home}/runtime")
  file(CHMOD "${_home}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

function(talvine_add_test name)
  cmake_parse_arguments(T "TURKISH_PASS" "TIMEOUT" "SOURCES;LIBS;LABELS;FIXTURES;TURKISH_FUNCTIONS" ${ARGN})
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
  _talvine_register_test(${name} ${name} "${T_LABELS}" ${T_TIMEOUT} "${T_FIXTURES}" "")
  # A screens gallery runs once more in Turkish (tests/support/gallery_language.h), only the
  # functions named, or all of them.
  if(T_TURKISH_PASS)
    _talvine_register_test(${name}_tr ${name} "${T_LABELS}" ${T_TIMEOUT} "${T_FIXTURES}" "TALVINE_GALLERY_LANGUAGE=tr"
                           ${T_TURKISH_FUNCTIONS})
  endif()
endfunction()

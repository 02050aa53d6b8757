# talvine_add_module(<name> SOURCES ... [LIBS ...])
#
# One of the program's own modules: a Qt plugin library that the program loads when it first
# needs it (src/platform/plugins/module_loader.h), so that what the module links is not loaded at
# start. All modules sit in one folder, TALVINE_MODULE_DIR relative to the runner's folder, in
# the build tree as when installed; the runner puts it on the application's library paths.
set(TALVINE_MODULE_OUTPUT_DIR "${PROJECT_BINARY_DIR}/src/runner/${TALVINE_MODULE_DIR}")
cmake_path(NORMAL_PATH TALVINE_MODULE_OUTPUT_DIR)

function(talvine_add_module name)
  cmake_parse_arguments(M "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${M_SOURCES})
  target_link_libraries(${name} PRIVATE ${M_LIBS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY "${TALVINE_MODULE_OUTPUT_DIR}"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  install(TARGETS ${name} LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}/talvine")
  set_property(GLOBAL APPEND PROPERTY TALVINE_MODULES ${name})
endfunction()

# Build settings compiled into the application. The defaults point at the local backend
# (scripts/local-backend) so a fresh build works offline.
set(TALVINE_BACKEND_URL "http://127.0.0.1:54321" CACHE STRING "Backend project base address")
set(TALVINE_ANON_KEY
  "eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9.eyJpc3MiOiJ0YWx2aW5lLWxvY2FsIiwicm9sZSI6ImFub24iLCJpYXQiOjE3NjcyMjU2MDAsImV4cCI6MjA4MjU4NTYwMH0.RRgcmz-gNsWmvA5yuac4ITy82zIbjempzbJCFJfE7wI"
  CACHE STRING "Backend anonymous API key (a JWT)")
# The local backend signs and checks tokens with this secret; the default anonymous key above is
# signed with it. A hosted project has its own secret and key.
set(TALVINE_LOCAL_JWT_SECRET "talvine-local-development-jwt-secret-at-least-32-chars" CACHE STRING
  "Signing secret of the local backend (development only)")
set(TALVINE_TILE_HOST "http://127.0.0.1:54321/tiles" CACHE STRING
  "Raster tile host; {s} is replaced by a subdomain a-d")
set(TALVINE_GEOCODER_HOST "http://127.0.0.1:54321/geocoder" CACHE STRING "Geocoder (Nominatim) host")
set(TALVINE_BUNDLE_ID "com.talvine.app" CACHE STRING "Application bundle identifier")

# The folder of the program's own modules (cmake/TalvineModule.cmake), relative to the runner's.
file(RELATIVE_PATH TALVINE_MODULE_DIR "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_LIBDIR}/talvine")
set(TALVINE_GENERATED_DIR "${CMAKE_BINARY_DIR}/generated")
configure_file("${CMAKE_CURRENT_LIST_DIR}/talvine_build_settings.h.in"
  "${TALVINE_GENERATED_DIR}/talvine_build_settings.h" @ONLY)

add_library(talvine_build_settings INTERFACE)
target_include_directories(talvine_build_settings INTERFACE "${TALVINE_GENERATED_DIR}")

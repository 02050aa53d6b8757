# Install rules: the program, the application library, fonts, the desktop entry that
# registers the talvine:// scheme, the AppStream metainfo and the icon.
install(TARGETS talvine RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS talvine_app LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})

# The desktop entry starts the program by name, found on the PATH wherever the package put it.
set(TALVINE_DESKTOP_ID "${TALVINE_BUNDLE_ID}")
install(FILES "${CMAKE_SOURCE_DIR}/packaging/talvine.desktop"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME "${TALVINE_DESKTOP_ID}.desktop")
# What software centres show of the app (AppStream).
configure_file("${CMAKE_SOURCE_DIR}/packaging/talvine.metainfo.xml.in"
  "${CMAKE_BINARY_DIR}/packaging/${TALVINE_BUNDLE_ID}.metainfo.xml" @ONLY)
install(FILES "${CMAKE_BINARY_DIR}/packaging/${TALVINE_BUNDLE_ID}.metainfo.xml"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES "${CMAKE_SOURCE_DIR}/packaging/talvine.svg"
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(_font IN ITEMS
    /usr/share/fonts/opentype/inter/Inter-Regular.otf
    /usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf)
  install(FILES "${_font}" DESTINATION ${CMAKE_INSTALL_DATADIR}/talvine/fonts)
endforeach()
# Tell the desktop about the scheme handler when installing into a live system.
install(CODE "execute_process(COMMAND update-desktop-database \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_DATADIR}/applications\" ERROR_QUIET OUTPUT_QUIET)")

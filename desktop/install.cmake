# Installing Tessary where a Linux desktop finds it, and the Debian package of the same
# files (`make package`). The metafile helper goes to libexec/tessary, where the program
# looks for it when it is not beside the program (formats/PictureLoader.cpp).
include(GNUInstallDirs)
set(TESSARY_APP_ID org.tessary.Tessary)
set(TESSARY_ICON_SIZES 16 22 24 32 48 64 128 256)

install(TARGETS tessary tessary-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tessary-wmf RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/tessary)
# The programs find the helper from their own folder, whatever the two folders are called.
file(RELATIVE_PATH helper_from_programs /prefix/${CMAKE_INSTALL_BINDIR}
  /prefix/${CMAKE_INSTALL_LIBEXECDIR}/tessary)
target_compile_definitions(tessary_core PRIVATE
  TESSARY_HELPER_FROM_PROGRAMS="${helper_from_programs}")

# The desktop entry starts the program by its full installed path, so that it works before
# a new ~/.local/bin is on the desktop's PATH. The path is known only at install time (the
# prefix may be given then), so the entry is written then and installed right after.
set(desktop_entry ${CMAKE_BINARY_DIR}/desktop-entry/${TESSARY_APP_ID}.desktop)
install(CODE "
  set(TESSARY_ENTRY_TEMPLATE \"${CMAKE_SOURCE_DIR}/desktop/${TESSARY_APP_ID}.desktop.in\")
  set(TESSARY_ENTRY \"${desktop_entry}\")
  set(TESSARY_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(TESSARY_PROGRAM tessary)")
install(SCRIPT desktop/write_desktop_entry.cmake)
install(FILES ${desktop_entry} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The thumbnailer of icons, cursors, animated cursors and Linux pointers, for every user.
# GNOME's thumbnail factory runs it in a sandbox that sees only /usr, so it names the
# installed tessary-cli by its full path (written at install time, as the desktop entry).
set(thumbnailer_entry ${CMAKE_BINARY_DIR}/desktop-entry/tessary.thumbnailer)
install(CODE "
  set(TESSARY_ENTRY_TEMPLATE \"${CMAKE_SOURCE_DIR}/desktop/tessary.thumbnailer.in\")
  set(TESSARY_ENTRY \"${thumbnailer_entry}\")
  set(TESSARY_PROGRAM tessary-cli)")
install(SCRIPT desktop/write_desktop_entry.cmake)
install(FILES ${thumbnailer_entry} DESTINATION ${CMAKE_INSTALL_DATADIR}/thumbnailers)
install(FILES desktop/${TESSARY_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES desktop/${TESSARY_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The application icon at the theme's fixed sizes, rendered from its SVG at build time.
add_executable(render_icon desktop/render_icon.cpp)
target_link_libraries(render_icon PRIVATE Qt6::Gui Qt6::Svg)
set(icon_dir ${CMAKE_BINARY_DIR}/app-icon)
set(icon_pngs)
foreach(size ${TESSARY_ICON_SIZES})
  list(APPEND icon_pngs ${icon_dir}/${size}.png)
  install(FILES ${icon_dir}/${size}.png RENAME ${TESSARY_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_command(OUTPUT ${icon_pngs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:render_icon>
          ${CMAKE_SOURCE_DIR}/desktop/${TESSARY_APP_ID}.svg ${icon_dir} ${TESSARY_ICON_SIZES}
  DEPENDS render_icon desktop/${TESSARY_APP_ID}.svg
  COMMENT "Rendering the application icon")

# Manual pages, compressed as Debian keeps them.
set(man_pages)
foreach(page tessary tessary-cli)
  set(out ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${CMAKE_SOURCE_DIR}/desktop/${page}.1 > ${out}
    DEPENDS desktop/${page}.1)
  list(APPEND man_pages ${out})
endforeach()
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

add_custom_target(desktop_files ALL DEPENDS ${icon_pngs} ${man_pages})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessary)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for 32 x 32 Windows icons and cursors")
set(CPACK_PACKAGE_DESCRIPTION
  "Tessary draws 32 x 32 Windows icons and cursors cell by cell, brings in pictures\n\
and cuts them down to 32 x 32, takes the icon of any file, and writes .ico, .cur\n\
and animated .ani files. tessary-cli does the same conversions for scripts.")
set(CPACK_PACKAGE_CONTACT "Tessary developers <tessary@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries the binaries link come from dpkg-shlibdeps; Qt's SVG plugins, which draw
# the theme's icons of file types, are loaded at run time and named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "adwaita-icon-theme")
include(CPack)

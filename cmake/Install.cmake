# Installing like a Linux game: cmake --install build --prefix P puts
#   the program         P/bin/dudeforge
#   its desktop module  P/lib/dudeforge/dudeforge-gl.so
#   the assets          P/share/dudeforge/
# and, where desktops and software centres look for them whatever the layout,
#   the menu entry      P/share/applications/ID.desktop
#   the metainfo        P/share/metainfo/ID.metainfo.xml
#   the icons           P/share/icons/hicolor/SIZE/apps/ID.png (16 to 512) and scalable/ID.svg
#   the manual page     P/share/man/man6/dudeforge.6
#   the documents       P/share/doc/dudeforge/ (README.md, LICENSE, CREDITS)
# With DF_GAMES_LAYOUT (Debian's layout for games) the program goes to P/games, its module
# to P/lib/games/dudeforge and the assets to P/share/games/dudeforge. The program finds the
# module and the assets relative to itself (src/app/InstallLayout.h), so an installed copy runs
# from any folder. `cmake --build build --target uninstall` removes what the last install put
# in place (install_manifest.txt) and the folders that install made.
include(GNUInstallDirs)
option(DF_GAMES_LAYOUT "Install in Debian's games layout (games/, lib/games/, share/games/)" OFF)
set(DF_APP_ID "org.dudeforge.dudeforge" CACHE STRING "The application id: the menu entry's, the icons' and the window's name")
set(DF_PROGRAM "dudeforge")
if(DF_GAMES_LAYOUT)
  set(df_bin_dir "games")
  set(df_module_dir "lib/games/dudeforge")
  set(df_data_dir "${CMAKE_INSTALL_DATAROOTDIR}/games/dudeforge")
else()
  set(df_bin_dir "${CMAKE_INSTALL_BINDIR}")
  set(df_module_dir "${CMAKE_INSTALL_LIBDIR}/dudeforge")
  set(df_data_dir "${CMAKE_INSTALL_DATADIR}/dudeforge")
endif()
file(RELATIVE_PATH df_rel_assets "/p/${df_bin_dir}" "/p/${df_data_dir}")
file(RELATIVE_PATH df_rel_modules "/p/${df_bin_dir}" "/p/${df_module_dir}")
set_source_files_properties("${CMAKE_SOURCE_DIR}/src/app/InstallLayout.cpp" PROPERTIES
  COMPILE_DEFINITIONS "DF_INSTALLED_ASSETS=\"${df_rel_assets}\";DF_INSTALLED_MODULES=\"${df_rel_modules}\"")
target_compile_definitions(df_gl_objects PRIVATE DF_APP_ID="${DF_APP_ID}")

# The menu entry, the metainfo and the manual page are made from templates in data/.
set(DF_INSTALLED_DATA "${CMAKE_INSTALL_PREFIX}/${df_data_dir}")
set(df_packaging "${CMAKE_BINARY_DIR}/packaging")
configure_file("${CMAKE_SOURCE_DIR}/data/org.dudeforge.dudeforge.desktop.in"
  "${df_packaging}/${DF_APP_ID}.desktop" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/data/org.dudeforge.dudeforge.metainfo.xml.in"
  "${df_packaging}/${DF_APP_ID}.metainfo.xml" @ONLY)
configure_file("${CMAKE_SOURCE_DIR}/data/dudeforge.6.in" "${df_packaging}/dudeforge.6" @ONLY)

# First of all: the folders this install is about to make, for uninstall to remove again.
set(df_install_folders "${df_bin_dir}" "${df_module_dir}" "${df_data_dir}"
  "${CMAKE_INSTALL_DATADIR}/applications" "${CMAKE_INSTALL_DATADIR}/metainfo"
  "${CMAKE_INSTALL_MANDIR}/man6" "${CMAKE_INSTALL_DOCDIR}")
foreach(size 16 32 48 64 128 256 512)
  list(APPEND df_install_folders "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps")
endforeach()
list(APPEND df_install_folders "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")
install(CODE "
  set(df_record \"${CMAKE_BINARY_DIR}/install_folders.txt\")
  set(df_root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(df_made \"\")
  # Installing again over the same place keeps what the first install made.
  if(EXISTS \"\${df_record}\")
    file(STRINGS \"\${df_record}\" df_old)
    list(POP_FRONT df_old df_old_root)
    if(df_old_root STREQUAL df_root)
      set(df_made \${df_old})
    endif()
  endif()
  foreach(folder ${df_install_folders})
    set(path \"\${df_root}/\${folder}\")
    # Up to the first folder that is there (the prefix itself, when it is new, is made too).
    while(NOT EXISTS \"\${path}\" AND NOT path STREQUAL \"/\" AND NOT path STREQUAL \"\")
      list(APPEND df_made \"\${path}\")
      get_filename_component(path \"\${path}\" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES df_made)
  list(PREPEND df_made \"\${df_root}\")
  list(JOIN df_made \"\\n\" df_lines)
  file(WRITE \"\${df_record}\" \"\${df_lines}\\n\")
")

install(TARGETS dudeforge RUNTIME DESTINATION "${df_bin_dir}")
install(TARGETS dudeforge_gl LIBRARY DESTINATION "${df_module_dir}")
install(DIRECTORY "${DF_ASSETS_DIR}/" DESTINATION "${df_data_dir}")
install(FILES "${df_packaging}/${DF_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${df_packaging}/${DF_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${df_packaging}/dudeforge.6" DESTINATION "${CMAKE_INSTALL_MANDIR}/man6")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/data/icons/hicolor" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
install(FILES "${CMAKE_SOURCE_DIR}/README.md" "${CMAKE_SOURCE_DIR}/LICENSE" "${CMAKE_SOURCE_DIR}/CREDITS"
  DESTINATION "${CMAKE_INSTALL_DOCDIR}")

add_custom_target(uninstall
  COMMAND "${CMAKE_COMMAND}" "-DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt"
    "-DFOLDERS=${CMAKE_BINARY_DIR}/install_folders.txt" -P "${CMAKE_SOURCE_DIR}/cmake/Uninstall.cmake"
  COMMENT "Removing the installed files" VERBATIM)

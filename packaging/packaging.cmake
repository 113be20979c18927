# Installing lumirose like a desktop game, and its Debian packages (`make package`):
#   lumirose         the game in bin/, its resources (committed and generated) in share/lumirose/,
#                    the menu entry, the icons, the store metadata with its screenshots, the man page;
#   lumirose-server  the maker's API server, its master tables and a systemd unit running it as its
#                    own user with its data in /var/lib/lumirose-server.

# The day the current version was released (the metadata's release list and the man pages).
set(LUMIROSE_RELEASE_DATE 2027-01-04)
set(LUMIROSE_APP_ID com.brindlework.lumirose)

set(lumirose_pkg_src ${CMAKE_SOURCE_DIR}/packaging)
set(lumirose_server_pkg_src ${CMAKE_SOURCE_DIR}/tools/server/packaging)
set(lumirose_pkg_out ${CMAKE_BINARY_DIR}/packaging)

configure_file(${lumirose_pkg_src}/${LUMIROSE_APP_ID}.metainfo.xml.in ${lumirose_pkg_out}/${LUMIROSE_APP_ID}.metainfo.xml @ONLY)
configure_file(${lumirose_pkg_src}/lumirose.6.in ${lumirose_pkg_out}/lumirose.6 @ONLY)
configure_file(${lumirose_server_pkg_src}/lumirose-server.8.in ${lumirose_pkg_out}/lumirose-server.8 @ONLY)

# Man pages ship compressed, without a time stamp, so the same sources give the same package.
add_custom_command(
  OUTPUT ${lumirose_pkg_out}/lumirose.6.gz ${lumirose_pkg_out}/lumirose-server.8.gz
  COMMAND gzip -9nkf lumirose.6 lumirose-server.8
  DEPENDS ${lumirose_pkg_out}/lumirose.6 ${lumirose_pkg_out}/lumirose-server.8
  WORKING_DIRECTORY ${lumirose_pkg_out}
  VERBATIM)
add_custom_target(lumirose_manpages ALL DEPENDS ${lumirose_pkg_out}/lumirose.6.gz ${lumirose_pkg_out}/lumirose-server.8.gz)

# The store listing's screenshots, taken by the game itself: packaging/screenshots.script played
# headless on a fresh save, away from the player's own settings. Sanitizer and fuzz builds make no
# package and skip them.
set(lumirose_screenshot_dir ${CMAKE_BINARY_DIR}/screenshots)
set(lumirose_screenshots ${lumirose_screenshot_dir}/gacha.png ${lumirose_screenshot_dir}/draw.png
  ${lumirose_screenshot_dir}/members.png)
if(NOT LUMIROSE_SANITIZE AND NOT LUMIROSE_FUZZ)
  add_custom_command(
    OUTPUT ${lumirose_screenshots}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${lumirose_screenshot_dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${lumirose_screenshot_dir}/config
    COMMAND ${CMAKE_COMMAND} -E chdir ${lumirose_screenshot_dir}
            ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
            XDG_CONFIG_HOME=${lumirose_screenshot_dir}/config
            $<TARGET_FILE:lumirose> --headless --seed 1 --data-dir ${lumirose_screenshot_dir}/data
            --log ${lumirose_screenshot_dir}/log.txt --script ${lumirose_pkg_src}/screenshots.script
    DEPENDS lumirose lumirose_assets ${lumirose_pkg_src}/screenshots.script
    COMMENT "Taking the store listing's screenshots"
    VERBATIM)
  add_custom_target(lumirose_screenshots ALL DEPENDS ${lumirose_screenshots})
endif()

# --- the game -------------------------------------------------------------------------------------
install(TARGETS lumirose RUNTIME DESTINATION bin COMPONENT game)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION share/lumirose COMPONENT game)
# What the generators drew and synthesised ships ready-made: the package needs no generator.
install(DIRECTORY ${LUMIROSE_GENERATED_DIR}/ DESTINATION share/lumirose COMPONENT game
  PATTERN contact_sheet.png EXCLUDE
  PATTERN *.tmp EXCLUDE)
install(FILES ${lumirose_screenshots} DESTINATION share/lumirose/screenshots COMPONENT game OPTIONAL)
if(NOT LUMIROSE_ICONS_DIR)
  message(FATAL_ERROR "packaging: the art generator's rules (tools/tools.cmake) must come first")
endif()
install(DIRECTORY ${LUMIROSE_ICONS_DIR}/ DESTINATION share/icons/hicolor COMPONENT game
  FILES_MATCHING PATTERN lumirose.png)
install(FILES ${lumirose_pkg_src}/${LUMIROSE_APP_ID}.desktop DESTINATION share/applications COMPONENT game)
install(FILES ${lumirose_pkg_out}/${LUMIROSE_APP_ID}.metainfo.xml DESTINATION share/metainfo COMPONENT game)
install(FILES ${lumirose_pkg_out}/lumirose.6.gz DESTINATION share/man/man6 COMPONENT game)

# --- the server -----------------------------------------------------------------------------------
install(TARGETS lumirose-server RUNTIME DESTINATION bin COMPONENT server)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/Texts/Master/ DESTINATION share/lumirose-server/master COMPONENT server)
install(FILES ${lumirose_server_pkg_src}/lumirose-server.service DESTINATION lib/systemd/system COMPONENT server)
install(FILES ${lumirose_server_pkg_src}/lumirose-server.default DESTINATION /etc/default RENAME lumirose-server
  COMPONENT server)
install(FILES ${lumirose_pkg_out}/lumirose-server.8.gz DESTINATION share/man/man8 COMPONENT server)

# --- the packages ---------------------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumirose)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Brindlework)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL game server)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "lumirose developers <dev@lumirose.example>")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://lumirose.example/)
# Depends from the shared libraries the programs link (dpkg-shlibdeps), plus what they load by name.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_GAME_PACKAGE_NAME lumirose)
set(CPACK_DEBIAN_GAME_PACKAGE_SECTION games)
# The text font is found through fontconfig at run time.
set(CPACK_DEBIAN_GAME_PACKAGE_DEPENDS fonts-noto-cjk)
# The first line is the summary; CPack indents the others as the control file wants.
set(CPACK_COMPONENT_GAME_DESCRIPTION "portrait idol-card collecting game
Draw idol cards from step-up gachas for coins, raise their levels with duplicate
copies, build a group of five, watch slideshows of your idols and compete in a
ranking of group power.")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME lumirose-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION net)
set(CPACK_DEBIAN_SERVER_PACKAGE_DEPENDS passwd)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
  ${lumirose_server_pkg_src}/postinst ${lumirose_server_pkg_src}/prerm ${lumirose_server_pkg_src}/postrm
  ${lumirose_server_pkg_src}/conffiles)
set(CPACK_COMPONENT_SERVER_DESCRIPTION "maker's API and master-data server for lumirose
Answers lumirose's forced-update, device-transfer and gem requests and serves its
master tables. Runs as the systemd service lumirose-server under its own user,
with its data in /var/lib/lumirose-server.")

include(CPack)

# The game installed into a temporary prefix runs from there alone, from any folder, to Idle.
if(NOT LUMIROSE_SANITIZE AND NOT LUMIROSE_FUZZ)
  set(lumirose_install_test_dir ${CMAKE_BINARY_DIR}/install-test)
  add_test(NAME package.installed_game
    COMMAND bash -c "rm -rf \"$1\" && \"$2\" --install \"$3\" --prefix \"$1\" --component game > /dev/null && \"$4\" \"$1\" \"$5\""
      install-test ${lumirose_install_test_dir} ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
      ${lumirose_pkg_src}/run-installed.sh ${PROJECT_VERSION})
endif()

# The menu entry and the store metadata pass the desktop's own checkers (scripts/deps.sh installs them).
find_program(LUMIROSE_DESKTOP_FILE_VALIDATE desktop-file-validate)
find_program(LUMIROSE_APPSTREAMCLI appstreamcli)
if(LUMIROSE_DESKTOP_FILE_VALIDATE AND LUMIROSE_APPSTREAMCLI)
  add_test(NAME package.menu_entry_and_metadata
    COMMAND bash -c "\"$1\" \"$2\" && \"$3\" validate --no-net --pedantic \"$4\""
      validate ${LUMIROSE_DESKTOP_FILE_VALIDATE} ${lumirose_pkg_src}/${LUMIROSE_APP_ID}.desktop
      ${LUMIROSE_APPSTREAMCLI} ${lumirose_pkg_out}/${LUMIROSE_APP_ID}.metainfo.xml)
endif()

# Installing Lexmira like any Linux program, and the Debian package made from it:
#   cmake --build build && (cd build && cpack -G DEB)
# The programs and everything they read stay together in <prefix>/lib/lexmira, the
# application folder: read-only once installed, so the programs keep the teacher's files
# in her own folders. The launcher, menu entry, icons and AppStream data go where the
# desktop looks for them. Tests, benchmarks and build tools are not installed.

# Only the Linux layout is described here.
if(NOT UNIX OR APPLE)
  return()
endif()

set(LEXMIRA_APP_ID org.lexmira.Lexmira)
set(LEXMIRA_INSTALL_APPDIR lib/lexmira)

# Installing takes what the build made; it does not rebuild every test and benchmark first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

install(TARGETS Lexmira Syncora RUNTIME DESTINATION ${LEXMIRA_INSTALL_APPDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/Skin ${CMAKE_SOURCE_DIR}/assets/Design
        DESTINATION ${LEXMIRA_INSTALL_APPDIR})
install(FILES ${CMAKE_SOURCE_DIR}/assets/Phonetra.ttf DESTINATION ${LEXMIRA_INSTALL_APPDIR})
# The help folder ships when the build has one.
install(DIRECTORY ${LEXMIRA_APP_DIR}/Help DESTINATION ${LEXMIRA_INSTALL_APPDIR} OPTIONAL)
install(FILES ${CMAKE_SOURCE_DIR}/assets/Phonetra-LICENSE.txt DESTINATION share/doc/lexmira)

install(PROGRAMS ${CMAKE_SOURCE_DIR}/packaging/lexmira DESTINATION bin)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${LEXMIRA_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${LEXMIRA_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 48 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/Icons/Lexmira-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${LEXMIRA_APP_ID}.png)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lexmira)
set(CPACK_PACKAGE_VENDOR Quorvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "material library for English teachers")
set(CPACK_PACKAGE_DESCRIPTION [=[
Lexmira keeps the reference material of an English teacher in one
password-protected library: word and expression explanations filed by
letter, phrase collections with two verb-phrase groups, senior-high
vocabulary lists with phonetic transcriptions, and comparisons of easily
confused expressions. It browses, searches, edits and exports them to a
word processor. The user interface is in Chinese.
The library, its backups and the settings are kept in the user's own
folders (~/.local/share/lexmira, ~/.config/lexmira); removing the package
leaves them alone.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lexmira maintainers <maintainers@lexmira.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries come from the binaries; the fonts stand in for the ones the windows name;
# Qt's translations give its own dialogs, buttons and menus their Chinese texts; eSpeak NG
# reads its voices from espeak-ng-data, and Qt Multimedia's plugins come with its library.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-arphic-uming, fonts-arphic-ukai, fonts-wqy-microhei, fonts-dejavu-core, qt6-translations-l10n, espeak-ng-data, libqt6multimedia6")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
include(CPack)

# Builds the package from this tree and runs the installed layout (needs Debian's dpkg tools).
add_test(NAME packaging_deb COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-package.sh ${CMAKE_BINARY_DIR})
set_tests_properties(packaging_deb PROPERTIES TIMEOUT 300 SKIP_RETURN_CODE 77)

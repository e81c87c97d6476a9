# Installing (cmake --install) and the Debian package (cpack -G DEB, see scripts/package).
include(GNUInstallDirs)

# Where the project's documents are published; the metainfo's homepage and screenshot point
# there (the screenshot is docs/screenshots/catalogue.png of the project).
set(TIDORA_HOMEPAGE "https://tidora.example.org" CACHE STRING "The project's web site")

set(TIDORA_APP_ID org.tidora.Tidora)
set(TIDORA_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(TIDORA_GENERATED_DIR ${PROJECT_BINARY_DIR}/packaging)

install(TARGETS tidora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TIDORA_PACKAGING_DIR}/tidora-cli.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME tidora-cli)

configure_file(${TIDORA_PACKAGING_DIR}/tidora-cli.1 ${TIDORA_GENERATED_DIR}/tidora-cli.1 @ONLY)
set(TIDORA_MAN_PAGES ${TIDORA_GENERATED_DIR}/tidora-cli.1)

if(TARGET tidora)
    install(TARGETS tidora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${TIDORA_PACKAGING_DIR}/${TIDORA_APP_ID}.desktop
            DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    configure_file(${TIDORA_PACKAGING_DIR}/${TIDORA_APP_ID}.metainfo.xml
                   ${TIDORA_GENERATED_DIR}/${TIDORA_APP_ID}.metainfo.xml @ONLY)
    install(FILES ${TIDORA_GENERATED_DIR}/${TIDORA_APP_ID}.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
    # The application icon at every size drawn (resources/draw_pictures.py); whatever sizes
    # exist are installed.
    if(EXISTS ${PROJECT_SOURCE_DIR}/resources/icons/hicolor)
        install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/icons/hicolor/
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
                FILES_MATCHING PATTERN "tidora.png")
    endif()
    configure_file(${TIDORA_PACKAGING_DIR}/tidora.1 ${TIDORA_GENERATED_DIR}/tidora.1 @ONLY)
    list(APPEND TIDORA_MAN_PAGES ${TIDORA_GENERATED_DIR}/tidora.1)
endif()
install(FILES ${TIDORA_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_PACKAGE_NAME tidora)
set(CPACK_PACKAGE_VENDOR "The Tidora developers")
set(CPACK_PACKAGE_CONTACT "The Tidora developers <tidora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "find and remove junk files with cleanup schemes")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Tidora searches the disk with cleanup schemes of name patterns and folders, shows what it "
    "found and deletes the checked results or moves them to the trash. Protection rules keep "
    "chosen files safe. tidora-cli drives the same schemes from the command line.")
set(CPACK_PACKAGE_HOMEPAGE_URL ${TIDORA_HOMEPAGE})
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_FILE_NAME
    "tidora_${PROJECT_VERSION}_${CMAKE_SYSTEM_PROCESSOR}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# The runtime dependencies, from the libraries the executables link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_STRIP_FILES ON)
include(CPack)

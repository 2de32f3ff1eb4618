# Installs the game like a Linux game: the program in bin, its content and compiled levels in
# share/<name>, a desktop entry, an icon and the licence texts; `cpack -G DEB` packs it.
include(GNUInstallDirs)

set(GAME_SHARE_DIR ${CMAKE_INSTALL_DATADIR}/${GAME_SHARE_NAME})
install(PROGRAMS $<TARGET_FILE:game> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${GAME_SHARE_NAME}
        COMPONENT game)
# `cmake --install --strip` and CPack's stripping cover install(TARGETS) only; the renamed
# program is stripped here the same way.
if(CMAKE_STRIP)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND ${CMAKE_STRIP} \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${GAME_SHARE_NAME}\")
endif()" COMPONENT game)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/content/ DESTINATION ${GAME_SHARE_DIR}/content COMPONENT game)
# The compiled levels are made by the build (the `levels` target), not kept in the sources.
install(DIRECTORY ${CMAKE_BINARY_DIR}/SerializedScenes/ DESTINATION ${GAME_SHARE_DIR}/SerializedScenes
        COMPONENT game FILES_MATCHING PATTERN "*.bytes")
install(FILES ${PROJECT_SOURCE_DIR}/packaging/bridge-game.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications RENAME ${GAME_SHARE_NAME}.desktop COMPONENT game)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/bridge-game.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${GAME_SHARE_NAME}.svg
        COMPONENT game)
set(GAME_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${GAME_SHARE_NAME})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/packaging/THIRD_PARTY.txt
        DESTINATION ${GAME_DOC_DIR} COMPONENT game)
# Debian looks for a package's licence in its doc folder's "copyright".
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${GAME_DOC_DIR} RENAME copyright COMPONENT game)

set(CPACK_PACKAGE_NAME ${GAME_SHARE_NAME})
set(CPACK_PACKAGE_VENDOR "The Bridge Game developers")
set(CPACK_PACKAGE_CONTACT "Bridge Game developers <developers@bridge-game.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Bridge building puzzle game with survivors and zombies")
set(CPACK_PACKAGE_DESCRIPTION "Build bridges from joints and links within a budget, then run the simulation in \
which the level's survivors cross while zombies and hostile humans hunt them.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${GAME_SHARE_NAME})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The shared libraries' packages come from dpkg-shlibdeps, except those the game loads at their
# first use (cmake/OnDemandLibraries.cmake); the fonts are read by path at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-dejavu-core, libsdl2-2.0-0 (>= 2.26), libsdl2-ttf-2.0-0 (>= 2.20), libsndfile1 (>= 1.2)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
include(CPack)

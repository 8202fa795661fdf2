# Run by `cmake --install` (desktop/CMakeLists.txt sets the STARDRIFT_* folders): fills in the
# application entry and the user unit with the prefix being installed to, then installs them
# (below $DESTDIR when it is set, as every other installed file).
function(stardrift_under_prefix out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()

stardrift_under_prefix(bindir "${STARDRIFT_BINDIR}")
stardrift_under_prefix(datadir "${STARDRIFT_DATADIR}")
stardrift_under_prefix(STARDRIFT_INSTALLED_DOCDIR "${STARDRIFT_DOCDIR}")
set(STARDRIFT_INSTALLED_PROGRAM "${bindir}/stardrift")

configure_file("${STARDRIFT_DESKTOP_SOURCE}/stardrift.desktop.in"
    "${STARDRIFT_DESKTOP_BINARY}/stardrift.desktop" @ONLY)
configure_file("${STARDRIFT_DESKTOP_SOURCE}/stardrift-wallpaper.service.in"
    "${STARDRIFT_DESKTOP_BINARY}/stardrift-wallpaper.service" @ONLY)
file(INSTALL DESTINATION "${datadir}/applications" TYPE FILE
    FILES "${STARDRIFT_DESKTOP_BINARY}/stardrift.desktop")
# lib/, not the multiarch library folder: systemd looks for user units in PREFIX/lib/systemd/user.
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/lib/systemd/user" TYPE FILE
    FILES "${STARDRIFT_DESKTOP_BINARY}/stardrift-wallpaper.service")

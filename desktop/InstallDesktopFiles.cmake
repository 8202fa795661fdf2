# Run by `cmake --install` (desktop/CMakeLists.txt sets the STARDRIFT_* folders): fills in the
# application entry and the user unit with the prefix being installed to, then installs them
# (below $DESTDIR when it is set, as every other installed file).
#
# Where the user unit goes, so that the user's systemd finds it: a prefix inside the installing
# user's home ($HOME itself or below it, such as PREFIX=$HOME/.local) puts it in
# PREFIX/share/systemd/user, since systemd reads a user's own units from the XDG data folder
# (~/.local/share/systemd/user) and never from ~/.local/lib; any other prefix puts it in
# PREFIX/lib/systemd/user, systemd's folder for installed packages (/usr/lib/systemd/user,
# /usr/local/lib/systemd/user). lib/, not the multiarch library folder. The prefix decides,
# never $DESTDIR: a package staged anywhere keeps the folder of the prefix it is built for.
function(stardrift_under_prefix out dir)
    if(IS_ABSOLUTE "${dir}")
        set(${out} "${dir}" PARENT_SCOPE)
    else()
        set(${out} "${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
    endif()
endfunction()

# True in out when prefix is $HOME or a folder below it. An unset HOME, or HOME=/ (a system
# account's), makes no prefix a home one.
function(stardrift_in_home out prefix)
    set(home "$ENV{HOME}")
    set(inside OFF)
    if(IS_ABSOLUTE "${home}" AND NOT home STREQUAL "/")
        cmake_path(IS_PREFIX home "${prefix}" NORMALIZE inside)
    endif()
    set(${out} ${inside} PARENT_SCOPE)
endfunction()

stardrift_under_prefix(bindir "${STARDRIFT_BINDIR}")
stardrift_under_prefix(datadir "${STARDRIFT_DATADIR}")
stardrift_under_prefix(STARDRIFT_INSTALLED_DOCDIR "${STARDRIFT_DOCDIR}")
set(STARDRIFT_INSTALLED_PROGRAM "${bindir}/stardrift")
stardrift_in_home(home_prefix "${CMAKE_INSTALL_PREFIX}")
if(home_prefix)
    set(user_unit_dir "${CMAKE_INSTALL_PREFIX}/share/systemd/user")
else()
    set(user_unit_dir "${CMAKE_INSTALL_PREFIX}/lib/systemd/user")
endif()

configure_file("${STARDRIFT_DESKTOP_SOURCE}/stardrift.desktop.in"
    "${STARDRIFT_DESKTOP_BINARY}/stardrift.desktop" @ONLY)
configure_file("${STARDRIFT_DESKTOP_SOURCE}/stardrift-wallpaper.service.in"
    "${STARDRIFT_DESKTOP_BINARY}/stardrift-wallpaper.service" @ONLY)
file(INSTALL DESTINATION "${datadir}/applications" TYPE FILE
    FILES "${STARDRIFT_DESKTOP_BINARY}/stardrift.desktop")
file(INSTALL DESTINATION "${user_unit_dir}" TYPE FILE
    FILES "${STARDRIFT_DESKTOP_BINARY}/stardrift-wallpaper.service")

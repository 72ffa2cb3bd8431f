# `cmake --install <build>` puts the Linux plug-in, vorel.clap, into a CLAP
# folder: with CMake's default prefix /usr/local, where CLAP hosts do not
# look, into ~/.clap of the user who installs it; with any other prefix into
# <prefix>/lib/clap (`--prefix /usr` gives /usr/lib/clap, for all users); into
# VOREL_CLAP_INSTALL_DIR when that is set. Nothing else is installed; --strip
# leaves out the debugging symbols.
set(VOREL_CLAP_INSTALL_DIR "" CACHE PATH
    "Folder for vorel.clap on install (empty: ~/.clap, or <prefix>/lib/clap when a prefix other than /usr/local is given)")

string(CONFIGURE [[
  if(NOT "@VOREL_CLAP_INSTALL_DIR@" STREQUAL "")
    set(vorel_clap_dir "@VOREL_CLAP_INSTALL_DIR@")
  elseif(CMAKE_INSTALL_PREFIX STREQUAL "/usr/local")
    if("$ENV{HOME}" STREQUAL "")
      message(FATAL_ERROR "HOME is not set: give a prefix (--prefix /usr) or VOREL_CLAP_INSTALL_DIR")
    endif()
    set(vorel_clap_dir "$ENV{HOME}/.clap")
  else()
    set(vorel_clap_dir "${CMAKE_INSTALL_PREFIX}/lib/clap")
  endif()
  file(INSTALL DESTINATION "${vorel_clap_dir}" TYPE MODULE FILES "$<TARGET_FILE:vorel_plugin>")
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND "@CMAKE_STRIP@" --strip-unneeded "$ENV{DESTDIR}${vorel_clap_dir}/vorel.clap"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
]] _vorel_install_plugin @ONLY)
install(CODE "${_vorel_install_plugin}")

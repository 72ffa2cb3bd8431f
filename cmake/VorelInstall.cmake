# `cmake --install <build>` puts the Linux plug-in into the plug-in folders
# hosts search: vorel.clap into a CLAP folder and the bundle Vorel.vst3 into a
# VST 3 folder. With CMake's default prefix /usr/local, where hosts do not
# look, into ~/.clap and ~/.vst3 of the user who installs it; with any other
# prefix into <prefix>/lib/clap and <prefix>/lib/vst3 (`--prefix /usr` gives
# /usr/lib/clap and /usr/lib/vst3, for all users); into VOREL_CLAP_INSTALL_DIR
# and VOREL_VST3_INSTALL_DIR when they are set. Nothing else is installed;
# --strip leaves out the debugging symbols.
set(VOREL_CLAP_INSTALL_DIR "" CACHE PATH
    "Folder for vorel.clap on install (empty: ~/.clap, or <prefix>/lib/clap when a prefix other than /usr/local is given)")
set(VOREL_VST3_INSTALL_DIR "" CACHE PATH
    "Folder for Vorel.vst3 on install (empty: ~/.vst3, or <prefix>/lib/vst3 when a prefix other than /usr/local is given)")

string(CONFIGURE [[
  # vorel_install_folder(<variable> <configured folder> <user folder under HOME> <folder under the prefix>)
  function(vorel_install_folder variable configured user system)
    if(NOT "${configured}" STREQUAL "")
      set(${variable} "${configured}" PARENT_SCOPE)
    elseif(CMAKE_INSTALL_PREFIX STREQUAL "/usr/local")
      if("$ENV{HOME}" STREQUAL "")
        message(FATAL_ERROR "HOME is not set: give a prefix (--prefix /usr) or the install folders")
      endif()
      set(${variable} "$ENV{HOME}/${user}" PARENT_SCOPE)
    else()
      set(${variable} "${CMAKE_INSTALL_PREFIX}/${system}" PARENT_SCOPE)
    endif()
  endfunction()
  # vorel_install_plugin(<folder> <built file> <installed name>)
  function(vorel_install_plugin folder file name)
    file(INSTALL DESTINATION "${folder}" TYPE MODULE FILES "${file}")
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND "@CMAKE_STRIP@" --strip-unneeded "$ENV{DESTDIR}${folder}/${name}"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()
  endfunction()

  vorel_install_folder(vorel_clap_dir "@VOREL_CLAP_INSTALL_DIR@" .clap lib/clap)
  vorel_install_plugin("${vorel_clap_dir}" "$<TARGET_FILE:vorel_plugin>" vorel.clap)
  vorel_install_folder(vorel_vst3_dir "@VOREL_VST3_INSTALL_DIR@" .vst3 lib/vst3)
  vorel_install_plugin("${vorel_vst3_dir}/Vorel.vst3/Contents/x86_64-linux" "$<TARGET_FILE:vorel_vst3_plugin>" Vorel.so)
]] _vorel_install_plugin @ONLY)
install(CODE "${_vorel_install_plugin}")

# The release archives a user installs from (cmake/release/make_archives.cmake):
# target vorel_release writes them into dist/ of the source tree, for the
# project's version; scripts/package builds it. Needs the Windows cross build.
find_program(VOREL_MINGW_STRIP x86_64-w64-mingw32-strip REQUIRED)
set(VOREL_RELEASE_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/release/make_archives.cmake)
set(VOREL_RELEASE_SETTINGS
  -DVERSION=${PROJECT_VERSION}
  -DWINDOWS_PLUGIN=${VOREL_WINDOWS_DIR}/vorel.dll
  -DWINDOWS_VST3=${VOREL_WINDOWS_DIR}/Vorel.vst3/Contents/x86_64-win/Vorel.vst3
  -DWINDOWS_STRIP=${VOREL_MINGW_STRIP}
  -DLINUX_PLUGIN=$<TARGET_FILE:vorel_plugin>
  -DLINUX_VST3=$<TARGET_FILE:vorel_vst3_plugin>
  -DLINUX_STRIP=${CMAKE_STRIP}
  -DNOTE=${PROJECT_SOURCE_DIR}/cmake/release/INSTALL.txt
  -DMANUAL=${PROJECT_SOURCE_DIR}/docs/manual.md)

add_custom_target(vorel_release
  COMMAND ${CMAKE_COMMAND} -DOUT=${PROJECT_SOURCE_DIR}/dist ${VOREL_RELEASE_SETTINGS} -P ${VOREL_RELEASE_SCRIPT}
  VERBATIM)
add_dependencies(vorel_release vorel_plugin vorel_vst3_plugin vorel_windows)

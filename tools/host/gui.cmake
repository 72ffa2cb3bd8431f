# The gui command of vorel-host: the host's window with a plug-in's editor
# embedded, its screenshots as PNG (stb_image_write from Debian's libstb-dev).
target_sources(vorel-host PRIVATE
  src/gui/gui_audio.cpp
  src/gui/gui_command.cpp
  src/gui/gui_host.cpp
  src/gui/gui_options.cpp
  src/gui/png_file.cpp)

# A cross build only searches the target's root, so it gets a copy of the
# build machine's header.
find_path(VOREL_STB_INCLUDE_DIR stb/stb_image_write.h PATHS /usr/include
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
if(CMAKE_CROSSCOMPILING)
  file(COPY ${VOREL_STB_INCLUDE_DIR}/stb/stb_image_write.h DESTINATION ${CMAKE_BINARY_DIR}/deps/stb/include/stb)
  set_source_files_properties(src/gui/png_file.cpp PROPERTIES INCLUDE_DIRECTORIES ${CMAKE_BINARY_DIR}/deps/stb/include)
endif()

if(WIN32)
  target_sources(vorel-host PRIVATE src/gui/gui_window_win32.cpp)
  target_link_libraries(vorel-host PRIVATE gdi32 user32)
else()
  find_package(X11 REQUIRED)
  target_sources(vorel-host PRIVATE src/gui/gui_window_x11.cpp)
  target_link_libraries(vorel-host PRIVATE X11::X11)
endif()

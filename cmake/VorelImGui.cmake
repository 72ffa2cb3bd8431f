# Dear ImGui, compiled from the source tree that scripts/setup unpacks from
# Debian's imgui source package (never vendored into this repository).
if(NOT EXISTS ${VOREL_IMGUI_DIR}/imgui.h)
  message(FATAL_ERROR "Dear ImGui not found in ${VOREL_IMGUI_DIR}: run scripts/setup")
endif()

add_library(vorel_imgui STATIC
  ${VOREL_IMGUI_DIR}/imgui.cpp
  ${VOREL_IMGUI_DIR}/imgui_draw.cpp
  ${VOREL_IMGUI_DIR}/imgui_tables.cpp
  ${VOREL_IMGUI_DIR}/imgui_widgets.cpp)
target_include_directories(vorel_imgui SYSTEM PUBLIC ${VOREL_IMGUI_DIR})
target_compile_definitions(vorel_imgui PUBLIC IMGUI_DISABLE_OBSOLETE_FUNCTIONS)
target_compile_options(vorel_imgui PRIVATE -w)

# The toolkit's fixed-function OpenGL renderer (OpenGL 1.1: every driver has it,
# software and remote-desktop renderers included; no loader of entry points).
add_library(vorel_imgui_opengl2 STATIC ${VOREL_IMGUI_DIR}/backends/imgui_impl_opengl2.cpp)
target_include_directories(vorel_imgui_opengl2 SYSTEM PUBLIC ${VOREL_IMGUI_DIR}/backends)
target_link_libraries(vorel_imgui_opengl2 PUBLIC vorel_imgui)
target_compile_options(vorel_imgui_opengl2 PRIVATE -w)
if(WIN32)
  target_link_libraries(vorel_imgui_opengl2 PUBLIC opengl32)
else()
  find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)
  target_link_libraries(vorel_imgui_opengl2 PUBLIC OpenGL::GL)
endif()


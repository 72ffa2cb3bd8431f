# cmake -DOUTPUT=<cpp> -DREGULAR=<ttf> -DMEDIUM=<ttf> -P embed_fonts.cmake
# Writes a C++ source that holds both font files as byte arrays.
include(${CMAKE_CURRENT_LIST_DIR}/../../../../cmake/EmbedBytes.cmake)

embed_bytes(${REGULAR} roboto_condensed_regular regular_text)
embed_bytes(${MEDIUM} roboto_condensed_medium medium_text)
file(WRITE ${OUTPUT}.tmp
  "// Generated at build time from the installed Roboto Condensed faces.\n"
  "#include <cstddef>\n\n"
  "namespace ui::embedded {\n"
  "extern const unsigned char roboto_condensed_regular_bytes[];\n"
  "extern const std::size_t roboto_condensed_regular_size;\n"
  "extern const unsigned char roboto_condensed_medium_bytes[];\n"
  "extern const std::size_t roboto_condensed_medium_size;\n"
  "${regular_text}${medium_text}"
  "}  // namespace ui::embedded\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})

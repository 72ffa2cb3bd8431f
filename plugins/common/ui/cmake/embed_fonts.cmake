# cmake -DOUTPUT=<cpp> -DREGULAR=<ttf> -DMEDIUM=<ttf> -P embed_fonts.cmake
# Writes a C++ source that holds both font files as byte arrays.
function(embed_bytes path symbol out_var)
  file(READ ${path} hex HEX)
  string(LENGTH "${hex}" hex_length)
  math(EXPR byte_count "${hex_length} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  # One line per 16 bytes keeps the file readable by tools.
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 line_pattern)
  string(REGEX REPLACE "(${line_pattern})" "\\1\n" bytes "${bytes}")
  set(${out_var}
    "alignas(4) const unsigned char ${symbol}_bytes[${byte_count}] = {\n${bytes}\n};\nconst std::size_t ${symbol}_size = ${byte_count};\n"
    PARENT_SCOPE)
endfunction()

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

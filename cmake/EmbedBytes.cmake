# embed_bytes(PATH SYMBOL OUT_VAR): sets OUT_VAR to C++ text that holds the
# file's bytes as `const unsigned char SYMBOL_bytes[N]` and its size as
# `const std::size_t SYMBOL_size`. For scripts run with cmake -P at build time.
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

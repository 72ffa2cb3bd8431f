# cmake -DOUTPUT=<cpp> -DPRESETS=<file;file;...> -P embed_presets.cmake
# Writes a C++ source that holds every factory preset file as text, each
# under its file name without the extension (its load key), in list order.
include(${CMAKE_CURRENT_LIST_DIR}/../../../cmake/EmbedBytes.cmake)
set(texts "")
set(entries "")
set(index 0)
foreach(path IN LISTS PRESETS)
  get_filename_component(key ${path} NAME_WE)
  embed_bytes(${path} text_${index} text)
  string(APPEND texts "${text}")
  string(APPEND entries
    "    {\"${key}\", {reinterpret_cast<const char*>(text_${index}_bytes), text_${index}_size}},\n")
  math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp
  "// Generated at build time from the factory preset files.\n"
  "#include <cstddef>\n\n"
  "#include \"vorel/presets/factory_presets.hpp\"\n\n"
  "namespace vorel::presets {\n"
  "namespace {\n"
  "${texts}"
  "}  // namespace\n\n"
  "extern const framework::FactoryPreset k_factory_presets[${index}];\n"
  "const framework::FactoryPreset k_factory_presets[${index}] = {\n${entries}};\n\n"
  "}  // namespace vorel::presets\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})

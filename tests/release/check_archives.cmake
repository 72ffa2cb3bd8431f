# Writes the release archives into OUT with MAKE_ARCHIVES (and its settings),
# unpacks them and checks what a user gets: exactly the two archives of the
# version, each one folder holding vorel.clap and the VST 3 bundle's binary,
# the built plug-ins byte for byte once stripped (64-bit PE DLLs in the zip,
# ELF libraries in the tarball, exporting only clap_entry and the VST 3 entry
# points), INSTALL.txt naming the version (CRLF lines in the zip), and the
# user manual as it is in the source tree.
file(REMOVE_RECURSE "${OUT}")
include("${MAKE_ARCHIVES}")

set(windows "vorel-${VERSION}-windows-x64")
set(linux "vorel-${VERSION}-linux-x86_64")
file(GLOB written RELATIVE "${OUT}" "${OUT}/*")
list(SORT written)
if(NOT written STREQUAL "${linux}.tar.gz;${windows}.zip")
  message(FATAL_ERROR "${OUT} holds [${written}] instead of the two archives")
endif()

# check_packed(<unpacked file> <built file> <strip> <export format> <tool> <exports>)
function(check_packed packed plugin strip format tool exports)
  get_filename_component(file_name "${packed}" NAME)
  set(stripped "${OUT}/stripped/${format}/${file_name}")
  vorel_stripped_copy("${plugin}" "${stripped}" "${strip}")
  file(SHA256 "${packed}" packed_hash)
  file(SHA256 "${stripped}" built_hash)
  if(NOT packed_hash STREQUAL built_hash)
    message(FATAL_ERROR "${packed} is not ${plugin}")
  endif()
  set(LIBRARY "${packed}")
  set(FORMAT ${format})
  set(TOOL ${tool})
  set(EXPORTS ${exports})
  include("${CHECK_EXPORTS}")
endfunction()

# check_archive(<folder name> <archive file> <magic bytes, hex> <built plug-in> <built VST 3 binary>
#               <VST 3 binary's place> <VST 3 exports> <strip> <export format> <tool> CRLF|LF)
function(check_archive name archive magic plugin vst3 vst3_binary vst3_exports strip format tool newlines)
  file(READ "${OUT}/${archive}" head LIMIT 4 HEX)
  if(NOT head MATCHES "^${magic}")
    message(FATAL_ERROR "${archive} does not start like its format (${head})")
  endif()
  set(unpacked "${OUT}/unpacked/${name}")
  file(ARCHIVE_EXTRACT INPUT "${OUT}/${archive}" DESTINATION "${unpacked}")
  file(GLOB_RECURSE contents LIST_DIRECTORIES true RELATIVE "${unpacked}" "${unpacked}/*")
  list(SORT contents)
  get_filename_component(vst3_folder "${vst3_binary}" DIRECTORY)
  set(expected "${name};${name}/INSTALL.txt;${name}/Vorel.vst3;${name}/Vorel.vst3/Contents;${name}/${vst3_folder};")
  string(APPEND expected "${name}/${vst3_binary};${name}/manual.md;${name}/vorel.clap")
  if(NOT contents STREQUAL expected)
    message(FATAL_ERROR "${archive} holds [${contents}]")
  endif()
  check_packed("${unpacked}/${name}/vorel.clap" "${plugin}" "${strip}" ${format} "${tool}" clap_entry)
  check_packed("${unpacked}/${name}/${vst3_binary}" "${vst3}" "${strip}" ${format} "${tool}" "${vst3_exports}")
  file(SHA256 "${unpacked}/${name}/manual.md" packed_manual)
  file(SHA256 "${MANUAL}" source_manual)
  if(NOT packed_manual STREQUAL source_manual)
    message(FATAL_ERROR "manual.md in ${archive} is not ${MANUAL}")
  endif()

  file(READ "${unpacked}/${name}/INSTALL.txt" note)
  if(NOT note MATCHES "^Vorel ${VERSION} " OR NOT note MATCHES "vorel.clap" OR NOT note MATCHES "Vorel.vst3")
    message(FATAL_ERROR "INSTALL.txt in ${archive} is not the install note of ${VERSION}:\n${note}")
  endif()
  # Line ends from the bytes: reading the note as text drops its CRs.
  file(READ "${unpacked}/${name}/INSTALL.txt" hex HEX)
  string(REGEX MATCHALL ".." bytes "${hex}")
  set(previous "")
  set(line_ends "")
  foreach(byte IN LISTS bytes)
    if(byte STREQUAL "0a")
      if(previous STREQUAL "0d")
        list(APPEND line_ends CRLF)
      else()
        list(APPEND line_ends LF)
      endif()
    endif()
    set(previous ${byte})
  endforeach()
  list(REMOVE_DUPLICATES line_ends)
  if(NOT line_ends STREQUAL newlines)
    message(FATAL_ERROR "INSTALL.txt in ${archive} does not end every line with ${newlines}")
  endif()
endfunction()

check_archive(${windows} ${windows}.zip 504b0304 "${WINDOWS_PLUGIN}" "${WINDOWS_VST3}"
              Vorel.vst3/Contents/x86_64-win/Vorel.vst3 "ExitDll;GetPluginFactory;InitDll" "${WINDOWS_STRIP}" pe
              "${OBJDUMP}" CRLF)
check_archive(${linux} ${linux}.tar.gz 1f8b "${LINUX_PLUGIN}" "${LINUX_VST3}"
              Vorel.vst3/Contents/x86_64-linux/Vorel.so "GetPluginFactory;ModuleEntry;ModuleExit" "${LINUX_STRIP}" elf
              "${NM}" LF)

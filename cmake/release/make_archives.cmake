# Writes the release archives of the plug-in into OUT, each holding one folder
# named like the archive with vorel.clap (the CLAP plug-in), the bundle
# Vorel.vst3 (the VST 3 plug-in, its binary in the bundle's folder for the
# platform), both without their debugging symbols, INSTALL.txt (the install
# note) and manual.md (the user manual, as it is in the source tree; its
# pictures and sounds are the demo report's and are not packed):
#   vorel-VERSION-windows-x64.zip       the Windows DLL, Vorel.vst3/Contents/x86_64-win/Vorel.vst3
#   vorel-VERSION-linux-x86_64.tar.gz   the Linux library, Vorel.vst3/Contents/x86_64-linux/Vorel.so
#   cmake -DOUT=<dir> -DVERSION=<x.y.z> -DWINDOWS_PLUGIN=<vorel.dll> -DWINDOWS_VST3=<the bundle's binary>
#         -DWINDOWS_STRIP=<strip for them> -DLINUX_PLUGIN=<vorel.clap> -DLINUX_VST3=<the bundle's binary>
#         -DLINUX_STRIP=<strip for them> -DNOTE=<INSTALL.txt> -DMANUAL=<manual.md> -P make_archives.cmake
foreach(setting OUT VERSION WINDOWS_PLUGIN WINDOWS_VST3 WINDOWS_STRIP LINUX_PLUGIN LINUX_VST3 LINUX_STRIP NOTE MANUAL)
  if("${${setting}}" STREQUAL "")
    message(FATAL_ERROR "${setting} is not set")
  endif()
endforeach()
foreach(input WINDOWS_PLUGIN WINDOWS_VST3 LINUX_PLUGIN LINUX_VST3 NOTE MANUAL)
  if(NOT EXISTS "${${input}}")
    message(FATAL_ERROR "no such file: ${${input}}")
  endif()
endforeach()

set(stage "${OUT}/.stage")
file(REMOVE_RECURSE "${stage}")

# vorel_stripped_copy(<plug-in file> <copy> <strip>): the plug-in without its
# debugging symbols. The time stamp strip writes into a PE file is the plug-in
# file's time, so the same plug-in always gives the same bytes.
function(vorel_stripped_copy plugin copy strip)
  get_filename_component(folder "${copy}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  file(COPY_FILE "${plugin}" "${copy}")
  file(TIMESTAMP "${plugin}" built "%s" UTC)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "SOURCE_DATE_EPOCH=${built}" "${strip}" --strip-unneeded "${copy}"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "${strip} failed on ${plugin}")
  endif()
endfunction()

# Where each platform's binary sits in the VST 3 bundle, below its folder.
set(vorel_vst3_binary_windows-x64 "Vorel.vst3/Contents/x86_64-win/Vorel.vst3")
set(vorel_vst3_binary_linux-x86_64 "Vorel.vst3/Contents/x86_64-linux/Vorel.so")

# vorel_archive(<platform> <plug-in file> <VST 3 binary> <strip> <note line endings> <archive suffix>
#               <cmake -E tar flags> <format>)
function(vorel_archive platform plugin vst3 strip newlines suffix flags format)
  set(name "vorel-${VERSION}-${platform}")
  vorel_stripped_copy("${plugin}" "${stage}/${name}/vorel.clap" "${strip}")
  vorel_stripped_copy("${vst3}" "${stage}/${name}/${vorel_vst3_binary_${platform}}" "${strip}")
  configure_file("${NOTE}" "${stage}/${name}/INSTALL.txt" @ONLY NEWLINE_STYLE ${newlines})
  file(COPY_FILE "${MANUAL}" "${stage}/${name}/manual.md")
  set(archive "${OUT}/${name}${suffix}")
  file(REMOVE "${archive}")
  execute_process(COMMAND "${CMAKE_COMMAND}" -E tar ${flags} "${archive}" --format=${format} "${name}"
                  WORKING_DIRECTORY "${stage}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "could not write ${archive}")
  endif()
  message(STATUS "wrote ${archive}")
endfunction()

vorel_archive(windows-x64 "${WINDOWS_PLUGIN}" "${WINDOWS_VST3}" "${WINDOWS_STRIP}" WIN32 .zip cf zip)
vorel_archive(linux-x86_64 "${LINUX_PLUGIN}" "${LINUX_VST3}" "${LINUX_STRIP}" UNIX .tar.gz czf gnutar)
file(REMOVE_RECURSE "${stage}")

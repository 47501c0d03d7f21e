# Embeds the file version as an ELF note (".note.velmora.version") into an executable.
# The note survives strip, LTO and --gc-sections and is read back without running the file.
function(velmora_version_note target version)
  string(REPLACE "." ";" _parts "${version}")
  list(LENGTH _parts _n)
  while(_n LESS 4)
    list(APPEND _parts 0)
    list(LENGTH _parts _n)
  endwhile()
  list(JOIN _parts "." VELMORA_NOTE_VERSION)
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/${target}_version_note.c)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version_note.c.in ${_out} @ONLY)
  target_sources(${target} PRIVATE ${_out})
endfunction()

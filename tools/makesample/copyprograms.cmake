# Copies the programs named in LIST_FILE (one path a line) into DEST, with the font alias file
# that is shipped beside them.
file(STRINGS "${LIST_FILE}" programs)
foreach(program IN LISTS programs)
  if(program)
    get_filename_component(name "${program}" NAME)
    get_filename_component(dir "${program}" DIRECTORY)
    file(COPY_FILE "${program}" "${DEST}/${name}" ONLY_IF_DIFFERENT)
    if(EXISTS "${dir}/fonts.conf")
      file(COPY_FILE "${dir}/fonts.conf" "${DEST}/fonts.conf" ONLY_IF_DIFFERENT)
    endif()
  endif()
endforeach()

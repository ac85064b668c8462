# Copies the programs named in LIST_FILE (one path a line) into DEST.
file(STRINGS "${LIST_FILE}" programs)
foreach(program IN LISTS programs)
  if(program)
    get_filename_component(name "${program}" NAME)
    file(COPY_FILE "${program}" "${DEST}/${name}" ONLY_IF_DIFFERENT)
  endif()
endforeach()

# Run at install time: writes the desktop entry with the program's full installed path in
# its Exec line. A path with a blank or another reserved character is quoted as desktop
# entries quote arguments, and its backslashes doubled as their strings are escaped.
#   TESSARY_ENTRY_TEMPLATE  the entry, with @TESSARY_EXEC@ where the program goes
#   TESSARY_ENTRY           where to write it
#   TESSARY_BINDIR          the programs' folder under the prefix
set(program "${CMAKE_INSTALL_PREFIX}/${TESSARY_BINDIR}/tessary")
if(program MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
  foreach(reserved "\\" "\"" "`" "$")
    string(REPLACE "${reserved}" "\\${reserved}" program "${program}")
  endforeach()
  string(REPLACE "\\" "\\\\" program "${program}")
  set(program "\"${program}\"")
endif()
set(TESSARY_EXEC "${program}")
configure_file("${TESSARY_ENTRY_TEMPLATE}" "${TESSARY_ENTRY}" @ONLY)

# Run at install time: writes the desktop entry (or the thumbnailer entry) with the
# program's full installed path in its Exec line, escaped as the Desktop Entry
# Specification asks: a path with a blank or another reserved character is quoted (with \
# before " ` $ and \ inside the quotes), a per cent sign is doubled so it is no field code
# (and the program started through /bin/sh, see below), and then the value is escaped as
# every string value is (\\ \t \n \r).
#   TESSARY_ENTRY_TEMPLATE  the entry, with @TESSARY_EXEC@ where the program goes (and
#                           @TESSARY_PATH@ for its path as a plain string value)
#   TESSARY_ENTRY           where to write it
#   TESSARY_BINDIR          the programs' folder under the prefix
#   TESSARY_PROGRAM         the program's file name; tessary when not given
if(NOT TESSARY_PROGRAM)
  set(TESSARY_PROGRAM tessary)
endif()
set(program "${CMAKE_INSTALL_PREFIX}/${TESSARY_BINDIR}/${TESSARY_PROGRAM}")
set(path "${program}")
string(REPLACE "\\" "\\\\" path "${path}")
string(REPLACE "\t" "\\t" path "${path}")
string(REPLACE "\n" "\\n" path "${path}")
string(REPLACE "\r" "\\r" path "${path}")
set(TESSARY_PATH "${path}")
if(program MATCHES "[ \t\n\r\"'\\\\><~|&;$*?#()`]")
  foreach(reserved "\\" "\"" "`" "$")
    string(REPLACE "${reserved}" "\\${reserved}" program "${program}")
  endforeach()
  set(program "\"${program}\"")
endif()
string(REPLACE "%" "%%" program "${program}")
# GLib looks for the program before it turns %% back into %, so a program whose path holds
# a per cent sign is never found: the shell, found at once, starts it instead.
if(program MATCHES "%")
  set(program "/bin/sh -c \"exec \\\"\\\$0\\\" \\\"\\\$@\\\"\" ${program}")
endif()
string(REPLACE "\\" "\\\\" program "${program}")
string(REPLACE "\t" "\\t" program "${program}")
string(REPLACE "\n" "\\n" program "${program}")
string(REPLACE "\r" "\\r" program "${program}")
set(TESSARY_EXEC "${program}")
configure_file("${TESSARY_ENTRY_TEMPLATE}" "${TESSARY_ENTRY}" @ONLY)

# Run by `cmake --install`: writes share/applications/orvane.desktop from
# orvane_desktop_template, its Exec naming the program where this
# installation puts it (the prefix is known only now) with the link (%u).
# Exec holds the program as one double-quoted word: ", `, $ and \ take a
# backslash and % is doubled, then the file format doubles every backslash.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(program "${prefix}/bin/orvane")
string(ASCII 1 first_control)
string(ASCII 31 last_control)
string(ASCII 127 delete)
if(program MATCHES "[${first_control}-${last_control}${delete}]")
  message(FATAL_ERROR "orvane.desktop: the program's path holds a control character: ${program}")
endif()
string(REPLACE "\\" "\\\\" quoted "${program}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
set(ORVANE_EXEC "\"${quoted}\"")
set(entry "$ENV{DESTDIR}${prefix}/share/applications/orvane.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${orvane_desktop_template}" "${entry}" @ONLY)

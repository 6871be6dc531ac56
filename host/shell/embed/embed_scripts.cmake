# Scripts kept as .js files and built into a program: each one's syntax is checked with
# Node, then embed_files bakes them into a C++ source.
find_program(TARNWICK_NODE node REQUIRED)

# Adds a custom command making `output`, which defines `std::span<const EmbeddedFile>
# function()` (a qualified name) holding the scripts named after `root`, each at "/" + its
# name. A script may be the body of a function (the code that runs it says whose).
function(tarnwick_embed_scripts output function root)
  set(listing "")
  set(inputs)
  set(checks)
  foreach(script IN LISTS ARGN)
    string(APPEND listing "${script}\n")
    list(APPEND inputs ${root}/${script})
    list(APPEND checks COMMAND ${TARNWICK_NODE} --check ${root}/${script})
  endforeach()
  set(list_file ${output}.txt)
  file(CONFIGURE OUTPUT ${list_file} CONTENT "${listing}")
  add_custom_command(
    OUTPUT ${output}
    ${checks}
    COMMAND tarnwick_embed_files ${list_file} ${root} ${output} ${function}
    DEPENDS tarnwick_embed_files ${list_file} ${inputs}
    COMMENT "Checking and embedding the scripts in ${root}"
    VERBATIM)
endfunction()

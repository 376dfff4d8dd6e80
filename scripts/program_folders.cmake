# What the checks of the tree's layout share: which program folder a path
# belongs to, and the files a folder holds itself.

# The folder of FOLDERS that PATH belongs to ("" when it is none of them).
# The longest match wins: sequencing/player before sequencing.
function(folder_of path folders out)
  set(found "")
  foreach(folder ${folders})
    string(LENGTH "${folder}/" length)
    string(SUBSTRING "${path}" 0 ${length} head)
    string(LENGTH "${found}" found_length)
    if(head STREQUAL "${folder}/" AND length GREATER found_length)
      set(found ${folder})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The files of FOLDER below SOURCE_DIR whose names end in one of the
# extensions after OUT, as paths from the top of the tree; those of a longer
# folder of FOLDERS inside it (sequencing/player inside sequencing) are left
# to that folder.
function(files_of folder folders out)
  set(globs "")
  foreach(extension ${ARGN})
    list(APPEND globs "${SOURCE_DIR}/${folder}/*.${extension}")
  endforeach()
  file(GLOB_RECURSE candidates RELATIVE "${SOURCE_DIR}" ${globs})
  set(files "")
  foreach(file ${candidates})
    folder_of("${file}" "${folders}" owner)
    if(owner STREQUAL folder)
      list(APPEND files "${file}")
    endif()
  endforeach()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

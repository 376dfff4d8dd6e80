# Checks the one naming rule for the types a header offers (a class or
# struct at the top of a header; nested types and those of a .cpp file are
# free): in the folders of the window and the show they begin with T, in
# the line, protocol and tool libraries they do not. Runs as a test:
#   cmake -DSOURCE_DIR=<tree> -P check-type-names.cmake
# ARCHITECTURE.md ("Names and seams") gives the rule and the reasons.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(with_t app control sequencing sequencing/player ui model)
set(without_t app/remote device sim remote timecode jack)

# Interfaces and the implementations named after them take no T anywhere.
set(interfaces Dialogs QtDialogs QtEventLoop PageWiring)
# The first design's names keep theirs wherever they are.
set(seams Tmainfich Tchecksum_lvx SequenceGrid TComPort TCommThread TMultiLvx7340r Tlvx7340r)

set(folders ${with_t} ${without_t})

include(${CMAKE_CURRENT_LIST_DIR}/program_folders.cmake)

set(problems "")
set(used "")
foreach(folder ${folders})
  files_of(${folder} "${folders}" headers h)
  foreach(header ${headers})
    file(STRINGS "${SOURCE_DIR}/${header}" lines REGEX "^(class|struct)[ \t]+[A-Za-z_][A-Za-z0-9_]*([ \t]+final)?[ \t]*(:|{|$)")
    foreach(line ${lines})
      string(REGEX REPLACE "^(class|struct)[ \t]+([A-Za-z_][A-Za-z0-9_]*).*" "\\2" name "${line}")
      if(name IN_LIST seams OR name IN_LIST interfaces)
        list(APPEND used ${name})
      elseif(name MATCHES "^E[A-Z]")
        # an exception: E, as EComError
      elseif(folder IN_LIST with_t AND NOT name MATCHES "^T[A-Z]")
        list(APPEND problems "${header}: ${name} is a type of ${folder}/: its name begins with T")
      elseif(folder IN_LIST without_t AND name MATCHES "^T[A-Z]")
        list(APPEND problems "${header}: ${name} is a type of ${folder}/: its name takes no T")
      endif()
    endforeach()
  endforeach()
endforeach()

# A name listed above that the tree no longer has is an error too, so the
# lists stay true.
foreach(name ${seams} ${interfaces})
  if(NOT name IN_LIST used)
    list(APPEND problems "${name} is listed but no header declares it: take it out of the list")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "type names against the rule:\n  ${text}")
endif()

# Checks the layers of the program: every quoted include "folder/..." in a
# program folder must name a folder that folder may use, and the Qt-free
# folders include no Qt header. Runs as a test:
#   cmake -DSOURCE_DIR=<tree> -P check-include-layers.cmake
# Each folder uses only itself and what lies below it: the core (device,
# then model, the emulator, the remote command layer, timecode, the player)
# knows nothing of the window, and the window's parts (ui, control,
# sequencing) never reach up into app.

cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

set(uses_device device)
set(uses_model model)
set(uses_sim sim device)
set(uses_remote remote device)
set(uses_timecode timecode model device)
set(uses_sequencing/player sequencing/player timecode sim model device)
set(uses_jack jack timecode device)
set(uses_ui ui)
set(uses_control control ui model device)
set(uses_sequencing sequencing sequencing/player timecode ui model device)
set(uses_app app sequencing control ui jack sequencing/player timecode remote sim model device)

set(folders device model sim remote timecode sequencing/player jack ui control sequencing app)
set(without_qt device model sim remote timecode sequencing/player jack)

# Files that still cross a layer until they move to where they belong, as
# "file=folder they include". One that no longer does so is an error too,
# so the list shrinks with the tree.
set(exceptions "")

include(${CMAKE_CURRENT_LIST_DIR}/program_folders.cmake)

set(problems "")
set(used_exceptions "")
foreach(folder ${folders})
  files_of(${folder} "${folders}" sources h cpp)
  foreach(source ${sources})
    file(STRINGS "${SOURCE_DIR}/${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line ${lines})
      if(line MATCHES "#[ \t]*include[ \t]*\"([^\"]*)\"")
        set(included "${CMAKE_MATCH_1}")
        folder_of("${included}" "${folders}" target)
        if(target STREQUAL "")
          list(APPEND problems "${source}: \"${included}\" is not written from the top of a program folder")
        elseif(NOT target IN_LIST uses_${folder})
          if("${source}=${target}" IN_LIST exceptions)
            list(APPEND used_exceptions "${source}=${target}")
          else()
            list(APPEND problems "${source}: ${folder} may not include ${included}")
          endif()
        endif()
      elseif(folder IN_LIST without_qt AND line MATCHES "#[ \t]*include[ \t]*<(Q[A-Za-z]*(/[^>]*)?)>")
        list(APPEND problems "${source}: ${folder} is free of Qt, yet includes <${CMAKE_MATCH_1}>")
      endif()
    endforeach()
  endforeach()
endforeach()

foreach(exception ${exceptions})
  if(NOT exception IN_LIST used_exceptions)
    list(APPEND problems "the exception ${exception} is no longer needed: take it out of the list")
  endif()
endforeach()

if(problems)
  list(JOIN problems "\n  " text)
  message(FATAL_ERROR "includes across the layers:\n  ${text}")
endif()

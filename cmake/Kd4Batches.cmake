# Batches of sources that stay as they are when a file is added or removed. A batch ends before a
# file whose name's hash says so, one name in sixteen on average: a new file changes only the batch it
# falls into (or splits it), never the batches after it, where it would bring files together whose
# helpers were never compiled side by side. (Batches of eight files taken in order moved every
# later file into another batch; a cap on a batch's size would do the same within a long one.)
#
# kd4_batches(<out> <name>...): <out> gets the batch of each name, in the names' order: the first
# name of its batch. The names are taken in the order given (the folder's, sorted).
function(kd4_batches out)
  set(_batches)
  set(_first "")
  set(_count 0)
  foreach(_name IN LISTS ARGN)
    get_filename_component(_base "${_name}" NAME)
    string(MD5 _hash "${_base}")
    string(SUBSTRING "${_hash}" 0 1 _digit)
    if(_count EQUAL 0 OR _digit STREQUAL "0")
      string(REGEX REPLACE "\\.[^.]*$" "" _first "${_base}")
      set(_count 0)
    endif()
    math(EXPR _count "${_count} + 1")
    list(APPEND _batches "${_first}")
  endforeach()
  set(${out} ${_batches} PARENT_SCOPE)
endfunction()

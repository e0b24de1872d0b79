# Batches of sources that stay as they are when a file is added or removed, and of at most
# KD4_BATCH_MOST files. A folder's sources (of one kind, see kd4_unity_keep_apart) of at most that
# many are one batch; more are split by the hash of each file's name into two classes, and a class
# of more again into two by the next bit, and so on. A file's batch thus follows from its own name
# and the number of files of its class alone: a new file changes only the batch it falls into (which
# may split in two), a removed one only the batch it leaves, never bringing together files that were
# never compiled side by side, where their helpers could meet. (Only a class that a removal takes
# back to the bound joins its two halves again, whose files shared a batch before it grew past it.)
# Batches of eight files taken in order moved every later file into another batch; batches that
# began at a file whose name's hash said so merged two batches when that file went.
#
# kd4_batches(<out> <name>...): <out> gets the batch of each name, in the names' order: the hash
# bits that set its class apart ("all" for a folder of one batch).
set(KD4_BATCH_MOST 16)

function(_kd4_batch_classes prefix bit)
  # ARGN: "<hash bits>|<index>" of each name of the class; the batch of each goes to the global
  # property _kd4_batch_<index>.
  list(LENGTH ARGN _n)
  if(_n LESS_EQUAL KD4_BATCH_MOST OR bit GREATER_EQUAL 64)
    if(prefix STREQUAL "")
      set(prefix all)
    endif()
    foreach(_item IN LISTS ARGN)
      string(REGEX REPLACE "^.*\\|" "" _i "${_item}")
      set_property(GLOBAL PROPERTY _kd4_batch_${_i} "${prefix}")
    endforeach()
    return()
  endif()
  set(_half0)
  set(_half1)
  foreach(_item IN LISTS ARGN)
    string(SUBSTRING "${_item}" ${bit} 1 _b)
    list(APPEND _half${_b} "${_item}")
  endforeach()
  math(EXPR _next "${bit} + 1")
  foreach(_b 0 1)
    if(_half${_b})
      _kd4_batch_classes("${prefix}${_b}" ${_next} ${_half${_b}})
    endif()
  endforeach()
endfunction()

# Hex digits to bits, written first as "O" and "I" (no hex digits themselves).
set(_kd4_hex 0 1 2 3 4 5 6 7 8 9 a b c d e f)
set(_kd4_hex_bits OOOO OOOI OOIO OOII OIOO OIOI OIIO OIII IOOO IOOI IOIO IOII IIOO IIOI IIIO IIII)

function(kd4_batches out)
  set(_items)
  set(_i 0)
  foreach(_name IN LISTS ARGN)
    get_filename_component(_base "${_name}" NAME)
    string(MD5 _hash "${_base}")
    # The first 16 hex digits as 64 bits.
    string(SUBSTRING "${_hash}" 0 16 _bits)
    foreach(_digit _four IN ZIP_LISTS _kd4_hex _kd4_hex_bits)
      string(REPLACE "${_digit}" "${_four}" _bits "${_bits}")
    endforeach()
    string(REPLACE "O" "0" _bits "${_bits}")
    string(REPLACE "I" "1" _bits "${_bits}")
    list(APPEND _items "${_bits}|${_i}")
    math(EXPR _i "${_i} + 1")
  endforeach()
  if(_items)
    _kd4_batch_classes("" 0 ${_items})
  endif()
  set(_batches)
  set(_i 0)
  foreach(_name IN LISTS ARGN)
    get_property(_batch GLOBAL PROPERTY _kd4_batch_${_i})
    list(APPEND _batches "${_batch}")
    math(EXPR _i "${_i} + 1")
  endforeach()
  set(${out} ${_batches} PARENT_SCOPE)
endfunction()

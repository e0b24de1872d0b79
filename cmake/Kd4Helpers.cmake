# Test sources compile lightly optimised. Their bodies are assertions around calls into the libraries,
# which keep the build's own optimisation; -O2 (or clang's -O1 with the sanitizers) more than doubled
# their compile time, which is most of the build, for no speed a test needs. GCC's -Og still inlines
# what gtest's macros expand to (its -O0 compiles slower); clang's -Og is its -O1, so clang takes -O0.
set(KD4_TEST_OPTIMIZATION $<IF:$<CXX_COMPILER_ID:GNU>,-Og,-O0>)

# Precompiled headers (KD4_PCH, CMakeLists.txt): four small owner targets build them once (plain and
# Qt, each with and without GoogleTest) and every library and test reuses one; a library of Qt
# modules other than the widgets takes none. On by default but behind a compiler launcher, where a
# warm ccache is faster than a header cache and would need sloppiness settings to cache PCH builds,
# and in a fuzz build.
set(_kd4_std_headers <algorithm> <cmath> <cstring> <filesystem> <functional> <memory> <optional>
    <string> <string_view> <vector>)
set(_kd4_qt_headers <QApplication> <QComboBox> <QDialog> <QLabel> <QLineEdit> <QPainter>
    <QPushButton> <QString> <QVBoxLayout> <QWidget>)
function(kd4_pch_owner name qt gtest)
  set(_src ${CMAKE_BINARY_DIR}/${name}.cpp)
  if(NOT EXISTS ${_src})
    file(WRITE ${_src} "// owner of a precompiled header\n")
  endif()
  add_library(${name} OBJECT ${_src})
  set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  set(_headers ${_kd4_std_headers})
  if(gtest)
    # Only tests use these, and a precompiled header is taken only under the options it was made with.
    target_compile_options(${name} PRIVATE ${KD4_TEST_OPTIMIZATION})
    target_link_libraries(${name} PRIVATE GTest::gtest)
    list(APPEND _headers <gtest/gtest.h>)
  endif()
  if(qt)
    target_link_libraries(${name} PRIVATE Qt6::Widgets)
    list(APPEND _headers ${_kd4_qt_headers})
  endif()
  target_precompile_headers(${name} PRIVATE ${_headers})
endfunction()

# kd4_use_pch(<target> <qt> <gtest>)
function(kd4_use_pch target qt gtest)
  if(NOT KD4_PCH)
    return()
  endif()
  set(_owner kd4_pch)
  if(qt)
    string(APPEND _owner _qt)
  endif()
  if(gtest)
    string(APPEND _owner _gtest)
  endif()
  if(NOT TARGET ${_owner})
    kd4_pch_owner(${_owner} "${qt}" "${gtest}")
  endif()
  target_precompile_headers(${target} REUSE_FROM ${_owner})
endfunction()

# One library per source folder (or a ";"-list of folders): every .cpp (and .qrc) in them belongs
# to it, so adding a file needs no edit here. A folder without sources yet becomes an interface
# library.
function(kd4_library name folders)
  set(_src)
  set(_hdr)
  foreach(folder IN LISTS folders)
    file(GLOB _s CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.qrc)
    file(GLOB _h CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.h)
    list(APPEND _src ${_s})
    list(APPEND _hdr ${_h})
  endforeach()
  if(_src)
    add_library(${name} STATIC ${_src} ${_hdr})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
    # Widget libraries (Qt6::Widgets or a widget library among the direct links) take the Qt header
    # set; other Qt libraries none (their flags differ); the rest the standard set.
    get_property(_widget_libs GLOBAL PROPERTY KD4_WIDGET_LIBS)
    set(_kind std)
    foreach(dep IN LISTS ARGN)
      if(dep STREQUAL "Qt6::Widgets" OR dep IN_LIST _widget_libs)
        set(_kind widgets)
        break()
      elseif(dep MATCHES "^Qt6::")
        set(_kind other)
      endif()
    endforeach()
    if(_kind STREQUAL "widgets")
      set_property(GLOBAL APPEND PROPERTY KD4_WIDGET_LIBS ${name})
      kd4_use_pch(${name} ON OFF)
    elseif(_kind STREQUAL "std")
      kd4_use_pch(${name} OFF OFF)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# Leaks inside system libraries that are not ours to mend are suppressed by the library's name.
set(KD4_SANITIZER_ENV)
if(KD4_SANITIZE)
  set(KD4_SANITIZER_ENV "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/support/lsan.supp")
endif()

# A test that hangs is ended by the watch of cmake/RunWhole.sh, which every test runs under, by
# its processes' progress (idle, neither working nor waiting for a CPU, or spinning past a bound of
# CPU time), and named there. ctest's own time-outs go by the clock
# of a shared machine, which a load past its cores stretches many times: none for the tests (0), a
# day for the listings of discovered tests, which the watch ends before.
set(KD4_WATCHED_TIMEOUT 0)
set(KD4_DISCOVERY_TIMEOUT 86400)

# One test executable per test folder, mirroring the source tree.
# kd4_test(<name> <folder> [GUI] [WINDOW] [MATRIX <gtest filter> [SANITIZED_MATRIX]] [SANITIZED_SKIP <gtest filter>]
#          [SANITIZED_SHARDS <n>] [SANITIZED_COST <s>] LIBS ...): GUI
# tests get a QApplication on the offscreen platform from tests/support/GuiTestMain.cpp; the others
# use tests/support/TestMain.cpp. Both first point HOME and the XDG folders at a temporary folder of
# the test process. WINDOW marks the tests of the programs' windows (left out where KD4_WINDOWS is
# off). The tests MATRIX names (heavy generated matrices, hostile input: slow by design) carry the
# ctest label "matrix", stay out of the shuffled whole-binary run and are left out of the sanitizer
# builds, unless SANITIZED_MATRIX asks for them there (a matrix that drives code where memory faults
# # were found). SANITIZED_SKIP names tests that run with the others in the plain build but not under
# a sanitizer: those that repeat, for every cell, project or page, a path that the tests kept there
# take through the same code, at many times the cost. SANITIZED_SHARDS splits the executable's run
# under a sanitizer (kd4_shuffled_test).
# SANITIZED_COST is about how many seconds that run takes on a loaded machine: on a fresh clone, with
# no timings of its own yet, ctest then starts the longest runs first rather than last, where one
# would run on alone.
function(kd4_test name folder)
  cmake_parse_arguments(T "GUI;WINDOW;SANITIZED_MATRIX" "MATRIX;SANITIZED_SKIP;SANITIZED_SHARDS;SANITIZED_COST" "LIBS"
                        ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp
                                   ${CMAKE_SOURCE_DIR}/tests/${folder}/*.qrc)
  if(NOT _src)
    return()
  endif()
  if((KD4_SANITIZE OR KD4_TSAN) AND T_MATRIX STREQUAL "*")
    return()  # nothing of it runs there
  endif()
  if(T_WINDOW AND NOT KD4_WINDOWS)
    return()  # see KD4_SANITIZE_WINDOWS in the top CMakeLists.txt
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_support GTest::gtest GTest::gmock)
  target_compile_options(${name} PRIVATE ${KD4_TEST_OPTIMIZATION})
  target_compile_definitions(${name} PRIVATE
      KD4_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/${folder}"
      KD4_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(T_GUI)
    target_link_libraries(${name} PRIVATE test_gui_main Qt6::Widgets Qt6::Test)
    set(_env "QT_QPA_PLATFORM=offscreen")
  else()
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF)
    target_link_libraries(${name} PRIVATE test_main)
    set(_env "LC_ALL=C.UTF-8")
  endif()
  kd4_use_pch(${name} "${T_GUI}" ON)
  list(APPEND _env ${KD4_SANITIZER_ENV})
  # Under a sanitizer each executable runs whole, its tests shuffled, in one process: starting a
  # sanitized process costs up to a CPU-second, which a thousand tests each in a process of its own
  # spent again and again. The plain build does the same but for its matrix (below).
  if(KD4_SANITIZE OR KD4_TSAN)
    if(NOT T_SANITIZED_SHARDS)
      set(T_SANITIZED_SHARDS 1)
    endif()
    if(NOT T_SANITIZED_COST)
      set(T_SANITIZED_COST 0)
    endif()
    set(_left_out)
    if(T_MATRIX AND NOT (KD4_SANITIZE AND T_SANITIZED_MATRIX))
      list(APPEND _left_out "${T_MATRIX}")
    endif()
    if(T_SANITIZED_SKIP)
      list(APPEND _left_out "${T_SANITIZED_SKIP}")
    endif()
    if(_left_out)
      list(JOIN _left_out ":" _left_out)
      kd4_shuffled_test(${name} "${_env}" "-${_left_out}" ${T_SANITIZED_SHARDS} ${T_SANITIZED_COST})
    else()
      kd4_shuffled_test(${name} "${_env}" "*" ${T_SANITIZED_SHARDS} ${T_SANITIZED_COST})
    endif()
    return()
  endif()
  # The plain build runs the tests MATRIX names each in a process of its own (they bound the work
  # and memory of a process, and are long enough that starting one is nothing beside them), and the
  # others as the sanitizer builds do: the executable whole, its tests shuffled, in one process.
  # Started alone, each of a thousand short tests spent more CPU time on its process (the loader,
  # the toolkit, the fonts, the records' pages) than on itself: the suite took twice the CPU time.
  kd4_watch_discovered(${name})
  if(T_MATRIX)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${KD4_DISCOVERY_TIMEOUT} TEST_FILTER "${T_MATRIX}"
                         PROPERTIES ENVIRONMENT "${_env}" TIMEOUT ${KD4_WATCHED_TIMEOUT} LABELS matrix)
    set(_order "-${T_MATRIX}")
  else()
    set(_order "*")
  endif()
  if(T_MATRIX STREQUAL "*")
    return()  # every test of it is one of the matrix
  endif()
  if(KD4_EACH_TEST_ALONE)
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT ${KD4_DISCOVERY_TIMEOUT} TEST_FILTER "${_order}"
                         PROPERTIES ENVIRONMENT "${_env}" TIMEOUT ${KD4_WATCHED_TIMEOUT})
  else()
    kd4_shuffled_test(${name} "${_env}" "${_order}")
  endif()
endfunction()

# A test that needs what an earlier one left (or is spoilt by it) fails in some order of the
# shuffled whole-binary runs: KD4_SHUFFLE_SEED 0 takes a new order every run (gtest prints the
# seed); set it to replay one. KD4_EACH_TEST_ALONE runs each test of the plain build in a process of
# its own instead, the way to tell such a test apart.
option(KD4_EACH_TEST_ALONE "Plain build: run each test in a process of its own rather than each executable whole" OFF)
set(KD4_SHUFFLE_SEED 0 CACHE STRING "seed of the shuffled whole-binary test runs (0: a new one each run)")
# A whole run that ends before its summary (a crash, a sanitizer's report, a hang in a test or
# outside one) runs the tests it did not reach again without the one it ended in, and names them
# (cmake/RunWhole.sh): a bash, a tail and a watcher beside each run, and a listing of its tests
# only after such an end.
set(KD4_RUN_WHOLE bash ${CMAKE_CURRENT_LIST_DIR}/RunWhole.sh)
# The executables whose tests ctest runs one at a time (and lists first) run under the same watch.
function(kd4_watch_discovered target)
  set_target_properties(${target} PROPERTIES CROSSCOMPILING_EMULATOR "${KD4_RUN_WHOLE};-")
endfunction()
# An executable whose whole run would outlast the rest of a loaded sanitizer suite runs in `shards`
# processes (GoogleTest's sharding), each its share of the tests shuffled, so that the runs end together.
function(kd4_shuffled_test name env filter)
  set(shards 1)
  set(cost 0)
  if(ARGC GREATER 3)
    set(shards ${ARGV3})
  endif()
  if(ARGC GREATER 4)
    math(EXPR cost "${ARGV4} / ${shards}")
  endif()
  if(shards EQUAL 1)
    add_test(NAME ${name}.shuffled COMMAND ${KD4_RUN_WHOLE} ${CMAKE_CURRENT_BINARY_DIR}/${name}.shuffled.log
             $<TARGET_FILE:${name}> --gtest_shuffle --gtest_random_seed=${KD4_SHUFFLE_SEED} --gtest_filter=${filter})
    set_tests_properties(${name}.shuffled PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${KD4_WATCHED_TIMEOUT} LABELS shuffled COST ${cost})
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(i RANGE ${last})
    add_test(NAME ${name}.shuffled.${i} COMMAND ${KD4_RUN_WHOLE} ${CMAKE_CURRENT_BINARY_DIR}/${name}.shuffled.${i}.log
             $<TARGET_FILE:${name}> --gtest_shuffle --gtest_random_seed=${KD4_SHUFFLE_SEED} --gtest_filter=${filter})
    set_tests_properties(${name}.shuffled.${i} PROPERTIES
                         ENVIRONMENT "${env};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i}" TIMEOUT ${KD4_WATCHED_TIMEOUT} LABELS shuffled
                         COST ${cost})
  endforeach()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/Kd4Batches.cmake)

# Batches (unity sources) that stay as they are when files are added (cmake/Kd4Batches.cmake). A
# file that opens a namespace at file scope (`using namespace x;`) is batched only with files that
# open the same ones: elsewhere the directive would reach the files after it and could change what
# their names mean. A macro a source defines and leaves defined is an error. (Read when CMake runs.)
function(kd4_unity_keep_apart t)
  get_target_property(_unity ${t} UNITY_BUILD)
  get_target_property(_srcs ${t} SOURCES)
  get_target_property(_tdir ${t} SOURCE_DIR)
  set(_keys)
  foreach(src IN LISTS _srcs)
    if(NOT src MATCHES "\\.cpp$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${src})
      set(src ${_tdir}/${src})
    endif()
    if(NOT EXISTS ${src})
      continue()
    endif()
    # In a batch the sources after this one would see its macros: each is undefined where its use
    # ends.
    file(STRINGS ${src} _macros REGEX "^[ \t]*#[ \t]*(define|undef)[ \t]+[A-Za-z_]")
    set(_open)
    foreach(_line IN LISTS _macros)
      string(REGEX MATCH "^[ \t]*#[ \t]*(define|undef)[ \t]+([A-Za-z_][A-Za-z0-9_]*)" _m "${_line}")
      if(CMAKE_MATCH_1 STREQUAL "define")
        list(APPEND _open ${CMAKE_MATCH_2})
      else()
        list(REMOVE_ITEM _open ${CMAKE_MATCH_2})
      endif()
    endforeach()
    if(_open)
      message(SEND_ERROR "${src} leaves ${_open} defined for the sources batched after it: #undef where its use ends")
    endif()
    if(NOT _unity)
      continue()
    endif()
    file(STRINGS ${src} _using REGEX "^using namespace ")
    list(FILTER _using EXCLUDE REGEX "^using namespace std::")
    list(TRANSFORM _using REPLACE "^using namespace ([A-Za-z0-9_:]+).*" "\\1")
    list(REMOVE_ITEM _using "")  # the directive's ";" ends a list item
    list(SORT _using)
    list(REMOVE_DUPLICATES _using)
    if(_using)
      string(REPLACE ";" "+" _key "using-${_using}")
      string(REPLACE "::" "-" _key "${_key}")
    else()
      set(_key batch)
    endif()
    if(NOT _key IN_LIST _keys)
      list(APPEND _keys ${_key})
      set(_files_${_key})
    endif()
    list(APPEND _files_${_key} ${src})
  endforeach()
  if(NOT _unity)
    return()
  endif()
  foreach(_key IN LISTS _keys)
    kd4_batches(_batches ${_files_${_key}})
    foreach(src _batch IN ZIP_LISTS _files_${_key} _batches)
      set_source_files_properties(${src} TARGET_DIRECTORY ${t} PROPERTIES UNITY_GROUP "${_key}.${_batch}")
    endforeach()
  endforeach()
  set_target_properties(${t} PROPERTIES UNITY_BUILD_MODE GROUP)
endfunction()

# Qt's meta-object compiler runs only for targets with a class that needs it: for the others it
# scanned every source and compiled an empty file, each time. (Read when CMake runs: a class
# given Q_OBJECT in a target that had none needs CMake to run again.)
function(kd4_moc_where_needed t)
  get_target_property(_moc ${t} AUTOMOC)
  if(NOT _moc)
    return()
  endif()
  get_target_property(_srcs ${t} SOURCES)
  get_target_property(_tdir ${t} SOURCE_DIR)
  # What the meta-object compiler itself reads: the sources and the headers of their names.
  set(_files)
  foreach(src IN LISTS _srcs)
    if(src MATCHES "^\\$<" OR NOT src MATCHES "\\.(cpp|h)$")
      continue()  # objects of another target, resources
    endif()
    if(NOT IS_ABSOLUTE ${src})
      set(src ${_tdir}/${src})
    endif()
    string(REGEX REPLACE "\\.cpp$" ".h" _header ${src})
    list(APPEND _files ${src} ${_header})
  endforeach()
  list(REMOVE_DUPLICATES _files)
  set(_needed OFF)
  foreach(f IN LISTS _files)
    if(EXISTS ${f})
      file(STRINGS ${f} _meta REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
      if(_meta)
        set(_needed ON)
        break()
      endif()
    endif()
  endforeach()
  if(NOT _needed)
    set_target_properties(${t} PROPERTIES AUTOMOC OFF)
  endif()
endfunction()

# Every target of the tree under dir, once all are defined.
function(kd4_finish_targets dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS _targets)
    get_target_property(_type ${t} TYPE)
    if(NOT _type STREQUAL "INTERFACE_LIBRARY" AND NOT _type STREQUAL "UTILITY")
      kd4_unity_keep_apart(${t})
      kd4_moc_where_needed(${t})
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(d IN LISTS _subdirs)
    kd4_finish_targets(${d})
  endforeach()
endfunction()

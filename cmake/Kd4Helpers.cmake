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
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARGN})
  endif()
endfunction()

# One test executable per test folder, mirroring the source tree.
# kd4_test(<name> <folder> [GUI] LIBS ...): GUI tests get a QApplication on the offscreen
# platform from tests/support/GuiTestMain.cpp; the others use tests/support/TestMain.cpp. Both
# first point HOME and the XDG folders at a temporary folder of the test process.
function(kd4_test name folder)
  cmake_parse_arguments(T "GUI" "" "LIBS" ${ARGN})
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp
                                   ${CMAKE_SOURCE_DIR}/tests/${folder}/*.qrc)
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  target_link_libraries(${name} PRIVATE ${T_LIBS} test_support GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
      KD4_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/${folder}"
      KD4_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  if(T_GUI)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/GuiTestMain.cpp)
    target_link_libraries(${name} PRIVATE Qt6::Widgets Qt6::Test)
    set(_env "QT_QPA_PLATFORM=offscreen")
  else()
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF)
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/TestMain.cpp)
    set(_env "LC_ALL=C.UTF-8")
  endif()
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "${_env}" TIMEOUT 300)
endfunction()

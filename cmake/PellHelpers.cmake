# Build helpers shared by every folder of the project.

# Adds every folder below PARENT (PARENT itself included) that holds a CMakeLists.txt,
# sorted, so a new subsystem folder needs no edit of a shared list. No CMakeLists.txt
# adds sub-folders of its own.
function(pell_add_subdirectories parent)
  set(root ${CMAKE_SOURCE_DIR}/${parent})
  if(NOT IS_DIRECTORY ${root})
    return()
  endif()
  file(GLOB_RECURSE lists RELATIVE ${CMAKE_SOURCE_DIR} CONFIGURE_DEPENDS ${root}/CMakeLists.txt ${root}/*/CMakeLists.txt)
  set(dirs "")
  foreach(l ${lists})
    get_filename_component(dir ${l} DIRECTORY)
    list(APPEND dirs ${dir})
  endforeach()
  list(SORT dirs)
  foreach(dir ${dirs})
    add_subdirectory(${CMAKE_SOURCE_DIR}/${dir} ${CMAKE_BINARY_DIR}/${dir})
  endforeach()
endfunction()

# pell_library(NAME SOURCES … [LIBS …]): one static library per subsystem folder.
function(pell_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  if(A_LIBS)
    target_link_libraries(${name} PUBLIC ${A_LIBS})
  endif()
endfunction()

# pell_soname(VAR LIBRARY): the name under which the loader finds LIBRARY (a path to
# its development link, libfoo.so), for a program that opens the library itself at run
# time: libfoo.so.N.
function(pell_soname var library)
  get_filename_component(real ${library} REALPATH)
  get_filename_component(file ${real} NAME)
  string(REGEX REPLACE "(\\.so\\.[0-9]+).*$" "\\1" soname ${file})
  set(${var} ${soname} PARENT_SCOPE)
endfunction()

# pell_test(NAME SOURCES … [LIBS …]): a GoogleTest program registered with CTest.
# Test programs live in build/tests so they never mix with the installation folder.
function(pell_test name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    PELL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" PELL_INSTALL_DIR="${PELL_INSTALL_DIR}")
  # One OpenMP thread: Tesseract would otherwise start a team per core in every test
  # process that reads characters, and parallel test runs would choke the machine.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ENVIRONMENT_MODIFICATION "OMP_THREAD_LIMIT=set:1"
    # A test that hangs fails after five minutes instead of stalling the whole run.
    TIMEOUT 300)
endfunction()

# Copies the shipped data files into the installation folder. A file is copied when
# the shipped one is newer, so files the programs rewrite in the installation folder
# (cfg/captureMode.xml, for one) survive a rebuild until their shipped version changes.
function(pell_copy_data from to)
  file(GLOB_RECURSE files RELATIVE ${from} CONFIGURE_DEPENDS ${from}/*)
  set(outputs "")
  foreach(f ${files})
    add_custom_command(OUTPUT ${to}/${f}
      COMMAND ${CMAKE_COMMAND} -E copy ${from}/${f} ${to}/${f}
      DEPENDS ${from}/${f}
      COMMENT "Installing ${f}")
    list(APPEND outputs ${to}/${f})
  endforeach()
  add_custom_target(pell_data ALL DEPENDS ${outputs})
endfunction()

# OpenCV core and imgproc as the imported target pell::opencv.
include(PellOpenCV)

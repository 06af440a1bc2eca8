# velko_library(<target> [SOURCES <files...> | EXCLUDE <files...>] [DEPS <targets...>])
# A static library made of every .cpp in the calling folder (new files are
# picked up on the next build), or of the SOURCES named, or of all but those
# EXCLUDE names (a folder split into a small library and the rest). Includes
# resolve from the project root: #include "platform/rtl/variant.h".
function(velko_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES;EXCLUDE" ${ARGN})
  if(ARG_SOURCES)
    list(TRANSFORM ARG_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/ OUTPUT_VARIABLE srcs)
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    foreach(excluded IN LISTS ARG_EXCLUDE)
      list(REMOVE_ITEM srcs ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
    endforeach()
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# velko_test(<area> [PER_CASE] DEPS <targets...>)
# One GoogleTest program per test folder, built from every .cpp in it and
# registered with CTest one test per suite (one per case with PER_CASE). Every test links the shared test
# support (tests/support) and finds its own data through VELKO_TEST_DATA.
function(velko_test name)
  cmake_parse_arguments(ARG "PER_CASE" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(test_${name} ${srcs})
  target_link_libraries(test_${name} PRIVATE velko_test_support ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(test_${name} PRIVATE VELKO_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
  if(ARG_PER_CASE)
    # Programs whose cases each start other processes run one case per test,
    # so that CTest can spread them over the cores.
    include(GoogleTest)
    gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    return()
  endif()
  # The suites are listed once the program is built (cmake/gtest_suites.cmake);
  # until then CTest reports the program as not built.
  set(suites ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_suites.cmake)
  add_custom_command(TARGET test_${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:test_${name}> -D TEST_PREFIX=${name}
            -D WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR} -D CTEST_FILE=${suites}
            -P ${PROJECT_SOURCE_DIR}/cmake/gtest_suites.cmake
    BYPRODUCTS ${suites} VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/test_${name}_include.cmake)
  file(WRITE ${include_file}
    "if(EXISTS [==[${suites}]==])\n  include([==[${suites}]==])\n"
    "else()\n  add_test(test_${name}_NOT_BUILT test_${name}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# velko_targets_below(<dir> <out>)
# The libraries and programs defined in <dir> and the folders below it
# (interface libraries and custom targets left out), for the functions that
# set something on each of them.
function(velko_targets_below dir out)
  set(found "")
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    velko_targets_below(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# velko_check_layering(<dir>)
# Every library and program below <dir> has its includes checked by
# scripts/check-layering before any of its files compiles: an include that
# runs up or sideways between the layers fails that target's build. The
# includes resolve from the project root, so no include path could refuse one;
# the check reads the folders each folder may include from the script's table,
# the one CI runs over the whole tree. A target's check runs again when one of
# its sources or headers changes.
function(velko_check_layering dir)
  velko_targets_below(${dir} targets)
  foreach(target IN LISTS targets)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(files "")
    set(folders "")
    foreach(source IN LISTS sources)
      if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|h)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
      list(APPEND files ${source})
      cmake_path(GET source PARENT_PATH folder)
      list(APPEND folders ${folder})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    foreach(folder IN LISTS folders)
      file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
      list(APPEND files ${headers})
    endforeach()
    if(NOT files)
      continue()
    endif()
    # The files go in a list of their own, so that a failing check shows its
    # findings rather than a command line of every file.
    set(stamp ${CMAKE_BINARY_DIR}/layering/${target}.stamp)
    set(listing ${CMAKE_BINARY_DIR}/layering/${target}.files)
    list(JOIN files "\n" lines)
    file(GENERATE OUTPUT ${listing} CONTENT "${lines}\n")
    add_custom_command(OUTPUT ${stamp}
      COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-layering @${listing}
      COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
      DEPENDS ${files} ${listing} ${PROJECT_SOURCE_DIR}/scripts/check-layering
      COMMENT "Checking the includes of ${target} against the layers" VERBATIM)
    add_custom_target(${target}_layering DEPENDS ${stamp})
    add_dependencies(${target} ${target}_layering)
  endforeach()
endfunction()

# How the build says the layering. Every file includes headers by their path
# from the repository's root ("lib/forms/Form.h"), but the root itself is on
# no include path: each folder that others may use has a public include folder
# of its own in the build tree, holding only that folder (as a link), and a
# target reaches a folder's headers only by linking a library of it. So
# lib/forms builds without lib/dde or lib/remote in reach, lib/dde without
# lib/remote, and a wrong include fails the build.
#
#   dravelin_library(name sources...)  a static library of the current folder,
#       exposing that folder.
#   dravelin_include_folder(target PUBLIC|PRIVATE|INTERFACE [folder])
#       `folder` (default: the current one) reachable from `target`.
#   dravelin_test(name sources... LINKS libraries... [OWN_PROCESS suites...])
#       one GoogleTest executable, linked with the libraries it tests and
#       nothing else. Under Wine, each suite named after OWN_PROCESS runs in a
#       process of its own, after which nothing else in that process could run.
#   dravelin_every_test_declared()  fails when a *Test.cpp of the current folder
#       has no dravelin_test.
#
# `scripts/layers` prints the include graph that results.

function(dravelin_include_folder target scope)
    if(ARGC GREATER 2)
        set(folder ${ARGV2})
    else()
        file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    string(MAKE_C_IDENTIFIER ${folder} id)
    set(root ${PROJECT_BINARY_DIR}/include/${id})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    if(NOT IS_SYMLINK ${root}/${folder})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
endfunction()

function(dravelin_library name)
    add_library(${name} STATIC ${ARGN})
    dravelin_include_folder(${name} PUBLIC)
endfunction()

# Paths the Windows tests need, as a Windows program under Wine sees them (Z:\...).
function(dravelin_wine_path out unixPath)
    string(REPLACE "/" "\\\\" p "${unixPath}")
    set(${out} "Z:${p}" PARENT_SCOPE)
endfunction()

# Host tests are discovered case by case (fast, parallel); under Wine each
# executable is one CTest test, since every process start costs Wine time.
function(dravelin_test name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINKS;OWN_PROCESS")
    if(NOT arg_LINKS)
        message(FATAL_ERROR "${name}: say with LINKS which libraries the test uses")
    endif()
    add_executable(${name} ${arg_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE GTest::gtest_main ${arg_LINKS})
    if(WIN32)
        if(arg_OWN_PROCESS)
            list(JOIN arg_OWN_PROCESS ".*:" others)
            add_test(NAME ${name} COMMAND ${name} --gtest_filter=-${others}.*)
        else()
            add_test(NAME ${name} COMMAND ${name})
        endif()
        set_tests_properties(${name} PROPERTIES TIMEOUT 300)
        foreach(suite ${arg_OWN_PROCESS})
            add_test(NAME ${name}.${suite} COMMAND ${name} --gtest_filter=${suite}.*)
            set_tests_properties(${name}.${suite} PROPERTIES TIMEOUT 300)
        endforeach()
    else()
        include(GoogleTest)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
    endif()
endfunction()

function(dravelin_every_test_declared)
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
    foreach(src ${tests})
        get_filename_component(name ${src} NAME_WE)
        if(NOT TARGET ${name})
            message(FATAL_ERROR "${src}: declare it with dravelin_test(${name} ... LINKS ...)")
        endif()
    endforeach()
endfunction()

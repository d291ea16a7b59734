# Small helpers so that each folder declares its targets in one line and the
# test folders pick them up without editing a shared list.
#
#   dravelin_portable_library(name sources...)  builds in both trees, no windows.h;
#                                                linked into every test
#   dravelin_win_library(name sources...)        cross tree only; linked into every
#                                                Windows test
#   dravelin_test(name sources...)               one GoogleTest executable

add_library(dravelin_portable INTERFACE)
add_library(dravelin_win INTERFACE)

function(dravelin_portable_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(dravelin_portable INTERFACE ${name})
endfunction()

function(dravelin_win_library name)
    add_library(${name} STATIC ${ARGN})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(dravelin_win INTERFACE ${name})
endfunction()

# Paths the Windows tests need, as a Windows program under Wine sees them (Z:\...).
function(dravelin_wine_path out unixPath)
    string(REPLACE "/" "\\\\" p "${unixPath}")
    set(${out} "Z:${p}" PARENT_SCOPE)
endfunction()

# Host tests are discovered case by case (fast, parallel); under Wine each
# executable is one CTest test, since every process start costs Wine time.
function(dravelin_test name)
    add_executable(${name} ${ARGN})
    target_link_libraries(${name} PRIVATE GTest::gtest_main dravelin_portable)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
    if(WIN32)
        target_link_libraries(${name} PRIVATE dravelin_win)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES TIMEOUT 300)
    else()
        include(GoogleTest)
        gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
    endif()
endfunction()

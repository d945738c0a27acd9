# vpk_library(name SOURCES a.cpp ... DEPS lib ...)
# A static library whose headers are included from the source root ("platform/fs.h").
function(vpk_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    if(ARG_DEPS)
        target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    endif()
endfunction()

# vpk_test(name SOURCES a_test.cpp ... DEPS lib ...)
# One GoogleTest binary; its cases are registered with CTest one by one.
function(vpk_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    # A missing source stops the configuration: a test must never drop out unnoticed.
    foreach(source ${ARG_SOURCES})
        if(NOT IS_ABSOLUTE ${source})
            set(source ${CMAKE_CURRENT_SOURCE_DIR}/${source})
        endif()
        if(NOT EXISTS ${source})
            message(FATAL_ERROR "test ${name}: source ${source} is missing")
        endif()
    endforeach()
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_DEPS} vpk_testsupport GTest::gtest GTest::gtest_main)
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    # Parameterized cases are named by their name generators alone, the same in every build.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_PREFIX "${name}." NO_PRETTY_VALUES
        PROPERTIES ENVIRONMENT "VPK_BIN_DIR=${CMAKE_BINARY_DIR}/bin")
    # The source tree, for tests that read shipped files.
    target_compile_definitions(${name} PRIVATE VPK_SOURCE_TREE="${PROJECT_SOURCE_DIR}")
    set_property(GLOBAL APPEND PROPERTY VPK_TEST_BINARIES "$<TARGET_FILE:${name}>")
endfunction()

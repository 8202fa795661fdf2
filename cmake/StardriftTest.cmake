# stardrift_add_test(NAME SOURCES ... LIBS ...): one GoogleTest executable, its cases
# registered with CTest one by one.
find_package(GTest REQUIRED)
include(GoogleTest)

function(stardrift_add_test name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest_main)
    target_include_directories(${name} PRIVATE ${STARDRIFT_ROOT})
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "STARDRIFT_TEST_DATA=${CMAKE_CURRENT_SOURCE_DIR}/data")
endfunction()

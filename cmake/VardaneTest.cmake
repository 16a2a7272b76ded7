# vardane_add_test(<binary> SOURCES ... LIBS ... [SHARDS n] [COST c] [STACK_USE_AFTER_RETURN]): one GoogleTest binary,
# registered with CTest as n tests <binary>.0 .. <binary>.<n-1>, each running its share of the cases in one process
# (GoogleTest's own sharding). A process per case would spend most of the run loading the sanitized libraries; a few
# processes per binary keep the cores busy to the end of the run. Every case gets its own user folders
# (tests/support/TestMain). CTest starts the shards of a binary with a higher COST first, so that the longest ones do
# not end the run alone. Each shard writes its cases' results to tests/results/<binary>.<i>.xml, which
# scripts/run-tests.sh counts. Tests run headless: no display, no sound card. With STACK_USE_AFTER_RETURN the address
# sanitizer also reports the use of a function's locals after it returned (a reference kept past its frame, which an
# unsanitized build turns into a smashed stack); it costs a tenth to a third more processor time, so only binaries
# that ask for it have it.
set(VARDANE_TEST_SHARDS 2 CACHE STRING "Processes each test binary's cases are shared out to, unless it names its own")
set(VARDANE_TEST_RESULTS ${CMAKE_BINARY_DIR}/tests/results)

function(vardane_add_test name)
    cmake_parse_arguments(ARG "STACK_USE_AFTER_RETURN" "SHARDS;COST" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_SHARDS)
        set(ARG_SHARDS ${VARDANE_TEST_SHARDS})
    endif()
    add_executable(${name} ${ARG_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest TestMain)
    math(EXPR last "${ARG_SHARDS} - 1")
    foreach(shard RANGE ${last})
        add_test(NAME ${name}.${shard} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
        set_tests_properties(${name}.${shard} PROPERTIES
            LABELS gtest
            ENVIRONMENT "ALSOFT_DRIVERS=null;SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;VARDANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${shard};GTEST_OUTPUT=xml:${VARDANE_TEST_RESULTS}/${name}.${shard}.xml")
        if(ARG_COST)
            set_tests_properties(${name}.${shard} PROPERTIES COST ${ARG_COST})
        endif()
        if(ARG_STACK_USE_AFTER_RETURN)
            set_property(TEST ${name}.${shard} APPEND PROPERTY ENVIRONMENT "ASAN_OPTIONS=detect_stack_use_after_return=1")
        endif()
    endforeach()
endfunction()

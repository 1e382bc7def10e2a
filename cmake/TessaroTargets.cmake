# Helpers that keep the per-folder CMakeLists short.

# tessaro_engine_sources(file...): adds engine sources of the calling folder.
function(tessaro_engine_sources)
  list(TRANSFORM ARGN PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
  target_sources(tessaro_engine PRIVATE ${ARGN})
endfunction()

# tessaro_ui_sources(file...): adds dialog sources (Qt) of the calling folder to the GUI library.
function(tessaro_ui_sources)
  list(TRANSFORM ARGN PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
  target_sources(tessaro_ui PRIVATE ${ARGN})
endfunction()

# tessaro_add_test(name source... [LIBS lib...]): a GoogleTest program registered with CTest.
function(tessaro_add_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE tessaro_engine tessaro_testsupport GTest::gtest_main GTest::gmock ${T_LIBS})
  # Parameters are named by their index: printed values make unreadable test names.
  gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

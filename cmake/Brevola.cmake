# The folder of these helpers; tests run scripts from it.
set(BREVOLA_CMAKE_DIR ${CMAKE_CURRENT_LIST_DIR})

# brevola_warnings(target): our own code builds without warnings.
function(brevola_warnings target)
  target_compile_options(${target} PRIVATE ${BREVOLA_WARNINGS})
endfunction()

# brevola_test(name SOURCES ... LIBS ... [SCREEN file] [TEST_PREFIX prefix] [WIDGET_FREE]): one
# GoogleTest program; every test runs headless, with the build's bin/ as the program's folder unless
# the test says otherwise. SCREEN names a screen description of the offscreen platform (its size),
# else it has its default screen. TEST_PREFIX goes before the name of each of its tests in CTest.
# WIDGET_FREE: the program runs on a QCoreApplication, and a test fails when it links Qt Widgets.
# Otherwise its main() is BREVOLA_TEST_MAIN where the calling folder sets it, else brevola_testmain.
function(brevola_test name)
  cmake_parse_arguments(T "WIDGET_FREE" "SCREEN;TEST_PREFIX" "SOURCES;LIBS" ${ARGN})
  set(platform "offscreen")
  if(T_SCREEN)
    set(platform "offscreen:configfile=${T_SCREEN}")
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  brevola_warnings(${name})
  # The tests' own code is built unoptimised: it compiles in half the time, and the code under
  # test comes optimised from its libraries.
  target_compile_options(${name} PRIVATE -O0)
  if(T_WIDGET_FREE)
    target_link_libraries(${name} PRIVATE ${T_LIBS} brevola_testmain_core GTest::gtest GTest::gmock)
    add_test(NAME ${T_TEST_PREFIX}${name}.LinksNoQtWidgets
      COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${name}> -P ${BREVOLA_CMAKE_DIR}/LinksNoWidgets.cmake)
  else()
    set(main brevola_testmain)
    if(BREVOLA_TEST_MAIN)
      set(main ${BREVOLA_TEST_MAIN})
    endif()
    target_link_libraries(${name} PRIVATE ${T_LIBS} ${main} GTest::gtest GTest::gmock)
  endif()
  target_compile_definitions(${name} PRIVATE
    BREVOLA_TEST_BIN_DIR="${BREVOLA_BIN_DIR}"
    BREVOLA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name}
    TEST_PREFIX "${T_TEST_PREFIX}"
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=${platform};BREVOLA_BIN_DIR=${BREVOLA_BIN_DIR}")
endfunction()

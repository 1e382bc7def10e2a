# Layers: one static library per folder, each seeing only the folders it links.
#
# Every library compiles against an include view of its own: a folder in the build tree holding links
# to its own source folder and to the folders of the libraries it links, directly or through others.
# A header of any other folder is simply not there, so including a layer above is a build error. A
# library sees only libraries defined before it (the top CMakeLists.txt adds the folders bottom up),
# so two folders can never include each other, directly or through a third.

set(TESSARO_LAYER_VIEWS "${PROJECT_BINARY_DIR}/layers")

# The folders a library may include: its own and those of everything it links.
function(_tessaro_visible_folders out folder)
  set(folders ${folder})
  foreach(dep ${ARGN})
    if(TARGET ${dep})
      get_target_property(dep_folders ${dep} TESSARO_FOLDERS)
      if(dep_folders)
        list(APPEND folders ${dep_folders})
      endif()
    endif()
  endforeach()
  list(REMOVE_DUPLICATES folders)
  set(${out} ${folders} PARENT_SCOPE)
endfunction()

# Builds the view of `name`: view/<folder> links to the source folder. A folder with a ui/ folder of
# dialogs is linked file by file, leaving ui/ out unless it is visible too (an engine library must not
# see its dialogs); the glob is re-checked at every build, so a new header shows up without a manual
# reconfigure.
function(_tessaro_make_view name)
  set(view "${TESSARO_LAYER_VIEWS}/${name}")
  file(REMOVE_RECURSE "${view}")
  file(MAKE_DIRECTORY "${view}")
  foreach(folder ${ARGN})
    set(source "${PROJECT_SOURCE_DIR}/${folder}")
    get_filename_component(parent "${view}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(NOT IS_DIRECTORY "${source}/ui")
      file(CREATE_LINK "${source}" "${view}/${folder}" SYMBOLIC)
      continue()
    endif()
    file(MAKE_DIRECTORY "${view}/${folder}")
    file(GLOB entries CONFIGURE_DEPENDS RELATIVE "${source}" "${source}/*")
    foreach(entry ${entries})
      if(entry STREQUAL "ui")
        continue()
      endif()
      file(CREATE_LINK "${source}/${entry}" "${view}/${folder}/${entry}" SYMBOLIC)
    endforeach()
    if("${folder}/ui" IN_LIST ARGN)
      file(CREATE_LINK "${source}/ui" "${view}/${folder}/ui" SYMBOLIC)
    endif()
  endforeach()
  set(TESSARO_VIEW "${view}" PARENT_SCOPE)
endfunction()

# tessaro_library(name FOLDER folder [QT] SOURCES source... [LINKS lib...] [EXTERNAL lib...])
# LINKS are project libraries (their folders become visible), EXTERNAL are system libraries.
function(tessaro_library name)
  cmake_parse_arguments(L "QT" "FOLDER" "SOURCES;LINKS;EXTERNAL" ${ARGN})
  list(TRANSFORM L_SOURCES PREPEND "${CMAKE_CURRENT_SOURCE_DIR}/")
  add_library(${name} STATIC ${L_SOURCES})
  target_link_libraries(${name} PUBLIC ${L_LINKS} ${L_EXTERNAL})
  _tessaro_visible_folders(folders ${L_FOLDER} ${L_LINKS})
  set_target_properties(${name} PROPERTIES TESSARO_FOLDERS "${folders}")
  _tessaro_make_view(${name} ${folders})
  target_include_directories(${name} PRIVATE "${TESSARO_VIEW}")
  set_property(GLOBAL APPEND PROPERTY TESSARO_LAYER_LIBRARIES ${name})
  if(L_QT)
    target_link_libraries(${name} PUBLIC Qt6::Widgets)
    # moc needs no part of the engine built first.
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON AUTOGEN_ORIGIN_DEPENDS OFF)
  endif()
endfunction()

# tessaro_add_test(name source... [LIBS lib...]): a GoogleTest program registered with CTest. Tests
# sit above every layer and see the whole tree.
function(tessaro_add_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE tessaro_engine tessaro_testsupport GTest::gtest_main GTest::gmock ${T_LIBS})
  # Parameters are named by their index: printed values make unreadable test names.
  gtest_discover_tests(${name} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 600)
endfunction()

# tessaro_add_layer_test(): a test that asks the compiler, for every library and every folder of a
# library, whether a header of that folder can be included from the library's view: it must be
# exactly when the library links that folder's library.
function(tessaro_add_layer_test)
  get_property(libraries GLOBAL PROPERTY TESSARO_LAYER_LIBRARIES)
  set(table "")
  set(all_folders "")
  foreach(lib ${libraries})
    get_target_property(folders ${lib} TESSARO_FOLDERS)
    list(GET folders 0 own)
    list(APPEND all_folders ${own})
  endforeach()
  foreach(lib ${libraries})
    get_target_property(folders ${lib} TESSARO_FOLDERS)
    foreach(folder ${all_folders})
      file(GLOB headers RELATIVE "${PROJECT_SOURCE_DIR}" "${PROJECT_SOURCE_DIR}/${folder}/*.h")
      if(NOT headers)
        continue()
      endif()
      list(GET headers 0 header)
      set(visible 0)
      if(folder IN_LIST folders)
        set(visible 1)
      endif()
      string(APPEND table "${lib} ${header} ${visible}\n")
    endforeach()
  endforeach()
  file(WRITE "${TESSARO_LAYER_VIEWS}/table.txt" "${table}")
  add_test(NAME layers.IncludesFollowTheLinks
           COMMAND ${CMAKE_COMMAND} -DCXX=${CMAKE_CXX_COMPILER} -DVIEWS=${TESSARO_LAYER_VIEWS}
                   -P "${PROJECT_SOURCE_DIR}/cmake/check_layer_views.cmake")
endfunction()

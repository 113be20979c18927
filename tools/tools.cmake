# Build-time generators: card art and UI sprites (cairo) and the music and sound effects (our own
# synthesiser). The lumirose_assets target runs both into the generated resources folder, and only
# again when a generator or one of the master tables it reads changes.

set(LUMIROSE_TOOLS_DIR ${CMAKE_SOURCE_DIR}/tools)

file(GLOB lumirose_artgen_srcs CONFIGURE_DEPENDS ${LUMIROSE_TOOLS_DIR}/artgen/*.cpp)
list(FILTER lumirose_artgen_srcs EXCLUDE REGEX "/main\\.cpp$")
add_library(lumirose_artgen_core STATIC ${lumirose_artgen_srcs})
target_include_directories(lumirose_artgen_core PUBLIC ${LUMIROSE_TOOLS_DIR})
target_link_libraries(lumirose_artgen_core PUBLIC PkgConfig::CAIRO PkgConfig::FONTCONFIG
  nlohmann_json::nlohmann_json Threads::Threads)
target_compile_options(lumirose_artgen_core PRIVATE ${LUMIROSE_WARNINGS})

add_executable(lumirose_artgen ${LUMIROSE_TOOLS_DIR}/artgen/main.cpp)
target_link_libraries(lumirose_artgen PRIVATE lumirose_artgen_core)
target_compile_options(lumirose_artgen PRIVATE ${LUMIROSE_WARNINGS})

file(GLOB lumirose_soundgen_srcs CONFIGURE_DEPENDS ${LUMIROSE_TOOLS_DIR}/soundgen/*.cpp)
list(FILTER lumirose_soundgen_srcs EXCLUDE REGEX "/main\\.cpp$")
add_library(lumirose_soundgen_core STATIC ${lumirose_soundgen_srcs})
target_include_directories(lumirose_soundgen_core PUBLIC ${LUMIROSE_TOOLS_DIR})
target_link_libraries(lumirose_soundgen_core PUBLIC nlohmann_json::nlohmann_json Threads::Threads)
# Music as Ogg Vorbis when libvorbis is there (scripts/deps.sh installs it); WAV otherwise.
pkg_check_modules(VORBIS IMPORTED_TARGET vorbisenc vorbisfile vorbis ogg)
if(VORBIS_FOUND)
  target_link_libraries(lumirose_soundgen_core PUBLIC PkgConfig::VORBIS)
  target_compile_definitions(lumirose_soundgen_core PUBLIC LUMIROSE_SOUNDGEN_OGG=1)
else()
  message(STATUS "libvorbis not found: the music is generated as WAV")
endif()
target_compile_options(lumirose_soundgen_core PRIVATE ${LUMIROSE_WARNINGS})

add_executable(lumirose_soundgen ${LUMIROSE_TOOLS_DIR}/soundgen/main.cpp)
target_link_libraries(lumirose_soundgen PRIVATE lumirose_soundgen_core)
target_compile_options(lumirose_soundgen PRIVATE ${LUMIROSE_WARNINGS})

# The layout of scene and template files: lumirose_scenefmt [--check] FILE|DIR...
add_library(lumirose_scenefmt_core STATIC ${LUMIROSE_TOOLS_DIR}/scenefmt/SceneFormat.cpp)
target_include_directories(lumirose_scenefmt_core PUBLIC ${LUMIROSE_TOOLS_DIR})
target_link_libraries(lumirose_scenefmt_core PUBLIC nlohmann_json::nlohmann_json)
target_compile_options(lumirose_scenefmt_core PRIVATE ${LUMIROSE_WARNINGS})

add_executable(lumirose_scenefmt ${LUMIROSE_TOOLS_DIR}/scenefmt/main.cpp)
target_link_libraries(lumirose_scenefmt PRIVATE lumirose_scenefmt_core)
target_compile_options(lumirose_scenefmt PRIVATE ${LUMIROSE_WARNINGS})

# Compares a window's screenshots with a headless run's: lumirose_shotcompare WINDOW_DIR HEADLESS_DIR
add_library(lumirose_shotcompare_core STATIC ${LUMIROSE_TOOLS_DIR}/shotcompare/ShotCompare.cpp)
target_include_directories(lumirose_shotcompare_core PUBLIC ${LUMIROSE_TOOLS_DIR})
target_link_libraries(lumirose_shotcompare_core PUBLIC PkgConfig::SDL2)
target_compile_options(lumirose_shotcompare_core PRIVATE ${LUMIROSE_WARNINGS})

add_executable(lumirose_shotcompare ${LUMIROSE_TOOLS_DIR}/shotcompare/main.cpp)
target_link_libraries(lumirose_shotcompare PRIVATE lumirose_shotcompare_core)
target_compile_options(lumirose_shotcompare PRIVATE ${LUMIROSE_WARNINGS})

# The master tables the art depends on. The glob makes CMake look again when a table appears, so a
# build that started on the built-in cast switches to the real one by itself.
set(lumirose_master_dir ${CMAKE_SOURCE_DIR}/resources/Texts/Master)
file(GLOB lumirose_master_files CONFIGURE_DEPENDS ${lumirose_master_dir}/*.json)
set(lumirose_art_inputs)
foreach(table ItemMaster EquipmentMaster ProductMaster GachaMaster GachaLotMaster DungeonMapMaster AutoLocalizationMaster)
  if(EXISTS ${lumirose_master_dir}/${table}.json)
    list(APPEND lumirose_art_inputs ${lumirose_master_dir}/${table}.json)
  endif()
endforeach()

set(lumirose_assets_stamp ${CMAKE_CURRENT_BINARY_DIR}/lumirose_assets.stamp)
# The desktop's menu icons, laid out as the icon theme folders they install into.
set(LUMIROSE_ICONS_DIR ${CMAKE_BINARY_DIR}/icons/hicolor)
set(lumirose_sound_list ${CMAKE_CURRENT_BINARY_DIR}/lumirose_sounds.json)
add_custom_command(
  OUTPUT ${lumirose_assets_stamp} ${LUMIROSE_GENERATED_DIR}/manifest.json ${LUMIROSE_GENERATED_DIR}/contact_sheet.png
  COMMAND lumirose_soundgen --out ${LUMIROSE_GENERATED_DIR} --list ${lumirose_sound_list}
  COMMAND lumirose_artgen --resources ${CMAKE_SOURCE_DIR}/resources --out ${LUMIROSE_GENERATED_DIR}
          --sounds ${lumirose_sound_list} --icons ${LUMIROSE_ICONS_DIR}
  COMMAND ${CMAKE_COMMAND} -E touch ${lumirose_assets_stamp}
  DEPENDS lumirose_artgen lumirose_soundgen ${lumirose_art_inputs}
  COMMENT "Drawing card art and UI sprites, synthesising music and sounds"
  VERBATIM)
add_custom_target(lumirose_assets ALL DEPENDS ${lumirose_assets_stamp})

# Tests of the generators themselves.
file(GLOB lumirose_tools_test_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/tools/*.cpp)
if(lumirose_tools_test_srcs)
  enable_testing()
  include(GoogleTest)
  add_executable(tools_tests ${lumirose_tools_test_srcs})
  target_link_libraries(tools_tests PRIVATE lumirose_artgen_core lumirose_soundgen_core lumirose_scenefmt_core
    lumirose_shotcompare_core GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(tools_tests PRIVATE
    LUMIROSE_GENERATED_DIR="${LUMIROSE_GENERATED_DIR}"
    LUMIROSE_MASTER_DIR="${lumirose_master_dir}")
  target_compile_options(tools_tests PRIVATE ${LUMIROSE_WARNINGS})
  # The checks on the shipped files need them generated first.
  add_dependencies(tools_tests lumirose_assets)
  gtest_discover_tests(tools_tests DISCOVERY_TIMEOUT 60)
endif()

# Every committed scene and template file is in the one layout (the two broken fixtures are broken on
# purpose). After editing one, run: lumirose_scenefmt resources tests/engine/fixtures
enable_testing()
add_test(NAME scenefmt.check
  COMMAND lumirose_scenefmt --check --exclude LoaderBroken.json --exclude Broken.json
          ${CMAKE_SOURCE_DIR}/resources/Scenes ${CMAKE_SOURCE_DIR}/resources/Prefabs
          ${CMAKE_SOURCE_DIR}/tests/engine/fixtures/Scenes ${CMAKE_SOURCE_DIR}/tests/engine/fixtures/Prefabs)

# The asset generation benchmark runs the generators as separate programs; tell it where they are.
if(EXISTS ${CMAKE_SOURCE_DIR}/bench/AssetGenBench.cpp)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/bench/AssetGenBench.cpp PROPERTIES COMPILE_DEFINITIONS
    "LUMIROSE_ARTGEN_BIN=\"$<TARGET_FILE:lumirose_artgen>\";LUMIROSE_SOUNDGEN_BIN=\"$<TARGET_FILE:lumirose_soundgen>\";LUMIROSE_SOURCE_RESOURCES=\"${CMAKE_SOURCE_DIR}/resources\"")
endif()

# The reference server of the maker's API.
include(${LUMIROSE_TOOLS_DIR}/server/server.cmake)

# The monkey (tests/monkey/Monkey.cpp): 5,000 seeded random events on every scene in the suite;
# `make monkey EVENTS=100000 SEED=n` plays a long one.
# The game's own program parts (its services and demo components) without its main().
file(GLOB monkey_app_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/app/*.cpp)
list(FILTER monkey_app_srcs EXCLUDE REGEX "/main\\.cpp$")
add_executable(lumirose_monkey ${CMAKE_SOURCE_DIR}/tests/monkey/Monkey.cpp ${monkey_app_srcs})
target_link_libraries(lumirose_monkey PRIVATE lumirose_all)
target_compile_options(lumirose_monkey PRIVATE ${LUMIROSE_WARNINGS})
target_compile_definitions(lumirose_monkey PRIVATE
  LUMIROSE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LUMIROSE_GENERATED_DIR="${LUMIROSE_GENERATED_DIR}")
if(TARGET lumirose_assets)
  add_dependencies(lumirose_monkey lumirose_assets)
endif()
file(GLOB monkey_scenes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/Scenes/*.json)
foreach(scene_file ${monkey_scenes})
  get_filename_component(scene ${scene_file} NAME_WE)
  add_test(NAME monkey.${scene}
    COMMAND lumirose_monkey --scene ${scene} --events 5000 --seed 1
      --script-out ${CMAKE_BINARY_DIR}/monkey-out/${scene}.script)
  set_tests_properties(monkey.${scene} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endforeach()
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/monkey-out)
# A long run from the start must get deep into the game: the members zoom, the shop's confirmation
# and the slideshow.
add_test(NAME monkey.BootScene.deep
  COMMAND lumirose_monkey --scene BootScene --events 20000 --seed 3
    --expect-reach Canvas/EquipmentDialog/Body/Header/Zoom,SideButtons/ShopDialog/Confirm,Canvas/GalleryManager/Background
    --script-out ${CMAKE_BINARY_DIR}/monkey-out/BootScene-deep.script)
set_tests_properties(monkey.BootScene.deep PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")

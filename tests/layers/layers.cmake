# The layers as the build enforces them: a source that reaches a layer above its own does not compile.
# Each probe is compiled with exactly the include roots its layer's sources get; the test passes when
# the compiler refuses it for the header above, and only for that (the layer's own header is found).
set(lumirose_probe_flags -std=c++20 -fsyntax-only)
add_test(NAME layers.engine_cannot_include_framework
  COMMAND ${CMAKE_CXX_COMPILER} ${lumirose_probe_flags} -I${LUMIROSE_LAYER_ROOTS}/engine
    ${CMAKE_SOURCE_DIR}/tests/layers/engine_includes_framework.cpp)
set_tests_properties(layers.engine_cannot_include_framework PROPERTIES
  PASS_REGULAR_EXPRESSION "framework/core/Singleton.h: No such file"
  FAIL_REGULAR_EXPRESSION "engine/core/Signal.h: No such file")
add_test(NAME layers.framework_cannot_include_game
  COMMAND ${CMAKE_CXX_COMPILER} ${lumirose_probe_flags} -I${LUMIROSE_LAYER_ROOTS}/engine -I${LUMIROSE_LAYER_ROOTS}/framework
    -isystem /usr/include/SDL2 ${CMAKE_SOURCE_DIR}/tests/layers/framework_includes_game.cpp)
set_tests_properties(layers.framework_cannot_include_game PROPERTIES
  PASS_REGULAR_EXPRESSION "game/controller/GachaController.h: No such file"
  FAIL_REGULAR_EXPRESSION "framework/core/Singleton.h: No such file")
add_test(NAME layers.game_folders
  COMMAND ${CMAKE_COMMAND} -DGAME_DIR=${CMAKE_SOURCE_DIR}/src/game -P ${CMAKE_SOURCE_DIR}/tests/layers/game_folders.cmake)

# Fuzz targets: tests/fuzz/Fuzz<Name>.cpp each define LLVMFuzzerTestOneInput.
# - Always: fuzz_<name> is a plain program replaying tests/fuzz/corpus/<name>, run by the suite.
# - With -DLUMIROSE_FUZZ=ON under clang (make fuzz): fuzz_<name> is a libFuzzer binary instead.
file(GLOB fuzz_srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/Fuzz*.cpp)
foreach(src ${fuzz_srcs})
  get_filename_component(stem ${src} NAME_WE)
  string(SUBSTRING ${stem} 4 -1 camel)
  # TextEnvelope -> text_envelope
  string(REGEX REPLACE "([a-z0-9])([A-Z])" "\\1_\\2" snake ${camel})
  string(TOLOWER ${snake} name)
  set(target fuzz_${name})
  if(LUMIROSE_FUZZ)
    add_executable(${target} ${src})
    target_link_options(${target} PRIVATE -fsanitize=fuzzer)
  else()
    add_executable(${target} ${src} ${CMAKE_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
  endif()
  target_link_libraries(${target} PRIVATE lumirose_all)
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz)
  target_compile_definitions(${target} PRIVATE
    LUMIROSE_SOURCE_DIR="${CMAKE_SOURCE_DIR}" LUMIROSE_GENERATED_DIR="${LUMIROSE_GENERATED_DIR}")
  if(TARGET lumirose_assets)
    add_dependencies(${target} lumirose_assets)
  endif()
  add_test(NAME fuzz.${name} COMMAND ${target} ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus/${name})
  set_tests_properties(fuzz.${name} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endforeach()

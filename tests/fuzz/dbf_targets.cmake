# The table engine's fuzz targets. Their saved inputs (a folder per target)
# are replayed by an ordinary test in every build; with VELKO_FUZZ the targets
# are also built for libFuzzer (tests/fuzz/make_dbf_corpus seeds a corpus).
foreach(kind table memo)
  add_executable(dbf_${kind}_replay dbf_replay.cpp fuzz_dbf_${kind}.cpp)
  target_link_libraries(dbf_${kind}_replay PRIVATE velko_dbf)
  add_test(NAME dbf_${kind}_replay COMMAND dbf_${kind}_replay ${CMAKE_CURRENT_SOURCE_DIR}/dbf_${kind}_cases)
  if(VELKO_FUZZ)
    add_executable(fuzz_dbf_${kind} fuzz_dbf_${kind}.cpp)
    target_compile_options(fuzz_dbf_${kind} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_dbf_${kind} PRIVATE velko_dbf -fsanitize=fuzzer)
  endif()
endforeach()

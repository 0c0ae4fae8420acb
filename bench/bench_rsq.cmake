# The series terms and noncentral passes are counted by routing every call
# of the incomplete beta ratio (BETAI2 and BetaSeries::ratio under their
# linker names) through the tests' counting wrappers (betai2_calls.cpp).
include(${PROJECT_SOURCE_DIR}/tests/probfn/betai2_calls.cmake)
target_sources(bench_rsq PRIVATE ${PROJECT_SOURCE_DIR}/tests/probfn/betai2_calls.cpp)
target_include_directories(bench_rsq PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_options(bench_rsq PRIVATE ${QZ_BETAI2_WRAP})

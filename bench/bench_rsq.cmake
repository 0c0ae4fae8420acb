# The series terms and noncentral passes are counted by routing every call
# of the incomplete beta ratio (BETAI2 and BetaSeries::ratio under their
# linker names) through the counting wrappers defined in rsq_bench.cpp.
include(${PROJECT_SOURCE_DIR}/tests/probfn/betai2_calls.cmake)
target_link_options(bench_rsq PRIVATE ${QZ_BETAI2_WRAP})

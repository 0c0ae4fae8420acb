# The series terms and noncentral passes are counted by routing every call
# of the incomplete beta ratio (BETAI2 under its linker name) through a
# counting wrapper defined in rsq_bench.cpp.
target_link_options(bench_rsq PRIVATE "-Wl,--wrap=_Z6BETAI2RKdS0_S0_Ri")

# Count the calls of the two distribution functions by wrapping their
# (mangled) symbols at link time.
target_link_options(bench_driver PRIVATE
  "-Wl,--wrap=_Z5FRLEERKdS0_RKiS2_RiS2_"
  "-Wl,--wrap=_Z5LEE70RKdS0_RKiS2_Ri")

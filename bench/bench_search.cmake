# Count the distribution-function evaluations of the searches by wrapping
# FRLEE and LEE70 (by their mangled names) at link time.
target_link_options(bench_search PRIVATE
  "-Wl,--wrap=_Z5FRLEERKdS0_RKiS2_RiS2_"
  "-Wl,--wrap=_Z5LEE70RKdS0_RKiS2_Ri")

# Every incomplete beta ratio, from BETAI2 or from the series form of it
# (BetaSeries::ratio, both members), goes through the counter of
# betai2_calls.cpp: the linker's --wrap on their linker names; so does the
# proof of a run of ratios that are 1 (BetaSeries::try_run).
set(QZ_BETAI2_WRAP
  "-Wl,--wrap=_Z6BETAI2RKdS0_S0_Ri"
  "-Wl,--wrap=_ZN10BetaSeries5ratioERKdS1_"
  "-Wl,--wrap=_ZN10BetaSeries5ratioERKdS1_S1_S1_"
  "-Wl,--wrap=_ZN10BetaSeries7try_runEiRKd")

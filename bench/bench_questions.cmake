# Count the evaluations of the distribution by wrapping cdf, sf and pdf of
# the exact layer (by their mangled names) at link time.
target_link_options(bench_questions PRIVATE
  "-Wl,--wrap=_ZN5rhosq5exact3cdfEddNS0_6DesignERNS0_6BudgetE"
  "-Wl,--wrap=_ZN5rhosq5exact2sfEddNS0_6DesignERNS0_6BudgetE"
  "-Wl,--wrap=_ZN5rhosq5exact3pdfEddNS0_6DesignERNS0_6BudgetE")

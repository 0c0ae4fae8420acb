# The time of one million prsq values from R, by each method: one
# vectorised call against an R loop over single calls (a loop of
# `loop_calls` calls, timed and scaled to a million).
#
#   R CMD INSTALL -l DIR ./r && R_LIBS=DIR Rscript bench/r_prsq.R
#
# The values: q spread evenly over (0, 1), 60 cases, 4 predictors
# (nvar = 5), rho2 = 0.25; the loop takes the first `loop_calls` of them
# and so the same mix.
library(rhosq)

values <- 1e6
loop_calls <- 1e4
q <- (seq_len(values) - 0.5) / values
q_loop <- q[round(seq(1, values, length.out = loop_calls))]
n <- 60
nvar <- 5
rho2 <- 0.25

seconds <- function(expr) unname(system.time(expr)[["elapsed"]])

cat(sprintf("one million prsq values (n = %d, nvar = %d, rho2 = %g), seconds\n", n, nvar, rho2))
cat(sprintf("%-6s %12s %22s %8s\n", "method", "vectorised", "loop (scaled from 1e4)", "ratio"))
for (method in c("exact", "fast")) {
  vectorised <- seconds(prsq(q, n, nvar = nvar, rho2 = rho2, method = method))
  loop <- seconds(for (x in q_loop) prsq(x, n, nvar = nvar, rho2 = rho2, method = method)) *
    values / loop_calls
  cat(sprintf("%-6s %12.2f %22.2f %8.1f\n", method, vectorised, loop, loop / vectorised))
}

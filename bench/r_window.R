# The distribution of RSQUARE in base R, as a user would write it: the
# negative binomial mixture of beta ratios
#
#   P(RSQUARE <= r) = sum_j dnbinom(j, m, 1 - rho2) pbeta(r, a + j, b),
#   a = k / 2,  b = (n - k - 1) / 2,  m = (n - 1) / 2,
#
# summed, vectorised, over a window of the weights: j from
# max(0, mode - c sd) to mode + c sd, mode = floor((m - 1) rho2 / (1 - rho2)),
# sd = sqrt(m rho2) / (1 - rho2), with sd taken as at least 1 so that a
# window at a mode near 0 still spans c terms.  With c = 14 the weight left
# out (which bounds the error, each ratio being at most 1) is below 1e-14
# from n = 100 and rho2 = 0.05 on; the script prints the largest weight left
# out at the points and answers it times.  On this cdf: the five questions,
# each with uniroot to 1e-12 where it searches (RHO2 searched up to 0.99).
#
#   Rscript bench/r_window.R [N:RHO2:R ...]
#
# prints, per case, its name, the seconds of one call (the median of
# `rounds` timings, each of enough calls to last `least_seconds`) and its
# answer(s), then the largest weight left out.

window_sds <- 14
least_seconds <- 0.2
rounds <- 3
tolerance <- 1e-12

window <- function(n, rho2) {
  m <- (n - 1) / 2
  mode <- floor((m - 1) * rho2 / (1 - rho2))
  sd <- max(1, sqrt(m * rho2) / (1 - rho2))
  list(j = max(0, floor(mode - window_sds * sd)):ceiling(mode + window_sds * sd), m = m)
}

# The weight the window leaves out.
left_out <- function(n, rho2) {
  w <- window(n, rho2)
  low <- min(w$j)
  (if (low > 0) pnbinom(low - 1, w$m, 1 - rho2) else 0) +
    pnbinom(max(w$j), w$m, 1 - rho2, lower.tail = FALSE)
}

window_cdf <- function(r, n, k, rho2, lower.tail = TRUE) {
  w <- window(n, rho2)
  sum(dnbinom(w$j, w$m, 1 - rho2) * pbeta(r, k / 2 + w$j, (n - k - 1) / 2, lower.tail = lower.tail))
}
window_sf <- function(r, n, k, rho2) window_cdf(r, n, k, rho2, lower.tail = FALSE)

# The two-sided conf interval for RHO2 from rsq: the rho2 at which
# P(RSQUARE <= rsq) is 1 - alpha/2 (lower end) and alpha/2 (upper end).
interval <- function(rsq, n, k, conf) {
  alpha <- 1 - conf
  end <- function(level) {
    f <- function(rho2) window_cdf(rsq, n, k, rho2) - level
    if (f(0) <= 0) return(0)
    uniroot(f, c(0, 0.99), tol = tolerance)$root
  }
  c(end(1 - alpha / 2), end(alpha / 2))
}

critical_value <- function(n, k, alpha, rho2_null) {
  if (rho2_null == 0) return(qbeta(1 - alpha, k / 2, (n - k - 1) / 2))
  uniroot(function(r) window_cdf(r, n, k, rho2_null) - (1 - alpha), c(0, 1), tol = tolerance)$root
}

power <- function(n, k, rho2, alpha, rho2_null = 0) {
  window_sf(critical_value(n, k, alpha, rho2_null), n, k, rho2)
}

# The smallest n whose power reaches `wanted`: doubling from k + 2, then
# halving the bracket.
sample_size <- function(k, rho2, alpha, wanted, rho2_null = 0) {
  reaches <- function(n) power(n, k, rho2, alpha, rho2_null) >= wanted
  low <- k + 1
  high <- k + 2
  while (!reaches(high)) {
    low <- high
    high <- 2 * high
  }
  while (high - low > 1) {
    middle <- (low + high) %/% 2
    if (reaches(middle)) high <- middle else low <- middle
  }
  high
}

seconds_per_call <- function(run) {
  calls <- 1
  repeat {
    elapsed <- system.time(for (i in seq_len(calls)) run())[["elapsed"]]
    if (elapsed >= least_seconds) break
    calls <- calls * max(2, ceiling(1.2 * least_seconds / max(elapsed, 1e-3)))
  }
  timings <- c(elapsed / calls, replicate(rounds - 1, {
    system.time(for (i in seq_len(calls)) run())[["elapsed"]] / calls
  }))
  median(timings)
}

report <- function(name, run) {
  answer <- run()
  cat(name, sprintf("%.6g", seconds_per_call(run)), sprintf("%.17g", answer), "\n")
}

points <- commandArgs(trailingOnly = TRUE)
k <- 5
worst <- 0
for (point in points) {
  fields <- as.numeric(strsplit(point, ":")[[1]])
  n <- fields[1]
  rho2 <- fields[2]
  r <- fields[3]
  report(paste0("cdf:", point), function() window_cdf(r, n, k, rho2))
  worst <- max(worst, left_out(n, rho2))
}

ends <- interval(0.25, 100, 4, 0.95)
report("interval", function() interval(0.25, 100, 4, 0.95))
report("power", function() power(100, 5, 0.1, 0.05))
report("sample_size", function() sample_size(5, 0.1, 0.05, 0.8))
null_n <- sample_size(5, 0.1, 0.05, 0.8, 0.05)
report("sample_size_null", function() sample_size(5, 0.1, 0.05, 0.8, 0.05))
report("quantile", function() qbeta(0.95, 3 / 2, (50 - 3 - 1) / 2))
worst <- max(worst, left_out(100, ends[1]), left_out(100, ends[2]), left_out(100, 0.1),
             left_out(null_n, 0.05), left_out(null_n, 0.1))
cat("left_out", sprintf("%.3g", worst), "\n")

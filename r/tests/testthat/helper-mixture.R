# An independent value of the distribution of RSQUARE for the tests: the
# negative binomial mixture of beta distributions,
#   sum_j w_j f(r; k/2 + j, (n - k - 1)/2),  w_j = dnbinom(j, (n - 1)/2, 1 - rho2),
# summed on the log scale with R's own dnbinom and beta functions, so that
# values far below the smallest double keep their logarithm.  `f` is a beta
# function on the log scale: the log density, or a tail's log probability.
log_mixture <- function(f, r, n, k, rho2, terms = 5000) {
  j <- 0:terms
  logs <- dnbinom(j, (n - 1) / 2, 1 - rho2, log = TRUE) + f(r, k / 2 + j, (n - k - 1) / 2)
  largest <- max(logs)
  largest + log(sum(exp(logs - largest)))
}
log_beta_density <- function(r, a, b) dbeta(r, a, b, log = TRUE)
log_beta_lower <- function(r, a, b) pbeta(r, a, b, log.p = TRUE)
log_beta_upper <- function(r, a, b) pbeta(r, a, b, lower.tail = FALSE, log.p = TRUE)

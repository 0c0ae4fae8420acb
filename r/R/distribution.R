# The distribution of RSQUARE in R's d/p/q/r manner: every argument but the
# flags and the method recycled to the longest, the attributes of the first
# argument kept when it is the longest, the upper tail and the logarithms
# from the library's own functions of the exact method.  The batch and fast
# methods have only the lower tail's points and no logarithms: for them the
# upper tail's points are those of 1 - p, and the logarithms are taken here.

drsq <- function(x, n, predictors, rho2, nvar, log = FALSE, method = "exact") {
  method <- match.arg(method, c("exact", "batch", "fast"))
  first <- x
  x <- check_numeric(x, "x")
  design <- distribution_design(n, if (!missing(predictors)) predictors, if (!missing(nvar)) nvar)
  rho2 <- check_interval(rho2, "rho2")
  check_flag(log, "log")
  answer <- library_answer(.rsq_density(x, design$n, design$nvar, rho2, log, method))
  keep_shape(answer$value, first)
}

prsq <- function(q, n, predictors, rho2, nvar, lower.tail = TRUE, log.p = FALSE,
                 method = c("exact", "batch", "fast")) {
  method <- match.arg(method)
  first <- q
  q <- check_numeric(q, "q")
  design <- distribution_design(n, if (!missing(predictors)) predictors, if (!missing(nvar)) nvar)
  rho2 <- check_interval(rho2, "rho2")
  check_flag(lower.tail, "lower.tail")
  check_flag(log.p, "log.p")
  library_logs <- log.p && method == "exact"
  answer <- library_answer(.rsq_cdf(q, design$n, design$nvar, rho2, lower.tail, library_logs,
                                    method))
  value <- if (log.p && !library_logs) log(answer$value) else answer$value
  keep_shape(value, first)
}

qrsq <- function(p, n, predictors, rho2, nvar, lower.tail = TRUE, log.p = FALSE,
                 method = c("exact", "batch", "fast")) {
  method <- match.arg(method)
  first <- p
  check_flag(lower.tail, "lower.tail")
  check_flag(log.p, "log.p")
  p <- if (log.p) check_interval(p, "p", -Inf, 0, upper_closed = TRUE)
       else check_interval(p, "p", upper_closed = TRUE)
  design <- distribution_design(n, if (!missing(predictors)) predictors, if (!missing(nvar)) nvar)
  rho2 <- check_interval(rho2, "rho2")
  length <- recycled_length(p, design$n, design$nvar, rho2)
  n <- rep_len(design$n, length)
  nvar <- rep_len(design$nvar, length)
  rho2 <- rep_len(rho2, length)
  # The probability handed to the library and the tail it is of.  A log
  # probability above log(1/2) is taken as the other tail's probability,
  # -expm1(p), which keeps its digits where exp(p) would round to 1; one
  # below that of the smallest normal double is left to a search on the
  # library's logarithm of the tail (the exact method).
  log_p <- if (log.p) rep_len(p, length)
  probability <- rep_len(p, length)
  lower <- rep_len(lower.tail, length)
  far <- rep_len(FALSE, length)
  if (log.p) {
    other <- !is.na(log_p) & log_p > -log(2)
    probability <- ifelse(other, -expm1(log_p), exp(log_p))
    lower <- xor(lower, other)
    far <- method == "exact" & !is.na(log_p) & log_p > -Inf & log_p < log(.Machine$double.xmin)
  }
  if (method != "exact") {
    probability[!lower] <- 1 - probability[!lower]
    lower[] <- TRUE
  }
  # The ends of the support need no search: P(RSQUARE <= 0) = 0 and
  # P(RSQUARE <= 1) = 1.
  at_end <- !is.na(probability) & (probability == 0 | probability == 1) & !far
  value <- replace(probability, at_end, ifelse(lower, probability, 1 - probability)[at_end])
  for (tail in c(TRUE, FALSE)) {
    at <- which(lower == tail & !at_end & !far)
    if (!length(at)) next
    answer <- library_answer(.rsq_quantile(probability[at], n[at], nvar[at], rho2[at], tail,
                                           method))
    value[at] <- answer$value
  }
  for (i in which(far)) value[i] <- far_point(log_p[i], n[i], nvar[i], rho2[i], lower[i])
  keep_shape(value, first)
}

# The r whose lower (or upper) tail has the logarithm log_p, below that of
# the smallest normal double.  Bisection on t = log(r) (on t = log(1 - r)
# for the upper tail), where the tail's logarithm rises with t, between the
# point of the smallest normal probability and the smallest t a double
# resolves (0 or 1 when the root lies beyond it); 64 halvings leave t to
# within its rounding.
far_point <- function(log_p, n, nvar, rho2, lower) {
  point <- if (lower) exp else function(t) -expm1(t)
  log_tail <- function(t) .rsq_cdf(point(t), n, nvar, rho2, lower, TRUE, "exact")$value
  edge <- library_answer(.rsq_quantile(.Machine$double.xmin, n, nvar, rho2, lower, "exact"),
                         sys.call(-1L))$value
  if (is.na(edge)) return(NA_real_)
  high <- if (lower) log(edge) else log1p(-edge)
  low <- log(if (lower) .Machine$double.xmin * .Machine$double.eps else .Machine$double.eps / 2)
  if (log_tail(low) > log_p) return(if (lower) 0 else 1)
  for (step in 1:64) {
    middle <- (low + high) / 2
    at_middle <- log_tail(middle)
    if (is.na(at_middle)) return(NA_real_)
    if (at_middle > log_p) high <- middle else low <- middle
  }
  point((low + high) / 2)
}

# nsim values of RSQUARE by its construction from chi-square variables: with
# U ~ chisq(n - 1) and lambda = U rho2 / (1 - rho2), X ~ chisq(k, lambda) and
# Y ~ chisq(n - k - 1), RSQUARE = X / (X + Y) for k = nvar - 1 predictors.
rrsq <- function(nsim, n, predictors, rho2, nvar) {
  if (length(nsim) > 1L) {
    nsim <- length(nsim)
  } else {
    nsim <- check_count(nsim, "nsim", 0L)
    if (length(nsim) != 1L || is.na(nsim)) fail("'nsim' must be a single count", sys.call())
  }
  design <- distribution_design(n, if (!missing(predictors)) predictors, if (!missing(nvar)) nvar)
  rho2 <- check_interval(rho2, "rho2")
  if (nsim == 0L) return(numeric())
  n <- rep_len(as.double(design$n), nsim)
  k <- rep_len(design$nvar - 1, nsim)
  rho2 <- rep_len(rho2, nsim)
  u <- rchisq(nsim, n - 1)
  x <- rchisq(nsim, k, ncp = u * rho2 / (1 - rho2))
  y <- rchisq(nsim, n - k - 1)
  x / (x + y)
}

# The checked n and nvar of a distribution function; `predictors` and
# `nvar` are NULL where not given.
distribution_design <- function(n, predictors, nvar, call = sys.call(-1L)) {
  nvar <- design_nvar(predictors, nvar, call)
  n <- check_count(n, "n", 1L, call)
  check_design(n, nvar, if (is.null(predictors)) "nvar" else "predictors", call)
  list(n = n, nvar = nvar)
}

# The value with the attributes of the first argument, when it has its length.
keep_shape <- function(value, first) {
  if (length(value) == length(first)) attributes(value) <- attributes(first)
  value
}

# The distribution of RSQUARE in R's d/p/q/r manner: every argument but the
# flags and the method recycled to the longest, the attributes of the first
# argument kept when it is the longest, the upper tail and the logarithms
# from the library's own functions of the exact method.  The batch and fast
# methods have only the lower tail's points and no logarithms: for them the
# upper tail's points are those of 1 - p, and the logarithms are taken here.

drsq <- function(x, n, predictors, rho2, nvar, log = FALSE, method = "exact") {
  method <- match.arg(method, c("exact", "batch", "fast"))
  check_flag(log, "log")
  answer <- distribution_answer(if (log) "logpdf" else "pdf", x, "x", n,
                                if (!missing(predictors)) predictors, if (!missing(nvar)) nvar,
                                rho2, method)
  keep_shape(answer$results[[1L]], x)
}

prsq <- function(q, n, predictors, rho2, nvar, lower.tail = TRUE, log.p = FALSE,
                 method = c("exact", "batch", "fast")) {
  method <- match.arg(method)
  check_flag(lower.tail, "lower.tail")
  check_flag(log.p, "log.p")
  library_logs <- log.p && method == "exact"
  question <- paste0(if (library_logs) "log", if (lower.tail) "cdf" else "sf")
  answer <- distribution_answer(question, q, "q", n, if (!missing(predictors)) predictors,
                                if (!missing(nvar)) nvar, rho2, method)
  value <- answer$results[[1L]]
  keep_shape(if (log.p && !library_logs) log(value) else value, q)
}

qrsq <- function(p, n, predictors, rho2, nvar, lower.tail = TRUE, log.p = FALSE,
                 method = c("exact", "batch", "fast")) {
  method <- match.arg(method)
  call <- sys.call()
  first <- p
  check_flag(lower.tail, "lower.tail")
  check_flag(log.p, "log.p")
  p <- check_numeric(p, "p", call)
  outside <- !is.na(p) & (if (log.p) p > 0 else p < 0 | p > 1)
  if (any(outside)) {
    fail(sprintf("p = %s: must be %s", format(p[which(outside)[1L]], digits = 15L),
                 if (log.p) "a log probability, at most 0" else "between 0 and 1"), call)
  }
  design <- design_predictors(if (!missing(predictors)) predictors, if (!missing(nvar)) nvar, call)
  n <- check_numeric(n, "n", call)
  rho2 <- check_numeric(rho2, "rho2", call)
  check_inputs("cdf", list(0, n, design$value, rho2), method, c("", "n", design$shown, "rho2"),
               call)
  length <- recycled_length(p, n, design$value, rho2)
  n <- rep_len(n, length)
  k <- rep_len(design$value, length)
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
    answer <- warn_not_valid(ask(if (tail) "quantile" else "isf",
                                 list(probability[at], n[at], k[at], rho2[at]), method,
                                 c("p", "n", design$shown, "rho2"), call), call)
    value[at] <- answer$results[[1L]]
  }
  for (i in which(far)) value[i] <- far_point(log_p[i], n[i], k[i], rho2[i], lower[i], call)
  keep_shape(value, first)
}

# The r whose lower (or upper) tail has the logarithm log_p, below that of
# the smallest normal double.  Bisection on t = log(r) (on t = log(1 - r)
# for the upper tail), where the tail's logarithm rises with t, between the
# point of the smallest normal probability and the smallest t a double
# resolves (0 or 1 when the root lies beyond it); 64 halvings leave t to
# within its rounding.
far_point <- function(log_p, n, k, rho2, lower, call) {
  point <- if (lower) exp else function(t) -expm1(t)
  shown <- c("", "n", "predictors", "rho2")
  log_tail <- function(t) {
    ask(if (lower) "logcdf" else "logsf", list(point(t), n, k, rho2), "exact", shown,
        call)$results[[1L]]
  }
  edge <- warn_not_valid(ask(if (lower) "quantile" else "isf",
                             list(.Machine$double.xmin, n, k, rho2), "exact", shown, call),
                         call)$results[[1L]]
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
    nsim <- check_numeric(nsim, "nsim")
    if (length(nsim) != 1L || is.na(nsim) || nsim < 0 || nsim != round(nsim) ||
        nsim > .Machine$integer.max) {
      fail("'nsim' must be a single count, a whole number at least 0", sys.call())
    }
  }
  call <- sys.call()
  design <- design_predictors(if (!missing(predictors)) predictors, if (!missing(nvar)) nvar, call)
  n <- check_numeric(n, "n", call)
  rho2 <- check_numeric(rho2, "rho2", call)
  # The draws need no series: the batch method's domains, without the
  # exact method's largest n and k.
  check_inputs("cdf", list(0, n, design$value, rho2), "batch", c("", "n", design$shown, "rho2"),
               call)
  if (nsim == 0L) return(numeric())
  n <- rep_len(n, nsim)
  k <- rep_len(design$value, nsim)
  rho2 <- rep_len(rho2, nsim)
  u <- rchisq(nsim, n - 1)
  x <- rchisq(nsim, k, ncp = u * rho2 / (1 - rho2))
  y <- rchisq(nsim, n - k - 1)
  x / (x + y)
}

# The answer of a distribution function's question at `first` (named
# `first_name`), with a warning for the values that are not valid.
distribution_answer <- function(question, first, first_name, n, predictors, nvar, rho2, method,
                                call = sys.call(-1L)) {
  first <- check_numeric(first, first_name, call)
  design <- design_predictors(predictors, nvar, call)
  inputs <- list(first, check_numeric(n, "n", call), design$value, check_numeric(rho2, "rho2", call))
  warn_not_valid(ask(question, inputs, method, c(first_name, "n", design$shown, "rho2"), call), call)
}

# The value with the attributes of the first argument, when it has its length.
keep_shape <- function(value, first) {
  if (length(value) == length(first)) attributes(value) <- attributes(first)
  value
}

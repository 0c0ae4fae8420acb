# Power and sample size of the test of RHO2 = rho2.null against larger
# values, rejecting for large RSQUARE, with random (multivariate normal)
# predictors.  In the manner of power.t.test: of n, rho2 and power, the one
# left NULL is found from the others.  The level is `sig.level`, as
# power.t.test names it, or its alias `alpha`.

power.rsq <- function(n = NULL, predictors = NULL, rho2 = NULL, sig.level = 0.05, rho2.null = 0,
                      power = NULL, nvar = NULL, method = c("exact", "batch", "fast"), alpha) {
  method <- match.arg(method)
  level_name <- "sig.level"
  if (!missing(alpha)) {
    if (!missing(sig.level)) fail("give 'sig.level' or its alias 'alpha', not both", sys.call())
    sig.level <- alpha
    level_name <- "alpha"
  }
  unknown <- c(n = is.null(n), rho2 = is.null(rho2), power = is.null(power))
  if (sum(unknown) != 1L) fail("exactly one of 'n', 'rho2' and 'power' must be NULL", sys.call())
  nvar <- design_nvar(predictors, nvar, sys.call())
  sig.level <- check_interval(sig.level, level_name, lower_closed = FALSE)
  rho2.null <- check_interval(rho2.null, "rho2.null")
  if (!is.null(n)) {
    n <- check_count(n, "n", 1L)
    check_design(n, nvar, if (is.null(predictors)) "nvar" else "predictors")
  }
  if (!is.null(rho2)) rho2 <- check_interval(rho2, "rho2")
  if (!is.null(power)) power <- check_interval(power, "power", lower_closed = FALSE)
  note <- NULL
  if (unknown[["power"]]) {
    answer <- library_answer(.rsq_power(n, nvar, rho2, sig.level, rho2.null, method), sys.call())
    power <- answer$value
  } else if (unknown[["n"]]) {
    answer <- library_answer(.rsq_sample_size(nvar, rho2, sig.level, power, rho2.null, method),
                             sys.call())
    wanted <- power
    n <- answer$n
    power <- answer$power
    note <- sprintf("n is the smallest sample size whose power %s %s",
                    if (method == "exact") "reaches" else "exceeds",
                    paste(format(unique(wanted)), collapse = ", "))
  } else {
    answer <- detectable_rho2(n, nvar, sig.level, power, rho2.null, method)
    rho2 <- answer$value
    note <- "rho2 is the population value at which the test has the given power"
  }
  structure(list(n = n, predictors = nvar - 1L, rho2 = rho2, rho2.null = rho2.null,
                 sig.level = sig.level, power = power, status = answer$status,
                 method = "Power of the test of rho2 = rho2.null (random predictors)",
                 note = note),
            class = "power.htest")
}

n.rsq <- function(predictors = NULL, rho2, sig.level = 0.05, power = 0.8, rho2.null = 0,
                  nvar = NULL, method = c("exact", "batch", "fast"), alpha) {
  level <- if (missing(alpha)) list(sig.level = sig.level)
           else if (missing(sig.level)) list(alpha = alpha)
           else fail("give 'sig.level' or its alias 'alpha', not both", sys.call())
  do.call("power.rsq", c(list(n = NULL, predictors = predictors, rho2 = rho2, power = power,
                            rho2.null = rho2.null, nvar = nvar, method = method), level))
}

# The rho2 at which the test reaches `power`, by uniroot on the library's
# power, which rises with rho2 from alpha at rho2.null towards 1.
detectable_rho2 <- function(n, nvar, alpha, power, rho2.null, method) {
  length <- recycled_length(n, nvar, alpha, power, rho2.null)
  value <- rep(NA_real_, length)
  status <- rep(NA_character_, length)
  reasons <- character()
  tolerance <- 1e-10
  # The search's upper end: the largest of these the library answers (the
  # exact method refuses rho2 too near 1 for the design).
  highest_tried <- 1 - c(1e-12, 1e-9, 1e-6, 1e-4, 1e-2)
  for (i in seq_len(length)) {
    at <- function(x) rep_len(x, length)[i]
    if (anyNA(c(at(n), at(nvar), at(alpha), at(power), at(rho2.null)))) next
    power_at <- function(r) {
      answer <- .rsq_power(at(n), at(nvar), r, at(alpha), at(rho2.null), method)
      if (!is.na(answer$value)) return(answer$value - at(power))
      stop(simpleError(paste(answer$reasons, collapse = "; ")))
    }
    if (at(power) <= at(alpha)) {
      value[i] <- at(rho2.null)
      status[i] <- "ok"
      next
    }
    answers <- function(r) !is.na(.rsq_power(at(n), at(nvar), r, at(alpha), at(rho2.null),
                                             method)$value)
    highest <- Find(answers, highest_tried[highest_tried > at(rho2.null)], nomatch = 1 - 1e-12)
    found <- tryCatch(uniroot(power_at, c(at(rho2.null), highest), tol = tolerance)$root,
                      error = function(e) conditionMessage(e))
    if (is.numeric(found)) {
      value[i] <- found
      status[i] <- "ok"
    } else {
      status[i] <- "not converged"
      reasons <- union(reasons, found)
    }
  }
  library_answer(list(value = value, status = status, reasons = reasons), sys.call(-1L))
}

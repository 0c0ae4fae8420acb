# Power and sample size of the test of RHO2 = rho2.null against larger
# values, rejecting for large RSQUARE, with random (multivariate normal)
# predictors.  In the manner of power.t.test: of n, rho2 and power, the one
# left NULL is found from the others.  The level is `sig.level`, as
# power.t.test names it, or its alias `alpha`.

power.rsq <- function(n = NULL, predictors = NULL, rho2 = NULL, sig.level = 0.05, rho2.null = 0,
                      power = NULL, nvar = NULL, method = c("exact", "batch", "fast"), alpha) {
  method <- match.arg(method)
  call <- sys.call()
  level_name <- "sig.level"
  if (!missing(alpha)) {
    if (!missing(sig.level)) fail("give 'sig.level' or its alias 'alpha', not both", sys.call())
    sig.level <- alpha
    level_name <- "alpha"
  }
  unknown <- c(n = is.null(n), rho2 = is.null(rho2), power = is.null(power))
  if (sum(unknown) != 1L) fail("exactly one of 'n', 'rho2' and 'power' must be NULL", call)
  design <- design_predictors(predictors, nvar, call)
  k <- design$value
  sig.level <- check_numeric(sig.level, level_name, call)
  rho2.null <- check_numeric(rho2.null, "rho2.null", call)
  if (!is.null(n)) n <- check_numeric(n, "n", call)
  if (!is.null(rho2)) rho2 <- check_numeric(rho2, "rho2", call)
  if (!is.null(power)) power <- check_numeric(power, "power", call)
  note <- NULL
  if (unknown[["power"]]) {
    answer <- warn_not_valid(ask("power", list(n, k, rho2, rho2.null, sig.level), method,
                                 c("n", design$shown, "rho2", "rho2.null", level_name), call),
                             call)
    power <- answer$results$power
    status <- answer$statuses$power
  } else if (unknown[["n"]]) {
    answer <- warn_not_valid(ask("sample_size", list(k, rho2, rho2.null, sig.level, power), method,
                                 c(design$shown, "rho2", "rho2.null", level_name, "power"), call),
                             call)
    wanted <- power
    n <- answer$results$n
    power <- answer$results$power_at_n
    status <- answer$statuses$n
    note <- sprintf("n is the smallest sample size whose power %s %s",
                    if (method == "exact") "reaches" else "exceeds",
                    paste(format(unique(wanted)), collapse = ", "))
  } else {
    check_inputs("power", list(n, k, rho2.null, rho2.null, sig.level), method,
                 c("n", design$shown, "rho2.null", "rho2.null", level_name), call)
    check_inputs("sample_size", list(k, rho2.null, rho2.null, sig.level, power), method,
                 c(design$shown, "rho2.null", "rho2.null", level_name, "power"), call)
    answer <- detectable_rho2(n, k, sig.level, power, rho2.null, method, call)
    rho2 <- answer$value
    status <- answer$status
    note <- "rho2 is the population value at which the test has the given power"
  }
  if (!unknown[["n"]]) n <- as.integer(n)
  structure(list(n = n, predictors = as.integer(k), rho2 = rho2, rho2.null = rho2.null,
                 sig.level = sig.level, power = power, status = status,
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
detectable_rho2 <- function(n, k, alpha, power, rho2.null, method, call) {
  length <- recycled_length(n, k, alpha, power, rho2.null)
  value <- rep(NA_real_, length)
  status <- rep(NA_character_, length)
  reasons <- character()
  tolerance <- 1e-10
  # The search's upper end: the largest of these the library answers (the
  # exact method refuses rho2 too near 1 for the design).
  highest_tried <- 1 - c(1e-12, 1e-9, 1e-6, 1e-4, 1e-2)
  for (i in seq_len(length)) {
    at <- function(x) rep_len(x, length)[i]
    if (anyNA(c(at(n), at(k), at(alpha), at(power), at(rho2.null)))) next
    power_of <- function(r) {
      .rhosq_ask("power", list(at(n), at(k), r, at(rho2.null), at(alpha)), method, character())
    }
    power_at <- function(r) {
      answer <- power_of(r)
      if (!is.na(answer$results$power)) return(answer$results$power - at(power))
      stop(simpleError(paste(c(answer$invalid, answer$reasons), collapse = "; ")))
    }
    if (at(power) <= at(alpha)) {
      value[i] <- at(rho2.null)
      status[i] <- "ok"
      next
    }
    answers <- function(r) !is.na(power_of(r)$results$power)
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
  warn_not_valid(list(value = value, status = status, reasons = reasons), call)
}

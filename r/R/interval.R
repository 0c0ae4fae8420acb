# The test of RHO2 = rho2.null and the confidence interval for RHO2 from an
# observed RSQUARE, as an "htest" in the manner of cor.test: the statistic
# is the regression's F = (rsq / k) / ((1 - rsq) / (n - k - 1)) on k and
# n - k - 1 degrees of freedom.  Against larger values ("greater") the
# p-value is P(RSQUARE >= rsq) at rho2.null and the interval is
# [bound, 1]; two-sided it is twice the smaller tail (at most 1) and the
# interval is [lower, upper].  At rho2.null = 0 the two coincide: RHO2
# cannot be below 0, so the p-value is the F test's in both.

ci.rho2 <- function(rsq, n, predictors = NULL, conf.level = 0.95, nvar = NULL,
                    alternative = c("two.sided", "greater"), rho2.null = 0,
                    method = c("exact", "batch", "fast")) {
  alternative <- match.arg(alternative)
  method <- match.arg(method)
  test_and_interval(rsq, n, predictors, nvar, alternative, rho2.null, conf.level, method, NULL,
                    sys.call())
}

rsq.test <- function(x, ...) UseMethod("rsq.test")

rsq.test.default <- function(x, n, predictors = NULL, nvar = NULL,
                             alternative = c("two.sided", "greater"), rho2.null = 0,
                             conf.level = 0.95, method = c("exact", "batch", "fast"), ...) {
  check_no_extra(sys.call(), ...)
  alternative <- match.arg(alternative)
  method <- match.arg(method)
  test_and_interval(x, n, predictors, nvar, alternative, rho2.null, conf.level, method, NULL,
                    sys.call(), rsq_name = "x")
}

# A fitted lm with an intercept: its R-squared, its cases and its
# predictors (the columns of the model matrix beyond the intercept, aliased
# ones left out).
rsq.test.lm <- function(x, alternative = c("two.sided", "greater"), rho2.null = 0,
                        conf.level = 0.95, method = c("exact", "batch", "fast"), ...) {
  check_no_extra(sys.call(), ...)
  alternative <- match.arg(alternative)
  method <- match.arg(method)
  call <- sys.call()
  if (inherits(x, c("mlm", "glm"))) fail("'x' must be a linear model of one response (lm)", call)
  if (!is.null(weights(x))) fail("'x' must be an unweighted fit", call)
  if (attr(terms(x), "intercept") == 0L) fail("'x' must be a fit with an intercept", call)
  if (x$rank < 2L) fail("'x' must have at least one predictor", call)
  test_and_interval(summary(x)$r.squared, nobs(x), x$rank - 1L, NULL, alternative, rho2.null,
                    conf.level, method, paste(deparse(formula(x)), collapse = " "), call)
}

# The htest of both; `rsq_name` is the observation's name in errors.
test_and_interval <- function(rsq, n, predictors, nvar, alternative, rho2.null, conf.level, method,
                              data.name, call, rsq_name = "rsq") {
  single <- function(x, name) {
    if (length(x) != 1L || is.na(x)) {
      fail(sprintf("'%s' must be a single value, not NA: the test is of one R-squared", name),
           call)
    }
    check_numeric(x, name, call)
  }
  rsq <- single(rsq, rsq_name)
  n <- single(n, "n")
  conf.level <- single(conf.level, "conf.level")
  rho2.null <- single(rho2.null, "rho2.null")
  if (!is.null(predictors)) single(predictors, "predictors")
  if (!is.null(nvar)) single(nvar, "nvar")
  design <- design_predictors(predictors, nvar, call)
  k <- design$value
  interval <- warn_not_valid(ask("interval", list(rsq, n, k, conf.level), method,
                                 c(rsq_name, "n", design$shown, "conf.level"), call), call)
  status <- unlist(interval$statuses, use.names = FALSE)
  names(status) <- c("lower", "upper", "bound", "p.value")
  if (rho2.null == 0) {
    p.value <- interval$results$p_value
  } else {
    tail <- function(question) {
      answer <- ask(question, list(rsq, n, k, rho2.null), method,
                    c(rsq_name, "n", design$shown, "rho2.null"), call)
      warn_not_valid(answer, call)
      list(value = answer$results[[1L]], status = answer$statuses[[1L]])
    }
    upper <- tail("p_value")
    tails <- if (alternative == "greater") list(upper) else list(tail("cdf"), upper)
    values <- vapply(tails, `[[`, 0, "value")
    p.value <- if (alternative == "greater") values else min(1, 2 * min(values))
    statuses <- vapply(tails, `[[`, "", "status")
    status[["p.value"]] <- if (all(statuses == "ok")) "ok" else statuses[statuses != "ok"][1L]
  }
  n <- as.integer(n)
  k <- as.integer(k)
  df <- n - k - 1L
  ends <- c(lower = interval$results$lower, upper = interval$results$upper,
            bound = interval$results$bound)
  conf.int <- if (alternative == "two.sided") ends[c("lower", "upper")] else c(ends[["bound"]], 1)
  if (is.null(data.name)) {
    data.name <- sprintf("R-squared = %s, n = %d, predictors = %d", format(rsq), n, k)
  }
  structure(list(statistic = c(F = (rsq / k) / ((1 - rsq) / df)),
                 parameter = c("num df" = k, "denom df" = df),
                 p.value = p.value,
                 conf.int = structure(unname(conf.int), conf.level = conf.level),
                 estimate = c("R-squared" = rsq),
                 null.value = c(rho2 = rho2.null),
                 alternative = alternative,
                 method = "Exact test of the squared multiple correlation (random predictors)",
                 data.name = data.name,
                 ends = ends,
                 status = status,
                 computation = method),
            class = c("rsq.htest", "htest"))
}

# The result in a sentence of a report, the library's: the observed
# R-squared, the F test with its degrees of freedom, the p-value
# P(RSQUARE >= rsq) at rho2.null and the two-sided interval at conf.level
# ("R² = .25, F(4, 95) = 7.92, p < .001, 95% CI [.09, .38]").  NA, with a
# warning that says why, where the library cannot write it.
format.rsq.htest <- function(x, ...) {
  k <- x$parameter[["num df"]]
  report <- .rhosq_report(x$estimate[[1L]], as.integer(k + x$parameter[["denom df"]] + 1L),
                          as.integer(k), attr(x$conf.int, "conf.level"), x$null.value[[1L]],
                          x$computation)
  if (report$status != "ok") {
    warning(simpleWarning(paste0("no report, NA returned: ", report$message), sys.call()))
    return(NA_character_)
  }
  report$text
}

# The htest's print, and then the sentence of a report.
print.rsq.htest <- function(x, ...) {
  NextMethod()
  report <- suppressWarnings(format(x))
  if (!is.na(report)) cat("report: ", report, "\n\n", sep = "")
  invisible(x)
}

# One row: the observation, both intervals and the p-value, with each
# answer's status in words.
as.data.frame.rsq.htest <- function(x, row.names = NULL, optional = FALSE, ...) {
  k <- x$parameter[["num df"]]
  data.frame(rsq = x$estimate[[1L]], n = as.integer(k + x$parameter[["denom df"]] + 1L),
             predictors = as.integer(k), conf.level = attr(x$conf.int, "conf.level"),
             lower = x$ends[["lower"]], upper = x$ends[["upper"]], bound = x$ends[["bound"]],
             p.value = x$p.value, lower.status = x$status[["lower"]],
             upper.status = x$status[["upper"]], bound.status = x$status[["bound"]],
             p.status = x$status[["p.value"]], row.names = row.names,
             check.names = !optional, stringsAsFactors = FALSE)
}

ci.rho2 <- function(rsq, n, predictors = NULL, conf.level = 0.95, nvar = NULL,
                    method = c("exact", "batch", "fast")) {
  method <- match.arg(method)
  rsq <- check_interval(rsq, "rsq", upper_closed = TRUE)
  n <- check_count(n, "n", 1L)
  nvar <- design_nvar(predictors, nvar)
  check_design(n, nvar, if (is.null(predictors)) "nvar" else "predictors")
  conf.level <- check_interval(conf.level, "conf.level", lower_closed = FALSE)
  answer <- library_answer(.rsq_interval(rsq, n, nvar, conf.level, method))
  length <- length(answer$lower)
  data.frame(rsq = rep_len(rsq, length), n = rep_len(n, length),
             predictors = rep_len(nvar - 1L, length), conf.level = rep_len(conf.level, length),
             answer[c("lower", "upper", "bound", "p.value", "lower.status", "upper.status",
                      "bound.status", "p.status")],
             check.names = FALSE, stringsAsFactors = FALSE)
}

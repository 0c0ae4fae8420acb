prsq <- function(q, n, nvar, rho2, lower.tail = TRUE, log.p = FALSE,
                 method = c("exact", "batch", "fast")) {
  method <- match.arg(method)
  shape <- attributes(q)
  q <- check_numeric(q, "q")
  n <- check_count(n, "n", 1L)
  nvar <- check_count(nvar, "nvar", 2L)
  check_design(n, nvar)
  rho2 <- check_interval(rho2, "rho2")
  check_flag(lower.tail, "lower.tail")
  check_flag(log.p, "log.p")
  answer <- library_answer(.rsq_cdf(q, n, nvar, rho2, lower.tail, method))
  value <- if (log.p) log(answer$value) else answer$value
  if (length(value) == length(q)) attributes(value) <- shape
  value
}

qrsq <- function(p, n, nvar, rho2, lower.tail = TRUE, log.p = FALSE,
                 method = c("exact", "batch", "fast")) {
  method <- match.arg(method)
  check_flag(lower.tail, "lower.tail")
  check_flag(log.p, "log.p")
  p <- if (log.p) exp(check_interval(p, "p", -Inf, 0, upper_closed = TRUE))
       else check_interval(p, "p", upper_closed = TRUE)
  if (!lower.tail) p <- 1 - p
  n <- check_count(n, "n", 1L)
  nvar <- check_count(nvar, "nvar", 2L)
  check_design(n, nvar)
  rho2 <- check_interval(rho2, "rho2")
  # The ends of the support need no search: P(RSQUARE <= 0) = 0 and
  # P(RSQUARE <= 1) = 1.
  at_end <- !is.na(p) & (p == 0 | p == 1)
  inner <- p
  inner[at_end] <- NA
  answer <- library_answer(.rsq_quantile(inner, n, nvar, rho2, method))
  value <- answer$value
  ends <- rep_len(at_end, length(value))
  value[ends] <- rep_len(p, length(value))[ends]
  value
}

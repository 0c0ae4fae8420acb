# The functions made from the library's description: one per question,
# its inputs as arguments, a data frame of results with each row's status.

test_that("every question of the description has its function, with its inputs and defaults", {
  questions <- rhosq_questions()
  expect_true(all(c("interval", "power", "sample_size", "p_value", "moments", "quantile", "isf",
                    "cdf", "sf", "pdf", "logcdf", "logsf", "logpdf") %in% names(questions)))
  for (q in questions) {
    f <- get(paste0("rsq_", q$name), envir = asNamespace("rhosq"))
    expected <- c(q$inputs$name, if ("predictors" %in% q$inputs$name) "nvar",
                  if (!q$exact_only) "method")
    expect_identical(names(formals(f)), expected, label = q$name)
    given <- !is.na(q$inputs$default)
    defaults <- unlist(formals(f)[q$inputs$name[given]])
    expect_identical(unname(as.double(defaults)), q$inputs$default[given], label = q$name)
    # the example of the description runs and is answered
    expect_identical(do.call(f, as.list(q$example))$status, "ok", label = q$name)
  }
  expect_identical(rhosq_questions()$interval$inputs$domain,
                   c("observation", "sample_size", "predictors", "probability"))
  expect_identical(attr(rhosq_questions(), "rules")["predictors", "exact"],
                   "a whole number from 1 to 1000")
})

test_that("the answers are the closed forms at rho2 = 0", {
  # RSQUARE ~ Beta(k/2, (n - k - 1)/2) when RHO2 = 0
  n <- c(20, 40, 200)
  k <- c(3, 5, 9)
  a <- k / 2
  b <- (n - k - 1) / 2
  expect_equal(rsq_moments(n, k, 0)$mean, a / (a + b), tolerance = 1e-14)
  expect_equal(rsq_moments(n, k, 0)$variance, a * b / ((a + b)^2 * (a + b + 1)), tolerance = 1e-13)
  expect_equal(rsq_moments(20, 3, 0)$mean, 3 / 19, tolerance = 1e-15)
  r <- c(0.05, 0.2, 0.5)
  expect_equal(rsq_cdf(r, n, k, 0)$cdf, pbeta(r, a, b), tolerance = 1e-13)
  expect_equal(rsq_sf(r, n, k, 0)$sf, pbeta(r, a, b, lower.tail = FALSE), tolerance = 1e-13)
  expect_equal(rsq_p_value(r, n, k)$p_value, pbeta(r, a, b, lower.tail = FALSE), tolerance = 1e-13)
  expect_equal(rsq_pdf(r, n, k, 0)$pdf, dbeta(r, a, b), tolerance = 1e-13)
  expect_equal(rsq_logsf(r, n, k, 0)$logsf, pbeta(r, a, b, lower.tail = FALSE, log.p = TRUE),
               tolerance = 1e-13)
  p <- c(0.01, 0.5, 0.99)
  expect_equal(rsq_quantile(p, n, k, 0)$quantile, qbeta(p, a, b), tolerance = 1e-10)
  expect_equal(rsq_isf(p, n, k, 0)$isf, qbeta(p, a, b, lower.tail = FALSE), tolerance = 1e-10)
})

test_that("the worked examples come out, as the hand-written functions give them", {
  ci <- rsq_interval(0.25, 100, 4)
  expect_equal(c(ci$lower, ci$upper), c(0.08831, 0.37921), tolerance = 1e-4)
  expect_identical(c(ci$lower, ci$upper), as.vector(ci.rho2(0.25, 100, 4)$conf.int))
  expect_equal(rsq_power(80, 3, 0.15)$power, 0.86652, tolerance = 6e-6)
  s <- rsq_sample_size(5, 0.13)
  expect_identical(c(s$n, s$n_below), c(95L, 94L))
  expect_identical(s$power_at_n, n.rsq(5, 0.13)$power)
  expect_lt(s$power_below, 0.8)
})

test_that("the data frame has the recycled inputs, the results, a status and a message", {
  d <- rsq_power(n = c(40, 80), nvar = 4, rho2 = 0.15, method = "batch")
  expect_identical(names(d), c("n", "predictors", "rho2", "rho2_null", "alpha", "power", "status",
                               "message"))
  expect_identical(d$n, c(40L, 80L))
  expect_identical(d$predictors, c(3L, 3L))
  expect_identical(d$status, c("ok", "ok"))
  expect_identical(d$message, c("", ""))
  expect_identical(d$power, power.rsq(c(40, 80), 3, 0.15, method = "batch")$power)
  expect_identical(nrow(rsq_cdf(numeric(), 30, 3, 0.1)), 0L)
  # a missing input: its row is not computed
  m <- rsq_moments(c(30, NA), 3, 0.2)
  expect_identical(m$status, c("ok", NA))
  expect_identical(m$mean[2], NA_real_)
  # an answer that is not valid: NA, the status and the results it concerns
  perfect <- rsq_interval(c(0.5, 1), 30, 3)
  expect_identical(perfect$status, c("ok", "range edge"))
  # a perfect fit has no end below 1; its p-value is 0
  expect_identical(unlist(perfect[2, c("lower", "upper", "bound", "p_value")]),
                   c(lower = NA_real_, upper = NA_real_, bound = NA_real_, p_value = 0))
  expect_match(perfect$message[2], "^lower, upper, bound: range edge: a perfect fit")
})

test_that("inputs outside their domains stop with the library's message", {
  cases <- list(
    list(quote(rsq_power(3, 2, 0.1)), "^n = 3: must be a whole number from 4 to 10000000"),
    list(quote(rsq_interval(0.2, 30, nvar = 1)), "^nvar - 1 = 0: must be a whole number from 1"),
    list(quote(rsq_interval(0.2, 30, 3, conf = c(0.9, 1))), "^conf = 1: must be above 0 and below 1$"),
    list(quote(rsq_cdf(0.2, 30, 3, 0.1, method = "slow")), "'arg' should be one of"),
    list(quote(rsq_cdf(0.2, 30, 3, 0.1, nvar = 4)), "either 'predictors' or 'nvar'"),
    list(quote(rsq_cdf("a", 30, 3, 0.1)), "'rsq' must be numeric"),
    list(quote(rsq_pdf(0.2, 30, 3, 0.1, method = "batch")), "unused argument"))
  for (case in cases) expect_error(eval(case[[1]]), case[[2]], label = deparse(case[[1]]))
})

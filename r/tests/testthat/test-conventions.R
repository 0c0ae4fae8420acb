# R's conventions for drsq, prsq, qrsq and rrsq: recycling, predictors or
# nvar, missing values, attributes, tails, logarithms and the support.

test_that("predictors and nvar = predictors + 1 describe the same design", {
  expect_identical(drsq(0.3, 40, 3, 0.2), drsq(0.3, 40, nvar = 4, rho2 = 0.2))
  expect_identical(prsq(0.3, 40, 3, 0.2), prsq(0.3, 40, rho2 = 0.2, nvar = 4))
  expect_identical(qrsq(0.3, 40, 3, 0.2), qrsq(0.3, 40, nvar = 4, rho2 = 0.2))
  set.seed(7)
  by_predictors <- rrsq(5, 40, 3, 0.2)
  set.seed(7)
  expect_identical(rrsq(5, 40, nvar = 4, rho2 = 0.2), by_predictors)
})

test_that("every argument recycles to the longest", {
  q <- c(0.1, 0.2, 0.3, 0.4)
  n <- c(30, 60)
  k <- c(2, 3, 4, 5)
  rho2 <- c(0, 0.1, 0.2, 0.3)
  one_by_one <- function(f, x) mapply(f, x, rep_len(n, 4), k, rho2)
  expect_identical(drsq(q, n, k, rho2), one_by_one(drsq, q))
  expect_identical(prsq(q, n, k, rho2, lower.tail = FALSE), one_by_one(
    function(...) prsq(..., lower.tail = FALSE), q))
  expect_identical(qrsq(q, n, k, rho2), one_by_one(qrsq, q))
  expect_identical(qrsq(log(q), n, k, rho2, log.p = TRUE, lower.tail = FALSE),
                   one_by_one(function(...) qrsq(..., log.p = TRUE, lower.tail = FALSE), log(q)))
})

test_that("an empty argument gives an empty answer", {
  expect_identical(drsq(0.5, 30, numeric(), 0.1), numeric())
  expect_identical(prsq(numeric(), 30, 3, 0.1), numeric())
  expect_identical(qrsq(0.5, 30, 3, numeric()), numeric())
  expect_identical(rrsq(0, 30, 3, 0.1), numeric())
})

test_that("missing values give NA without a warning, and the first argument keeps its shape", {
  expect_silent(got <- prsq(c(0.2, NA, NaN), c(30, NA, 30), 3, 0.1))
  expect_identical(got[2:3], c(NA_real_, NaN))
  expect_false(is.na(got[1]))
  expect_identical(qrsq(0.5, 30, 3, NA_real_), NA_real_)
  expect_identical(drsq(0.5, 30, NA, 0.1), NA_real_)
  q <- matrix(c(0.1, 0.2, 0.3, 0.4), 2, dimnames = list(c("a", "b"), NULL))
  for (f in list(drsq, prsq, qrsq)) expect_identical(dimnames(f(q, 30, 3, 0.1)), dimnames(q))
})

# (q, n, predictors, rho2): the middle of the distribution, a lower tail
# near 1e-29, upper tails near 1e-36 and 1e-416 (below the smallest double:
# only its logarithm is finite).
tail_cases <- list(c(0.3, 30, 2, 0.1), c(1e-6, 200, 6, 0.3), c(0.9, 100, 3, 0.1),
                   c(0.995, 400, 4, 0.05), c(0.5, 1000, 10, 0.45))

test_that("the density and both tails are the mixture of beta distributions", {
  for (case in tail_cases) {
    args <- as.list(setNames(case, c("r", "n", "k", "rho2")))
    reference <- function(f) do.call(log_mixture, c(list(f), args))
    at <- function(f, ...) f(case[1], case[2], case[3], case[4], ...)
    label <- paste(case, collapse = " ")
    expect_equal(at(drsq, log = TRUE), reference(log_beta_density), tolerance = 1e-13, label = label)
    expect_equal(at(prsq, log.p = TRUE), reference(log_beta_lower), tolerance = 1e-13, label = label)
    expect_equal(at(prsq, lower.tail = FALSE, log.p = TRUE), reference(log_beta_upper),
                 tolerance = 1e-13, label = label)
    expect_equal(at(drsq), exp(reference(log_beta_density)), tolerance = 1e-12, label = label)
    expect_equal(at(prsq), exp(reference(log_beta_lower)), tolerance = 1e-12, label = label)
    expect_equal(at(prsq, lower.tail = FALSE), exp(reference(log_beta_upper)), tolerance = 1e-12,
                 label = label)
  }
})

test_that("percentage points meet their probability in either tail and on the log scale", {
  # p from 0.5 down to far below the smallest double, where only log p exists
  log_p <- c(log(0.5), log(1e-3), log(1e-30), log(1e-300), -1000)
  for (design in list(c(2000, 200, 0.3), c(300, 3, 0.1))) {
    n <- design[1]; k <- design[2]; rho2 <- design[3]
    label <- paste(design, collapse = " ")
    lower <- qrsq(log_p, n, k, rho2, log.p = TRUE)
    upper <- qrsq(log_p, n, k, rho2, lower.tail = FALSE, log.p = TRUE)
    expect_equal(sapply(lower, log_mixture, f = log_beta_lower, n = n, k = k, rho2 = rho2),
                 log_p, tolerance = 1e-11, label = label)
    expect_equal(sapply(upper, log_mixture, f = log_beta_upper, n = n, k = k, rho2 = rho2),
                 log_p, tolerance = 1e-11, label = label)
    # the other tail's log probability near 0: log1p(-p) keeps p's digits
    expect_equal(qrsq(log1p(-exp(log_p[1:4])), n, k, rho2, log.p = TRUE), upper[1:4],
                 tolerance = 1e-12, label = label)
    expect_equal(qrsq(exp(log_p[1:4]), n, k, rho2, lower.tail = FALSE), upper[1:4],
                 tolerance = 1e-12, label = label)
  }
})

test_that("the batch and fast methods take 1 - p and the logarithm of their values", {
  for (method in c("batch", "fast")) {
    q <- c(0.1, 0.3, 0.6)
    lower <- prsq(q, 60, 5, 0.25, method = method)
    expect_equal(prsq(q, 60, 5, 0.25, log.p = TRUE, method = method), log(lower))
    p <- c(0.025, 0.5, 0.975)
    r <- qrsq(p, 60, 5, 0.25, lower.tail = FALSE, method = method)
    expect_identical(r, qrsq(1 - p, 60, 5, 0.25, method = method))
    expect_equal(prsq(r, 60, 5, 0.25, lower.tail = FALSE, method = method), p, tolerance = 1e-6)
    expect_identical(qrsq(log(p), 60, 5, 0.25, log.p = TRUE, method = method),
                     qrsq(p, 60, 5, 0.25, method = method))
  }
})

test_that("outside [0, 1] the density is 0 and the distribution function 0 or 1, and so are the ends", {
  expect_identical(drsq(c(-1, 1.5), 30, 3, 0.5), c(0, 0))
  expect_identical(drsq(-1, 30, 3, 0.5, log = TRUE), -Inf)
  expect_identical(prsq(c(-Inf, -1, 0, 1 + 1e-15, 2, Inf), 30, 3, 0.5), c(0, 0, 0, 1, 1, 1))
  expect_identical(prsq(c(-1, 2), 30, 3, 0.5, lower.tail = FALSE), c(1, 0))
  expect_identical(prsq(-1, 30, 3, 0.5, log.p = TRUE), -Inf)
  expect_identical(qrsq(c(0, 1), 30, 3, 0.5), c(0, 1))
  expect_identical(qrsq(c(0, 1), 30, 3, 0.5, lower.tail = FALSE), c(1, 0))
  expect_identical(qrsq(c(-Inf, 0), 30, 3, 0.5, log.p = TRUE), c(0, 1))
})

test_that("the fast method is near the exact one", {
  q <- c(0.1, 0.3, 0.5)
  expect_equal(prsq(q, 150, 5, 0.2, method = "fast"), prsq(q, 150, 5, 0.2), tolerance = 1e-3)
  expect_false(identical(prsq(q, 150, 5, 0.2, method = "fast"), prsq(q, 150, 5, 0.2)))
})

test_that("random values follow the distribution, with R's random numbers", {
  # rho2 recycled: odd draws at 0, even ones at 0.6; each half by its own test.
  set.seed(20261225)
  x <- rrsq(4000, 50, 3, c(0, 0.6))
  expect_gt(ks.test(x[c(TRUE, FALSE)], prsq, n = 50, predictors = 3, rho2 = 0)$p.value, 0.01)
  expect_gt(ks.test(x[c(FALSE, TRUE)], prsq, n = 50, predictors = 3, rho2 = 0.6)$p.value, 0.01)
  # at rho2 = 0 the beta distribution
  expect_gt(ks.test(x[c(TRUE, FALSE)], pbeta, 1.5, 23)$p.value, 0.01)
  expect_gt(ks.test(rrsq(2000, 12, 8, 0.9), prsq, n = 12, predictors = 8, rho2 = 0.9)$p.value, 0.01)
  # a wrong construction is caught: the values at rho2 = 0.6 are not those at 0.5
  expect_lt(ks.test(x[c(FALSE, TRUE)], prsq, n = 50, predictors = 3, rho2 = 0.5)$p.value, 1e-3)
  set.seed(1)
  first <- rrsq(3, 50, 3, 0.6)
  set.seed(1)
  expect_identical(rrsq(1:3, 50, 3, 0.6), first)
})

test_that("the version is the library's", {
  expect_identical(rhosq_version(), as.character(packageVersion("rhosq")))
})

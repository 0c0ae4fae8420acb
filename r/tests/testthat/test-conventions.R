# R's conventions: recycling, missing values, tails, logarithms, support.

test_that("every argument recycles to the longest", {
  q <- c(0.1, 0.2, 0.3, 0.4)
  n <- c(30, 60)
  rho2 <- c(0, 0.1, 0.2, 0.3)
  got <- prsq(q, n, 4, rho2)
  expect_length(got, 4)
  expect_identical(got, mapply(prsq, q, rep_len(n, 4), 4, rho2))
  expect_identical(qrsq(0.5, c(20, 30, 40), c(3, 4, 5), 0.1),
                   c(qrsq(0.5, 20, 3, 0.1), qrsq(0.5, 30, 4, 0.1), qrsq(0.5, 40, 5, 0.1)))
  ci <- ci.rho2(c(0.2, 0.3), 50, predictors = 2:4)
  expect_identical(nrow(ci), 3L)
  expect_identical(ci$rsq, c(0.2, 0.3, 0.2))
  expect_identical(ci$lower[3], ci.rho2(0.2, 50, 4)$lower)
  expect_identical(power.rsq(c(50, 100), 3, 0.1)$power,
                   c(power.rsq(50, 3, 0.1)$power, power.rsq(100, 3, 0.1)$power))
})

test_that("an empty argument gives an empty answer", {
  expect_identical(prsq(numeric(), 30, 4, 0.1), numeric())
  expect_identical(qrsq(0.5, 30, 4, numeric()), numeric())
  expect_identical(nrow(ci.rho2(numeric(), 30, 3)), 0L)
})

test_that("missing values give NA without a warning, and q keeps its shape", {
  expect_silent(got <- prsq(c(0.2, NA, NaN), c(30, NA, 30), 4, 0.1))
  expect_identical(got[2:3], c(NA_real_, NaN))
  expect_false(is.na(got[1]))
  expect_identical(qrsq(0.5, 30, 4, NA_real_), NA_real_)
  q <- matrix(c(0.1, 0.2, 0.3, 0.4), 2, dimnames = list(c("a", "b"), NULL))
  expect_identical(dimnames(prsq(q, 30, 4, 0.1)), dimnames(q))
})

test_that("the upper tail and the logarithms agree with the lower tail", {
  q <- c(0.05, 0.2, 0.5, 0.9)
  lower <- prsq(q, 40, 5, 0.3)
  expect_equal(prsq(q, 40, 5, 0.3, lower.tail = FALSE), 1 - lower, tolerance = 1e-12)
  expect_identical(prsq(q, 40, 5, 0.3, log.p = TRUE), log(lower))
  expect_identical(prsq(q, 40, 5, 0.3, lower.tail = FALSE, log.p = TRUE),
                   log(prsq(q, 40, 5, 0.3, lower.tail = FALSE)))
  p <- c(0.05, 0.5, 0.95)
  expect_identical(qrsq(p, 40, 5, 0.3, lower.tail = FALSE), qrsq(1 - p, 40, 5, 0.3))
  expect_identical(qrsq(log(p), 40, 5, 0.3, log.p = TRUE), qrsq(p, 40, 5, 0.3))
})

test_that("percentage points invert the distribution function", {
  for (method in c("exact", "batch", "fast")) {
    p <- c(0.025, 0.5, 0.975)
    r <- qrsq(p, 60, 6, 0.25, method = method)
    expect_equal(prsq(r, 60, 6, 0.25, method = method), p, tolerance = 1e-6)
  }
})

test_that("outside [0, 1] the distribution function is 0 or 1, and so are the ends", {
  expect_identical(prsq(c(-Inf, -1, 0, 1 + 1e-15, 2, Inf), 30, 4, 0.5), c(0, 0, 0, 1, 1, 1))
  expect_identical(prsq(c(-1, 2), 30, 4, 0.5, lower.tail = FALSE), c(1, 0))
  expect_identical(prsq(-1, 30, 4, 0.5, log.p = TRUE), -Inf)
  expect_identical(qrsq(c(0, 1), 30, 4, 0.5), c(0, 1))
  expect_identical(qrsq(c(0, 1), 30, 4, 0.5, lower.tail = FALSE), c(1, 0))
})

test_that("the fast method is near the exact one", {
  q <- c(0.1, 0.3, 0.5)
  expect_equal(prsq(q, 150, 6, 0.2, method = "fast"), prsq(q, 150, 6, 0.2), tolerance = 1e-3)
  expect_false(identical(prsq(q, 150, 6, 0.2, method = "fast"), prsq(q, 150, 6, 0.2)))
})

test_that("the version is the library's", {
  expect_identical(rhosq_version(), as.character(packageVersion("rhosq")))
})

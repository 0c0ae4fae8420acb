# Worked examples (five decimals), and the closed form at rho2 = 0, where
# RSQUARE has the beta distribution with shapes (nvar - 1)/2 and (n - nvar)/2.

test_that("the worked examples come out", {
  ci <- ci.rho2(0.25, n = 100, predictors = 4)$conf.int
  expect_equal(ci[1], 0.08831, tolerance = 5e-6 / 0.08831)
  expect_equal(ci[2], 0.37921, tolerance = 5e-6 / 0.37921)
  expect_equal(power.rsq(80, predictors = 3, rho2 = 0.15)$power, 0.86652, tolerance = 6e-6)
  expect_identical(n.rsq(predictors = 5, rho2 = 0.13, power = 0.8)$n, 95L)
  expect_equal(qrsq(0.95, 30, nvar = 5, rho2 = 0), 0.30623, tolerance = 2e-5)
  expect_equal(prsq(0.4, 40, 3, 0.2), 0.89286, tolerance = 6e-6)
})

test_that("at rho2 = 0 the distribution is the beta distribution", {
  q <- c(0.001, 0.05, 0.2, 0.5, 0.8, 0.999)
  for (d in list(c(10, 3), c(40, 5), c(500, 21))) {
    a <- (d[2] - 1) / 2
    b <- (d[1] - d[2]) / 2
    expect_equal(drsq(q, d[1], nvar = d[2], rho2 = 0), dbeta(q, a, b), tolerance = 1e-9)
    expect_equal(prsq(q, d[1], nvar = d[2], rho2 = 0), pbeta(q, a, b), tolerance = 1e-9)
    expect_equal(prsq(q, d[1], nvar = d[2], rho2 = 0, lower.tail = FALSE),
                 pbeta(q, a, b, lower.tail = FALSE), tolerance = 1e-9)
    p <- c(0.01, 0.3, 0.9)
    expect_equal(qrsq(p, d[1], nvar = d[2], rho2 = 0), qbeta(p, a, b), tolerance = 1e-5)
    expect_equal(sapply(q, function(r) ci.rho2(r, d[1], nvar = d[2])$p.value),
                 pbeta(q, a, b, lower.tail = FALSE), tolerance = 1e-9)
  }
})

test_that("a p-value far in the tail keeps its relative accuracy", {
  got <- prsq(0.9, 400, nvar = 3, rho2 = 0, lower.tail = FALSE)
  expect_equal(got, pbeta(0.9, 1, 198.5, lower.tail = FALSE), tolerance = 1e-9)
  expect_lt(got, 1e-190)
})

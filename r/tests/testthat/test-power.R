# power.rsq solves for whichever of n, rho2 and power is NULL.

test_that("the sample size is the first whose power reaches the wanted power", {
  s <- n.rsq(predictors = 3, rho2 = c(0.1, 0.2), power = 0.9)
  expect_s3_class(s, "power.htest")
  below <- power.rsq(s$n - 1, 3, c(0.1, 0.2))$power
  at <- power.rsq(s$n, 3, c(0.1, 0.2))$power
  expect_true(all(below < 0.9 & at >= 0.9))
  expect_equal(at, s$power, tolerance = 1e-14)
  expect_identical(s$status, c("ok", "ok"))
  expect_identical(power.rsq(NULL, 3, c(0.1, 0.2), power = 0.9)$n, s$n)
  expect_output(print(s), "whose power reaches 0.9")
})

test_that("the batch method's sample size is the first whose power exceeds it", {
  s <- n.rsq(predictors = 3, rho2 = c(0.1, 0.2), power = 0.9, method = "batch")
  below <- power.rsq(s$n - 1, 3, c(0.1, 0.2), method = "batch")$power
  at <- power.rsq(s$n, 3, c(0.1, 0.2), method = "batch")$power
  expect_true(all(below <= 0.9 & at > 0.9))
  expect_identical(at, s$power)
  expect_output(print(s), "whose power exceeds 0.9")
})

test_that("a test of rho2.null > 0 needs more cases than that of rho2 = 0", {
  expect_gt(n.rsq(predictors = 4, rho2 = 0.3, rho2.null = 0.1)$n, n.rsq(4, 0.3)$n)
  expect_lt(power.rsq(100, 4, 0.3, rho2.null = 0.1)$power, power.rsq(100, 4, 0.3)$power)
  # the arguments in order: n, predictors, rho2, sig.level, rho2.null
  expect_identical(power.rsq(100, 4, 0.3, 0.01, 0.1)$power,
                   power.rsq(100, 4, 0.3, sig.level = 0.01, rho2.null = 0.1)$power)
})

test_that("the detectable rho2 has the given power", {
  d <- power.rsq(n = c(80, 200), predictors = 3, power = 0.8)
  expect_equal(power.rsq(c(80, 200), 3, d$rho2)$power, c(0.8, 0.8), tolerance = 1e-7)
  expect_true(d$rho2[2] < d$rho2[1])
  expect_output(print(d), "rho2 is the population value")
})

test_that("power goes from alpha at rho2.null towards 1", {
  expect_equal(power.rsq(60, 4, 0, sig.level = 0.05)$power, 0.05, tolerance = 1e-6)
  expect_gt(power.rsq(60, 4, 0.6)$power, 0.999)
})

test_that("alpha is another name of sig.level", {
  expect_identical(power.rsq(100, 4, 0.1, alpha = 0.01), power.rsq(100, 4, 0.1, sig.level = 0.01))
  expect_identical(n.rsq(4, 0.1, alpha = 0.01), n.rsq(4, 0.1, sig.level = 0.01))
  expect_identical(n.rsq(4, 0.1, alpha = 0.01)$sig.level, 0.01)
  expect_lt(power.rsq(100, 4, 0.1, alpha = 0.01)$power, power.rsq(100, 4, 0.1)$power)
  expect_output(print(power.rsq(100, 4, 0.1, alpha = 0.01)), "sig.level = 0.01")
})

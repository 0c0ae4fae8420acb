# The test of rho2 = rho2.null and the interval for rho2 as an htest, from
# R-squared, n and the predictors or from a fitted lm.

test_that("the htest holds the F test, the interval and the estimate", {
  x <- ci.rho2(0.25, n = 100, predictors = 4)
  expect_s3_class(x, "htest")
  # the regression's F test: F = (0.25 / 4) / (0.75 / 95)
  expect_identical(x$statistic, c(F = (0.25 / 4) / (0.75 / 95)))
  expect_identical(x$parameter, c("num df" = 4L, "denom df" = 95L))
  expect_equal(x$p.value, pf(x$statistic[["F"]], 4, 95, lower.tail = FALSE), tolerance = 1e-12)
  # the worked example, to five decimals
  expect_equal(as.vector(x$conf.int), c(0.08831, 0.37921), tolerance = 1e-4)
  expect_identical(attr(x$conf.int, "conf.level"), 0.95)
  expect_identical(x$estimate, c("R-squared" = 0.25))
  expect_identical(x$null.value, c(rho2 = 0))
  expect_identical(x$alternative, "two.sided")
  expect_output(print(x), paste0("data:  R-squared = 0.25, n = 100, predictors = 4\n",
                                 "F = 7.9167, num df = 4, denom df = 95, p-value = 1.497e-05\n",
                                 "alternative hypothesis: true rho2 is not equal to 0\n",
                                 "95 percent confidence interval:\n 0.08831236 0.37920955"))
})

test_that("the ends are the rho2 at which R-squared has the tail probabilities", {
  for (alternative in c("two.sided", "greater")) {
    x <- ci.rho2(0.3, 60, 5, conf.level = 0.9, alternative = alternative)
    at_end <- function(end) prsq(0.3, 60, 5, end)
    if (alternative == "two.sided") {
      expect_equal(sapply(x$conf.int, at_end), c(0.95, 0.05), tolerance = 1e-10)
    } else {
      expect_equal(at_end(x$conf.int[1]), 0.9, tolerance = 1e-10)
      expect_identical(x$conf.int[2], 1)
      expect_output(print(x), "true rho2 is greater than 0\n90 percent confidence interval")
    }
  }
  # an end is 0 where rho2 = 0 already meets its probability
  expect_identical(ci.rho2(0.02, 60, 5)$conf.int[1], 0)
})

test_that("a test of rho2.null > 0 is dual to the interval", {
  x <- ci.rho2(0.4, 80, 3)
  lower <- x$conf.int[1]
  bound <- ci.rho2(0.4, 80, 3, alternative = "greater")$conf.int[1]
  # at the interval's ends the test's p-value is 1 - conf.level
  expect_equal(ci.rho2(0.4, 80, 3, rho2.null = lower)$p.value, 0.05, tolerance = 1e-9)
  expect_equal(ci.rho2(0.4, 80, 3, rho2.null = x$conf.int[2])$p.value, 0.05, tolerance = 1e-9)
  expect_equal(ci.rho2(0.4, 80, 3, rho2.null = bound, alternative = "greater")$p.value, 0.05,
               tolerance = 1e-9)
  # the p-value at rho2.null = 0 does not depend on the alternative
  expect_identical(ci.rho2(0.4, 80, 3, alternative = "greater")$p.value, x$p.value)
  expect_output(print(ci.rho2(0.4, 80, 3, rho2.null = 0.1)), "true rho2 is not equal to 0.1")
})

test_that("a fitted lm gives its R-squared, cases and predictors", {
  fit <- lm(mpg ~ wt + hp + qsec, data = mtcars)
  x <- rsq.test(fit, conf.level = 0.9)
  expect_equal(x$statistic[["F"]], summary(fit)$fstatistic[["value"]], tolerance = 1e-12)
  expect_identical(x$parameter, c("num df" = 3L, "denom df" = 28L))
  expect_equal(x$p.value, pf(summary(fit)$fstatistic[["value"]], 3, 28, lower.tail = FALSE),
               tolerance = 1e-10)
  expect_identical(x$data.name, "mpg ~ wt + hp + qsec")
  direct <- rsq.test(summary(fit)$r.squared, n = 32, predictors = 3, conf.level = 0.9)
  expect_identical(x$conf.int, direct$conf.int)
  expect_identical(direct$conf.int, ci.rho2(summary(fit)$r.squared, 32, nvar = 4,
                                            conf.level = 0.9)$conf.int)
  # an aliased column is no predictor; a case with a missing value no case
  cars <- transform(mtcars, wt2 = 2 * wt)
  cars$hp[1] <- NA
  y <- rsq.test(lm(mpg ~ wt + wt2 + hp, data = cars))
  expect_identical(y$parameter, c("num df" = 2L, "denom df" = 28L))
})

test_that("as.data.frame gives the interval, the bound and the p-value in a row", {
  d <- as.data.frame(ci.rho2(0.25, 100, 4, conf.level = 0.9))
  expect_identical(names(d), c("rsq", "n", "predictors", "conf.level", "lower", "upper", "bound",
                               "p.value", "lower.status", "upper.status", "bound.status",
                               "p.status"))
  expect_identical(d[c("rsq", "n", "predictors", "conf.level")],
                   data.frame(rsq = 0.25, n = 100L, predictors = 4L, conf.level = 0.9))
  expect_identical(d$bound, ci.rho2(0.25, 100, 4, 0.9, alternative = "greater")$conf.int[1])
  expect_identical(c(d$lower, d$upper), as.vector(ci.rho2(0.25, 100, 4, 0.9)$conf.int))
  several <- do.call(rbind, Map(function(r, n) as.data.frame(ci.rho2(r, n, 5)), c(0.1, 0.3),
                                c(60, 120)))
  expect_identical(several$n, c(60L, 120L))
})

test_that("the result reads as the library's sentence of a report", {
  x <- ci.rho2(0.25, n = 100, predictors = 4)
  # F = (0.25 / 4) / (0.75 / 95) = 7.917, p = 1.5e-05, the interval [.0883, .3792]
  expect_identical(format(x), "R\u00b2 = .25, F(4, 95) = 7.92, p < .001, 95% CI [.09, .38]")
  expect_output(print(x), "report: R\u00b2 = .25, F\\(4, 95\\)", fixed = FALSE)
  expect_match(format(ci.rho2(0.3, 60, 5, conf.level = 0.9, rho2.null = 0.05)),
               "^R\u00b2 = .30, F\\(5, 54\\) = 4.63, p = .018 \\(H0: \u03c1\u00b2 = .05\\), 90% CI")
  expect_warning(expect_identical(format(suppressWarnings(ci.rho2(1, 30, 3))), NA_character_),
                 "no report")
})

# Invalid arguments stop with the argument's name; answers that are not
# valid are NA with a warning that says why.

test_that("each invalid argument is named", {
  cases <- list(
    list(quote(prsq("a", 30, 3, 0.1)), "'q' must be numeric"),
    list(quote(drsq("a", 30, 3, 0.1)), "'x' must be numeric"),
    list(quote(prsq(0.2, 30.5, 3, 0.1)), "'n' must be whole numbers \\(got 30.5\\)"),
    list(quote(prsq(0.2, 30, 0, 0.1)), "'predictors' must be at least 1 \\(got 0\\)"),
    list(quote(prsq(0.2, 30, nvar = 1, rho2 = 0.1)), "'nvar' must be at least 2 \\(got 1\\)"),
    list(quote(prsq(0.2, 3e9, 3, 0.1)), "'n' must be at most 2147483647 \\(got 3e\\+09\\)"),
    list(quote(prsq(0.2, c(30, 4), 3, 0.1)),
         "'n' must be greater than 'predictors' \\+ 1 \\(got n = 4, predictors = 3\\)"),
    list(quote(qrsq(0.2, 4, nvar = 4, rho2 = 0.1)), "'n' must be greater than 'nvar'"),
    list(quote(prsq(0.2, 30, 3, 0.1, nvar = 4)), "either 'predictors' or 'nvar'"),
    list(quote(rrsq(5, 30, rho2 = 0.1)), "either 'predictors' or 'nvar'"),
    list(quote(prsq(0.2, 30, 3, c(0.1, 1))), "'rho2' must lie in \\[0, 1\\) \\(got 1\\)"),
    list(quote(rrsq(5, 30, 3, -0.1)), "'rho2' must lie in \\[0, 1\\)"),
    list(quote(prsq(0.2, 30, 3, 0.1, lower.tail = NA)), "'lower.tail' must be TRUE or FALSE"),
    list(quote(drsq(0.2, 30, 3, 0.1, log = "yes")), "'log' must be TRUE or FALSE"),
    list(quote(prsq(0.2, 30, 3, 0.1, method = "slow")), "'arg' should be one of"),
    list(quote(drsq(0.2, 30, 3, 0.1, method = "batch")), "exact method only"),
    list(quote(qrsq(1.5, 30, 3, 0.1)), "'p' must lie in \\[0, 1\\] \\(got 1.5\\)"),
    list(quote(qrsq(0.5, 30, 3, 0.1, log.p = TRUE)), "'p' must lie in \\[-Inf, 0\\]"),
    list(quote(rrsq(-1, 30, 3, 0.1)), "'nsim' must be at least 0"),
    list(quote(rrsq(NA, 30, 3, 0.1)), "'nsim' must be a single count"),
    list(quote(ci.rho2(1.2, 30, 3)), "'rsq' must lie in \\[0, 1\\]"),
    list(quote(ci.rho2(c(0.2, 0.3), 30, 3)), "'rsq' must be a single value"),
    list(quote(ci.rho2(0.2, 30, 3, conf.level = 1)), "'conf.level' must lie in \\(0, 1\\)"),
    list(quote(ci.rho2(0.2, 30, 3, rho2.null = 1)), "'rho2.null' must lie in \\[0, 1\\)"),
    list(quote(ci.rho2(0.2, 30, 3, alternative = "less")), "'arg' should be one of"),
    list(quote(ci.rho2(0.2, 5, 4)), "'n' must be greater than 'predictors' \\+ 1"),
    list(quote(ci.rho2(0.2, 30)), "either 'predictors' or 'nvar'"),
    list(quote(rsq.test(0.2, 30, 3, confidence = 0.9)), "unused argument: confidence"),
    list(quote(rsq.test(1.2, 30, 3)), "'x' must lie in \\[0, 1\\]"),
    list(quote(rsq.test(lm(mpg ~ wt, mtcars, weights = cyl))), "unweighted"),
    list(quote(rsq.test(lm(mpg ~ 0 + wt, mtcars))), "an intercept"),
    list(quote(rsq.test(lm(mpg ~ 1, mtcars))), "at least one predictor"),
    list(quote(rsq.test(lm(cbind(mpg, qsec) ~ wt, mtcars))), "one response"),
    list(quote(rsq.test(glm(am ~ wt, binomial, mtcars))), "one response \\(lm\\)"),
    list(quote(power.rsq(30, 3, 0.1, sig.level = 0)), "'sig.level' must lie in \\(0, 1\\)"),
    list(quote(power.rsq(30, 3, 0.1, alpha = 1)), "'alpha' must lie in \\(0, 1\\)"),
    list(quote(power.rsq(30, 3, 0.1, sig.level = 0.05, alpha = 0.05)), "not both"),
    list(quote(n.rsq(3, 0.1, sig.level = 0.05, alpha = 0.01)), "not both"),
    list(quote(power.rsq(30, 3, 0.1, rho2.null = 1)), "'rho2.null' must lie in \\[0, 1\\)"),
    list(quote(power.rsq(30, 3, 0.1, power = 0.8)), "exactly one of 'n', 'rho2' and 'power'"),
    list(quote(n.rsq(3, 0.1, power = 1)), "'power' must lie in \\(0, 1\\)"))
  for (case in cases) expect_error(eval(case[[1]]), case[[2]], label = deparse(case[[1]]))
})

test_that("answers that are not valid are NA with the reason", {
  expect_warning(ci <- ci.rho2(1, 30, 3), "not valid, NA returned: a perfect fit \\(rsq = 1\\)")
  expect_identical(ci$conf.int[2], NA_real_)
  expect_identical(ci$statistic[["F"]], Inf)
  expect_identical(ci$p.value, 0)
  expect_identical(as.data.frame(ci)$upper.status, "range edge")
  expect_warning(s <- n.rsq(2, rho2 = 0.0001, power = 0.99, method = "batch"),
                 "no sample size up to 150000 cases reaches the power")
  expect_identical(s$n, NA_integer_)
  expect_identical(s$status, "range edge")
})

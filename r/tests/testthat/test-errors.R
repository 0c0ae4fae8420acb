# Invalid arguments stop with the argument's name; answers that are not
# valid are NA with a warning that says why.

test_that("each invalid argument is named", {
  cases <- list(
    list(quote(prsq("a", 30, 3, 0.1)), "'q' must be numeric"),
    list(quote(drsq("a", 30, 3, 0.1)), "'x' must be numeric"),
    # the library's rules, each input named as the R function names it
    list(quote(prsq(0.2, 30.5, 3, 0.1)),
         "^n = 30.5: must be a whole number from 5 to 10000000 \\(at least predictors \\+ 2\\)$"),
    list(quote(prsq(0.2, 30, 0, 0.1)), "^predictors = 0: must be a whole number from 1 to 1000$"),
    list(quote(prsq(0.2, 30, 1001, 0.1)), "^predictors = 1001: must be a whole number from 1 to 1000$"),
    list(quote(prsq(0.2, 30, nvar = 1, rho2 = 0.1)),
         "^nvar - 1 = 0: must be a whole number from 1 to 1000$"),
    list(quote(prsq(0.2, 3e9, 3, 0.1, method = "batch")),
         "^n = 3000000000: must be a whole number from 5 to 2147483647"),
    list(quote(prsq(0.2, c(30, 4), 3, 0.1)), "^n = 4: must be a whole number from 5 to"),
    list(quote(qrsq(0.2, 4, nvar = 4, rho2 = 0.1)), "^n = 4: must be a whole number from 5 to"),
    list(quote(qrsq(0, 4, nvar = 4, rho2 = 0.1)), "^n = 4: must be a whole number from 5 to"),
    list(quote(prsq(0.2, 30, 3, 0.1, nvar = 4)), "either 'predictors' or 'nvar'"),
    list(quote(rrsq(5, 30, rho2 = 0.1)), "either 'predictors' or 'nvar'"),
    list(quote(prsq(0.2, 30, 3, c(0.1, 1))), "^rho2 = 1: must be at least 0 and below 1$"),
    list(quote(rrsq(5, 30, 3, -0.1)), "^rho2 = -0.1: must be at least 0 and below 1$"),
    list(quote(rrsq(5, 4, 3, 0.1)), "^n = 4: must be a whole number from 5 to 2147483647"),
    list(quote(prsq(0.2, 30, 3, 0.1, lower.tail = NA)), "'lower.tail' must be TRUE or FALSE"),
    list(quote(drsq(0.2, 30, 3, 0.1, log = "yes")), "'log' must be TRUE or FALSE"),
    list(quote(prsq(0.2, 30, 3, 0.1, method = "slow")), "'arg' should be one of"),
    list(quote(drsq(0.2, 30, 3, 0.1, method = "batch")), "exact method only"),
    list(quote(qrsq(1.5, 30, 3, 0.1)), "^p = 1.5: must be between 0 and 1$"),
    list(quote(qrsq(0.5, 30, 3, 0.1, log.p = TRUE)), "^p = 0.5: must be a log probability, at most 0$"),
    list(quote(rrsq(-1, 30, 3, 0.1)), "'nsim' must be a single count"),
    list(quote(rrsq(NA, 30, 3, 0.1)), "'nsim' must be a single count"),
    list(quote(ci.rho2(1.2, 30, 3)), "^rsq = 1.2: must be between 0 and 1$"),
    list(quote(ci.rho2(c(0.2, 0.3), 30, 3)), "'rsq' must be a single value"),
    list(quote(ci.rho2(0.2, 30, 3, conf.level = 1)), "^conf.level = 1: must be above 0 and below 1$"),
    list(quote(ci.rho2(0.2, 30, 3, rho2.null = 1)), "^rho2.null = 1: must be at least 0 and below 1$"),
    list(quote(ci.rho2(0.2, 30, 3, alternative = "less")), "'arg' should be one of"),
    list(quote(ci.rho2(0.2, 5, 4)), "^n = 5: must be a whole number from 6 to"),
    list(quote(ci.rho2(0.2, 30)), "either 'predictors' or 'nvar'"),
    list(quote(rsq.test(0.2, 30, 3, confidence = 0.9)), "unused argument: confidence"),
    list(quote(rsq.test(1.2, 30, 3)), "^x = 1.2: must be between 0 and 1$"),
    list(quote(rsq.test(lm(mpg ~ wt, mtcars, weights = cyl))), "unweighted"),
    list(quote(rsq.test(lm(mpg ~ 0 + wt, mtcars))), "an intercept"),
    list(quote(rsq.test(lm(mpg ~ 1, mtcars))), "at least one predictor"),
    list(quote(rsq.test(lm(cbind(mpg, qsec) ~ wt, mtcars))), "one response"),
    list(quote(rsq.test(glm(am ~ wt, binomial, mtcars))), "one response \\(lm\\)"),
    list(quote(power.rsq(30, 3, 0.1, sig.level = 0)), "^sig.level = 0: must be above 0 and below 1$"),
    list(quote(power.rsq(30, 3, 0.1, alpha = 1)), "^alpha = 1: must be above 0 and below 1$"),
    list(quote(power.rsq(30, 3, power = 0.9, alpha = 1)), "^alpha = 1: must be above 0 and below 1$"),
    list(quote(power.rsq(30, 3, power = 1.5)), "^power = 1.5: must be above 0 and below 1$"),
    list(quote(n.rsq(3, 0.1, sig.level = 0)), "^sig.level = 0: must be above 0 and below 1$"),
    list(quote(power.rsq(30, 3, 0.1, sig.level = 0.05, alpha = 0.05)), "not both"),
    list(quote(n.rsq(3, 0.1, sig.level = 0.05, alpha = 0.01)), "not both"),
    list(quote(power.rsq(30, 3, 0.1, rho2.null = 1)), "^rho2.null = 1: must be at least 0 and below 1$"),
    list(quote(power.rsq(30, 3, 0.1, power = 0.8)), "exactly one of 'n', 'rho2' and 'power'"),
    list(quote(n.rsq(3, 0.1, power = 1)), "^power = 1: must be above 0 and below 1$"))
  exported <- c(getNamespaceExports("rhosq"), "rsq.test.default", "rsq.test.lm")
  for (case in cases) {
    expect_error(eval(case[[1]]), case[[2]], label = deparse(case[[1]]))
    # the error names the user's call, not a function inside the package
    # (match.arg's own error names match.arg, as in R's functions)
    call <- tryCatch(eval(case[[1]]), error = conditionCall)
    if (!identical(call[[1]], quote(match.arg))) {
      expect_true(as.character(call[[1]]) %in% exported, label = deparse(call))
    }
  }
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

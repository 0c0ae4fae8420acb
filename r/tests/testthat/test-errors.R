# Invalid arguments stop with the argument's name; answers that are not
# valid are NA with a warning that says why.

test_that("each invalid argument is named", {
  cases <- list(
    list(quote(prsq("a", 30, 4, 0.1)), "'q' must be numeric"),
    list(quote(prsq(0.2, 30.5, 4, 0.1)), "'n' must be whole numbers \\(got 30.5\\)"),
    list(quote(prsq(0.2, 30, 1, 0.1)), "'nvar' must be at least 2 \\(got 1\\)"),
    list(quote(prsq(0.2, 3e9, 4, 0.1)), "'n' must be at most 2147483647 \\(got 3e\\+09\\)"),
    list(quote(prsq(0.2, c(30, 4), 4, 0.1)), "'n' must be greater than 'nvar' \\(got n = 4"),
    list(quote(prsq(0.2, 30, 4, c(0.1, 1))), "'rho2' must lie in \\[0, 1\\) \\(got 1\\)"),
    list(quote(prsq(0.2, 30, 4, -0.1)), "'rho2' must lie in \\[0, 1\\)"),
    list(quote(prsq(0.2, 30, 4, 0.1, lower.tail = NA)), "'lower.tail' must be TRUE or FALSE"),
    list(quote(prsq(0.2, 30, 4, 0.1, method = "slow")), "'arg' should be one of"),
    list(quote(qrsq(1.5, 30, 4, 0.1)), "'p' must lie in \\[0, 1\\] \\(got 1.5\\)"),
    list(quote(qrsq(0.5, 30, 4, 0.1, log.p = TRUE)), "'p' must lie in \\[-Inf, 0\\]"),
    list(quote(ci.rho2(1.2, 30, 4)), "'rsq' must lie in \\[0, 1\\]"),
    list(quote(ci.rho2(0.2, 30, 4, conf.level = 1)), "'conf.level' must lie in \\(0, 1\\)"),
    list(quote(ci.rho2(0.2, 30, 0)), "'predictors' must be at least 1"),
    list(quote(ci.rho2(0.2, 5, 4)), "'n' must be greater than 'predictors' \\+ 1"),
    list(quote(ci.rho2(0.2, 30, 3, nvar = 4)), "either 'predictors' or 'nvar'"),
    list(quote(ci.rho2(0.2, 30)), "either 'predictors' or 'nvar'"),
    list(quote(power.rsq(30, 3, 0.1, alpha = 0)), "'alpha' must lie in \\(0, 1\\)"),
    list(quote(power.rsq(30, 3, 0.1, rho2.null = 1)), "'rho2.null' must lie in \\[0, 1\\)"),
    list(quote(power.rsq(30, 3, 0.1, power = 0.8)), "exactly one of 'n', 'rho2' and 'power'"),
    list(quote(n.rsq(3, 0.1, power = 1)), "'power' must lie in \\(0, 1\\)"))
  for (case in cases) expect_error(eval(case[[1]]), case[[2]], label = deparse(case[[1]]))
})

test_that("answers that are not valid are NA with the reason", {
  expect_warning(ci <- ci.rho2(c(0.3, 1), 30, 3),
                 "not valid, NA returned: a perfect fit \\(rsq = 1\\)")
  expect_identical(is.na(ci$upper), c(FALSE, TRUE))
  expect_identical(ci$upper.status, c("ok", "range edge"))
  expect_false(is.na(ci$p.value[2]))
  expect_warning(s <- n.rsq(2, rho2 = 0.0001, power = 0.99, method = "batch"),
                 "no sample size up to 150000 cases reaches the power")
  expect_identical(s$n, NA_integer_)
  expect_identical(s$status, "range edge")
})

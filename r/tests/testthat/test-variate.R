# The library's random variates of RSQUARE through the function made from
# its description: the same bits as the library's stream (the values of
# tests/data/variates.tsv of the repository, computed independently of the
# library), a grid of draws as a sample of the exact distribution.

test_that("a seed and a draw give the library's variate, bit for bit", {
  v <- rsq_variate(n = c(50, 50, 3, 10000000), predictors = c(3, 3, 1, 1000),
                   rho2 = c(0.2, 0.2, 0, 0.999), seed = c(7, 7, 0, 2^53 - 1),
                   draw = c(1, 1000, 1, 2^53 - 1))
  expect_identical(v$variate, as.numeric(c("0x1.05b68fdb6a036p-1", "0x1.70105d87f51bbp-3",
                                           "0x1.bd445d746033ap-2", "0x1.ff7cd7c241ac2p-1")))
  expect_identical(v$status, rep("ok", 4))
  expect_identical(v$seed, c(7, 7, 0, 2^53 - 1))
  expect_identical(rsq_variate(50, 3, 0.2, seed = 7, draw = 1:2)$draw, 1:2)
  expect_identical(rsq_variate(50, 3, 0.2, seed = 7)$variate, v$variate[1])
  expect_error(rsq_variate(50, 3, 0.2, seed = 7, draw = 0),
               "draw = 0: must be a whole number from 1 to 9007199254740991")
  expect_error(rsq_variate(50, 3, 0.2, seed = -1), "seed = -1: must be a whole number from 0")
})

test_that("the draws of a seed are a sample of the exact distribution", {
  x <- rsq_variate(n = 40, predictors = 3, rho2 = 0.3, seed = 2, draw = 1:2000)$variate
  expect_gt(ks.test(x, function(q) rsq_cdf(q, 40, 3, 0.3)$cdf)$p.value, 0.001)
})

library(testthat)
library(rhosq)

test_check("rhosq")

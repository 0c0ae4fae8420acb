# Every value of the table that the C++ library wrote (data/library_values.cpp),
# bit for bit, with its status; answers that are not valid are NA.

table <- read.csv(test_path("data", "library_values.csv"), colClasses = "character",
                  check.names = FALSE)
number <- function(x) as.numeric(ifelse(x == "NA", NA, x))

answer_of <- function(row) {
  a <- lapply(row[c("a1", "a2", "a3", "a4", "a5")], number)
  method <- row[["method"]]
  switch(row[["function"]],
    prsq = prsq(a$a1, a$a2, nvar = a$a3, rho2 = a$a4, lower.tail = row[["part"]] == "lower",
                method = method),
    qrsq = qrsq(a$a1, a$a2, nvar = a$a3, rho2 = a$a4, method = method),
    ci.rho2 = {
      # The parts of an interval have statuses of their own.
      ci <- as.data.frame(suppressWarnings(ci.rho2(a$a1, a$a2, nvar = a$a3, conf.level = a$a4,
                                                   method = method)))
      status <- ci[[paste0(sub(".value", "", row[["part"]], fixed = TRUE), ".status")]]
      structure(ci[[row[["part"]]]], status = status)
    },
    power.rsq = power.rsq(a$a1, nvar = a$a2, rho2 = a$a3, sig.level = a$a4, rho2.null = a$a5,
                          method = method)$power,
    n.rsq = n.rsq(nvar = a$a1, rho2 = a$a2, sig.level = a$a3, power = a$a4, rho2.null = a$a5,
                  method = method)[[row[["part"]]]])
}

test_that("every value equals the C++ library's bits", {
  expect_gt(nrow(table), 600)
  for (i in seq_len(nrow(table))) {
    row <- unlist(table[i, ])
    valid <- row[["status"]] == "ok"
    got <- if (valid) answer_of(row) else suppressWarnings(answer_of(row))
    label <- paste(row[1:8], collapse = " ")
    if (!is.null(attr(got, "status"))) {
      expect_identical(attr(got, "status"), row[["status"]], label = label)
      attr(got, "status") <- NULL
    }
    expected <- if (valid) number(row[["value"]]) else NA_real_
    expect_identical(as.double(got), expected, label = label)
  }
})

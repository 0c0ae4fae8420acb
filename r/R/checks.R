# The checks that are R's own: the types of the arguments, the flags, the
# choice between predictors and nvar, the arguments a function does not
# take.  The domains of the values are the library's (see R/ask.R), and so
# are their messages.  Missing values (NA) pass: they give NA results, as in
# R's distribution functions.

fail <- function(message, call) stop(simpleError(message, call))

# Numbers, or missing values (a logical NA is missing, as in R's own functions).
check_numeric <- function(x, name, call = sys.call(-1L)) {
  if (!is.numeric(x) && !(is.logical(x) && all(is.na(x)))) {
    fail(sprintf("'%s' must be numeric", name), call)
  }
  as.double(x)
}

check_flag <- function(x, name, call = sys.call(-1L)) {
  if (!is.logical(x) || length(x) != 1L || is.na(x)) {
    fail(sprintf("'%s' must be TRUE or FALSE", name), call)
  }
  x
}

# The number of predictors from `predictors` or `nvar` = predictors + 1
# (NULL where not given): one of them, never both.  `shown` is the name a
# complaint of the library gives it, "nvar - 1" where nvar was given.
design_predictors <- function(predictors, nvar, call = sys.call(-1L)) {
  if (is.null(predictors) == is.null(nvar)) {
    fail("give either 'predictors' or 'nvar' (nvar = predictors + 1)", call)
  }
  if (is.null(nvar)) list(value = check_numeric(predictors, "predictors", call), shown = "predictors")
  else list(value = check_numeric(nvar, "nvar", call) - 1, shown = "nvar - 1")
}

recycled_length <- function(...) {
  lengths <- lengths(list(...))
  if (any(lengths == 0L)) 0L else max(lengths)
}

# Arguments that a method does not take stop it, so that a misspelt name
# is not passed over.
check_no_extra <- function(call, ...) {
  if (...length() == 0L) return(invisible())
  given <- names(list(...))
  if (is.null(given)) given <- rep("", ...length())
  given[given == ""] <- "(unnamed)"
  fail(sprintf("unused argument%s: %s", if (length(given) > 1L) "s" else "",
               paste(given, collapse = ", ")), call)
}

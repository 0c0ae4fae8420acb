# Checks of the arguments, each error naming the argument as the user wrote
# it and the first value that breaks the rule.  Missing values (NA) pass:
# they give NA results, as in R's distribution functions.

fail <- function(message, call) stop(simpleError(message, call))

first_bad <- function(x, bad) format(x[which(bad)[1L]], digits = 15L)

# Numbers, or missing values (a logical NA is missing, as in R's own functions).
check_numeric <- function(x, name, call = sys.call(-1L)) {
  if (!is.numeric(x) && !(is.logical(x) && all(is.na(x)))) {
    fail(sprintf("'%s' must be numeric", name), call)
  }
  as.double(x)
}

# Whole numbers from `lowest` up to the largest integer.
check_count <- function(x, name, lowest, call = sys.call(-1L)) {
  x <- check_numeric(x, name, call)
  bad <- !is.na(x) & (!is.finite(x) | x != round(x))
  if (any(bad)) fail(sprintf("'%s' must be whole numbers (got %s)", name, first_bad(x, bad)), call)
  bad <- !is.na(x) & x < lowest
  if (any(bad)) {
    fail(sprintf("'%s' must be at least %d (got %s)", name, lowest, first_bad(x, bad)), call)
  }
  bad <- !is.na(x) & x > .Machine$integer.max
  if (any(bad)) {
    fail(sprintf("'%s' must be at most %d (got %s)", name, .Machine$integer.max,
                 first_bad(x, bad)), call)
  }
  as.integer(x)
}

# Values in an interval; `lower_closed` and `upper_closed` say whether the
# interval holds its ends.
check_interval <- function(x, name, lower = 0, upper = 1, lower_closed = TRUE,
                           upper_closed = FALSE, call = sys.call(-1L)) {
  x <- check_numeric(x, name, call)
  inside <- (if (lower_closed) x >= lower else x > lower) &
    (if (upper_closed) x <= upper else x < upper)
  bad <- !is.na(x) & !inside
  if (any(bad)) {
    rule <- sprintf("%s%g, %g%s", if (lower_closed) "[" else "(", lower, upper,
                    if (upper_closed) "]" else ")")
    fail(sprintf("'%s' must lie in %s (got %s)", name, rule, first_bad(x, bad)), call)
  }
  x
}

check_flag <- function(x, name, call = sys.call(-1L)) {
  if (!is.logical(x) || length(x) != 1L || is.na(x)) {
    fail(sprintf("'%s' must be TRUE or FALSE", name), call)
  }
  x
}

# n > nvar, element by element after recycling; `shown` names nvar as the
# user gave it ("nvar", or "predictors" with nvar = predictors + 1).
check_design <- function(n, nvar, shown = "nvar", call = sys.call(-1L)) {
  if (length(n) == 0L || length(nvar) == 0L) return(invisible())
  length <- max(length(n), length(nvar))
  n <- rep_len(n, length)
  nvar <- rep_len(nvar, length)
  bad <- !is.na(n) & !is.na(nvar) & n <= nvar
  if (any(bad)) {
    i <- which(bad)[1L]
    if (shown == "nvar") {
      fail(sprintf("'n' must be greater than 'nvar' (got n = %d, nvar = %d)", n[i], nvar[i]), call)
    }
    fail(sprintf("'n' must be greater than 'predictors' + 1 (got n = %d, predictors = %d)",
                 n[i], nvar[i] - 1L), call)
  }
  invisible()
}

# The number of variables from `predictors` or `nvar`: one of them, never both.
design_nvar <- function(predictors, nvar, call = sys.call(-1L)) {
  if (is.null(predictors) == is.null(nvar)) {
    fail("give either 'predictors' or 'nvar' (nvar = predictors + 1)", call)
  }
  if (is.null(nvar)) check_count(predictors, "predictors", 1L, call) + 1L
  else check_count(nvar, "nvar", 2L, call)
}

# The library's answer: an error for an argument it refused, a warning for
# the values that are not valid (NA), each reason once.
library_answer <- function(answer, call = sys.call(-1L)) {
  if (length(answer$invalid)) fail(answer$invalid, call)
  if (length(answer$reasons)) {
    warning(simpleWarning(paste0("values not valid, NA returned: ",
                                 paste(answer$reasons, collapse = "; ")), call))
  }
  answer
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

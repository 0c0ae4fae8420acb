# The library's questions from R.  ask() answers one question of the
# library's description (rhosq_questions()) for recycled vectors of its
# inputs by one call of the library's generic answer; an input outside its
# domain stops with the library's message, the input named as the R
# function names it ("conf.level = 1: must be above 0 and below 1").
# answer_table() is the data frame of the functions made from the
# description (R/questions.R, written by tools/generate.py).

rhosq_questions <- local({
  questions <- NULL
  function() {
    if (is.null(questions)) questions <<- .rhosq_questions()
    questions
  }
})

rhosq_version <- function() .rhosq_version()

# `inputs`: the question's inputs in its order; `shown`: their names in a
# complaint.
ask <- function(question, inputs, method, shown, call = sys.call(-1L)) {
  answer <- .rhosq_ask(question, unname(inputs), method, shown)
  if (length(answer$invalid)) fail(answer$invalid, call)
  answer
}

# The first complaint about the inputs, as an error; nothing is computed.
check_inputs <- function(question, inputs, method, shown, call = sys.call(-1L)) {
  complaint <- .rhosq_check(question, unname(inputs), method, shown)
  if (length(complaint)) fail(complaint, call)
  invisible()
}

# A warning for the answers that are not valid (NA), each reason once.
warn_not_valid <- function(answer, call = sys.call(-1L)) {
  if (length(answer$reasons)) {
    warning(simpleWarning(paste0("values not valid, NA returned: ",
                                 paste(answer$reasons, collapse = "; ")), call))
  }
  answer
}

# The answers to `question` as a data frame: a row per recycled element,
# the inputs (predictors where nvar was given), the results, and each
# row's status and message ("" when ok; NA for a row with a missing
# input).  `inputs` are named as in the description, predictors NULL
# where `nvar` is given instead.
answer_table <- function(question, inputs, nvar, method, call = sys.call(-1L)) {
  shown <- names(inputs)
  if ("predictors" %in% shown) {
    design <- design_predictors(inputs$predictors, nvar, call)
    inputs["predictors"] <- list(design$value)
    shown[shown == "predictors"] <- design$shown
  }
  for (name in names(inputs)) inputs[[name]] <- check_numeric(inputs[[name]], name, call)
  answer <- ask(question, inputs, method, shown, call)
  length <- length(answer$status)
  whole <- rhosq_questions()[[question]]$inputs$whole
  # Whole inputs as integers where R's integers hold them (a seed may not).
  fits <- function(x) all(is.na(x) | abs(x) <= .Machine$integer.max)
  columns <- Map(function(x, whole) if (whole && fits(x)) as.integer(rep_len(x, length))
                                    else rep_len(x, length),
                 inputs, whole)
  data.frame(columns, answer$results, status = answer$status, message = answer$message,
             check.names = FALSE, stringsAsFactors = FALSE)
}

# Ctrl-C: a long call ends soon after SIGINT with R's interrupt condition,
# and R goes on working.

# Runs `call` in a child R, sends it SIGINT half a second after it begins
# the call and gives what it wrote: "interrupted" or "finished", then
# prsq(0.4, 40, 3, 0.2) = 0.89286 (the library's worked example, 0.8928587),
# computed after the interrupt; NULL when the child has not ended within
# `seconds`.
interrupt_child <- function(call, seconds = 10) {
  dir <- tempfile("interrupt")
  dir.create(dir)
  on.exit(unlink(dir, recursive = TRUE))
  path <- function(name) deparse(file.path(dir, name))
  writeLines(c(
    "library(rhosq)",
    sprintf("writeLines(as.character(Sys.getpid()), %s)", path("pid.tmp")),
    sprintf("file.rename(%s, %s)", path("pid.tmp"), path("pid")),
    sprintf("got <- tryCatch({%s; 'finished'}, interrupt = function(e) 'interrupted')", call),
    sprintf("writeLines(c(got, format(prsq(0.4, 40, 3, 0.2), digits = 5)), %s)", path("out.tmp")),
    sprintf("file.rename(%s, %s)", path("out.tmp"), path("out"))),
    file.path(dir, "child.R"))
  libraries <- paste0("R_LIBS=", shQuote(paste(.libPaths(), collapse = .Platform$path.sep)))
  system2(file.path(R.home("bin"), "Rscript"), c("--vanilla", shQuote(file.path(dir, "child.R"))),
          env = libraries, wait = FALSE, stdout = FALSE, stderr = FALSE)
  wait_for <- function(name, seconds) {
    for (i in seq_len(seconds / 0.05)) {
      if (file.exists(file.path(dir, name))) return(TRUE)
      Sys.sleep(0.05)
    }
    FALSE
  }
  if (!wait_for("pid", 30)) return(NULL)
  pid <- as.integer(readLines(file.path(dir, "pid")))
  Sys.sleep(0.5)
  tools::pskill(pid, tools::SIGINT)
  ended <- wait_for("out", seconds)
  if (!ended) tools::pskill(pid, tools::SIGKILL)
  if (ended) readLines(file.path(dir, "out")) else NULL
}

test_that("Ctrl-C ends a long call with R's interrupt, and R goes on", {
  skip_on_os("windows")  # no SIGINT to send
  # Each call runs for minutes: the interval at rsq = 0.999999 with the
  # batch series for more than two, each value of prsq at n = 10^6 about
  # 0.3 s with no progress report inside it.
  calls <- c(
    "ci.rho2(0.999999, 100, 4, method = 'batch')",          # one search
    "prsq(rep(0.9, 200), 1e6, 5, 0.99, method = 'batch')")  # stopped between values
  for (call in calls) {
    expect_identical(interrupt_child(call), c("interrupted", "0.89286"), label = call)
  }
})

\name{ci.rho2}
\alias{ci.rho2}
\title{Confidence Interval and Lower Bound for the Population Squared Multiple Correlation}
\description{
  The two-sided confidence interval and the one-sided lower confidence
  bound for \eqn{\rho^2} from an observed \eqn{R^2}, with random
  (multivariate normal) predictors, and the probability level of
  \eqn{R^2} under \eqn{\rho^2 = 0}.
}
\usage{
ci.rho2(rsq, n, predictors = NULL, conf.level = 0.95, nvar = NULL,
        method = c("exact", "batch", "fast"))
}
\arguments{
  \item{rsq}{observed squared multiple correlations, in \eqn{[0, 1]}.}
  \item{n}{number of cases: whole numbers greater than
    \code{predictors + 1}.}
  \item{predictors}{number of predictors, at least 1.}
  \item{conf.level}{confidence level, in \eqn{(0, 1)}.}
  \item{nvar}{instead of \code{predictors}: the number of variables, the
    criterion included (\code{predictors + 1}).  Give one of the two.}
  \item{method}{\code{"exact"} (the default), \code{"batch"} or
    \code{"fast"}; see \code{\link{rhosq-package}}.}
}
\details{
  The lower end is the \eqn{\rho^2} at which \eqn{P(R^2 \le rsq)} is
  \eqn{1 - (1 - conf.level)/2}, the upper end the one at which it is
  \eqn{(1 - conf.level)/2}, the bound the one at which it is
  \code{conf.level}.  An end is 0 where \eqn{\rho^2 = 0} already meets its
  probability.  The p-value is \eqn{P(R^2 > rsq)} when \eqn{\rho^2 = 0},
  the probability level of the usual F test of the regression.

  The vector arguments are recycled to the longest.  A perfect fit
  (\code{rsq = 1}) has no upper end or bound below 1: they are \code{NA}
  with the status \code{"range edge"} and a warning.
}
\value{
  A data frame with one row per (recycled) request and the columns
  \code{rsq}, \code{n}, \code{predictors}, \code{conf.level}, \code{lower},
  \code{upper} (the two-sided interval), \code{bound} (the one-sided lower
  bound at \code{conf.level}), \code{p.value}, and the status of each
  answer in words: \code{lower.status}, \code{upper.status},
  \code{bound.status}, \code{p.status} (\code{"ok"}; \code{"ok (refined)"}
  where the answer came from the refining search; otherwise why the value
  is \code{NA}: \code{"not converged"}, \code{"iteration limit"},
  \code{"pass limit"}, \code{"range edge"}, \code{"math error"}).
}
\seealso{
  \code{\link{prsq}}, \code{\link{power.rsq}}.
}
\examples{
# R^2 = 0.25 from 100 cases and 4 predictors
ci.rho2(0.25, n = 100, predictors = 4)
# several studies at once, at 90\%
ci.rho2(c(0.12, 0.3, 0.45), n = c(60, 120, 250), predictors = 5, conf.level = 0.9)
}
\keyword{htest}

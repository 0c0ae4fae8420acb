\name{prsq}
\alias{prsq}
\alias{qrsq}
\title{The Distribution of the Squared Multiple Correlation}
\description{
  Distribution function and percentage points of the sample squared
  multiple correlation \eqn{R^2} of \code{n} cases with \code{nvar}
  multivariate normal variables (the criterion and \code{nvar - 1}
  predictors), when the population value is \code{rho2}.
}
\usage{
prsq(q, n, nvar, rho2, lower.tail = TRUE, log.p = FALSE,
     method = c("exact", "batch", "fast"))
qrsq(p, n, nvar, rho2, lower.tail = TRUE, log.p = FALSE,
     method = c("exact", "batch", "fast"))
}
\arguments{
  \item{q}{vector of values of \eqn{R^2}; any real numbers.}
  \item{p}{vector of probabilities.}
  \item{n}{number of cases: whole numbers greater than \code{nvar}.}
  \item{nvar}{number of variables, the criterion included (the number of
    predictors plus 1): whole numbers, at least 2.}
  \item{rho2}{population squared multiple correlation, in \eqn{[0, 1)}.}
  \item{lower.tail}{logical; if \code{TRUE}, probabilities are
    \eqn{P(R^2 \le q)}, otherwise \eqn{P(R^2 > q)}.}
  \item{log.p}{logical; if \code{TRUE}, probabilities are given (and
    \code{p} is taken) as their logarithms.}
  \item{method}{\code{"exact"} (the default: the mixture to a relative
    accuracy), \code{"batch"} (the batch program's series) or
    \code{"fast"} (the noncentral-F approximation); see
    \code{\link{rhosq-package}}.}
}
\details{
  All arguments but \code{lower.tail}, \code{log.p} and \code{method} are
  vectors, recycled to the length of the longest (an empty one gives an
  empty result).  A missing value (\code{NA} or \code{NaN}) gives
  \code{NA} (\code{NaN} for a \code{NaN} in \code{q} or \code{p}).

  \code{prsq} is 0 below 0 and 1 above 1, as \code{\link{pbeta}} is.  At
  \code{rho2 = 0}, \eqn{R^2} has the beta distribution with shapes
  \code{(nvar - 1)/2} and \code{(n - nvar)/2}; the upper tail is then the
  complementary incomplete beta ratio itself, accurate relative to its
  size far into the tail.  Otherwise the upper tail is \eqn{1 - F}.  The
  logarithms are those of the computed probabilities.

  \code{qrsq} gives 0 for \code{p = 0} and 1 for \code{p = 1} (the ends of
  the support); in between, the percentage point is found by a secant
  search on \code{prsq}, refined by a bracketing search where that stops
  short.  With \code{lower.tail = FALSE} it finds the point of
  \code{1 - p}.

  Arguments outside their domains stop with an error that names the
  argument.  A value the library cannot give (a series or search that
  does not converge) is \code{NA}, with a warning that says why.
}
\value{
  A numeric vector: probabilities for \code{prsq} (with the attributes of
  \code{q} when it is the longest argument), values of \eqn{R^2} for
  \code{qrsq}.
}
\seealso{
  \code{\link{ci.rho2}}, \code{\link{power.rsq}}; \code{\link{pbeta}} for
  \code{rho2 = 0}.
}
\examples{
# P(R^2 <= 0.4) with 40 cases, 3 predictors, rho2 = 0.2
prsq(0.4, n = 40, nvar = 4, rho2 = 0.2)
# the upper 5\% point of R^2 with 30 cases and 4 predictors when rho2 = 0
qrsq(0.95, n = 30, nvar = 5, rho2 = 0)
# vectorised, with recycling
prsq(c(0.1, 0.2, 0.3), n = 60, nvar = 4, rho2 = c(0, 0.15, 0.3))
# at rho2 = 0 the beta distribution
prsq(0.3, 30, 5, 0) - pbeta(0.3, 2, 12.5)
# a p-value far in the tail
prsq(0.9, 400, 3, 0, lower.tail = FALSE)
curve(prsq(x, 50, 4, 0.3), 0, 1, xlab = "R^2", ylab = "P(R^2 <= x)")
}
\keyword{distribution}

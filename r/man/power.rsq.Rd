\name{power.rsq}
\alias{power.rsq}
\alias{n.rsq}
\title{Power and Sample Size of the Test of the Squared Multiple Correlation}
\description{
  The power of the level-\code{sig.level} test of \eqn{\rho^2 = \rho^2_0}
  against larger values (rejecting for large \eqn{R^2}) with random
  (multivariate normal) predictors, or the sample size or population value
  that gives a wanted power.  In the manner of
  \code{\link{power.t.test}}: of \code{n}, \code{rho2} and \code{power},
  the one left \code{NULL} is found from the others.
}
\usage{
power.rsq(n = NULL, predictors = NULL, rho2 = NULL, sig.level = 0.05,
          rho2.null = 0, power = NULL, nvar = NULL,
          method = c("exact", "batch", "fast"), alpha)
n.rsq(predictors = NULL, rho2, sig.level = 0.05, power = 0.8, rho2.null = 0,
      nvar = NULL, method = c("exact", "batch", "fast"), alpha)
}
\arguments{
  % Items made from the description: n = power.n; predictors = power.predictors; rho2 = power.rho2; sig.level = power.alpha; rho2.null = power.rho2_null; power = sample_size.power
  \item{n}{number of cases: a whole number from predictors + 2 to 10000000
    (exact); a whole number from predictors + 2 to 2147483647 (batch, fast).}
  \item{predictors}{number of predictors k: a whole number from 1 to 1000
    (exact); a whole number from 1 to 2147483646 (batch, fast).}
  \item{rho2}{the population squared multiple correlation RHO2: at least 0 and
    below 1.}
  \item{sig.level}{significance level of the test: above 0 and below 1.}
  \item{rho2.null}{RHO2 under the null hypothesis: at least 0 and below 1.}
  \item{power}{the power the sample size must reach: above 0 and below 1.}
  % End of the items made from the description.
  \item{nvar}{instead of \code{predictors}: the number of variables, the
    criterion included (\code{predictors + 1}).  Give one of the two.}
  \item{method}{\code{"exact"} (the default), \code{"batch"} or
    \code{"fast"}; see \code{\link{rhosq-package}}.}
  \item{alpha}{another name of \code{sig.level}; give one of the two.}
}
\details{
  Three problems are solved:
  \describe{
    \item{\code{power = NULL}:}{the power at \code{n} and \code{rho2}.  The
      critical value is the upper \code{sig.level} point of \eqn{R^2} at
      \code{rho2.null}; the power is the probability beyond it at
      \code{rho2}.}
    \item{\code{n = NULL}:}{the smallest sample size whose power reaches
      \code{power}: with the exact method at least \code{power}, searched
      up to \eqn{10^7} cases; with the batch and fast methods above
      \code{power}, searched up to 150000 cases.  The result's
      \code{power} is the power that size reaches.  \code{n.rsq} is this
      case.}
    \item{\code{rho2 = NULL}:}{the population value at which the test of
      \code{n} cases has the given \code{power}, found by
      \code{\link{uniroot}} on the power (tolerance \eqn{10^{-10}});
      \code{rho2.null} where \code{power <= sig.level}.}
  }
  \code{sig.level} is named as in \code{\link{power.t.test}};
  \code{rho2.null = 0} is the usual F test of the regression.  An
  argument outside its domain stops with the library's message, which
  names it (\dQuote{sig.level = 0: must be above 0 and below 1}).
  The arguments may be vectors and are recycled to the longest.  An answer
  that cannot be given (no sample size within the search reaches the
  power, a search that does not converge) is \code{NA} with a warning that says
  why.
}
\value{
  An object of class \code{"power.htest"}: a list with the elements
  \code{n}, \code{predictors}, \code{rho2}, \code{rho2.null},
  \code{sig.level}, \code{power}, \code{status} (each answer's status in
  words, as for \code{\link{as.data.frame.rsq.htest}}), \code{method} and \code{note}.
}
\seealso{
  \code{\link{power.t.test}}, \code{\link{prsq}}, \code{\link{rsq.test}}.
}
\examples{
# power with 80 cases, 3 predictors and rho2 = 0.15
power.rsq(n = 80, predictors = 3, rho2 = 0.15)
# the sample size for a power of 0.8 with 5 predictors and rho2 = 0.13
n.rsq(predictors = 5, rho2 = 0.13, power = 0.8)
# at the 1\% level
n.rsq(predictors = 5, rho2 = 0.13, power = 0.8, sig.level = 0.01)
# the rho2 that 120 cases detect with a power of 0.9
power.rsq(n = 120, predictors = 5, power = 0.9)
# a power curve
n <- seq(20, 200, by = 10)
plot(n, power.rsq(n, predictors = 4, rho2 = 0.1)$power, type = "b", ylab = "power")
# testing rho2 = 0.05 rather than 0
n.rsq(predictors = 4, rho2 = 0.25, rho2.null = 0.05)
}
\keyword{htest}

\name{RSquared}
\alias{RSquared}
\alias{drsq}
\alias{prsq}
\alias{qrsq}
\alias{rrsq}
\title{The Distribution of the Squared Multiple Correlation}
\description{
  Density, distribution function, quantile function and random generation
  for the sample squared multiple correlation \eqn{R^2} of a linear
  regression of a criterion on \code{predictors} predictors with \code{n}
  cases, all multivariate normal, when the population value is
  \code{rho2}.
}
\usage{
drsq(x, n, predictors, rho2, nvar, log = FALSE, method = "exact")
prsq(q, n, predictors, rho2, nvar, lower.tail = TRUE, log.p = FALSE,
     method = c("exact", "batch", "fast"))
qrsq(p, n, predictors, rho2, nvar, lower.tail = TRUE, log.p = FALSE,
     method = c("exact", "batch", "fast"))
rrsq(nsim, n, predictors, rho2, nvar)
}
\arguments{
  % Items made from the description: x, q = cdf.rsq; p = quantile.p; n = cdf.n; predictors = cdf.predictors; rho2 = cdf.rho2
  \item{x, q}{the point at which the distribution is taken: a number.}
  \item{p}{the probability P(RSQUARE <= point): above 0 and below 1.}
  \item{n}{number of cases: a whole number from predictors + 2 to 10000000
    (exact); a whole number from predictors + 2 to 2147483647 (batch, fast).}
  \item{predictors}{number of predictors k: a whole number from 1 to 1000
    (exact); a whole number from 1 to 2147483646 (batch, fast).}
  \item{rho2}{the population squared multiple correlation RHO2: at least 0 and
    below 1.}
  % End of the items made from the description.
  \item{nsim}{number of observations.  If \code{length(nsim) > 1}, the
    length is taken to be the number required.  (It is not called
    \code{n}, as in \code{\link{rnorm}}, because \code{n} is the sample
    size.)}
  \item{nvar}{instead of \code{predictors}: the number of variables, the
    criterion included (\code{predictors + 1}).  Give one of the two, by
    name.}
  \item{log, log.p}{logical; if \code{TRUE}, probabilities \eqn{p} are
    given as \eqn{\log(p)}{log(p)}.}
  \item{lower.tail}{logical; if \code{TRUE} (default), probabilities are
    \eqn{P[R^2 \le x]}{P[R^2 <= x]}, otherwise \eqn{P[R^2 > x]}.}
  \item{method}{\code{"exact"} (the default: the mixture below to a
    relative accuracy in both tails), \code{"batch"} (the batch program's
    series) or \code{"fast"} (its noncentral-F approximation); see
    \code{\link{rhosq-package}}.  \code{drsq} has the exact method only.}
}
\details{
  With \eqn{a = k/2} and \eqn{b = (n - k - 1)/2}, \eqn{R^2} has the
  distribution function
  \deqn{F(x) = \sum_{j \ge 0} w_j I_x(a + j, b), \qquad w_j =
    \frac{\Gamma((n - 1)/2 + j)}{\Gamma((n - 1)/2)\, j!}\, \rho^{2j}
    (1 - \rho^2)^{(n - 1)/2},}{F(x) = sum_j w_j I_x(a + j, b),
    w_j = Gamma((n - 1)/2 + j) / (Gamma((n - 1)/2) j!) rho2^j (1 - rho2)^((n - 1)/2),}
  a mixture of beta distributions with negative binomial weights
  (\code{dnbinom(j, (n - 1)/2, 1 - rho2)}); \eqn{I_x} is the regularized
  incomplete beta function (\code{\link{pbeta}}).  At \code{rho2 = 0} it
  is the beta distribution with shapes \eqn{a} and \eqn{b}.  The support
  is \eqn{[0, 1]}: \code{drsq} is 0 and \code{prsq} 0 or 1 outside it, as
  for \code{\link{dbeta}} and \code{\link{pbeta}}.

  The exact method computes the upper tail (\code{lower.tail = FALSE})
  and the logarithms (\code{log}, \code{log.p}) themselves, never as
  \eqn{1 - p} or \eqn{\log(p)}{log(p)}, so that they keep their relative
  accuracy far into the tails, where the logarithm stays finite when the
  probability underflows.  \code{qrsq} likewise inverts the upper tail
  itself; with \code{log.p = TRUE} it takes \code{exp(p)}, or the other
  tail's probability \code{-expm1(p)} where \code{p > log(1/2)}, and where
  \code{exp(p)} is below the smallest normal double it searches the
  tail's logarithm.  The batch and fast methods have neither: for them
  the upper tail's points are those of \eqn{1 - p} and the logarithms are
  those of the probabilities.  \code{qrsq} gives 0 and 1 at the ends of
  the support (\code{p} = 0 or 1) and in between the point to about
  \eqn{10^{-13}} of its value (exact), or to \eqn{10^{-6}} in
  probability (batch and fast).

  \code{rrsq} draws from the construction of \eqn{R^2}: with
  \eqn{U \sim \chi^2_{n-1}}{U ~ chisq(n - 1)} and
  \eqn{\lambda = U \rho^2 / (1 - \rho^2)}{lambda = U rho2 / (1 - rho2)},
  \eqn{X \sim \chi^2_k(\lambda)}{X ~ chisq(k, ncp = lambda)} and
  \eqn{Y \sim \chi^2_{n-k-1}}{Y ~ chisq(n - k - 1)} give
  \eqn{R^2 = X / (X + Y)}, drawn with \code{\link{rchisq}}: the values are
  exact draws and follow \code{\link{set.seed}}.  Having no series to
  sum, \code{rrsq} takes the batch method's domains (\code{n} and
  \code{predictors} up to the largest integer), not the exact method's.

  All arguments but the logical ones and \code{method} are vectorised
  and recycled to the length of the longest, as in \code{\link{pbeta}}
  (to \code{nsim} for \code{rrsq}); an empty one gives an empty result.
  The result has the attributes of the first argument when it is the
  longest.  A missing value (\code{NA} or \code{NaN}) gives \code{NA}
  (\code{NaN} for a \code{NaN} in \code{x}, \code{q} or \code{p}).
  Arguments outside their domains stop with the library's message, which
  names the argument and its rule (\dQuote{rho2 = 1: must be at least 0
  and below 1}; \dQuote{nvar - 1 = 0: ...} where \code{nvar} was given),
  except that \code{qrsq} takes \code{p} from 0 to 1 (from \code{-Inf}
  to 0 with \code{log.p}); a value the library cannot give (a series or search that does
  not converge) is \code{NA}, with a warning that says why.
}
\value{
  \code{drsq} gives the density, \code{prsq} the distribution function,
  \code{qrsq} the quantile function and \code{rrsq} random deviates.
}
\note{
  In earlier versions \code{prsq} and \code{qrsq} took the number of
  variables \code{nvar} as their third argument; it is now the number of
  predictors, and \code{nvar} must be given by name.
}
\seealso{
  \code{\link{rsq.test}} and \code{\link{ci.rho2}} for the test and
  interval, \code{\link{power.rsq}}; \code{\link{Beta}} for
  \code{rho2 = 0}.
}
\examples{
# P(R^2 <= 0.4) with 40 cases, 3 predictors, rho2 = 0.2
prsq(0.4, n = 40, predictors = 3, rho2 = 0.2)
prsq(0.4, n = 40, nvar = 4, rho2 = 0.2)   # the same
# the upper 5\% point of R^2 with 30 cases and 4 predictors when rho2 = 0
qrsq(0.05, 30, 4, 0, lower.tail = FALSE)
# at rho2 = 0 the beta distribution
all.equal(prsq(0.3, 30, 4, 0), pbeta(0.3, 2, 12.5))
# vectorised, with recycling
prsq(c(0.1, 0.2, 0.3), n = 60, predictors = 3, rho2 = c(0, 0.15, 0.3))
# far in the upper tail, where 1 - p is 0
prsq(0.9, 400, 2, 0.1, lower.tail = FALSE)
prsq(0.99, 400, 2, 0.1, lower.tail = FALSE, log.p = TRUE)
# the density, and random values against it
set.seed(1)
hist(rrsq(2000, 50, 3, 0.3), breaks = 40, freq = FALSE, main = "", xlab = "R^2")
curve(drsq(x, 50, 3, 0.3), add = TRUE)
ks.test(rrsq(500, 50, 3, 0.3), prsq, n = 50, predictors = 3, rho2 = 0.3)
}
\keyword{distribution}

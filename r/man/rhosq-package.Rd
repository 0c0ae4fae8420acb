\name{rhosq-package}
\alias{rhosq-package}
\alias{rhosq}
\alias{rhosq_version}
\alias{rhosq_questions}
\docType{package}
\title{Exact Inference on the Squared Multiple Correlation}
\description{
  The distribution of the sample squared multiple correlation \eqn{R^2} of
  a linear regression whose criterion and predictors are multivariate
  normal (random predictors), and what follows from it for the population
  value \eqn{\rho^2}: the density, distribution function, quantile
  function and random generation of \eqn{R^2} (\code{\link{drsq}},
  \code{\link{prsq}}, \code{\link{qrsq}}, \code{\link{rrsq}}), the test of
  \eqn{\rho^2 = \rho^2_0} with a confidence interval or a lower
  confidence bound for \eqn{\rho^2}, from a fitted \code{lm} or an
  observed \eqn{R^2} (\code{\link{rsq.test}}, \code{\link{ci.rho2}}), the
  power of the test
  of \eqn{\rho^2 = \rho^2_0} and the sample size it needs
  (\code{\link{power.rsq}}, \code{\link{n.rsq}}).

  Every question the library answers has a function made from the
  library's description of it, named \code{rsq_} and the question's name
  (\code{\link{rsq_interval}}, \code{\link{rsq_power}},
  \code{\link{rsq_sample_size}}, \code{\link{rsq_moments}}, ...), which
  answers for vectors of its inputs with a data frame of the results and
  each row's status.  \code{rhosq_questions()} is that description.

  The package compiles the C++ library \sQuote{rhosq} and gives the same
  values, bit for bit.  \code{rhosq_version()} is the library's version.
}
\usage{
rhosq_version()
rhosq_questions()
}
\details{
  For \eqn{n} cases and \eqn{k} predictors (\eqn{nvar = k + 1} variables,
  the criterion included) the distribution function of \eqn{R^2} is the
  negative binomial mixture of incomplete beta ratios
  \deqn{F(r; \rho^2) = \sum_{j \ge 0} w_j I_r(k/2 + j, (n - k - 1)/2),}{F(r; rho2) = sum_j w_j I_r(k/2 + j, (n - k - 1)/2),}
  \deqn{w_j = \frac{((n - 1)/2)_j}{j!} \rho^{2j} (1 - \rho^2)^{(n - 1)/2}.}{w_j = ((n - 1)/2)_j / j! rho2^j (1 - rho2)^((n - 1)/2).}
  The \code{"exact"} method (the default) sums this mixture from its
  largest term outwards, each tail on its own, to a relative accuracy in
  both tails, for \eqn{n \le 10^7} and \eqn{k \le 1000}; its searches
  find points to about \eqn{10^{-13}} of their value.  The \code{"batch"}
  method is the batch program's series (until the bound on its tail is
  below \eqn{10^{-7}}) and searches, with the batch program's values bit
  for bit: that guarantee holds for this method only.  The \code{"fast"}
  method takes the batch program's three-cumulant noncentral-F
  approximation (about \eqn{10^{-4}} absolute, better for large
  \eqn{n}).  Searches for percentage points, interval ends and sample
  sizes invert \eqn{F}; the exact method's sample size is the smallest
  \eqn{n} (up to \eqn{10^7}) whose power reaches the target, the other
  methods' the smallest (up to 150000) whose power exceeds it.

  The distribution functions follow R's conventions for
  \code{\link{pbeta}} and its kin.  Every function takes the number of
  predictors \code{predictors} or, instead, the number of variables
  \code{nvar} (the criterion included: \code{predictors + 1}).

  An interrupt (Ctrl-C) stops every call within a fraction of a second,
  a single value included, with R's \code{interrupt} condition.
}
\value{
  \code{rhosq_version()}: the library's version, a string
  \code{"MAJOR.MINOR.PATCH"}.

  \code{rhosq_questions()}: a list with an element per question, named by
  the question, each a list of \code{name}, \code{aliases} (other names
  the command-line tool accepts), \code{title}, \code{help},
  \code{exact_only} (whether only the exact method answers it),
  \code{example} (the inputs of an example, a named numeric vector),
  \code{inputs} (a data frame of \code{name}, \code{label},
  \code{meaning}, \code{domain}, \code{whole} and \code{default},
  \code{NA} for an input that must be given), \code{results} (a data
  frame of \code{name}, \code{meaning} and \code{whole}) and
  \code{statuses} (the statuses its answers may have).  Its attribute
  \code{"rules"} is a character matrix of each domain's rule (rows) for
  each method (columns), as it follows \dQuote{must be}.
}
\examples{
rhosq_version()
names(rhosq_questions())
rhosq_questions()$power$inputs
# the test and interval of a fitted regression
rsq.test(lm(mpg ~ wt + hp + qsec, data = mtcars))
}
\keyword{package}
\keyword{distribution}

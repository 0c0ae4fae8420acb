\name{rsq.test}
\alias{rsq.test}
\alias{rsq.test.default}
\alias{rsq.test.lm}
\alias{ci.rho2}
\alias{as.data.frame.rsq.htest}
\alias{format.rsq.htest}
\alias{print.rsq.htest}
\title{Test and Confidence Interval for the Population Squared Multiple Correlation}
\description{
  Test of \eqn{\rho^2 = \rho^2_0} for the population squared multiple
  correlation of a linear regression with random (multivariate normal)
  predictors, with the exact confidence interval for \eqn{\rho^2}, from a
  fitted \code{\link{lm}} or from an observed \eqn{R^2}, its number of
  cases and of predictors.
}
\usage{
rsq.test(x, \dots)

\method{rsq.test}{lm}(x, alternative = c("two.sided", "greater"), rho2.null = 0,
         conf.level = 0.95, method = c("exact", "batch", "fast"), \dots)

\method{rsq.test}{default}(x, n, predictors = NULL, nvar = NULL,
         alternative = c("two.sided", "greater"), rho2.null = 0,
         conf.level = 0.95, method = c("exact", "batch", "fast"), \dots)

ci.rho2(rsq, n, predictors = NULL, conf.level = 0.95, nvar = NULL,
        alternative = c("two.sided", "greater"), rho2.null = 0,
        method = c("exact", "batch", "fast"))

\method{as.data.frame}{rsq.htest}(x, row.names = NULL, optional = FALSE, \dots)

\method{format}{rsq.htest}(x, \dots)

\method{print}{rsq.htest}(x, \dots)
}
\arguments{
  \item{x}{a fitted \code{\link{lm}} of one response with an intercept and
    no weights; or, for the default method, the observed \eqn{R^2} (as
    \code{rsq}); for \code{as.data.frame}, \code{format} and \code{print}, a
    result of \code{rsq.test} or \code{ci.rho2}.}
  % Items made from the description: rsq = interval.rsq; n = interval.n; predictors = interval.predictors; conf.level = interval.conf; rho2.null = p_value.rho2_null
  \item{rsq}{the sample squared multiple correlation RSQUARE: between 0 and 1.}
  \item{n}{number of cases: a whole number from predictors + 2 to 10000000
    (exact); a whole number from predictors + 2 to 2147483647 (batch, fast).}
  \item{predictors}{number of predictors k: a whole number from 1 to 1000
    (exact); a whole number from 1 to 2147483646 (batch, fast).}
  \item{conf.level}{confidence level: above 0 and below 1.}
  \item{rho2.null}{RHO2 under the null hypothesis: at least 0 and below 1.}
  % End of the items made from the description.
  \item{nvar}{instead of \code{predictors}: the number of variables, the
    criterion included (\code{predictors + 1}).  Give one of the two.}
  \item{alternative}{\code{"two.sided"} (the default: the two-sided
    interval) or \code{"greater"} (the one-sided lower confidence bound,
    the interval \eqn{[bound, 1]}).  Partial matching is used.}
  \item{method}{\code{"exact"} (the default), \code{"batch"} or
    \code{"fast"}; see \code{\link{rhosq-package}}.}
  \item{row.names, optional}{as for \code{\link{as.data.frame}}.}
  \item{\dots}{for \code{rsq.test}, arguments of its methods; the methods
    take no others (an unknown argument is an error).  Not used by
    \code{format} and \code{print}.}
}
\details{
  The test statistic is the regression's
  \eqn{F = (R^2/k) / ((1 - R^2)/(n - k - 1))} on \eqn{k} and
  \eqn{n - k - 1} degrees of freedom, the one \code{\link{summary.lm}}
  shows, for \eqn{k} predictors.  Under \eqn{\rho^2 = \rho^2_0} it has
  the distribution of \code{\link{prsq}}.  Against \code{"greater"} the
  p-value is \eqn{P(R^2 \ge rsq)} at \code{rho2.null}; against
  \code{"two.sided"} it is twice the smaller tail (at most 1).  At
  \code{rho2.null = 0} the two are the same, \eqn{P(R^2 \ge rsq)}, the p-value of
  the usual F test: \eqn{\rho^2} cannot be below 0.

  The two-sided interval's lower end is the \eqn{\rho^2} at which
  \eqn{P(R^2 \le rsq)} is \eqn{1 - (1 - conf.level)/2}, the upper end the
  one at which it is \eqn{(1 - conf.level)/2}; the one-sided bound is the
  one at which it is \code{conf.level}.  An end is 0 where \eqn{\rho^2 = 0}
  already meets its probability.  The interval does not depend on
  \code{rho2.null}; the test at \code{rho2.null} rejects at level
  \eqn{1 - conf.level} just when the interval leaves \code{rho2.null}
  out.

  For a fitted model, \eqn{R^2} is \code{summary(x)$r.squared}, \eqn{n}
  the cases of the fit (\code{\link{nobs}}) and \eqn{k} the columns of
  its model matrix beyond the intercept, aliased ones left out (a factor
  of \eqn{m} levels counts \eqn{m - 1}).  The distribution assumes that
  the criterion and the predictors are jointly multivariate normal; at
  \code{rho2.null = 0} the p-value holds for fixed predictors too.

  \code{format} writes the result as a sentence in the usual reporting
  style, the library's: the observed \eqn{R^2}, the F statistic with its
  degrees of freedom, the p-value \eqn{P(R^2 \ge rsq)}{P(R^2 >= rsq)} at
  \code{rho2.null} (the test against larger values, whatever the
  \code{alternative}) and the two-sided interval at \code{conf.level}, as
  in \dQuote{R\enc{²}{^2} = .25, F(4, 95) = 7.92, p < .001, 95\% CI [.09, .38]};
  values bounded by 1 without their leading zero, a p-value below .001 as
  \dQuote{p < .001}, a \code{rho2.null} above 0 after the p-value as
  \dQuote{(H0: \enc{ρ²}{rho^2} = .05)}.  It is \code{NA}, with a warning,
  where the library cannot write it (a perfect fit).  \code{print} shows
  the test as \code{\link{print.htest}} does and then that sentence.

  A perfect fit (\code{rsq = 1}) has no upper end or bound below 1: they
  are \code{NA}, with a warning.

  \code{ci.rho2} and \code{rsq.test} each test one \eqn{R^2}.  For several
  at once, bind the rows of \code{as.data.frame} of each (see the
  examples): a data frame with the columns \code{rsq}, \code{n},
  \code{predictors}, \code{conf.level}, \code{lower}, \code{upper} (the
  two-sided interval), \code{bound} (the one-sided bound at
  \code{conf.level}), \code{p.value}, and the status of each answer in
  words: \code{lower.status}, \code{upper.status}, \code{bound.status},
  \code{p.status} (\code{"ok"}; \code{"ok (refined)"} where the answer
  came from the refining search; otherwise why the value is \code{NA}:
  \code{"not converged"}, \code{"iteration limit"}, \code{"pass limit"},
  \code{"range edge"}, \code{"math error"}).  These are the columns
  \code{ci.rho2} returned in earlier versions.
}
\value{
  A list with class \code{c("rsq.htest", "htest")} containing the
  following components:
  \item{statistic}{the value of the F statistic, named \code{"F"}.}
  \item{parameter}{its degrees of freedom, named \code{"num df"} and
    \code{"denom df"}.}
  \item{p.value}{the p-value of the test.}
  \item{conf.int}{the confidence interval for \eqn{\rho^2}, with the
    attribute \code{conf.level}: \eqn{[lower, upper]}, or
    \eqn{[bound, 1]} for \code{"greater"}.}
  \item{estimate}{the observed \eqn{R^2}, named \code{"R-squared"}.}
  \item{null.value}{\code{rho2.null}, named \code{"rho2"}.}
  \item{alternative}{a character string describing the alternative
    hypothesis.}
  \item{method}{the character string
    \code{"Exact test of the squared multiple correlation (random predictors)"}.}
  \item{data.name}{the model's formula, or the observation in words.}
  \item{ends}{the two-sided interval's ends and the one-sided bound,
    named \code{lower}, \code{upper} and \code{bound}.}
  \item{status}{the status in words of \code{lower}, \code{upper},
    \code{bound} and \code{p.value}.}
  \item{computation}{the method that computed it, \code{"exact"},
    \code{"batch"} or \code{"fast"}.}
  \code{as.data.frame} gives the one-row data frame described above,
  \code{format} the sentence (a string), \code{print} its argument,
  invisibly.
}
\seealso{
  \code{\link{prsq}} for the distribution, \code{\link{power.rsq}} for the
  power and sample size of the test, \code{\link{summary.lm}}.
}
\examples{
fit <- lm(mpg ~ wt + hp + qsec, data = mtcars)
rsq.test(fit)
summary(fit)$fstatistic              # the same F
rsq.test(fit, alternative = "greater", conf.level = 0.9)

# R^2 = 0.25 from 100 cases and 4 predictors
ci.rho2(0.25, n = 100, predictors = 4)
format(ci.rho2(0.25, n = 100, predictors = 4))   # the sentence of a report
rsq.test(0.25, n = 100, predictors = 4, rho2.null = 0.1)$p.value

# several studies at once, at 90\%
studies <- data.frame(rsq = c(0.12, 0.3, 0.45), n = c(60, 120, 250))
do.call(rbind, Map(function(rsq, n) as.data.frame(ci.rho2(rsq, n, 5, conf.level = 0.9)),
                   studies$rsq, studies$n))
}
\keyword{htest}

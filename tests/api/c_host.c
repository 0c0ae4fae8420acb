/* A host program in C: calls every function of the C interface, including
 * ones that fail, and checks what comes back.  It links the shared library,
 * so it also shows that the interface is exported.  Exit status 0 when
 * every check holds. */
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "rhosq/rhosq.h"

/* Main makes a fixed run of calls and hands each result to check, which counts mismatches in
   failures and carries on, so one run reports them all; that count decides the exit status. The
   option structs are filled at the top and lent by pointer to later calls, while NULL stands in
   where no options are given. Two of them are altered further down, so the order of the calls
   matters. */
static int failures = 0;

static void check(int holds, const char* what) {
  if (!holds) {
    fprintf(stderr, "check failed: %s\n", what);
    ++failures;
  }
}

/* The tolerance is absolute and inclusive. A NaN makes the comparison false, so a failed result
   cannot pass as near. */
static int near(double value, double expected, double tolerance) {
  return fabs(value - expected) <= tolerance;
}

static int steps = 0;
/* The user pointer must point to an int, since it is cast back and incremented. Returning nonzero
   lets the computation continue. */
static int count_steps(void* user, rhosq_progress_kind kind, const char* text) {
  (void)kind;
  (void)text;
  ++*(int*)user;
  return 1;
}

/* Returning 0 at the first report asks for a stop, which the calls below expect to see as
   RHOSQ_CANCELLED. */
static int stop_at_once(void* user, rhosq_progress_kind kind, const char* text) {
  (void)user;
  (void)kind;
  (void)text;
  return 0;
}

int main(void) {
  rhosq_options exact = rhosq_default_options();
  rhosq_options batch = rhosq_default_options();
  rhosq_options fast = rhosq_default_options();
  rhosq_options limited = rhosq_default_options();
  rhosq_options watched = rhosq_default_options();
  rhosq_options cancelling = rhosq_default_options();
  batch.method = RHOSQ_BATCH;
  fast.method = RHOSQ_FAST;
  limited.max_terms = 1000;
  watched.method = RHOSQ_BATCH; /* its searches report every step */
  watched.progress = count_steps;
  watched.user = &steps;
  cancelling.progress = stop_at_once;

  check(strcmp(rhosq_version(), QZ_VERSION) == 0, "version");
  check(strcmp(rhosq_status_name(RHOSQ_RANGE_EDGE), "range edge") == 0, "status name");
  /* Tries values on both sides of the named ones. The low one is built in two steps because
     2147483648 does not fit a 32-bit int. */
  check(strcmp(rhosq_status_name((rhosq_status)-2147483647 - 1), "unknown") == 0 &&
            strcmp(rhosq_status_name((rhosq_status)8), "unknown") == 0,
        "name of an unknown status");

  rhosq_value v = rhosq_cdf(0.4, 40, 3, 0.2, NULL);
  /* Expected values with five decimals get a tolerance of 5e-6, half a unit in the last place.
     Success must also leave the message empty. */
  check(v.status == RHOSQ_OK && near(v.value, 0.89286, 5e-6) && v.message[0] == '\0', "cdf");
  v = rhosq_sf(0.4, 40, 3, 0.2, &fast);
  check(v.status == RHOSQ_OK && near(v.value, 1 - 0.89286, 1e-4), "sf fast");
  v = rhosq_quantile(0.95, 30, 4, 0.0, &exact);
  check(v.status == RHOSQ_OK && near(v.value, 0.30623, 5e-6), "quantile");

  rhosq_interval ci = rhosq_interval_for(0.25, 100, 4, 0.95, &watched);
  check(ci.lower.status == RHOSQ_OK && near(ci.lower.value, 0.08831, 5e-6), "interval lower");
  check(ci.upper.status == RHOSQ_OK && near(ci.upper.value, 0.37921, 5e-6), "interval upper");
  check(ci.bound.status == RHOSQ_OK && ci.p_level.status == RHOSQ_OK, "interval bound, level");
  /* A count above 0 shows both that the callback ran and that its user pointer arrived intact. */
  check(steps > 0, "progress");

  v = rhosq_power(80, 3, 0.15, 0.0, 0.05, NULL);
  check(v.status == RHOSQ_OK && near(v.value, 0.86652, 5e-6), "power");
  v = rhosq_power(117000, 5, 0.0001, 0.0, 0.05, &batch);
  /* The same question is asked again below with NULL options: the value must agree, and only
     refined may differ. */
  check(v.status == RHOSQ_OK && v.refined == 1 && near(v.value, 0.75634, 5e-6), "refined power");
  v = rhosq_power(117000, 5, 0.0001, 0.0, 0.05, NULL);
  check(v.status == RHOSQ_OK && v.refined == 0 && near(v.value, 0.75634, 5e-6), "exact power");

  rhosq_sample_size s = rhosq_sample_size_for(5, 0.13, 0.0, 0.05, 0.8, NULL);
  check(s.status == RHOSQ_OK && s.n == 95 && s.n_below == 94, "sample size");
  s = rhosq_sample_size_for(2, 1e-7, 0.0, 0.05, 0.5, &fast);
  check(s.status == RHOSQ_RANGE_EDGE && s.n == 0 && isnan(s.power), "unreachable sample size");

  v = rhosq_p_value(0.25, 100, 4);
  /* This window and the next meet at 1e-4, so raising the null value from 0 to 0.1 must visibly
     raise the p-value. */
  check(v.status == RHOSQ_OK && v.value > 0 && v.value < 1e-4, "p-value");
  v = rhosq_p_value_under(0.25, 100, 4, 0.1, &batch);
  check(v.status == RHOSQ_OK && v.value > 1e-4 && v.value < 0.5, "p-value under rho2_null");

  /* rho2 = 0, nvar = 3: RSQUARE is Beta(1, b), b = (n - 3) / 2, with
   * density b (1 - x)^(b - 1) and upper tail (1 - x)^b. */
  v = rhosq_pdf(0.2, 23, 2, 0.0, NULL);
  /* With n = 23, b = (23 - 3) / 2 = 10, so the density at 0.2 is 10 * 0.8^9, about 1.342. */
  check(v.status == RHOSQ_OK && near(v.value, 10 * pow(0.8, 9), 1e-12), "pdf");
  v = rhosq_logpdf(0.2, 23, 2, 0.0, NULL);
  check(v.status == RHOSQ_OK && near(v.value, log(10.0) + 9 * log(0.8), 1e-12), "logpdf");
  v = rhosq_logsf(0.2, 23, 2, 0.0, NULL);
  check(v.status == RHOSQ_OK && near(v.value, 10 * log(0.8), 1e-12), "logsf");
  v = rhosq_logcdf(0.2, 23, 2, 0.0, NULL);
  check(v.status == RHOSQ_OK && near(v.value, log1p(-pow(0.8, 10)), 1e-12), "logcdf");
  /* Inverts the upper tail: 0.8^10, about 0.107, is the tail beyond 0.2, so 0.2 must come back. */
  v = rhosq_isf(pow(0.8, 10), 23, 2, 0.0, NULL);
  check(v.status == RHOSQ_OK && near(v.value, 0.2, 1e-12), "isf");
  v = rhosq_isf(0.5, 23, 2, 0.0, &fast);
  check(v.status == RHOSQ_INVALID_ARGUMENT &&
            strcmp(v.message, "isf is computed by the exact method only") == 0,
        "isf by the fast method");

  /* Errors: each comes back; none ends this program. */
  v = rhosq_cdf(0.3, 40, 3, -0.5, NULL);
  check(v.status == RHOSQ_INVALID_ARGUMENT && isnan(v.value) &&
            strcmp(v.message, "rho2 = -0.5: must be at least 0 and below 1") == 0,
        "negative rho2");
  v = rhosq_quantile(0.5, 40, 3, 1.0, NULL);
  check(v.status == RHOSQ_INVALID_ARGUMENT, "rho2 of 1");
  v = rhosq_power(5, 4, 0.2, 0.0, 0.05, NULL);
  /* Four predictors make nvar 5, equal to n, which leaves b = (n - nvar) / 2 at 0. */
  check(v.status == RHOSQ_INVALID_ARGUMENT && strstr(v.message, "n = 5") != NULL, "n = nvar");
  ci = rhosq_interval_for(1.0, 50, 4, 0.95, NULL);
  check(ci.upper.status == RHOSQ_RANGE_EDGE && isnan(ci.upper.value), "perfect fit");
  v = rhosq_quantile(0.5, 10000000, 4, 0.9, &cancelling);
  check(v.status == RHOSQ_CANCELLED && isnan(v.value), "cancelled");
  /* Reuses the struct with its callback still set, so cancelling is tried under a second method. */
  cancelling.method = RHOSQ_BATCH;
  v = rhosq_cdf(0.95, 100000, 4, 0.9, &cancelling);
  check(v.status == RHOSQ_CANCELLED && isnan(v.value), "cancelled, batch");
  v = rhosq_cdf(0.9, 10000000, 4, 0.9, &limited);
  check(v.status == RHOSQ_ITERATION_LIMIT && isnan(v.value), "budget of terms");
  /* One above the largest n accepted; the calls above use 10000000 itself and get past the
     argument check. */
  v = rhosq_cdf(0.3, 10000001, 3, 0.2, NULL);
  check(v.status == RHOSQ_INVALID_ARGUMENT && strstr(v.message, "to 10000000") != NULL,
        "exact domain");

  /* A method the library does not know is an invalid argument. */
  fast.method = (rhosq_method)42;
  /* From here on fast holds no valid method, so calls that need the fast method must come earlier. */
  v = rhosq_cdf(0.4, 40, 3, 0.2, &fast);
  check(v.status == RHOSQ_INVALID_ARGUMENT && isnan(v.value) &&
            strcmp(v.message, "method = 42: must be exact (0), fast (1) or batch (2)") == 0,
        "method 42");
  fast.method = (rhosq_method)-1;
  s = rhosq_sample_size_for(4, 0.2, 0.0, 0.05, 0.8, &fast);
  check(s.status == RHOSQ_INVALID_ARGUMENT && strstr(s.message, "method = -1") != NULL,
        "method -1");

  if (failures == 0) printf("C host: every check holds\n");
  /* Folding the count into 0 or 1 keeps a large count from being truncated to a zero exit status. */
  return failures == 0 ? 0 : 1;
}
